/*
 * Checks the values a new layout starts with, saves and reloads a filled layout in each stream
 * form, and loads hand-written streams of versions 12, 13, 61 and 62. Up to version 61 a text or a
 * number stands where later streams have a uuid and a name, and the loader discards both.
 */
#include "lx_objects/layout.h"
#include "lx_objects/lxobjectsregistry.h"

#include "oldstreams.h"

#include <QtTest>

using OldStreams::readAt;

class tst_Layout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void newLayout();
    void roundTrip_data();
    void roundTrip();
    void resourceForms_data();
    void resourceForms();
};

void tst_Layout::initTestCase()
{
    registerLxObjectClasses();
}

void tst_Layout::newLayout()
{
    Layout layout;
    QCOMPARE(layout.typeId(), 131u);
    QCOMPARE(layout.properties.size, QSize(800, 600));
    QCOMPARE(layout.properties.colour, 0xFFA0A0A4u);
    QCOMPARE(layout.properties.valueC, 24u);
    QCOMPARE(layout.properties.valueD, 4u);
    QVERIFY(layout.properties.flag);
    QCOMPARE(layout.properties.valueA, 0xFFFFFFFFu);
}

void tst_Layout::roundTrip_data()
{
    OldStreams::addFormRows();
}

void tst_Layout::roundTrip()
{
    QFETCH(bool, binary);
    // The fields get values that differ from the defaults, such as false for a flag that starts as
    // true, so a field lost on the way would be noticed.
    Layout layout;
    layout.valueA = 3;
    layout.name = QStringLiteral("Ground floor");
    layout.properties.size = QSize(1920, 1080);
    layout.properties.resourceUuid = QUuid::createUuid();
    layout.properties.resourceName = QStringLiteral("plan.png");
    layout.properties.valueB = 7;
    layout.properties.flag = false;
    layout.properties.colour = 0x80112233;
    layout.properties.valueC = 5;
    const auto loaded = OldStreams::roundTrip(layout, binary);
    QCOMPARE(loaded->name, layout.name);
    QCOMPARE(loaded->properties.size, QSize(1920, 1080));
    QCOMPARE(loaded->properties.resourceUuid, layout.properties.resourceUuid);
    QCOMPARE(loaded->properties.resourceName, layout.properties.resourceName);
    QCOMPARE(loaded->properties.valueB, quint8(7));
    QVERIFY(!loaded->properties.flag);
    QCOMPARE(loaded->properties.colour, 0x80112233u);
    QCOMPARE(loaded->properties.valueC, 5u);
    std::unique_ptr<Layout> copy(layout.clone());
    QCOMPARE(copy->properties.resourceName, layout.properties.resourceName);
    // A clone copies the contents but not the identity: it belongs to no database slot yet.
    QCOMPARE(copy->objectId(), Archive::NoObject);
}

// The rows lie on both sides of the two changes of form. They also show that a stored 0 for valueC
// loads as 1 in old and new versions alike, while 5 stays 5.
void tst_Layout::resourceForms_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<quint32>("storedC");
    QTest::addColumn<quint32>("valueC");
    QTest::newRow("12: a text there") << 12 << 5u << 5u;
    QTest::newRow("13: a number there") << 13 << 0u << 1u;
    QTest::newRow("61: a number there") << 61 << 5u << 5u;
    QTest::newRow("62: uuid and name") << 62 << 0u << 1u;
}

void tst_Layout::resourceForms()
{
    QFETCH(int, version);
    QFETCH(quint32, storedC);
    QFETCH(quint32, valueC);
    const quint16 v = quint16(version);
    const QUuid uuid = QUuid::createUuid();
    const auto layout = readAt<Layout>(v, [&](OutStream &out) {
        out << quint32(1) << QStringLiteral("L");
        out.writeOpeningTag(169, true);
        out << QSize(640, 480) << quint32(0xFFFFFFFF);
        // Exactly one form is written: a text up to 12, a number from 13 to 61, and a uuid with a
        // name from 62.
        if (v <= 12)
            out << QStringLiteral("old.bmp");
        else if (v <= 61)
            out << quint32(77);
        else
            out << uuid << QStringLiteral("plan.png");
        // These fields come after the resource, so their values are right only if the loader
        // skipped the old form by its exact length.
        out << quint8(2) << false << quint32(0xFF000000) << storedC << quint32(9);
        out.writeClosingTag(169);
    });
    const LayoutProperties &p = layout->properties;
    QCOMPARE(p.size, QSize(640, 480));
    QCOMPARE(p.resourceUuid, v >= 62 ? uuid : QUuid());
    QCOMPARE(p.resourceName, v >= 62 ? QStringLiteral("plan.png") : QString());
    QCOMPARE(p.valueB, quint8(2));
    QVERIFY(!p.flag);
    QCOMPARE(p.valueC, valueC);
    QCOMPARE(p.valueD, 9u);
}

QTEST_GUILESS_MAIN(tst_Layout)
#include "tst_layout.moc"
