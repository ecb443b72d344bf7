/*
 * Exercises the registry that ties numeric type codes to names and factories: lookup in both
 * directions, making objects by code, and the refusals for bad registrations. The registry is
 * reached through static calls, and what one test registers stays in place for the tests after it.
 * initTestCase therefore adds the two local classes first, under codes far above the built-in
 * ones. Failures are checked by exception type and exact message, with std::runtime_error for
 * failed lookups and makes, and std::logic_error for refused registrations.
 */
#include "streamtestclasses.h"

#include "archive/directorybase.h"
#include "archive/objectbase.h"
#include "archive/objecttag.h"
#include "streams/registry.h"

#include <QtTest>

#include <memory>
#include <stdexcept>

using Archive::Registry;
using StreamTest::errorOf;

namespace {

// A family of its own, like the play actions, that does not derive from ObjectBase.
class Shape
{
public:
    virtual ~Shape() = default;
    virtual int corners() const = 0;
};
class Triangle : public Shape
{
public:
    int corners() const override { return 3; }
};

// Reports 60001 under whatever code it was made, which lets factoryIsGivenOnce tell that its own
// factory built the object.
class Sample : public Archive::ObjectBase
{
public:
    quint32 typeId() const override { return 60001; }
};

} // namespace

class tst_Registry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the test functions. The duplicate, family and made-class tests
    // rely on these two codes being present.
    void initTestCase()
    {
        Registry::registerClass<Sample, Archive::ObjectBase>(60001, QStringLiteral("Sample"));
        Registry::registerClass<Triangle, Shape>(60002, QStringLiteral("Triangle"));
    }

    void namesOfCodes_data()
    {
        QTest::addColumn<quint32>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("int32") << 0u << "int32";
        QTest::newRow("string") << 13u << "string";
        QTest::newRow("NULL") << 18u << "NULL";
        QTest::newRow("int64 is the last value code") << 36u << "int64";
        QTest::newRow("database record") << 56u << "ArchiveDatabase";
        QTest::newRow("first class") << 100u << "GuiFeatures";
        QTest::newRow("nested record keeps the outer name") << 117u << "TimecodeBuses";
        QTest::newRow("trigger directory has its own name") << 170u << "TriggerDirectory";
        // 404 and 405 share one name, so going from code to name and back need not return the same
        // code.
        QTest::newRow("show model class registered as its namespace") << 405u << "Vesk";
        QTest::newRow("playlist directory registered as Vesk") << 404u << "Vesk";
        QTest::newRow("last class") << 421u << "FixtureModelKey";
    }
    void namesOfCodes()
    {
        QFETCH(quint32, code);
        QFETCH(QString, name);
        QCOMPARE(Registry::nameForCode(code), name);
    }

    // Vesk belongs to 350, 404 and 405, and the lookup has to answer 350. The BitmapFont row shows
    // that the lowest code wins by its value and not by the order of registration.
    void sharedNameResolvesToLowestCode_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<quint32>("code");
        QTest::newRow("Vesk") << "Vesk" << 350u;
        QTest::newRow("Controller") << "Controller" << 111u;
        QTest::newRow("CustomPreset") << "CustomPreset" << 182u;
        QTest::newRow("DaliMonitoring") << "DaliMonitoring" << 213u;
        QTest::newRow("BitmapFont registered after a higher code") << "BitmapFont" << 204u;
        QTest::newRow("DaliEl") << "DaliEl" << 275u;
        QTest::newRow("value name") << "QStringList" << 33u;
        QTest::newRow("ObjectTag") << "ObjectTag" << 55u;
    }
    void sharedNameResolvesToLowestCode()
    {
        QFETCH(QString, name);
        QFETCH(quint32, code);
        QCOMPARE(Registry::codeForName(name), code);
    }

    // Every registered name answers with a code that carries that name.
    void everyNameResolves()
    {
        int registered = 0;
        // The bound of 1000 keeps the codes added by these tests, 60001 to 60003, out of the
        // count, so the total does not depend on which tests ran before.
        for (quint32 code = 0; code < 1000; ++code) {
            if (!Registry::isRegistered(code))
                continue;
            ++registered;
            const QString name = Registry::nameForCode(code);
            // Compares names and not codes, because a shared name leads back to its lowest code:
            // 405 gives Vesk, Vesk gives 350, and 350 gives Vesk again.
            QCOMPARE(Registry::nameForCode(Registry::codeForName(name)), name);
            QVERIFY(Registry::codeForName(name) <= code);
        }
        // 35 value codes, 7 database records, 201 classes.
        QCOMPARE(registered, 35 + 7 + 201);
    }

    void unregisteredCodes_data()
    {
        QTest::addColumn<quint32>("code");
        QTest::newRow("15") << 15u;
        QTest::newRow("point code 17") << 17u;
        QTest::newRow("37") << 37u;
        QTest::newRow("49") << 49u;
        QTest::newRow("gap 217") << 217u;
        QTest::newRow("gap 300") << 300u;
        QTest::newRow("422") << 422u;
    }
    // make and nameForCode both throw for an unknown code, but their messages differ in one word,
    // "id" against "number", which tells the two lookups apart.
    void unregisteredCodes()
    {
        QFETCH(quint32, code);
        QCOMPARE(errorOf<std::runtime_error>([&] { Registry::make(code); }),
                 QStringLiteral("Bad registry lookup, id %1").arg(code));
        QCOMPARE(errorOf<std::runtime_error>([&] { Registry::nameForCode(code); }),
                 QStringLiteral("Bad registry lookup, number %1").arg(code));
    }

    void unknownName()
    {
        QCOMPARE(errorOf<std::runtime_error>([] { Registry::codeForName(QStringLiteral("Nothing")); }),
                 QStringLiteral("Bad registry lookup, string Nothing"));
        // findCode is the lookup that does not throw. Its answer for a missing name, 4294967295,
        // cannot be mistaken for a real code, since registration refuses anything above 65535.
        QCOMPARE(Registry::findCode(QStringLiteral("Nothing")), quint32(-1));
    }

    void codesWithoutFactory_data()
    {
        QTest::addColumn<quint32>("code");
        for (quint32 code : {0u, 5u, 13u, 18u, 24u, 34u, 35u, 36u})
            QTest::newRow(qPrintable(QStringLiteral("value %1").arg(code))) << code;
        for (quint32 code : {50u, 51u, 54u, 56u})
            QTest::newRow(qPrintable(QStringLiteral("database record %1").arg(code))) << code;
        QTest::newRow("InterfaceControl") << 137u;
        QTest::newRow("SkinProperty") << 151u;
        QTest::newRow("AbstractBallastData") << 214u;
        QTest::newRow("PlayAction") << 356u;
    }
    // These codes are registered and have names, yet nothing can be made from them. The message
    // differs from the one for unknown codes, so a caller can tell the two cases apart.
    void codesWithoutFactory()
    {
        QFETCH(quint32, code);
        QCOMPARE(errorOf<std::runtime_error>([&] { Registry::make(code); }),
                 QStringLiteral("Trying to make an abstract object, id %1").arg(code));
    }

    // Both codes also appear among the codes without a factory: 137 as an abstract class and 5 as
    // a plain value. The refusal keeps make failing for them.
    void abstractCodesTakeNoFactory()
    {
        QCOMPARE(errorOf<std::logic_error>([] { Registry::registerFactory<Sample, Archive::ObjectBase>(137); }),
                 QStringLiteral("No factory allowed for code 137"));
        QCOMPARE(errorOf<std::logic_error>([] { Registry::registerFactory<Sample, Archive::ObjectBase>(5); }),
                 QStringLiteral("No factory allowed for code 5"));
    }

    void makesStoreRecords()
    {
        std::unique_ptr<Archive::ObjectBase> base = Registry::makeAs<Archive::ObjectBase>(52);
        QVERIFY(base);
        QCOMPARE(base->typeId(), 52u);
        QCOMPARE(base->objectId(), Archive::NoObject);

        // make returns a bare pointer that the caller must cast to the right type and delete.
        // makeAs does not fit here, as code 55 is not in the ObjectBase family.
        std::unique_ptr<Archive::ObjectTag> tag(static_cast<Archive::ObjectTag *>(Registry::make(55)));
        QCOMPARE(tag->databaseId, -1);
        QCOMPARE(tag->arrayId, Archive::NoArray);
        QCOMPARE(tag->objectId, Archive::NoObject);

        std::unique_ptr<DirectoryBase> directory = Registry::makeAs<DirectoryBase>(53);
        QVERIFY(directory->isEmpty());
    }

    void duplicateRegistration_data()
    {
        QTest::addColumn<quint32>("code");
        QTest::newRow("value code") << 13u;
        QTest::newRow("class code") << 350u;
        QTest::newRow("code registered at run time") << 60001u;
    }
    // Covers a built-in value, a built-in class and a code from initTestCase. The new name "Other"
    // makes no difference, because the code alone decides what is a duplicate.
    void duplicateRegistration()
    {
        QFETCH(quint32, code);
        QCOMPARE(errorOf<std::logic_error>([&] { Registry::registerClass<Sample, Archive::ObjectBase>(code, QStringLiteral("Other")); }),
                 QStringLiteral("Duplicate registration for code %1").arg(code));
    }

    void factoryIsGivenOnce()
    {
        // Code 179 already has a name, so this adds just the missing factory. It stays for the
        // rest of the run, which is why 179 must not be listed among the codes without a factory.
        Registry::registerFactory<Sample, Archive::ObjectBase>(179);
        QVERIFY(Registry::hasFactory(179));
        // The answer is Sample's fixed 60001 and not 179, which proves that the new factory was
        // used.
        QCOMPARE(Registry::makeAs<Archive::ObjectBase>(179)->typeId(), 60001u);
        QCOMPARE(errorOf<std::logic_error>([] { Registry::registerFactory<Sample, Archive::ObjectBase>(179); }),
                 QStringLiteral("Duplicate registration for code 179"));
        // A factory can be attached only to a code that is already registered, and 700 is not.
        QCOMPARE(errorOf<std::logic_error>([] { Registry::registerFactory<Sample, Archive::ObjectBase>(700); }),
                 QStringLiteral("Bad registry lookup, id 700"));
    }

    void registeredClassesAreMade()
    {
        QCOMPARE(Registry::nameForCode(60002), QStringLiteral("Triangle"));
        QCOMPARE(Registry::codeForName(QStringLiteral("Triangle")), 60002u);
        QCOMPARE(Registry::makeAs<Shape>(60002)->corners(), 3);
    }

    // A damaged file may name a code of another family; it is refused, never cast.
    void familyIsChecked()
    {
        // Code 60002 was registered with Shape as its family, so asking for it as an ObjectBase
        // throws before a pointer of the wrong type can reach the caller.
        QCOMPARE(errorOf<std::runtime_error>([] { Registry::makeAs<Archive::ObjectBase>(60002); }),
                 QStringLiteral("Wrong object type for id 60002"));
        QCOMPARE(errorOf<std::runtime_error>([] { Registry::makeAs<Archive::ObjectBase>(55); }),
                 QStringLiteral("Wrong object type for id 55"));
    }

    void codesFitSixteenBits()
    {
        // 65536 is one more than the largest 16-bit value, 65535. The check after it makes sure
        // that the refused call left no entry behind.
        QCOMPARE(errorOf<std::logic_error>([] { Registry::registerClass<Sample, Archive::ObjectBase>(65536, QStringLiteral("Big")); }),
                 QStringLiteral("Type code 65536 out of range"));
        QVERIFY(!Registry::isRegistered(65536));
    }

    void aNameKeepsItsFirstCode()
    {
        // Adds a further Vesk under a higher code. The name still resolves to 350, while the new
        // code answers with its own entry.
        Registry::registerClass(Registry::Entry{60003, QStringLiteral("Vesk")});
        QCOMPARE(Registry::codeForName(QStringLiteral("Vesk")), 350u);
        QCOMPARE(Registry::nameForCode(60003), QStringLiteral("Vesk"));
    }
};

QTEST_GUILESS_MAIN(tst_Registry)
#include "tst_registry.moc"
