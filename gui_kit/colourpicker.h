#pragma once

#include "gui_kit/colourslider.h"
#include "values/rgbdata.h"

#include <QWidget>

#include <array>
#include <vector>

class ColourLabel;
class ColourPaletteLibraryWidget;
class ColourSpinBox;
class HSPicker;
class MultipleHSOverlay;
class QAction;
class QActionGroup;
class QLabel;
class QPropertyAnimation;
class QStackedWidget;
class QToolButton;

// Edits one colour, or what several colours share, on a hue-saturation wheel, on RGB or CMY
// sliders, by numbers or from the palettes. Eight float levels (red, green, blue, hue,
// saturation, intensity, temperature, alpha; undefinedLevel where the colours differ) are the
// state; every edit changes some levels, commits the defined ones into `colour` (never clearing a
// mask bit), and refreshes a chosen set of controls, leaving out the one being used. Alpha and
// temperature are options the caller switches on. Views change only through the four mode
// actions, whose wheel and slider pictures are drawn by resources/tools/draw_colour_picker.py.
// GUI thread only.
class ColourPicker : public QWidget
{
    Q_OBJECT

public:
    enum ColourModel { CMY = 0, RGB = 1 };
    Q_ENUM(ColourModel)
    enum View { HueSaturationView = 0, SlidersView = 1, PaletteView = 2 };
    Q_ENUM(View)
    enum Option { AlphaOption = 1, TemperatureOption = 2 };

    explicit ColourPicker(QWidget *parent = nullptr);

    RGBData colour() const { return m_colour; }
    ColourModel colourModel() const { return m_colourModel; }
    View view() const { return View(m_view); }
    int mode() const { return m_mode; }
    int options() const { return m_options; }
    void setOptionEnabled(int option, bool enabled);

public Q_SLOTS:
    void setColour(const RGBData &colour);
    void setColours(const std::vector<RGBData> &colours);
    void setColourModel(ColourPicker::ColourModel colourModel);
    void setView(ColourPicker::View view);
    void saveColourToPalette();
    void setPaletteEditEnabled(bool enabled);

    void onModeActionTriggered(QAction *action);
    void handleLevelChange(ColourSlider::Component component, float level);
    void handleSpinBox(ColourSlider::Component component, int value);
    void handleColourPicker(uint hue, uint saturation);
    void handlePalette(const RGBData &colour);

Q_SIGNALS:
    void colourChanged(const RGBData &colour);
    void colourModelChanged(ColourPicker::ColourModel colourModel);
    void viewChanged(ColourPicker::View view);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    enum Level { Red, Green, Blue, Hue, Saturation, Intensity, Temperature, Alpha, LevelCount };

    void buildControls();
    void buildActions();
    void buildLayout();
    void applyLevelChange(ColourSlider::Component component, float level, bool vertical);
    void hsvFromRgb();
    void rgbFromHsv();
    void rgbFromFilledHsv();
    void commit();
    void refresh(quint32 set);
    void refreshSlider(int level);
    void refreshSpinBox(int level);
    void refreshChannelLabels();
    quint32 setForOptions() const;
    void emptyOverlay();
    void refreshPaletteCount();
    void openControlsPage();
    void applyOptionVisibility();

    std::array<QLabel *, LevelCount> m_labels{};
    std::array<ColourSlider *, LevelCount> m_sliders{};
    std::array<ColourSpinBox *, LevelCount> m_spinBoxes{};
    HSPicker *m_wheel = nullptr;
    MultipleHSOverlay *m_overlay = nullptr;
    ColourSlider *m_verticalIntensity = nullptr;
    ColourSlider *m_verticalTemperature = nullptr;
    ColourSlider *m_verticalAlpha = nullptr;
    QAction *m_hsAction = nullptr;
    QAction *m_rgbAction = nullptr;
    QAction *m_cmyAction = nullptr;
    QAction *m_paletteAction = nullptr;
    QActionGroup *m_modeGroup = nullptr;
    QToolButton *m_pickerButton = nullptr;
    QToolButton *m_slidersButton = nullptr;
    QToolButton *m_palettesButton = nullptr;
    QAction *m_saveAction = nullptr;
    QToolButton *m_saveButton = nullptr;
    QAction *m_editAction = nullptr;
    QToolButton *m_editButton = nullptr;
    ColourLabel *m_colourLabel = nullptr;
    ColourPaletteLibraryWidget *m_library = nullptr;
    QStackedWidget *m_pages = nullptr;

    std::array<float, LevelCount> m_levels{};
    RGBData m_colour;
    int m_view = -1;
    int m_mode = -1;
    ColourModel m_colourModel = RGB;
    bool m_hasPalettes = false;
    int m_options = 0;
    ColourLabel *m_saveLabel = nullptr;
    QPropertyAnimation *m_saveAnimation = nullptr;
};
