/*
 * Builds small projects, upgrades them from a stored version and checks what became of page
 * switchers, theme colours, theme images and fonts. A test adds its objects to an UpgradeProject
 * by array and id, calls upgrade with the version the project starts from, and then looks the
 * objects up again. Many data rows come in pairs around the version at which a step starts or
 * stops to apply, so a limit moved by one makes a row fail. The image tests also check that
 * pictures which must not be scaled keep their bytes, and how much memory the scaling takes.
 */
#include "files/boundedimagereader.h"
#include "lx_interface/interfaceconfiguration.h"
#include "lx_interface/interfacefont.h"
#include "lx_interface/interfacepageswitcher.h"
#include "lx_interface/interfaceskin.h"
#include "lx_interface/interfaceskinset.h"
#include "lx_interface/interfacetheme.h"
#include "lx_interface/skinproperty.h"
#include "lx_objects/draftellayout.h"

#include "../lx_objects/upgradeproject.h"
#include "forkedchild.h"
#include "hostileimages.h"
#include "peakmemory.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QtTest>

class tst_InterfaceUpgrade : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pageSwitchers_data();
    void pageSwitchers();
    void themeColours_data();
    void themeColours();
    void themeImages_data();
    void themeImages();
    void scaledImageLeavesEarlierVersion();
    void themeImagesScaleWithinTheBound_data();
    void themeImagesScaleWithinTheBound();
    void fonts_data();
    void fonts();
};

namespace {

constexpr quint32 NoFont = 0xFFFFFFFF;
constexpr qint32 SkinSetId = 1;

InterfacePageSwitcher *switcherOf(quint32 configuration, quint32 number)
{
    auto *switcher = new InterfacePageSwitcher;
    switcher->configurationId = configuration;
    switcher->number = number;
    return switcher;
}

QByteArray encoded(const QSize &size, const char *format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The format and size an encoded image announces.
QPair<QByteArray, QSize> described(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return {reader.format(), reader.size()};
}

InterfaceTheme *themeWithImage(const QByteArray &bytes)
{
    auto *theme = new InterfaceTheme;
    auto image = std::make_shared<ImageData>();
    image->setData(bytes);
    theme->imageMap1[7] = image;
    return theme;
}

InterfaceTheme *themeWithColour(const QColor &colour)
{
    auto skin = std::make_unique<InterfaceSkin>();
    skin->name = QStringLiteral("normal");
    skin->properties[QStringLiteral("borderColour")] =
        std::make_unique<ColourSkinProperty>(QStringLiteral("borderColour"), QString(), colour);
    skin->properties[QStringLiteral("caption")] =
        std::make_unique<StringSkinProperty>(QStringLiteral("caption"), QString(), QStringLiteral("Go"));
    auto set = std::make_shared<InterfaceSkinSet>();
    set->id = SkinSetId;
    // std::move is just a cast here; the pointer is emptied by the assignment itself, after
    // skin->name has supplied the key.
    set->skins[skin->name] = std::move(skin);
    auto *theme = new InterfaceTheme;
    theme->skinSets[SkinSetId] = set;
    return theme;
}

QVariant skinValue(const InterfaceTheme &theme, const QString &key)
{
    // Without the skin the result is an invalid QVariant, which fails the caller's comparison. The
    // key has to exist, since at does not create it.
    const InterfaceSkin *skin = theme.skin(SkinSetId, QStringLiteral("normal"));
    return skin ? skin->properties.at(key)->value : QVariant();
}

} // namespace

void tst_InterfaceUpgrade::pageSwitchers_data()
{
    QTest::addColumn<quint16>("version");
    QTest::addColumn<QList<quint32>>("ids");
    QTest::addColumn<QList<quint32>>("numbers");

    // Switchers 2, 3 and 7 belong to the document, 5 to another one, 9 is missing.
    const QList<quint32> pruned{2, 3, 7};
    const QList<quint32> all{2, 3, 5, 7, 9};
    // The numbers given to switchers 2, 3 and 7 below. They fall while the ids rise, so numbering
    // by position gives 1, 2, 3, whereas an order by old number would give 3, 2, 1.
    const QList<quint32> unnumbered{40, 30, 20};
    // Numbering applies at 13 and no more at 14. Pruning stops between 53 and 54, returns between
    // 59 and 60 and stops again between 62 and 63, so the last row keeps even the missing 9.
    QTest::newRow("13: pruned and numbered") << quint16(13) << pruned << QList<quint32>{1, 2, 3};
    QTest::newRow("14: pruned") << quint16(14) << pruned << unnumbered;
    QTest::newRow("53: pruned") << quint16(53) << pruned << unnumbered;
    QTest::newRow("54: kept") << quint16(54) << all << unnumbered;
    QTest::newRow("59: kept") << quint16(59) << all << unnumbered;
    QTest::newRow("60: pruned") << quint16(60) << pruned << unnumbered;
    QTest::newRow("62: pruned") << quint16(62) << pruned << unnumbered;
    QTest::newRow("63: kept") << quint16(63) << all << unnumbered;
}

void tst_InterfaceUpgrade::pageSwitchers()
{
    QFETCH(quint16, version);
    QFETCH(QList<quint32>, ids);
    QFETCH(QList<quint32>, numbers);

    UpgradeProject project;
    auto *document = new InterfaceConfiguration;
    document->pageSwitcherIds = {2, 3, 5, 7, 9};
    project.add(DraftelArray::InterfaceConfiguration, 0, document);
    // The second configuration gives switcher 5 a real owner, so its id is removed as foreign and
    // not as dangling like 9.
    project.add(DraftelArray::InterfaceConfiguration, 1, new InterfaceConfiguration);
    project.add(DraftelArray::InterfacePageSwitcher, 2, switcherOf(0, 40));
    project.add(DraftelArray::InterfacePageSwitcher, 3, switcherOf(0, 30));
    project.add(DraftelArray::InterfacePageSwitcher, 5, switcherOf(1, 50));
    project.add(DraftelArray::InterfacePageSwitcher, 7, switcherOf(0, 20));

    project.upgrade(version);
    const auto upgraded = project.find<InterfaceConfiguration>(DraftelArray::InterfaceConfiguration, 0);
    QCOMPARE(QList<quint32>(upgraded->pageSwitcherIds.begin(), upgraded->pageSwitcherIds.end()), ids);
    QList<quint32> found;
    for (const quint32 id : {2u, 3u, 7u})
        found << project.find<InterfacePageSwitcher>(DraftelArray::InterfacePageSwitcher, id)->number;
    QCOMPARE(found, numbers);
    // A foreign switcher is never numbered by this document.
    QCOMPARE(project.find<InterfacePageSwitcher>(DraftelArray::InterfacePageSwitcher, 5)->number, 50u);
}

void tst_InterfaceUpgrade::themeColours_data()
{
    QTest::addColumn<quint16>("version");
    QTest::addColumn<bool>("named");

    // The colour ends as text from versions 111, 120 and 124 and as a QColor from 112, 119 and
    // 125, so the conversion applies in two separate ranges and not simply up to one version.
    QTest::newRow("111") << quint16(111) << true;
    QTest::newRow("112") << quint16(112) << false;
    QTest::newRow("119") << quint16(119) << false;
    QTest::newRow("120") << quint16(120) << true;
    QTest::newRow("124") << quint16(124) << true;
    QTest::newRow("125") << quint16(125) << false;
}

void tst_InterfaceUpgrade::themeColours()
{
    QFETCH(quint16, version);
    QFETCH(bool, named);

    UpgradeProject project;
    project.add(DraftelArray::InterfaceTheme, 0, themeWithColour(QColor(255, 0, 0)));
    project.upgrade(version);
    const auto upgraded = project.find<InterfaceTheme>(DraftelArray::InterfaceTheme, 0);
    const QVariant colour = skinValue(*upgraded, QStringLiteral("borderColour"));
    if (named)
        QCOMPARE(colour, QVariant(QStringLiteral("#ff0000")));
    else
        QCOMPARE(colour.value<QColor>(), QColor(255, 0, 0));
    // The text property of the same skin must come through unchanged, whichever way the colour
    // goes.
    QCOMPARE(skinValue(*upgraded, QStringLiteral("caption")), QVariant(QStringLiteral("Go")));
}

void tst_InterfaceUpgrade::themeImages_data()
{
    QTest::addColumn<quint16>("version");
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<QSize>("size"); // invalid: the bytes stay as they were

    // BMP as input makes a rewritten image recognisable, because the upgrade stores its scaled
    // copy as PNG.
    const QByteArray large = encoded(QSize(600, 300), "BMP");
    // Scaled to fit 480 x 272 with the ratio kept: the width gives the factor 480 / 600 = 0.8, and
    // 300 becomes 240.
    QTest::newRow("266: 600 x 300 scaled") << quint16(266) << large << QSize(480, 240);
    QTest::newRow("267: 600 x 300 kept") << quint16(267) << large << QSize();
    // The rows fit a limit on the number of pixels, not on each side: 1000 x 100 = 100,000 stays
    // below 480 x 272 = 130,560, while 481 x 272 = 130,832 is above it. There 272 x 480 / 481 is
    // about 271.4, hence 271.
    QTest::newRow("266: 1000 x 100 kept") << quint16(266) << encoded(QSize(1000, 100), "BMP") << QSize();
    QTest::newRow("266: 480 x 272 kept") << quint16(266) << encoded(QSize(480, 272), "BMP") << QSize();
    QTest::newRow("266: 481 x 272 scaled") << quint16(266) << encoded(QSize(481, 272), "BMP") << QSize(480, 271);
    QTest::newRow("266: not an image") << quint16(266) << QByteArray(5000, 'x') << QSize();
    // 16385 x 8 = 131,080 pixels is above 130,560 as well, so the pixel count alone would not keep
    // this picture; its width does.
    QTest::newRow("266: wider than read from outside") << quint16(266) << encoded(QSize(16385, 8), "PNG")
                                                       << QSize();
    // Headers that claim gigabytes in a few bytes, each side within the limit.
    QTest::newRow("266: 29-byte GIF of a 12000 x 12000 screen")
        << quint16(266) << HostileImages::bareGif(QSize(12000, 12000), QSize(1, 1)) << QSize();
    // Within every size bound, but decoded once a scan.
    QTest::newRow("266: progressive JPEG of 1000 scans")
        << quint16(266) << HostileImages::manyScanJpeg(QSize(6400, 6400), 1000) << QSize();
    QTest::newRow("266: progressive JPEG of 11800 scans")
        << quint16(266) << HostileImages::manyScanJpeg(QSize(6400, 6400), 11'800) << QSize();
    QTest::newRow("266: progressive JPEG of 1000 scans after 100,001 empty segments")
        << quint16(266) << HostileImages::behindEmptySegments(HostileImages::manyScanJpeg(QSize(6400, 6400), 1000), 100'001)
        << QSize();
    // At 8 bytes a pixel this header would stand for 6000 x 6000 x 8 = 288,000,000 bytes, above
    // the roughly 250 MB the bounded reader allows.
    QTest::newRow("266: 16-bit PNG header of 6000 x 6000") << quint16(266)
                                                           << HostileImages::pngHeader(QSize(6000, 6000), 16) << QSize();
}

void tst_InterfaceUpgrade::themeImages()
{
    QFETCH(quint16, version);
    QFETCH(QByteArray, image);
    QFETCH(QSize, size);

    UpgradeProject project;
    project.add(DraftelArray::InterfaceTheme, 0, themeWithImage(image));
    project.upgrade(version);
    const QByteArray stored = project.find<InterfaceTheme>(DraftelArray::InterfaceTheme, 0)->imageMap1.at(7)->data;
    if (!size.isValid()) {
        // Kept means byte for byte: a picture written again at the same size would fail here.
        QCOMPARE(stored, image);
        return;
    }
    const auto [format, storedSize] = described(stored);
    QCOMPARE(format, QByteArray("png"));
    QCOMPARE(storedSize, size);
}

void tst_InterfaceUpgrade::scaledImageLeavesEarlierVersion()
{
    // Copies of a theme share their images: the version read before the upgrade keeps its own.
    UpgradeProject project;
    const QByteArray original = encoded(QSize(600, 300), "BMP");
    project.add(DraftelArray::InterfaceTheme, 0, themeWithImage(original));
    const auto before = project.find<InterfaceTheme>(DraftelArray::InterfaceTheme, 0);
    project.upgrade(266);
    // Holds only if the upgrade puts a new image object into the theme. Writing into the shared
    // one would change this earlier version as well.
    QCOMPARE(before->imageMap1.at(7)->data, original);
    QVERIFY(project.find<InterfaceTheme>(DraftelArray::InterfaceTheme, 0)->imageMap1.at(7)->data != original);
}

void tst_InterfaceUpgrade::themeImagesScaleWithinTheBound_data()
{
    // 5600 x 5600 pixels at 8 bytes make 250,880,000 bytes, and 7900 x 7900 at 4 bytes make
    // 249,640,000. Both pictures are square, so the panel height of 272 sets the scaled size.
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<QSize>("size");
    // Each decodes to about 250 MB, what the bounded reader lets a picture take.
    QTest::newRow("16-bit RGBA PNG of 5600 x 5600")
        << HostileImages::solidPng(QSize(5600, 5600), 16, 6, QByteArray::fromHex("8000" "4000" "c000" "8000"), false)
        << QSize(272, 272);
    QTest::newRow("interlaced RGBA PNG of 7900 x 7900")
        << HostileImages::solidPng(QSize(7900, 7900), 8, 6, QByteArray::fromHex("8040c080"), true) << QSize(272, 272);
}

// An old theme's picture is scaled to the panel as it is read: the upgrade holds no full-size
// copy beside the decoded picture.
void tst_InterfaceUpgrade::themeImagesScaleWithinTheBound()
{
    QFETCH(QByteArray, image);
    QFETCH(QSize, size);
    QVERIFY(!image.isEmpty());
    // Runs in a child, so that a crash or the 60-second alarm ends the child and not the test
    // program. Exit codes: 0 passed, 3 measuring did not start, 4 wrong size, 5 peak too high, 6
    // no peak measured.
    const int code = ForkedChild::exitCode([&] {
        UpgradeProject project;
        project.add(DraftelArray::InterfaceTheme, 0, themeWithImage(image));
        // Measuring starts once the project is built, and the peak is read before the result is
        // looked up, so the measured span is the upgrade itself.
        if (!PeakMemory::start())
            return 3;
        ::alarm(60);
        project.upgrade(266);
        const qint64 peak = PeakMemory::peak();
        const QByteArray stored = project.find<InterfaceTheme>(DraftelArray::InterfaceTheme, 0)->imageMap1.at(7)->data;
        if (described(stored).second != size)
            return 4;
        // Room above the byte bound for the scaled copy and the libraries' own.
        return peak <= 0 ? 6 : peak > BoundedImageReader::MaximumBytes + 64'000'000 ? 5 : 0;
    });
    QVERIFY2(code == 0, qPrintable(QStringLiteral("the upgrade died, scaled wrong or peaked past the bound (%1)").arg(code)));
}

void tst_InterfaceUpgrade::fonts_data()
{
    QTest::addColumn<quint16>("version");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fontKept");
    QTest::addColumn<QList<quint8>>("keys");

    // Two steps apply at 120: font 4 goes because its text is exactly Default, and key 0 with it;
    // key 2 goes because it names NoFont. Key 1 is left.
    QTest::newRow("120: Default goes") << quint16(120) << "Default" << false << QList<quint8>{1};
    // The comparison is case-sensitive, so the lower-case text keeps its font. The empty
    // assignment under key 2 still goes, as it does up to 127.
    QTest::newRow("120: default stays") << quint16(120) << "default" << true << QList<quint8>{0, 1};
    QTest::newRow("121: Default stays") << quint16(121) << "Default" << true << QList<quint8>{0, 1};
    QTest::newRow("127: empty assignment goes") << quint16(127) << "Default" << true << QList<quint8>{0, 1};
    QTest::newRow("128: untouched") << quint16(128) << "Default" << true << QList<quint8>{0, 1, 2};
}

void tst_InterfaceUpgrade::fonts()
{
    QFETCH(quint16, version);
    QFETCH(QString, text);
    QFETCH(bool, fontKept);
    QFETCH(QList<quint8>, keys);

    UpgradeProject project;
    auto *builtIn = new InterfaceFont;
    builtIn->name = QStringLiteral("Sans");
    builtIn->text1 = text;
    project.add(DraftelArray::InterfaceFont, 4, builtIn);
    project.add(DraftelArray::InterfaceFont, 5, new InterfaceFont);
    auto *document = new InterfaceConfiguration;
    // Key 0 points to the font under test, key 1 to a plain font that must survive in each row,
    // and key 2 to no font.
    document->header.fontIds = {{0, 4}, {1, 5}, {2, NoFont}};
    project.add(DraftelArray::InterfaceConfiguration, 0, document);

    project.upgrade(version);
    QCOMPARE(project.find<InterfaceFont>(DraftelArray::InterfaceFont, 4).isValid(), fontKept);
    QVERIFY(project.find<InterfaceFont>(DraftelArray::InterfaceFont, 5).isValid());
    QList<quint8> found;
    for (const auto &entry : project.find<InterfaceConfiguration>(DraftelArray::InterfaceConfiguration, 0)->header.fontIds)
        found << entry.first;
    QCOMPARE(found, keys);
}

// A core application is enough: QImage reads, scales and writes pictures without a GUI
// application.
QTEST_GUILESS_MAIN(tst_InterfaceUpgrade)
#include "tst_interfaceupgrade.moc"
