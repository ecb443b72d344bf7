/*
 * Edits one colour through sliders, spin boxes, a hue and saturation wheel and palettes, and keeps
 * them in step. The colour is held twice: m_levels has floats that may be undefined, m_colour has
 * bytes and a mask of the components present. An edit writes its level, converts between RGB and
 * HSV, calls commit to carry the levels into m_colour and emit the change, then calls refresh with
 * a set of control bits. setColour and setColours go the other way, from colours to levels. Views
 * change by triggering the mode actions.
 */
#include "gui_kit/colourpicker.h"

#include "gui_kit/accessiblecolourslider.h"
#include "gui_kit/colourlabel.h"
#include "gui_kit/colourpalettelibrarywidget.h"
#include "gui_kit/colourpalettemodel.h"
#include "gui_kit/colourspinbox.h"
#include "gui_kit/colourvalues.h"
#include "gui_kit/hspicker.h"
#include "gui_kit/multiplehsoverlay.h"
#include "gui_kit/screenscaling.h"

#include <QAction>
#include <QActionGroup>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPropertyAnimation>
#include <QStackedWidget>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace {

// Update sets: one bit per control.
constexpr quint32 sliderBit(int level) { return 1u << level; }
// Bits 0 to 7 are the horizontal sliders and bits 8 to 15 the spin boxes, both in level order, so
// hue, level 3, has bits 3 and 11.
constexpr quint32 spinBoxBit(int level) { return 1u << (8 + level); }
constexpr quint32 wheelBit = 1u << 16;
constexpr quint32 verticalIntensityBit = 1u << 17;
constexpr quint32 verticalTemperatureBit = 1u << 18;
constexpr quint32 verticalAlphaBit = 1u << 19;

// The controls that depend on the colour itself: sliders 0 to 5 (0x3F), their spin boxes (0x3F00),
// and the wheel with the vertical intensity slider (0x30000).
constexpr quint32 colourSet = 0x33F3F;
// Bits 6, 14 and 18: slider, spin box and vertical slider of the temperature. The alpha set is the
// same pattern one bit higher.
constexpr quint32 temperatureSet = 0x44040;
constexpr quint32 alphaSet = 0x88080;

// Bits of RGBData's mask. Red, green and blue equal 1 << level, which commit and setColour count
// on; alpha and temperature do not follow their level numbers.
constexpr quint8 redBit = 1;
constexpr quint8 greenBit = 2;
constexpr quint8 blueBit = 4;
constexpr quint8 alphaBit = 8;
constexpr quint8 temperatureBit = 16;
constexpr quint8 channelBits = redBit | greenBit | blueBit;

// The level of byte 128, the temperature that commit writes while the temperature option is off.
constexpr float neutralTemperature = 128.0f / 255.0f;

float definedOr(float level, float fallback)
{
    return isDefinedLevel(level) ? level : fallback;
}

// Marks all components of a blank colour as present, so that setColour gives the picker defined
// levels from the start.
RGBData opaqueBlack()
{
    RGBData colour = blankColour();
    colour.mask = RGBData::AllComponents;
    return colour;
}

} // namespace

// The order matters: the layout places widgets made by the two build steps before it, and
// refreshPaletteCount and setColour write to those widgets. The wheel mode is triggered last
// because it shows and hides controls and selects a page. The palette count follows rowsRemoved,
// not rowsAboutToBeRemoved, so that the row is already gone when it is read.
ColourPicker::ColourPicker(QWidget *parent) : QWidget(parent), m_colour(blankColour())
{
    m_levels.fill(undefinedLevel);
    ColourPaletteModel *model = ColourPaletteModel::instance();
    connect(model, &QAbstractItemModel::rowsInserted, this, &ColourPicker::refreshPaletteCount);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &ColourPicker::refreshPaletteCount);
    connect(model, &QAbstractItemModel::modelReset, this, &ColourPicker::refreshPaletteCount);
    m_hasPalettes = model->rowCount() > 0;
    buildControls();
    buildActions();
    buildLayout();
    refreshPaletteCount();
    setColour(opaqueBlack());
    m_hsAction->trigger();
}

void ColourPicker::buildControls()
{
    struct Row
    {
        const char *sliderName;
        const char *spinBoxName;
        ColourSlider::Component component;
    };
    // Indexed by level, so the order must be that of m_levels. The edit handlers also use the
    // component's own number as a level index for red, green, blue, hue, saturation and intensity.
    static const Row rows[LevelCount] = {
        {"redSlider", "redSpinBox", ColourSlider::Red},
        {"greenSlider", "greenSpinBox", ColourSlider::Green},
        {"blueSlider", "blueSpinBox", ColourSlider::Blue},
        {"hueSlider", "hueSpinBox", ColourSlider::Hue},
        {"saturationSlider", "saturationSpinBox", ColourSlider::Saturation},
        {"intensitySlider", "intensitySpinBox", ColourSlider::Intensity},
        {"temperatureslider", "temperatureSpinBox", ColourSlider::Temperature},
        {"alphaSlider", "alphaSpinBox", ColourSlider::Alpha},
    };
    const QString letters[LevelCount] = {
        tr("R", "Red abbreviation"),        tr("G", "Green abbreviation"),
        tr("B", "Blue abbreviation"),       tr("H", "Hue abbreviation"),
        tr("S", "Saturation abbreviation"), tr("I", "Intensity abbreviation"),
        tr("T", "Temperature abbreviation"), tr("A", "Alpha abbreviation"),
    };
    for (int i = 0; i < LevelCount; ++i) {
        m_labels[size_t(i)] = new QLabel(letters[i], this);
        m_labels[size_t(i)]->setAlignment(Qt::AlignCenter);
    }
    for (int i = 0; i < LevelCount; ++i) {
        auto *slider = new ColourSlider(rows[i].component, Qt::Horizontal, this);
        slider->setObjectName(rows[i].sliderName);
        // The signal is overloaded; this picks the form that also names the component, so one
        // handler can serve all the sliders.
        connect(slider, qOverload<ColourSlider::Component, float>(&ColourSlider::levelChanged), this,
                &ColourPicker::handleLevelChange);
        m_sliders[size_t(i)] = slider;
    }
    m_sliders[Temperature]->setGradient(temperatureGradient());
    for (int i = 0; i < LevelCount; ++i) {
        // The spin boxes keep these components in the CMY model too, where only the numbers they
        // show are inverted. The sliders change their component instead.
        auto *spinBox = new ColourSpinBox(rows[i].component, this);
        spinBox->setObjectName(rows[i].spinBoxName);
        spinBox->setAccessibleName(AccessibleColourSlider::componentName(rows[i].component));
        connect(spinBox, &ColourSpinBox::colourChanged, this, &ColourPicker::handleSpinBox);
        m_spinBoxes[size_t(i)] = spinBox;
    }
    m_wheel = new HSPicker(this);
    m_wheel->setObjectName("hsPicker");
    m_wheel->setAccessibleName(tr("Hue and saturation"));
    m_overlay = new MultipleHSOverlay(this);
    m_wheel->addOverlay(m_overlay);
    connect(m_wheel, &HSPicker::colourSelectInProgress, this, &ColourPicker::handleColourPicker);

    const auto vertical = [this](ColourSlider::Component component, const char *name) {
        auto *slider = new ColourSlider(component, Qt::Vertical, this);
        slider->setObjectName(name);
        // The flag tells applyLevelChange that the vertical slider was moved, so the horizontal
        // slider of the same component gets updated and the moved one is left alone.
        connect(slider, qOverload<ColourSlider::Component, float>(&ColourSlider::levelChanged), this,
                [this](ColourSlider::Component c, float level) { applyLevelChange(c, level, true); });
        return slider;
    };
    m_verticalIntensity = vertical(ColourSlider::Intensity, "intensityVerticalSlider");
    m_verticalTemperature = vertical(ColourSlider::Temperature, "temperatureVerticalSlider");
    m_verticalTemperature->setGradient(temperatureGradient());
    m_verticalAlpha = vertical(ColourSlider::Alpha, "alphaVerticalSlider");

    // Both options' controls start hidden. Mode changes show or hide only their sliders; the
    // labels and spin boxes wait for applyOptionVisibility.
    for (int i : {Temperature, Alpha}) {
        m_labels[size_t(i)]->hide();
        m_sliders[size_t(i)]->hide();
        m_spinBoxes[size_t(i)]->hide();
    }
    m_verticalTemperature->hide();
    m_verticalAlpha->hide();

    m_library = new ColourPaletteLibraryWidget(this);
    connect(m_library, &ColourPaletteLibraryWidget::colourSelected, this, &ColourPicker::handlePalette);
}

void ColourPicker::buildActions()
{
    // The stored number is the mode that onModeActionTriggered reads: 0 for the wheel, 1 for RGB,
    // 2 for CMY and 3 for the palettes.
    const auto modeAction = [this](const QString &text, const char *name, int mode, const char *icon) {
        auto *action = new QAction(QIcon(QLatin1String(icon)), text, this);
        action->setObjectName(name);
        action->setCheckable(true);
        action->setData(mode);
        return action;
    };
    m_hsAction = modeAction(tr("HSI"), "hsAction", 0, ":/colour_picker/hs_picker.png");
    m_rgbAction = modeAction(tr("RGB"), "rgbAction", 1, ":/colour_picker/rgb_sliders.png");
    m_cmyAction = modeAction(tr("CMY"), "cmyAction", 2, ":/colour_picker/cmy_sliders.png");
    m_paletteAction = modeAction(tr("Palette"), "paletteAction", 3, ":/colour_picker/palettes.svg");
    m_modeGroup = new QActionGroup(this);
    m_modeGroup->setExclusive(true);
    for (QAction *action : {m_hsAction, m_rgbAction, m_cmyAction, m_paletteAction})
        m_modeGroup->addAction(action);
    // The group also reports actions triggered from code, so the constructor, setView and
    // refreshPaletteCount take the same path as a click.
    connect(m_modeGroup, &QActionGroup::triggered, this, &ColourPicker::onModeActionTriggered);

    m_pickerButton = new QToolButton(this);
    m_pickerButton->setObjectName("pickerButton");
    m_pickerButton->setDefaultAction(m_hsAction);
    m_slidersButton = new QToolButton(this);
    m_slidersButton->setObjectName("slidersButton");
    m_slidersButton->setDefaultAction(m_colourModel == CMY ? m_cmyAction : m_rgbAction);
    auto *menu = new QMenu(m_slidersButton);
    menu->addAction(m_rgbAction);
    menu->addAction(m_cmyAction);
    m_slidersButton->setMenu(menu);
    // A click on the button runs its default action, and the arrow opens the menu with both
    // models. setColourModel swaps the default action to match the model.
    m_slidersButton->setPopupMode(QToolButton::MenuButtonPopup);
    m_palettesButton = new QToolButton(this);
    m_palettesButton->setObjectName("palettesButton");
    m_palettesButton->setDefaultAction(m_paletteAction);

    m_saveAction = new QAction(tr("Save"), this);
    m_saveAction->setToolTip(tr("Save to palette"));
    m_saveAction->setEnabled(false);
    connect(m_saveAction, &QAction::triggered, this, &ColourPicker::saveColourToPalette);
    m_saveButton = new QToolButton(this);
    m_saveButton->setDefaultAction(m_saveAction);
    m_editAction = new QAction(tr("Edit"), this);
    m_editAction->setToolTip(tr("Edit palette"));
    m_editAction->setCheckable(true);
    // Bound to toggled, not triggered, so that unchecking the action from code ends palette
    // editing as well.
    connect(m_editAction, &QAction::toggled, this, &ColourPicker::setPaletteEditEnabled);
    m_editButton = new QToolButton(this);
    m_editButton->setDefaultAction(m_editAction);
    m_editButton->hide();

    m_colourLabel = new ColourLabel(this);
    const int side = int(dpiScaled(40));
    m_colourLabel->setFixedSize(side, side);
}

void ColourPicker::buildLayout()
{
    auto *controls = new QWidget;
    auto *grid = new QGridLayout(controls);
    grid->setContentsMargins(0, 0, 0, 0);
    // Grid row of each level. Rows 3 and 7 stay empty and divide the controls into RGB, HSI and
    // the two optional levels.
    static const int rows[LevelCount] = {0, 1, 2, 4, 5, 6, 8, 9};
    for (int i = 0; i < LevelCount; ++i) {
        grid->addWidget(m_labels[size_t(i)], rows[i], 0);
        grid->addWidget(m_sliders[size_t(i)], rows[i], 1);
        grid->addWidget(m_spinBoxes[size_t(i)], rows[i], 2);
    }
    // Row 10 holds no level and takes the spare height, so the rows above stay together. The wheel
    // and the vertical sliders span rows 0 to 10.
    grid->setRowStretch(10, 1);
    grid->addWidget(m_wheel, 0, 3, 11, 1);
    grid->addWidget(m_verticalIntensity, 0, 4, 11, 1);
    grid->addWidget(m_verticalTemperature, 0, 5, 11, 1);
    grid->addWidget(m_verticalAlpha, 0, 6, 11, 1);

    m_pages = new QStackedWidget(this);
    // The page order is fixed: openControlsPage selects page 0 and the palette mode page 1.
    m_pages->addWidget(controls);
    m_pages->addWidget(m_library);

    auto *side = new QVBoxLayout;
    side->setSpacing(4);
    side->addWidget(m_pickerButton);
    side->addWidget(m_slidersButton);
    side->addWidget(m_palettesButton);
    side->addStretch(1);
    side->addWidget(m_saveButton);
    side->addWidget(m_editButton);
    side->addWidget(m_colourLabel);

    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages, 1);
    layout->addLayout(side);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
}

// --- levels and colour ---

void ColourPicker::hsvFromRgb()
{
    // Converts only when all three channels are defined. Otherwise hue, saturation and intensity
    // keep what they had.
    if (isDefinedLevel(m_levels[Red]) && isDefinedLevel(m_levels[Green]) && isDefinedLevel(m_levels[Blue]))
        rgbToHsv(m_levels[Red], m_levels[Green], m_levels[Blue], m_levels[Hue], m_levels[Saturation],
                 m_levels[Intensity]);
}

void ColourPicker::rgbFromHsv()
{
    if (isDefinedLevel(m_levels[Hue]) && isDefinedLevel(m_levels[Saturation]) && isDefinedLevel(m_levels[Intensity]))
        hsvToRgb(m_levels[Hue], m_levels[Saturation], m_levels[Intensity], m_levels[Red], m_levels[Green],
                 m_levels[Blue]);
}

// Missing values become hue 0, saturation 0 and intensity 1. Setting saturation to 0.5 with
// nothing else defined thus gives hue 0 at full intensity: red 1, green and blue 0.5.
void ColourPicker::rgbFromFilledHsv()
{
    // An edit of one of hue, saturation and intensity defines the other two as well.
    m_levels[Hue] = definedOr(m_levels[Hue], 0);
    m_levels[Saturation] = definedOr(m_levels[Saturation], 0);
    m_levels[Intensity] = definedOr(m_levels[Intensity], 1);
    rgbFromHsv();
}

// Carries the levels into m_colour. An undefined level leaves its byte and mask bit as they were,
// so a colour can be completed one component at a time. Mask bits are only added here, not
// cleared.
void ColourPicker::commit()
{
    const RGBData old = m_colour;
    quint8 *channels[3] = {&m_colour.r, &m_colour.g, &m_colour.b};
    for (int i = Red; i <= Blue; ++i) {
        if (isDefinedLevel(m_levels[size_t(i)])) {
            *channels[i] = levelToByte(m_levels[size_t(i)]);
            m_colour.mask |= quint8(1 << i);
        }
    }
    // Without the option the level is ignored and the colour is made opaque. Temperature below
    // works alike, with 128 as its fixed byte.
    if (!(m_options & AlphaOption)) {
        m_colour.a = 255;
        m_colour.mask |= alphaBit;
    } else if (isDefinedLevel(m_levels[Alpha])) {
        m_colour.a = levelToByte(m_levels[Alpha]);
        m_colour.mask |= alphaBit;
    }
    if (!(m_options & TemperatureOption)) {
        m_colour.temperature = 128;
        m_colour.mask |= temperatureBit;
    } else if (isDefinedLevel(m_levels[Temperature])) {
        m_colour.temperature = levelToByte(m_levels[Temperature]);
        m_colour.mask |= temperatureBit;
    }
    // Levels are finer than bytes, so a small move can round to the same colour. Then nothing is
    // emitted and the overlay keeps its colours.
    if (m_colour == old)
        return;
    emptyOverlay();
    Q_EMIT colourChanged(m_colour);
}

// The overlay shows the colours of a mixed selection, which no longer apply once the picker has a
// new colour of its own. An empty overlay is left alone, without a needless changed signal.
void ColourPicker::emptyOverlay()
{
    if (m_overlay->colours.empty())
        return;
    m_overlay->colours.clear();
    Q_EMIT m_overlay->changed();
}

quint32 ColourPicker::setForOptions() const
{
    quint32 set = colourSet;
    if (m_options & AlphaOption)
        set |= alphaSet;
    if (m_options & TemperatureOption)
        set |= temperatureSet;
    return set;
}

// --- refresh ---

void ColourPicker::refreshSlider(int level)
{
    ColourSlider *slider = m_sliders[size_t(level)];
    float value = m_levels[size_t(level)];
    // An undefined level is shown as no level at all, not as 0, which would be a real value.
    if (!isDefinedLevel(value)) {
        slider->clearLevel();
        return;
    }
    // m_levels holds red, green and blue in both models. CMY is only a way of showing them: red
    // 0.75 appears as cyan 0.25.
    if (level <= Blue && m_colourModel == CMY)
        value = 1 - value;
    slider->setLevel(value);
}

void ColourPicker::refreshSpinBox(int level)
{
    ColourSpinBox *spinBox = m_spinBoxes[size_t(level)];
    // Without the blocker, the values set below would come back through colourChanged and be
    // handled as edits by the user.
    const QSignalBlocker blocker(spinBox);
    float value = m_levels[size_t(level)];
    if (!isDefinedLevel(value)) {
        if (level != Hue)
            spinBox->setValue(0);
        spinBox->clear();
        return;
    }
    if (level <= Blue && m_colourModel == CMY)
        value = 1 - value;
    const int number = levelToSpinBoxValue(spinBox->component(), value);
    spinBox->setValue(number);
    spinBox->setLastValue(number);
}

// Updates the controls named in the set from m_levels, and the colour label and Save action from
// m_colour. Both must be up to date first, so the edit handlers call commit before this.
void ColourPicker::refresh(quint32 set)
{
    for (int i = 0; i < LevelCount; ++i) {
        if (set & sliderBit(i))
            refreshSlider(i);
        if (set & spinBoxBit(i))
            refreshSpinBox(i);
    }
    if (set & wheelBit) {
        const bool defined = isDefinedLevel(m_levels[Hue]) && isDefinedLevel(m_levels[Saturation]);
        // The marker needs all three channels in the colour as well as a defined hue and
        // saturation. The wheel takes degrees and a byte scale, cut to whole numbers: levels 0.5
        // and 0.5 give 180 and 127.
        if ((m_colour.mask & channelBits) == channelBits && defined)
            m_wheel->setHueSaturation(uint(int(m_levels[Hue] * 360)), uint(int(m_levels[Saturation] * 255)));
        else
            m_wheel->clearMarker();
    }
    const std::pair<quint32, std::pair<ColourSlider *, int>> verticals[] = {
        {verticalIntensityBit, {m_verticalIntensity, Intensity}},
        {verticalTemperatureBit, {m_verticalTemperature, Temperature}},
        {verticalAlphaBit, {m_verticalAlpha, Alpha}},
    };
    for (const auto &vertical : verticals) {
        if (!(set & vertical.first))
            continue;
        const float value = m_levels[size_t(vertical.second.second)];
        if (isDefinedLevel(value))
            vertical.second.first->setLevel(value);
        else
            vertical.second.first->clearLevel();
    }
    // The reference colour depends on the whole colour, not on a single level, so these sliders
    // get it whatever the set holds, even the slider being moved.
    const QColor painting = paintingColour(m_colour);
    for (int i = Red; i <= Intensity; ++i)
        m_sliders[size_t(i)]->setReferenceColour(painting);
    m_verticalIntensity->setReferenceColour(painting);
    if (set & sliderBit(Red)) {
        m_sliders[Alpha]->setReferenceColour(painting);
        m_verticalAlpha->setReferenceColour(painting);
    }
    m_colourLabel->setColour(m_colour);
    m_saveAction->setEnabled(isComplete(m_colour));
}

// --- colour from outside ---

void ColourPicker::setColour(const RGBData &colour)
{
    // Kept so that the signal at the end is sent only for a real change.
    const RGBData old = m_colour;
    m_colour = colour;
    // Done before the comparison with the old colour: with alpha off, setting the current colour
    // again with alpha 100 counts as no change.
    if (!(m_options & AlphaOption)) {
        m_colour.a = 255;
        m_colour.mask |= alphaBit;
    }
    const quint8 bytes[] = {m_colour.r, m_colour.g, m_colour.b};
    // A component missing from the mask gets an undefined level, and its controls are shown empty.
    for (int i = Red; i <= Blue; ++i)
        m_levels[size_t(i)] = (m_colour.mask & (1 << i)) ? byteToLevel(bytes[i]) : undefinedLevel;
    m_levels[Alpha] = (m_colour.mask & alphaBit) ? byteToLevel(m_colour.a) : undefinedLevel;
    m_levels[Temperature] = (m_colour.mask & temperatureBit) ? byteToLevel(m_colour.temperature) : undefinedLevel;
    // Hue, saturation and intensity need all three channels. With one missing they are undefined,
    // so that no values of the previous colour stay behind.
    if ((m_colour.mask & channelBits) == channelBits)
        hsvFromRgb();
    else
        m_levels[Hue] = m_levels[Saturation] = m_levels[Intensity] = undefinedLevel;
    refresh(setForOptions());
    emptyOverlay();
    // Sent last, so listeners find the levels, the controls and the overlay already matching the
    // new colour.
    if (m_colour != old)
        Q_EMIT colourChanged(m_colour);
}

// Shows a selection of several colours. Levels shared by all of them stay defined and the others
// become undefined; m_colour is kept only when the colours are all equal. Unlike setColour, this
// emits no colourChanged of its own, since showing a selection is not an edit.
void ColourPicker::setColours(const std::vector<RGBData> &colours)
{
    m_levels.fill(undefinedLevel);
    m_colour = blankColour();
    bool first = true;
    for (const RGBData &colour : colours) {
        // One incomplete colour empties the whole result, even when the colours before it agreed.
        if (!isComplete(colour)) {
            m_levels.fill(undefinedLevel);
            m_colour = blankColour();
            break;
        }
        std::array<float, LevelCount> own{};
        own[Red] = byteToLevel(colour.r);
        own[Green] = byteToLevel(colour.g);
        own[Blue] = byteToLevel(colour.b);
        own[Alpha] = byteToLevel(colour.a);
        own[Temperature] = byteToLevel(colour.temperature);
        rgbToHsv(own[Red], own[Green], own[Blue], own[Hue], own[Saturation], own[Intensity]);
        if (first) {
            m_colour = colour;
            m_levels = own;
            first = false;
            continue;
        }
        if (colour != m_colour)
            m_colour = blankColour();
        // For full red and full magenta, red, green, saturation and intensity agree and stay,
        // while blue (0 and 1) and hue become undefined. A level once undefined is not defined
        // again by later colours.
        for (int i = 0; i < LevelCount; ++i) {
            if (m_levels[size_t(i)] != own[size_t(i)])
                m_levels[size_t(i)] = undefinedLevel;
        }
    }
    quint32 set = setForOptions();
    const bool complete = isComplete(m_colour);
    if (!(m_options & AlphaOption) && complete)
        m_colour.a = 255;
    if (complete) {
        emptyOverlay();
    } else {
        // Without one common colour the wheel shows the whole selection through the overlay. The
        // single marker is cleared, and the wheel is taken out of the set because it has been
        // dealt with here.
        m_overlay->colours = colours;
        Q_EMIT m_overlay->changed();
        m_wheel->clearMarker();
        set &= ~wheelBit;
    }
    refresh(set);
}

// --- edits ---

void ColourPicker::handleLevelChange(ColourSlider::Component component, float level)
{
    applyLevelChange(component, level, false);
}

// Common path of all sliders. Each case stores the level, brings the other colour form in line and
// chooses the controls to update, leaving out the slider that was moved so that it is not written
// to during the drag.
void ColourPicker::applyLevelChange(ColourSlider::Component component, float level, bool vertical)
{
    quint32 set = colourSet;
    switch (component) {
    case ColourSlider::Red:
    case ColourSlider::Green:
    case ColourSlider::Blue:
        m_levels[size_t(component)] = level;
        hsvFromRgb();
        set = colourSet & ~sliderBit(component);
        break;
    case ColourSlider::Cyan:
    case ColourSlider::Magenta:
    case ColourSlider::Yellow: {
        // The sliders for cyan, magenta and yellow are the red, green and blue ones with another
        // component, so magenta gives channel 1, green. The level is the complement: magenta 0.25
        // stores green 0.75.
        const int channel = component - ColourSlider::Cyan;
        m_levels[size_t(channel)] = 1 - level;
        hsvFromRgb();
        set = colourSet & ~sliderBit(channel);
        break;
    }
    case ColourSlider::Hue:
        // With no hue so far, a saturation or intensity of 0 is raised to 1, because at 0 the
        // chosen hue would show only as grey or black.
        if (!isDefinedLevel(m_levels[Hue])) {
            if (m_levels[Saturation] == 0)
                m_levels[Saturation] = 1;
            if (m_levels[Intensity] == 0)
                m_levels[Intensity] = 1;
        }
        m_levels[Hue] = definedOr(level, 0);
        rgbFromFilledHsv();
        set = colourSet & ~sliderBit(Hue);
        break;
    case ColourSlider::Saturation:
        m_levels[Saturation] = definedOr(level, 0);
        rgbFromFilledHsv();
        set = colourSet & ~sliderBit(Saturation);
        break;
    case ColourSlider::Intensity:
        m_levels[Intensity] = definedOr(level, 1);
        rgbFromFilledHsv();
        // Intensity has two sliders, and only the one that was moved is left out; the other must
        // follow it. Alpha and temperature do the same.
        set = colourSet & ~(vertical ? verticalIntensityBit : sliderBit(Intensity));
        break;
    case ColourSlider::Alpha:
        m_levels[Alpha] = level;
        set = (alphaSet & ~(vertical ? verticalAlphaBit : sliderBit(Alpha)));
        break;
    case ColourSlider::Temperature:
        m_levels[Temperature] = level;
        set = (temperatureSet & ~(vertical ? verticalTemperatureBit : sliderBit(Temperature)));
        break;
    }
    // commit comes first because refresh reads the colour and its mask for the wheel, the
    // reference colours and the label. Listeners to colourChanged therefore run before the other
    // controls have been updated.
    commit();
    refresh(set);
}

void ColourPicker::handleSpinBox(ColourSlider::Component component, int value)
{
    quint32 set = colourSet;
    switch (component) {
    case ColourSlider::Red:
    case ColourSlider::Green:
    case ColourSlider::Blue:
        // In CMY the number is the complement on the byte scale: 55 typed for cyan stores red as
        // 200 / 255.
        m_levels[size_t(component)] = float(m_colourModel == RGB ? value : 255 - value) / 255.0f;
        hsvFromRgb();
        set = colourSet & ~spinBoxBit(component);
        break;
    case ColourSlider::Hue:
    case ColourSlider::Saturation:
    case ColourSlider::Intensity:
        m_levels[size_t(component)] = spinBoxValueToLevel(component, value);
        rgbFromFilledHsv();
        // The box being typed in is left out, so its text is not rewritten while the user enters a
        // number.
        set = colourSet & ~spinBoxBit(component);
        break;
    case ColourSlider::Alpha:
        m_levels[Alpha] = float(value) / 255.0f;
        // The alpha set without its spin box, so only the two sliders follow.
        set = sliderBit(Alpha) | verticalAlphaBit;
        break;
    case ColourSlider::Temperature:
        m_levels[Temperature] = float(value) / 255.0f;
        set = sliderBit(Temperature) | verticalTemperatureBit;
        break;
    default:
        break;
    }
    commit();
    refresh(set);
}

// The wheel gives hue in degrees and saturation on a byte scale, but no intensity. The present
// intensity is kept, and its controls left alone, if the colour has all its channels and the
// intensity is not 0. Otherwise it becomes 1, because at 0 any point on the wheel would give
// black.
void ColourPicker::handleColourPicker(uint hue, uint saturation)
{
    quint32 set = colourSet;
    const float intensity = m_levels[Intensity];
    if ((m_colour.mask & channelBits) == channelBits && isDefinedLevel(intensity) && intensity != 0) {
        set = colourSet & ~(sliderBit(Intensity) | spinBoxBit(Intensity) | verticalIntensityBit);
    } else {
        m_levels[Intensity] = 1;
    }
    m_levels[Hue] = float(hue) / 360.0f;
    m_levels[Saturation] = float(std::min(saturation, 255u)) / 255.0f;
    rgbFromHsv();
    commit();
    refresh(set);
}

// A palette colour replaces the levels as a whole, alpha and temperature included, instead of
// being merged like an edit.
void ColourPicker::handlePalette(const RGBData &colour)
{
    setColour(colour);
}

// --- colour model, modes and views ---

void ColourPicker::refreshChannelLabels()
{
    if (m_colourModel == RGB) {
        m_labels[Red]->setText(tr("R", "Red abbreviation"));
        m_labels[Green]->setText(tr("G", "Green abbreviation"));
        m_labels[Blue]->setText(tr("B", "Blue abbreviation"));
    } else {
        m_labels[Red]->setText(tr("C", "Cyan abbreviation"));
        m_labels[Green]->setText(tr("M", "Magenta abbreviation"));
        m_labels[Blue]->setText(tr("Y", "Yellow abbreviation"));
    }
}

// Changes how the first three rows are shown and read, not the colour: the levels stay as they
// are, and no colourChanged is sent.
void ColourPicker::setColourModel(ColourPicker::ColourModel colourModel)
{
    if (colourModel == m_colourModel)
        return;
    m_colourModel = colourModel;
    {
        // Changing the component and writing the inverted value must not pass for an edit. The
        // blockers end with this scope, before listeners hear of the new model.
        std::vector<std::unique_ptr<QSignalBlocker>> blockers;
        for (int i = Red; i <= Blue; ++i) {
            blockers.push_back(std::make_unique<QSignalBlocker>(m_sliders[size_t(i)]));
            blockers.push_back(std::make_unique<QSignalBlocker>(m_spinBoxes[size_t(i)]));
        }
        refreshChannelLabels();
        for (int i = Red; i <= Blue; ++i) {
            const ColourSlider::Component component =
                ColourSlider::Component(colourModel == RGB ? i : ColourSlider::Cyan + i);
            // The component goes first, so that the level written next is already meant for the
            // new one.
            m_sliders[size_t(i)]->setComponent(component);
            refreshSlider(i);
            refreshSpinBox(i);
        }
        QAction *action = colourModel == RGB ? m_rgbAction : m_cmyAction;
        m_slidersButton->setDefaultAction(action);
        // Brings m_mode and the checked action in line when the model was set from code. The
        // handler calls setColourModel again, which returns at once because the model is already
        // stored.
        if (m_view == SlidersView)
            action->trigger();
    }
    Q_EMIT colourModelChanged(colourModel);
}

void ColourPicker::openControlsPage()
{
    // Unchecking the action also ends editing in the library, through its toggled signal.
    m_editAction->setChecked(false);
    m_editButton->hide();
    m_saveButton->setVisible(m_hasPalettes);
    m_pages->setCurrentIndex(0);
}

// Labels and spin boxes depend on the option alone, since both control views use them. The sliders
// also depend on the view: horizontal beside the other sliders, vertical beside the wheel. In the
// palette view neither is shown, and the next mode change sets them.
void ColourPicker::applyOptionVisibility()
{
    const bool alpha = m_options & AlphaOption;
    const bool temperature = m_options & TemperatureOption;
    m_labels[Alpha]->setVisible(alpha);
    m_spinBoxes[Alpha]->setVisible(alpha);
    m_sliders[Alpha]->setVisible(alpha && m_view == SlidersView);
    m_verticalAlpha->setVisible(alpha && m_view == HueSaturationView);
    m_labels[Temperature]->setVisible(temperature);
    m_spinBoxes[Temperature]->setVisible(temperature);
    m_sliders[Temperature]->setVisible(temperature && m_view == SlidersView);
    m_verticalTemperature->setVisible(temperature && m_view == HueSaturationView);
}

// The one place where modes and views change. A mode already active, or the palette mode without
// palettes, is refused. The RGB and CMY modes share the sliders view, so switching between them
// emits no viewChanged.
void ColourPicker::onModeActionTriggered(QAction *action)
{
    const int mode = action->data().toInt();
    if (mode == m_mode || (mode == 3 && !m_hasPalettes)) {
        // The group checked the refused action; the current mode stays checked.
        for (QAction *current : m_modeGroup->actions()) {
            if (current->data().toInt() == m_mode)
                current->setChecked(true);
        }
        return;
    }
    // Stored before the rest, because setColourModel below may trigger the same action again while
    // the sliders view is open. That nested call then finds the mode current and returns.
    m_mode = mode;
    const int oldView = m_view;
    const bool alpha = m_options & AlphaOption;
    const bool temperature = m_options & TemperatureOption;
    if (mode == 0) {
        // Only the horizontal sliders go; the labels and spin boxes stay in use beside the wheel.
        for (ColourSlider *slider : m_sliders)
            slider->hide();
        m_wheel->show();
        m_verticalIntensity->show();
        m_verticalTemperature->setVisible(temperature);
        m_verticalAlpha->setVisible(alpha);
        openControlsPage();
        m_view = HueSaturationView;
    } else if (mode == 1 || mode == 2) {
        m_wheel->hide();
        m_verticalIntensity->hide();
        m_verticalTemperature->hide();
        m_verticalAlpha->hide();
        for (int i = Red; i <= Intensity; ++i)
            m_sliders[size_t(i)]->show();
        m_sliders[Temperature]->setVisible(temperature);
        m_sliders[Alpha]->setVisible(alpha);
        setColourModel(mode == 2 ? CMY : RGB);
        openControlsPage();
        m_view = SlidersView;
    } else {
        m_editButton->show();
        m_saveButton->hide();
        m_pages->setCurrentIndex(1);
        m_view = PaletteView;
    }
    action->setChecked(true);
    if (m_view != oldView)
        Q_EMIT viewChanged(View(m_view));
}

// Goes through the actions, so that the checked button, the mode and the page change together. The
// sliders view opens with the colour model last used. A request for the palette view is ignored
// while there are no palettes.
void ColourPicker::setView(ColourPicker::View view)
{
    if (view == m_view)
        return;
    if (view == HueSaturationView)
        m_hsAction->trigger();
    else if (view == SlidersView)
        (m_colourModel == CMY ? m_cmyAction : m_rgbAction)->trigger();
    else if (view == PaletteView && m_hasPalettes)
        m_paletteAction->trigger();
}

void ColourPicker::refreshPaletteCount()
{
    m_hasPalettes = ColourPaletteModel::instance()->rowCount() > 0;
    m_palettesButton->setVisible(m_hasPalettes);
    m_saveButton->setVisible(m_hasPalettes && m_view != PaletteView);
    // The palette view cannot stay open without palettes. A hidden picker does not switch now;
    // showEvent does it when the picker is next shown.
    if (isVisible() && !m_hasPalettes && m_view == PaletteView)
        m_hsAction->trigger();
}

void ColourPicker::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_hasPalettes && m_view == PaletteView)
        m_hsAction->trigger();
}

// Ends palette editing, so the picker does not come back still in edit mode.
void ColourPicker::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_editAction->setChecked(false);
}

// --- palettes and options ---

void ColourPicker::saveColourToPalette()
{
    // Also guards calls that do not come through the Save action, which is disabled for an
    // incomplete colour.
    if (!isComplete(m_colour))
        return;
    m_library->saveColour(m_colour);
    if (!m_saveLabel) {
        // A child of the picker itself, like the colour label and the palettes button, so the
        // geometries of those two can serve directly as start and end of its flight. It lets mouse
        // events through, so the controls beneath stay usable.
        m_saveLabel = new ColourLabel(this);
        m_saveLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_saveLabel->hide();
        m_saveAnimation = new QPropertyAnimation(m_saveLabel, "geometry", this);
        m_saveAnimation->setDuration(400);
        m_saveAnimation->setEasingCurve(QEasingCurve::OutQuint);
        connect(m_saveAnimation, &QPropertyAnimation::finished, m_saveLabel, &QWidget::hide);
    }
    m_saveLabel->setColour(m_colour);
    // A second save during the flight starts it over. Stopping early does not emit finished, so
    // the label is not hidden by this.
    m_saveAnimation->stop();
    m_saveAnimation->setStartValue(m_colourLabel->geometry());
    m_saveAnimation->setEndValue(m_palettesButton->geometry());
    m_saveLabel->setGeometry(m_colourLabel->geometry());
    m_saveLabel->show();
    m_saveLabel->raise();
    m_saveAnimation->start();
}

void ColourPicker::setPaletteEditEnabled(bool enabled)
{
    m_library->setEditEnabled(enabled);
}

// Switching an option on changes only which controls are visible. Switching it off also puts the
// component back to its fixed value, unless its level is there already.
void ColourPicker::setOptionEnabled(int option, bool enabled)
{
    const int old = m_options;
    m_options = enabled ? (m_options | option) : (m_options & ~option);
    const int changed = old ^ m_options;
    if (!changed)
        return;
    applyOptionVisibility();
    if ((changed & AlphaOption) && !(m_options & AlphaOption) && m_levels[Alpha] != 1.0f) {
        // commit writes the fixed byte now that the option bit is cleared, and emits the change.
        // The level is then read back from the colour, so that the hidden controls agree with it
        // when the option returns.
        commit();
        m_levels[Alpha] = byteToLevel(m_colour.a);
        refresh(alphaSet);
    }
    if ((changed & TemperatureOption) && !(m_options & TemperatureOption)
        && m_levels[Temperature] != neutralTemperature) {
        commit();
        m_levels[Temperature] = byteToLevel(m_colour.temperature);
        refresh(temperatureSet);
    }
}
