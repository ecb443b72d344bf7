/*
 * Holds the address of one playlist row and a share of its action, and turns an edited copy into a
 * replacement command; load() supplies the address that commitAction() later sends, so it has to
 * run first.
 */
#include "playlists/abstractplaylistitemeditor.h"

#include "commands/commiteditedplayactionsdcommand.h"
#include "commands/dialogundocontroller.h"
#include "commands/playlistoperationcommand.h"
#include "playlists/replaceplayactionoperation.h"

AbstractPlaylistItemEditor::AbstractPlaylistItemEditor(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

AbstractPlaylistItemEditor::~AbstractPlaylistItemEditor() = default;

void AbstractPlaylistItemEditor::focusEditor()
{
}

QWidget *AbstractPlaylistItemEditor::chainTabOrder(QWidget *previous)
{
    // A focus proxy, where set, is what takes the focus, so the chain has to name it.
    QWidget *proxy = focusProxy() ? focusProxy() : this;
    if (previous)
        setTabOrder(previous, proxy);
    return proxy;
}

void AbstractPlaylistItemEditor::load(qint32 playlistId, qint32 section, quint64 row, Vesk::PlayActionPtr action)
{
    m_playlistId = playlistId;
    m_section = section;
    m_row = row;
    m_action = std::move(action);
    // Comes last so that the subclass can read the new action and address.
    refresh();
}

void AbstractPlaylistItemEditor::setUndoController(DialogUndoController *controller)
{
    m_controller = controller;
}

bool AbstractPlaylistItemEditor::commitAction(const Vesk::PlayAction &edited, bool kindMayChange)
{
    // Also null once the controller is destroyed, as the member is a QPointer.
    if (m_controller)
        return m_controller->push(
            new CommitEditedPlayActionsDCommand(m_controller, m_section, m_row, edited, kindMayChange));
    return PlaylistOperationCommand::create(
        nullptr, m_playlistId, new ReplacePlayActionOperation(m_section, m_row, edited, kindMayChange));
}
