#pragma once

#include <QComboBox>

class SearchableComboBoxPopup;

// A combo box whose drop-down is a search field above its items, filtered as the user types;
// for long lists of choices. The popup is created on first use and kept.
class SearchableComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit SearchableComboBox(QWidget *parent = nullptr);

    // Takes effect when the popup is created.
    void setShrinkWrapPopup(bool shrinkWrap) { shrinkWrapPopup = shrinkWrap; }
    void setListSpacing(int spacing) { listSpacing = spacing; }
    SearchableComboBoxPopup *searchPopup() const { return popup; }

    void showPopup() override;
    void hidePopup() override;

public Q_SLOTS:
    void itemSelected(const QModelIndex &index);

private:
    SearchableComboBoxPopup *popup = nullptr;
    bool shrinkWrapPopup = false;
    int listSpacing = 0;
};
