/*
 * Tests the recent files list first in memory and then with its copy in the versioned settings.
 * The in-memory tests follow order, limit, path matching and the number of changed signals. The
 * persistent ones write or read the numbered keys directly and compare them with what the list
 * holds. The store outlives a single test, so init empties the keys before each test and data row.
 */
#include "shellwidgets/persistentrecentfiles.h"
#include "shellwidgets/recentfiles.h"

#include "settings/versionedsettings.h"
#include "streams/softwareversion.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class tst_RecentFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void add_data();
    void add();
    void removeAndClear();
    void savedUnderNumberedKeys();
    void loadSkipsWhatIsNotAStoredFile_data();
    void loadSkipsWhatIsNotAStoredFile();
    void removedEntryIsNotInheritedBack();

private:
    QString makeFile(const QString &name);
    void clearKeys();

    QTemporaryDir m_dir;
    // Entries are stored under this text followed by a number counted from 1, the newest first.
    const QString m_key = QStringLiteral("File/RecentFile");
};

void tst_RecentFiles::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("VelmoraTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_recentfiles"));
    QVERIFY(m_dir.isValid());
    // Has to exist so that paths through "sub/.." lead to real files; it also serves as the folder
    // that load must skip.
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("sub")));
}

void tst_RecentFiles::init()
{
    clearKeys();
}

void tst_RecentFiles::clearKeys()
{
    // One key more than the five entries the lists here may hold, so that an entry written past
    // the limit would not survive into the next test.
    for (int i = 1; i <= 6; ++i)
        VersionedSettings::instance()->remove(m_key + QString::number(i), true);
}

// Creates or overwrites the file and returns its canonical path, so results compare equal even
// where the temporary folder is reached through a symbolic link. Gives an empty string if the file
// cannot be opened.
QString tst_RecentFiles::makeFile(const QString &name)
{
    const QString path = m_dir.path() + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("x");
    return QFileInfo(path).canonicalFilePath();
}

// Each row adds the paths in order (an existing file where named "@name", else a path under
// the temporary folder that does not exist) and compares the list.
void tst_RecentFiles::add_data()
{
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<bool>("caseInsensitive");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("changes");

    // Six adds to a list of five push out a, the first one, and leave f, e, d, c, b, with one
    // signal per add.
    QTest::newRow("sixth drops the oldest")
        << QStringList{"@a", "@b", "@c", "@d", "@e", "@f"} << false << QStringList{"@f", "@e", "@d", "@c", "@b"} << 6;
    QTest::newRow("listed file moves to the front once")
        << QStringList{"@a", "@b", "@c", "@a"} << false << QStringList{"@a", "@c", "@b"} << 4;
    QTest::newRow("parent segment of an existing file")
        << QStringList{"@a", "@b", "sub/../@a"} << false << QStringList{"@a", "@b"} << 3;
    // A missing file has no canonical path, yet "sub/../gone.tsn" must still match the listed
    // "gone.tsn" and move it to the front instead of adding a second entry.
    QTest::newRow("parent segment of a missing file")
        << QStringList{"gone.tsn", "other.tsn", "sub/../gone.tsn"} << false << QStringList{"gone.tsn", "other.tsn"} << 3;
    QTest::newRow("case differs, case-sensitive")
        << QStringList{"Gone.tsn", "gone.tsn"} << false << QStringList{"gone.tsn", "Gone.tsn"} << 2;
    // The match ignores case, so the entry moves to the front, but the list then shows the
    // spelling added last.
    QTest::newRow("case differs, case-insensitive takes the new text")
        << QStringList{"Gone.tsn", "other.tsn", "gone.tsn"} << true << QStringList{"gone.tsn", "other.tsn"} << 3;
    // The refused add returns false and emits nothing, which leaves one change for two calls.
    QTest::newRow("empty path refused") << QStringList{"@a", ""} << false << QStringList{"@a"} << 1;
}

void tst_RecentFiles::add()
{
    QFETCH(QStringList, added);
    QFETCH(bool, caseInsensitive);
    QFETCH(QStringList, expected);
    QFETCH(int, changes);

    const QString base = QFileInfo(m_dir.path()).canonicalFilePath() + QLatin1Char('/');
    // Turns a row's entry into a full path without tidying it. For "sub/../@a" the mark is
    // removed, the file "a" is created from the last segment, and the returned path still contains
    // "sub/../a", so that add has to resolve it.
    auto resolve = [&](QString entry) {
        if (entry.isEmpty())
            return entry;
        const bool existing = entry.contains(QLatin1Char('@'));
        entry.remove(QLatin1Char('@'));
        if (existing)
            makeFile(entry.section(QLatin1Char('/'), -1));
        return base + entry;
    };

    RecentFiles recent(5);
    if (caseInsensitive)
        recent.setCaseSensitivity(Qt::CaseInsensitive);
    QSignalSpy changed(&recent, &RecentFiles::changed);
    for (const QString &entry : added)
        QCOMPARE(recent.add(resolve(entry)), !entry.isEmpty());

    QStringList expectedPaths;
    for (const QString &entry : expected)
        expectedPaths.append(resolve(entry));
    QCOMPARE(recent.files(), expectedPaths);
    QCOMPARE(changed.count(), changes);
}

void tst_RecentFiles::removeAndClear()
{
    const QString a = makeFile(QStringLiteral("a"));
    RecentFiles recent(5);
    recent.add(a);
    // Created after the first add, so counting starts at zero with one file listed.
    QSignalSpy changed(&recent, &RecentFiles::changed);

    QVERIFY(!recent.remove(m_dir.path() + QStringLiteral("/missing")));
    QCOMPARE(changed.count(), 0);
    // Names the listed file by a different route; remove has to resolve the path before it looks
    // for it.
    QVERIFY(recent.remove(m_dir.path() + QStringLiteral("/sub/../a")));
    QCOMPARE(changed.count(), 1);
    QVERIFY(recent.files().isEmpty());

    // The list is already empty, so clear must stay silent. The add and the clear that follow
    // bring the count from 1 to 3.
    recent.clear();
    QCOMPARE(changed.count(), 1);
    recent.add(a);
    recent.clear();
    QCOMPARE(changed.count(), 3);
    QVERIFY(recent.files().isEmpty());
}

void tst_RecentFiles::savedUnderNumberedKeys()
{
    VersionedSettings *settings = VersionedSettings::instance();
    const QStringList paths{makeFile("a"), makeFile("b"), makeFile("c"), makeFile("d"), makeFile("e"),
                            makeFile("f")};
    PersistentRecentFiles recent(m_key, 5);
    for (const QString &path : paths)
        recent.add(path);
    // No save is called: each add has to write the keys itself. Key 1 holds paths.at(5), the
    // newest, and key 5 holds paths.at(1); the oldest path was dropped.
    for (int i = 1; i <= 5; ++i)
        QCOMPARE(settings->value(QStringLiteral("File/RecentFile%1").arg(i)).toString(), paths.at(6 - i));
    QVERIFY(!settings->contains(QStringLiteral("File/RecentFile6")));

    // Removing the newest moves the other four up by one key, so key 1 now holds paths.at(4) and
    // the vacated key 5 must be deleted.
    recent.remove(paths.at(5));
    QCOMPARE(settings->value(QStringLiteral("File/RecentFile1")).toString(), paths.at(4));
    QVERIFY(!settings->contains(QStringLiteral("File/RecentFile5")));

    recent.clear();
    for (int i = 1; i <= 5; ++i)
        QVERIFY(!settings->contains(QStringLiteral("File/RecentFile%1").arg(i)));
}

// Stored entries 1 to 5; each row spoils one, which load skips while keeping the others' order.
void tst_RecentFiles::loadSkipsWhatIsNotAStoredFile_data()
{
    QTest::addColumn<int>("spoiled");
    QTest::addColumn<QVariant>("storedValue");

    // %DIR% stands for the temporary folder and is filled in by the test before the value is
    // stored.
    QTest::newRow("file deleted") << 2 << QVariant(QStringLiteral("%DIR%/deleted.tsn"));
    QTest::newRow("a folder") << 3 << QVariant(QStringLiteral("%DIR%/sub"));
    QTest::newRow("not a string") << 1 << QVariant(42);
    QTest::newRow("empty") << 5 << QVariant(QString());
    // An invalid variant tells the test to write nothing, which leaves a hole between keys 3 and 5
    // that load must read past.
    QTest::newRow("missing key") << 4 << QVariant();
}

void tst_RecentFiles::loadSkipsWhatIsNotAStoredFile()
{
    QFETCH(int, spoiled);
    QFETCH(QVariant, storedValue);

    VersionedSettings *settings = VersionedSettings::instance();
    QStringList expected;
    for (int i = 1; i <= 5; ++i) {
        const QString key = m_key + QString::number(i);
        if (i != spoiled) {
            const QString path = makeFile(QStringLiteral("stored%1.tsn").arg(i));
            settings->setValue(key, path);
            expected.append(path);
        } else if (storedValue.isValid()) {
            QVariant value = storedValue;
            if (value.userType() == QMetaType::QString)
                value = value.toString().replace(QStringLiteral("%DIR%"), m_dir.path());
            settings->setValue(key, value);
        }
    }

    PersistentRecentFiles recent(m_key, 5);
    QSignalSpy changed(&recent, &RecentFiles::changed);
    recent.load();
    QCOMPARE(recent.files(), expected);
    // Filling the list from the store does not count as a change, even when an entry was skipped.
    QCOMPARE(changed.count(), 0);

    // The next save closes the gap.
    recent.save();
    // With entry 2 spoiled, the files stored as 1, 3, 4 and 5 now occupy keys 1 to 4, and the
    // leftover key 5 has to go.
    for (int i = 1; i <= 4; ++i)
        QCOMPARE(settings->value(m_key + QString::number(i)).toString(), expected.at(i - 1));
    QVERIFY(!settings->contains(m_key + QStringLiteral("5")));
}

void tst_RecentFiles::removedEntryIsNotInheritedBack()
{
    // The same store as an older version's program would use, inherited by the running one.
    VersionedSettings *settings = VersionedSettings::instance();
    const QString olderGroup = SoftwareVersion::fromString(QStringLiteral("1.0.0")).toString(true);
    // Makes sure the group name reads back as a version and lies below the running one, since only
    // then can its entries count as inherited.
    QVERIFY(SoftwareVersion::fromString(olderGroup) < settings->version());
    const QString a = makeFile(QStringLiteral("old-a.tsn"));
    const QString b = makeFile(QStringLiteral("old-b.tsn"));
    {
        // Writes past VersionedSettings to place the values in the older group. The sync and the
        // end of the block get them stored before the settings instance is replaced.
        QSettings raw(VersionedSettings::organisationName(), VersionedSettings::applicationName());
        raw.setValue(olderGroup + QStringLiteral("/File/RecentFile1"), a);
        raw.setValue(olderGroup + QStringLiteral("/File/RecentFile2"), b);
        raw.sync();
    }
    // The settings pointer taken above is not used after this point; the lists below go through
    // the instance themselves.
    VersionedSettings::releaseInstance();

    PersistentRecentFiles recent(m_key, 5);
    recent.load();
    QCOMPARE(recent.files(), (QStringList{a, b}));
    QVERIFY(recent.remove(b));

    // A new instance and a new list show that the removal lives in the store and not just in
    // memory: b was written to the older group, yet loading must give a alone.
    VersionedSettings::releaseInstance();
    PersistentRecentFiles reloaded(m_key, 5);
    reloaded.load();
    QCOMPARE(reloaded.files(), QStringList{a});
}

QTEST_MAIN(tst_RecentFiles)
#include "tst_recentfiles.moc"
