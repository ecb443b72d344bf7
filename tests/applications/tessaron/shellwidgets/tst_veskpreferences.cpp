#include "shellwidgets/veskpreferences.h"

#include "settings/versionedsettings.h"

#include <QAction>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTime>
#include <QtTest>

#include <set>

namespace {

const quint32 IdCount = VeskPreferences::IdCount;

struct Pinned
{
    quint32 id;
    const char *name;
    const char *key;
    QVariant fresh;
};

// Each id's key and fresh value as earlier releases write and read them, in id order, spelled out
// apart from the program's table.
const QVector<Pinned> &pinned()
{
    static const QVector<Pinned> rows = {
        {0, "0 backups", "Preference/System/NumBackupsToKeep", 1},
        {1, "1 server address", "Preference/Network/WebServerAddress", QString()},
        {2, "2 server port", "Preference/Network/WebServerPort", 20080},
        {3, "3 simultaneous syncs", "Preference/Network/SimultaneousSyncNum", 4},
        {4, "4 first hour", "Preference/Schedule/ColumnStart", 4u},
        {5, "5 create on click", "Preference/Schedule/CreateOnClick", 0},
        {6, "6 sync at time", "Preference/Sync/AtTime", false},
        {7, "7 sync time", "Preference/Sync/ScheduleTime", QTime(0, 0)},
        {8, "8 sync at send", "Preferences/Sync/AtSend", false},
        {9, "9 language", "Preference/Language", QString()},
    };
    return rows;
}

// The settings file itself, under the running version's group, without the store's
// inheritance from older versions.
QVariant stored(const QString &key)
{
    QSettings raw(VersionedSettings::organisationName(), VersionedSettings::applicationName());
    return raw.value(VersionedSettings::instance()->makeKey(key));
}

bool isStored(const QString &key)
{
    QSettings raw(VersionedSettings::organisationName(), VersionedSettings::applicationName());
    return raw.contains(VersionedSettings::instance()->makeKey(key));
}

// A value of the same type as the preference's default that differs from it.
QVariant otherValue(quint32 id)
{
    const QVariant fresh = VeskPreferences::instance()->defaultValue(id);
    switch (fresh.userType()) {
    case QMetaType::Bool:
        return !fresh.toBool();
    case QMetaType::QString:
        return QStringLiteral("zh-CN");
    case QMetaType::QTime:
        return QTime(6, 30);
    case QMetaType::UInt:
        return fresh.toUInt() + 3;
    default:
        return fresh.toInt() + 1;
    }
}

void resetAll()
{
    VeskPreferences *preferences = VeskPreferences::instance();
    for (quint32 id = 0; id < IdCount; ++id)
        preferences->setValue(id, preferences->defaultValue(id));
}

} // namespace

class tst_VeskPreferences : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void freshValuesAndKeys_data();
    void freshValuesAndKeys();
    void everyIdIsDefinedOnce();
    void restoreDefaults_data();
    void restoreDefaults();
    void atSendActionStoresAndAnnounces();
    void storedValuesAreReadBack_data();
    void storedValuesAreReadBack();
};

void tst_VeskPreferences::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("VelmoraTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_veskpreferences"));
    VersionedSettings *settings = VersionedSettings::instance();
    for (const Pinned &row : pinned())
        settings->remove(QLatin1String(row.key), true);
    // Earlier releases never read the singular form: a value there must not reach id 8.
    settings->setValue(QStringLiteral("Preference/Sync/AtSend"), true);
    settings->sync();

    // The first use reads the settings: nothing is stored under the ids' own keys.
    VeskPreferences *preferences = VeskPreferences::instance();
    QCOMPARE(preferences->value(VeskPreferences::WebServerPort), QVariant(20080));
    QCOMPARE(preferences->value(VeskPreferences::SyncAtSend), QVariant(false));
    QVERIFY(!preferences->action(VeskPreferences::SyncAtSend)->isChecked());
}

void tst_VeskPreferences::init()
{
    resetAll();
}

void tst_VeskPreferences::freshValuesAndKeys_data()
{
    QTest::addColumn<quint32>("id");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("fresh");

    for (const Pinned &row : pinned())
        QTest::newRow(row.name) << row.id << QString::fromLatin1(row.key) << row.fresh;
}

// Fresh value and key, then a change is written under the key and announced once, and setting
// the same value again neither writes nor announces.
void tst_VeskPreferences::freshValuesAndKeys()
{
    QFETCH(quint32, id);
    QFETCH(QString, key);
    QFETCH(QVariant, fresh);

    VeskPreferences *preferences = VeskPreferences::instance();
    QCOMPARE(preferences->key(id), key);
    QCOMPARE(preferences->value(id).userType(), fresh.userType());
    QCOMPARE(preferences->value(id), fresh);
    QCOMPARE(preferences->defaultValue(id), fresh);

    QSignalSpy changed(preferences, &Preferences::valueChanged);
    const QVariant other = otherValue(id);
    preferences->setValue(id, other);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toUInt(), uint(id));
    QCOMPARE(changed.at(0).at(1), other);
    QCOMPARE(preferences->value(id), other);
    QCOMPARE(stored(key).toString(), other.toString());

    // Removed behind the store's back, so that a write would show.
    VersionedSettings::instance()->remove(key);
    preferences->setValue(id, other);
    QCOMPARE(changed.size(), 1);
    QVERIFY(!isStored(key));
}

// Once each, under the key and default of its definition, its editor's name its own, and each
// section's preferences together under their one heading; and every id pinned.
void tst_VeskPreferences::everyIdIsDefinedOnce()
{
    VeskPreferences *preferences = VeskPreferences::instance();
    std::set<quint32> ids;
    std::set<QByteArray> editors;
    std::set<VeskPreferences::Section> sections;
    const QVector<VeskPreferences::Definition> &definitions = VeskPreferences::definitions();
    for (int index = 0; index < definitions.size(); ++index) {
        const VeskPreferences::Definition &preference = definitions.at(index);
        QVERIFY(ids.insert(preference.id).second);
        QVERIFY(editors.insert(preference.editor).second);
        if (index == 0 || definitions.at(index - 1).section != preference.section)
            QVERIFY(sections.insert(preference.section).second);
        QCOMPARE(preferences->key(preference.id), QLatin1String(preference.key));
        QCOMPARE(preferences->defaultValue(preference.id), preference.defaultValue);
    }
    QCOMPARE(ids.size(), size_t(IdCount));
    QCOMPARE(*ids.rbegin(), IdCount - 1);
    QVERIFY(!preferences->isDefined(IdCount));
    QCOMPARE(pinned().size(), int(IdCount));
    for (int id = 0; id < pinned().size(); ++id)
        QCOMPARE(pinned().at(id).id, quint32(id));
}

void tst_VeskPreferences::restoreDefaults_data()
{
    QTest::addColumn<int>("level");
    // The levels whose preferences a user of the level may change.
    QTest::addColumn<QList<int>>("changes");

    const QList<int> every = {Vesk::User::Admin, Vesk::User::Schedule, Vesk::User::Override};
    QTest::newRow("admin") << 0 << every;
    QTest::newRow("nobody logged in") << Vesk::User::NoUserLevel << every;
    QTest::newRow("schedule user") << 1 << QList<int>{Vesk::User::Schedule};
    QTest::newRow("override user") << 2 << QList<int>{Vesk::User::Override};
}

// Every preference but the language is changed first; the language stays at its default, so
// its restore must not be announced. What is reset is what Restore defaults resets and the level
// may change.
void tst_VeskPreferences::restoreDefaults()
{
    QFETCH(int, level);
    QFETCH(QList<int>, changes);

    VeskPreferences *preferences = VeskPreferences::instance();
    for (quint32 id = 0; id < IdCount; ++id) {
        if (id != VeskPreferences::Language)
            preferences->setValue(id, otherValue(id));
    }

    QSignalSpy changed(preferences, &Preferences::valueChanged);
    preferences->restoreDefaults(level);

    std::set<quint32> announced;
    for (const QList<QVariant> &arguments : changed)
        QVERIFY(announced.insert(arguments.at(0).toUInt()).second);
    for (const VeskPreferences::Definition &preference : VeskPreferences::definitions()) {
        const quint32 id = preference.id;
        const bool expectReset =
            preference.restore == VeskPreferences::Restore::ToDefault && changes.contains(preference.level);
        const QVariant expected = expectReset || id == VeskPreferences::Language ? preferences->defaultValue(id)
                                                                                 : otherValue(id);
        QCOMPARE(preferences->value(id), expected);
        QCOMPARE(announced.count(id) == 1, expectReset && id != VeskPreferences::Language);
    }
}

void tst_VeskPreferences::atSendActionStoresAndAnnounces()
{
    VeskPreferences *preferences = VeskPreferences::instance();
    for (quint32 id = 0; id < IdCount; ++id)
        QCOMPARE(preferences->action(id) != nullptr, id == VeskPreferences::SyncAtSend);

    QAction *atSend = preferences->action(VeskPreferences::SyncAtSend);
    QVERIFY(atSend->isCheckable());
    QVERIFY(!atSend->isChecked());
    QCOMPARE(atSend->text(), QStringLiteral("Start new programming when all data has been sent to the controllers"));

    QSignalSpy changed(preferences, &Preferences::valueChanged);
    atSend->setChecked(true);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toUInt(), uint(VeskPreferences::SyncAtSend));
    QCOMPARE(changed.at(0).at(1), QVariant(true));
    QCOMPARE(preferences->value(VeskPreferences::SyncAtSend), QVariant(true));
    QCOMPARE(stored(QStringLiteral("Preferences/Sync/AtSend")).toBool(), true);

    atSend->setChecked(false);
    QCOMPARE(changed.size(), 2);
    QCOMPARE(stored(QStringLiteral("Preferences/Sync/AtSend")).toBool(), false);

    // A change made elsewhere leaves the check mark where it was.
    preferences->setValue(VeskPreferences::SyncAtSend, true);
    QVERIFY(!atSend->isChecked());
    QCOMPARE(changed.size(), 3);

    // Its signals are those of the base alone.
    const QMetaObject *meta = preferences->metaObject();
    QCOMPARE(meta->className(), "VeskPreferences");
    QCOMPARE(meta->methodCount(), meta->methodOffset());
    QCOMPARE(meta->propertyCount(), meta->propertyOffset());
}

void tst_VeskPreferences::storedValuesAreReadBack_data()
{
    QTest::addColumn<quint32>("id");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("singular");
    QTest::addColumn<QVariant>("read");

    const QString atSend = QStringLiteral("Preferences/Sync/AtSend");
    const QString atSendSingular = QStringLiteral("Preference/Sync/AtSend");
    QTest::newRow("at send true") << 8u << atSend << QVariant(true) << QString() << QVariant(true);
    QTest::newRow("at send true, singular false") << 8u << atSend << QVariant(true) << atSendSingular
                                                  << QVariant(true);
    QTest::newRow("only the singular, true") << 8u << QString() << QVariant() << atSendSingular << QVariant(false);
    QTest::newRow("port") << 2u << "Preference/Network/WebServerPort" << QVariant(20081) << QString()
                          << QVariant(20081);
    QTest::newRow("port as text") << 2u << "Preference/Network/WebServerPort" << QVariant(QStringLiteral("20082"))
                                  << QString() << QVariant(20082);
    QTest::newRow("port not a number") << 2u << "Preference/Network/WebServerPort"
                                       << QVariant(QStringLiteral("eighty")) << QString() << QVariant(20080);
    QTest::newRow("first hour as text") << 4u << "Preference/Schedule/ColumnStart" << QVariant(QStringLiteral("7"))
                                        << QString() << QVariant(7u);
    QTest::newRow("first hour negative") << 4u << "Preference/Schedule/ColumnStart"
                                         << QVariant(QStringLiteral("-1")) << QString() << QVariant(4u);
    QTest::newRow("sync time") << 7u << "Preference/Sync/ScheduleTime" << QVariant(QTime(6, 30)) << QString()
                               << QVariant(QTime(6, 30));
    QTest::newRow("language") << 9u << "Preference/Language" << QVariant(QStringLiteral("zh-CN")) << QString()
                              << QVariant(QStringLiteral("zh-CN"));
}

// What a start finds in the settings file, read as the preferences read it at construction: in
// the preference's own type, the default for what does not convert, and id 8 only under its
// plural key (a singular value of the opposite state shows which key was read).
void tst_VeskPreferences::storedValuesAreReadBack()
{
    QFETCH(quint32, id);
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(QString, singular);
    QFETCH(QVariant, read);

    VeskPreferences *preferences = VeskPreferences::instance();
    VersionedSettings *settings = VersionedSettings::instance();
    const QString ownKey = preferences->key(id);
    settings->remove(ownKey, true);
    if (!key.isEmpty())
        settings->setValue(key, stored);
    if (!singular.isEmpty())
        settings->setValue(singular, !stored.toBool());
    settings->sync();

    const QVariant loaded = preferences->load(id, preferences->defaultValue(id));
    QCOMPARE(loaded.userType(), read.userType());
    QCOMPARE(loaded, read);

    settings->remove(ownKey, true);
    if (!singular.isEmpty())
        settings->remove(singular, true);
    settings->sync();
}

QTEST_MAIN(tst_VeskPreferences)
#include "tst_veskpreferences.moc"
