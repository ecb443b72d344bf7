#pragma once

#include "gui_kit/accessibleitemviewcontainer.h"

#include <QCoreApplication>

class MediaLibraryWidget;
class PresetListView;

// The view of a media library browser to a screen reader: a list named by the folder shown,
// whose folders and clips are its children. A folder's Open opens it and a clip's Press is the
// host's use of it (the playlist editor adds it), each exactly as Return on the item; the
// grab makes the item current. Where Cut can mark items, each item has Cut and the list has
// Paste while Paste is enabled, as Ctrl+X and Ctrl+V do: a drop into another folder by a reader.
// A read-only browser offers no Press. The same for every browser, the Panorama view's and the
// playlist editor's.
class AccessibleMediaLibraryView : public AccessibleItemViewContainer
{
    Q_DECLARE_TR_FUNCTIONS(AccessibleMediaLibraryView)

public:
    explicit AccessibleMediaLibraryView(PresetListView *view);
    // Null for a preset view that shows no media library.
    static QAccessibleInterface *create(QObject *object);
    static QString openAction();
    static QString cutAction();
    static QString pasteAction();

    QString itemText(int index, QAccessible::Text text) const override;
    QStringList itemActionNames(int index) const override;
    void doItemAction(int index, const QString &action) override;
    QString itemLocalizedActionName(const QString &action) const override;
    QStringList actionNames() const override;
    void doAction(const QString &action) override;
    QString localizedActionName(const QString &action) const override;

protected:
    QString kindName() const override;

private:
    PresetListView *view() const;
    MediaLibraryWidget *library() const;
};
