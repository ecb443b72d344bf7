#pragma once

#include <QAccessibleWidget>
#include <QCoreApplication>

class PlaylistItemEditorWidget;

// A row of the playlist editor's actions to a screen reader: a group of its fields named by the
// row's kind, whose actions do what its drags and its menu do: move it a place up or down, place
// a copy before it, delete it. A move the row cannot make is not offered.
class AccessiblePlaylistRow : public QAccessibleWidget
{
    Q_DECLARE_TR_FUNCTIONS(AccessiblePlaylistRow)

public:
    explicit AccessiblePlaylistRow(PlaylistItemEditorWidget *row);
    static QAccessibleInterface *create(QObject *object);
    static QString moveUpAction();
    static QString moveDownAction();
    static QString duplicateAction();
    static QString deleteAction();

    QString text(QAccessible::Text text) const override;
    QStringList actionNames() const override;
    void doAction(const QString &action) override;
    QString localizedActionName(const QString &action) const override;

private:
    PlaylistItemEditorWidget *row() const;
};
