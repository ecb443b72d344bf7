#pragma once

class QComboBox;
class QGridLayout;
class QLabel;
class QListView;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace Ui {

// The fixed part of the playlist picker: the choice and its buttons above the summary list.
class PlaylistPickerWidget
{
public:
    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);

    QVBoxLayout *verticalLayout = nullptr;
    QGridLayout *gridLayout = nullptr;
    QPushButton *editButton = nullptr;
    QComboBox *playlistPicker = nullptr;
    QPushButton *newButton = nullptr;
    QPushButton *duplicateButton = nullptr;
    QLabel *label = nullptr;
    QListView *summaryView = nullptr;
};

} // namespace Ui
