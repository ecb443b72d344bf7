/*
 * Shows the newest general notice in a row of icon, text and dismiss button. A listener on the
 * notification controller calls refresh(), which picks the notice or hides the bar. The bars share
 * a registry and the latest dismissed id, so dismissing in one refreshes them all.
 */
#include "shellwidgets/noticebar.h"

#include "notifications/notificationcontroller.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <vector>

namespace {

// Live bars: the constructor adds each one and the destructor takes it out, so refreshAll() never
// reaches a destroyed bar.
std::vector<NoticeBar *> &bars()
{
    static std::vector<NoticeBar *> all;
    return all;
}

// The latest general notice the user dismissed.
int s_dismissed = -1;

} // namespace

NoticeBar::NoticeBar(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("noticeBar"));
    setFrameShape(QFrame::StyledPanel);
    setAccessibleName(tr("Notice"));
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("noticeIcon"));
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("noticeText"));
    // Plain text keeps markup in a notice from being interpreted.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_dismiss = new QToolButton(this);
    m_dismiss->setObjectName(QStringLiteral("dismissNoticeButton"));
    m_dismiss->setAutoRaise(true);
    m_dismiss->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    connect(m_dismiss, &QToolButton::clicked, this, &NoticeBar::dismiss);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 2, 2);
    layout->addWidget(m_icon, 0);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_dismiss, 0, Qt::AlignTop);
    retranslate();

    bars().push_back(this);
    m_listener = NotificationController::addListener(
        [this](int id, NotificationController::SignalType, void *) {
            // Reserved ids (below -1) belong to posters with views of their own.
            if (id >= 0)
                refresh();
        },
        this);
    // A notice posted before this bar began listening has to be fetched here, as the listener was
    // not there to hear of it.
    refresh();
}

NoticeBar::~NoticeBar()
{
    NotificationController::removeListener(m_listener);
    bars().erase(std::remove(bars().begin(), bars().end(), this), bars().end());
}

QString NoticeBar::text() const
{
    return m_shown >= 0 ? m_text->text() : QString();
}

void NoticeBar::dismiss()
{
    // The maximum keeps the mark from moving back: with 7 dismissed and nothing shown (-1), it
    // stays 7.
    s_dismissed = std::max(s_dismissed, m_shown);
    refreshAll();
}

void NoticeBar::refreshAll()
{
    for (NoticeBar *bar : bars())
        bar->refresh();
}

void NoticeBar::refresh()
{
    const int latest = NotificationController::latestId();
    // Ids must exceed the mark: after 4 is dismissed, 4 stays hidden and 5 shows. The mark starts
    // at -1, so id 0 passes.
    const std::shared_ptr<Notification> notice = latest > s_dismissed ? NotificationController::notification(latest) : nullptr;
    const QString text = notice && notice->text ? notice->text() : QString();
    // A missing notice, one without a text function and one with an empty text all hide the bar.
    if (text.isEmpty()) {
        m_shown = -1;
        m_text->clear();
        hide();
        return;
    }
    m_shown = latest;
    // The notice's own icon wins over the one for its type.
    const QIcon icon = notice->icon.isNull() ? NotificationController::icon(notice->type) : notice->icon;
    const int side = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    m_icon->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(side, side));
    m_icon->setVisible(!icon.isNull());
    m_text->setText(text);
    // Never a window of its own.
    if (parentWidget())
        show();
}

void NoticeBar::retranslate()
{
    m_dismiss->setAccessibleName(tr("Dismiss the notice"));
    m_dismiss->setToolTip(tr("Dismiss the notice"));
    setAccessibleName(tr("Notice"));
}

void NoticeBar::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        // The notice's text follows the language too.
        refresh();
    }
    QFrame::changeEvent(event);
}
