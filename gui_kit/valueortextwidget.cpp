#include "valueortextwidget.h"

#include "segmentedcontrol.h"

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
    , textEdit_(new QLineEdit(this))
    , valueSpinBox_(new QSpinBox(this))
    , valuePage(new QWidget(this))
    , emptyPage(new QWidget(this))
    , pages(new QStackedWidget(this))
    , modeControl_(new SegmentedControl(this))
{
    auto *valueLayout = new QHBoxLayout(valuePage);
    valueLayout->setContentsMargins(0, 0, 0, 0);
    valueLayout->addWidget(valueSpinBox_);
    valueLayout->addStretch(1);
    valuePage->setFocusProxy(valueSpinBox_);

    pages->addWidget(textEdit_);
    pages->addWidget(valuePage);
    pages->addWidget(emptyPage);

    modeControl_->addSegment(tr("Value"));
    modeControl_->addSegment(tr("Text"));

    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(modeControl_);
    layout->addWidget(pages);

    pages->setCurrentWidget(textEdit_);
    setFocusProxy(textEdit_);
    textEdit_->installEventFilter(this);

    connect(modeControl_, &SegmentedControl::currentIndexChanged, this,
            &ValueOrTextWidget::showPage);
    connect(pages, &QStackedWidget::currentChanged, this,
            [this] { setFocusProxy(pages->currentWidget()); });
    connect(modeControl_, &SegmentedControl::clicked, this, &ValueOrTextWidget::onModeClicked);
    connect(textEdit_, &QLineEdit::textChanged, this, &ValueOrTextWidget::textChanged);
    connect(valueSpinBox_, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &ValueOrTextWidget::reportValue);
}

void ValueOrTextWidget::setValue(int value)
{
    mode_ = 0;
    modeControl_->setCurrentIndex(0);
    {
        const QSignalBlocker blocker(valueSpinBox_);
        valueSpinBox_->setValue(value);
    }
    pages->setCurrentWidget(valuePage);
}

void ValueOrTextWidget::setText(const QString &text)
{
    mode_ = 1;
    modeControl_->setCurrentIndex(1);
    {
        const QSignalBlocker blocker(textEdit_);
        textEdit_->setText(text);
    }
    pages->setCurrentWidget(textEdit_);
}

void ValueOrTextWidget::setRange(int minimum, int maximum)
{
    const QSignalBlocker blocker(valueSpinBox_);
    valueSpinBox_->setRange(minimum, maximum);
}

void ValueOrTextWidget::setCompleter(QCompleter *completer)
{
    if (!completer)
        return;
    textEdit_->setCompleter(completer);
    textEdit_->setPlaceholderText(tr("Press tab for suggestions..."));
}

void ValueOrTextWidget::setValueLabel(const QString &label)
{
    modeControl_->setSegmentText(0, label);
}

void ValueOrTextWidget::setTextLabel(const QString &label)
{
    modeControl_->setSegmentText(1, label);
}

void ValueOrTextWidget::focusEditor()
{
    if (mode_ == 0) {
        valueSpinBox_->setFocus();
        valueSpinBox_->selectAll();
    } else if (mode_ == 1) {
        textEdit_->setFocus();
        textEdit_->selectAll();
    }
}

void ValueOrTextWidget::showPage(int index)
{
    if (index == 0)
        pages->setCurrentWidget(valuePage);
    else if (index == 1)
        pages->setCurrentWidget(textEdit_);
    else
        pages->setCurrentWidget(emptyPage);
}

void ValueOrTextWidget::onModeClicked(int index)
{
    if (index == mode_)
        return;
    mode_ = index;
    if (index == 0) {
        {
            const QSignalBlocker blocker(valueSpinBox_);
            valueSpinBox_->setValue(0);
        }
        valueSpinBox_->setFocus(Qt::OtherFocusReason);
        reportValue(valueSpinBox_->value());
    } else if (index == 1) {
        {
            const QSignalBlocker blocker(textEdit_);
            textEdit_->clear();
        }
        textEdit_->setFocus(Qt::OtherFocusReason);
        Q_EMIT textChanged(textEdit_->text());
    }
}

void ValueOrTextWidget::reportValue(int value)
{
    // An emptied spin box has no value to report yet.
    if (!valueSpinBox_->cleanText().isEmpty())
        Q_EMIT valueChanged(value);
}

bool ValueOrTextWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != textEdit_)
        return QWidget::eventFilter(watched, event);
    const bool asks = event->type() == QEvent::MouseButtonDblClick
                      || (event->type() == QEvent::KeyPress
                          && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Tab);
    QCompleter *completer = textEdit_->completer();
    if (!asks || !completer || !textEdit_->text().isEmpty())
        return false;
    completer->setCompletionPrefix(QString());
    completer->complete();
    return completer->completionCount() > 0;
}
