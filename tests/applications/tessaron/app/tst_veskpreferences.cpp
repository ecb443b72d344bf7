/*
 * Checks the settings key and the default of six preferences, then that values pass between
 * VeskPreferences and the VersionedSettings store in both directions. The order matters:
 * initTestCase prepares the store before the preferences object is first asked for, and the last
 * test reads what was prepared, changes the port and removes both entries again.
 */
#include "veskpreferences.h"

#include "settings/versionedsettings.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

class tst_VeskPreferences : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void keysAndDefaults_data();
    void keysAndDefaults();
    void storedValueIsReadAndChangeAnnounced();
};

void tst_VeskPreferences::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("VelmoraTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_veskpreferences"));
    VersionedSettings *settings = VersionedSettings::instance();
    // A run that stopped early may have left a port of 20081 behind, which would hide the default
    // that the last test expects.
    settings->remove(QStringLiteral("Preference/Network/WebServerAddress"));
    settings->remove(QStringLiteral("Preference/Network/WebServerPort"));
    // Read back by the preferences object made below.
    settings->setValue(QStringLiteral("Preference/Network/SimultaneousSyncNum"), 9);
    settings->sync();
}

void tst_VeskPreferences::keysAndDefaults_data()
{
    // The ids are cast to quint32 in each row because the streamed type has to match the column
    // type.
    QTest::addColumn<quint32>("id");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("defaultValue");

    QTest::newRow("server address") << quint32(VeskPreferences::WebServerAddress)
                                    << "Preference/Network/WebServerAddress" << QVariant(QString());
    QTest::newRow("server port") << quint32(VeskPreferences::WebServerPort) << "Preference/Network/WebServerPort"
                                 << QVariant(20080);
    // The default stays 4 although the store holds 9, so this row also shows that defaultValue
    // does not return the stored value.
    QTest::newRow("simultaneous syncs") << quint32(VeskPreferences::SimultaneousSyncNum)
                                        << "Preference/Network/SimultaneousSyncNum" << QVariant(4);
    QTest::newRow("sync at time") << quint32(VeskPreferences::SyncAtTime) << "Preference/Sync/AtTime"
                                  << QVariant(false);
    QTest::newRow("sync schedule time") << quint32(VeskPreferences::SyncScheduleTime)
                                        << "Preference/Sync/ScheduleTime" << QVariant(QTime(0, 0));
    QTest::newRow("sync at send") << quint32(VeskPreferences::SyncAtSend) << "Preferences/Sync/AtSend"
                                  << QVariant(false);
}

void tst_VeskPreferences::keysAndDefaults()
{
    QFETCH(quint32, id);
    QFETCH(QString, key);
    QFETCH(QVariant, defaultValue);

    QCOMPARE(VeskPreferences::instance()->key(id), key);
    QCOMPARE(VeskPreferences::instance()->defaultValue(id), defaultValue);
}

void tst_VeskPreferences::storedValueIsReadAndChangeAnnounced()
{
    VeskPreferences *preferences = VeskPreferences::instance();
    // No port is stored, so the default answers. The 9 differs from the default of 4 and can only
    // have come from the store.
    QCOMPARE(preferences->value(VeskPreferences::WebServerPort).toInt(), 20080);
    QCOMPARE(preferences->value(VeskPreferences::SimultaneousSyncNum).toInt(), 9);

    // The spy must exist before setValue, since it records only signals sent after it was
    // connected.
    QSignalSpy changed(preferences, &Preferences::valueChanged);
    preferences->setValue(VeskPreferences::WebServerPort, 20081);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toUInt(), uint(VeskPreferences::WebServerPort));
    // Read from the store itself and not through the preferences, which proves that the change was
    // passed on.
    QCOMPARE(VersionedSettings::instance()->value(QStringLiteral("Preference/Network/WebServerPort")).toInt(), 20081);

    // Reached only when the checks above pass, because a failed QCOMPARE leaves the function.
    VersionedSettings::instance()->remove(QStringLiteral("Preference/Network/WebServerPort"));
    VersionedSettings::instance()->remove(QStringLiteral("Preference/Network/SimultaneousSyncNum"));
}

// A core application is enough here, as no widget is created.
QTEST_GUILESS_MAIN(tst_VeskPreferences)
#include "tst_veskpreferences.moc"
