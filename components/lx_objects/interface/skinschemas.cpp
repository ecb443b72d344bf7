/*
 * Builds the default skin schemas, one per element kind, as sets of properties that pair an
 * untranslated key with a translated caption and a default value. buildAll runs six builders; each
 * creates its own static schema and fills it through small helpers. The helpers fix ranges and
 * units, so that a builder mostly states just key, caption and default, and they return owning
 * pointers that go straight into insert. Captions and default font families are fetched while
 * building, so translations and fonts have to be in place before buildAll is called.
 */
#include "skinschemas.h"

#include "defaultfontfamily.h"
#include "doubleskinproperty.h"
#include "intskinproperty.h"
#include "skinschema.h"

#include <QCoreApplication>

#include <limits>

namespace {

// Returns finished text, so a translator installed later does not reach the captions of schemas
// already built. Translations have to be filed under the context SkinSchema to be found.
QString tr(const char *text)
{
    return QCoreApplication::translate("SkinSchema", text);
}

// The default is passed on as text, not as a parsed colour, so names such as steelblue and hex
// forms such as #343434 can both be used.
std::unique_ptr<SkinProperty> colour(const QString &key, const QString &caption, const char *name)
{
    return std::make_unique<ColourSkinProperty>(key, caption, QString::fromLatin1(name));
}

std::unique_ptr<SkinProperty> flag(const QString &key, const QString &caption, bool value)
{
    return std::make_unique<BoolSkinProperty>(key, caption, value);
}

// Font families are the one kind built with the flag clear.
std::unique_ptr<SkinProperty> fontFamily(const QString &key, const QString &caption)
{
    return std::make_unique<StringSkinProperty>(key, caption, defaultFontFamily(), false);
}

// The default is a QVariant so that it can be absent, as an empty QVariant, or a resource address
// given as a string.
std::unique_ptr<SkinProperty> image(const QString &key, const QString &caption, const QVariant &value)
{
    return std::make_unique<ImageSkinProperty>(key, caption, value);
}

// Gradient positions and opacities are made here, with limits 0.0 and 1.0 and an empty suffix
// because a fraction has no unit.
std::unique_ptr<SkinProperty> fraction(const QString &key, const QString &caption, double value)
{
    return std::make_unique<DoubleSkinProperty>(key, caption, value, QString(), 0.0, 1.0, 0.1);
}

// The lower limit is fixed at 0, so a caller chooses only the upper one: 99 for pixel sizes, the
// largest qint32 for the button's animation period.
std::unique_ptr<SkinProperty> whole(const QString &key, const QString &caption, qint32 value, qint32 maximum,
                                    const QString &suffix)
{
    return std::make_unique<IntSkinProperty>(key, caption, value, suffix, 0, maximum);
}

// Border widths and radii all come through here, so a change to the limit of 99 reaches every one
// of them.
std::unique_ptr<SkinProperty> pixels(const QString &key, const QString &caption, qint32 value)
{
    return whole(key, caption, value, 99, tr("px"));
}

// Being static, the schema outlives the call and is constructed once; a second call would insert
// the same keys into it again. Keys repeat between schemas, as radius does in the button, slider
// and label, so a key identifies a property only together with its schema.
void buildButton()
{
    static SkinSchema schema(1);
    schema.insert(colour(QStringLiteral("gradientTopColour"), tr("Gradient top colour"), "lightsteelblue"));
    // Positions 0.0 and 1.0 place the two colours at the ends, so by default the gradient uses its
    // whole length.
    schema.insert(fraction(QStringLiteral("gradientTopPosition"), tr("Gradient top position"), 0.0));
    schema.insert(colour(QStringLiteral("gradientBottomColour"), tr("Gradient bottom colour"), "steelblue"));
    schema.insert(fraction(QStringLiteral("gradientBottomPosition"), tr("Gradient bottom position"), 1.0));
    schema.insert(colour(QStringLiteral("borderColour"), tr("Border colour"), "steelblue"));
    schema.insert(pixels(QStringLiteral("borderWidth"), tr("Border width"), 1));
    schema.insert(pixels(QStringLiteral("radius"), tr("Corner radius"), 5));
    schema.insert(flag(QStringLiteral("fontBold"), tr("Bold text"), false));
    schema.insert(flag(QStringLiteral("fontItalic"), tr("Italic text"), false));
    schema.insert(fontFamily(QStringLiteral("fontFamily"), tr("Font family")));
    schema.insert(colour(QStringLiteral("textColour"), tr("Text colour"), "white"));
    // The empty QVariant stands for no image, so a button starts with its gradient alone.
    schema.insert(image(QStringLiteral("backgroundImage"), tr("Background image"), QVariant()));
    schema.insert(fraction(QStringLiteral("opacity"), tr("Opacity"), 1.0));
    // Start, stop and period describe an animation between 1.0 and 0.5 over 1000 msecs. Its
    // switch, opacityAnimated, starts off, and the plain opacity above is a property of its own.
    schema.insert(fraction(QStringLiteral("opacityStart"), tr("Opacity start value"), 1.0));
    schema.insert(fraction(QStringLiteral("opacityStop"), tr("Opacity stop value"), 0.5));
    schema.insert(flag(QStringLiteral("opacityAnimated"), tr("Opacity animated"), false));
    // Uses whole directly, since 1000 lies above the limit that pixels sets and the unit differs.
    // The upper limit is 2147483647, so in practice the period is open-ended.
    schema.insert(whole(QStringLiteral("opacityAnimationPeriod"), tr("Opacity animation period"), 1000, std::numeric_limits<qint32>::max(), tr("msecs")));
    // A pressed variant is the base key plus _pressed. The two gradient colours trade places:
    // lightsteelblue to steelblue becomes steelblue to lightsteelblue. Positions, border width and
    // radius have no pressed key.
    schema.insert(colour(QStringLiteral("gradientTopColour_pressed"), tr("Gradient top colour (pressed)"), "steelblue"));
    schema.insert(colour(QStringLiteral("gradientBottomColour_pressed"), tr("Gradient bottom colour (pressed)"), "lightsteelblue"));
    schema.insert(colour(QStringLiteral("borderColour_pressed"), tr("Border colour (pressed)"), "white"));
    schema.insert(colour(QStringLiteral("textColour_pressed"), tr("Text colour (pressed)"), "black"));
    schema.insert(image(QStringLiteral("backgroundImage_pressed"), tr("Background image (pressed)"), QVariant()));
}

// The track, the handle, the caption and the value text each have their own keys. Plain radius
// belongs to the track, as its caption says, while the handle has handleRadius; both start at 12.
void buildSlider()
{
    static SkinSchema schema(2);
    // The track has gradient colours but no position keys, whereas the handle below has both.
    schema.insert(colour(QStringLiteral("trackGradientTopColour"), tr("Track gradient top colour"), "#343434"));
    schema.insert(colour(QStringLiteral("trackGradientBottomColour"), tr("Track gradient bottom colour"), "black"));
    schema.insert(fraction(QStringLiteral("trackOpacity"), tr("Track opacity"), 0.5));
    // The border has a width of 2 but a transparent colour, so it stays invisible until a skin
    // gives it another colour.
    schema.insert(colour(QStringLiteral("trackBorderColour"), tr("Track border colour"), "transparent"));
    schema.insert(pixels(QStringLiteral("trackBorderWidth"), tr("Track border width"), 2));
    schema.insert(colour(QStringLiteral("handleGradientTopColour"), tr("Handle gradient top colour"), "lightgray"));
    schema.insert(fraction(QStringLiteral("handleGradientTopPosition"), tr("Handle gradient top position"), 0.0));
    schema.insert(colour(QStringLiteral("handleGradientBottomColour"), tr("Handle gradient bottom colour"), "gray"));
    schema.insert(fraction(QStringLiteral("handleGradientBottomPosition"), tr("Handle gradient bottom position"), 1.0));
    schema.insert(fraction(QStringLiteral("handleOpacity"), tr("Handle opacity"), 0.75));
    schema.insert(colour(QStringLiteral("handleBorderColour"), tr("Handle border colour"), "black"));
    // With a default width of 0 there is no line for the handle's border colours, normal or
    // pressed, to show on until a skin sets a width.
    schema.insert(pixels(QStringLiteral("handleBorderWidth"), tr("Handle border width"), 0));
    schema.insert(pixels(QStringLiteral("radius"), tr("Track radius"), 12));
    schema.insert(pixels(QStringLiteral("handleRadius"), tr("Handle radius"), 12));
    schema.insert(flag(QStringLiteral("captionFontBold"), tr("Caption bold text"), false));
    schema.insert(flag(QStringLiteral("captionFontItalic"), tr("Caption italic text"), false));
    schema.insert(fontFamily(QStringLiteral("captionFontFamily"), tr("Caption font family")));
    schema.insert(colour(QStringLiteral("captionTextColour"), tr("Caption text colour"), "white"));
    schema.insert(flag(QStringLiteral("valueFontBold"), tr("Value bold text"), false));
    schema.insert(flag(QStringLiteral("valueFontItalic"), tr("Value italic text"), false));
    schema.insert(fontFamily(QStringLiteral("valueFontFamily"), tr("Value font family")));
    schema.insert(colour(QStringLiteral("valueTextColour"), tr("Value text colour"), "white"));
    schema.insert(colour(QStringLiteral("textBackgroundColour"), tr("Text background colour"), "black"));
    // At opacity 0.0 the text background does not show; its black colour and its radius of 3
    // matter once a skin raises the opacity.
    schema.insert(fraction(QStringLiteral("textBackgroundOpacity"), tr("Text background opacity"), 0.0));
    schema.insert(pixels(QStringLiteral("textBackgroundRadius"), tr("Text background radius"), 3));
    schema.insert(flag(QStringLiteral("textShadow"), tr("Text shadow"), false));
    schema.insert(colour(QStringLiteral("textShadowColour"), tr("Text shadow colour"), "black"));
    // As on the button, pressing reverses the gradient, here from lightgray to gray into gray to
    // lightgray. The track has no pressed keys.
    schema.insert(colour(QStringLiteral("handleGradientTopColour_pressed"), tr("Handle gradient top colour (pressed)"), "gray"));
    schema.insert(colour(QStringLiteral("handleGradientBottomColour_pressed"), tr("Handle gradient bottom colour (pressed)"), "lightgray"));
    schema.insert(colour(QStringLiteral("handleBorderColour_pressed"), tr("Handle border colour (pressed)"), "white"));
}

// Covers the caption only. The slider and the clock hold the same six keys with the same defaults,
// so a default changed here has to be changed there too if the three are to look alike.
void buildColourPicker()
{
    static SkinSchema schema(3);
    schema.insert(flag(QStringLiteral("captionFontBold"), tr("Caption bold text"), false));
    schema.insert(flag(QStringLiteral("captionFontItalic"), tr("Caption italic text"), false));
    schema.insert(fontFamily(QStringLiteral("captionFontFamily"), tr("Caption font family")));
    schema.insert(colour(QStringLiteral("captionTextColour"), tr("Caption text colour"), "white"));
    schema.insert(flag(QStringLiteral("textShadow"), tr("Text shadow"), false));
    schema.insert(colour(QStringLiteral("textShadowColour"), tr("Text shadow colour"), "black"));
}

// Three groups of keys: the panel background, the display and the buttons. Display and button keys
// run in parallel with equal defaults, apart from the gradient colours, so an addition to one
// group usually calls for its twin in the other.
void buildKeypad()
{
    static SkinSchema schema(4);
    schema.insert(pixels(QStringLiteral("backgroundRadius"), tr("Background radius"), 12));
    schema.insert(colour(QStringLiteral("backgroundColour"), tr("Background colour"), "#000000"));
    // The background starts fully transparent, which hides its colour and its radius of 12.
    schema.insert(fraction(QStringLiteral("backgroundOpacity"), tr("Background opacity"), 0.0));
    schema.insert(pixels(QStringLiteral("displayRadius"), tr("Display radius"), 8));
    schema.insert(pixels(QStringLiteral("displayBorderWidth"), tr("Display border width"), 1));
    schema.insert(colour(QStringLiteral("displayBorderColour"), tr("Display border colour"), "#000000"));
    // The display runs from grey at the top to white, the buttons from white to grey, so the two
    // are told apart although their other defaults agree.
    schema.insert(colour(QStringLiteral("displayGradientTopColour"), tr("Display gradient top colour"), "#808080"));
    schema.insert(fraction(QStringLiteral("displayGradientTopPosition"), tr("Display gradient top position"), 0.0));
    schema.insert(colour(QStringLiteral("displayGradientBottomColour"), tr("Display gradient bottom colour"), "#FFFFFF"));
    schema.insert(fraction(QStringLiteral("displayGradientBottomPosition"), tr("Display gradient bottom position"), 1.0));
    schema.insert(fraction(QStringLiteral("displayOpacity"), tr("Display opacity"), 0.75));
    schema.insert(colour(QStringLiteral("displayTextColour"), tr("Display text colour"), "#000000"));
    schema.insert(colour(QStringLiteral("displayTextStyleColour"), tr("Display text style colour"), "#404040"));
    schema.insert(flag(QStringLiteral("displayFontBold"), tr("Display bold text"), false));
    schema.insert(flag(QStringLiteral("displayFontItalic"), tr("Display italic text"), false));
    schema.insert(fontFamily(QStringLiteral("displayFontFamily"), tr("Display font family")));
    schema.insert(pixels(QStringLiteral("buttonRadius"), tr("Button radius"), 8));
    schema.insert(pixels(QStringLiteral("buttonBorderWidth"), tr("Button border width"), 1));
    schema.insert(colour(QStringLiteral("buttonBorderColour"), tr("Button border colour"), "#000000"));
    schema.insert(colour(QStringLiteral("buttonGradientTopColour"), tr("Button gradient top colour"), "#FFFFFF"));
    schema.insert(fraction(QStringLiteral("buttonGradientTopPosition"), tr("Button gradient top position"), 0.0));
    schema.insert(colour(QStringLiteral("buttonGradientBottomColour"), tr("Button gradient bottom colour"), "#808080"));
    schema.insert(fraction(QStringLiteral("buttonGradientBottomPosition"), tr("Button gradient bottom position"), 1.0));
    schema.insert(fraction(QStringLiteral("buttonOpacity"), tr("Button opacity"), 0.75));
    schema.insert(colour(QStringLiteral("buttonTextColour"), tr("Button text colour"), "#000000"));
    schema.insert(colour(QStringLiteral("buttonTextStyleColour"), tr("Button text style colour"), "#404040"));
    schema.insert(flag(QStringLiteral("buttonFontBold"), tr("Button bold text"), false));
    schema.insert(flag(QStringLiteral("buttonFontItalic"), tr("Button italic text"), false));
    schema.insert(fontFamily(QStringLiteral("buttonFontFamily"), tr("Button font family")));
    // Swapping the two colours gives a pressed button the same gradient as the display. Only the
    // buttons have pressed keys.
    schema.insert(colour(QStringLiteral("buttonGradientTopColour_pressed"), tr("Button gradient top colour (pressed)"), "#808080"));
    schema.insert(colour(QStringLiteral("buttonGradientBottomColour_pressed"), tr("Button gradient bottom colour (pressed)"), "#FFFFFF"));
}

// Shares most keys with the button but not its defaults: the border width is 0 instead of 1 and
// the text gets a shadow switch. There are no pressed keys and no image.
void buildLabel()
{
    static SkinSchema schema(6);
    // Both gradient colours are black, so the fill is flat and the positions make no difference
    // until a skin changes one of the colours.
    schema.insert(colour(QStringLiteral("gradientTopColour"), tr("Gradient top colour"), "#000000"));
    schema.insert(fraction(QStringLiteral("gradientTopPosition"), tr("Gradient top position"), 0.0));
    schema.insert(colour(QStringLiteral("gradientBottomColour"), tr("Gradient bottom colour"), "#000000"));
    schema.insert(fraction(QStringLiteral("gradientBottomPosition"), tr("Gradient bottom position"), 1.0));
    schema.insert(colour(QStringLiteral("borderColour"), tr("Border colour"), "#000000"));
    schema.insert(pixels(QStringLiteral("borderWidth"), tr("Border width"), 0));
    schema.insert(pixels(QStringLiteral("radius"), tr("Corner radius"), 5));
    schema.insert(flag(QStringLiteral("fontBold"), tr("Bold text"), false));
    schema.insert(flag(QStringLiteral("fontItalic"), tr("Italic text"), false));
    schema.insert(fontFamily(QStringLiteral("fontFamily"), tr("Font family")));
    schema.insert(colour(QStringLiteral("textColour"), tr("Text colour"), "white"));
    schema.insert(flag(QStringLiteral("textShadow"), tr("Text shadow"), false));
    schema.insert(colour(QStringLiteral("textShadowColour"), tr("Text shadow colour"), "black"));
    // Starts at 0.0, so a label shows just its text until a skin raises the value.
    schema.insert(fraction(QStringLiteral("backgroundOpacity"), tr("Background Opacity"), 0.0));
}

// The face has gradient and border keys, and the caption has the same text and shadow keys as the
// colour picker. There is no corner radius.
void buildClock()
{
    static SkinSchema schema(7);
    // White at both ends gives a flat fill, as black does for the label.
    schema.insert(colour(QStringLiteral("gradientTopColour"), tr("Gradient top colour"), "white"));
    schema.insert(fraction(QStringLiteral("gradientTopPosition"), tr("Gradient top position"), 0.0));
    schema.insert(colour(QStringLiteral("gradientBottomColour"), tr("Gradient bottom colour"), "white"));
    schema.insert(fraction(QStringLiteral("gradientBottomPosition"), tr("Gradient bottom position"), 1.0));
    schema.insert(colour(QStringLiteral("borderColour"), tr("Border colour"), "black"));
    schema.insert(pixels(QStringLiteral("borderWidth"), tr("Border width"), 1));
    schema.insert(flag(QStringLiteral("captionFontBold"), tr("Caption bold text"), false));
    schema.insert(flag(QStringLiteral("captionFontItalic"), tr("Caption italic text"), false));
    schema.insert(fontFamily(QStringLiteral("captionFontFamily"), tr("Caption font family")));
    schema.insert(colour(QStringLiteral("captionTextColour"), tr("Caption text colour"), "white"));
    schema.insert(flag(QStringLiteral("textShadow"), tr("Text shadow"), false));
    schema.insert(colour(QStringLiteral("textShadowColour"), tr("Text shadow colour"), "black"));
    // Unlike the button's images these have defaults, given as qrc addresses, so the three SVG
    // files have to be built into the program's resources under exactly these names.
    schema.insert(image(QStringLiteral("faceImage"), tr("Face image"), QStringLiteral("qrc:/default_clock_face.svg")));
    schema.insert(image(QStringLiteral("hourHandImage"), tr("Hour hand image"), QStringLiteral("qrc:/default_clock_hour_hand.svg")));
    schema.insert(image(QStringLiteral("minuteHandImage"), tr("Minute hand image"), QStringLiteral("qrc:/default_clock_minute_hand.svg")));
}

} // namespace

// The one way in, since the builders are local to the file. No builder reads another's schema, so
// none relies on an earlier one; a new element kind needs its own builder and a call here. Meant
// to run once, because a repeat would insert each property again.
void SkinSchemas::buildAll()
{
    buildButton();
    buildSlider();
    buildColourPicker();
    buildKeypad();
    buildLabel();
    buildClock();
}
