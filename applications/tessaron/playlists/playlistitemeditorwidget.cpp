#include "playlists/playlistitemeditorwidget.h"

#include "commands/dialogundocontroller.h"
#include "commands/playlistoperationcommand.h"
#include "commands/removeplayactionsdcommand.h"
#include "model/delayplayaction.h"
#include "model/intensityplayaction.h"
#include "model/mediaplayaction.h"
#include "model/playactionsummary.h"
#include "model/timelineplayaction.h"
#include "model/triggerplayaction.h"
#include "playlists/playactionicon.h"
#include "playlists/playlisteditor.h"
#include "playlists/removeplayactionoperation.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {
constexpr int IconSize = 16;
}

PlaylistItemEditorWidget::PlaylistItemEditorWidget(PlaylistEditor *editor, const PlaylistRowContext &context)
    : ReorderableWidget(editor), m_rowContext(context), m_handle(new QLabel(this)), m_icon(new QLabel(this)),
      m_text(new QLabel(this)), m_remove(new QToolButton(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    m_handle->setText(QStringLiteral("\u2261"));
    m_handle->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_icon->setFixedSize(IconSize, IconSize);
    m_remove->setText(QStringLiteral("\u00d7"));
    m_remove->setAutoRaise(true);
    m_remove->setToolTip(QCoreApplication::translate("PlaylistItemEditorWidget", "Remove"));
    m_remove->setFocusPolicy(Qt::StrongFocus);
    m_remove->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(m_handle);
    layout->addWidget(m_icon);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_remove);
    // Keyboard users remove with the button; mouse presses reach the editor's filter instead.
    QObject::connect(m_remove, &QToolButton::clicked, m_remove, [this] { removeAction(); });
}

void PlaylistItemEditorWidget::setContext(DialogUndoController *controller)
{
    m_controller = controller;
}

void PlaylistItemEditorWidget::setAction(qint32 playlistId, qint32 section, qint32 index,
                                         Vesk::PlayActionPtr action)
{
    m_playlistId = playlistId;
    m_section = section;
    m_index = index;
    m_action = std::move(action);
    m_icon->setPixmap(m_action ? playActionIcon(*m_action).pixmap(IconSize, IconSize) : QPixmap());
    m_text->setText(summary());
}

bool PlaylistItemEditorWidget::removeAction()
{
    if (m_index < 0)
        return false;
    if (m_controller)
        return m_controller->push(new RemovePlayActionsDCommand(m_controller, m_section, quint64(m_index)));
    return PlaylistOperationCommand::create(nullptr, m_playlistId,
                                            new RemovePlayActionOperation(m_section, quint64(m_index)));
}

QRect PlaylistItemEditorWidget::handleGeometry() const
{
    return m_handle->geometry();
}

QRect PlaylistItemEditorWidget::removeButtonGeometry() const
{
    return m_remove->geometry();
}

void PlaylistItemEditorWidget::requestFocus()
{
    m_remove->setFocus(Qt::OtherFocusReason);
}

void PlaylistItemEditorWidget::chainTabOrder(PlaylistItemEditorWidget *previous)
{
    if (previous)
        QWidget::setTabOrder(previous->m_remove, m_remove);
}

void PlaylistItemEditorWidget::setHandleCursor(Qt::CursorShape shape)
{
    m_handle->setCursor(shape);
}

QString PlaylistItemEditorWidget::summary() const
{
    const Vesk::PlayAction *a = m_action.get();
    if (const auto *media = dynamic_cast<const Vesk::MediaPlayAction *>(a))
        return PlayActionSummary::mediaText(*media);
    if (const auto *delay = dynamic_cast<const Vesk::DelayPlayAction *>(a))
        return PlayActionSummary::delayText(*delay);
    if (const auto *trigger = dynamic_cast<const Vesk::TriggerPlayAction *>(a))
        return PlayActionSummary::referenceText(*trigger);
    if (const auto *timeline = dynamic_cast<const Vesk::TimelinePlayAction *>(a))
        return PlayActionSummary::referenceText(*timeline);
    if (const auto *intensity = dynamic_cast<const Vesk::IntensityPlayAction *>(a))
        return PlayActionSummary::intensityText(*intensity);
    return QString();
}
