/*
 * Runs the open and save dialogs that remember their last path, with the user's answers scripted,
 * and checks where each dialog starts, what it returns and what it stores. The scripted chooser
 * and the recording prompt are not passed to the calls; they take effect by existing, so a test
 * creates them first and reads their records afterwards. The remembered path travels from one call
 * to the next through the shared VersionedSettings instance. The home folder and the application's
 * names are therefore set once before the first use of that instance, and both remembered paths
 * are removed before each test.
 */
#include "privilegetesthelpers.h"
#include "recordingprompt.h"
#include "scriptedfilechooser.h"
#include "settings/filechooser.h"
#include "settings/versionedsettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class tst_FileChooser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // The user folders (Videos, Documents) are found below the home folder.
        qputenv("HOME", QFile::encodeName(m_home.path()));
        // Test mode moves the configuration and data folders but not the user's media folders,
        // which is why HOME is replaced as well.
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("VelmoraTests"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_filechooser"));
    }

    // Only the two remembered paths are reset; files stay in m_dir from test to test. A test that
    // left x.abc there ahead of savedNameIsMadeValid() would turn that test's first row into a
    // question about overwriting.
    void init()
    {
        QVERIFY(m_dir.isValid());
        VersionedSettings::instance()->remove(mediaSetting.key);
        VersionedSettings::instance()->remove(projectSetting.key);
    }

    // Three calls follow the choice of start path: the media folder while nothing is remembered,
    // then the remembered file, then its folder once the file is gone.
    void openStartsInVideosThenAtTheFileThenInItsFolder()
    {
        const QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
        QVERIFY(videos.startsWith(m_home.path()));
        // Must be missing here, because the later check that it is a folder shows that the call
        // created it.
        QVERIFY(!QFileInfo::exists(videos));
        const QString clip = m_dir.filePath(QStringLiteral("clip.mp4"));
        QVERIFY(touch(clip));
        ScriptedFileChooser chooser;
        chooser.answers = {{clip}};

        QCOMPARE(getOpenFileNameRemembered(nullptr, mediaSetting, QString(), "Import", {"Media (*.mp4)"}, QString()),
                 clip);
        QCOMPARE(chooser.shown.value(0).startPath, videos);
        QVERIFY(QFileInfo(videos).isDir());

        // The only scripted answer is used up. The path remembered from the first call has to
        // outlast this one, since the third call still derives its folder from the clip.
        getOpenFileNameRemembered(nullptr, mediaSetting, QString(), "Import", {"Media (*.mp4)"}, QString());
        QCOMPARE(chooser.shown.value(1).startPath, clip);

        QVERIFY(QFile::remove(clip));
        getOpenFileNameRemembered(nullptr, mediaSetting, QString(), "Import", {"Media (*.mp4)"}, QString());
        QCOMPARE(chooser.shown.value(2).startPath, m_dir.path());
    }

    void savedNameIsMadeValid_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::newRow("no extension") << "x" << "x.abc";
        QTest::newRow("extension present") << "x.abc" << "x.abc";
        // The extension is compared with case, so .ABC does not count as present and .abc is added
        // after it.
        QTest::newRow("extension in capitals") << "x.ABC" << "x.ABC.abc";
        QTest::newRow("colon and question mark") << "a:b?c.abc" << "a_b_c.abc";
        // The leading stop goes first and the extension is added afterwards: ".x" becomes "x",
        // then "x.abc".
        QTest::newRow("leading full stop") << ".x" << "x.abc";
    }

    void savedNameIsMadeValid()
    {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        ScriptedFileChooser chooser;
        chooser.answers = {{m_dir.filePath(typed)}};
        int result = -1;

        const QString path = save(&result);

        QCOMPARE(result, int(SaveFileUsable));
        QCOMPARE(path, m_dir.filePath(saved));
        QCOMPARE(chooser.shown.value(0).filter, QStringLiteral("Location (*.abc)"));
        QVERIFY(chooser.shown.value(0).save);
        // What is remembered is the corrected path, not the one typed.
        QCOMPARE(VersionedSettings::instance()->value(projectSetting.key).toString(), path);
    }

    // A chooser without answers acts as a cancelled dialog. The start path joins the folder of the
    // remembered file with the suggested name, so old.abc gives Site in the same folder, and
    // cancelling leaves the stored path as it was.
    void saveStartsWithTheSuggestedNameInTheRememberedFolder()
    {
        VersionedSettings::instance()->setValue(projectSetting.key, m_dir.filePath("old.abc"));
        ScriptedFileChooser chooser;
        int result = -1;
        QVERIFY(save(&result).isEmpty());
        QCOMPARE(result, int(SaveFileCancelled));
        QCOMPARE(chooser.shown.value(0).startPath, m_dir.filePath("Site"));
        QCOMPARE(VersionedSettings::instance()->value(projectSetting.key).toString(), m_dir.filePath("old.abc"));

        // A remembered folder that is gone still names the folder, not its parent.
        VersionedSettings::instance()->setValue(projectSetting.key, m_dir.filePath("gone/old.abc"));
        save(&result);
        QCOMPARE(chooser.shown.value(1).startPath, m_dir.filePath("gone/Site"));
    }

    void existingFile_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("agree");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("questions");
        const int both = AskBeforeOverwriting | CheckReplaceable;
        QTest::newRow("declined") << both << false << int(SaveFileDeclined) << 1;
        QTest::newRow("agreed") << both << true << int(SaveFileUsable) << 1;
        // With no flags set the prompt is not consulted, so the scripted refusal has no effect and
        // the existing file counts as usable.
        QTest::newRow("not asked") << 0 << false << int(SaveFileUsable) << 0;
    }

    void existingFile()
    {
        QFETCH(int, flags);
        QFETCH(bool, agree);
        QFETCH(int, result);
        QFETCH(int, questions);
        const QString existing = m_dir.filePath("x.abc");
        QVERIFY(touch(existing));
        ScriptedFileChooser chooser;
        // Typed without its extension: the question appears only if the file is looked up under
        // the completed name, x.abc.
        chooser.answers = {{m_dir.filePath("x")}};
        RecordingPrompt prompt;
        prompt.answers = {agree};
        int outcome = -1;

        const QString path = save(&outcome, flags);

        QCOMPARE(outcome, result);
        // A path comes back only with SaveFileUsable; a refusal returns an empty one, and the
        // outcome tells it from a cancelled dialog.
        QCOMPARE(path, result == SaveFileUsable ? existing : QString());
        QCOMPARE(prompt.detailed.size(), questions);
        if (questions) {
            QCOMPARE(prompt.detailed[0].box.title, QStringLiteral("Overwrite"));
            QCOMPARE(prompt.detailed[0].box.text, existing + QStringLiteral(" already exists."));
            QCOMPARE(prompt.detailed[0].box.informativeText, QStringLiteral("Do you want to overwrite it?"));
            QCOMPARE(prompt.detailed[0].acceptText, QStringLiteral("Overwrite"));
        }
        // The old file stays until its writer replaces it.
        QVERIFY(QFileInfo::exists(existing));
        // Remembered on the declined row too, unlike after a cancelled dialog.
        QCOMPARE(VersionedSettings::instance()->value(projectSetting.key).toString(), existing);
        QVERIFY(prompt.shown.isEmpty());
    }

    // Removing a file needs write permission on its folder, so the folder is locked and not the
    // file. The superuser passes over such permissions, hence the requirement to run unprivileged.
    void fileThatCannotBeReplaced()
    {
        STRELL_REQUIRE_UNPRIVILEGED();
        const QString folder = m_dir.filePath("locked");
        QVERIFY(QDir().mkpath(folder));
        const QString existing = folder + QStringLiteral("/x.abc");
        QVERIFY(touch(existing));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        ScriptedFileChooser chooser;
        chooser.answers = {{existing}};
        RecordingPrompt prompt;
        prompt.answers = {true};
        int result = -1;

        const QString path = save(&result);
        // Restored before the first check, because a failing check leaves the function and the
        // temporary folder could then not be emptied.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QVERIFY(path.isEmpty());
        QCOMPARE(result, int(SaveFileNotReplaceable));
        QCOMPARE(prompt.shown.size(), 1);
        QCOMPARE(prompt.shown[0].title, QStringLiteral("Error"));
        QCOMPARE(prompt.shown[0].text, QStringLiteral("Failed to remove ") + existing);
        QVERIFY(QFileInfo::exists(existing));
    }

    // Each letter of a pattern becomes a pair such as [pP]; digits, stops and wildcards are
    // copied. Text before the parentheses is description and keeps its form, while a filter
    // without parentheses is treated as patterns throughout.
    void caseInsensitiveFilter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("expected");
        QTest::newRow("described") << "Images (*.png *.Jpg)" << "Images (*.[pP][nN][gG] *.[jJ][pP][gG])";
        QTest::newRow("description kept") << "Bilder (A*.b)" << "Bilder ([aA]*.[bB])";
        QTest::newRow("patterns only") << "*.bmp" << "*.[bB][mM][pP]";
        QTest::newRow("digits and wildcards") << "Clips (*.mp4 ?.m2v)" << "Clips (*.[mM][pP]4 ?.[mM]2[vV])";
        QTest::newRow("all files") << "All (*)" << "All (*)";
    }

    void caseInsensitiveFilter()
    {
        QFETCH(QString, filter);
        QFETCH(QString, expected);
        // The leading colons reach the free function, which the slot of the same name hides inside
        // the class.
        QCOMPARE(::caseInsensitiveFilter(filter), expected);
    }

private:
    // Creates the file empty, or empties one that exists; the QFile closes it when it goes out of
    // scope.
    static bool touch(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly);
    }

    // Fixes the title, the description, the extension "abc" and the suggested name "Site", which
    // the expected filters and start paths rely on. Callers set their result to -1 first, so an
    // outcome that is not written shows up.
    QString save(int *result, int flags = AskBeforeOverwriting | CheckReplaceable)
    {
        return getSaveFileNameRemembered(nullptr, "Save", "Location", "abc", "Site", projectSetting, flags, result);
    }

    const FileDialogSetting mediaSetting{QStringLiteral("File/LastMediaClip"), QStandardPaths::MoviesLocation,
                                         QString()};
    const FileDialogSetting projectSetting{QStringLiteral("File/LastProject"), QStandardPaths::DocumentsLocation,
                                           QString()};
    QTemporaryDir m_home;
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(tst_FileChooser)
#include "tst_filechooser.moc"
