/*
 * Opens a filtered list in place of the combo box's own drop-down and carries the choice back.
 * Each opening hands the popup the current model, selects the current row through the filter, then
 * sizes and places the popup. A chosen item comes back through itemSelected as an index of the
 * combo box's own model, so its row can be used directly as the current index.
 */
#include "gui_kit/searchablecombobox.h"

#include "gui_kit/screenplacement.h"
#include "gui_kit/searchablecomboboxpopup.h"
#include "gui_kit/shrinkwrappedlistview.h"

#include <QScreen>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QStyleOptionComboBox>

SearchableComboBox::SearchableComboBox(QWidget *parent) : QComboBox(parent) {}

void SearchableComboBox::showPopup()
{
    const bool created = !popup;
    if (created) {
        popup = new SearchableComboBoxPopup(this);
        popup->listView()->setShrinkWrapOrientations(shrinkWrapPopup ? ShrinkWrappedListView::Vertical : 0);
        popup->listView()->setSpacing(listSpacing);
        connect(popup, &SearchableComboBoxPopup::itemSelected, this, &SearchableComboBox::itemSelected);
    }
    QSortFilterProxyModel *filter = popup->filterModel();
    // The combo box may have been given another model since the last opening.
    if (filter->sourceModel() != model())
        filter->setSourceModel(model());
    ShrinkWrappedListView *list = popup->listView();
    const QModelIndex current = filter->mapFromSource(model()->index(currentIndex(), 0, rootModelIndex()));
    list->selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const bool centred = style()->styleHint(QStyle::SH_ComboBox_Popup, &option, this) != 0;
    list->scrollTo(current, centred ? QAbstractItemView::PositionAtCenter : QAbstractItemView::EnsureVisible);
    popup->adjustSize();

    // The popup covers the combo box. Short of room below, it keeps its minimum height and moves
    // up instead of shrinking to nothing.
    QRect geometry(mapToGlobal(QPoint(0, 0)), QSize(std::max(width(), popup->width()), popup->height()));
    if (const QScreen *shown = screen()) {
        const QRect available = shown->availableGeometry();
        // QRect's bottom is the last row inside, hence the 1. With the area ending at row 1079, a
        // popup at 900 has room for 180 rows; at 1050 only 30 remain, so a minimum height of 100
        // wins and the popup moves up to start at 980.
        const int room = available.bottom() + 1 - geometry.top();
        geometry.setHeight(std::max(std::min(geometry.height(), room), popup->minimumSizeHint().height()));
        if (geometry.bottom() > available.bottom())
            geometry.moveBottom(available.bottom());
    }
    ensureRectOnScreen(geometry);
    popup->setGeometry(geometry);
    popup->show();
    if (created) {
        // The first opening is laid out again with the sizes it has now that it was shown.
        hidePopup();
        // The popup exists by now, so the inner call finds created false and the recursion ends
        // after one round.
        showPopup();
    }
}

void SearchableComboBox::hidePopup()
{
    if (popup)
        popup->hide();
    QComboBox::hidePopup();
}

void SearchableComboBox::itemSelected(const QModelIndex &index)
{
    if (index.row() != currentIndex())
        setCurrentIndex(index.row());
    // Sent even when the row was already current, and after the index is set, so a listener
    // reading currentIndex gets the new row.
    if (index.isValid())
        Q_EMIT activated(index.row());
}
