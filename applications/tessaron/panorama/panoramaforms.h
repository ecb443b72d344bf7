#pragma once

class DeltaSpinBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class QWidget;

namespace Ui {

// The "New Panorama" popover's form: the video dimensions and "Add".
class NewPanoramaWidget
{
public:
    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);

    QGridLayout *gridLayout = nullptr;
    QLabel *label = nullptr;
    QLabel *label_3 = nullptr;
    QSpinBox *widthSpinBox = nullptr;
    QLabel *label_6 = nullptr;
    QLabel *label_4 = nullptr;
    QSpinBox *heightSpinBox = nullptr;
    QLabel *label_5 = nullptr;
    QPushButton *addPanoramaButton = nullptr;
};

// The "Item Properties" dock's form: position and size of the selected content, the default
// size and "Reset to Default".
class PanoramaItemPropertiesWidget
{
public:
    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);

    QGridLayout *gridLayout = nullptr;
    QLabel *xPosLabel = nullptr;
    DeltaSpinBox *xEditSpinBox = nullptr;
    QLabel *xUnitsLabel = nullptr;
    QLabel *yPosLabel = nullptr;
    DeltaSpinBox *yEditSpinBox = nullptr;
    QLabel *yUnitsLabel = nullptr;
    QLabel *widthLabel = nullptr;
    DeltaSpinBox *widthEditSpinBox = nullptr;
    QComboBox *widthUnitsComboBox = nullptr;
    QLabel *heightLabel = nullptr;
    DeltaSpinBox *heightEditSpinBox = nullptr;
    QComboBox *heightUnitsComboBox = nullptr;
    QLabel *defaultLabel = nullptr;
    QLabel *defaultWidthTitleLabel = nullptr;
    QLabel *defaultWidthLabel = nullptr;
    QLabel *defaultHeightTitleLabel = nullptr;
    QLabel *defaultHeightLabel = nullptr;
    QPushButton *resetToDefaultButton = nullptr;
};

} // namespace Ui
