/*
 * Checks the settings store that keeps its keys in one group per program version, the mending of
 * damaged settings files, the preferences built on the store, and saved window geometry. Most
 * tests prepare the file through a plain QSettings, start a VersionedSettings for version 2.7.7,
 * and compare what it answers with what the plain store or the bytes of the file hold. Groups such
 * as 2.7.0 or 2.8.0 written by hand stand for older and newer programs. The tests share one file,
 * so its folder is redirected before any store opens and its contents are cleared before each
 * test.
 */
#include "settings/preferences.h"
#include "settings/settingsfilecheck.h"
#include "settings/storedwindowgeometry.h"
#include "settings/versionedsettings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <condition_variable>
#include <mutex>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Its group is named 2.7.7, without the last zero; the keys spelled out in the tests depend on
// that name.
const SoftwareVersion Running(2, 7, 7, 0);

// Names the organisation and application outright, so it opens the same file whatever the running
// application is called. QSettings objects on one file in one process share their contents, so a
// new object sees at once what VersionedSettings has set.
QSettings rawStore()
{
    return QSettings(QStringLiteral("Velmora Ruvudeva"), QStringLiteral("Tessaron"));
}

// Writes the store's file as bytes, with a time of its own so that Qt's cache of settings files
// reads it afresh.
void writeStoreFile(const QByteArray &text)
{
    // Rises with each call, so the first file is stamped 1,500,000,001 and the next 1,500,000,002;
    // two files of equal size written within one second still differ.
    static qint64 written = 0;
    const QString path = rawStore().fileName();
    QFile::remove(path);
    QFile file(path);
    // A failing check here returns only from this helper: the calling test is marked as failed but
    // carries on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(text), qint64(text.size()));
    QVERIFY(file.setFileTime(QDateTime::fromSecsSinceEpoch(1'500'000'000 + ++written), QFileDevice::FileModificationTime));
}

// A file that is missing or cannot be opened gives the same empty result as an empty one.
QByteArray readStoreFile()
{
    QFile file(rawStore().fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Three preferences with ids that leave gaps, and a counter that tells a test whether a change got
// as far as being stored.
class DisplayPreferences : public Preferences
{
public:
    enum : quint32 { Workers = 1, Theme = 2, Scale = 7 };

    explicit DisplayPreferences(const SoftwareVersion &version)
        : Preferences(version)
    {
        define(Workers, QStringLiteral("Server/Workers"), 4);
        define(Theme, QStringLiteral("View/Theme"), QStringLiteral("light"));
        define(Scale, QStringLiteral("View/Scale"), 1.0);
    }

    int persisted = 0;

    // Counts first, then hands over to the base class, which does the storing; without that call
    // nothing would reach the file.
    void persist(quint32 id, const QVariant &value) override
    {
        ++persisted;
        Preferences::persist(id, value);
    }
};

} // namespace

class tst_Settings : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    // The user folder is set for both formats because setPath() affects only the format it names,
    // and only QSettings objects created after it.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    }

    // Clears the store's own file only. A test that writes the organisation's fallback file has to
    // remove it itself.
    void init() { rawStore().clear(); }

    void storeLivesUnderOrganisationAndApplication()
    {
        VersionedSettings settings(Running);
        settings.setValue(QStringLiteral("File/LastMediaClip"), QStringLiteral("/media/a.mp4"));
        // Brings the value to disk, so that the file's existence can be checked while the store is
        // still alive.
        settings.sync();
        QSettings raw = rawStore();
        QVERIFY(raw.fileName().startsWith(m_dir.path()));
        QCOMPARE(QFileInfo(raw.fileName()).dir().dirName(), QStringLiteral("Velmora Ruvudeva"));
        QVERIFY(QFileInfo::exists(raw.fileName()));
        QCOMPARE(raw.value(QStringLiteral("2.7.7/File/LastMediaClip")).toString(), QStringLiteral("/media/a.mp4"));
        QCOMPARE(settings.group(), QStringLiteral("2.7.7"));
    }

    void storeIsCreatedPrivateFromItsFirstByte()
    {
        // Watch the folder: a file made with the umask's mode and narrowed afterwards shows an
        // attribute change of its own name.
        const QString path = rawStore().fileName();
        // The store has to create the file itself for its creation to appear among the events.
        QFile::remove(path);
        // A watch can be set only on a folder that exists.
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        // Without IN_NONBLOCK the reading loop below would wait for further events; with it,
        // read() fails once the queue is empty and the loop ends.
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        QVERIFY(::inotify_add_watch(watch, QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                                    IN_CREATE | IN_ATTRIB)
                >= 0);
        // With an empty mask the file gets exactly the mode its creator asks for, so the expected
        // 0600 cannot come from the environment. The block after this ends the store's life, and
        // with it the writing, before the mask is put back.
        const mode_t previousMask = ::umask(0);
        {
            VersionedSettings settings(Running);
            settings.setValue(QStringLiteral("Mail/ApiKey"), QStringLiteral("secret"));
        }
        ::umask(previousMask);
        QList<quint32> events; // of the store's own name
        // The events are read in place through a cast pointer, so the buffer needs the alignment
        // of the structure.
        alignas(inotify_event) char buffer[8192];
        ssize_t got;
        while ((got = ::read(watch, buffer, sizeof buffer)) > 0) {
            for (char *at = buffer; at < buffer + got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(at);
                // Events about the watched folder itself carry no name and have a length of zero.
                if (event->len > 0 && QFile::decodeName(event->name) == QFileInfo(path).fileName())
                    events.append(event->mask & (IN_CREATE | IN_ATTRIB));
                // Records vary in size: the fixed part is followed by len bytes of name, padding
                // included.
                at += sizeof(inotify_event) + event->len;
            }
        }
        ::close(watch);
        // value(0) yields 0 for an empty list, so a creation that was not seen fails the
        // comparison instead of reading past the end.
        QCOMPARE(events.value(0), quint32(IN_CREATE));
        QVERIFY(!events.contains(quint32(IN_ATTRIB)));
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        // The mask drops the file type and keeps the permission bits with the three special ones.
        QCOMPARE(int(st.st_mode & 07777), 0600);
        QCOMPARE(rawStore().value(QStringLiteral("2.7.7/Mail/ApiKey")).toString(), QStringLiteral("secret"));
    }

    void storeIsPrivateToItsOwner()
    {
        QFile::remove(rawStore().fileName());
        VersionedSettings settings(Running);
        // Asks the file afresh on each call. A missing file would also give 0, so the owner's bit
        // is checked before the first use, which shows too that starting the store creates the
        // file.
        const auto othersBits = [] {
            return int(QFile::permissions(rawStore().fileName())
                       & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                          | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther));
        };
        QVERIFY(QFile::permissions(rawStore().fileName()) & QFileDevice::ReadOwner);
        QCOMPARE(othersBits(), 0);
        settings.setValue(QStringLiteral("Mail/ApiKey"), QStringLiteral("secret"));
        settings.sync();
        // Repeated because the write to disk must not widen the mode either.
        QCOMPARE(othersBits(), 0);
        QCOMPARE(rawStore().value(QStringLiteral("2.7.7/Mail/ApiKey")).toString(), QStringLiteral("secret"));
    }

    void olderVersionsNewestFirst()
    {
        {
            // The block ends before the store starts, so that the QSettings destructor has written
            // the groups to the file by then.
            QSettings raw = rawStore();
            raw.setValue(QStringLiteral("2.5.0/K"), 1);
            raw.setValue(QStringLiteral("2.6.1/InheritsOlderVersions"), false);
            raw.setValue(QStringLiteral("2.7.0/K"), 1);
            // A release candidate comes before its release, so it counts as older than 2.7.7; its
            // name is listed with a stop in place of the space.
            raw.setValue(QStringLiteral("2.7.7 RC2/K"), 1);
            raw.setValue(QStringLiteral("2.8.0/K"), 1);
            // Listed as 2.6.0: a short group name is filled up to three numbers.
            raw.setValue(QStringLiteral("2.6/K"), 1);
            // Names the same version as the group 2.5.0, which comes after it and decides.
            raw.setValue(QStringLiteral("2.5/InheritsOlderVersions"), false);
            raw.setValue(QStringLiteral("Window/K"), 1);
        }
        VersionedSettings settings(Running);
        QStringList names;
        QList<bool> inherits;
        for (const auto &entry : settings.olderVersions()) {
            names.append(entry.second.name);
            inherits.append(entry.second.inherits);
        }
        // 2.8.0 is left out as newer than the running version, and Window because it names no
        // version.
        QCOMPARE(names, (QStringList{"2.7.7.RC2", "2.7.0", "2.6.1", "2.6.0", "2.5.0"}));
        // A group without an entry of its own counts as inheriting; 2.6.1 alone is false here.
        QCOMPARE(inherits, (QList<bool>{true, true, false, true, true}));
    }

    void inheritance_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("expected");

        QTest::newRow("own value first") << "Own" << QVariant(QStringLiteral("own"));
        QTest::newRow("from the newest older version") << "A" << QVariant(QStringLiteral("2.7.0"));
        // The search passes 2.7.0, which lacks B, and stops at 2.6.1, so the value in 2.5.0 is not
        // reached.
        QTest::newRow("from a version that does not inherit") << "B" << QVariant(QStringLiteral("2.6.1"));
        // C lies only in 2.5.0. Since 2.6.1 does not inherit, the search ends there and the
        // default comes back.
        QTest::newRow("never past a version that does not inherit") << "C" << QVariant(QStringLiteral("default"));
        QTest::newRow("never from a newer version") << "D" << QVariant(QStringLiteral("default"));
        QTest::newRow("missing everywhere") << "E" << QVariant(QStringLiteral("default"));
    }

    void inheritance()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, expected);
        {
            QSettings raw = rawStore();
            raw.setValue(QStringLiteral("2.7.7/Own"), QStringLiteral("own"));
            raw.setValue(QStringLiteral("2.7.0/A"), QStringLiteral("2.7.0"));
            raw.setValue(QStringLiteral("2.6.1/A"), QStringLiteral("2.6.1"));
            raw.setValue(QStringLiteral("2.6.1/B"), QStringLiteral("2.6.1"));
            raw.setValue(QStringLiteral("2.6.1/InheritsOlderVersions"), false);
            raw.setValue(QStringLiteral("2.5.0/B"), QStringLiteral("2.5.0"));
            raw.setValue(QStringLiteral("2.5.0/C"), QStringLiteral("2.5.0"));
            raw.setValue(QStringLiteral("2.8.0/D"), QStringLiteral("2.8.0"));
        }
        VersionedSettings settings(Running);
        QCOMPARE(settings.value(key, QStringLiteral("default")), expected);
        // A value that was found ends up in the running version's group, copied there if it was
        // inherited; a default is not stored.
        const bool found = expected != QVariant(QStringLiteral("default"));
        QCOMPARE(rawStore().contains(QStringLiteral("2.7.7/") + key), found);
    }

    // The older version is listed as 2.6.0 while its value lies under 2.6/K, so the lookup misses
    // it and gives the default.
    void shortGroupNameIsNotFound()
    {
        rawStore().setValue(QStringLiteral("2.6/K"), 5);
        VersionedSettings settings(Running);
        QCOMPARE(settings.value(QStringLiteral("K"), -1).toInt(), -1);
    }

    void inheritedValueIsCopiedOnFirstRead()
    {
        rawStore().setValue(QStringLiteral("2.7.0/K"), 1);
        VersionedSettings settings(Running);
        QCOMPARE(settings.value(QStringLiteral("K")).toInt(), 1);
        // Changed after the first read. The store still answers 1, because that read copied the
        // value into its own group.
        rawStore().setValue(QStringLiteral("2.7.0/K"), 2);
        QCOMPARE(settings.value(QStringLiteral("K")).toInt(), 1);
        QCOMPARE(rawStore().value(QStringLiteral("2.7.7/K")).toInt(), 1);
    }

    void readingWithoutInheritance()
    {
        rawStore().setValue(QStringLiteral("2.7.0/K"), 1);
        VersionedSettings settings(Running);
        // The third argument turns inheritance off: the default is returned and nothing is copied.
        QCOMPARE(settings.value(QStringLiteral("K"), 9, false).toInt(), 9);
        QVERIFY(!rawStore().contains(QStringLiteral("2.7.7/K")));
    }

    void removeOwnAndOlder()
    {
        {
            QSettings raw = rawStore();
            raw.setValue(QStringLiteral("2.7.7/K"), 1);
            raw.setValue(QStringLiteral("2.7.0/K"), 2);
            raw.setValue(QStringLiteral("2.5.0/K"), 3);
            raw.setValue(QStringLiteral("2.8.0/K"), 4);
        }
        VersionedSettings settings(Running);
        // Without the second argument only the running version's value goes; the older ones stay
        // stored.
        settings.remove(QStringLiteral("K"));
        QVERIFY(!rawStore().contains(QStringLiteral("2.7.7/K")));
        QVERIFY(rawStore().contains(QStringLiteral("2.7.0/K")));
        // With it the key also goes from each older group, here 2.7.0 and 2.5.0, while the newer
        // 2.8.0 keeps its own.
        settings.remove(QStringLiteral("K"), true);
        QVERIFY(!rawStore().contains(QStringLiteral("2.7.0/K")));
        QVERIFY(!rawStore().contains(QStringLiteral("2.5.0/K")));
        QVERIFY(rawStore().contains(QStringLiteral("2.8.0/K")));
    }

    void clearedAtStartAndOnlyOnce()
    {
        {
            QSettings raw = rawStore();
            raw.setValue(QStringLiteral("2.7.7/A"), 1);
            raw.setValue(QStringLiteral("2.7.7/Group/B"), 2);
            // The constructor acts on this entry: it empties the group, nested keys included, sets
            // the entry to false so that the next start keeps its values, and turns inheritance
            // off so that older values do not come back.
            raw.setValue(QStringLiteral("2.7.7/ClearSettingsOnStartup"), true);
            raw.setValue(QStringLiteral("2.7.0/Kept"), 3);
        }
        {
            VersionedSettings settings(Running);
            QVERIFY(!settings.contains(QStringLiteral("A")));
            QVERIFY(!settings.contains(QStringLiteral("Group/B")));
            QCOMPARE(rawStore().value(QStringLiteral("2.7.7/ClearSettingsOnStartup")), QVariant(false));
            QCOMPARE(rawStore().value(QStringLiteral("2.7.7/InheritsOlderVersions")), QVariant(false));
            QCOMPARE(rawStore().value(QStringLiteral("2.7.0/Kept")).toInt(), 3);
            settings.setValue(QStringLiteral("A"), 10);
        }
        VersionedSettings next(Running);
        QCOMPARE(next.value(QStringLiteral("A")).toInt(), 10);

        // The cleared version passes nothing older on to a later version.
        VersionedSettings later(SoftwareVersion(2, 8, 0, 0));
        // A comes from 2.7.7, the nearest older version. Kept lies in 2.7.0, behind a version that
        // no longer inherits, so it stays out of reach.
        QCOMPARE(later.value(QStringLiteral("A")).toInt(), 10);
        QVERIFY(!later.value(QStringLiteral("Kept")).isValid());
    }

    void emptyVersionUsesKeysUnchanged()
    {
        rawStore().setValue(QStringLiteral("2.7.0/K"), 1);
        rawStore().setValue(QStringLiteral("ClearSettingsOnStartup"), true);
        rawStore().setValue(QStringLiteral("Loose"), 2);
        // Without a version there is no group: the clear entry is read from the top level, and the
        // clearing removes Loose but not the value in 2.7.0.
        VersionedSettings settings{SoftwareVersion()};
        QCOMPARE(settings.group(), QString());
        QCOMPARE(settings.makeKey(QStringLiteral("K")), QStringLiteral("K"));
        QCOMPARE(settings.makeKey(QStringLiteral("K"), QStringLiteral("2.7.0")), QStringLiteral("2.7.0/K"));
        // Empty although 2.7.0 is in the file, so a store without a version inherits nothing.
        QVERIFY(settings.olderVersions().empty());
        // Clearing without a version group leaves the versions' groups alone.
        QVERIFY(!rawStore().contains(QStringLiteral("Loose")));
        QCOMPARE(rawStore().value(QStringLiteral("2.7.0/K")).toInt(), 1);
    }

    // Every kind of stored value whose size or depth lies: the store starts, the key reads as its
    // default, the log names the file and the key, and the file keeps everything else.
    void damagedValuesFallBackToTheirDefaults_data()
    {
        // The line goes into the file as it stands, the key is the name under which a plain
        // QSettings finds it, and the problem is a piece of text that the warning has to contain.
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("problem");

        // Claims as many entries or bytes as a signed 32-bit number can hold, with none of them
        // following. A reader that reserved room by the claim would ask for an enormous block.
        const QByteArray claimsAll = "\\x7f\\xff\\xff\\xff";
        QTest::newRow("list of 2^31 - 1 entries") << "k=@Variant(\\0\\0\\0\\t" + claimsAll + ")" << "k" << "entries";
        QTest::newRow("map") << "k=@Variant(\\0\\0\\0\\b" + claimsAll + ")" << "k" << "entries";
        QTest::newRow("hash") << "k=@Variant(\\0\\0\\0\\x1c" + claimsAll + ")" << "k" << "entries";
        QTest::newRow("text list") << "k=@Variant(\\0\\0\\0\\v" + claimsAll + ")" << "k" << "entries";
        QTest::newRow("byte array list") << "k=@Variant(\\0\\0\\0\\x31" + claimsAll + ")" << "k" << "entries";
        QTest::newRow("text") << QByteArray("k=@Variant(\\0\\0\\0\\n\\0\\x10\\0\\0)") << "k" << "text of 1048576 bytes";
        QTest::newRow("text of an odd length") << QByteArray("k=@Variant(\\0\\0\\0\\n\\0\\0\\0\\x3\\0\\x61\\0)") << "k" << "odd";
        QTest::newRow("byte array") << "k=@Variant(\\0\\0\\0\\f" + claimsAll + ")" << "k" << "bytes";
        QTest::newRow("bit array") << QByteArray("k=@Variant(\\0\\0\\0\\r\\xff\\xff\\xff\\xfe)") << "k" << "ends inside";
        QTest::newRow("address") << "k=@Variant(\\0\\0\\0\\x11" + claimsAll + ")" << "k" << "bytes";
        QTest::newRow("number cut short") << QByteArray("k=@Variant(\\0\\0\\0\\x2\\0\\0)") << "k" << "ends inside";
        QTest::newRow("list in a list in a list") << "k=@Variant(" + QByteArray("\\0\\0\\0\\t\\0\\0\\0\\x1").repeated(40) + "\\0\\0\\0\\x2\\0\\0\\0\\x1)" << "k" << "deeper";
        // Here the entries are really there, 100,001 of them, so the row meets the limit of
        // 100,000 itself and not a count that lies.
        QTest::newRow("too many entries") << "k=@Variant(\\0\\0\\0\\v\\0\\x1\\x86\\xa1" + QByteArray("\\0\\0\\0\\0").repeated(100'001) + ")" << "k" << "more than 100000";
        QTest::newRow("type registered by name") << QByteArray("k=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\bGradient)") << "k" << "Gradient";
        QTest::newRow("picture") << QByteArray("k=@Variant(\\0\\0\\0\\x46\\0\\0\\0\\0)") << "k" << "QImage";
        QTest::newRow("regular expression") << QByteArray("k=@Variant(\\0\\0\\0\\x1b\\0\\0\\0\\0)") << "k" << "QRegExp";
        QTest::newRow("date and time in a zone") << QByteArray("k=@DateTime(\\0\\0\\0\\x10\\0\\0\\0\\0\\0\\0%\\x84\\xe3\\0\\xa8\\x88\\x88\\x3)") << "k" << "time zone";
        // One damaged entry makes the whole key take its default, although its neighbours are
        // sound.
        QTest::newRow("in a list of values") << "k=1, @Variant(\\0\\0\\0\\t" + claimsAll + "), 2" << "k" << "entries";
        // Brings a group header along, so the value lands under Mail and the warning has to name
        // Mail/k.
        QTest::newRow("quoted, in a group") << "[Mail]\nk=\"@Variant(\\0\\0\\0\\t" + claimsAll + ")\"" << "Mail/k" << "entries";
        QTest::newRow("in a list inside a map") << "k=@Variant(\\0\\0\\0\\b\\0\\0\\0\\x1\\0\\0\\0\\x2\\0\\x61\\0\\0\\0\\t" + claimsAll + ")" << "k" << "entries";
    }

    void damagedValuesFallBackToTheirDefaults()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, key);
        QFETCH(QString, problem);
        // Keys under General are read without a prefix, so "k" stays "k". The version's group is
        // opened before and after the damaged line, which shows a loss on either side of it.
        writeStoreFile("[2.7.7]\nbefore=kept\n[General]\n" + line + "\n[2.7.7]\nafter=kept too\n");
        const QString file = rawStore().fileName();
        // QTest fails a test whose announced message does not come, so this is a check as well. It
        // has to precede the store, whose constructor gives the warning. Path, key and problem are
        // escaped because they may hold characters special to the pattern.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Settings file %1: the value of %2 is damaged \\(.*%3.*\\); it takes its default\\.$")
                                                                  .arg(QRegularExpression::escape(file), QRegularExpression::escape(key), QRegularExpression::escape(problem))));
        VersionedSettings settings(Running);
        QCOMPARE(settings.value(QStringLiteral("before")).toString(), QStringLiteral("kept"));
        QCOMPARE(settings.value(QStringLiteral("after")).toString(), QStringLiteral("kept too"));
        QSettings raw = rawStore();
        QCOMPARE(raw.value(key, QStringLiteral("default")), QVariant(QStringLiteral("default")));
        // Takes the text after the last newline, so the header of the row with a group is left
        // out. Without a newline lastIndexOf() gives -1, and the whole line is searched for.
        QVERIFY(!readStoreFile().contains(line.mid(line.lastIndexOf('\n') + 1)));
        // Mending leaves the file in its place. The list belongs to the whole process and grows in
        // unreadableFileIsSetAside(), so this test has to run before that one.
        QVERIFY(VersionedSettings::setAsideFiles().empty());
        // The next start finds nothing more to mend.
        VersionedSettings next(Running);
        QCOMPARE(next.value(QStringLiteral("after")).toString(), QStringLiteral("kept too"));
    }

    // What the programs store, and every type walked, reads back as it was written, the file
    // untouched.
    void soundValuesAreKept_data()
    {
        QTest::addColumn<QVariant>("value");

        QTest::newRow("time") << QVariant(QTime(23, 59, 58, 7));
        QTest::newRow("local date and time") << QVariant(QDateTime(QDate(2026, 12, 25), QTime(20, 0)));
        QTest::newRow("date and time in UTC") << QVariant(QDateTime(QDate(2026, 12, 25), QTime(20, 0), Qt::UTC));
        QTest::newRow("date and time at an offset") << QVariant(QDateTime(QDate(2026, 12, 25), QTime(20, 0), Qt::OffsetFromUTC, 3600));
        QTest::newRow("date") << QVariant(QDate(2026, 12, 25));
        QTest::newRow("texts") << QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b,c")});
        QTest::newRow("nested lists and maps")
            << QVariant(QVariantList{1, QVariantMap{{QStringLiteral("k"), QVariantList{2.5, QStringLiteral("x")}}}, QVariantList{}});
        // The length is given because the bytes contain a zero, which would end a plain C string.
        QTest::newRow("hash") << QVariant(QVariantHash{{QStringLiteral("k"), QByteArray("\0\1", 2)}});
        QTest::newRow("bytes") << QVariant(QByteArray("\0\xff", 2));
        // Thirteen bits do not fill whole bytes, so the last byte is only partly used.
        QTest::newRow("bits") << QVariant(QBitArray(13, true));
        QTest::newRow("address") << QVariant(QUrl(QStringLiteral("https://example.com/a b")));
        QTest::newRow("rectangle") << QVariant(QRectF(0.5, 1, 2, 3));
        QTest::newRow("size") << QVariant(QSizeF(1.5, 2));
        QTest::newRow("point") << QVariant(QPointF(-1, 2));
        QTest::newRow("line") << QVariant(QLine(1, 2, 3, 4));
        // Computed from a fixed name, so the value is the same in each run.
        QTest::newRow("uuid") << QVariant(QUuid::createUuidV5(QUuid(), QStringLiteral("settings")));
        QTest::newRow("character") << QVariant(QChar(0x4e2d));
        QTest::newRow("small number") << QVariant::fromValue<float>(1.5f);
        QTest::newRow("short number") << QVariant::fromValue<short>(-3);
        QTest::newRow("long number") << QVariant::fromValue<long>(5);
        QTest::newRow("character number") << QVariant::fromValue<char>('c');
        QTest::newRow("locale") << QVariant(QLocale(QLocale::Chinese, QLocale::China));
        // The invalid value sits inside a list, so the key itself still holds something that can
        // be compared.
        QTest::newRow("nothing") << QVariant::fromValue(QVariantList{QVariant()});
    }

    void soundValuesAreKept()
    {
        QFETCH(QVariant, value);
        {
            QSettings raw = rawStore();
            raw.setValue(QStringLiteral("2.7.7/Kept"), value);
        }
        // Taken after the block has closed the plain store, as the reference for the last
        // comparison: starting the store and reading the value must not change a byte.
        const QByteArray written = readStoreFile();
        QVERIFY(written.contains("Kept="));
        QVERIFY(SettingsFileCheck::damagedValues(written).isEmpty());
        VersionedSettings settings(Running);
        QCOMPARE(settings.value(QStringLiteral("Kept")), value);
        QCOMPARE(readStoreFile(), written);
    }

    // A file that cannot be read at all is set aside under another name; the store starts empty,
    // writes a new file and says which file it set aside.
    void unreadableFileIsSetAside_data()
    {
        QTest::addColumn<QString>("kind");

        QTest::newRow("a pipe") << "pipe";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("larger than a settings file") << "large";
    }

    void unreadableFileIsSetAside()
    {
        QFETCH(QString, kind);
        const QString path = rawStore().fileName();
        const QString keptAs = path + QStringLiteral(".damaged");
        QFile::remove(path);
        // What was set aside may be a folder or a file, and each of the two calls removes only its
        // own kind.
        QDir(keptAs).removeRecursively();
        QFile::remove(keptAs);
        // A pipe without a writer would block a plain open for reading, so a store that simply
        // opened it would hang. The large file is the permitted size plus the 12 bytes of its
        // first two lines.
        if (kind == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(path));
        else
            writeStoreFile("[2.7.7]\nk=1\n" + QByteArray(int(SettingsFileCheck::MaximumFileBytes), ';'));
        // The list is not reset between rows, so each row counts from the length it finds.
        const std::size_t before = VersionedSettings::setAsideFiles().size();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Settings file %1 cannot be read: .*; it is kept as %2 and the defaults are used\\.$")
                                                                  .arg(QRegularExpression::escape(path), QRegularExpression::escape(keptAs))));
        {
            VersionedSettings settings(Running);
            // The large file does hold k=1, so the 7 shows that nothing was taken from it.
            QCOMPARE(settings.value(QStringLiteral("k"), 7).toInt(), 7);
            settings.setValue(QStringLiteral("k"), 8);
        }
        const std::vector<VersionedSettings::SetAside> setAside = VersionedSettings::setAsideFiles();
        QCOMPARE(setAside.size(), before + 1);
        QCOMPARE(setAside.back().file, path);
        QCOMPARE(setAside.back().keptAs, keptAs);
        QVERIFY(QFileInfo::exists(keptAs));
        QVERIFY(QFileInfo(path).isFile());
        QCOMPARE(rawStore().value(QStringLiteral("2.7.7/k")).toInt(), 8);
        QDir(keptAs).removeRecursively();
        QFile::remove(keptAs);
    }

    // The organisation's file is not the program's to mend: left as it is, and not consulted.
    void damagedFallbackIsLeftAndNotRead()
    {
        // The fallback lies beside the organisation's folder: the folder's path with .conf added.
        // QSettings looks there for keys missing from the application's own file.
        const QString organisationFile = QFileInfo(rawStore().fileName()).absolutePath() + QStringLiteral(".conf");
        const QByteArray damaged = "[2.7.7]\nshared=@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\nother=1\n";
        {
            QFile file(organisationFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(damaged);
        }
        rawStore().setValue(QStringLiteral("2.7.7/own"), 2);
        // Both warnings are required, one for the damaged value and one saying that the settings
        // files are not read.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("the value of 2.7.7/shared is damaged")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("settings files are not read")));
        VersionedSettings settings(Running);
        QCOMPARE(settings.value(QStringLiteral("own")).toInt(), 2);
        // This entry is sound, but one damaged value is enough to keep the whole fallback file
        // out.
        QVERIFY(!settings.value(QStringLiteral("other")).isValid());
        QFile file(organisationFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), damaged);
        file.close();
        // init() does not clear this file, and its damage would be met again by the stores of
        // later tests.
        QVERIFY(QFile::remove(organisationFile));
    }

    void makeKey()
    {
        VersionedSettings settings(Running);
        QCOMPARE(settings.makeKey(QStringLiteral("File/LastDraftelPoject")),
                 QStringLiteral("2.7.7/File/LastDraftelPoject"));
        // A group passed in takes the place of the running version's own.
        QCOMPARE(settings.makeKey(QStringLiteral("K"), QStringLiteral("2.6.0")), QStringLiteral("2.6.0/K"));
    }

    void instanceIsTheRunningVersion()
    {
        VersionedSettings *settings = VersionedSettings::instance();
        QVERIFY(settings);
        QCOMPARE(settings, VersionedSettings::instance());
        QCOMPARE(settings->version(), SoftwareVersion::current());
    }

    void instanceIsWrittenAndDestroyedWithTheApplication()
    {
        // In a child, so that this process keeps its application object.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        // The child destroys the application object by hand and leaves through _exit(), so that
        // neither main()'s own destruction of that object nor the exit handlers run in it. Code 3
        // means the settings instance outlived the application.
        if (child == 0) {
            VersionedSettings *settings = VersionedSettings::instance();
            bool destroyed = false;
            QObject::connect(settings, &QObject::destroyed, [&destroyed] { destroyed = true; });
            settings->setValue(QStringLiteral("Shutdown/Written"), 7);
            QCoreApplication::instance()->~QCoreApplication();
            ::_exit(destroyed ? 0 : 3);
        }
        int status = 0;
        // Waits for the child's end before reading, since only then is its writing finished.
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        const QString key = SoftwareVersion::current().toString(true) + QStringLiteral("/Shutdown/Written");
        // The value was set in another process, so it can have reached this one only through the
        // file.
        QCOMPARE(rawStore().value(key).toInt(), 7);
    }

    void releasedInstanceIsWrittenOut()
    {
        VersionedSettings::instance()->setValue(QStringLiteral("Released/Key"), 5);
        // A QPointer turns null when its object is deleted. A plain pointer kept across
        // releaseInstance() would be left dangling.
        QPointer<VersionedSettings> first = VersionedSettings::instance();
        VersionedSettings::releaseInstance();
        QVERIFY(first.isNull());
        const QString key = SoftwareVersion::current().toString(true) + QStringLiteral("/Released/Key");
        QCOMPARE(rawStore().value(key).toInt(), 5);
        // Asking again creates a new instance, which reads the value back from the store.
        QCOMPARE(VersionedSettings::instance()->value(QStringLiteral("Released/Key")).toInt(), 5);
    }

    void severalThreadsShareOneStore()
    {
        VersionedSettings settings(Running);
        constexpr int threadCount = 4;
        constexpr int rounds = 300;
        std::mutex mutex;
        std::condition_variable gate;
        // Holds the threads until each has been created; otherwise the first could finish its
        // rounds before the last one starts.
        bool open = false;
        std::vector<std::thread> threads;
        for (int t = 0; t < threadCount; ++t) {
            threads.emplace_back([&, t] {
                {
                    std::unique_lock<std::mutex> lock(mutex);
                    gate.wait(lock, [&] { return open; });
                }
                // Each thread writes keys of its own, reads those of its neighbour and competes
                // for Shared. The neighbour may not have written its key yet, so the results of
                // these reads are not looked at.
                for (int i = 0; i < rounds; ++i) {
                    settings.setValue(QStringLiteral("Thread%1/Key%2").arg(t).arg(i), i);
                    settings.setValue(QStringLiteral("Shared"), t);
                    settings.value(QStringLiteral("Thread%1/Key%2").arg((t + 1) % threadCount).arg(i));
                    settings.contains(QStringLiteral("Shared"));
                    // Removes a key that was not set, in rounds 0, 50 and so on up to 250, to mix
                    // removals into the traffic.
                    if (i % 50 == 0)
                        settings.remove(QStringLiteral("Thread%1/Gone").arg(t));
                }
            });
        }
        {
            // Set under the mutex, so a thread between its test of the flag and its wait cannot
            // miss the notification.
            std::lock_guard<std::mutex> lock(mutex);
            open = true;
        }
        gate.notify_all();
        for (std::thread &thread : threads)
            thread.join();
        // Once the threads have ended, the 4 times 300 keys must each hold their own round number,
        // so a lost or mixed-up write shows.
        for (int t = 0; t < threadCount; ++t) {
            for (int i = 0; i < rounds; ++i)
                QCOMPARE(settings.value(QStringLiteral("Thread%1/Key%2").arg(t).arg(i)).toInt(), i);
        }
        // Whichever thread wrote last decides, so a number from 0 to 3 is right.
        QVERIFY(settings.value(QStringLiteral("Shared")).toInt() < threadCount);
    }

    // Preferences

    void preferencesLoadDefaultsAndInheritedValues()
    {
        rawStore().setValue(QStringLiteral("2.7.0/View/Theme"), QStringLiteral("dark"));
        DisplayPreferences prefs(Running);
        QCOMPARE(prefs.value(DisplayPreferences::Workers).toInt(), 4);
        // The inherited value replaces the default as the current value, while defaultValue()
        // still reports "light".
        QCOMPARE(prefs.value(DisplayPreferences::Theme).toString(), QStringLiteral("dark"));
        QCOMPARE(prefs.key(DisplayPreferences::Scale), QStringLiteral("View/Scale"));
        QCOMPARE(prefs.defaultValue(DisplayPreferences::Theme).toString(), QStringLiteral("light"));
        // An unknown id gives an invalid value and an empty key instead of failing.
        QVERIFY(!prefs.value(99).isValid());
        QCOMPARE(prefs.key(99), QString());
    }

    void settingSignalsAndStores()
    {
        DisplayPreferences prefs(Running);
        QSignalSpy changed(&prefs, &Preferences::valueChanged);
        prefs.setValue(DisplayPreferences::Workers, 8);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toUInt(), uint(DisplayPreferences::Workers));
        QCOMPARE(changed.first().at(1).toInt(), 8);
        QCOMPARE(prefs.persisted, 1);
        // Already visible without a sync or the end of prefs, because setValue() passes the change
        // on to the store directly.
        QCOMPARE(rawStore().value(QStringLiteral("2.7.7/Server/Workers")).toInt(), 8);

        DisplayPreferences reread(Running);
        QCOMPARE(reread.value(DisplayPreferences::Workers).toInt(), 8);
    }

    void settingTheSameValueDoesNothing()
    {
        DisplayPreferences prefs(Running);
        QSignalSpy changed(&prefs, &Preferences::valueChanged);
        // 4 is the default and so already the current value: no signal is sent, and the default
        // does not get written to the file.
        prefs.setValue(DisplayPreferences::Workers, 4);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(prefs.persisted, 0);
        QVERIFY(!rawStore().contains(QStringLiteral("2.7.7/Server/Workers")));
    }

    void undefinedIdIsIgnored()
    {
        DisplayPreferences prefs(Running);
        QSignalSpy changed(&prefs, &Preferences::valueChanged);
        prefs.setValue(99, 1);
        QCOMPARE(changed.count(), 0);
        QVERIFY(!prefs.value(99).isValid());
        // Also shows that defining the three preferences stores none of their defaults.
        QCOMPARE(rawStore().allKeys().filter(QStringLiteral("2.7.7/")).size(), 0);
    }

    void storedWindowGeometry_data()
    {
        QTest::addColumn<QVariant>("position");
        QTest::addColumn<QVariant>("size");
        QTest::addColumn<QVariant>("maximised");
        QTest::addColumn<QPoint>("expectedPosition");
        QTest::addColumn<QSize>("expectedSize");
        QTest::addColumn<bool>("expectedMaximised");

        // These two must agree with the rectangle (10, 20, 300, 200) that storedWindowGeometry()
        // passes as the fallback.
        const QPoint fallbackPosition(10, 20);
        const QSize fallbackSize(300, 200);
        QTest::newRow("as stored") << QVariant(QPoint(40, 30)) << QVariant(QSize(1200, 800)) << QVariant(true)
                                   << QPoint(40, 30) << QSize(1200, 800) << true;
        QTest::newRow("nothing stored") << QVariant() << QVariant() << QVariant() << fallbackPosition << fallbackSize
                                        << false;
        // Only the type is tested, not whether the window would be visible, so a position of
        // -90000 and a negative width come back as stored.
        QTest::newRow("odd values of the right type") << QVariant(QPoint(-90000, 5)) << QVariant(QSize(-1, 0))
                                                      << QVariant(false) << QPoint(-90000, 5) << QSize(-1, 0) << false;
        // Each value falls back by itself: the position is replaced, while the stored size is
        // still used.
        QTest::newRow("a size where the position goes") << QVariant(QSize(3, 4)) << QVariant(QSize(1200, 800))
                                                        << QVariant(false) << fallbackPosition << QSize(1200, 800)
                                                        << false;
        QTest::newRow("text where the size goes") << QVariant(QPoint(40, 30)) << QVariant(QStringLiteral("big"))
                                                  << QVariant(false) << QPoint(40, 30) << fallbackSize << false;
        // The flag is converted, unlike the position and the size, so the text "true" counts as
        // maximised.
        QTest::newRow("maximised as text") << QVariant(QPoint(40, 30)) << QVariant(QSize(1200, 800))
                                           << QVariant(QStringLiteral("true")) << QPoint(40, 30) << QSize(1200, 800)
                                           << true;
    }

    void storedWindowGeometry()
    {
        QFETCH(QVariant, position);
        QFETCH(QVariant, size);
        QFETCH(QVariant, maximised);
        QFETCH(QPoint, expectedPosition);
        QFETCH(QSize, expectedSize);
        QFETCH(bool, expectedMaximised);
        QCOMPARE(windowGeometryKey(QStringLiteral("1")), QStringLiteral("Geometry/1/"));
        {
            QSettings raw = rawStore();
            const std::pair<const char *, QVariant> stored[] = {
                {"Position", position}, {"Size", size}, {"Maximised", maximised}};
            for (const auto &value : stored) {
                // An invalid value stands for nothing stored, so its key is left out of the file
                // altogether.
                if (value.second.isValid())
                    raw.setValue(QStringLiteral("2.7.7/Geometry/1/") + QLatin1String(value.first), value.second);
            }
        }
        VersionedSettings settings(Running);
        const StoredWindowGeometry read = readWindowGeometry(settings, QStringLiteral("1"), QRect(10, 20, 300, 200));
        QCOMPARE(read.position, expectedPosition);
        QCOMPARE(read.size, expectedSize);
        QCOMPARE(read.maximised, expectedMaximised);
    }

    void storedWindowGeometryReadsBack()
    {
        VersionedSettings settings(Running);
        writeWindowGeometry(settings, QStringLiteral("LaunchDialog"), {QPoint(-5, 7), QSize(640, 480), true});
        settings.sync();
        // The fallback is an empty rectangle, so the expected position and size can come only from
        // the store.
        const StoredWindowGeometry read = readWindowGeometry(settings, QStringLiteral("LaunchDialog"), QRect());
        QCOMPARE(read.position, QPoint(-5, 7));
        QCOMPARE(read.size, QSize(640, 480));
        QVERIFY(read.maximised);
        QCOMPARE(rawStore().value(QStringLiteral("2.7.7/Geometry/LaunchDialog/Size")).toSize(), QSize(640, 480));
    }
};

// Creates a QCoreApplication, so the tests need no display. It is this object that the child in
// instanceIsWrittenAndDestroyedWithTheApplication() destroys.
QTEST_GUILESS_MAIN(tst_Settings)
#include "tst_settings.moc"
