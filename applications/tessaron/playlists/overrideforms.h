#pragma once

// The spin boxes are used as spin boxes by the form's users.
#include "gui_kit/boundedspinbox.h"

class ColourButton;
class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QSpacerItem;
class QToolButton;
class QWidget;
class SegmentedControl;

namespace Ui {

// The background image row both override forms share: the file's name and four tool buttons.
struct BackgroundImageRow
{
    QHBoxLayout *horizontalLayout_37 = nullptr;
    QLabel *backgroundImageNameDisplay = nullptr;
    QToolButton *backgroundImageBrowseButton = nullptr;
    QToolButton *backgroundImageClearButton = nullptr;
    QToolButton *backgroundImageShowButton = nullptr;
    QToolButton *backgroundImageIssuesButton = nullptr;

    void setup(QWidget *form);
    void retranslate();
};

// The override page's settings, one labelled row each.
class OverridePropertiesWidget : public BackgroundImageRow
{
public:
    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);

    QGridLayout *gridLayout = nullptr;
    QLabel *rowsLabel = nullptr;
    BoundedSpinBox *rowEdit = nullptr;
    QLabel *columnsLabel = nullptr;
    BoundedSpinBox *columnEdit = nullptr;
    QLabel *gridSpacingLabel = nullptr;
    BoundedSpinBox *gridSpacingEdit = nullptr;
    QLabel *fontSizeLabel = nullptr;
    BoundedSpinBox *fontSizeEdit = nullptr;
    QLabel *footerFontSizeLabel = nullptr;
    BoundedSpinBox *footerFontSizeEdit = nullptr;
    QLabel *showMasterStatusLabel = nullptr;
    QCheckBox *showMasterStatusCheckBox = nullptr;
    QLabel *backgroundImageLabel = nullptr;
    QLabel *backgroundColourLabel = nullptr;
    ColourButton *backgroundColourButton = nullptr;
    QLabel *backgroundTextColourLabel = nullptr;
    ColourButton *backgroundTextColourButton = nullptr;
    QLabel *playlistSortLabel = nullptr;
    SegmentedControl *playlistSortEdit = nullptr;
};

// How the selected playlists' override buttons look.
class OverrideButtonPropertiesWidget : public BackgroundImageRow
{
public:
    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);

    QGridLayout *gridLayout = nullptr;
    QLabel *backgroundImageLabel = nullptr;
    QLabel *backgroundColourLabel = nullptr;
    ColourButton *backgroundColourButton = nullptr;
    QLabel *textColourLabel = nullptr;
    ColourButton *textColourButton = nullptr;
};

} // namespace Ui

#include "values/rgbdata.h"

#include <QString>

namespace OverrideForms {

// Shows the path's file name (full path as tool tip), or "No background set" for none, and
// enables Clear only with a path.
void showImagePath(Ui::BackgroundImageRow &row, const QString &path);
// Asks for one background image file in the folder last used for one; empty when cancelled.
QString chooseBackgroundImage(QWidget *parent);

} // namespace OverrideForms
