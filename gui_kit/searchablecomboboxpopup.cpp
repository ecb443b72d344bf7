/*
 * Keeps the keyboard in the search field while the list below it shows the matches. Text typed in
 * the field sets the filter; the event filter takes the keys that move, choose or close before the
 * field sees them, and mouse releases before the list does. A choice is mapped back to the combo
 * box's model, the popup closes, and only then is the signal sent.
 */
#include "gui_kit/searchablecomboboxpopup.h"

#include "gui_kit/searchfield.h"
#include "gui_kit/shrinkwrappedlistview.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

SearchableComboBoxPopup::SearchableComboBoxPopup(QComboBox *owner)
    : QWidget(owner, Qt::Popup), combo(owner), field(new SearchField(this)), list(new ShrinkWrappedListView(this)),
      filter(new QSortFilterProxyModel(this))
{
    list->setShrinkWrapOrientations(0);
    list->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setIconSize(combo->iconSize());
    // Focus given to the list lands in the field, so typing and the keys handled in eventFilter
    // keep working.
    list->setFocusProxy(field);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(field);
    layout->addWidget(list);
    filter->setFilterCaseSensitivity(Qt::CaseInsensitive);
    list->setModel(filter);
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
    field->installEventFilter(this);
    connect(field, &QLineEdit::textChanged, this, &SearchableComboBoxPopup::setFilterText);
}

void SearchableComboBoxPopup::setFilterText(const QString &text)
{
    filter->setFilterFixedString(text);
}

void SearchableComboBoxPopup::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    field->setFocus(Qt::OtherFocusReason);
}

void SearchableComboBoxPopup::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Emits textChanged when there was text, which resets the filter, so the next opening starts
    // with every item listed.
    field->clear();
}

bool SearchableComboBoxPopup::chooseCurrent(Qt::ItemFlags required)
{
    // Mapped before hiding: hiding clears the field and so changes the filter's rows, while the
    // source index stays good.
    const QModelIndex index = filter->mapToSource(list->currentIndex());
    if (!index.isValid() || (index.flags() & required) != required)
        return false;
    combo->hidePopup();
    Q_EMIT itemSelected(index);
    return true;
}

bool SearchableComboBoxPopup::stepCurrent(int step)
{
    const int rows = filter->rowCount();
    const QModelIndex current = list->currentIndex();
    // At either end the step is refused: with 5 rows, Down on row 4 returns false and the key goes
    // on to the field. Without a current row, Down starts at the first and Up at the last.
    if (rows == 0 || (current.isValid() && current.row() == (step < 0 ? 0 : rows - 1)))
        return false;
    int row;
    if (current.isValid())
        row = current.row() + step;
    else
        row = step < 0 ? rows - 1 : 0;
    list->selectionModel()->setCurrentIndex(filter->index(row, 0), QItemSelectionModel::ClearAndSelect);
    return true;
}

bool SearchableComboBoxPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == list->viewport() && event->type() == QEvent::MouseButtonRelease) {
        chooseCurrent(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // Swallowed even when nothing could be chosen, which leaves the popup open.
        return true;
    }
    if (watched == field && event->type() == QEvent::FocusIn)
        field->selectAll();
    if (watched == field && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Escape:
            // Taken here because the field would otherwise use Escape to clear its text and leave
            // the popup open.
            combo->hidePopup();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Select:
            chooseCurrent(Qt::ItemIsEnabled);
            return true;
        case Qt::Key_Up:
            return stepCurrent(-1);
        case Qt::Key_Down:
            return stepCurrent(1);
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
