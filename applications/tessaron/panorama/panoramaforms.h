/*
 * Declares three plain classes, each holding the pointers to one form's widgets. They live in
 * namespace Ui so that a widget class may bear the same name, as NewPanoramaWidget does. The
 * pointers are null until setupUi() has run, and the form passed to it owns the widgets, so none
 * of the classes has a destructor. A pointer must not be used once its form is gone.
 */
#pragma once

// Declarations are enough for pointer members, which keeps the widget headers out of the files
// that include this one; code that calls a widget's methods includes that widget's header itself.
class ActionCheckBox;
class ColourButton;
class DeltaSpinBox;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class QWidget;
class SteppedSpinBox;

namespace Ui {

// The "New Panorama" popover's form: the video dimensions and "Add".
class NewPanoramaWidget
{
public:
    // To be called once for each form, before another member is used: a second call would build a
    // second set of widgets and overwrite the pointers.
    void setupUi(QWidget *form);
    // Needs setupUi() to have run, as it writes through the pointers without testing them.
    void retranslateUi(QWidget *form);

    QGridLayout *gridLayout = nullptr;
    QLabel *label = nullptr;
    QLabel *label_3 = nullptr;
    // The object behind this is a BoundedSpinBox, as it is for heightSpinBox.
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
    // The form adds no entries to this or to heightUnitsComboBox.
    QComboBox *widthUnitsComboBox = nullptr;
    QLabel *heightLabel = nullptr;
    DeltaSpinBox *heightEditSpinBox = nullptr;
    QComboBox *heightUnitsComboBox = nullptr;
    QLabel *defaultLabel = nullptr;
    QLabel *defaultWidthTitleLabel = nullptr;
    // Reads "--" until a size is written to it, and again after each retranslateUi().
    QLabel *defaultWidthLabel = nullptr;
    QLabel *defaultHeightTitleLabel = nullptr;
    QLabel *defaultHeightLabel = nullptr;
    QPushButton *resetToDefaultButton = nullptr;
};

// The "Panorama Properties" popover's form: name, video dimensions with the two crop buttons,
// background image with its scale mode, background colour and the grid.
class PanoramaPropertiesWidget
{
public:
    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);

    QGridLayout *gridLayout = nullptr;
    QLabel *label = nullptr;
    QLineEdit *nameEdit = nullptr;
    QLabel *label_10 = nullptr;
    QLabel *label_2 = nullptr;
    // The nested layouts are kept by name too; each belongs to the grid once it is added.
    QHBoxLayout *horizontalLayout_2 = nullptr;
    SteppedSpinBox *widthEdit = nullptr;
    QLabel *widthPixelLabel = nullptr;
    QToolButton *cropSizeButton = nullptr;
    QLabel *label_3 = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    SteppedSpinBox *heightEdit = nullptr;
    QLabel *heightPixelLabel = nullptr;
    QToolButton *cropToImageButton = nullptr;
    QLabel *label_9 = nullptr;
    QHBoxLayout *horizontalLayout_8 = nullptr;
    // Starts empty and is emptied by each retranslateUi().
    QLabel *backgroundImageLabel = nullptr;
    QToolButton *backgroundImageBrowseButton = nullptr;
    QToolButton *backgroundImageClearButton = nullptr;
    QToolButton *backgroundImageShowButton = nullptr;
    QToolButton *backgroundImageIssuesButton = nullptr;
    QLabel *backgroundModeLabel = nullptr;
    QHBoxLayout *horizontalLayout_9 = nullptr;
    QComboBox *backgroundModeComboBox = nullptr;
    QLabel *label_11 = nullptr;
    QHBoxLayout *horizontalLayout_10 = nullptr;
    ColourButton *backgroundColourButton = nullptr;
    QLabel *label_4 = nullptr;
    QHBoxLayout *horizontalLayout_3 = nullptr;
    ColourButton *gridColourButton = nullptr;
    QLabel *label_5 = nullptr;
    QHBoxLayout *horizontalLayout_4 = nullptr;
    // Like gridSubdivisionsEdit, created as a BoundedSpinBox.
    QSpinBox *gridSpacingEdit = nullptr;
    QLabel *label_6 = nullptr;
    QHBoxLayout *horizontalLayout_5 = nullptr;
    QSpinBox *gridSubdivisionsEdit = nullptr;
    QLabel *label_7 = nullptr;
    QHBoxLayout *horizontalLayout_6 = nullptr;
    QCheckBox *showGridCheckbox = nullptr;
    QLabel *label_8 = nullptr;
    QHBoxLayout *horizontalLayout_7 = nullptr;
    ActionCheckBox *snapToGridEdit = nullptr;
};

} // namespace Ui
