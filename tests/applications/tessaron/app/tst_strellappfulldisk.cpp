// Saves of the real application core onto a file system filled to its last byte after the
// location was opened: Save and Save As New fail with one message naming the file and the
// reason, and the file on the disk stays byte for byte what it was. Also a read-only file
// system, the refusal root meets too.
#include "strelltestapp.h"

#include "app/persistentrecentfiles.h"

#include "recordingprompt.h"
#include "scriptedfilechooser.h"
#include "smallfilesystem.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtTest>

#include <cerrno>
#include <cstring>

namespace {

// A file that cannot be opened gives the same empty result as an empty one, so the caller checks
// that its first reading is not empty before comparing with it.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds the reason as the message is expected to show it. On Linux ENOSPC gives "Error 28 (No
// space left on device)" in an English locale; the text comes from the system, so the test follows
// the locale.
QString systemReason(int error)
{
    return QStringLiteral("Error %1 (%2)").arg(error).arg(QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace

// Runs against one application object that main creates and all rows share, so cleanup has to
// bring it back to a state without a project after each row.
class tst_StrellAppFullDisk : public QObject
{
    Q_OBJECT

public:
    explicit tst_StrellAppFullDisk(TestApp *app)
        : m_app(app)
    {
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_app->launch(nullptr);
        m_app->recentFiles()->clear();
    }

    void cleanup()
    {
        // A row that passes has closed its project already. This branch serves rows that stopped
        // at a failed check, and clears the modified state first so that closing does not meet
        // unsaved changes.
        if (m_app->project() && m_app->project()->databaseId() != -1) {
            m_app->setModifiedState(false);
            QVERIFY(m_app->closeProjectAction());
        }
        m_app->reset();
    }

    void failedSaveKeepsTheFile_data()
    {
        QTest::addColumn<bool>("asNew");
        QTest::addColumn<bool>("readOnly");
        // The values below are written as 0u and 2u because Qt Test requires the streamed type to
        // match the column type exactly.
        QTest::addColumn<unsigned>("backups");
        QTest::newRow("Save onto a full disk") << false << false << 0u;
        QTest::newRow("Save onto a full disk, with a backup") << false << false << 2u;
        QTest::newRow("Save As New onto a full disk") << true << false << 0u;
        QTest::newRow("Save onto a read-only file system") << false << true << 0u;
        QTest::newRow("Save As New onto a read-only file system") << true << true << 0u;
    }

    void failedSaveKeepsTheFile()
    {
        QFETCH(bool, asNew);
        QFETCH(bool, readOnly);
        QFETCH(unsigned, backups);

        SmallFileSystem disk;
        STRELL_MOUNT_SMALL_FILE_SYSTEM(disk, 1024 * 1024);
        RecordingPrompt prompt;
        ScriptedFileChooser chooser;
        const QString file = disk.filePath(QStringLiteral("show.tsn"));
        const QString target = asNew ? disk.filePath(QStringLiteral("copy.tsn")) : file;

        // Saving, closing and opening again makes the row start from a project that was loaded
        // from the disk. The chooser answer queued here is the file name for the first save.
        QVERIFY(m_app->newProject());
        chooser.answers << QStringList{file};
        QVERIFY(m_app->saveProject());
        QVERIFY(m_app->closeProjectAction());
        QVERIFY(m_app->openProject(file, nullptr, nullptr));
        const QByteArray before = readAll(file);
        QVERIFY(!before.isEmpty());

        // An edit the file does not hold, then the disk fills up or turns read-only.
        commitNewUser(m_app->project()->databaseId());
        m_app->setModifiedState(true);
        // Set after the first save, so the preparation runs without this row's value.
        m_app->backups = backups;
        if (readOnly)
            QVERIFY(disk.setReadOnly(true));
        else
            QVERIFY(disk.fill(QStringLiteral("filler")));
        // Listed after the filler was written, so the filler is part of both listings. The
        // comparison below then catches anything the failed save leaves behind, hidden files
        // included.
        const QStringList entries = QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        if (asNew) {
            chooser.answers << QStringList{target};
            m_app->saveProjectAsNew();
        } else {
            QVERIFY(!m_app->saveProject());
        }

        // One message exactly: a second one for the same failure would fail here.
        QCOMPARE(prompt.shown.size(), 1);
        QCOMPARE(prompt.shown.at(0).title, QStringLiteral("Failed to save project"));
        // The message names the file that was to be written, so the Save As New rows expect
        // copy.tsn, followed by a line break and the reason.
        QCOMPARE(prompt.shown.at(0).informativeText,
                 target + QLatin1Char('\n') + systemReason(readOnly ? EROFS : ENOSPC));
        QCOMPARE(readAll(file), before);
        QCOMPARE(QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), entries);
        // A failed Save As New must not move the project to the new name; the later save relies on
        // this, as no further chooser answer is queued.
        QCOMPARE(m_app->filePath(), file);
        // Still modified, and with the save action enabled, so the user can try again and does not
        // lose the edit.
        QVERIFY(m_app->project()->isModified());
        QVERIFY(StrellApp::saveAction()->isEnabled());

        // Room again: the edit reaches the file, and the file opens with it.
        if (readOnly)
            QVERIFY(disk.setReadOnly(false));
        else
            QVERIFY(QFile::remove(disk.filePath(QStringLiteral("filler"))));
        QVERIFY(m_app->saveProject());
        QVERIFY(m_app->closeProjectAction());
        QVERIFY(m_app->openProject(file, nullptr, nullptr));
        // Two users: the one committed above and one the project held before it.
        QCOMPARE(Archive::objectCount(Vesk::ShowArray::User, m_app->project()->databaseId()), 2);
        QVERIFY(m_app->closeProjectAction());
    }

private:
    // Not owned. It points to the object in main, which is declared before the test and therefore
    // outlives it.
    TestApp *m_app;
};

int main(int argc, char **argv)
{
    // Test mode and both names are set before the application object exists, as they decide which
    // standard directories Qt hands out.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("VelmoraTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_strellappfulldisk"));
    TestApp app(argc, argv);
    tst_StrellAppFullDisk test(&app);
    // The test object needs the application in its constructor, so main is written out here in
    // place of the QTEST_MAIN macro.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_strellappfulldisk.moc"
