/*
 * Checks that LocationServices hands out a plain default object until another is installed, and
 * the same default again once null is installed. The default has an empty working folder and a
 * clipboard generation that is not null and does not change between calls.
 */
#include "model/locationservices.h"

#include <QtTest>

namespace {

class TestServices : public LocationServices
{
public:
    QString workingFolder() override { return QStringLiteral("/work/location"); }
    QUuid clipboardGeneration() override { return generation; }

    // Drawn once per object, so the answer stays the same and the test can compare with it.
    QUuid generation = QUuid::createUuid();
};

} // namespace

class tst_LocationServices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void plainServices();
    void installedServicesAnswer();
};

// Without the shell nothing is open, and a payload stamped by this run stays this run's.
void tst_LocationServices::plainServices()
{
    LocationServices *plain = LocationServices::instance();
    QVERIFY(plain);
    QCOMPARE(plain->workingFolder(), QString());
    const QUuid generation = plain->clipboardGeneration();
    QVERIFY(!generation.isNull());
    QCOMPARE(plain->clipboardGeneration(), generation);
}

void tst_LocationServices::installedServicesAnswer()
{
    LocationServices *plain = LocationServices::instance();
    TestServices services;
    LocationServices::setInstance(&services);
    QCOMPARE(LocationServices::instance(), static_cast<LocationServices *>(&services));
    QCOMPARE(LocationServices::instance()->workingFolder(), QStringLiteral("/work/location"));
    QCOMPARE(LocationServices::instance()->clipboardGeneration(), services.generation);
    // The services live on this function's stack, so they have to be uninstalled before it
    // returns.
    LocationServices::setInstance(nullptr);
    QCOMPARE(LocationServices::instance(), plain);
}

QTEST_GUILESS_MAIN(tst_LocationServices)
#include "tst_locationservices.moc"
