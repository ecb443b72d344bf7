#include "media/view/accessiblemedialibraryview.h"

#include "media/view/medialibrarywidget.h"

#include "gui_kit/accessibleinputguard.h"
#include "gui_kit/presetlistview.h"

#include <QAction>
#include <QItemSelectionModel>

AccessibleMediaLibraryView::AccessibleMediaLibraryView(PresetListView *view)
    : AccessibleItemContainer(view, QAccessible::List)
{
}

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

MediaLibraryWidget *AccessibleMediaLibraryView::library() const
{
    return static_cast<MediaLibraryWidget *>(widget()->parentWidget());
}

QModelIndex AccessibleMediaLibraryView::entry(int index) const
{
    const QAbstractItemModel *model = view()->model();
    return model && index >= 0 ? model->index(index, 0, view()->rootIndex()) : QModelIndex();
}

QString AccessibleMediaLibraryView::kindName() const
{
    return library()->currentFolderName();
}

int AccessibleMediaLibraryView::itemCount() const
{
    const QAbstractItemModel *model = view()->model();
    return model ? model->rowCount(view()->rootIndex()) : 0;
}

QString AccessibleMediaLibraryView::itemText(int index, QAccessible::Text text) const
{
    const QModelIndex shown = entry(index);
    switch (text) {
    case QAccessible::Name:
        return shown.data(Qt::DisplayRole).toString();
    case QAccessible::Description:
        // A folder and a clip look alike to a reader otherwise.
        return MediaLibraryWidget::isFolderItem(shown) ? tr("Folder") : QString();
    default:
        return QString();
    }
}

QAccessible::Role AccessibleMediaLibraryView::itemRole(int) const
{
    return QAccessible::ListItem;
}

QAccessible::State AccessibleMediaLibraryView::itemState(int index) const
{
    QAccessible::State state = AccessibleItemContainer::itemState(index);
    const QModelIndex shown = entry(index);
    const QItemSelectionModel *selection = view()->selectionModel();
    state.focusable = true;
    state.selectable = view()->selectionMode() != QAbstractItemView::NoSelection;
    state.focused = view()->hasFocus() && shown.isValid() && view()->currentIndex() == shown;
    state.selected = shown.isValid() && selection && selection->isSelected(shown);
    return state;
}

QRect AccessibleMediaLibraryView::itemRect(int index) const
{
    const QRect shown = view()->visualRect(entry(index));
    const QRect visible = shown.intersected(view()->viewport()->rect());
    return visible.isEmpty() ? QRect() : visible.translated(view()->viewport()->pos());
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
    if (!shown.isValid() || !view()->isEnabled())
        return {};
    QStringList names;
    if (MediaLibraryWidget::isFolderItem(shown))
        names = QStringList{openAction(), setFocusAction()};
    else if (library()->canUse(shown))
        names = QStringList{pressAction(), setFocusAction()};
    else
        names = QStringList{setFocusAction()};
    if (library()->canCut())
        names << cutAction();
    return names;
}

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
    if (action == pressAction() && library()->useAction())
        return library()->useAction()->text();
    if (action == cutAction())
        return library()->cutAction()->text();
    return AccessibleItemContainer::itemLocalizedActionName(action);
}

QAccessibleInterface *AccessibleMediaLibraryView::focusChild() const
{
    const QModelIndex current = view()->currentIndex();
    return view()->hasFocus() && current.isValid() ? item(current.row()) : nullptr;
}

QStringList AccessibleMediaLibraryView::actionNames() const
{
    QStringList names = AccessibleItemContainer::actionNames();
    if (AccessibleInputGuard::takesActions(widget()) && library()->canCut() && library()->pasteAction()->isEnabled())
        names << pasteAction();
    return names;
}

void AccessibleMediaLibraryView::doAction(const QString &action)
{
    if (action != pasteAction()) {
        AccessibleItemContainer::doAction(action);
        return;
    }
    if (AccessibleInputGuard::takesActions(widget()) && library()->canCut() && library()->pasteAction()->isEnabled())
        library()->pasteAction()->trigger();
}

QString AccessibleMediaLibraryView::localizedActionName(const QString &action) const
{
    if (action == pasteAction())
        return library()->pasteAction()->text();
    return AccessibleItemContainer::localizedActionName(action);
}
