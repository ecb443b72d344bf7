// The reporter's application object in this process, attached to a shared record this test
// made: the hand-over's path checks, Save Report and Email Report against the loopback mail
// service, and one table of failures, none of which is ever reported as success.

#include "crash_reporter/crashreportdialog.h"
#include "crash_reporter/crashreporterapplication.h"
#include "crash_reporter/projectcopy.h"

#include "coredumpbytes.h"
#include "crashtestidentity.h"
#include "crashtestlocation.h"
#include "forkedchild.h"
#include "mailtestserver.h"
#include "privilegetesthelpers.h"
#include "recordingprompt.h"
#include "scriptedfilechooser.h"

#include "gui_kit/accessiblefactory.h"
#include "mail/mailserviceconfig.h"
#include "platform/crashhandover.h"
#include "platform/sharedclientrecord.h"
#include "settings/versionedsettings.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QTimer>
#include <QScreen>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace MailTest;

namespace {

// Runs the reporter's application object inside the test process, which also plays the crashed
// program: main() writes a shared client record under its own process id and hands that id to the
// reporter. Most tests start with openDialog(), which writes a dump and a hand-over, loads them
// and returns the dialog. They then click its widgets and read the outcome from the recorded
// prompts, the scripted file chooser, the loopback server or the folders. The application object
// and the server last for the whole run, so init() resets the server and cleanup() removes the
// dump between tests.
const QUuid LocationUuid = QUuid(QStringLiteral("{1a2b3c4d-5e6f-7081-92a3-b4c5d6e7f809}"));
// Stored under the reporter's namespace setting by initTestCase().
const QString Namespace = QStringLiteral("urn:velmora-test:crash-report");

// The folder is made at the first call, which main() makes before it points TMPDIR to a folder
// inside this one. Being static, it is removed when the process ends.
QTemporaryDir &home()
{
    static QTemporaryDir folder;
    return folder;
}

// The cast is not checked at run time. It holds because main() builds an
// OrvikCrashReporterApplication as the process's one application object.
OrvikCrashReporterApplication *app()
{
    return static_cast<OrvikCrashReporterApplication *>(QCoreApplication::instance());
}

// An unreadable file and an empty one both give an empty array, so the result should be compared
// with bytes that are known not to be empty, as failures() does.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole content. A write that takes fewer bytes than given counts as a failure.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Gives the first part of that name. A part that is absent and one with an empty body look the
// same here, so tests that need a part to be absent use parts().
QByteArray part(const ReceivedRequest &request, const QByteArray &name)
{
    for (const FormPart &formPart : request.parts) {
        if (formPart.name() == name)
            return formPart.body;
    }
    return QByteArray();
}

// Matches the start of the name, so an empty result proves that no part begins with the prefix.
QList<FormPart> parts(const ReceivedRequest &request, const QByteArray &prefix)
{
    QList<FormPart> found;
    for (const FormPart &formPart : request.parts) {
        if (formPart.name().startsWith(prefix))
            found.append(formPart);
    }
    return found;
}

} // namespace

class tst_CrashReporterApplication : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void identityFromTheRecord();
    void dumpHeldByAnotherReporterIsLeftToIt();
    void reportIsShownOnlyForACrashOfItsOwn_data();
    void reportIsShownOnlyForACrashOfItsOwn();
    void dialogPosition_data();
    void dialogPosition();
    void secondReporterOpensApart();
    void placesGoWithTheLastReporter();
    void handoverPathChecks_data();
    void handoverPathChecks();
    void savedReport_data();
    void savedReport();
    void copyOfTheDumpsProject_data();
    void copyOfTheDumpsProject();
    void mailedReport();
    void secondMailWaitsForTheFirst();
    void sendInProgressShowsAndTheDialogCloses();
    void failures_data();
    void failures();
    void failedSaveNamesTheFileAndTheReason();
    void largeDumpShowsProgress_data();
    void largeDumpShowsProgress();
    void everyControlIsNamed_data();
    void everyControlIsNamed();
    void mailServiceNotSet_data();
    void mailServiceNotSet();

private:
    QString makeDump();
    QString writeHandover(const QString &dumpPath, const QByteArray &raw = QByteArray());
    // The dialog over a good hand-over, checked for a report, with the comment.
    CrashReportDialog *openDialog(const QString &comment = QStringLiteral("<b>&"));
    QStringList tarListing(const QString &path);

    // Null until the first init(); the same server then answers for all later tests, and its
    // counters run on.
    TestHttpServer *m_server = nullptr;
    // The dump of the current test or row. cleanup() deletes it, so a test that needs it longer
    // would have to copy it.
    QString m_dump;
    // Set in initTestCase(): a folder in home() for saved reports, apart from the reporter's
    // private folder.
    QString m_destination;
};

QString tst_CrashReporterApplication::makeDump()
{
    // The reporter accepts a dump only under a GUID name ending in .dmp in its own dump folder;
    // handoverPathChecks() has rows for other names and places.
    const QString path = CrashHandover::dumpFolder() + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces)
        + QStringLiteral(".dmp");
    // The bytes in their default shape pass every check on a dump, as the "good" row of
    // handoverPathChecks() shows.
    writeFile(path, CoreDumpBytes::bytes());
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

// With raw left null, a well-formed hand-over naming dumpPath is written. Any other raw, even an
// empty one that is not null, goes into the file as it is and dumpPath is ignored.
QString tst_CrashReporterApplication::writeHandover(const QString &dumpPath, const QByteArray &raw)
{
    QTemporaryFile file(CrashHandover::handoverFileTemplate());
    // The file must outlast this function, because the reporter opens it by name later and deletes
    // it itself.
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    if (!raw.isNull()) {
        file.write(raw);
    } else {
        CrashHandover::HandoverFile handover;
        handover.dumpPath = dumpPath;
        // A fixed time, so that handoverPathChecks() can compare it and mailedReport() can expect
        // "2026-03-04_05-06-07" in the mail's text.
        handover.crashTime = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::LocalTime);
        CrashHandover::writeHandoverFile(file, handover);
    }
    // The name is copied out first; the file object is then destroyed, which flushes and closes
    // it, so the caller gets the path of a finished file.
    return file.fileName();
}

CrashReportDialog *tst_CrashReporterApplication::openDialog(const QString &comment)
{
    m_dump = makeDump();
    // The hand-over comes before the dialog, as createReportDialog() builds the dialog for what
    // was loaded.
    app()->loadHandover(writeHandover(m_dump));
    app()->createReportDialog();
    CrashReportDialog *dialog = app()->dialog();
    // Both buttons are disabled while the report is off, so without this the clicks in the tests
    // would do nothing.
    dialog->enableReportGroupBox->setChecked(true);
    dialog->commentEdit->setPlainText(comment);
    return dialog;
}

void tst_CrashReporterApplication::everyControlIsNamed_data()
{
    QTest::addColumn<bool>("report");
    QTest::addColumn<bool>("contact");
    // The three rows enable more and more controls. The loop below also looks at disabled ones, so
    // names are checked in either state.
    QTest::newRow("no report") << false << false;
    QTest::newRow("report") << true << false;
    QTest::newRow("report with a contact") << true << true;
}

// Each control the Tab key reaches in the reporter's dialog has a name of its own for a screen
// reader (its label's text), never its value; a disabled one takes no text from the bus.
void tst_CrashReporterApplication::everyControlIsNamed()
{
    QFETCH(bool, report);
    QFETCH(bool, contact);
    QVERIFY(AccessibleFactory::isInstalled());
    CrashReportDialog *dialog = openDialog(QStringLiteral("It stopped"));
    dialog->enableReportGroupBox->setChecked(report);
    dialog->allowContactCheckBox->setChecked(contact);
    dialog->emailAddressEdit->setText(QStringLiteral("ops@site.example"));
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // Faults are collected rather than checked one by one, so a single run names every control
    // that needs work.
    QStringList faults;
    QStringList names;
    for (QWidget *control : dialog->findChildren<QWidget *>()) {
        const QWidget *parent = control->parentWidget();
        // Left out are widgets that Tab does not stop at, widgets hidden inside the dialog, and an
        // inner widget that its parent uses as focus proxy, since the parent stands for both.
        // Disabled controls stay in.
        if (!(control->focusPolicy() & Qt::TabFocus) || !control->isVisibleTo(dialog)
            || (parent && parent->focusProxy() == control))
            continue;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control);
        const QString kind = QString::fromLatin1(control->metaObject()->className()) + QLatin1Char(' ') + control->objectName();
        if (!iface) {
            faults << QStringLiteral("not accessible: ") + kind;
            continue;
        }
        const QString name = iface->text(QAccessible::Name);
        const QString value = iface->text(QAccessible::Value);
        // A name needs at least one letter, digit or underscore; one made of punctuation counts as
        // none.
        if (!name.contains(QRegularExpression(QStringLiteral("\\w"))))
            faults << QStringLiteral("no name: ") + kind;
        else if (!value.isEmpty() && name == value)
            faults << QStringLiteral("named by its value: ") + kind;
        names << name;
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    // Guards the loop itself: if its filter skipped everything, there would be no faults and the
    // test would pass on nothing.
    QVERIFY2(names.size() >= 4, qPrintable(names.join(QLatin1Char('|'))));
    if (!contact) {
        QVERIFY(!dialog->emailAddressEdit->isEnabled());
        // An assistive tool sets text through this interface without any key press, so the
        // disabled state has to be respected there as well.
        QAccessible::queryAccessibleInterface(dialog->emailAddressEdit)->setText(QAccessible::Value, QStringLiteral("x@y.example"));
        QCOMPARE(dialog->emailAddressEdit->text(), QStringLiteral("ops@site.example"));
    }
    dialog->hide();
}

QStringList tst_CrashReporterApplication::tarListing(const QString &path)
{
    QProcess tar;
    // The listing gives mode, owner, size, date and name for each entry. savedReport() reads the
    // mode and the name, largeDumpShowsProgress() the size.
    tar.start(QStringLiteral("tar"), {QStringLiteral("-tzvf"), path});
    tar.waitForFinished(60000);
    QStringList lines = QString::fromUtf8(tar.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A failure comes back as one line of text, so it shows up in the caller's comparison instead
    // of looking like an empty archive.
    return tar.exitCode() == 0 ? lines : QStringList{QStringLiteral("tar failed")};
}

void tst_CrashReporterApplication::initTestCase()
{
    QVERIFY(app());
    // The identity is there already, since main() wrote the record before it built the
    // application.
    QVERIFY(app()->identity().present);
    // makeDump() and writeHandover() write into this folder, so it has to exist before the first
    // test.
    QVERIFY(CrashHandover::preparePrivateFolder(CrashHandover::dumpFolder()));
    m_destination = home().filePath(QStringLiteral("reports"));
    QVERIFY(QDir().mkpath(m_destination));
    VersionedSettings *settings = VersionedSettings::instance();
    settings->setValue(OrvikCrashReporterApplication::namespaceKey(), Namespace);
    // mailedReport() finds this mailbox as the mail's recipient and the domain below in its sender
    // address. The service's host is missing here, because it is known only once init() has the
    // server listening.
    settings->setValue(OrvikCrashReporterApplication::mailboxKey(), QStringLiteral("crashes@maker.example"));
    settings->setValue(MailServiceConfig::domainKey(), QStringLiteral("mg.example.org"));
    settings->setValue(MailServiceConfig::apiKeyKey(), QStringLiteral("key-0123456789abcdef0123456789abcdef"));
}

void tst_CrashReporterApplication::init()
{
    // One service for the run: the reporter keeps its mail sender from the first mail on.
    if (!m_server) {
        m_server = new TestHttpServer;
        QVERIFY(m_server->listen());
        // The base address can be asked for only after listen() has succeeded, so the setting is
        // written here and not in initTestCase().
        VersionedSettings::instance()->setValue(MailServiceConfig::hostKey(), m_server->base());
    }
    // failures() turns on the error status or the silence for some rows and
    // sendInProgressShowsAndTheDialogCloses() the silence; reset here, they cannot reach the next
    // test.
    m_server->status = 200;
    m_server->silent = false;
    m_server->requests.clear();
    // The silent row of failures() shortens this to 300, which would be too tight for tests that
    // wait for a real answer.
    app()->setMailTransferTimeout(60000);
}

void tst_CrashReporterApplication::cleanup()
{
    // Qt Test calls cleanup() after a failed test too, so a dump left by one test is not met by
    // the next.
    QFile::remove(m_dump);
}

// Offered again at a start while its first reporter still runs, a dump is not shown twice; the
// reporter that has it holds it, so a start does not offer it either.
void tst_CrashReporterApplication::dumpHeldByAnotherReporterIsLeftToIt()
{
    QVERIFY(CrashHandover::preparePrivateFolder(CrashHandover::dumpFolder()));
    m_dump = makeDump();
    // The claim lasts as long as the returned descriptor is open. It is made in this same process,
    // yet it counts as another reporter's.
    const int other = CrashHandover::claimDump(m_dump);
    QVERIFY(other >= 0);
    app()->loadHandover(writeHandover(m_dump));
    // The hand-over was good, so an empty path here means the dump was refused because of the
    // claim.
    QVERIFY(app()->dumpPath().isEmpty());
    ::close(other);
    // With the claim gone, the dump is listed again as one that nobody has reported.
    QVERIFY(CrashHandover::unreportedDumps(0).contains(m_dump));
    app()->loadHandover(writeHandover(m_dump));
    QCOMPARE(app()->dumpPath(), m_dump);
    // The reporter now holds the dump itself, which takes it off the list although the file is
    // still there.
    QVERIFY(!CrashHandover::unreportedDumps(0).contains(m_dump));
    QVERIFY(QFile::exists(m_dump));
}

void tst_CrashReporterApplication::reportIsShownOnlyForACrashOfItsOwn_data()
{
    QTest::addColumn<bool>("offered");
    QTest::addColumn<bool>("held");
    QTest::addColumn<bool>("coreDump");
    QTest::addColumn<bool>("shown");
    QTest::newRow("just crashed") << false << false << true << true;
    // A dump held elsewhere means that its report is already on show, and this decides the matter
    // whether the crash is fresh or offered later.
    QTest::newRow("just crashed, the dump held by another reporter") << false << true << true << false;
    // Its log lines still tell what happened.
    QTest::newRow("just crashed, the dump no crash dump") << false << false << false << true;
    QTest::newRow("offered later") << true << false << true << true;
    QTest::newRow("offered later, the dump held by another reporter") << true << true << true << false;
    // Found at a later start, a crash has no log lines of its own to show, so without a usable
    // dump there is nothing to report. The same dump right after the crash does give a dialog.
    QTest::newRow("offered later, the dump no crash dump") << true << false << false << false;
}

// A reporter shows a dialog only for a crash no other reporter shows: a crash handed over twice,
// or offered while its first reporter still runs, ends the second one at once. Once the other
// reporter is gone, the same dump is shown.
void tst_CrashReporterApplication::reportIsShownOnlyForACrashOfItsOwn()
{
    QFETCH(bool, offered);
    QFETCH(bool, held);
    QFETCH(bool, coreDump);
    QFETCH(bool, shown);
    QVERIFY(CrashHandover::preparePrivateFolder(CrashHandover::dumpFolder()));
    m_dump = makeDump();
    if (!coreDump)
        QVERIFY(writeFile(m_dump, QByteArrayLiteral("not a core dump")));
    // -1 stands for no claim; the check below accepts it only in rows that want none.
    const int other = held ? CrashHandover::claimDump(m_dump) : -1;
    QVERIFY(!held || other >= 0);
    // The second argument tells a dump offered at a later start from one that has just been handed
    // over.
    app()->loadHandover(writeHandover(m_dump), offered);
    QCOMPARE(app()->hasReportToShow(), shown);
    // Only the rows with a foreign claim go on, to see the refusal end along with the claim.
    if (!held)
        return;
    ::close(other);
    // A new hand-over is written, because the reporter deletes one that it has read.
    app()->loadHandover(writeHandover(m_dump), offered);
    QVERIFY(app()->hasReportToShow());
    QCOMPARE(app()->dumpPath(), m_dump);
}

void tst_CrashReporterApplication::dialogPosition_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QPoint>("expected");
    const QRect screen(0, 0, 1920, 1080);
    // Centred means half of the free room on each side: (1920 - 600) / 2 = 660 and (1080 - 500) /
    // 2 = 290.
    QTest::newRow("first, centred") << screen << QSize(600, 500) << 0 << QPoint(660, 290);
    // One step is 36 both ways: 660 + 36 = 696 and 290 + 36 = 326.
    QTest::newRow("second, one step down and right") << screen << QSize(600, 500) << 1 << QPoint(696, 326);
    // Below the centred place there is room for 290 / 36 = 8 whole steps, so slots 0 to 8 have
    // places of their own. A ninth step would put the bottom edge at 290 + 324 + 500 = 1114,
    // beyond 1080, and slot 9 starts again at the centre.
    QTest::newRow("a later one wraps round before the edge") << screen << QSize(600, 500) << 9 << QPoint(660, 290);
    // The screen's own origin is added: 1920 + (1280 - 600) / 2 + 36 = 2296 across and (1024 -
    // 500) / 2 + 36 = 298 down.
    QTest::newRow("on a second screen") << QRect(1920, 0, 1280, 1024) << QSize(600, 500) << 1 << QPoint(2296, 298);
    // Centring would give -50 for both coordinates and push the title bar out of view, so the
    // place is held at the screen's corner.
    QTest::newRow("larger than the screen: its top left corner in view") << QRect(0, 0, 800, 600) << QSize(900, 700) << 1
                                                                         << QPoint(0, 0);
    // The frame fills the screen, so there are no steps to take and every slot falls on the same
    // place.
    QTest::newRow("no room to step") << QRect(0, 0, 600, 500) << QSize(600, 500) << 3 << QPoint(0, 0);
}

// Each reporter's dialog lies apart from the others' and wholly on the screen.
void tst_CrashReporterApplication::dialogPosition()
{
    QFETCH(QRect, available);
    QFETCH(QSize, frame);
    QFETCH(int, slot);
    QFETCH(QPoint, expected);
    const QPoint place = OrvikCrashReporterApplication::dialogPosition(available, frame, slot);
    QCOMPARE(place, expected);
    // A frame larger than the screen cannot lie inside it, so containment is asked for only where
    // the frame fits.
    if (frame.width() <= available.width() && frame.height() <= available.height())
        QVERIFY(available.contains(QRect(place, frame)));
}

// A reporter already open holds the first place; this one takes the next, and its dialog opens
// there, apart from the first and on the screen.
void tst_CrashReporterApplication::secondReporterOpensApart()
{
    const QByteArray first = QFile::encodeName(CrashHandover::privateFolder() + QStringLiteral("/reporter-place-0.lock"));
    // Opened by hand to stand for another reporter. A flock() lock belongs to the open file and
    // not to the process, so the application's own attempt on the same file meets it even within
    // one process.
    const int other = ::open(first.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    QVERIFY(other >= 0);
    // Closing the descriptor gives up the lock, also when a check below returns early.
    auto release = qScopeGuard([other] { ::close(other); });
    QCOMPARE(::flock(other, LOCK_EX | LOCK_NB), 0);
    // Slot 0 is locked above, so the next free one is 1.
    QCOMPARE(app()->takeScreenSlot(), 1);
    CrashReportDialog *dialog = openDialog();
    app()->placeDialog();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    const QRect available = dialog->screen()->availableGeometry();
    // The place the first reporter's dialog would have, worked out with slot 0 for the same screen
    // and frame size as the dialog shown.
    const QRect firstPlace(OrvikCrashReporterApplication::dialogPosition(available, dialog->frameGeometry().size(), 0),
                           dialog->frameGeometry().size());
    QVERIFY(available.contains(dialog->frameGeometry()));
    QVERIFY(dialog->frameGeometry().topLeft() != firstPlace.topLeft());
    dialog->hide();
}

// A reporter that ends removes the place files nobody holds: what a crashed one left and its own,
// never a running one's; so the last to end leaves none.
void tst_CrashReporterApplication::placesGoWithTheLastReporter()
{
    const QDir folder(CrashHandover::privateFolder());
    // Lists the place files by name, so the results can be compared with fixed lists.
    auto places = [&folder] { return folder.entryList({QStringLiteral("reporter-place-*.lock")}, QDir::Files | QDir::Hidden, QDir::Name); };
    const QByteArray first = QFile::encodeName(folder.filePath(QStringLiteral("reporter-place-0.lock")));
    const int other = ::open(first.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    QVERIFY(other >= 0);
    // Serves an early return. Further down the test closes the descriptor itself and dismisses
    // this guard first, since a second close could hit a number that was given to another file in
    // between.
    auto release = qScopeGuard([other] { ::close(other); });
    QCOMPARE(::flock(other, LOCK_EX | LOCK_NB), 0);
    // A place file that nobody has locked, as a reporter that crashed would leave it.
    QVERIFY(writeFile(folder.filePath(QStringLiteral("reporter-place-5.lock")), QByteArray()));
    const int slot = app()->takeScreenSlot();
    // Only a lower bound is checked: slot 0 is held above, and secondReporterOpensApart() took
    // slot 1 in this same application object without releasing it.
    QVERIFY(slot >= 1);
    QVERIFY(places().contains(QStringLiteral("reporter-place-%1.lock").arg(slot)));

    app()->releaseScreenSlots();
    // The unlocked file 5 and the reporter's own are gone; file 0 stays because its lock is still
    // held.
    QCOMPARE(places(), QStringList{QStringLiteral("reporter-place-0.lock")});

    // The other one ends first now: this one is the last.
    release.dismiss();
    ::close(other);
    // With the other lock released, the first place is free again.
    QCOMPARE(app()->takeScreenSlot(), 0);
    app()->releaseScreenSlots();
    QCOMPARE(places(), QStringList());
}

void tst_CrashReporterApplication::identityFromTheRecord()
{
    // main() passes the reporter nothing but a process id, so the names have to come from the
    // record found under it.
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Tessaron"));
    QCOMPARE(app()->identity().fullName, QStringLiteral("Velmora Tessaron"));
    CrashReportDialog *dialog = openDialog();
    QCOMPARE(dialog->infoLabel->text(), QStringLiteral("Velmora Tessaron had a problem and crashed."));
    QCOMPARE(app()->crashReportFileName(),
             QStringLiteral("velmora_tessaron_2.7.7_crash_report_%1.cdp").arg(QFileInfo(m_dump).completeBaseName()));
    // The copy is offered and checked.
    QVERIFY(!app()->projectCopyPath().isEmpty());
    // The offer rests on the location that main() wrote to disk and named in the record.
    QVERIFY(dialog->includeProject());
}

void tst_CrashReporterApplication::handoverPathChecks_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("dumpKept");
    // A hand-over that is itself refused, for being a link or for its name or folder, is left
    // alone. One that passes these checks is deleted once read, even if its content or the dump it
    // names is then refused.
    QTest::addColumn<bool>("handoverDeleted");
    QTest::newRow("good") << "good" << true << true;
    QTest::newRow("hand-over is a link") << "link" << false << false;
    QTest::newRow("hand-over under another name") << "name" << false << false;
    QTest::newRow("hand-over outside the private folder") << "outside" << false << false;
    // The file is in the right place under the right name, so it is read and deleted, but it
    // yields no dump.
    QTest::newRow("hand-over cut short") << "short" << false << true;
    QTest::newRow("dump not named GUID.dmp") << "dump-name" << false << true;
    QTest::newRow("dump outside the private folder") << "dump-outside" << false << true;
    QTest::newRow("dump is a link") << "dump-link" << false << true;
    QTest::newRow("dump not an ELF file") << "dump-not-elf" << false << true;
    QTest::newRow("dump a program, not a core") << "dump-program" << false << true;
    QTest::newRow("dump of another machine kind") << "dump-machine" << false << true;
    QTest::newRow("dump of another user's process") << "dump-other-user" << false << true;
    QTest::newRow("dump of another program") << "dump-other-program" << false << true;
    QTest::newRow("dump of another process of the program") << "dump-other-process" << false << true;
    QTest::newRow("dump without a process note") << "dump-no-note" << false << true;
    QTest::newRow("dump cut inside its note") << "dump-cut" << false << true;
}

void tst_CrashReporterApplication::handoverPathChecks()
{
    QFETCH(QString, kind);
    QFETCH(bool, dumpKept);
    QFETCH(bool, handoverDeleted);
    m_dump = makeDump();
    // The path the hand-over will name. It starts as the good dump, and some rows point it to a
    // copy or a link instead.
    QString dump = m_dump;
    const QString folder = CrashHandover::dumpFolder();
    if (kind == QLatin1String("dump-name")) {
        // The content is that of a good dump, so the name is the only reason to refuse it.
        dump = folder + QStringLiteral("/crash.dmp");
        QVERIFY(QFile::copy(m_dump, dump));
    } else if (kind == QLatin1String("dump-outside")) {
        // The GUID name is kept and only the folder is wrong.
        dump = home().filePath(QFileInfo(m_dump).fileName());
        QVERIFY(QFile::copy(m_dump, dump));
    } else if (kind == QLatin1String("dump-link")) {
        // The link has a valid name in the right folder and leads to a good dump, so being a link
        // is its one fault.
        dump = folder + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".dmp");
        QVERIFY(QFile::link(m_dump, dump));
    } else if (kind.startsWith(QLatin1String("dump-")) && kind != QLatin1String("dump-name")
               && kind != QLatin1String("dump-outside")) {
        // Starts from a shape that passes and changes one property for the row, so each refusal
        // has a single cause.
        CoreDumpBytes::Shape shape;
        // The reporter was given this very process as the crashed one, so a user id or process id
        // one above its own belongs to somebody else.
        if (kind == QLatin1String("dump-program"))
            shape.type = ET_EXEC;
        else if (kind == QLatin1String("dump-machine"))
            shape.machine = EM_AARCH64;
        else if (kind == QLatin1String("dump-other-user"))
            shape.owner = ::geteuid() + 1;
        else if (kind == QLatin1String("dump-other-program"))
            shape.program = "velmora_tessar";
        else if (kind == QLatin1String("dump-other-process"))
            shape.processId = int(::getpid()) + 1;
        else if (kind == QLatin1String("dump-no-note"))
            shape.processNote = false;
        else if (kind == QLatin1String("dump-cut"))
            shape.cut = 8;
        // A large file named like a dump, all zeros but its name.
        QVERIFY(writeFile(m_dump, kind == QLatin1String("dump-not-elf") ? QByteArray(1 << 20, '\0') : CoreDumpBytes::bytes(shape)));
    }
    // The size of 4 has to be given: taken as a C string, the bytes would end at the first zero
    // and give an empty array. The other rows pass a null array and so get a well-formed
    // hand-over.
    QString handover = writeHandover(dump, kind == QLatin1String("short") ? QByteArray("\0\0\0\x10", 4) : QByteArray());
    QVERIFY(!handover.isEmpty());
    // The link row points handover to the link, so the real file's path is kept for the removal at
    // the end.
    const QString written = handover;
    if (kind == QLatin1String("link")) {
        const QString link = folder + QStringLiteral("/velmora_crash_link00");
        QVERIFY(QFile::link(handover, link));
        handover = link;
    } else if (kind == QLatin1String("name")) {
        const QString renamed = folder + QStringLiteral("/other_name");
        QVERIFY(QFile::rename(handover, renamed));
        handover = renamed;
    } else if (kind == QLatin1String("outside")) {
        // The file name stays as it was and only the folder changes.
        const QString moved = home().filePath(QFileInfo(handover).fileName());
        QVERIFY(QFile::rename(handover, moved));
        handover = moved;
    }
    app()->loadHandover(handover);
    // A refused dump or hand-over leaves dumpPath() empty, even though the earlier rows had loaded
    // a good one into the same object.
    QCOMPARE(app()->dumpPath(), dumpKept ? m_dump : QString());
    // QFileInfo::exists() follows links and is false for one that leads nowhere, so the link
    // itself is asked about as well.
    QCOMPARE(!QFileInfo::exists(handover) && !QFileInfo(handover).isSymLink(), handoverDeleted);
    if (dumpKept)
        QCOMPARE(app()->crashTime(), QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::LocalTime));
    // What failed a check stays where it was.
    QVERIFY(QFileInfo::exists(dump) || QFileInfo(dump).isSymLink());
    // Where the reporter has already deleted the file, the removal fails and nothing depends on
    // it.
    QFile::remove(handover);
    QFile::remove(written);
    if (dump != m_dump)
        QFile::remove(dump);
}

void tst_CrashReporterApplication::copyOfTheDumpsProject_data()
{
    QTest::addColumn<bool>("offered");
    // What lies at the copy's name before: nothing, "copy" (an earlier reporter's), or "link" (a
    // link to a file of the same user elsewhere).
    QTest::addColumn<QString>("left");
    QTest::addColumn<bool>("copied");
    QTest::newRow("just crashed: made from the record") << false << QString() << true;
    // A copy that is already there is used as it is and not made again; the comparison of its
    // bytes below shows that.
    QTest::newRow("just crashed, an earlier reporter's copy left") << false << QStringLiteral("copy") << true;
    QTest::newRow("offered later, the copy left") << true << QStringLiteral("copy") << true;
    QTest::newRow("offered later, no copy left") << true << QString() << false;
    QTest::newRow("offered later, a link at the copy's name") << true << QStringLiteral("link") << false;
    // The link is neither followed nor replaced, so even a fresh crash ends without a copy.
    QTest::newRow("just crashed, a link at the copy's name") << false << QStringLiteral("link") << false;
}

// The copy lies beside the dump under its name: one an earlier reporter of the dump left goes
// with a dump offered at a later start, whose record names another program; without one, the
// report says it has none rather than copying what that program has open. A link at that name
// is no copy: the report would carry whatever file it leads to.
void tst_CrashReporterApplication::copyOfTheDumpsProject()
{
    QFETCH(bool, offered);
    QFETCH(QString, left);
    QFETCH(bool, copied);
    const QString dump = makeDump();
    // The path is worked out from the dump's alone, so a later reporter finds the copy with
    // nothing but the dump to go by.
    const QString kept = CrashHandover::projectCopyPath(dump);
    QCOMPARE(QFileInfo(kept).path(), QFileInfo(dump).path());
    QCOMPARE(QFileInfo(kept).fileName(), QFileInfo(dump).completeBaseName() + QStringLiteral(".project"));
    const QByteArray earlier("an earlier reporter's copy");
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const QString target = elsewhere.filePath(QStringLiteral("private.txt"));
    // Read again at the end of the link rows: changed bytes would mean that the reporter wrote its
    // copy through the link.
    const QByteArray targetBytes("a file of the user's elsewhere");
    if (left == QLatin1String("copy")) {
        writeFile(kept, earlier);
    } else if (left == QLatin1String("link")) {
        writeFile(target, targetBytes);
        QVERIFY(QFile::link(target, kept));
    }
    // Removes what lies at the copy's name. For a link that is the link itself and not the file it
    // leads to.
    auto removeLink = qScopeGuard([&kept] { QFile::remove(kept); });
    app()->loadHandover(writeHandover(dump), offered);
    app()->createReportDialog();
    QCOMPARE(app()->projectCopyPath(), copied ? kept : QString());
    // The option must agree with the path: with no copy there is nothing to include.
    QCOMPARE(app()->dialog()->includeProject(), copied);
    if (left == QLatin1String("copy")) {
        QFile copy(kept);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        // The earlier bytes are no real project, so finding them unchanged proves that the copy
        // was not written afresh from the record.
        QCOMPARE(copy.readAll(), earlier);
    } else if (left.isEmpty() && !offered) {
        // Made whole from the record's location: the project header leads.
        QVERIFY(QFileInfo(kept).size() > ProjectCopy::ShowHeaderSize);
    }
    // Said in the report only where the crash was found later, when the program was gone.
    QCOMPARE(app()->logLines().filter(QStringLiteral("No project copy")).size(), !copied && offered ? 1 : 0);
    if (left == QLatin1String("link")) {
        QVERIFY(QFileInfo(kept).isSymLink());
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), targetBytes);
    } else {
        QCOMPARE(QFileInfo::exists(kept), copied);
    }
}

void tst_CrashReporterApplication::savedReport_data()
{
    QTest::addColumn<bool>("copy");
    QTest::addColumn<bool>("include");
    QTest::newRow("with the copy") << true << true;
    QTest::newRow("without the include option") << true << false;
    // Including is asked for here, but without a copy the report still has only two entries.
    QTest::newRow("without a copy") << false << true;
}

void tst_CrashReporterApplication::savedReport()
{
    QFETCH(bool, copy);
    QFETCH(bool, include);
    unsigned char *record = SharedClientRecord::sharedClientInfo();
    // Kept so that the record can be restored after this row has emptied it.
    const QString location = SharedClientRecord::readText(record, SharedClientRecord::ProjectFolder);
    if (!copy)
        SharedClientRecord::writeProject(record, QString(), QUuid());
    CrashReportDialog *dialog = openDialog();
    // Put back before the next check, because a failing check returns at once and later tests
    // would find a record without a project.
    SharedClientRecord::writeProject(record, location, LocationUuid);
    QCOMPARE(app()->projectCopyPath().isEmpty(), !copy);
    if (copy)
        dialog->saveProjectCheckBox->setChecked(include);
    const QString expected = m_destination + QLatin1Char('/') + app()->crashReportFileName();
    // The chooser is answered with this very path, so a file left there could pass for the new
    // report in the check below.
    QFile::remove(expected);
    ScriptedFileChooser chooser;
    chooser.answers.append({expected});
    RecordingPrompt prompt;
    dialog->saveButton->click();
    QCOMPARE(chooser.shown.size(), 1);
    QCOMPARE(chooser.shown.first().caption, QStringLiteral("Choose a location for the crash report"));
    QCOMPARE(chooser.shown.first().filter, QStringLiteral("Crash report (*.cdp)"));
    QVERIFY(chooser.shown.first().startPath.endsWith(app()->crashReportFileName()));
    // A report that was saved brings up no message.
    QVERIFY(prompt.shown.isEmpty());
    QVERIFY(QFileInfo::exists(expected));

    // It carries the dump's stack memory: as private as the dump.
    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(expected).constData(), &info), 0);
    // The mask keeps the permission bits and drops the file type, which st_mode also holds.
    QCOMPARE(info.st_mode & 0777, 0600u);

    const QString guid = QFileInfo(m_dump).completeBaseName();
    const QStringList listing = tarListing(expected);
    // The order is that of the archive's entries: the dump, the description, then the project copy
    // if there is one. The shell call below relies on the copy being last.
    QStringList names{guid + QStringLiteral(".dmp"), QStringLiteral("report.xml")};
    if (copy && include)
        names.append(guid + QLatin1Char('.') + crashTestIdentity().fileSuffix);
    QCOMPARE(listing.size(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        // The entries inside are readable by all when unpacked, although the report file itself is
        // open to its owner alone.
        QVERIFY2(listing.at(i).startsWith(QStringLiteral("-rw-r--r--")), qPrintable(listing.at(i)));
        // The blank before the name makes the whole name count: an entry stored with a folder in
        // front of it would not match.
        QVERIFY2(listing.at(i).endsWith(QLatin1Char(' ') + names.at(i)), qPrintable(listing.at(i)));
    }
    if (copy && include) {
        // Every layer unpacked (the report, the copy's tar behind its header): no secret of the
        // location is in any of it.
        QTemporaryDir unpacked;
        QProcess shell;
        // The arguments after the script become $0, the report, $1, the folder to unpack into, and
        // $2, the name of the copy. "tail -c +23" starts at byte 23 and so skips the 22 bytes in
        // front of the inner tar. The last commands print the packed report and every unpacked
        // file, so one output holds all layers.
        shell.start(QStringLiteral("bash"),
                    {QStringLiteral("-c"),
                     QStringLiteral("set -e; tar -xzf \"$0\" -C \"$1\"; mkdir \"$1/copy\"; "
                                    "tail -c +23 \"$1/$2\" | tar -xz -C \"$1/copy\"; cat \"$0\"; find \"$1\" -type f -exec cat {} +"),
                     expected, unpacked.path(), names.last()});
        QVERIFY(shell.waitForFinished(60000));
        QCOMPARE(shell.exitCode(), 0);
        const QByteArray everything = shell.readAllStandardOutput();
        // Makes sure the location's database was really unpacked; without that, finding no secret
        // would prove nothing.
        QVERIFY(everything.contains("archive.suld") || QDir(unpacked.filePath(QStringLiteral("copy/archive.suld"))).exists());
        // Each of the three secrets is looked for in four forms: raw, as hexadecimal text, and as
        // that text in both UTF-16 byte orders.
        for (const QByteArray &secret : CrashTestLocation::secrets()) {
            for (const QByteArray &form : CrashTestLocation::forms(secret))
                QVERIFY(!everything.contains(form));
        }
    }
    QFile::remove(expected);
}

void tst_CrashReporterApplication::mailedReport()
{
    CrashReportDialog *dialog = openDialog();
    dialog->allowContactCheckBox->setChecked(true);
    dialog->emailAddressEdit->setText(QStringLiteral("someone@example.org"));
    RecordingPrompt prompt;
    QVERIFY(dialog->sendingBar->isHidden());
    dialog->emailButton->click();
    // The answer needs the event loop, which has not run since the click, so the mail is still
    // under way at this point.
    QVERIFY(app()->isSending());
    QVERIFY(!dialog->emailButton->isEnabled());
    // Saving does not depend on the mail service and stays possible during the wait.
    QVERIFY(dialog->saveButton->isEnabled());
    QVERIFY(!dialog->sendingBar->isHidden());
    // Runs the event loop while it waits; the server in this process needs that as much as the
    // reporter does.
    QTRY_VERIFY_WITH_TIMEOUT(!app()->isSending(), 60000);
    QCOMPARE(prompt.shown.size(), 1);
    QCOMPARE(prompt.shown.first().title, QStringLiteral("Crash Reporter"));
    QCOMPARE(prompt.shown.first().text, QStringLiteral("Message sent ok"));
    QCOMPARE(prompt.shown.first().icon, MessagePrompt::Icon::Information);
    QVERIFY(dialog->emailButton->isEnabled());
    QVERIFY(dialog->sendingBar->isHidden());
    QVERIFY(dialog->sendingLabel->isHidden());

    QCOMPARE(m_server->requests.size(), 1);
    const ReceivedRequest &request = m_server->requests.first();
    const QString guid = QFileInfo(m_dump).completeBaseName();
    // The sender's domain is the one initTestCase() put in the settings.
    QCOMPARE(part(request, "from"), QByteArray("Tessaron Crash Reporter <crashreports@mg.example.org>"));
    QCOMPARE(part(request, "to"), QByteArray("crashes@maker.example"));
    QCOMPARE(part(request, "subject"), QStringLiteral("Velmora Tessaron 2.7.7 crash report %1").arg(guid).toUtf8());
    const QString text = QString::fromUtf8(part(request, "text"));
    // The body is plain text, so the comment "<b>&" must arrive as typed and not escaped. The UUID
    // is the dump's base name, which ties the mail to the dump.
    QCOMPARE(text, QStringLiteral("Application: Velmora Tessaron\nVersion: 2.7.7 (Revision 4321)\nPlatform: %1\n"
                                  "Date/Time: 2026-03-04_05-06-07\nUUID: %2\n\n<b>&")
                       .arg(QSysInfo::prettyProductName(), guid));
    const QList<FormPart> attachments = parts(request, "attachment");
    QCOMPARE(attachments.size(), 1);
    QCOMPARE(attachments.first().headers.value("content-type"), QByteArray("application/octet-stream"));
    // These two bytes open every gzip stream: the attachment is the packed report itself.
    QVERIFY(attachments.first().body.startsWith("\x1f\x8b"));
    QCOMPARE(part(request, "h:X-User-Agent"), QByteArray("VelmoraDraftel 2.7.7"));
    QCOMPARE(part(request, "h:X-Velmora-Support-Notification"), QByteArray("contact"));
    // The address goes out as Reply-To because a contact was asked for;
    // secondMailWaitsForTheFirst() shows that it is missing otherwise.
    QCOMPARE(part(request, "h:Reply-To"), QByteArray("someone@example.org"));
    QVERIFY(parts(request, "cc").isEmpty());
    QVERIFY(parts(request, "o:tag").isEmpty());
    // The mail's report is gone once the answer came.
    QVERIFY(!QFileInfo::exists(CrashHandover::dumpFolder() + QLatin1Char('/') + app()->crashReportFileName()));
}

void tst_CrashReporterApplication::secondMailWaitsForTheFirst()
{
    CrashReportDialog *dialog = openDialog();
    RecordingPrompt prompt;
    // The signal is emitted directly, since the button is disabled during a send and a second
    // click would never reach the application. This way the application's own refusal is tested.
    Q_EMIT dialog->emailButtonClicked();
    Q_EMIT dialog->emailButtonClicked();
    QTRY_VERIFY_WITH_TIMEOUT(!app()->isSending(), 60000);
    QCOMPARE(m_server->requests.size(), 1);
    QCOMPARE(part(m_server->requests.first(), "h:X-Velmora-Support-Notification"), QByteArray("none"));
    QVERIFY(parts(m_server->requests.first(), "h:Reply-To").isEmpty());
    // Once the first answer is in, a new mail goes out as usual, so the refusal ends with the
    // send.
    dialog->emailButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(!app()->isSending(), 60000);
    QCOMPARE(m_server->requests.size(), 2);
}

// While the mail waits for a service that never answers, the dialog says so, still takes
// typing, and Close ends it at once, mail and all.
void tst_CrashReporterApplication::sendInProgressShowsAndTheDialogCloses()
{
    // The server takes the request and does not answer, which keeps the mail under way for as long
    // as the test needs. init() undoes it.
    m_server->silent = true;
    CrashReportDialog *dialog = openDialog();
    RecordingPrompt prompt;
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QVERIFY(!dialog->sendingBar->isVisible());
    dialog->emailButton->click();
    QVERIFY(app()->isSending());
    QVERIFY(dialog->sendingBar->isVisible());
    QVERIFY(dialog->sendingLabel->isVisible());
    QCOMPARE(dialog->sendingLabel->text(), QStringLiteral("Sending the crash report..."));
    QCOMPARE(dialog->sendingBar->accessibleName(), QStringLiteral("Sending the crash report"));
    // Typing during the wait shows that the send does not block the dialog's event handling.
    QTest::keyClicks(dialog->commentEdit, QStringLiteral(" still here"));
    QVERIFY(dialog->commentEdit->toPlainText().contains(QStringLiteral(" still here")));
    // With STRELL_SHOT_DIR set (under Xvfb), the dialog as the screen shows it while sending.
    const QString shots = qEnvironmentVariable("STRELL_SHOT_DIR");
    if (!shots.isEmpty()) {
        QTest::qWait(300);
        QVERIFY(dialog->screen()->grabWindow(dialog->winId()).save(shots + QStringLiteral("/crash-sending.png")));
    }
    QVERIFY(dialog->closeButton->isEnabled());
    // Waits until the request has reached the server. Closing earlier could end the mail before
    // there was a connection whose end can be counted.
    QTRY_COMPARE(m_server->requests.size(), 1);
    // The server counts over the whole run, so the check below looks at the difference.
    const int closed = m_server->closedConnections;
    dialog->closeButton->click();
    QVERIFY(!dialog->isVisible());
    // Checked with no event loop in between: Close itself stops the mail instead of waiting for
    // the timeout.
    QVERIFY(!app()->isSending());
    // The mail that was stopped drops its connection, and nothing comes back from it.
    QTRY_COMPARE(m_server->closedConnections, closed + 1);
    // Lets anything still queued by the stopped mail arrive, so that a late message would be seen
    // by the next check.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QVERIFY(prompt.shown.isEmpty());
    // The report built for the mail is removed along with the send, and no packed file stays in
    // the private folder.
    QVERIFY(QDir(CrashHandover::dumpFolder()).entryList({QStringLiteral("*.cdp")}, QDir::Files).isEmpty());
}

void tst_CrashReporterApplication::failures_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("buildFails");
    // The mail's report is built in the private folder, so only a failure of its own build or
    // of the service fails the mail; 0 requests: nothing was sent.
    QTest::addColumn<bool>("mailFails");
    QTest::addColumn<int>("requests");
    QTest::newRow("dump missing") << "dump" << true << true << 0;
    // The mail still succeeds here, because its report is built in the private folder and not in
    // the folder that refuses the write.
    QTest::newRow("destination not writable") << "unwritable" << true << false << 1;
    QTest::newRow("destination's disk full") << "full" << true << true << 0;
    QTest::newRow("archive error") << "archive" << true << true << 0;
    // Building works in this row and the next, so only the mail part of the test has a failure to
    // show.
    QTest::newRow("mail service answers 500") << "500" << false << true << 1;
    QTest::newRow("mail service never answers") << "silent" << false << true << 1;
}

void tst_CrashReporterApplication::failures()
{
    QFETCH(QString, failure);
    QFETCH(bool, buildFails);
    QFETCH(bool, mailFails);
    QFETCH(int, requests);
    CrashReportDialog *dialog = openDialog();
    // A folder for each row, so that the listing below holds only what this row left behind.
    const QString folder = m_destination + QStringLiteral("/") + failure;
    QVERIFY(QDir().mkpath(folder));
    const QString destination = folder + QLatin1Char('/') + app()->crashReportFileName();
    // A failed save must leave an earlier report of the same name untouched; these bytes are
    // compared after it.
    const QByteArray previous("the last good report");
    QVERIFY(writeFile(destination, previous));

    if (failure == QLatin1String("dump")) {
        // Removed after the dialog has loaded it, as if the dump had vanished while the user was
        // typing.
        QVERIFY(QFile::remove(m_dump));
    } else if (failure == QLatin1String("unwritable")) {
        // Permission bits do not stop root, for whom the write below would succeed.
        STRELL_REQUIRE_UNPRIVILEGED();
        // Without the write bit on the folder no file can be created or replaced in it, while the
        // old report can still be read.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    } else if (failure == QLatin1String("archive")) {
        // The copy goes between the dialog and the build: its entry cannot be added.
        QVERIFY(dialog->includeProject());
        QVERIFY(QFile::remove(app()->projectCopyPath()));
    } else if (failure == QLatin1String("500")) {
        m_server->status = 500;
    } else if (failure == QLatin1String("silent")) {
        m_server->silent = true;
        // Short, so that the timeout comes soon; init() sets the long one again.
        app()->setMailTransferTimeout(300);
    }

    // Save.
    if (failure == QLatin1String("full")) {
        // A forked child with a file size limit below any report; the parent sees what it left.
        const int code = ForkedChild::exitCode([&] {
            // Soft and hard limit are both 200 bytes. The limit counts for the whole process, and
            // a hard limit cannot be raised again without privileges, which is why this runs in a
            // child.
            const rlimit limit{200, 200};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            // By default this signal ends the process. Ignored, it lets the write fail with an
            // error that the build can report.
            std::signal(SIGXFSZ, SIG_IGN);
            return app()->buildCrashReportFile(destination) ? 1 : 0;
        });
        // The child turns a refused build into 0, so a report wrongly called complete shows here
        // as 1.
        QCOMPARE(code, 0);
    } else if (buildFails) {
        ScriptedFileChooser chooser;
        chooser.answers.append({destination});
        RecordingPrompt prompt;
        // The existing file is kept when asked about.
        prompt.answers.append(true);
        dialog->saveButton->click();
        // The file that already exists may bring up a question first, so the failure is looked for
        // in the last message.
        QCOMPARE(prompt.shown.size() >= 1, true);
        QCOMPARE(prompt.shown.last().text, OrvikCrashReporterApplication::reportFailedText());
        QVERIFY2(prompt.shown.last().informativeText.startsWith(destination + QStringLiteral(" could not be saved: ")),
                 qPrintable(prompt.shown.last().informativeText));
    }
    QCOMPARE(readAll(destination), previous);
    // Hidden files are listed too, so a half-written temporary file beside the destination would
    // show.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(destination).fileName()});

    // Email.
    if (failure == QLatin1String("full"))
        return;
    // A new recorder, so that messages from the save are not counted with those of the mail.
    RecordingPrompt prompt;
    dialog->emailButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(!app()->isSending(), 60000);
    QCOMPARE(prompt.shown.size(), 1);
    QCOMPARE(prompt.shown.first().text, mailFails ? QStringLiteral("Message send failed") : QStringLiteral("Message sent ok"));
    QCOMPARE(prompt.shown.first().icon, mailFails ? MessagePrompt::Icon::Warning : MessagePrompt::Icon::Information);
    // Zero for a failed build: a mail whose report could not be put together must not reach the
    // service at all.
    QCOMPARE(m_server->requests.size(), requests);
    QVERIFY(dialog->emailButton->isEnabled());
    // Gives the folder its write bit back, without which its content could not be removed with the
    // temporary folder at the end.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A report that cannot be saved says which file and why, and the next Save Report opens where
// one was last saved, not where this one failed.
void tst_CrashReporterApplication::failedSaveNamesTheFileAndTheReason()
{
    STRELL_REQUIRE_UNPRIVILEGED();
    CrashReportDialog *dialog = openDialog();
    const QString good = m_destination + QStringLiteral("/saved here");
    const QString closed = m_destination + QStringLiteral("/not writable");
    QVERIFY(QDir().mkpath(good));
    QVERIFY(QDir().mkpath(closed));
    QVERIFY(QFile::setPermissions(closed, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // Runs on every way out, so the folder can be removed later even if a check fails.
    auto reopen = qScopeGuard([closed] {
        QFile::setPermissions(closed, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });
    const QString saved = good + QLatin1Char('/') + app()->crashReportFileName();
    const QString refused = closed + QLatin1Char('/') + app()->crashReportFileName();
    QFile::remove(saved);
    ScriptedFileChooser chooser;
    // One answer for each click on Save: a path that works, a path that is refused, and an empty
    // list, which means the user cancelled.
    chooser.answers << QStringList{saved} << QStringList{refused} << QStringList();
    RecordingPrompt prompt;
    dialog->saveButton->click();
    // The first save has to succeed, as it sets the place that the later choosers must start from.
    QVERIFY(prompt.shown.isEmpty());
    QVERIFY(QFileInfo::exists(saved));

    dialog->saveButton->click();
    QCOMPARE(prompt.shown.size(), 1);
    QCOMPARE(prompt.shown.first().text, OrvikCrashReporterApplication::reportFailedText());
    QCOMPARE(prompt.shown.first().icon, MessagePrompt::Icon::Warning);
    // The reason is the system's own text for EACCES, so the expected text is built from
    // strerror() and holds in any language.
    QCOMPARE(prompt.shown.first().informativeText,
             OrvikCrashReporterApplication::reportNotSavedText(refused, QString::fromLocal8Bit(strerror(EACCES))));
    QVERIFY(!QFileInfo::exists(refused));

    dialog->saveButton->click();
    QCOMPARE(chooser.shown.size(), 3);
    QCOMPARE(chooser.shown.at(1).startPath, saved);
    // The third chooser starts where the first report was saved: the refused path is not
    // remembered.
    QCOMPARE(chooser.shown.at(2).startPath, saved);
}

void tst_CrashReporterApplication::largeDumpShowsProgress_data()
{
    QTest::addColumn<bool>("stop");
    QTest::newRow("packed whole") << false;
    QTest::newRow("stopped by the user") << true;
}

// A large dump is packed with its progress in view, the window's events handled meanwhile; the
// user may stop it, and then nothing is saved and nothing is said.
void tst_CrashReporterApplication::largeDumpShowsProgress()
{
    QFETCH(bool, stop);
    // The dialog is opened over the small standard dump, which is exchanged below for the large
    // one before anything is packed.
    CrashReportDialog *dialog = openDialog();
    CoreDumpBytes::Shape shape;
    // Large enough that the bar's fraction of nested weights would overflow a plain product.
    shape.padding = qint64(128) << 20;
    // The padding is 128 * 1048576 = 134217728 bytes, so packing takes long enough to be watched
    // and stopped.
    QVERIFY(writeFile(m_dump, CoreDumpBytes::bytes(shape)));
    const QString folder = m_destination + QStringLiteral("/large");
    QVERIFY(QDir().mkpath(folder));
    const QString destination = folder + QStringLiteral("/large.cdp");
    QFile::remove(destination);
    ScriptedFileChooser chooser;
    chooser.answers << QStringList{destination};
    RecordingPrompt prompt;

    QList<int> values;
    bool visible = false;
    QString label;
    // Becomes null by itself when the progress dialog is destroyed, which the check after the save
    // relies on.
    QPointer<QProgressDialog> seen;
    // Runs whenever the packing lets events through.
    QTimer watcher;
    // With an interval of 0 the timer fires on each pass of event handling. The click below
    // returns only after the packing, so the timer can fire only if the packing handles events.
    watcher.setInterval(0);
    connect(&watcher, &QTimer::timeout, this, [&] {
        auto *progress = dialog->findChild<QProgressDialog *>(QStringLiteral("packingProgress"));
        if (!progress)
            return;
        seen = progress;
        visible = visible || progress->isVisible();
        label = progress->labelText();
        QCOMPARE(progress->accessibleName(), QStringLiteral("Putting the crash report together"));
        // Records a value only when it has changed, so the list's size counts real steps of the
        // bar.
        if (values.isEmpty() || values.last() != progress->value())
            values << progress->value();
        QPushButton *cancel = progress->findChild<QPushButton *>();
        QVERIFY(cancel);
        // Stops at the second value, when the packing is known to be under way.
        if (stop && values.size() == 2 && cancel->isEnabled())
            cancel->click();
    });
    watcher.start();
    dialog->saveButton->click();
    watcher.stop();

    QVERIFY(visible);
    QCOMPARE(label, QStringLiteral("Putting the crash report together..."));
    // Two values are the least that show movement, and the stopped row ends soon after reaching
    // them.
    QVERIFY2(values.size() >= 2, qPrintable(QString::number(values.size())));
    // The bar may stand still but must not go back, including where the work passes from one entry
    // to the next.
    QVERIFY(std::is_sorted(values.begin(), values.end()));
    QVERIFY(seen.isNull());
    // Neither outcome brings a message: a saved report needs none, and a user who pressed Cancel
    // knows already.
    QVERIFY(prompt.shown.isEmpty());
    QCOMPARE(app()->buildCancelled(), stop);
    if (stop) {
        // Nothing is left of a stopped report, not even a hidden temporary file.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    } else {
        // More than ten different values rule out a bar that jumps from the start to the end.
        QVERIFY(values.size() > 10);
        const QStringList listing = tarListing(destination);
        // The dump, the description and the project copy.
        QCOMPARE(listing.size(), 3);
        // The listing gives the unpacked size, so this shows that the large dump went in whole and
        // not the small one it replaced.
        QVERIFY2(listing.first().contains(QString::number(CoreDumpBytes::bytes(shape).size())), qPrintable(listing.first()));
    }
}

void tst_CrashReporterApplication::mailServiceNotSet_data()
{
    QTest::addColumn<QStringList>("removed");
    QTest::newRow("no API key") << QStringList{MailServiceConfig::apiKeyKey()};
    QTest::newRow("no sending domain") << QStringList{MailServiceConfig::domainKey()};
    // Either setting is enough to stop the mail, so each is removed alone and then both together.
    QTest::newRow("neither") << QStringList{MailServiceConfig::apiKeyKey(), MailServiceConfig::domainKey()};
}

// Without an account the user is told so and what to set, and nothing is built or sent.
void tst_CrashReporterApplication::mailServiceNotSet()
{
    QFETCH(QStringList, removed);
    VersionedSettings *settings = VersionedSettings::instance();
    // initTestCase() sets these values only once, so they are kept here and put back at the end
    // for the rows and tests that follow.
    QMap<QString, QVariant> kept;
    for (const QString &key : removed) {
        kept.insert(key, settings->value(key));
        settings->remove(key, true);
    }
    CrashReportDialog *dialog = openDialog();
    RecordingPrompt prompt;
    dialog->emailButton->click();
    // Nothing was started, so there is no answer to wait for and the checks can follow the click
    // directly.
    QVERIFY(!app()->isSending());
    QCOMPARE(prompt.shown.size(), 1);
    QCOMPARE(prompt.shown.first().icon, MessagePrompt::Icon::Warning);
    QCOMPARE(prompt.shown.first().text, QStringLiteral("No mail service is set, so nothing can be sent."));
    // The message names the group and the file that the settings object really uses, so the user
    // can find the place to edit.
    QCOMPARE(prompt.shown.first().informativeText,
             QStringLiteral("Set Mail/SendingDomain and Mail/ApiKey of the mail service's account (and Mail/ApiHost "
                            "when the service is not at api.mailgun.net) in the group [%1] of the settings file %2.")
                 .arg(settings->group(), settings->fileName()));
    QVERIFY(settings->fileName().endsWith(QStringLiteral("/Velmora Ruvudeva/Tessaron.conf")));
    QVERIFY(m_server->requests.isEmpty());
    // The account is checked before anything is packed, so no report is left in the private
    // folder.
    QVERIFY(QDir(CrashHandover::dumpFolder()).entryList({QStringLiteral("*.cdp")}, QDir::Files).isEmpty());
    // The button stays enabled so that the user can try again once the settings are filled in.
    QVERIFY(dialog->emailButton->isEnabled());
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        settings->setValue(it.key(), it.value());
}

// The order matters: the environment first, then the record, then the application that reads both,
// and the tests last. Running it all in one process lets the tests reach the application object
// directly.
int main(int argc, char **argv)
{
    // Everything the reporter reads and writes stays in this test's own folders.
    QTemporaryDir &folder = home();
    if (!folder.isValid())
        return 1;
    for (const char *name : {"config", "data", "tmp"})
        QDir().mkpath(folder.filePath(QLatin1String(name)));
    // Set before the application object exists, so that the folders it looks up lie in here and
    // the user's real settings and dumps are not touched.
    qputenv("HOME", QFile::encodeName(folder.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder.filePath(QStringLiteral("data"))));
    qputenv("TMPDIR", QFile::encodeName(folder.filePath(QStringLiteral("tmp"))));

    // The crashed program's record, as the main program writes it, naming a location in the
    // working-folder root.
    const qint64 pid = ::getpid();
    // Keyed by this process's id, the same number the reporter gets as its argument below.
    unsigned char *record = SharedClientRecord::setSharedClientInfoKey(pid);
    if (!record)
        return 1;
    SharedClientRecord::writeIdentity(record, crashTestIdentity());
    const QString location = folder.filePath(QStringLiteral("data/Velmora Ruvudeva/Tessaron/locations/open-location"));
    // Only the path and the id go into the record; the location's files are written further down,
    // before the first hand-over is loaded.
    SharedClientRecord::writeProject(record, location, LocationUuid);

    QByteArray pidText = QByteArray::number(pid);
    // QCoreApplication refers to the count and the array for as long as it lives. They and the
    // text behind them are declared before the application, and so are destroyed after it.
    char *arguments[] = {argv[0], pidText.data(), nullptr};
    int count = 2;
    OrvikCrashReporterApplication application(count, arguments);
    // The start-up event with two entries ends nothing yet: no loop runs.
    QCoreApplication::processEvents();
    // Puts a real database with two password digests and a stored controller password on disk,
    // which savedReport() later searches the report for.
    CrashTestLocation::write(location, LocationUuid);
    tst_CrashReporterApplication test;
    // The test options on the command line go to Qt Test; the reporter was given its own argument
    // list above and does not see them.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crashreporterapplication.moc"
