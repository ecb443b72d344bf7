#pragma once

#include <QWidget>

class QComboBox;
class QModelIndex;
class QSortFilterProxyModel;
class SearchField;
class ShrinkWrappedListView;

// The drop-down of SearchableComboBox: a search field over the combo box's items, filtered
// case-insensitively anywhere in their text. Return chooses any enabled item, a click only an
// enabled and selectable one; what is chosen is reported as an index of the combo box's model.
class SearchableComboBoxPopup : public QWidget
{
    Q_OBJECT

public:
    explicit SearchableComboBoxPopup(QComboBox *combo);

    SearchField *searchField() const { return field; }
    ShrinkWrappedListView *listView() const { return list; }
    QSortFilterProxyModel *filterModel() const { return filter; }

public Q_SLOTS:
    void setFilterText(const QString &text);

Q_SIGNALS:
    void itemSelected(const QModelIndex &index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    bool chooseCurrent(Qt::ItemFlags required);
    bool stepCurrent(int step);

    QComboBox *combo;
    SearchField *field;
    ShrinkWrappedListView *list;
    QSortFilterProxyModel *filter;
};
