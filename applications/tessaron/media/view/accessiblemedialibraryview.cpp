/*
 * Offers a media library's commands to a screen reader as named actions and carries them out
 * through MediaLibraryWidget. The static name functions return fixed, untranslated identifiers:
 * the name lists hand them out, and doItemAction() or doAction() compares what comes back with the
 * same functions. The text a user hears comes separately from the localized-name methods. What is
 * offered is worked out from the widget at each request, so it follows the folder and the state of
 * Paste.
 */
#include "media/view/accessiblemedialibraryview.h"

#include "media/view/medialibrarywidget.h"

#include "gui_kit/accessibleinputguard.h"
#include "gui_kit/presetlistview.h"

#include <QAction>

AccessibleMediaLibraryView::AccessibleMediaLibraryView(PresetListView *view)
    : AccessibleItemViewContainer(view, QAccessible::List)
{
}

// A null object, or a view whose parent is no media library, gives null here, because qobject_cast
// passes null on. The comparison with library->view() also turns away another preset view under
// the same parent.
QAccessibleInterface *AccessibleMediaLibraryView::create(QObject *object)
{
    auto *view = qobject_cast<PresetListView *>(object);
    auto *library = view ? qobject_cast<MediaLibraryWidget *>(view->parentWidget()) : nullptr;
    return library && library->view() == view ? new AccessibleMediaLibraryView(view) : nullptr;
}

QString AccessibleMediaLibraryView::openAction()
{
    return QStringLiteral("Open");
}

PresetListView *AccessibleMediaLibraryView::view() const
{
    return static_cast<PresetListView *>(widget());
}

// The unchecked cast rests on create() having tested the parent's type, so the view must stay a
// direct child of its MediaLibraryWidget.
MediaLibraryWidget *AccessibleMediaLibraryView::library() const
{
    return static_cast<MediaLibraryWidget *>(widget()->parentWidget());
}

QString AccessibleMediaLibraryView::kindName() const
{
    return library()->currentFolderName();
}

QString AccessibleMediaLibraryView::itemText(int index, QAccessible::Text text) const
{
    // A folder and a clip look alike to a reader otherwise.
    if (text == QAccessible::Description)
        return MediaLibraryWidget::isFolderItem(entry(index)) ? tr("Folder") : QString();
    return AccessibleItemViewContainer::itemText(index, text);
}

QString AccessibleMediaLibraryView::cutAction()
{
    return QStringLiteral("Cut");
}

QString AccessibleMediaLibraryView::pasteAction()
{
    return QStringLiteral("Paste");
}

QStringList AccessibleMediaLibraryView::itemActionNames(int index) const
{
    const QModelIndex shown = entry(index);
    // A stale index or a disabled view offers nothing, not even the focus action.
    if (!shown.isValid() || !view()->isEnabled())
        return {};
    QStringList names;
    if (MediaLibraryWidget::isFolderItem(shown))
        names = QStringList{openAction(), setFocusAction()};
    else if (library()->canUse(shown))
        names = QStringList{pressAction(), setFocusAction()};
    else
        names = QStringList{setFocusAction()};
    // Cut does not depend on the item's kind: a usable clip then lists Press, set focus and Cut, a
    // folder Open, set focus and Cut.
    if (library()->canCut())
        names << cutAction();
    return names;
}

// The index is resolved again at the time of the call. A name that matches no branch does nothing,
// and neither does Open on a clip.
void AccessibleMediaLibraryView::doItemAction(int index, const QString &action)
{
    const QModelIndex shown = entry(index);
    if (action == setFocusAction())
        library()->focusItem(shown);
    else if (action == openAction() && MediaLibraryWidget::isFolderItem(shown))
        library()->enterFolder(shown);
    else if (action == pressAction())
        library()->useItem(shown);
    else if (action == cutAction())
        library()->cutItem(shown);
}

QString AccessibleMediaLibraryView::itemLocalizedActionName(const QString &action) const
{
    if (action == openAction())
        return tr("Open");
    // A browser without a use action falls through to the base class's wording for Press.
    if (action == pressAction() && library()->useAction())
        return library()->useAction()->text();
    if (action == cutAction())
        return library()->cutAction()->text();
    return AccessibleItemViewContainer::itemLocalizedActionName(action);
}

QStringList AccessibleMediaLibraryView::actionNames() const
{
    QStringList names = AccessibleItemViewContainer::actionNames();
    if (AccessibleInputGuard::takesActions(widget()) && library()->canCut() && library()->pasteAction()->isEnabled())
        names << pasteAction();
    return names;
}

void AccessibleMediaLibraryView::doAction(const QString &action)
{
    if (action != pasteAction()) {
        AccessibleItemViewContainer::doAction(action);
        return;
    }
    // The conditions of actionNames() are tested again, since Paste may have become disabled after
    // the reader fetched the list.
    if (AccessibleInputGuard::takesActions(widget()) && library()->canCut() && library()->pasteAction()->isEnabled())
        library()->pasteAction()->trigger();
}

QString AccessibleMediaLibraryView::localizedActionName(const QString &action) const
{
    if (action == pasteAction())
        return library()->pasteAction()->text();
    return AccessibleItemViewContainer::localizedActionName(action);
}
