/*
 * Keeps a segmented control, a stack of pages and m_mode in step. setValue() and setText() load
 * content from the program and block the field's signal, while a click on the control goes through
 * onModeClicked(), which resets the newly chosen field, focuses it and reports its content. Edits
 * in the fields come out as valueChanged or textChanged. The widget's focus proxy follows the
 * visible page, so focusing the widget reaches the right field.
 */
#include "gui_kit/valueortextwidget.h"

#include "gui_kit/segmentedcontrol.h"
#include "gui_kit/taborder.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>

ValueOrTextWidget::ValueOrTextWidget(QWidget *parent)
    : QWidget(parent)
    , m_textEdit(new QLineEdit(this))
    , m_valueSpinBox(new QSpinBox(this))
    , valuePage(new QWidget(this))
    , emptyPage(new QWidget(this))
    , pages(new QStackedWidget(this))
    , m_modeControl(new SegmentedControl(this))
{
    auto *valueLayout = new QHBoxLayout(valuePage);
    valueLayout->setContentsMargins(0, 0, 0, 0);
    valueLayout->addWidget(m_valueSpinBox);
    valueLayout->addStretch(1);
    // The proxies form a chain: the widget hands focus to the current page, and this page hands it
    // on to the spin box.
    valuePage->setFocusProxy(m_valueSpinBox);

    pages->addWidget(m_textEdit);
    pages->addWidget(valuePage);
    pages->addWidget(emptyPage);

    m_modeControl->addSegment(tr("Value"));
    m_modeControl->addSegment(tr("Text"));

    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_modeControl);
    layout->addWidget(pages);

    // The line edit is the page shown at first, although m_mode stays 2 until a form is set or
    // clicked.
    pages->setCurrentWidget(m_textEdit);
    // The choice on the left comes before the field, as it shows.
    setTabOrderOf(this, {m_modeControl, pages});
    // Set by hand for the first page, because the connection that moves the proxy along with the
    // page is only made below.
    setFocusProxy(m_textEdit);
    m_textEdit->installEventFilter(this);

    connect(m_modeControl, &SegmentedControl::currentIndexChanged, this,
            &ValueOrTextWidget::showPage);
    connect(pages, &QStackedWidget::currentChanged, this,
            [this] { setFocusProxy(pages->currentWidget()); });
    connect(m_modeControl, &SegmentedControl::clicked, this, &ValueOrTextWidget::onModeClicked);
    connect(m_textEdit, &QLineEdit::textChanged, this, &ValueOrTextWidget::textChanged);
    connect(m_valueSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &ValueOrTextWidget::reportValue);
}

void ValueOrTextWidget::setValue(int value)
{
    m_mode = 0;
    m_modeControl->setCurrentIndex(0);
    {
        // The spin box's valueChanged leads to reportValue(), so without the blocker a value
        // loaded by the program would come out as a user's edit.
        const QSignalBlocker blocker(m_valueSpinBox);
        m_valueSpinBox->setValue(value);
    }
    // showPage() runs only when the control announces a change of index; switching here as well
    // shows the right page when the index was already 0.
    pages->setCurrentWidget(valuePage);
}

void ValueOrTextWidget::setText(const QString &text)
{
    m_mode = 1;
    m_modeControl->setCurrentIndex(1);
    {
        const QSignalBlocker blocker(m_textEdit);
        m_textEdit->setText(text);
    }
    pages->setCurrentWidget(m_textEdit);
}

void ValueOrTextWidget::setRange(int minimum, int maximum)
{
    // Narrowing the range can move the current value: 50 under a new range of 1 to 10 becomes 10.
    // The blocker keeps that from being reported as an edit.
    const QSignalBlocker blocker(m_valueSpinBox);
    m_valueSpinBox->setRange(minimum, maximum);
}

void ValueOrTextWidget::setCompleter(QCompleter *completer)
{
    // Null is ignored, so a completer set earlier stays in place.
    if (!completer)
        return;
    m_textEdit->setCompleter(completer);
    retranslate();
}

void ValueOrTextWidget::retranslate()
{
    if (m_textEdit->completer())
        m_textEdit->setPlaceholderText(tr("Press tab for suggestions..."));
}

void ValueOrTextWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void ValueOrTextWidget::setValueLabel(const QString &label)
{
    m_modeControl->setSegmentText(0, label);
}

void ValueOrTextWidget::setTextLabel(const QString &label)
{
    m_modeControl->setSegmentText(1, label);
}

void ValueOrTextWidget::focusEditor()
{
    // Selecting the content lets the first key typed replace it. While no form is chosen (mode 2)
    // nothing takes the focus.
    if (m_mode == 0) {
        m_valueSpinBox->setFocus();
        m_valueSpinBox->selectAll();
    } else if (m_mode == 1) {
        m_textEdit->setFocus();
        m_textEdit->selectAll();
    }
}

void ValueOrTextWidget::showPage(int index)
{
    if (index == 0)
        pages->setCurrentWidget(valuePage);
    else if (index == 1)
        pages->setCurrentWidget(m_textEdit);
    else
        pages->setCurrentWidget(emptyPage);
}

void ValueOrTextWidget::onModeClicked(int index)
{
    // A click on the form already in force must not wipe what was entered, since the code below
    // resets the field.
    if (index == m_mode)
        return;
    m_mode = index;
    if (index == 0) {
        {
            const QSignalBlocker blocker(m_valueSpinBox);
            m_valueSpinBox->setValue(0);
        }
        m_valueSpinBox->setFocus(Qt::OtherFocusReason);
        // The blocked signal is replaced by one explicit report, so the owner hears of the new
        // form even if the number did not change. The box's own value is sent because setValue(0)
        // is bounded: with a range of 1 to 100 it gives 1.
        reportValue(m_valueSpinBox->value());
    } else if (index == 1) {
        {
            const QSignalBlocker blocker(m_textEdit);
            m_textEdit->clear();
        }
        m_textEdit->setFocus(Qt::OtherFocusReason);
        Q_EMIT textChanged(m_textEdit->text());
    }
}

void ValueOrTextWidget::reportValue(int value)
{
    // An emptied spin box has no value to report yet.
    if (!m_valueSpinBox->cleanText().isEmpty())
        Q_EMIT valueChanged(value);
}

bool ValueOrTextWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_textEdit)
        return QWidget::eventFilter(watched, event);
    const bool asks = event->type() == QEvent::MouseButtonDblClick
                      || (event->type() == QEvent::KeyPress
                          && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Tab);
    QCompleter *completer = m_textEdit->completer();
    if (!asks || !completer || !m_textEdit->text().isEmpty())
        return false;
    // An empty prefix matches every name, and a prefix left from earlier typing would shorten the
    // list.
    completer->setCompletionPrefix(QString());
    completer->complete();
    // The event is spent only when there was something to offer; otherwise Tab moves the focus on
    // as usual.
    return completer->completionCount() > 0;
}
