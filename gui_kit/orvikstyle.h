#pragma once

#include <QMap>
#include <QPalette>
#include <QPointer>
#include <QProxyStyle>

class QStyleOptionComboBox;
class QStyleOptionProgressBar;
class QStyleOptionTab;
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
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                         const QWidget *widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget = nullptr) const override;

    // An empty pixmap of a logical size at the application's device pixel ratio.
    static QPixmap styleCachePixmap(const QSize &size);
    // The pixmap-cache key of a control's look in one state.
    static QString uniqueName(const QString &key, const QStyleOption *option, const QSize &size);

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
    void drawArrow(const QStyleOption *option, QPainter *painter, int rotation) const;
    static bool hasMenuArrowBesideText(const QStyleOption *option);
    static int menuArrowRoom();
    void drawTabShape(const QStyleOptionTab *tab, QPainter *painter) const;
    void drawTabLabel(const QStyleOptionTab *tab, QPainter *painter, const QWidget *widget) const;
    void drawProgressContents(const QStyleOptionProgressBar *bar, QPainter *painter) const;
    void drawComboBox(const QStyleOptionComboBox *combo, QPainter *painter, const QWidget *widget) const;
    // Text and icon rectangles of a tab, without the pointer's room.
    void tabLayout(const QStyleOptionTab *tab, const QWidget *widget, QRect *textRect, QRect *iconRect) const;

    QPalette palette;
    QMap<const QObject *, QPointer<StyleAnimation>> animations;
};
