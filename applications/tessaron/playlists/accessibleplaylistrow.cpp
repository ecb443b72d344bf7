/*
 * Makes one row of the playlist editor a named group with actions for assistive technology.
 * actionNames() works out from the row's present state what can be done, and doAction() consults
 * that same list before it calls the row. The names are untranslated keys; localizedActionName()
 * maps them to the user's language.
 */
#include "playlists/accessibleplaylistrow.h"

#include "gui_kit/autoraisecombobox.h"
#include "playlists/playlistitemeditorwidget.h"

AccessiblePlaylistRow::AccessiblePlaylistRow(PlaylistItemEditorWidget *row)
    : QAccessibleWidget(row, QAccessible::Grouping)
{
}

QAccessibleInterface *AccessiblePlaylistRow::create(QObject *object)
{
    auto *row = qobject_cast<PlaylistItemEditorWidget *>(object);
    return row ? new AccessiblePlaylistRow(row) : nullptr;
}

QString AccessiblePlaylistRow::moveUpAction()
{
    return QStringLiteral("Move Up");
}

QString AccessiblePlaylistRow::moveDownAction()
{
    return QStringLiteral("Move Down");
}

QString AccessiblePlaylistRow::duplicateAction()
{
    return QStringLiteral("Duplicate");
}

QString AccessiblePlaylistRow::deleteAction()
{
    return QStringLiteral("Delete");
}

PlaylistItemEditorWidget *AccessiblePlaylistRow::row() const
{
    return static_cast<PlaylistItemEditorWidget *>(widget());
}

QString AccessiblePlaylistRow::text(QAccessible::Text text) const
{
    const QString own = QAccessibleWidget::text(text);
    // A name set on the widget itself wins; only an empty one falls back to the text of the kind
    // field, and to nothing if the row has no such field.
    if (text != QAccessible::Name || !own.isEmpty())
        return own;
    return row()->typeEdit() ? row()->typeEdit()->currentText() : QString();
}

QStringList AccessiblePlaylistRow::actionNames() const
{
    // A disabled row, or one with a negative index, has no place to move from or delete, so just
    // the widget's own actions remain.
    if (!row()->isEnabled() || row()->index() < 0)
        return QAccessibleWidget::actionNames();
    QStringList names;
    if (row()->canMoveAction(-1))
        names << moveUpAction();
    if (row()->canMoveAction(1))
        names << moveDownAction();
    if (row()->action())
        names << duplicateAction();
    names << deleteAction();
    return names + QAccessibleWidget::actionNames();
}

void AccessiblePlaylistRow::doAction(const QString &action)
{
    // The row may have changed since its actions were listed, for instance by becoming the first
    // one, so a request that is no longer on offer is dropped.
    if (!actionNames().contains(action))
        return;
    if (action == moveUpAction() || action == moveDownAction())
        row()->moveAction(action == moveUpAction() ? -1 : 1);
    else if (action == duplicateAction())
        row()->duplicateAction();
    else if (action == deleteAction())
        row()->removeAction();
    else
        QAccessibleWidget::doAction(action);
}

QString AccessiblePlaylistRow::localizedActionName(const QString &action) const
{
    if (action == moveUpAction())
        return PlaylistItemEditorWidget::moveUpText();
    if (action == moveDownAction())
        return PlaylistItemEditorWidget::moveDownText();
    if (action == duplicateAction())
        return tr("Duplicate");
    if (action == deleteAction())
        return PlaylistItemEditorWidget::deleteActionText();
    return QAccessibleWidget::localizedActionName(action);
}
