#pragma once

#include <QMap>
#include <QPalette>
#include <QPointer>
#include <QProxyStyle>

class StyleAnimation;

// The program's look over Fusion: the theme palette, the fonts (fontApplication, fontSmall and
// fontLarge of theme.h, filled at construction), metrics, hints, icons from the theme pictures,
// recoloured and rotated theme pictures, and the running style animations. One instance lives
// from start to exit.
class OrvikStyle : public QProxyStyle
{
public:
    OrvikStyle();
    ~OrvikStyle() override;

    void polish(QWidget *widget) override;
    void unpolish(QWidget *widget) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;
    QPalette standardPalette() const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;

    // Greyed text for secondary labels.
    static QPalette dimTextPalette;

    // Pattern 0 (a list glyph) or 1 (a grid glyph) as a 16 x 16 pixmap; null for others.
    static QPixmap patternPixmap(int pattern, const QColor &background, const QColor &foreground);
    // The picture at path recoloured and turned by rotation degrees, cached. A picture's
    // blue-minus-red excess says how much of colour a pixel takes; grey stays grey.
    static QPixmap colourisedPixmap(const QString &path, const QColor &colour, int rotation);
    static QPixmap rotatedPixmap(const QString &path, int rotation);

    // At most one animation per target (the animation's parent).
    void startAnimation(StyleAnimation *animation);
    void stopAnimation(const QObject *target);
    StyleAnimation *animation(const QObject *target) const;

private:
    QPalette palette;
    QMap<const QObject *, QPointer<StyleAnimation>> animations;
};
