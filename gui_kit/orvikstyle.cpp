#include "orvikstyle.h"

#include "screenscaling.h"
#include "specialvaluetextselector.h"
#include "styleanimation.h"
#include "theme.h"
#include "themepalette.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QBitmap>
#include <QCalendarWidget>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleFactory>
#include <QTabBar>
#include <QTextCharFormat>
#include <QTransform>

QPalette OrvikStyle::dimTextPalette;

namespace {

// Rows top to bottom, one bit per column, lowest bit leftmost.
const uchar listPattern[32] = {0, 0, 0, 0, 0, 0, 0xfc, 0x3f, 0xfc, 0x3f, 0, 0, 0, 0, 0xfc, 0x3f,
                               0xfc, 0x3f, 0, 0, 0, 0, 0xfc, 0x3f, 0xfc, 0x3f, 0, 0, 0, 0, 0, 0};
const uchar gridPattern[32] = {0, 0, 0, 0, 0x7c, 0x3e, 0x44, 0x22, 0x44, 0x22, 0x44, 0x22, 0x7c, 0x3e, 0, 0,
                               0, 0, 0x7c, 0x3e, 0x44, 0x22, 0x44, 0x22, 0x44, 0x22, 0x7c, 0x3e, 0, 0, 0, 0};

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
    return (x + (x >> 8) + 128) >> 8;
}

void setSolid(QPalette &palette, QPalette::ColorGroup group, QPalette::ColorRole role, const QColor &colour)
{
    palette.setBrush(group, role, QBrush(colour));
}

} // namespace

OrvikStyle::OrvikStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
    loadThemePalette(palette);

    dimTextPalette = QPalette();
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
    fontLarge.setPointSize(int(fontApplication.pointSize() * 1.5));
}

OrvikStyle::~OrvikStyle() = default;

void OrvikStyle::polish(QWidget *widget)
{
    // Set after a widget's first polish, so a second one adds no second selector.
    const bool polishedBefore = widget->testAttribute(Qt::WA_WState_Polished);
    QProxyStyle::polish(widget);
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
        for (auto role : {QPalette::Highlight, QPalette::Button, QPalette::Text})
            setSolid(adjusted, QPalette::Disabled, role, colourSilver);
        setSolid(adjusted, QPalette::Disabled, QPalette::HighlightedText, colourNearWhite);
        widget->setPalette(adjusted);
    } else if (widget->inherits("QToolButton")) {
        widget->setFocusPolicy(Qt::StrongFocus);
    } else if (widget->inherits("QTabBar")) {
        widget->setAttribute(Qt::WA_Hover);
    } else if (widget->inherits("QCalendarWidget")) {
        auto *calendar = static_cast<QCalendarWidget *>(widget);
        calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
        QTextCharFormat weekend = calendar->weekdayTextFormat(Qt::Saturday);
        weekend.setForeground(palette.color(QPalette::Dark));
        calendar->setWeekdayTextFormat(Qt::Saturday, weekend);
        calendar->setWeekdayTextFormat(Qt::Sunday, weekend);
    } else if (auto *spinBox = qobject_cast<QAbstractSpinBox *>(widget)) {
        if (!polishedBefore && !spinBox->specialValueText().isEmpty())
            new SpecialValueTextSelector(spinBox);
    }
}

void OrvikStyle::unpolish(QWidget *widget)
{
    QProxyStyle::unpolish(widget);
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
    return result;
}

int OrvikStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                          QStyleHintReturn *returnData) const
{
    switch (hint) {
    case SH_TabBar_Alignment:
        return Qt::AlignCenter;
    case SH_TabBar_PreferNoArrows:
        return 1;
    case SH_Slider_AbsoluteSetButtons:
        return Qt::LeftButton;
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

QIcon OrvikStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option, const QWidget *widget) const
{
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
    if (pattern != 0 && pattern != 1)
        return QPixmap();
    const QBitmap bits = QBitmap::fromData(QSize(16, 16), pattern == 0 ? listPattern : gridPattern,
                                           QImage::Format_MonoLSB);
    QPixmap pixmap(bits.size());
    pixmap.fill(background);
    QPainter painter(&pixmap);
    painter.setPen(foreground);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.drawPixmap(0, 0, bits);
    return pixmap;
}

QPixmap OrvikStyle::colourisedPixmap(const QString &path, const QColor &colour, int rotation)
{
    const QString key = QStringLiteral("$orvik-colourised-") + path + QString::number(colour.rgba(), 16)
                        + QString::number(rotation);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    QImage image(path);
    if (image.isNull())
        return QPixmap();
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int a = colour.alpha();
    const int channels[3] = {colour.red(), colour.green(), colour.blue()};
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb source = line[x];
            const int green = qGreen(source);
            const int excess = qBlue(source) - qRed(source);
            const int alpha = divide255(qAlpha(source) * a);
            int out[3];
            for (int c = 0; c < 3; ++c)
                out[c] = std::min((green + divide255(channels[c] * excess)) & 0xff, alpha);
            line[x] = qRgba(out[0], out[1], out[2], alpha);
        }
    }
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
    stopAnimation(target);
    animation->start(QAbstractAnimation::KeepWhenStopped);
    animations.insert(target, animation);
}

void OrvikStyle::stopAnimation(const QObject *target)
{
    const auto found = animations.find(target);
    if (found == animations.end())
        return;
    if (StyleAnimation *running = found.value()) {
        running->stop();
        running->deleteLater();
    }
    animations.erase(found);
}

StyleAnimation *OrvikStyle::animation(const QObject *target) const
{
    return animations.value(target);
}
