/*
 * Checks how skin properties, schemas and themes are made, copied, looked up and stored, and how
 * controls take values from a theme. A theme holds values by control kind and key, plus sets of
 * named skins whose properties come in typed classes; schemas describe the properties of a kind.
 * Stored forms are checked by writing objects to a stream and comparing the bytes or reading them
 * back. The schema registry is shared by the whole process and one test adds a kind to it, so the
 * order of the tests matters. The last tests pass a new and an old theme to applyTheme.
 */
#include "lx_interface/doubleskinproperty.h"
#include "lx_interface/interfacebutton.h"
#include "lx_interface/interfacekeypad.h"
#include "lx_interface/interfacepageswitcher.h"
#include "lx_interface/interfaceregistry.h"
#include "lx_interface/interfacetextstyle.h"
#include "lx_interface/interfacetheme.h"
#include "lx_interface/intskinproperty.h"
#include "lx_interface/skinschema.h"
#include "lx_interface/skinschemaregistry.h"
#include "lx_interface/themeapplier.h"

#include "platform/debuggeroutput.h"

#include "../lx_objects/oldstreams.h"
#include "../lx_objects/samplerecords.h"

#include "streams/streamcontainers.h"

#include "abortingchild.h"

#include <QCryptographicHash>
#include <QtTest>


using OldStreams::readAt;
using OldStreams::writtenBytes;

namespace {

// Gives the stored form of a whole theme, so that two themes can be compared byte for byte. What
// save leaves out, such as the flag of a skin property or the object id, does not count in such a
// comparison.
QByteArray themeBytes(InterfaceTheme &theme)
{
    return writtenBytes([&](OutStream &out) { theme.save(out); });
}

// A theme holding the one value (kind, key).
std::unique_ptr<InterfaceTheme> themeWith(ThemeControlKind kind, const QString &key, const QVariant &value)
{
    auto theme = std::make_unique<InterfaceTheme>();
    // An invalid value leaves the map without an entry, which gives the themed value rows a theme
    // that exists but lacks the value.
    if (value.isValid())
        theme->values[qint32(kind)][key] = value;
    return theme;
}

} // namespace

class tst_InterfaceThemes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void factoryMakesEveryType_data();
    void factoryMakesEveryType();
    void assignKeepsOwnFieldsOfAnotherClass();
    void copyThroughFactorySetsFlag();
    void intPropertyStoredForm();
    // Qt Test runs the slots in the order declared here. This one compares the complete list of
    // registered kinds, so it has to run before firstPropertyOfAKeyStays, which adds kind 90.
    void schemasOfEveryKind();
    void schemaRows();
    void firstPropertyOfAKeyStays();
    void secondSchemaOfAKindStops();
    void themeRoundTrip_data();
    void themeRoundTrip();
    void emptyDigestIsComputed();
    void skinKeepsOnlyCommonFields();
    void unknownPropertyTypeIsDamage();
    void firstValueOfAPairWins();
    void copySharesImagesAndCopiesSkins();
    void lookups();
    void themedValueRule_data();
    void themedValueRule();
    void keypadTakesATextStyle();
    void switcherTakesItsMembers();
};

void tst_InterfaceThemes::initTestCase()
{
    registerInterfaceClasses();
}

void tst_InterfaceThemes::factoryMakesEveryType_data()
{
    QTest::addColumn<quint32>("type");
    // Code 0 stands for a type number the factory must answer with null: 0 and 7 lie just outside
    // the valid 1 to 6. For the valid ones the class code is the type plus 151, so int has type 1
    // and code 152.
    QTest::addColumn<quint32>("code");
    QTest::newRow("none below") << 0u << 0u;
    QTest::newRow("int") << 1u << 152u;
    QTest::newRow("double") << 2u << 153u;
    QTest::newRow("bool") << 3u << 154u;
    QTest::newRow("string") << 4u << 155u;
    QTest::newRow("colour") << 5u << 156u;
    QTest::newRow("image") << 6u << 157u;
    QTest::newRow("none above") << 7u << 0u;
}

void tst_InterfaceThemes::factoryMakesEveryType()
{
    QFETCH(quint32, type);
    QFETCH(quint32, code);
    const std::unique_ptr<SkinProperty> property = SkinProperty::make(type);
    if (code == 0) {
        QVERIFY(!property);
        return;
    }
    QVERIFY(property);
    QCOMPARE(property->typeId(), code);
    QCOMPARE(quint32(property->propertyType()), type);
    QVERIFY(property->flag);
    QVERIFY(!property->value.isValid());
    // The cast gives null for the other classes, so these limits are checked in the int row alone.
    // They show up again in skinKeepsOnlyCommonFields, where the limits are not stored.
    if (auto *whole = dynamic_cast<IntSkinProperty *>(property.get())) {
        QCOMPARE(whole->minimum, 0);
        QCOMPARE(whole->maximum, 99);
    }
    if (auto *number = dynamic_cast<DoubleSkinProperty *>(property.get())) {
        QCOMPARE(number->maximum, 99.0);
        QCOMPARE(number->step, 1.0);
    }
}

void tst_InterfaceThemes::assignKeepsOwnFieldsOfAnotherClass()
{
    DoubleSkinProperty number(QStringLiteral("d"), QStringLiteral("D"), 0.5, QStringLiteral("s"), 0.0, 1.0, 0.1);
    const IntSkinProperty whole(QStringLiteral("i"), QStringLiteral("I"), 7, QStringLiteral("px"), 1, 9);
    // Between different classes assign takes over just the common key, caption and value; suffix,
    // limits and step stay the target's own. The value is not checked against those limits: 7 is
    // taken although the maximum stays 1.0.
    number.assign(whole);
    QCOMPARE(number.key, QStringLiteral("i"));
    QCOMPARE(number.caption, QStringLiteral("I"));
    QCOMPARE(number.value, QVariant(7));
    QCOMPARE(number.suffix, QStringLiteral("s"));
    QCOMPARE(number.maximum, 1.0);
    QCOMPARE(number.step, 0.1);

    IntSkinProperty other;
    other.assign(whole);
    QCOMPARE(other.suffix, QStringLiteral("px"));
    QCOMPARE(other.minimum, 1);
    QCOMPARE(other.maximum, 9);
}

void tst_InterfaceThemes::copyThroughFactorySetsFlag()
{
    const StringSkinProperty family(QStringLiteral("f"), QStringLiteral("F"), QStringLiteral("x"), false);
    // The source is built with its flag off, yet the copy has it on, like a property fresh from
    // the factory. Code that needs the source's flag has to carry it over itself.
    const std::unique_ptr<SkinProperty> copy = SkinProperty::copy(family);
    QVERIFY(copy->flag);
    QCOMPARE(copy->propertyType(), SkinProperty::String);
    QCOMPARE(copy->value, QVariant(QStringLiteral("x")));
}

void tst_InterfaceThemes::intPropertyStoredForm()
{
    IntSkinProperty width(QStringLiteral("borderWidth"), QStringLiteral("Border width"), 1, QStringLiteral("px"), 0,
                          99);
    const QByteArray saved = writtenBytes([&](OutStream &out) { width.save(out); });
    // The expected bytes are written out by hand: key, caption, value, suffix, minimum, maximum
    // and a closing empty string. A round trip alone would still pass if save and load changed
    // their order together.
    const QByteArray expected = writtenBytes([](OutStream &out) {
        out << QStringLiteral("borderWidth") << QStringLiteral("Border width") << QVariant(1) << QStringLiteral("px")
            << qint32(0) << qint32(99) << QString();
    });
    QCOMPARE(saved, expected);
    IntSkinProperty loaded;
    OldStreams::readBytes(saved, [&](InStream &in) { loaded.load(in); });
    QCOMPARE(loaded.key, width.key);
    QCOMPARE(loaded.suffix, QStringLiteral("px"));
    QCOMPARE(loaded.value, QVariant(1));
}

void tst_InterfaceThemes::schemasOfEveryKind()
{
    const QMap<int, const SkinSchema *> &schemas = SkinSchemaRegistry::schemas();
    // QMap returns its keys in ascending order, so the order in which the schemas register plays
    // no part. Kind 5 has no schema, though a theme can still hold values under 5, as
    // themeRoundTrip shows.
    QCOMPARE(schemas.keys(), (QList<int>{1, 2, 3, 4, 6, 7}));
    const QMap<int, int> sizes{{1, 22}, {2, 30}, {3, 6}, {4, 31}, {6, 14}, {7, 15}};
    for (auto it = sizes.begin(); it != sizes.end(); ++it) {
        QCOMPARE(schemas.value(it.key())->kind(), it.key());
        QCOMPARE(int(schemas.value(it.key())->properties().size()), it.value());
    }
    QVERIFY(!SkinSchemaRegistry::schema(5));
}

void tst_InterfaceThemes::schemaRows()
{
    const SkinProperty *family = SkinSchemaRegistry::schema(4)->property(QStringLiteral("buttonFontFamily"));
    QVERIFY(family);
    QVERIFY(!family->flag);
    QCOMPARE(family->propertyType(), SkinProperty::String);
    QCOMPARE(family->value, QVariant(QStringLiteral("DejaVu Sans")));

    const auto *period = dynamic_cast<const IntSkinProperty *>(
        SkinSchemaRegistry::schema(1)->property(QStringLiteral("opacityAnimationPeriod")));
    QVERIFY(period);
    QCOMPARE(period->maximum, 2147483647);
    QCOMPARE(period->suffix, QStringLiteral("msecs"));
    QCOMPARE(period->value, QVariant(1000));
    QVERIFY(period->flag);

    const SkinProperty *image = SkinSchemaRegistry::schema(1)->property(QStringLiteral("backgroundImage"));
    QVERIFY(!image->value.isValid());
    QCOMPARE(SkinSchemaRegistry::schema(7)->property(QStringLiteral("faceImage"))->value,
             QVariant(QStringLiteral("qrc:/default_clock_face.svg")));
    const auto *opacity = dynamic_cast<const DoubleSkinProperty *>(
        SkinSchemaRegistry::schema(2)->property(QStringLiteral("handleOpacity")));
    QCOMPARE(opacity->value, QVariant(0.75));
    QCOMPARE(opacity->step, 0.1);
    QCOMPARE(opacity->maximum, 1.0);
    QCOMPARE(SkinSchemaRegistry::schema(6)->property(QStringLiteral("backgroundOpacity"))->caption,
             QStringLiteral("Background Opacity"));
}

void tst_InterfaceThemes::firstPropertyOfAKeyStays()
{
    // The registry returns the address of this very object, as the last check shows, so it is
    // static and outlives the function. Kind 90 is not among the built-in ones; a kind already in
    // use would stop the program, as secondSchemaOfAKindStops shows.
    static SkinSchema schema(90);
    schema.insert(std::make_unique<BoolSkinProperty>(QStringLiteral("k"), QStringLiteral("first"), true));
    schema.insert(std::make_unique<BoolSkinProperty>(QStringLiteral("k"), QStringLiteral("second"), false));
    QCOMPARE(schema.property(QStringLiteral("k"))->caption, QStringLiteral("first"));
    QCOMPARE(SkinSchemaRegistry::schema(90), &schema);
}

void tst_InterfaceThemes::secondSchemaOfAKindStops()
{
    // Makes sure that kind 1 is registered before the child runs, so the schema made there is the
    // second one even when this test runs alone.
    SkinSchemaRegistry::schemas();
    // The assertion ends the process, so the schema is built in a child and the test program lives
    // on. The output is checked too, because an abort for another reason would not prove the rule.
    const AbortingChild::Outcome outcome = AbortingChild::run([] { static SkinSchema second(1); });
    QVERIFY(outcome.started);
    QVERIFY(outcome.aborted());
    QVERIFY2(outcome.output.contains("Assert: 'iElements == lookup.end()' is FALSE"), outcome.output.constData());
}

void tst_InterfaceThemes::themeRoundTrip_data()
{
    OldStreams::addFormRows();
}

void tst_InterfaceThemes::themeRoundTrip()
{
    QFETCH(bool, binary);
    std::unique_ptr<InterfaceTheme> theme(SampleRecords::sampleTheme());
    theme->values[5][QStringLiteral("backgroundGradient")] =
        QVariant::fromValue(InterfacePageSwitcher::defaultBackground());
    theme->values[4][QStringLiteral("displayTextStyle")] = QVariant::fromValue(Interface::TextStyle(3));
    const std::unique_ptr<InterfaceTheme> loaded = OldStreams::roundTrip(*theme, binary);
    // Equal bytes catch what load loses, but a field that save skips would be missing on both
    // sides. The checks after this one therefore name some values directly.
    QCOMPARE(themeBytes(*loaded), themeBytes(*theme));
    QCOMPARE(loaded->skin(3, QStringLiteral("Default"))->properties.at(QStringLiteral("borderWidth"))->value,
             QVariant(2));
    QCOMPARE(loaded->value(4, QStringLiteral("displayTextStyle")).value<Interface::TextStyle>(),
             Interface::TextStyle(3));
    QCOMPARE(loaded->imageMap4.at(2)->data, QByteArray("map"));
}

void tst_InterfaceThemes::emptyDigestIsComputed()
{
    InterfaceTheme theme;
    // Writing to data directly, not through setData, leaves md5 empty. After the round trip the
    // digest is there, and even image2, which was given no data, has the digest of zero bytes.
    theme.image1->data = "abc";
    const std::unique_ptr<InterfaceTheme> loaded = OldStreams::roundTrip(theme, true);
    QCOMPARE(loaded->image1->md5, QCryptographicHash::hash("abc", QCryptographicHash::Md5));
    QVERIFY(loaded->image2->md5 == QCryptographicHash::hash(QByteArray(), QCryptographicHash::Md5));
}

void tst_InterfaceThemes::skinKeepsOnlyCommonFields()
{
    InterfaceTheme theme;
    auto set = std::make_shared<InterfaceSkinSet>();
    auto skin = std::make_unique<InterfaceSkin>();
    // Suffix and maximum differ from the defaults on purpose. A skin stores the type and the
    // common fields alone, so the property read back is a new IntSkinProperty with caption and
    // value filled in, an empty suffix and a maximum of 99, not 2147483647.
    skin->properties[QStringLiteral("p")] = std::make_unique<IntSkinProperty>(
        QStringLiteral("p"), QStringLiteral("P"), 5, QStringLiteral("msecs"), 0, 2147483647);
    set->skins[QString()] = std::move(skin);
    theme.skinSets[0] = set;
    const std::unique_ptr<InterfaceTheme> loaded = OldStreams::roundTrip(theme, true);
    const SkinProperty *stored = loaded->skin(0, QString())->properties.at(QStringLiteral("p")).get();
    const auto *read = dynamic_cast<const IntSkinProperty *>(stored);
    QVERIFY(read);
    QCOMPARE(read->caption, QStringLiteral("P"));
    QCOMPARE(read->value, QVariant(5));
    QCOMPARE(read->maximum, 99);
    QVERIFY(read->suffix.isEmpty());
    QCOMPARE(loaded->skin(0, QString())->transitionSetting1, 300);
}

void tst_InterfaceThemes::unknownPropertyTypeIsDamage()
{
    InterfaceTheme theme;
    auto set = std::make_shared<InterfaceSkinSet>();
    auto skin = std::make_unique<InterfaceSkin>();
    skin->properties[QStringLiteral("p")] = std::make_unique<ColourSkinProperty>(QStringLiteral("p"));
    set->skins[QString()] = std::move(skin);
    theme.skinSets[0] = set;
    QByteArray bytes = themeBytes(theme);
    // The property type (5) right before the property's tag (151).
    const int at = bytes.indexOf(QByteArray::fromHex("000000050097"));
    QVERIFY(at > 0);
    // 7 is one above the highest type the factory makes. It replaces the same four bytes in
    // big-endian order, so the stream keeps its length and the type alone is damaged.
    qToBigEndian<quint32>(7, bytes.data() + at);
    const QString error = OldStreams::streamError([&] {
        OldStreams::readBytes(bytes, [](InStream &in) { InterfaceTheme().load(in); });
    });
    QVERIFY(!error.isEmpty());
}

void tst_InterfaceThemes::firstValueOfAPairWins()
{
    // The stream is built by hand because a theme's map cannot hold the same kind and key twice.
    // The fields ahead of the values are empty but have to be there in the order load reads them.
    const auto fields = [](OutStream &out) {
        out << QString();
        for (int i = 0; i < 2; ++i) {
            out.writeOpeningTag(159, true);
            out.writeOpeningTag(158, true);
            out << QByteArray() << QByteArray() << qint32(0);
            out.writeClosingTag(158);
            out.writeClosingTag(159);
        }
        for (int i = 0; i < 5; ++i)
            OldStreams::writeEmptyContainer(out, Archive::StreamCode::Map);
        out << quint32(0) << quint32(0);
        // A count of 2, then two entries that differ in the value alone: 10 + 0 = 10 and 10 + 1 =
        // 11. The lookup must give 10, so load may not overwrite an entry it has already read.
        out << quint32(2);
        for (int i = 0; i < 2; ++i)
            out << quint32(1) << quint32(1) << QStringLiteral("fontSize") << QVariant(10 + i);
    };
    const std::unique_ptr<InterfaceTheme> theme = readAt<InterfaceTheme>(OldStreams::Current, fields);
    QCOMPARE(theme->value(1, QStringLiteral("fontSize")), QVariant(10));
}

void tst_InterfaceThemes::copySharesImagesAndCopiesSkins()
{
    std::unique_ptr<InterfaceTheme> theme(SampleRecords::sampleTheme());
    theme->skin(3, QStringLiteral("Default"))->properties.begin()->second->flag = false;
    theme->setObjectId(4);
    const std::unique_ptr<InterfaceTheme> copy(theme->clone());
    QCOMPARE(copy->objectId(), Archive::NoObject);
    // Copy and source share their images, so a change made inside an ImageData shows in both
    // themes; to change one theme, put a new object in its place. The skin sets below are separate
    // objects and can be edited in the copy alone.
    QCOMPARE(copy->image1.get(), theme->image1.get());
    QCOMPARE(copy->imageMap1.at(1).get(), theme->imageMap1.at(1).get());
    QVERIFY(copy->skinSets.at(3).get() != theme->skinSets.at(3).get());
    InterfaceSkin *skin = copy->skin(3, QStringLiteral("Default"));
    QVERIFY(skin != theme->skin(3, QStringLiteral("Default")));
    QVERIFY(skin->properties.begin()->second->flag);
    QCOMPARE(themeBytes(*copy), themeBytes(*theme));
}

void tst_InterfaceThemes::lookups()
{
    std::unique_ptr<InterfaceTheme> theme(SampleRecords::sampleTheme());
    QVERIFY(!theme->value(2, QStringLiteral("fontSize")).isValid());
    QVERIFY(!theme->value(1, QStringLiteral("missing")).isValid());
    QVERIFY(!theme->skin(4, QStringLiteral("Default")));
    QVERIFY(!theme->skin(3, QStringLiteral("Other")));
    InterfaceSkin *skin = theme->skin(3, QStringLiteral("Default"));
    skin->setValue(QStringLiteral("borderWidth"), 4);
    // setValue changes existing properties and ignores an unknown key, so the size stays 1.
    skin->setValue(QStringLiteral("missing"), 4);
    QCOMPARE(skin->properties.size(), size_t(1));
    QCOMPARE(skin->properties.at(QStringLiteral("borderWidth"))->value, QVariant(4));
    ImageData image;
    image.setData("x");
    QCOMPARE(image.md5, QCryptographicHash::hash("x", QCryptographicHash::Md5));
}

void tst_InterfaceThemes::themedValueRule_data()
{
    QTest::addColumn<QVariant>("newValue");
    // Kept apart from oldValue because a missing old theme and an old theme without the value give
    // opposite results: for the new value 20 the first yields 20, the second leaves 16.
    QTest::addColumn<bool>("withOld");
    QTest::addColumn<QVariant>("oldValue");
    QTest::addColumn<quint32>("current");
    QTest::addColumn<quint32>("result");
    QTest::newRow("no new value") << QVariant() << false << QVariant() << 18u << 18u;
    QTest::newRow("no old theme: always") << QVariant(20) << false << QVariant() << 18u << 20u;
    QTest::newRow("changed by the user") << QVariant(20) << true << QVariant(16) << 18u << 18u;
    QTest::newRow("still the old value") << QVariant(20) << true << QVariant(16) << 16u << 20u;
    QTest::newRow("old theme without it") << QVariant(20) << true << QVariant() << 16u << 16u;
}

void tst_InterfaceThemes::themedValueRule()
{
    QFETCH(QVariant, newValue);
    QFETCH(bool, withOld);
    QFETCH(QVariant, oldValue);
    QFETCH(quint32, current);
    QFETCH(quint32, result);
    const auto newTheme = themeWith(ThemeControlKind::Button, QStringLiteral("fontSize"), newValue);
    const auto oldTheme = themeWith(ThemeControlKind::Button, QStringLiteral("fontSize"), oldValue);
    InterfaceButton button;
    button.fontSize = current;
    // The new value is taken if there is one and either no old theme is given or the control still
    // has the old theme's value. When 20 follows 16, a button at 16 changes to 20, while one at 18
    // counts as changed by the user and stays.
    button.applyTheme(newTheme.get(), withOld ? oldTheme.get() : nullptr);
    QCOMPARE(button.fontSize, result);
}

void tst_InterfaceThemes::keypadTakesATextStyle()
{
    const auto newTheme = themeWith(ThemeControlKind::Keypad, QStringLiteral("displayTextStyle"),
                                    QVariant::fromValue(Interface::TextStyle(2)));
    const auto oldTheme = themeWith(ThemeControlKind::Keypad, QStringLiteral("displayTextStyle"),
                                    QVariant::fromValue(Interface::TextStyle(0)));
    InterfaceKeypad keypad;
    keypad.applyTheme(newTheme.get(), oldTheme.get());
    QCOMPARE(keypad.displayTextStyle, 2);
    // The keypad now has 2 while the old theme says 0, so it counts as changed and the 0 of the
    // theme passed as new is not taken.
    keypad.applyTheme(oldTheme.get(), oldTheme.get());
    QCOMPARE(keypad.displayTextStyle, 2);
}

void tst_InterfaceThemes::switcherTakesItsMembers()
{
    auto theme = themeWith(ThemeControlKind::PageSwitcher, QStringLiteral("dateFormat"), QStringLiteral("yyyy-MM-dd"));
    Gradient plain(QStringLiteral("g"), {{0.5, RGBData{1, 2, 3, 4, 128, 31}}});
    theme->values[5][QStringLiteral("backgroundGradient")] = QVariant::fromValue(plain);
    theme->values[5][QStringLiteral("buttonFontSize")] = 14;
    theme->values[5][QStringLiteral("showTime")] = true;
    InterfacePageSwitcher switcher;
    switcher.applyTheme(theme.get(), nullptr);
    QCOMPARE(switcher.dateFormat, QStringLiteral("yyyy-MM-dd"));
    QCOMPARE(switcher.timeFormat, QStringLiteral("hh:mm"));
    QCOMPARE(switcher.backgroundGradient, plain);
    QCOMPARE(switcher.buttonFontSize, 14u);
    QVERIFY(switcher.showTime);

    // A gradient the user changed stays when the theme changes again.
    switcher.backgroundGradient = Gradient(QStringLiteral("mine"), {{0.0, RGBData{}}});
    auto next = themeWith(ThemeControlKind::PageSwitcher, QStringLiteral("backgroundGradient"),
                          QVariant::fromValue(InterfacePageSwitcher::defaultBackground()));
    // The first theme now acts as the old one. Its gradient g differs from mine, so the gradient
    // in next is not taken.
    switcher.applyTheme(next.get(), theme.get());
    QCOMPARE(switcher.backgroundGradient.name(), QStringLiteral("mine"));
}

QTEST_GUILESS_MAIN(tst_InterfaceThemes)
#include "tst_interfacethemes.moc"
