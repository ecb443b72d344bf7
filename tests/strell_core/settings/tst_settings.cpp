#include "settings/preferences.h"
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

const SoftwareVersion Running(2, 7, 7, 0);

QSettings rawStore()
{
    return QSettings(QStringLiteral("Velmora Ruvudeva"), QStringLiteral("Tessaron"));
}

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
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    }

    void init() { rawStore().clear(); }

    void storeLivesUnderOrganisationAndApplication()
    {
        VersionedSettings settings(Running);
        settings.setValue(QStringLiteral("File/LastMediaClip"), QStringLiteral("/media/a.mp4"));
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
        QFile::remove(path);
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        QVERIFY(::inotify_add_watch(watch, QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                                    IN_CREATE | IN_ATTRIB)
                >= 0);
        const mode_t previousMask = ::umask(0);
        {
            VersionedSettings settings(Running);
            settings.setValue(QStringLiteral("Mail/ApiKey"), QStringLiteral("secret"));
        }
        ::umask(previousMask);
        QList<quint32> events; // of the store's own name
        alignas(inotify_event) char buffer[8192];
        ssize_t got;
        while ((got = ::read(watch, buffer, sizeof buffer)) > 0) {
            for (char *at = buffer; at < buffer + got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(at);
                if (event->len > 0 && QFile::decodeName(event->name) == QFileInfo(path).fileName())
                    events.append(event->mask & (IN_CREATE | IN_ATTRIB));
                at += sizeof(inotify_event) + event->len;
            }
        }
        ::close(watch);
        QCOMPARE(events.value(0), quint32(IN_CREATE));
        QVERIFY(!events.contains(quint32(IN_ATTRIB)));
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), 0600);
        QCOMPARE(rawStore().value(QStringLiteral("2.7.7/Mail/ApiKey")).toString(), QStringLiteral("secret"));
    }

    void storeIsPrivateToItsOwner()
    {
        QFile::remove(rawStore().fileName());
        VersionedSettings settings(Running);
        const auto othersBits = [] {
            return int(QFile::permissions(rawStore().fileName())
                       & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                          | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther));
        };
        QVERIFY(QFile::permissions(rawStore().fileName()) & QFileDevice::ReadOwner);
        QCOMPARE(othersBits(), 0);
        settings.setValue(QStringLiteral("Mail/ApiKey"), QStringLiteral("secret"));
        settings.sync();
        QCOMPARE(othersBits(), 0);
        QCOMPARE(rawStore().value(QStringLiteral("2.7.7/Mail/ApiKey")).toString(), QStringLiteral("secret"));
    }

    void olderVersionsNewestFirst()
    {
        {
            QSettings raw = rawStore();
            raw.setValue(QStringLiteral("2.5.0/K"), 1);
            raw.setValue(QStringLiteral("2.6.1/InheritsOlderVersions"), false);
            raw.setValue(QStringLiteral("2.7.0/K"), 1);
            raw.setValue(QStringLiteral("2.7.7 RC2/K"), 1);
            raw.setValue(QStringLiteral("2.8.0/K"), 1);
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
        QCOMPARE(names, (QStringList{"2.7.7.RC2", "2.7.0", "2.6.1", "2.6.0", "2.5.0"}));
        QCOMPARE(inherits, (QList<bool>{true, true, false, true, true}));
    }

    void inheritance_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("expected");

        QTest::newRow("own value first") << "Own" << QVariant(QStringLiteral("own"));
        QTest::newRow("from the newest older version") << "A" << QVariant(QStringLiteral("2.7.0"));
        QTest::newRow("from a version that does not inherit") << "B" << QVariant(QStringLiteral("2.6.1"));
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
        const bool found = expected != QVariant(QStringLiteral("default"));
        QCOMPARE(rawStore().contains(QStringLiteral("2.7.7/") + key), found);
    }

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
        rawStore().setValue(QStringLiteral("2.7.0/K"), 2);
        QCOMPARE(settings.value(QStringLiteral("K")).toInt(), 1);
        QCOMPARE(rawStore().value(QStringLiteral("2.7.7/K")).toInt(), 1);
    }

    void readingWithoutInheritance()
    {
        rawStore().setValue(QStringLiteral("2.7.0/K"), 1);
        VersionedSettings settings(Running);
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
        settings.remove(QStringLiteral("K"));
        QVERIFY(!rawStore().contains(QStringLiteral("2.7.7/K")));
        QVERIFY(rawStore().contains(QStringLiteral("2.7.0/K")));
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
        QCOMPARE(later.value(QStringLiteral("A")).toInt(), 10);
        QVERIFY(!later.value(QStringLiteral("Kept")).isValid());
    }

    void emptyVersionUsesKeysUnchanged()
    {
        rawStore().setValue(QStringLiteral("2.7.0/K"), 1);
        rawStore().setValue(QStringLiteral("ClearSettingsOnStartup"), true);
        rawStore().setValue(QStringLiteral("Loose"), 2);
        VersionedSettings settings{SoftwareVersion()};
        QCOMPARE(settings.group(), QString());
        QCOMPARE(settings.makeKey(QStringLiteral("K")), QStringLiteral("K"));
        QCOMPARE(settings.makeKey(QStringLiteral("K"), QStringLiteral("2.7.0")), QStringLiteral("2.7.0/K"));
        QVERIFY(settings.olderVersions().empty());
        // Clearing without a version group leaves the versions' groups alone.
        QVERIFY(!rawStore().contains(QStringLiteral("Loose")));
        QCOMPARE(rawStore().value(QStringLiteral("2.7.0/K")).toInt(), 1);
    }

    void makeKey()
    {
        VersionedSettings settings(Running);
        QCOMPARE(settings.makeKey(QStringLiteral("File/LastDraftelPoject")),
                 QStringLiteral("2.7.7/File/LastDraftelPoject"));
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
        if (child == 0) {
            VersionedSettings *settings = VersionedSettings::instance();
            bool destroyed = false;
            QObject::connect(settings, &QObject::destroyed, [&destroyed] { destroyed = true; });
            settings->setValue(QStringLiteral("Shutdown/Written"), 7);
            QCoreApplication::instance()->~QCoreApplication();
            ::_exit(destroyed ? 0 : 3);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        const QString key = SoftwareVersion::current().toString(true) + QStringLiteral("/Shutdown/Written");
        QCOMPARE(rawStore().value(key).toInt(), 7);
    }

    void releasedInstanceIsWrittenOut()
    {
        VersionedSettings::instance()->setValue(QStringLiteral("Released/Key"), 5);
        QPointer<VersionedSettings> first = VersionedSettings::instance();
        VersionedSettings::releaseInstance();
        QVERIFY(first.isNull());
        const QString key = SoftwareVersion::current().toString(true) + QStringLiteral("/Released/Key");
        QCOMPARE(rawStore().value(key).toInt(), 5);
        QCOMPARE(VersionedSettings::instance()->value(QStringLiteral("Released/Key")).toInt(), 5);
    }

    void severalThreadsShareOneStore()
    {
        VersionedSettings settings(Running);
        constexpr int threadCount = 4;
        constexpr int rounds = 300;
        std::mutex mutex;
        std::condition_variable gate;
        bool open = false;
        std::vector<std::thread> threads;
        for (int t = 0; t < threadCount; ++t) {
            threads.emplace_back([&, t] {
                {
                    std::unique_lock<std::mutex> lock(mutex);
                    gate.wait(lock, [&] { return open; });
                }
                for (int i = 0; i < rounds; ++i) {
                    settings.setValue(QStringLiteral("Thread%1/Key%2").arg(t).arg(i), i);
                    settings.setValue(QStringLiteral("Shared"), t);
                    settings.value(QStringLiteral("Thread%1/Key%2").arg((t + 1) % threadCount).arg(i));
                    settings.contains(QStringLiteral("Shared"));
                    if (i % 50 == 0)
                        settings.remove(QStringLiteral("Thread%1/Gone").arg(t));
                }
            });
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            open = true;
        }
        gate.notify_all();
        for (std::thread &thread : threads)
            thread.join();
        for (int t = 0; t < threadCount; ++t) {
            for (int i = 0; i < rounds; ++i)
                QCOMPARE(settings.value(QStringLiteral("Thread%1/Key%2").arg(t).arg(i)).toInt(), i);
        }
        QVERIFY(settings.value(QStringLiteral("Shared")).toInt() < threadCount);
    }

    // Preferences

    void preferencesLoadDefaultsAndInheritedValues()
    {
        rawStore().setValue(QStringLiteral("2.7.0/View/Theme"), QStringLiteral("dark"));
        DisplayPreferences prefs(Running);
        QCOMPARE(prefs.value(DisplayPreferences::Workers).toInt(), 4);
        QCOMPARE(prefs.value(DisplayPreferences::Theme).toString(), QStringLiteral("dark"));
        QCOMPARE(prefs.key(DisplayPreferences::Scale), QStringLiteral("View/Scale"));
        QCOMPARE(prefs.defaultValue(DisplayPreferences::Theme).toString(), QStringLiteral("light"));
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
        QCOMPARE(rawStore().value(QStringLiteral("2.7.7/Server/Workers")).toInt(), 8);

        DisplayPreferences reread(Running);
        QCOMPARE(reread.value(DisplayPreferences::Workers).toInt(), 8);
    }

    void settingTheSameValueDoesNothing()
    {
        DisplayPreferences prefs(Running);
        QSignalSpy changed(&prefs, &Preferences::valueChanged);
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

        const QPoint fallbackPosition(10, 20);
        const QSize fallbackSize(300, 200);
        QTest::newRow("as stored") << QVariant(QPoint(40, 30)) << QVariant(QSize(1200, 800)) << QVariant(true)
                                   << QPoint(40, 30) << QSize(1200, 800) << true;
        QTest::newRow("nothing stored") << QVariant() << QVariant() << QVariant() << fallbackPosition << fallbackSize
                                        << false;
        QTest::newRow("odd values of the right type") << QVariant(QPoint(-90000, 5)) << QVariant(QSize(-1, 0))
                                                      << QVariant(false) << QPoint(-90000, 5) << QSize(-1, 0) << false;
        QTest::newRow("a size where the position goes") << QVariant(QSize(3, 4)) << QVariant(QSize(1200, 800))
                                                        << QVariant(false) << fallbackPosition << QSize(1200, 800)
                                                        << false;
        QTest::newRow("text where the size goes") << QVariant(QPoint(40, 30)) << QVariant(QStringLiteral("big"))
                                                  << QVariant(false) << QPoint(40, 30) << fallbackSize << false;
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
        const StoredWindowGeometry read = readWindowGeometry(settings, QStringLiteral("LaunchDialog"), QRect());
        QCOMPARE(read.position, QPoint(-5, 7));
        QCOMPARE(read.size, QSize(640, 480));
        QVERIFY(read.maximised);
        QCOMPARE(rawStore().value(QStringLiteral("2.7.7/Geometry/LaunchDialog/Size")).toSize(), QSize(640, 480));
    }
};

QTEST_GUILESS_MAIN(tst_Settings)
#include "tst_settings.moc"
