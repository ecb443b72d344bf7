/*
 * Shows exception dates in chronological order and turns the buttons into requests for the owner.
 * Adding goes through a popover: openAddPopover sets the starting date, confirm checks the entry
 * against the range from setSeries, and requestChange emits the signal. Removing sends the
 * selected item's stored date down the same path. Neither touches the list, so the owner has to
 * answer a request with setDates. The popup widget is built once and lent to each popover.
 */
#include "schedules/datelistwidget.h"

#include "gui_kit/localdates.h"
#include "schedules/scheduleresources.h"
#include "schedules/typeddateedit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

DateListWidget::DateListWidget(QWidget *parent)
    : QWidget(parent), m_list(new QListWidget(this)), m_header(new QToolBar(this)), m_title(new QLabel),
      m_add(new QToolButton), m_remove(new QToolButton), m_addPopup(new QWidget(this)), m_date(new TypedDateEdit(m_addPopup)),
      m_confirm(new QToolButton(m_addPopup)), m_message(new QLabel(m_addPopup))
{
    initScheduleResources();
    m_list->setFrameShape(QFrame::NoFrame);
    // The list's own size hint is ignored, so it takes whatever the layout gives; the minimum
    // height set below keeps the widget from shrinking away.
    m_list->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

    m_title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::ButtonText, QColor(77, 77, 77));
    m_title->setPalette(titlePalette);
    m_add->setIcon(QIcon(QStringLiteral("vlmr:/icons/add.svg")));
    m_remove->setIcon(QIcon(QStringLiteral("vlmr:/icons/remove.svg")));
    m_remove->setEnabled(false);
    m_header->addWidget(m_title);
    m_header->addWidget(m_add);
    m_header->addWidget(m_remove);
    const int iconSide = fontMetrics().height();
    m_header->setIconSize(QSize(iconSide, iconSide));
    m_header->setContentsMargins(0, 0, 0, 0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_header);
    layout->addWidget(m_list, 1);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setMinimumHeight(100);

    // Kept hidden here between popovers, which borrow it.
    m_addPopup->hide();
    m_date->setCalendarPopup(true);
    // A bare date needs no time zone, and in UTC no midnight is skipped by a daylight-saving
    // change.
    m_date->setTimeSpec(Qt::UTC);
    auto *popupLayout = new QVBoxLayout(m_addPopup);
    auto *entry = new QHBoxLayout;
    entry->addWidget(m_date);
    entry->addWidget(m_confirm);
    popupLayout->addLayout(entry);
    m_message->setWordWrap(true);
    m_message->hide();
    popupLayout->addWidget(m_message);
    // Unreadable typing and a date outside the series share this label; confirm fills it in the
    // second case.
    connect(m_date, &TypedDateEdit::typingRefused, m_message, [this](const QString &message) {
        m_message->setText(message);
        m_message->show();
    });
    retranslate();

    connect(m_add, &QToolButton::clicked, this, &DateListWidget::openAddPopover);
    connect(m_confirm, &QToolButton::clicked, this, &DateListWidget::confirm);
    connect(m_remove, &QToolButton::clicked, this, &DateListWidget::removeSelected);
    connect(m_list, &QListWidget::itemSelectionChanged, this,
            [this] { m_remove->setEnabled(!m_list->selectedItems().isEmpty()); });
    // Delete acts only while the focus is inside this widget. It does not go through the remove
    // button, so the button's disabled state does not stop it and removeSelected checks the
    // selection itself.
    auto *deleteKey = new QShortcut(QKeySequence(Qt::Key_Delete), this);
    deleteKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(deleteKey, &QShortcut::activated, this, &DateListWidget::removeSelected);
}

DateListWidget::~DateListWidget()
{
    // Closing comes first, because the test below depends on who holds the popup afterwards. Back
    // under this widget, it is deleted with the other children.
    m_popover.close();
    // A popover still holding it would outlive this widget.
    if (m_addPopup->parentWidget() != this)
        delete m_addPopup;
}

void DateListWidget::setDates(const std::set<QDate> &dates)
{
    m_dates = dates;
    m_list->clear();
    const QLocale locale;
    for (const QDate &date : dates) {
        auto *item = new QListWidgetItem(locale.toString(date, QStringLiteral("dd/MM/yyyy")), m_list);
        // Keeps the date itself with the item, so that removing never has to parse the displayed
        // text.
        item->setData(Qt::UserRole, date);
    }
}

void DateListWidget::setSeries(const QDate &first, const QDate &last, const QDate &suggested)
{
    m_first = first;
    m_last = last;
    m_suggested = suggested;
}

void DateListWidget::confirm()
{
    // The typed text must be taken before date() is read, or the check would run on the previous
    // date.
    if (!m_date->takeTypedText())
        return;
    const QDate date = m_date->date();
    const QLocale locale;
    QString refusal;
    // Both ends are allowed: with a series from 10 to 20 March, the 9th and the 21st are refused,
    // the 10th and the 20th pass. An invalid bound is not checked.
    if (m_first.isValid() && date < m_first)
        refusal = tr("The schedule starts on %1.").arg(LocalDates::date(m_first, locale));
    else if (m_last.isValid() && date > m_last)
        refusal = tr("The schedule ends on %1.").arg(LocalDates::date(m_last, locale));
    if (!refusal.isEmpty()) {
        m_message->setText(refusal);
        m_message->show();
        return;
    }
    m_message->hide();
    requestChange(date, true);
    m_popover.close();
}

void DateListWidget::requestChange(const QDate &date, bool add)
{
    if (date.isValid())
        Q_EMIT editingFinished(date, add);
}

void DateListWidget::openAddPopover()
{
    m_date->setDate(m_suggested.isValid() ? m_suggested : QDate::currentDate());
    m_message->hide();
    // The button's geometry is relative to its parent, so the parent is passed along with it.
    m_popover = Popover::showPopover(m_addPopup, m_add->parentWidget(), m_add->geometry(), Qt::BottomEdge, true);
}

void DateListWidget::removeSelected()
{
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    if (selected.size() == 1)
        requestChange(selected.first()->data(Qt::UserRole).toDate(), false);
}

void DateListWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void DateListWidget::retranslate()
{
    m_title->setText(tr("Exceptions"));
    m_add->setToolTip(tr("Add a new exception"));
    m_remove->setToolTip(tr("Remove the selected exception"));
    m_confirm->setText(tr("Add"));
    m_date->setAccessibleName(tr("Exception date"));
    // Icons only: a screen reader says what the tool tips say, and the popover what it is for.
    m_add->setAccessibleName(m_add->toolTip());
    // Reads back the tool tip set above, so the tool tips must be translated first.
    m_remove->setAccessibleName(m_remove->toolTip());
    m_addPopup->setAccessibleName(m_add->toolTip());
    m_list->setAccessibleName(m_title->text());
}
