/*
 * Stores the loopback switch in the versioned settings, reads it back through the network
 * settings, then overrides it for the process and checks that the stored value stays. The steps
 * share one settings instance and depend on their order.
 */
#include "net/networksettings.h"
#include "settings/versionedsettings.h"

#include <QStandardPaths>
#include <QtTest>

class tst_NetworkSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storedSettingIsRead();
};

void tst_NetworkSettings::storedSettingIsRead()
{
    // Test mode keeps the standard paths away from the user's own folders; it and both names are
    // set before the store is first asked for.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("VelmoraTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_networksettings"));
    VersionedSettings *settings = VersionedSettings::instance();
    settings->setValue(QLatin1String(NetworkSettings::admitLoopbackKey), true);
    settings->sync();

    QVERIFY(NetworkSettings::loopbackAdmitted());
    QVERIFY(settings->makeKey(QLatin1String(NetworkSettings::admitLoopbackKey)).endsWith("/Network/AdmitLoopbackInterface"));

    // The setter overrides the store for this process and writes nothing.
    NetworkSettings::setLoopbackAdmitted(false);
    QVERIFY(!NetworkSettings::loopbackAdmitted());
    QCOMPARE(settings->value(QLatin1String(NetworkSettings::admitLoopbackKey)).toBool(), true);

    // Removed again, so that no value is left behind for a later run.
    settings->remove(QLatin1String(NetworkSettings::admitLoopbackKey));
    settings->sync();
}

QTEST_GUILESS_MAIN(tst_NetworkSettings)
#include "tst_networksettings.moc"
