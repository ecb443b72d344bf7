#pragma once

class ColourButton;
class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QSpacerItem;
class QSpinBox;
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
    QSpinBox *rowEdit = nullptr;
    QLabel *columnsLabel = nullptr;
    QSpinBox *columnEdit = nullptr;
    QLabel *gridSpacingLabel = nullptr;
    QSpinBox *gridSpacingEdit = nullptr;
    QLabel *fontSizeLabel = nullptr;
    QSpinBox *fontSizeEdit = nullptr;
    QLabel *footerFontSizeLabel = nullptr;
    QSpinBox *footerFontSizeEdit = nullptr;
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
