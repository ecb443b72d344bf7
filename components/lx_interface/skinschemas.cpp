/*
 * Defines the default look of each theme kind that has a schema. Small helpers turn a key, a
 * caption and a default into a property of the right class, and one builder per kind inserts them
 * into a static schema, whose constructor registers it. buildAll() runs the builders and is itself
 * run once by the registry on its first lookup. The builders must not query the registry, since
 * they run inside that first lookup. Properties are kept sorted by key, so the order of the insert
 * calls does not show in the result.
 */
#include "lx_interface/skinschemas.h"

#include "lx_interface/defaultfontfamily.h"
#include "lx_interface/doubleskinproperty.h"
#include "lx_interface/intskinproperty.h"
#include "lx_interface/skinschema.h"

#include <QCoreApplication>

#include <limits>

namespace {

// Captions and suffixes are translated when the schema is built.
// Captions and suffixes are translated when a schema is built.
QString tr(const char *text)
{
    // Looks the text up in the context "SkinSchema"; where no translation is found, translate()
    // returns the text itself. As schemas are built once, a language installed later does not
    // change their captions.
    return QCoreApplication::translate("SkinSchema", text);
}

// The default is kept as text, either a colour name such as "steelblue" or a code such as
// "#343434", not as a QColor. The theme upgrade brings older stored colours to text as well.
std::unique_ptr<SkinProperty> colour(const char *key, const char *caption, const char *name)
{
    return std::make_unique<ColourSkinProperty>(QString::fromLatin1(key), tr(caption), QString::fromLatin1(name));
}

// Makes an on/off property. The bool becomes its value; the separate flag that every property
// carries is not passed here and so stays true.
std::unique_ptr<SkinProperty> flag(const char *key, const char *caption, bool value)
{
    return std::make_unique<BoolSkinProperty>(QString::fromLatin1(key), tr(caption), value);
}

// Font families are the one kind built with the flag clear.
std::unique_ptr<SkinProperty> fontFamily(const char *key, const char *caption)
{
    // The flag is clear only on the schema's own property: SkinProperty::copy() builds a fresh one
    // with the flag set and does not carry this one over.
    return std::make_unique<StringSkinProperty>(QString::fromLatin1(key), tr(caption), defaultFontFamily(), false);
}

// Takes a QVariant so that a default may be absent: buttons pass an empty one, clocks the address
// of a built-in picture.
std::unique_ptr<SkinProperty> image(const char *key, const char *caption, const QVariant &value)
{
    return std::make_unique<ImageSkinProperty>(QString::fromLatin1(key), tr(caption), value);
}

// Used for opacities and gradient positions. Every fraction gets the same three numbers after its
// suffix, so a property that needs others has to be built without this helper. The defaults given
// below all lie between 0.0 and 1.0.
std::unique_ptr<SkinProperty> fraction(const char *key, const char *caption, double value)
{
    return std::make_unique<DoubleSkinProperty>(QString::fromLatin1(key), tr(caption), value, QString(), 0.0, 1.0, 0.1);
}

// The minimum is fixed at 0 and only the maximum can be chosen. The suffix is translated like the
// caption, so it has to be text that may be shown to the user.
std::unique_ptr<SkinProperty> whole(const char *key, const char *caption, qint32 value, qint32 maximum,
                                    const char *suffix)
{
    return std::make_unique<IntSkinProperty>(QString::fromLatin1(key), tr(caption), value, tr(suffix), 0, maximum);
}

// Widths and radii run from 0 to 99; a larger limit needs whole() itself.
std::unique_ptr<SkinProperty> pixels(const char *key, const char *caption, qint32 value)
{
    return whole(key, caption, value, 99, "px");
}

// Schema for kind 1. The keys are what property() looks up, and a property's key is written out
// when it is saved, so a renamed key no longer matches one stored earlier. Captions are only
// displayed text here and can change without that effect.
void buildButton()
{
    // Static because the registry keeps a bare pointer to the schema: a local one would be gone
    // when the builder returns. It also means the constructor runs once, which matters as
    // registering a kind twice is an error.
    static SkinSchema schema(1);
    schema.insert(colour("gradientTopColour", "Gradient top colour", "lightsteelblue"));
    schema.insert(fraction("gradientTopPosition", "Gradient top position", 0.0));
    schema.insert(colour("gradientBottomColour", "Gradient bottom colour", "steelblue"));
    schema.insert(fraction("gradientBottomPosition", "Gradient bottom position", 1.0));
    schema.insert(colour("borderColour", "Border colour", "steelblue"));
    schema.insert(pixels("borderWidth", "Border width", 1));
    schema.insert(pixels("radius", "Corner radius", 5));
    schema.insert(flag("fontBold", "Bold text", false));
    schema.insert(flag("fontItalic", "Italic text", false));
    schema.insert(fontFamily("fontFamily", "Font family"));
    schema.insert(colour("textColour", "Text colour", "white"));
    schema.insert(image("backgroundImage", "Background image", QVariant()));
    schema.insert(fraction("opacity", "Opacity", 1.0));
    schema.insert(fraction("opacityStart", "Opacity start value", 1.0));
    schema.insert(fraction("opacityStop", "Opacity stop value", 0.5));
    schema.insert(flag("opacityAnimated", "Opacity animated", false));
    // Built with whole() because pixels() would cap the period at 99. The default is 1000 msecs
    // and the upper limit is the largest qint32, 2147483647.
    schema.insert(
        whole("opacityAnimationPeriod", "Opacity animation period", 1000, std::numeric_limits<qint32>::max(), "msecs"));
    // Pressed looks are separate properties under keys of their own ending in "_pressed". By
    // default the two gradient colours trade places, while the gradient positions have no pressed
    // form and so no second default.
    schema.insert(colour("gradientTopColour_pressed", "Gradient top colour (pressed)", "steelblue"));
    schema.insert(colour("gradientBottomColour_pressed", "Gradient bottom colour (pressed)", "lightsteelblue"));
    schema.insert(colour("borderColour_pressed", "Border colour (pressed)", "white"));
    schema.insert(colour("textColour_pressed", "Text colour (pressed)", "black"));
    schema.insert(image("backgroundImage_pressed", "Background image (pressed)", QVariant()));
}

// Schema for kind 2, with separate groups for the track, the handle, the caption and the value
// text. The track's corner radius sits under the plain key "radius", unlike the handle's
// "handleRadius", so a search for "trackRadius" finds nothing.
void buildSlider()
{
    static SkinSchema schema(2);
    schema.insert(colour("trackGradientTopColour", "Track gradient top colour", "#343434"));
    schema.insert(colour("trackGradientBottomColour", "Track gradient bottom colour", "black"));
    schema.insert(fraction("trackOpacity", "Track opacity", 0.5));
    // The default width is 2 but the colour is transparent, so choosing a colour alone is enough
    // to give the track a visible border.
    schema.insert(colour("trackBorderColour", "Track border colour", "transparent"));
    schema.insert(pixels("trackBorderWidth", "Track border width", 2));
    schema.insert(colour("handleGradientTopColour", "Handle gradient top colour", "lightgray"));
    schema.insert(fraction("handleGradientTopPosition", "Handle gradient top position", 0.0));
    schema.insert(colour("handleGradientBottomColour", "Handle gradient bottom colour", "gray"));
    schema.insert(fraction("handleGradientBottomPosition", "Handle gradient bottom position", 1.0));
    schema.insert(fraction("handleOpacity", "Handle opacity", 0.75));
    schema.insert(colour("handleBorderColour", "Handle border colour", "black"));
    schema.insert(pixels("handleBorderWidth", "Handle border width", 0));
    schema.insert(pixels("radius", "Track radius", 12));
    schema.insert(pixels("handleRadius", "Handle radius", 12));
    schema.insert(flag("captionFontBold", "Caption bold text", false));
    schema.insert(flag("captionFontItalic", "Caption italic text", false));
    schema.insert(fontFamily("captionFontFamily", "Caption font family"));
    schema.insert(colour("captionTextColour", "Caption text colour", "white"));
    schema.insert(flag("valueFontBold", "Value bold text", false));
    schema.insert(flag("valueFontItalic", "Value italic text", false));
    schema.insert(fontFamily("valueFontFamily", "Value font family"));
    schema.insert(colour("valueTextColour", "Value text colour", "white"));
    schema.insert(colour("textBackgroundColour", "Text background colour", "black"));
    schema.insert(fraction("textBackgroundOpacity", "Text background opacity", 0.0));
    schema.insert(pixels("textBackgroundRadius", "Text background radius", 3));
    schema.insert(flag("textShadow", "Text shadow", false));
    schema.insert(colour("textShadowColour", "Text shadow colour", "black"));
    schema.insert(colour("handleGradientTopColour_pressed", "Handle gradient top colour (pressed)", "gray"));
    schema.insert(colour("handleGradientBottomColour_pressed", "Handle gradient bottom colour (pressed)", "lightgray"));
    schema.insert(colour("handleBorderColour_pressed", "Handle border colour (pressed)", "white"));
}

// Schema for kind 3. It offers text properties only, so property() gives null here for a key such
// as "borderColour".
void buildColourPicker()
{
    static SkinSchema schema(3);
    schema.insert(flag("captionFontBold", "Caption bold text", false));
    schema.insert(flag("captionFontItalic", "Caption italic text", false));
    schema.insert(fontFamily("captionFontFamily", "Caption font family"));
    schema.insert(colour("captionTextColour", "Caption text colour", "white"));
    schema.insert(flag("textShadow", "Text shadow", false));
    schema.insert(colour("textShadowColour", "Text shadow colour", "black"));
}

// Schema for kind 4, with separate groups for the background, the display and the buttons. The
// display's gradient runs from grey to white and a button's from white to grey; the pressed
// colours turn a button's gradient round to match the display's.
void buildKeypad()
{
    static SkinSchema schema(4);
    schema.insert(pixels("backgroundRadius", "Background radius", 12));
    schema.insert(colour("backgroundColour", "Background colour", "#000000"));
    schema.insert(fraction("backgroundOpacity", "Background opacity", 0.0));
    schema.insert(pixels("displayRadius", "Display radius", 8));
    schema.insert(pixels("displayBorderWidth", "Display border width", 1));
    schema.insert(colour("displayBorderColour", "Display border colour", "#000000"));
    schema.insert(colour("displayGradientTopColour", "Display gradient top colour", "#808080"));
    schema.insert(fraction("displayGradientTopPosition", "Display gradient top position", 0.0));
    schema.insert(colour("displayGradientBottomColour", "Display gradient bottom colour", "#FFFFFF"));
    schema.insert(fraction("displayGradientBottomPosition", "Display gradient bottom position", 1.0));
    schema.insert(fraction("displayOpacity", "Display opacity", 0.75));
    schema.insert(colour("displayTextColour", "Display text colour", "#000000"));
    schema.insert(colour("displayTextStyleColour", "Display text style colour", "#404040"));
    schema.insert(flag("displayFontBold", "Display bold text", false));
    schema.insert(flag("displayFontItalic", "Display italic text", false));
    schema.insert(fontFamily("displayFontFamily", "Display font family"));
    schema.insert(pixels("buttonRadius", "Button radius", 8));
    schema.insert(pixels("buttonBorderWidth", "Button border width", 1));
    schema.insert(colour("buttonBorderColour", "Button border colour", "#000000"));
    schema.insert(colour("buttonGradientTopColour", "Button gradient top colour", "#FFFFFF"));
    schema.insert(fraction("buttonGradientTopPosition", "Button gradient top position", 0.0));
    schema.insert(colour("buttonGradientBottomColour", "Button gradient bottom colour", "#808080"));
    schema.insert(fraction("buttonGradientBottomPosition", "Button gradient bottom position", 1.0));
    schema.insert(fraction("buttonOpacity", "Button opacity", 0.75));
    schema.insert(colour("buttonTextColour", "Button text colour", "#000000"));
    schema.insert(colour("buttonTextStyleColour", "Button text style colour", "#404040"));
    schema.insert(flag("buttonFontBold", "Button bold text", false));
    schema.insert(flag("buttonFontItalic", "Button italic text", false));
    schema.insert(fontFamily("buttonFontFamily", "Button font family"));
    schema.insert(colour("buttonGradientTopColour_pressed", "Button gradient top colour (pressed)", "#808080"));
    schema.insert(colour("buttonGradientBottomColour_pressed", "Button gradient bottom colour (pressed)", "#FFFFFF"));
}

// Schema for kind 6; kind 5, the page switchers, has none. Many keys are the same as a button's
// but the defaults differ: "borderWidth" is 1 there and 0 here. A key therefore identifies a
// property only together with its kind.
void buildLabel()
{
    static SkinSchema schema(6);
    schema.insert(colour("gradientTopColour", "Gradient top colour", "#000000"));
    schema.insert(fraction("gradientTopPosition", "Gradient top position", 0.0));
    schema.insert(colour("gradientBottomColour", "Gradient bottom colour", "#000000"));
    schema.insert(fraction("gradientBottomPosition", "Gradient bottom position", 1.0));
    schema.insert(colour("borderColour", "Border colour", "#000000"));
    schema.insert(pixels("borderWidth", "Border width", 0));
    schema.insert(pixels("radius", "Corner radius", 5));
    schema.insert(flag("fontBold", "Bold text", false));
    schema.insert(flag("fontItalic", "Italic text", false));
    schema.insert(fontFamily("fontFamily", "Font family"));
    schema.insert(colour("textColour", "Text colour", "white"));
    schema.insert(flag("textShadow", "Text shadow", false));
    schema.insert(colour("textShadowColour", "Text shadow colour", "black"));
    schema.insert(fraction("backgroundOpacity", "Background Opacity", 0.0));
}

// Schema for kind 7. Its text properties use the "caption" prefix, as sliders and colour pickers
// do, where buttons and labels use plain "fontBold" and "textColour".
void buildClock()
{
    static SkinSchema schema(7);
    schema.insert(colour("gradientTopColour", "Gradient top colour", "white"));
    schema.insert(fraction("gradientTopPosition", "Gradient top position", 0.0));
    schema.insert(colour("gradientBottomColour", "Gradient bottom colour", "white"));
    schema.insert(fraction("gradientBottomPosition", "Gradient bottom position", 1.0));
    schema.insert(colour("borderColour", "Border colour", "black"));
    schema.insert(pixels("borderWidth", "Border width", 1));
    schema.insert(flag("captionFontBold", "Caption bold text", false));
    schema.insert(flag("captionFontItalic", "Caption italic text", false));
    schema.insert(fontFamily("captionFontFamily", "Caption font family"));
    schema.insert(colour("captionTextColour", "Caption text colour", "white"));
    schema.insert(flag("textShadow", "Text shadow", false));
    schema.insert(colour("textShadowColour", "Text shadow colour", "black"));
    // Unlike a button's background image, the three clock pictures have defaults, held as text
    // addresses into the program's Qt resources rather than as image data.
    schema.insert(image("faceImage", "Face image", QStringLiteral("qrc:/default_clock_face.svg")));
    schema.insert(image("hourHandImage", "Hour hand image", QStringLiteral("qrc:/default_clock_hour_hand.svg")));
    schema.insert(image("minuteHandImage", "Minute hand image", QStringLiteral("qrc:/default_clock_minute_hand.svg")));
}

} // namespace

// The builders do not depend on each other, so their order is free. A new kind needs its own
// builder called from here; without that call the registry answers null for it. A further run
// would register nothing new, since the schemas are static and a repeated key is discarded.
void SkinSchemas::buildAll()
{
    buildButton();
    buildSlider();
    buildColourPicker();
    buildKeypad();
    buildLabel();
    buildClock();
}
