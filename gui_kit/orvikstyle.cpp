/*
 * Restyles widgets on top of Fusion: the overrides handle the elements they change and hand others
 * to the base class. Sizes come from pixelMetric and geometry from subControlRect and
 * subElementRect; the drawing code asks for them through proxy(), so that painting and hit testing
 * agree. The constructor fills the palette and fonts that later calls read. Tinted and rotated
 * pictures and finished combo boxes are kept in the global QPixmapCache, where the key has to tell
 * different pictures apart. Busy progress bars are the one animated part, with one animation per
 * target in a map.
 */
#include "gui_kit/orvikstyle.h"

#include "gui_kit/progressstyleanimation.h"
#include "gui_kit/screenscaling.h"
#include "gui_kit/specialvaluetextselector.h"
#include "gui_kit/styleanimation.h"
#include "gui_kit/theme.h"
#include "gui_kit/themeicons.h"
#include "gui_kit/themepalette.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QBitmap>
#include <QCalendarWidget>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QTextCharFormat>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <qdrawutil.h>

// Shared by the whole program and filled by the constructor, so it holds no dim colours before a
// style has been created.
QPalette OrvikStyle::dimTextPalette;

namespace {

// Rows top to bottom, one bit per column, lowest bit leftmost.
const uchar listPattern[32] = {0, 0, 0, 0, 0, 0, 0xfc, 0x3f, 0xfc, 0x3f, 0, 0, 0, 0, 0xfc, 0x3f,
                               0xfc, 0x3f, 0, 0, 0, 0, 0xfc, 0x3f, 0xfc, 0x3f, 0, 0, 0, 0, 0, 0};
const uchar gridPattern[32] = {0, 0, 0, 0, 0x7c, 0x3e, 0x44, 0x22, 0x44, 0x22, 0x44, 0x22, 0x7c, 0x3e, 0, 0,
                               0, 0, 0x7c, 0x3e, 0x44, 0x22, 0x44, 0x22, 0x44, 0x22, 0x7c, 0x3e, 0, 0, 0, 0};

// Calls on a QTransform act on a point in reverse order: the centre is moved to the origin, the
// point is turned, and the centre is moved back. With a size of 10 by 10 and 180 degrees, (0, 0)
// becomes (-5, -5), then (5, 5), then (10, 10).
QTransform rotationAbout(const QSize &size, int rotation)
{
    QTransform transform;
    transform.translate(size.width() / 2.0, size.height() / 2.0);
    transform.rotate(rotation, Qt::ZAxis);
    transform.translate(-size.width() / 2.0, -size.height() / 2.0);
    return transform;
}

// Division by 255 with rounding.
inline int divide255(int x)
{
    // For 255 * 255 = 65025 this gives (65025 + 254 + 128) >> 8 = 255, where a plain shift by 8
    // would give 254 and darken fully opaque pixels.
    return (x + (x >> 8) + 128) >> 8;
}

void setSolid(QPalette &palette, QPalette::ColorGroup group, QPalette::ColorRole role, const QColor &colour)
{
    palette.setBrush(group, role, QBrush(colour));
}

} // namespace

// QProxyStyle takes ownership of the Fusion style. The palette is loaded here once; polish,
// standardPalette and the drawing code read it afterwards.
OrvikStyle::OrvikStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
    loadThemePalette(palette);

    dimTextPalette = QPalette();
    // The three text roles are set in each group, since a palette keeps separate brushes per
    // group; disabled text gets the darker grey.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor colour = group == QPalette::Disabled ? QColor(120, 120, 120) : QColor(153, 153, 153);
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            setSolid(dimTextPalette, group, role, colour);
    }

    fontApplication = QApplication::font();
    fontApplication.setPointSize(8);
    fontSmall = QFont();
    fontSmall.setPointSize(7);
    fontLarge = fontApplication;
    // Computed from the 8 points set above, which gives 12. It has to follow setPointSize, because
    // a font sized in pixels reports a point size of -1.
    fontLarge.setPointSize(int(fontApplication.pointSize() * 1.5));
}

OrvikStyle::~OrvikStyle() = default;

void OrvikStyle::polish(QWidget *widget)
{
    // Set after a widget's first polish, so a second one adds no second selector.
    const bool polishedBefore = widget->testAttribute(Qt::WA_WState_Polished);
    // The base class goes first, so that the changes below are made on top of what Fusion sets and
    // are not overwritten by it.
    QProxyStyle::polish(widget);
    // Classes are matched by name, so the style needs no header of SegmentedControl. Subclasses
    // match too, and the first branch that fits is the one taken.
    if (widget->inherits("SegmentedControl")) {
        QPalette adjusted = widget->palette();
        for (int index = 0; index < QPalette::NColorGroups; ++index) {
            const auto group = QPalette::ColorGroup(index);
            setSolid(adjusted, group, QPalette::Base, palette.color(QPalette::Base));
            for (auto role : {QPalette::Highlight, QPalette::Button, QPalette::Text})
                setSolid(adjusted, group, role, palette.color(QPalette::Link));
            setSolid(adjusted, group, QPalette::Light, colourLightGrey);
            setSolid(adjusted, group, QPalette::HighlightedText, Qt::white);
        }
        // This has to come after the loop, which gives the disabled group the same link colour as
        // the others.
        for (auto role : {QPalette::Highlight, QPalette::Button, QPalette::Text})
            setSolid(adjusted, QPalette::Disabled, role, colourSilver);
        setSolid(adjusted, QPalette::Disabled, QPalette::HighlightedText, colourNearWhite);
        widget->setPalette(adjusted);
    } else if (widget->inherits("QToolButton")) {
        // Strong focus lets the button take the focus by a click as well as by Tab.
        widget->setFocusPolicy(Qt::StrongFocus);
    } else if (widget->inherits("QTabBar")) {
        // With this attribute the tab bar is repainted as the pointer enters or leaves, which the
        // hover colour in drawTabShape depends on.
        widget->setAttribute(Qt::WA_Hover);
    } else if (widget->inherits("QCalendarWidget")) {
        auto *calendar = static_cast<QCalendarWidget *>(widget);
        calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
        // Starting from the present Saturday format changes the text colour alone. Sunday is then
        // given the same format as a whole.
        QTextCharFormat weekend = calendar->weekdayTextFormat(Qt::Saturday);
        weekend.setForeground(palette.color(QPalette::Dark));
        calendar->setWeekdayTextFormat(Qt::Saturday, weekend);
        calendar->setWeekdayTextFormat(Qt::Sunday, weekend);
    } else if (auto *spinBox = qobject_cast<QAbstractSpinBox *>(widget)) {
        // Decided at the first polish: a spin box whose special text is set later gets no selector
        // from a second polish.
        if (!polishedBefore && !spinBox->specialValueText().isEmpty())
            new SpecialValueTextSelector(spinBox);
    }
}

void OrvikStyle::unpolish(QWidget *widget)
{
    QProxyStyle::unpolish(widget);
    // The counterpart of the hover attribute that polish sets on tab bars.
    if (qobject_cast<QTabBar *>(widget))
        widget->setAttribute(Qt::WA_Hover, false);
}

QPalette OrvikStyle::standardPalette() const
{
    return palette;
}

int OrvikStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    case PM_DefaultFrameWidth:
        return 1;
    case PM_ScrollBarExtent:
        return int(dpiScaled(14));
    case PM_ScrollBarSliderMin:
        return int(dpiScaled(10));
    case PM_SplitterWidth:
        return int(dpiScaled(4));
    case PM_TabBarTabOverlap:
        // Negative, so drawTabShape pulls a tab's right edge in by two pixels and a gap shows
        // between neighbours.
        return -2;
    case PM_TabBarTabHSpace:
        return 12;
    case PM_TabBarTabVSpace:
        return 17;
    case PM_TabBarBaseHeight:
        return 0;
    case PM_TabBarBaseOverlap:
        return 4;
    case PM_TabBarTabShiftHorizontal:
    case PM_TabBarTabShiftVertical:
        return 0;
    case PM_TabCloseIndicatorWidth:
    case PM_TabCloseIndicatorHeight:
        return 12;
    default:
        break;
    }
    // Two metrics of the style's own, numbered from PM_CustomBase up. drawTabShape reads them,
    // with the same numbers, to shape the pointer below the selected tab.
    if (metric == PM_CustomBase)
        return 14; // width of the selected tab's pointer
    if (metric == PM_CustomBase + 1)
        return 8; // its height
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QSize OrvikStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                   const QWidget *widget) const
{
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (type == CT_SpinBox)
        result.rheight() -= 1;
    if (type == CT_ToolButton && hasMenuArrowBesideText(option))
        result.rwidth() += menuArrowRoom();
    return result;
}

// A tool button with a text that pops its menu up anywhere: its arrow stands beside the text.
// Drawn in the corner, it sat under the text's last letter and read as an underscore
// ("December_").
bool OrvikStyle::hasMenuArrowBesideText(const QStyleOption *option)
{
    // The cast gives null for an option of another type, so the answer is then false and callers
    // need not check first. A button with MenuButtonPopup is left out because it has a separate
    // menu section with its own arrow.
    const auto *button = qstyleoption_cast<const QStyleOptionToolButton *>(option);
    return button && (button->features & QStyleOptionToolButton::HasMenu)
           && !(button->features & QStyleOptionToolButton::MenuButtonPopup) && !button->text.isEmpty()
           && button->toolButtonStyle != Qt::ToolButtonIconOnly;
}

// sizeFromContents adds this width and drawComplexControl takes the same width from the label.
// Both must use this one value, or the text would lose room or the arrow would drift away from it.
int OrvikStyle::menuArrowRoom()
{
    return int(dpiScaled(11));
}

int OrvikStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                          QStyleHintReturn *returnData) const
{
    switch (hint) {
    case SH_TabBar_Alignment:
        return Qt::AlignCenter;
    // A non-zero answer makes tab bars go without scroll buttons by default.
    case SH_TabBar_PreferNoArrows:
        return 1;
    // A left click in a slider's groove moves the handle straight to the pointer instead of by a
    // page.
    case SH_Slider_AbsoluteSetButtons:
        return Qt::LeftButton;
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

QIcon OrvikStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option, const QWidget *widget) const
{
    // Both icons are made at the first call, when there is an application to load pixmaps, and are
    // reused from then on. The picture points down, so a clockwise quarter turn gives the left
    // arrow.
    static const QIcon arrowLeft(rotatedPixmap(QStringLiteral("vlmr:/theme/images/orvik_arrow.png"), 90));
    static const QIcon arrowRight(rotatedPixmap(QStringLiteral("vlmr:/theme/images/orvik_arrow.png"), -90));
    switch (standardIcon) {
    case SP_MessageBoxInformation:
        return QIcon(QStringLiteral("vlmr:/theme/images/orvik_mb_information.svg"));
    case SP_MessageBoxWarning:
        return QIcon(QStringLiteral("vlmr:/icons/issue_warning.svg"));
    case SP_MessageBoxCritical:
        return QIcon(QStringLiteral("vlmr:/theme/images/orvik_mb_critical.svg"));
    case SP_MessageBoxQuestion:
        return QIcon(QStringLiteral("vlmr:/icons/help_questionmark.svg"));
    case SP_ArrowLeft:
        return arrowLeft;
    case SP_ArrowRight:
        return arrowRight;
    default:
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    }
}

QPixmap OrvikStyle::patternPixmap(int pattern, const QColor &background, const QColor &foreground)
{
    // Pattern 0 is the list and 1 the grid; another number yields a null pixmap.
    if (pattern != 0 && pattern != 1)
        return QPixmap();
    const QBitmap bits = QBitmap::fromData(QSize(16, 16), pattern == 0 ? listPattern : gridPattern,
                                           QImage::Format_MonoLSB);
    QPixmap pixmap(bits.size());
    pixmap.fill(background);
    QPainter painter(&pixmap);
    painter.setPen(foreground);
    // A bitmap is painted in the pen's colour where its bits are set. In transparent mode the
    // clear bits leave the background filled above untouched.
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.drawPixmap(0, 0, bits);
    return pixmap;
}

QPixmap OrvikStyle::colourisedPixmap(const QString &path, const QColor &colour, int rotation)
{
    // Whatever changes the result must be in the key: the path, the colour with its alpha, and the
    // rotation. The prefix keeps these pictures apart from those of rotatedPixmap, which share the
    // same cache.
    const QString key = QStringLiteral("$orvik-colourised-") + path + QString::number(colour.rgba(), 16)
                        + QString::number(rotation);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    QImage image(path);
    // A picture that cannot be read gives a null pixmap and is not cached, so the next call tries
    // the file again. rotatedPixmap does the same.
    if (image.isNull())
        return QPixmap();
    // The loop below works on 32-bit pixels in place and on premultiplied channels, so other
    // formats are converted first.
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int a = colour.alpha();
    const int channels[3] = {colour.red(), colour.green(), colour.blue()};
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb source = line[x];
            // Green is the part of a pixel that stays as it is, and blue minus red is the share of
            // the tint added to it. A grey pixel (80, 80, 80) has no excess and stays grey; an
            // opaque pure blue one becomes the tint itself, so a tint of (200, 100, 50) comes out
            // as (200, 100, 50).
            const int green = qGreen(source);
            const int excess = qBlue(source) - qRed(source);
            const int alpha = divide255(qAlpha(source) * a);
            int out[3];
            // A premultiplied channel may not exceed the pixel's alpha, so a sum of 200 at alpha
            // 100 is held at 100. The mask keeps the sum in eight bits before that.
            for (int c = 0; c < 3; ++c)
                out[c] = std::min((green + divide255(channels[c] * excess)) & 0xff, alpha);
            line[x] = qRgba(out[0], out[1], out[2], alpha);
        }
    }
    // Turned after the tint, so the loop walks the picture in its stored layout. Quarter and half
    // turns move whole pixels, so for the angles drawArrow passes the fast method costs no
    // quality.
    if (rotation != 0)
        image = image.transformed(rotationAbout(image.size(), rotation), Qt::FastTransformation);
    pixmap = QPixmap::fromImage(image);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QPixmap OrvikStyle::rotatedPixmap(const QString &path, int rotation)
{
    const QString key = QStringLiteral("$orvik-rotated-") + path + QString::number(rotation);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    if (!pixmap.load(path))
        return QPixmap();
    if (rotation != 0)
        pixmap = pixmap.transformed(rotationAbout(pixmap.size(), rotation), Qt::FastTransformation);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

void OrvikStyle::startAnimation(StyleAnimation *animation)
{
    const QObject *target = animation->parent();
    // A target has at most one animation. The old one is stopped before the insert below, which
    // would otherwise replace its entry and leave it running with nobody to stop it.
    stopAnimation(target);
    // The animation must outlive its own end, since deleting it is the task of stopAnimation; with
    // DeleteWhenStopped it would be deleted from two sides.
    animation->start(QAbstractAnimation::KeepWhenStopped);
    animations.insert(target, animation);
}

void OrvikStyle::stopAnimation(const QObject *target)
{
    const auto found = animations.find(target);
    if (found == animations.end())
        return;
    // The entry can hold null; it is then just removed. Deletion is deferred because this is also
    // reached from painting, in drawProgressContents.
    if (StyleAnimation *running = found.value()) {
        running->stop();
        running->deleteLater();
    }
    animations.erase(found);
}

StyleAnimation *OrvikStyle::animation(const QObject *target) const
{
    // Null for a target without an entry, which drawProgressContents takes as the sign to start
    // one.
    return animations.value(target);
}

// ---------------------------------------------------------------------------------------------
// Drawing and geometry. Everything not handled here is Fusion's.

namespace {

// Both flags are needed: a widget that got its focus by a mouse click keeps the ordinary outline,
// and one reached by the keyboard is marked.
bool keyboardFocus(const QStyleOption *option)
{
    return (option->state & QStyle::State_HasFocus) && (option->state & QStyle::State_KeyboardFocusChange);
}

bool isVerticalTab(QTabBar::Shape shape)
{
    return shape == QTabBar::RoundedWest || shape == QTabBar::RoundedEast || shape == QTabBar::TriangularWest
        || shape == QTabBar::TriangularEast;
}

bool isNorthTab(QTabBar::Shape shape)
{
    return shape == QTabBar::RoundedNorth || shape == QTabBar::TriangularNorth;
}

bool isSouthTab(QTabBar::Shape shape)
{
    return shape == QTabBar::RoundedSouth || shape == QTabBar::TriangularSouth;
}

// The tab rectangle without the room of the selected tab's pointer.
QRect withoutPointerRoom(QRect tr, QTabBar::Shape shape)
{
    // Of a north tab 40 pixels high 31 remain, so label and buttons are centred on the coloured
    // block and not on block and pointer together.
    if (isNorthTab(shape))
        tr.setBottom(tr.bottom() - 9);
    else if (isSouthTab(shape))
        tr.setBottom(tr.bottom() + 7);
    return tr;
}

QPen squarePen(const QColor &colour, qreal width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

} // namespace

// The size is in logical units and the pixmap in device pixels: 100 by 20 at a ratio of 1.5 makes
// 150 by 30 pixels, on which a painter still works in 100 by 20. The contents start undefined, so
// the caller has to fill the pixmap before drawing.
QPixmap OrvikStyle::styleCachePixmap(const QSize &size)
{
    const qreal ratio = qApp->devicePixelRatio();
    QPixmap pixmap(qRound(size.width() * ratio), qRound(size.height() * ratio));
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

QString OrvikStyle::uniqueName(const QString &key, const QStyleOption *option, const QSize &size)
{
    // The name covers what options have in common: state, direction, active sub-controls, palette
    // and size, and for spin boxes their buttons and frame. What else alters a picture has to be
    // appended by the caller, as drawComboBox does for an editable box.
    const auto *complex = qstyleoption_cast<const QStyleOptionComplex *>(option);
    QString name = key + QString::number(uint(option->state), 16) + QString::number(uint(option->direction), 16)
                 + (complex ? QString::number(uint(complex->activeSubControls), 10) : QStringLiteral("0u"))
                 + QString::number(option->palette.cacheKey(), 16) + QString::number(size.width(), 16)
                 + QString::number(size.height(), 16);
    if (const auto *spin = qstyleoption_cast<const QStyleOptionSpinBox *>(option))
        name += QString::number(uint(spin->buttonSymbols), 16) + QString::number(uint(spin->stepEnabled), 16)
              + QLatin1String(spin->frame ? "1" : "0");
    return name;
}

void OrvikStyle::drawArrow(const QStyleOption *option, QPainter *painter, int rotation) const
{
    const QRect rect = option->rect;
    if (rect.width() <= 1 || rect.height() <= 1)
        return;
    // One picture serves enabled and disabled arrows alike; the difference comes from the tint,
    // the WindowText colour of the option's palette. The picture points down, and rotation turns
    // it clockwise.
    const QPixmap pixmap = colourisedPixmap(QStringLiteral("vlmr:/theme/images/orvik_arrow_disabled.png"),
                                            option->palette.color(QPalette::WindowText), rotation);
    if (pixmap.isNull())
        return;
    const QSize ps = pixmap.size() / pixmap.devicePixelRatio();
    // The smallest of the four sides limits the arrow, so it is not enlarged, and the shorter side
    // then follows the picture's proportions. A picture of 20 by 10 in a square of 16 gives s = 10
    // and a target of 10 by 5.
    const int s = std::min({ps.width(), ps.height(), rect.width(), rect.height()});
    QRect target(0, 0, s, s);
    if (ps.width() > ps.height())
        target.setHeight(s * ps.height() / ps.width());
    else
        target.setWidth(s * ps.width() / ps.height());
    target.translate(rect.center() - target.center());
    // The caller's painter is used without save and restore, so the one hint changed here is put
    // back by hand.
    const bool smooth = painter->testRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawPixmap(target, pixmap);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

void OrvikStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                               const QWidget *widget) const
{
    const QPalette &pal = option->palette;
    switch (element) {
    case PE_Frame:
        // The popup lists of combo boxes are drawn as menu panels, with a base fill and an
        // outline. Without a widget there is no class to test, and the plain frame is drawn.
        if (widget
            && (widget->inherits("QComboBoxPrivateContainer") || widget->inherits("ShowMoreComboBoxPopup"))) {
            QStyleOption copy(*option);
            copy.state |= State_Raised;
            proxy()->drawPrimitive(PE_PanelMenu, &copy, painter, widget);
            return;
        }
        painter->save();
        painter->setPen(Qt::NoPen);
        painter->setBrush(pal.color(QPalette::Midlight));
        painter->drawRect(option->rect);
        painter->restore();
        return;
    // Nothing is drawn for these two, which keeps Fusion's own default-button frame and tab bar
    // line away.
    case PE_FrameDefaultButton:
    case PE_FrameTabBarBase:
        return;
    case PE_FrameFocusRect:
        if (qstyleoption_cast<const QStyleOptionFocusRect *>(option) && (option->state & State_KeyboardFocusChange)) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            // Half a pixel of shift puts a one-pixel antialiased line on the middle of a pixel
            // instead of smearing it over two. The rectangle is made one smaller in both
            // directions to keep the right and bottom lines inside. The other outlines here use
            // the same pair of steps.
            painter->translate(0.5, 0.5);
            QColor pen = pal.color(QPalette::LinkVisited);
            pen.setAlpha(80);
            QColor brush = pal.color(QPalette::Highlight);
            brush.setAlpha(30);
            painter->setPen(pen);
            painter->setBrush(brush);
            painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
            painter->restore();
        }
        return;
    case PE_FrameGroupBox: {
        // The frame begins below the title row, whose height is that of the text or of the
        // indicator, whichever is larger. The contents rectangle in subControlRect is computed
        // from the same maximum, so the two must change together.
        const int top = std::max(proxy()->pixelMetric(PM_ExclusiveIndicatorHeight, option, widget),
                                 option->fontMetrics.height());
        const QPixmap frame(QStringLiteral("vlmr:/theme/images/orvik_frame_group.png"));
        // The outer 66 pixels at left and right keep their size and the middle is stretched, so
        // the picture fits a box of any greater width.
        const QMargins margins(66, 18, 66, 6);
        qDrawBorderPixmap(painter, option->rect.adjusted(0, top, 0, 0), margins, frame, frame.rect(), margins,
                          QTileRules(Qt::StretchTile));
        return;
    }
    case PE_FrameMenu:
    case PE_PanelMenu:
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(0.5, 0.5);
        painter->setPen(pal.color(QPalette::Dark));
        if (element == PE_PanelMenu)
            painter->setBrush(pal.brush(QPalette::Base));
        else
            painter->setBrush(Qt::NoBrush);
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
        return;
    case PE_FrameTabWidget: {
        const QPixmap frame(QStringLiteral("vlmr:/theme/images/orvik_frame_tab_north.png"));
        const QMargins margins(66, 2, 66, 6);
        qDrawBorderPixmap(painter, option->rect, margins, frame, frame.rect(), margins, QTileRules(Qt::StretchTile));
        return;
    }
    case PE_IndicatorArrowDown:
    case PE_IndicatorSpinDown:
        drawArrow(option, painter, 0);
        return;
    case PE_IndicatorArrowUp:
    case PE_IndicatorSpinUp:
        drawArrow(option, painter, 180);
        return;
    case PE_IndicatorArrowLeft:
        drawArrow(option, painter, 90);
        return;
    case PE_IndicatorArrowRight:
        drawArrow(option, painter, -90);
        return;
    case PE_IndicatorCheckBox: {
        // An option of another type draws nothing, not even Fusion's box.
        if (!qstyleoption_cast<const QStyleOptionButton *>(option))
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(0.5, 0.5);
        const QRect r = option->rect.adjusted(0, 0, -1, -1);
        painter->setBrush(pal.brush((option->state & State_Sunken) ? QPalette::Button : QPalette::Base));
        painter->setPen(pal.color(keyboardFocus(option) ? QPalette::Shadow : QPalette::Dark));
        painter->drawRect(r);
        // The partly checked state is tested first and shown as a filled square in place of the
        // tick.
        if (option->state & State_NoChange) {
            const int d = int(dpiScaled(3));
            painter->setPen(squarePen(pal.color(QPalette::Highlight), 1));
            painter->setBrush(pal.brush(QPalette::ButtonText));
            painter->drawRect(r.adjusted(d, d, -d, -d));
        } else if (option->state & State_On) {
            painter->setPen(squarePen(pal.color(QPalette::ButtonText), 2));
            painter->setBrush(Qt::NoBrush);
            const qreal w = r.width();
            const qreal h = r.height();
            // The points are relative to the box, hence the translation to its corner when drawn.
            // For an option 14 by 14, r is 13 by 13 and the tick runs from (5, 6.5) through (6.5,
            // 10) to (10.5, 3).
            QPainterPath tick;
            tick.moveTo(5, h * 0.5);
            tick.lineTo(w * 0.5, h - 3);
            tick.lineTo(w - 2.5, 3);
            painter->translate(-0.8, 0.5);
            painter->drawPath(tick.translated(r.topLeft()));
        }
        painter->restore();
        return;
    }
    case PE_IndicatorRadioButton: {
        painter->save();
        painter->setBrush(pal.brush((option->state & State_Sunken) ? QPalette::Button : QPalette::Base));
        painter->setRenderHint(QPainter::Antialiasing);
        // The centre of an integer rectangle is rounded: for one 14 wide from 0 it is 6, and the
        // added 1 gives 7, the true middle.
        const QPointF centre = QPointF(option->rect.center()) + QPointF(1, 1);
        QPainterPath circle;
        const qreal radius = dpiScaled(6.5);
        circle.addEllipse(centre, radius, radius);
        painter->setPen(pal.color(keyboardFocus(option) ? QPalette::Shadow : QPalette::Dark));
        painter->drawPath(circle);
        if (option->state & State_On) {
            const qreal dot = dpiScaled(2.8);
            painter->setPen(pal.color(QPalette::Highlight));
            painter->setBrush(pal.brush(QPalette::ButtonText));
            painter->drawEllipse(centre, dot, dot);
        }
        painter->restore();
        return;
    }
    case PE_IndicatorTabClose: {
        const QIcon &closeIcon = closeTabIcon();
        // The icon is limited by the button's rectangle, so a small button gets a smaller picture
        // and not a cut one.
        const int size = std::min({proxy()->pixelMetric(PM_SmallIconSize, option, widget), option->rect.width(),
                                   option->rect.height()});
        QIcon::Mode mode = !(option->state & State_Enabled) ? QIcon::Disabled
                         : (option->state & State_Raised)   ? QIcon::Active
                                                            : QIcon::Normal;
        // A button that is neither hovered, pressed nor on the selected tab shows the disabled
        // picture, so the close buttons of resting tabs stay faint although they work.
        if (!(option->state & (State_Raised | State_Sunken | State_Selected)))
            mode = QIcon::Disabled;
        const QIcon::State state = (option->state & State_Sunken) ? QIcon::On : QIcon::Off;
        proxy()->drawItemPixmap(painter, option->rect, Qt::AlignCenter, closeIcon.pixmap(QSize(size, size), mode, state));
        return;
    }
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void OrvikStyle::drawTabShape(const QStyleOptionTab *tab, QPainter *painter) const
{
    const bool horizontal = !isVerticalTab(tab->shape);
    // Marks the tab with no neighbour to its right, which needs no gap. In a right-to-left bar
    // that is the first tab.
    const bool last = (tab->direction == Qt::RightToLeft && horizontal) ? tab->position == QStyleOptionTab::Beginning
                                                                         : tab->position == QStyleOptionTab::End;
    const int gap = (last || tab->position == QStyleOptionTab::OnlyOneTab)
                        ? 0
                        : proxy()->pixelMetric(PM_TabBarTabOverlap, tab, nullptr);
    QRect r = tab->rect.adjusted(0, 0, gap, 0);
    painter->save();
    // The painter is turned per side, so that the code below has just one shape to draw: a block
    // with its pointer downwards. Shapes other than these three keep the painter as it is.
    switch (tab->shape) {
    case QTabBar::RoundedSouth:
        // Together the three steps flip the drawing upside down without swapping left and right:
        // (x, y) lands at (x, height - 1 - y).
        painter->rotate(180);
        painter->translate(0, 1 - r.height());
        painter->scale(-1, 1);
        break;
    case QTabBar::RoundedWest:
        painter->rotate(270);
        painter->scale(-1, 1);
        // The rotation and the mirroring add up to an exchange of x and y, so the rectangle has to
        // be exchanged as well to land on the tab.
        r = QRect(r.y(), r.x(), r.height(), r.width());
        break;
    case QTabBar::RoundedEast:
        painter->rotate(90);
        painter->translate(0, 1 - r.width());
        r = QRect(r.y(), r.x(), r.height(), r.width());
        break;
    default:
        break;
    }
    // The pointer's height is taken off every tab, selected or not, so that all blocks are equally
    // high and the pointer stays inside the tab's rectangle.
    r.adjust(0, 0, 0, -proxy()->pixelMetric(PixelMetric(PM_CustomBase + 1), tab, nullptr));
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    if (tab->state & State_Selected) {
        const int half = proxy()->pixelMetric(PM_CustomBase, tab, nullptr) / 2;
        const int cx = r.center().x();
        const int bottom = r.bottom();
        // The outline runs clockwise from the top left and dips to the pointer on its way back.
        // With a pointer 14 wide, its base reaches 7 to each side of the centre, and its tip lies
        // 8 below the block.
        const QPolygon block({r.topLeft(), r.topRight(), r.bottomRight(), QPoint(cx + half, bottom),
                              QPoint(cx, bottom + 8), QPoint(cx - half, bottom), r.bottomLeft()});
        painter->setBrush(tab->palette.brush(QPalette::Dark));
        painter->drawPolygon(block);
    } else {
        const bool hover = (tab->state & State_MouseOver) && (tab->state & State_Enabled);
        painter->fillRect(r, tab->palette.brush(hover ? QPalette::Midlight : QPalette::Button));
    }
    painter->restore();
}

// Places a tab's icon and text for both drawTabLabel and subElementRect, so that they stay in line
// with each other. The free rectangle is narrowed step by step: padding, side buttons, then the
// icon; what is left belongs to the text.
void OrvikStyle::tabLayout(const QStyleOptionTab *tab, const QWidget *widget, QRect *textRect, QRect *iconRect) const
{
    const bool vertical = isVerticalTab(tab->shape);
    QRect tr = tab->rect;
    // A vertical tab is laid out as if lying on its side, from the origin and with its sides
    // exchanged; drawTabLabel turns the painter to match.
    if (vertical)
        tr = QRect(0, 0, tr.height(), tr.width());
    tr = withoutPointerRoom(tr, tab->shape);
    int vShift = proxy()->pixelMetric(PM_TabBarTabShiftVertical, tab, widget);
    const int hShift = proxy()->pixelMetric(PM_TabBarTabShiftHorizontal, tab, widget);
    const int hpad = proxy()->pixelMetric(PM_TabBarTabHSpace, tab, widget) / 2;
    const int vpad = proxy()->pixelMetric(PM_TabBarTabVSpace, tab, widget) / 2;
    if (isSouthTab(tab->shape))
        vShift = -vShift;
    // The spaces of 12 and 17 halve to 6 and 8. The left and right edges move in by 6, while the
    // top and bottom move out by 8, which leaves the vertical centre where it was and gives tall
    // text room.
    tr.adjust(hpad, vShift - vpad, hShift - hpad, vpad);
    if (tab->state & State_Selected) {
        tr.setTop(tr.top() - vShift);
        tr.setRight(tr.right() - hShift);
    }
    // A left button 12 wide moves the text's start by 16: the button and 4 pixels of distance.
    if (!tab->leftButtonSize.isEmpty())
        tr.setLeft(tr.left() + 4 + (vertical ? tab->leftButtonSize.height() : tab->leftButtonSize.width()));
    if (!tab->rightButtonSize.isEmpty())
        tr.setRight(tr.right() - 4 - (vertical ? tab->rightButtonSize.height() : tab->rightButtonSize.width()));
    if (!tab->icon.isNull()) {
        QSize iconSize = tab->iconSize;
        // An option without a valid icon size gets the small icon size.
        if (!iconSize.isValid()) {
            const int extent = proxy()->pixelMetric(PM_SmallIconSize, tab, widget);
            iconSize = QSize(extent, extent);
        }
        // An icon can be smaller than the size asked for. The actual size is used, so that it is
        // centred properly and the text follows it closely.
        const QSize actual =
            tab->icon.actualSize(iconSize, (tab->state & State_Enabled) ? QIcon::Normal : QIcon::Disabled,
                                 (tab->state & State_Selected) ? QIcon::On : QIcon::Off);
        QRect icon(tr.left(), tr.center().y() - actual.height() / 2, actual.width(), actual.height());
        if (!vertical)
            icon = visualRect(tab->direction, tab->rect, icon);
        // Either result may be left out by passing null: drawTabLabel asks for the icon,
        // subElementRect for the text.
        if (iconRect)
            *iconRect = icon;
        tr.setLeft(tr.left() + actual.width() + 4);
    }
    // Mirroring for right-to-left comes last, since the steps above count from the left. Vertical
    // tabs are not mirrored, as their coordinates are turned and do not belong to the tab's
    // rectangle.
    if (!vertical)
        tr = visualRect(tab->direction, tab->rect, tr);
    if (textRect)
        *textRect = tr;
}

void OrvikStyle::drawTabLabel(const QStyleOptionTab *tab, QPainter *painter, const QWidget *widget) const
{
    painter->save();
    QRect rect = tab->rect;
    if (isVerticalTab(tab->shape)) {
        const bool east = tab->shape == QTabBar::RoundedEast || tab->shape == QTabBar::TriangularEast;
        // The origin goes to the top right corner for an east tab, whose text then runs downwards,
        // and to the bottom left for a west tab, whose text runs upwards.
        QTransform m = east ? QTransform::fromTranslate(rect.x() + rect.width(), rect.y())
                            : QTransform::fromTranslate(rect.x(), rect.y() + rect.height());
        m.rotate(east ? 90 : -90);
        painter->setTransform(m, true);
    }
    QRect iconRect;
    tabLayout(tab, widget, nullptr, &iconRect);
    const QRect textRect = proxy()->subElementRect(SE_TabBarTabText, tab, widget);
    if (!tab->icon.isNull()) {
        const QPixmap pixmap =
            tab->icon.pixmap(tab->iconSize, (tab->state & State_Enabled) ? QIcon::Normal : QIcon::Disabled,
                             (tab->state & State_Selected) ? QIcon::On : QIcon::Off);
        painter->drawPixmap(iconRect.topLeft(), pixmap);
    }
    // The marker of a shortcut letter is taken out of the text in either case; the hint decides
    // whether the letter is underlined.
    int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
    if (!proxy()->styleHint(SH_UnderlineShortcut, tab, widget))
        flags |= Qt::TextHideMnemonic;
    proxy()->drawItemText(painter, textRect, flags, tab->palette, tab->state & State_Enabled, tab->text,
                          (tab->state & State_Selected) ? QPalette::Light : QPalette::WindowText);
    painter->restore();
}

void OrvikStyle::drawProgressContents(const QStyleOptionProgressBar *bar, QPainter *painter) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(0.5, 0.5);
    // A range from 0 to 0 is Qt's sign for a bar that is busy without a known end.
    const bool busy = bar->minimum == 0 && bar->maximum == 0;
    const bool vertical = bar->orientation == Qt::Vertical;
    QRect rect = bar->rect;
    // A vertical bar is drawn as a horizontal one: the sides are exchanged and the painter makes a
    // clockwise quarter turn, which puts the left end at the top.
    if (vertical) {
        rect = QRect(rect.left(), rect.top(), rect.height(), rect.width());
        QTransform m = QTransform::fromTranslate(rect.height() - 1, -1.0);
        m.rotate(90);
        painter->setTransform(m, true);
    }
    rect.adjust(0, 0, -1, -1);
    const QColor c0 = bar->palette.color(QPalette::Dark);
    const QColor c1 = colourGrey;
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, c0);
    // The shading is confined to the upper half. The stops lie at t * t / 2 and the brightness
    // moves by the root of t, so t = 0.2 sits at 0.02 with 45 percent of the change already made:
    // steep at the edge, flat toward the middle.
    for (const qreal t : {0.2, 0.4, 0.6, 0.8}) {
        const qreal value = c0.valueF() + std::sqrt(t) * (c1.valueF() - c0.valueF());
        gradient.setColorAt(t * t * 0.5, QColor::fromHsvF(c0.hsvHueF() < 0 ? 0 : c0.hsvHueF(), c0.hsvSaturationF(),
                                                          std::max(0.0, std::min(1.0, value))));
    }
    gradient.setColorAt(0.5, c1);
    const qreal radius = rect.height() * 0.5;
    painter->setPen(Qt::NoPen);
    painter->setBrush(gradient);
    painter->drawRoundedRect(rect, radius, radius);
    const int progress = bar->progress;
    if (busy || progress > bar->minimum) {
        // The difference is taken in 64 bits because the ends of an int range can be further apart
        // than an int holds. The minimum of 1 prevents a division by zero. A progress of 50 in 0
        // to 200 on a bar 300 wide gives 75.
        const qint64 span = std::max<qint64>(qint64(bar->maximum) - bar->minimum, 1);
        const int width = busy ? rect.width()
                               : int(double(qint64(std::max(progress, bar->minimum)) - bar->minimum) * rect.width() / span);
        // After the quarter turn the right end is the bottom, so a vertical bar fills from the
        // right, which means upwards. An inverted appearance turns either direction around.
        bool reverse = vertical || bar->direction == Qt::RightToLeft;
        if (bar->invertedAppearance)
            reverse = !reverse;
        QRect pr = rect;
        if (!busy)
            pr = reverse ? QRect(rect.right() - width, rect.top(), width + 1, rect.height())
                         : QRect(rect.left(), rect.top(), width, rect.height());
        const QColor fill = palette.color(QPalette::Link);
        QPainterPath track;
        track.addRoundedRect(rect, radius, radius);
        // The fill is a plain rectangle, and this clip gives it the round ends of the track.
        painter->setClipPath(track);
        if (!busy && progress != bar->maximum)
            painter->setClipRect(pr, Qt::IntersectClip);
        if (!busy) {
            // A bar that has left its busy state drops its animation at its next paint. The cast
            // is needed because drawing is const while the map of animations changes.
            const_cast<OrvikStyle *>(this)->stopAnimation(bar->styleObject);
            painter->setPen(Qt::NoPen);
            painter->fillRect(pr, fill);
        } else {
            // Stripes repeat every 22 pixels, so taking the step modulo 22 makes the movement
            // continue without a jump. The first busy paint finds no animation, starts one and
            // draws at step 0. Without a style object there is nothing to attach it to, and the
            // stripes stand still.
            int step = 0;
            auto *running = qobject_cast<ProgressStyleAnimation *>(animation(bar->styleObject));
            if (running)
                step = running->animationStep() % 22;
            else if (bar->styleObject)
                const_cast<OrvikStyle *>(this)->startAnimation(new ProgressStyleAnimation(60, bar->styleObject));
            painter->setPen(squarePen(fill, 9.0));
            // The stripes lean by one bar height, so the first starts that far left of the bar;
            // otherwise the upper left corner would stay empty.
            for (int x = pr.left() - rect.height(); x < rect.right(); x += 22)
                painter->drawLine(QPointF(x + step, pr.bottom() + 1), QPointF(x + rect.height() + step, pr.top() - 2));
        }
        // The clip must go before the outline, or the outer half of its line would be cut off.
        painter->setClipping(false);
    }
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(c1, 1));
    painter->drawRoundedRect(rect, radius, radius);
    painter->restore();
}

void OrvikStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                             const QWidget *widget) const
{
    switch (element) {
    case CE_TabBarTabShape:
        if (const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(option)) {
            // Only the rounded shapes are drawn by drawTabShape. The triangular ones go straight
            // to QCommonStyle, past Fusion.
            if (tab->shape == QTabBar::RoundedNorth || tab->shape == QTabBar::RoundedSouth
                || tab->shape == QTabBar::RoundedWest || tab->shape == QTabBar::RoundedEast) {
                drawTabShape(tab, painter);
                return;
            }
            QCommonStyle::drawControl(element, option, painter, widget);
        }
        return;
    case CE_TabBarTabLabel:
        if (const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(option))
            drawTabLabel(tab, painter, widget);
        return;
    case CE_ProgressBarGroove:
        // Empty because drawProgressContents paints the track together with the fill.
        return;
    case CE_ProgressBarContents:
        if (const auto *bar = qstyleoption_cast<const QStyleOptionProgressBar *>(option))
            drawProgressContents(bar, painter);
        return;
    case CE_ProgressBarLabel:
        if (const auto *bar = qstyleoption_cast<const QStyleOptionProgressBar *>(option)) {
            painter->save();
            QRect rect = bar->rect;
            // The same quarter turn as in drawProgressContents, so that the text runs along a
            // vertical bar.
            if (bar->orientation == Qt::Vertical) {
                rect = QRect(rect.left(), rect.top(), rect.height(), rect.width());
                QTransform m = QTransform::fromTranslate(rect.height() - 1, -1.0);
                m.rotate(90);
                painter->setTransform(m, true);
            }
            painter->setPen(Qt::white);
            painter->drawText(rect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::AlignAbsolute, bar->text);
            painter->restore();
        }
        return;
    case CE_ToolButtonLabel:
        if (const auto *button = qstyleoption_cast<const QStyleOptionToolButton *>(option)) {
            if (button->state & (State_Sunken | State_On)) {
                // The option belongs to the caller and is const, so the colour of a pressed or
                // checked button is changed in a copy.
                QStyleOptionToolButton copy(*button);
                copy.palette.setColor(QPalette::ButtonText, palette.color(QPalette::LinkVisited));
                QProxyStyle::drawControl(element, &copy, painter, widget);
                return;
            }
        }
        break;
    case CE_Splitter:
        // A disabled splitter is left unpainted.
        if (option->state & State_Enabled)
            painter->fillRect(option->rect,
                              option->palette.brush((option->state & State_MouseOver) ? QPalette::Midlight : QPalette::Button));
        return;
    case CE_ToolBar: {
        // Fusion paints first, so that the line added below lies on top of its background.
        QProxyStyle::drawControl(element, option, painter, widget);
        const auto *bar = qstyleoption_cast<const QStyleOptionToolBar *>(option);
        if (bar && (bar->toolBarArea == Qt::NoToolBarArea || bar->toolBarArea == Qt::TopToolBarArea)) {
            painter->save();
            painter->setPen(palette.color(QPalette::Button));
            painter->drawLine(option->rect.bottomLeft(), option->rect.bottomRight());
            painter->restore();
        }
        return;
    }
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

// Draws the box into a pixmap once per distinct look and copies it to the screen from then on. An
// editable box gets a line edit frame with a button at one end, a framed one a full button, and
// one with neither just its arrow.
void OrvikStyle::drawComboBox(const QStyleOptionComboBox *combo, QPainter *painter, const QWidget *widget) const
{
    const bool hasFocus = keyboardFocus(combo);
    const bool sunken = combo->state & State_On;
    // A cleared frame flag (an auto-raising box at rest) counts as a missing frame sub-control.
    const bool framed = (combo->subControls & SC_ComboBoxFrame) && combo->frame;
    // The name covers the common fields; framing and editing are appended because they select
    // different branches below. A new condition in the drawing needs its own suffix, or boxes
    // would be given each other's pictures.
    QString key = uniqueName(QStringLiteral("combobox"), combo, combo->rect.size());
    if (framed)
        key += QLatin1String("-raised");
    else if (sunken)
        key += QLatin1String("-sunken");
    if (combo->editable)
        key += QLatin1String("-editable");
    if (combo->state & State_Enabled)
        key += QLatin1String("-enabled");
    QPixmap cached;
    if (!QPixmapCache::find(key, &cached)) {
        cached = styleCachePixmap(combo->rect.size());
        cached.fill(Qt::transparent);
        QPainter p(&cached);
        QStyleOptionComboBox copy(*combo);
        // Drawn at the origin, since the cached picture is used for equal boxes at other places
        // too. The arrow's rectangle is asked for with this copy and is therefore relative to the
        // pixmap.
        copy.rect = QRect(0, 0, combo->rect.width(), combo->rect.height());
        const QRect arrowRect = proxy()->subControlRect(CC_ComboBox, &copy, SC_ComboBoxArrow, widget);
        const bool rtl = combo->direction == Qt::RightToLeft;
        if (combo->editable) {
            QStyleOptionFrame frame;
            frame.QStyleOption::operator=(copy);
            frame.state = (copy.state & (State_Enabled | State_MouseOver | State_HasFocus)) | State_KeyboardFocusChange;
            // Pressed replaces hovered, so the panel is not asked to show both.
            if (sunken) {
                frame.state |= State_Sunken;
                frame.state &= ~State_MouseOver;
            }
            proxy()->drawPrimitive(PE_FrameLineEdit, &frame, &p, widget);
            p.save();
            // The button panel reaches 6 pixels beyond the arrow's part and is clipped there, so
            // its inner edge is hidden and it joins the edit field.
            p.setClipRect(arrowRect.adjusted(0, 0, 1, 0));
            QStyleOptionFrame button(frame);
            if (rtl)
                button.rect.setRight(arrowRect.right() + 6);
            else
                button.rect.setLeft(arrowRect.left() - 6);
            proxy()->drawPrimitive(PE_PanelButtonCommand, &button, &p, widget);
            p.restore();
            // A textured window has no single colour to darken, so translucent black takes its
            // place.
            const QColor outline = combo->palette.window().texture().isNull()
                                       ? combo->palette.window().color().darker(140)
                                       : QColor(0, 0, 0, 160);
            p.setPen(hasFocus ? QPen(combo->palette.highlight(), 1) : QPen(outline.lighter(110), 1));
            const int x = rtl ? arrowRect.right() - 1 : arrowRect.left();
            p.drawLine(x, arrowRect.top() + 1, x, arrowRect.bottom() - 1);
            if (sunken) {
                const int xs = rtl ? arrowRect.right() : arrowRect.left();
                p.drawLine(xs, arrowRect.top() + 2, xs, arrowRect.bottom() - 2);
            }
        } else if (framed) {
            QStyleOptionButton button;
            button.QStyleOption::operator=(copy);
            button.state = copy.state & (State_Enabled | State_MouseOver | State_HasFocus | State_KeyboardFocusChange);
            if (sunken) {
                button.state |= State_Sunken;
                button.state &= ~State_MouseOver;
            }
            proxy()->drawPrimitive(PE_PanelButtonCommand, &button, &p, widget);
        }
        if (combo->subControls & SC_ComboBoxArrow) {
            const QPixmap arrow((combo->state & State_Enabled)
                                    ? QStringLiteral("vlmr:/theme/images/orvik_arrow.png")
                                    : QStringLiteral("vlmr:/theme/images/orvik_arrow_disabled.png"));
            const QPointF c = QRectF(arrowRect).center();
            const qreal pw = arrow.width();
            const qreal ph = arrow.height();
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            // The arrow is drawn at half its pixel size, with a quarter of it on each side of the
            // centre times two: a picture 20 wide covers 10 units. The offset of 1 moves it
            // slightly right and down.
            p.drawPixmap(QRectF(c.x() - pw * 0.25 + 1, c.y() - ph * 0.25 + 1, pw * 0.5, ph * 0.5), arrow,
                         QRectF(arrow.rect()));
        }
        // Painting has to be finished before the pixmap goes into the cache and is drawn below.
        p.end();
        QPixmapCache::insert(key, cached);
    }
    painter->drawPixmap(combo->rect.topLeft(), cached);
}

void OrvikStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                    const QWidget *widget) const
{
    switch (control) {
    case CC_ComboBox:
        if (const auto *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option)) {
            drawComboBox(combo, painter, widget);
            return;
        }
        break;
    case CC_ToolButton:
        if (hasMenuArrowBesideText(option)) {
            const auto *button = qstyleoption_cast<const QStyleOptionToolButton *>(option);
            // The button is drawn in three layers. The base class paints the panel from a copy
            // without text, icon or menu; the label follows in a narrower rectangle; the arrow
            // comes last. Clearing HasMenu keeps the base class from adding an arrow of its own in
            // the corner.
            QStyleOptionToolButton panel(*button);
            panel.features &= ~QStyleOptionToolButton::HasMenu;
            panel.text.clear();
            panel.icon = QIcon();
            QProxyStyle::drawComplexControl(control, &panel, painter, widget);
            QStyleOptionToolButton label(*button);
            label.features &= ~QStyleOptionToolButton::HasMenu;
            const int frame = proxy()->pixelMetric(PM_DefaultFrameWidth, option, widget);
            label.rect = button->rect.adjusted(frame, frame, -frame - menuArrowRoom(), -frame);
            proxy()->drawControl(CE_ToolButtonLabel, &label, painter, widget);
            QStyleOption arrow(*button);
            const int side = int(dpiScaled(7));
            // Right after the text, where the button is wider than it asks.
            const int textRight = label.rect.center().x() + (button->fontMetrics.horizontalAdvance(button->text) + 1) / 2;
            // With a button of 100 from 0, a frame of 1 and a room of 11, the label ends at 87 and
            // its centre is 44. A text 40 wide ends at 64 and the arrow starts at 67; with a text
            // of 86 the limit of 88 applies.
            const int left = std::min(label.rect.right() + 1, textRight + int(dpiScaled(3)));
            arrow.rect = QRect(left, button->rect.center().y() - side / 2, side, side);
            proxy()->drawPrimitive(PE_IndicatorArrowDown, &arrow, painter, widget);
            return;
        }
        break;
    case CC_ScrollBar:
        if (const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option)) {
            // Groove and handle come from subControlRect, which also serves mouse hits, so the
            // visible handle is the one that can be grabbed.
            const QRect groove = proxy()->subControlRect(CC_ScrollBar, bar, SC_ScrollBarGroove, widget);
            QRect handle = proxy()->subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
            if (bar->subControls & SC_ScrollBarGroove)
                painter->fillRect(groove, bar->palette.brush(QPalette::Midlight));
            if (bar->subControls & SC_ScrollBarSlider) {
                painter->save();
                painter->setRenderHint(QPainter::Antialiasing);
                painter->translate(0.5, 0.5);
                painter->setPen(Qt::NoPen);
                const bool active = (bar->activeSubControls & SC_ScrollBarSlider)
                                 && (bar->state & (State_Sunken | State_MouseOver));
                painter->setBrush(active ? QBrush(colourGrey) : bar->palette.brush(QPalette::Mid));
                const bool horizontal = bar->orientation == Qt::Horizontal;
                // The visible handle is thinner than the area that reacts: 5 pixels are taken off
                // across the bar, so 14 become 9, with a radius of 4.5 for fully round ends.
                handle = horizontal ? handle.adjusted(0, 2, -1, -3) : handle.adjusted(2, 0, -3, -1);
                const qreal radius = (horizontal ? handle.height() : handle.width()) / 2.0;
                painter->drawRoundedRect(handle, radius, radius);
                painter->restore();
            }
            return;
        }
        break;
    case CC_GroupBox:
        if (const auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(option)) {
            const QRect label = proxy()->subControlRect(CC_GroupBox, box, SC_GroupBoxLabel, widget);
            if (box->subControls & SC_GroupBoxFrame) {
                QStyleOptionFrame frame;
                // This copies the part common to all options, such as state and palette; the
                // frame's own fields are filled in below.
                frame.QStyleOption::operator=(*box);
                frame.features = box->features;
                frame.lineWidth = box->lineWidth;
                frame.midLineWidth = box->midLineWidth;
                frame.rect = proxy()->subControlRect(CC_GroupBox, box, SC_GroupBoxFrame, widget);
                proxy()->drawPrimitive(PE_FrameGroupBox, &frame, painter, widget);
            }
            if ((box->subControls & SC_GroupBoxLabel) && !box->text.isEmpty()) {
                painter->save();
                painter->setPen(QPen(box->palette.brush(QPalette::WindowText), 1));
                int flags = int(box->textAlignment) | Qt::AlignLeft | Qt::TextShowMnemonic;
                if (!proxy()->styleHint(SH_UnderlineShortcut, box, widget))
                    flags |= Qt::TextHideMnemonic;
                // NoRole makes the text use the pen set above instead of a colour picked from the
                // palette.
                proxy()->drawItemText(painter, label, flags, box->palette, box->state & State_Enabled, box->text,
                                      QPalette::NoRole);
                painter->restore();
            }
            // PE_FrameFocusRect checks for keyboard focus itself, so a group box focused by the
            // mouse shows no mark.
            if (box->state & State_HasFocus) {
                QStyleOptionFocusRect focus;
                focus.QStyleOption::operator=(*box);
                focus.rect = label.adjusted(-2, -1, 2, 1);
                proxy()->drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
            }
            if (box->subControls & SC_GroupBoxCheckBox) {
                QStyleOptionButton check;
                check.QStyleOption::operator=(*box);
                check.rect = proxy()->subControlRect(CC_GroupBox, box, SC_GroupBoxCheckBox, widget);
                proxy()->drawPrimitive(PE_IndicatorCheckBox, &check, painter, widget);
            }
            return;
        }
        break;
    default:
        break;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

QRect OrvikStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                                 const QWidget *widget) const
{
    if (control == CC_ScrollBar) {
        if (const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option)) {
            const bool horizontal = bar->orientation == Qt::Horizontal;
            const QRect whole = bar->rect;
            // The handle keeps 2 pixels free at each end, so a bar of 204 leaves it 200 to move
            // in.
            const int length = (horizontal ? whole.width() : whole.height()) - 4;
            const qint64 range = qint64(bar->maximum) - bar->minimum;
            const int sliderMin = proxy()->pixelMetric(PM_ScrollBarSliderMin, bar, widget);
            qint64 h;
            if (range == 0) {
                // With nothing to scroll the handle fills the whole length.
                h = length;
            } else if (range >= (qint64(1) << 30)) {
                // For ranges from 2^30 up the handle simply gets its least size, without the
                // proportion below.
                h = sliderMin;
            } else {
                // The handle's share of the length is that of a page in the whole document: a
                // range of 300 and a page of 100 on 200 pixels give 100 * 200 / 400 = 50.
                h = qint64(bar->pageStep) * length / std::max<qint64>(range + bar->pageStep, 1);
                h = std::max<qint64>(h, sliderMin);
            }
            // On a very short bar the least size can exceed the length, and the length itself can
            // be negative; the handle is held between 0 and the length.
            h = std::max<qint64>(0, std::min<qint64>(h, length));
            const int handle = int(h);
            // Maps the value onto the free way, here 200 - 50 = 150, so position 150 in 0 to 300
            // gives 75 and the handle starts at 77. An upside-down bar is handled by this call.
            const int pos = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                                    std::max(0, length - handle), bar->upsideDown);
            const int start = pos + 2;
            auto along = [&](int from, int size) {
                size = std::max(0, size);
                return horizontal ? QRect(from, 0, size, whole.height()) : QRect(0, from, whole.width(), size);
            };
            QRect r;
            switch (sub) {
            // Empty rectangles mean that the bar has no arrow buttons to draw or hit.
            case SC_ScrollBarAddLine:
            case SC_ScrollBarSubLine:
                r = QRect();
                break;
            case SC_ScrollBarSubPage:
                r = along(0, start);
                break;
            case SC_ScrollBarAddPage:
                // Up to the bar's far end, as the sub page runs from its near end.
                r = along(start + handle, (horizontal ? whole.width() : whole.height()) - start - handle);
                break;
            case SC_ScrollBarSlider:
                r = along(start, handle);
                break;
            case SC_ScrollBarGroove:
                r = QRect(0, 0, whole.width(), whole.height());
                break;
            default:
                return QProxyStyle::subControlRect(control, option, sub, widget);
            }
            // The pieces are computed from left to right and mirrored here for right-to-left.
            return visualRect(bar->direction, whole, r);
        }
    }
    if (control == CC_GroupBox) {
        if (const auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(option)) {
            const int indicatorHeight = proxy()->pixelMetric(PM_IndicatorHeight, box, widget);
            const int indicatorWidth = proxy()->pixelMetric(PM_IndicatorWidth, box, widget);
            const QSize text = box->fontMetrics.boundingRect(box->text).size() + QSize(2, 2);
            switch (sub) {
            case SC_GroupBoxFrame:
                // The whole box: PE_FrameGroupBox lowers the upper edge to below the title when it
                // draws.
                return box->rect;
            case SC_GroupBoxContents: {
                const int t = std::max(box->fontMetrics.height(),
                                       proxy()->pixelMetric(PM_ExclusiveIndicatorHeight, box, widget));
                return box->rect.adjusted(6, t + 6, -6, -6);
            }
            case SC_GroupBoxCheckBox: {
                // A text taller than the indicator has the indicator centred on it: heights of 18
                // and 13 give a top of 2. Otherwise it starts at 0.
                const int top = text.height() > indicatorHeight ? (text.height() - indicatorHeight) / 2 : 0;
                return visualRect(box->direction, box->rect, QRect(7, top, indicatorWidth, indicatorHeight));
            }
            case SC_GroupBoxLabel: {
                QRect label(QPoint(7, 1), text);
                // A checkable box moves its title past the indicator: 13 wide and 5 of distance
                // put the text at 25 instead of 7.
                if (box->subControls & SC_GroupBoxCheckBox)
                    label.translate(indicatorWidth + 5, 0);
                return visualRect(box->direction, box->rect, label);
            }
            default:
                break;
            }
        }
    }
    return QProxyStyle::subControlRect(control, option, sub, widget);
}

QRect OrvikStyle::subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const
{
    switch (element) {
    case SE_ProgressBarGroove:
    case SE_ProgressBarContents:
    case SE_ProgressBarLabel:
        // Groove, contents and label all get the full rectangle, so the text lies over the bar and
        // takes no room from it.
        return option->rect;
    case SE_TabWidgetTabPane:
    case SE_TabWidgetTabContents:
        if (const auto *frame = qstyleoption_cast<const QStyleOptionTabWidgetFrame *>(option)) {
            const int W = frame->rect.width();
            const int H = frame->rect.height();
            const int tw = frame->tabBarSize.width();
            const int th = frame->tabBarSize.height();
            // The pane slides under the tab bar by the overlap, unless it has no frame line to
            // hide there.
            const int o = frame->lineWidth == 0 ? 0 : proxy()->pixelMetric(PM_TabBarBaseOverlap, frame, widget);
            QRect pane;
            switch (frame->shape) {
            case QTabBar::RoundedSouth:
            case QTabBar::TriangularSouth:
                pane = QRect(0, 0, W, std::min(H - th + o, H));
                break;
            case QTabBar::RoundedWest:
            case QTabBar::TriangularWest:
                pane = QRect(std::max(tw - o, 0), 0, std::min(W - tw + o, W), H);
                break;
            case QTabBar::RoundedEast:
            case QTabBar::TriangularEast:
                pane = QRect(0, 0, std::min(W - tw + o, W), H);
                break;
            default:
                // A height of 200, a tab bar of 30 and an overlap of 4 give a pane from 26 with a
                // height of 174. The limits keep it inside the widget when the tab bar is lower
                // than the overlap.
                pane = QRect(0, std::max(th - o, 0), W, std::min(H - th + o, H));
                break;
            }
            // Contents keep clear of the frame picture's edges; the pane itself does not.
            if (element == SE_TabWidgetTabContents && frame->lineWidth > 0)
                pane.adjust(5, 2, -5, -5);
            return pane;
        }
        break;
    case SE_TabBarTabLeftButton:
    case SE_TabBarTabRightButton:
        if (const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(option)) {
            const bool left = element == SE_TabBarTabLeftButton;
            const QSize size = left ? tab->leftButtonSize : tab->rightButtonSize;
            const int w = size.width();
            const int h = size.height();
            const int hpad = proxy()->pixelMetric(PM_TabBarTabHSpace, tab, widget) / 2;
            const QRect tr = withoutPointerRoom(tab->rect, tab->shape);
            if (!isVerticalTab(tab->shape)) {
                // Centred in the block without the pointer's room and rounded up: 31 and a button
                // of 12 give 9.5, so 10.
                const int y = int(std::ceil(float(tr.height() - h) / 2.0f));
                const int x = left ? tab->rect.x() + hpad : tab->rect.right() - w - hpad;
                return visualRect(tab->direction, tab->rect, QRect(x, tr.y() + y, w, h));
            }
            const bool east = tab->shape == QTabBar::RoundedEast || tab->shape == QTabBar::TriangularEast;
            // Left means where the text begins. A west tab reads upwards, so its left button
            // belongs at the lower end, and that is the end a true value selects below; an east
            // tab reads downwards and has it at the upper end.
            const bool atTop = east ? !left : left;
            const int x = tr.x() + (tr.width() - w) / 2;
            const int y = atTop ? tr.y() + tab->rect.height() - hpad - h : tr.y() + hpad;
            return QRect(x, y, w, h);
        }
        break;
    case SE_TabBarTabText:
        if (const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(option)) {
            QRect text;
            // The same layout that drawTabLabel uses for the icon, so text and icon cannot
            // overlap.
            tabLayout(tab, widget, &text, nullptr);
            return text;
        }
        break;
    default:
        break;
    }
    return QProxyStyle::subElementRect(element, option, widget);
}
