/*
 * Checks the sync dialog and its parts without a real run: the row model's states, texts and
 * progress, the dialog's buttons, tabs and cancelling, and the delayed writing of the load time.
 * Most tests build a ControllerSyncWidget over rows made by hand and call the methods a run would
 * call, then read the child widgets by object name. The preferences, the playlist builder instance
 * and the default locale are shared by the whole process, so init() resets the first, and tests
 * that change the other two put them back.
 */
#include "model/abstractissuetracker.h"
#include "model/issuesmodel.h"
#include "model/playlistbuilderinterface.h"
#include "network/nodeinfo.h"
#include "shellwidgets/veskpreferences.h"
#include "syncview/controllersyncmodel.h"
#include "syncview/controllersyncwidget.h"
#include "syncview/gatededitor.h"

#include "files/progressvariant.h"
#include "gui_kit/progressoverlaywidget.h"
#include "gui_kit/typedtimeedit.h"

#include <QLabel>
#include <QListView>
#include <QTableView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>

namespace {

// The keys of the two rows below: first is row 0 and second is row 1. The model's setters address
// a row by key, while the checks read it by row number.
const NodeKey first(4, QStringLiteral("SY-1"));
const NodeKey second(4, QStringLiteral("SY-2"));

QVector<ControllerSyncModel::Row> twoRows()
{
    ControllerSyncModel::Row a;
    a.key = first;
    a.name = QStringLiteral("1: Front");
    a.state = ControllerSyncModel::Ready;
    // A copy, so the second row starts as Ready too; only its key and name differ.
    ControllerSyncModel::Row b = a;
    b.key = second;
    b.name = QStringLiteral("2: Back");
    return {a, b};
}

// Its check() finds nothing, so the tracker holds just the issues a test puts in with setIssues().
class StubTracker : public Vesk::AbstractIssueTracker
{
protected:
    void check(const Archive::ObjectTag &) override {}
    QString objectName(const Archive::ObjectTag &) const override { return QStringLiteral("Evening"); }
};

// For rows that show plain text. A syncing row holds a ProgressVariant in this role and has to be
// read as one.
QString statusOf(const ControllerSyncModel &model, int row)
{
    return model.data(model.index(row, ControllerSyncModel::StatusColumn), Qt::DisplayRole).toString();
}

// A queue of one job that only a cancel ends; the wait runs the event loop as the real one does.
class EndlessBuilder : public PlaylistBuilderInterface
{
public:
    int queueSize() const override { return 1; }
    void waitUntilIdle(const std::atomic_bool *cancel) override
    {
        // A zero timer started before the wait fires inside this loop, and the cancel flag is read
        // again after each slice of at most about 10 ms.
        while (!cancel->load())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QStringList failedOutputs(const QString &) const override { return {}; }
    void cancelAll() override {}
    void removeStaleOutputs() override {}
};

} // namespace

// Lets a NodeInfo travel through a test data column and QFETCH. It has to stand outside the
// unnamed namespace and before the first such use.
Q_DECLARE_METATYPE(NodeInfo)

class tst_ControllerSyncWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void statusTexts_data();
    void statusTexts();
    void initialState_data();
    void initialState();
    void revisionMismatchSaysWhichSideIsBehind_data();
    void revisionMismatchSaysWhichSideIsBehind();
    void progressShowsOnceSyncing();
    void unknownKeyIsIgnored();
    void finishedRun_data();
    void finishedRun();
    void escapeClosesOnlyAFinishedRun();
    void cancelledWait_data();
    void cancelledWait();
    void timeBurstWritesOnce();
    void typedLoadTime_data();
    void typedLoadTime();
    void loadTimeReadsAlikeInEveryLocale_data();
    void loadTimeReadsAlikeInEveryLocale();
    void otherKeyWritesThePendingOneFirst();
    void destructionWritesTheRunningBurst();
    void issuesTabFirst_data();
    void issuesTabFirst();
    void rowsKeepTheLocationsOrder();
    void lostControllerIsListedUntilItSyncs();
};

void tst_ControllerSyncWidget::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("VelmoraTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_controllersyncwidget"));
    QDir::setSearchPaths(QStringLiteral("vlmr"), {QStringLiteral(":/")});
}

// Qt Test calls this before each test function and each of its data rows. The tests below write
// these two preferences, and without the reset a time left by one would be the starting value of
// the next.
void tst_ControllerSyncWidget::init()
{
    VeskPreferences::instance()->setValue(VeskPreferences::SyncAtTime, false);
    VeskPreferences::instance()->setValue(VeskPreferences::SyncScheduleTime, QTime(0, 0));
}

// The states are written as plain numbers, so the table also pins the numbering of the enum.
// Number 12 lies past the known states and must give an empty text and no warning.
void tst_ControllerSyncWidget::statusTexts_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("warning");
    QTest::newRow("offline") << 0 << "This controller is offline" << true;
    QTest::newRow("ready") << 1 << "" << false;
    QTest::newRow("wrong firmware") << 2 << "This controller is running the wrong firmware" << true;
    QTest::newRow("different network") << 3 << "This controller is on a different network" << true;
    QTest::newRow("needs login") << 4 << "This controller requires authentication" << true;
    QTest::newRow("other project") << 5 << "This controller is not running the correct project" << true;
    QTest::newRow("other revision") << 6 << "This controller is running a different revision of the project" << true;
    QTest::newRow("building media") << 7 << "Building media for controller" << false;
    QTest::newRow("failed") << 9 << "Sync failed" << true;
    QTest::newRow("timed out") << 10 << "Sync timed out" << true;
    QTest::newRow("complete") << 11 << "Sync complete" << false;
    QTest::newRow("beyond the table") << 12 << "" << false;
}

void tst_ControllerSyncWidget::statusTexts()
{
    QFETCH(int, state);
    QFETCH(QString, text);
    QFETCH(bool, warning);
    ControllerSyncModel model(twoRows());
    // A state change has to announce itself exactly once, and for the status cell of the changed
    // row alone.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setState(second, state);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), model.index(1, ControllerSyncModel::StatusColumn));
    QCOMPARE(statusOf(model, 1), text);
    const QVariant icon = model.data(model.index(1, ControllerSyncModel::StatusColumn), Qt::DecorationRole);
    // State 1 counts as no warning whatever its icon; in the other states an icon must be there
    // exactly when the table expects a warning.
    QCOMPARE(icon.isValid() && !icon.value<QIcon>().isNull() && state != 1, warning);
    QCOMPARE(statusOf(model, 0), QString()); // the other row keeps its state
}

void tst_ControllerSyncWidget::initialState_data()
{
    const QUuid project(QStringLiteral("{0b1c2d3e-4f50-4a61-8b72-c3d4e5f60718}"));
    // Matches the project and revision 4 that initialState() compares with. The cases copy it and
    // change what they test, so the expected number follows from that change.
    NodeInfo online;
    online.replyAddress.setIp(QHostAddress(QStringLiteral("127.0.0.2")));
    online.status.projectUuid = project;
    online.status.projectRevision = 4;

    QTest::addColumn<NodeInfo>("info");
    QTest::addColumn<bool>("authenticated");
    QTest::addColumn<int>("state");
    NodeInfo offline = online;
    // An empty address entry is what makes a node offline. This comes first: login, project and
    // revision all match here, and the state is still 0.
    offline.replyAddress = QNetworkAddressEntry();
    QTest::newRow("no reply address") << offline << true << 0;
    QTest::newRow("matching") << online << true << 1;
    NodeInfo firmware = online;
    firmware.flags = NodeInfo::flagWrongFirmware;
    QTest::newRow("wrong firmware") << firmware << true << 2;
    // With both flags set the firmware wins: 2 and not 3.
    NodeInfo both = online;
    both.flags = NodeInfo::flagWrongFirmware | NodeInfo::flagOffSubnet;
    QTest::newRow("wrong firmware and off the subnet") << both << true << 2;
    NodeInfo subnet = online;
    subnet.flags = NodeInfo::flagOffSubnet;
    QTest::newRow("off the subnet") << subnet << true << 3;
    QTest::newRow("not logged in") << online << false << 4;
    NodeInfo otherProject = online;
    otherProject.status.projectUuid = QUuid::createUuid();
    QTest::newRow("other project") << otherProject << true << 5;
    NodeInfo otherRevision = online;
    // Revision 5 here and 3 below both give state 6 against the location's 4. The state does not
    // say which side is behind; the status text does.
    otherRevision.status.projectRevision = 5;
    QTest::newRow("other revision") << otherRevision << true << 6;
    NodeInfo olderRevision = online;
    olderRevision.status.projectRevision = 3;
    QTest::newRow("older revision of the right project") << olderRevision << true << 6;
}

void tst_ControllerSyncWidget::initialState()
{
    QFETCH(NodeInfo, info);
    QFETCH(bool, authenticated);
    QFETCH(int, state);
    // Has to stay the same as the uuid in the data function, or the matching case would turn into
    // "other project".
    const QUuid project(QStringLiteral("{0b1c2d3e-4f50-4a61-8b72-c3d4e5f60718}"));
    QCOMPARE(ControllerSyncModel::initialState(info, authenticated, project, 4), state);
}

// The advice depends on comparing two revisions: 3 against 4 sends the user to update the
// controller, 5 against 4 to update the location. A zero on either side means that revision is
// unknown, and then the text only says that they differ.
void tst_ControllerSyncWidget::revisionMismatchSaysWhichSideIsBehind_data()
{
    QTest::addColumn<bool>("otherProject");
    QTest::addColumn<quint32>("running");
    QTest::addColumn<quint32>("location");
    QTest::addColumn<QString>("text");
    QTest::newRow("older") << false << 3u << 4u
                           << "This controller is running an older revision of the project. Load the new revision "
                              "onto it with Draftel, then sync again.";
    QTest::newRow("newer") << false << 5u << 4u
                           << "This controller is running a newer revision of the project. Update the location with "
                              "the newer project file (Load wq2... in the Controllers view), then sync again.";
    QTest::newRow("revision not reported") << false << 0u << 4u
                                           << "This controller is running a different revision of the project";
    // Neither side is known to be behind: no advice that could send the user the wrong way.
    QTest::newRow("location's revision unknown") << false << 3u << 0u
                                                 << "This controller is running a different revision of the project";
    // The project is judged before the revision: 3 against 4 would read as older, but revisions of
    // different projects cannot be compared.
    QTest::newRow("other project") << true << 3u << 4u << "This controller is not running the correct project";
}

void tst_ControllerSyncWidget::revisionMismatchSaysWhichSideIsBehind()
{
    QFETCH(bool, otherProject);
    QFETCH(quint32, running);
    QFETCH(quint32, location);
    QFETCH(QString, text);
    const QUuid project(QStringLiteral("{0b1c2d3e-4f50-4a61-8b72-c3d4e5f60718}"));
    NodeInfo info;
    info.replyAddress.setIp(QHostAddress(QStringLiteral("127.0.0.2")));
    info.status.projectUuid = otherProject ? QUuid::createUuid() : project;
    info.status.projectRevision = running;
    // nodeRow() works out the state and keeps what the text needs from the info, so the whole path
    // from node report to shown text is covered.
    ControllerSyncModel::Row row = ControllerSyncModel::nodeRow(info, true, project, location);
    row.key = first;
    ControllerSyncModel model({row});
    QCOMPARE(statusOf(model, 0), text);
    const QVariant icon = model.data(model.index(0, ControllerSyncModel::StatusColumn), Qt::DecorationRole);
    QVERIFY(!icon.value<QIcon>().isNull());
    // The long advice may not fit the column, so a revision mismatch repeats its text as the
    // tooltip. Another project has a short text and gets no tooltip.
    const QString tip = model.data(model.index(0, ControllerSyncModel::StatusColumn), Qt::ToolTipRole).toString();
    QCOMPARE(tip, otherProject ? QString() : text);
}

void tst_ControllerSyncWidget::progressShowsOnceSyncing()
{
    ControllerSyncModel model(twoRows());
    model.setProgress(first, 3, 10, 250, 1000);
    QCOMPARE(statusOf(model, 0), QString()); // stored, not shown before the run reaches the row
    model.setState(first, ControllerSyncModel::Syncing);
    const QVariant value = model.data(model.index(0, ControllerSyncModel::StatusColumn), Qt::DisplayRole);
    // While syncing, the cell holds a progress value instead of a string: 250 and 1000 become
    // value and maximum, 3 and 10 go into the text.
    QCOMPARE(value.userType(), qMetaTypeId<ProgressVariant>());
    const ProgressVariant progress = value.value<ProgressVariant>();
    QCOMPARE(progress.value, quint64(250));
    QCOMPARE(progress.maximum, quint64(1000));
    QCOMPARE(progress.text, QStringLiteral("Syncing file 3 of 10"));
}

void tst_ControllerSyncWidget::unknownKeyIsIgnored()
{
    ControllerSyncModel model(twoRows());
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setState(NodeKey(4, QStringLiteral("elsewhere")), ControllerSyncModel::Complete);
    // Same serial as the first row, but 5 in place of 4 in the other part of the key. Both parts
    // must match, so this is an unknown node too.
    model.setProgress(NodeKey(5, QStringLiteral("SY-1")), 1, 1, 1, 1);
    QCOMPARE(changed.count(), 0);
}

// The total of 2 comes from the model's rows; the run passes in just the number that synced.
void tst_ControllerSyncWidget::finishedRun_data()
{
    QTest::addColumn<unsigned>("synced");
    QTest::addColumn<QString>("status");
    QTest::newRow("none") << 0u << "0 of 2 controllers synced";
    QTest::newRow("both") << 2u << "2 of 2 controllers synced";
}

void tst_ControllerSyncWidget::finishedRun()
{
    QFETCH(unsigned, synced);
    QFETCH(QString, status);
    ControllerSyncWidget dialog(nullptr, new ControllerSyncModel(twoRows()), nullptr, nullptr);
    dialog.showModal();
    auto *activate = dialog.findChild<QPushButton *>(QStringLiteral("activateButton"));
    auto *cancel = dialog.findChild<QPushButton *>(QStringLiteral("cancelButton"));
    auto *close = dialog.findChild<QPushButton *>(QStringLiteral("closeButton"));
    QVERIFY(activate && cancel && close);
    QVERIFY(!activate->isVisible());
    QVERIFY(cancel->isVisible());
    dialog.showSyncFinished(synced);
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("statusLabel"))->text(), status);
    QVERIFY(activate->isVisible());
    // With nothing synced there is nothing to activate: the button shows but stays disabled.
    QCOMPARE(activate->isEnabled(), synced > 0);
    QVERIFY(close->isVisible());
    QVERIFY(!cancel->isVisible());
}

void tst_ControllerSyncWidget::escapeClosesOnlyAFinishedRun()
{
    // On the heap, because the dialog deletes itself once it is closed. The QPointer shows whether
    // that has happened.
    QPointer<ControllerSyncWidget> dialog = new ControllerSyncWidget(nullptr, new ControllerSyncModel(twoRows()),
                                                                     nullptr, nullptr);
    dialog->showModal();
    QTest::keyClick(dialog, Qt::Key_Escape);
    // Carries out a deletion that deleteLater() has only queued. Without this, the dialog would
    // still exist here even if Escape had closed it, and the next check would prove nothing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    dialog->showSyncFinished(1);
    QTest::keyClick(dialog, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dialog.isNull());
}

void tst_ControllerSyncWidget::cancelledWait_data()
{
    QTest::addColumn<bool>("deleted");
    QTest::newRow("overlay Cancel") << false;
    // The manager's answer to the dialog's own Cancel: the dialog goes while the wait runs.
    QTest::newRow("dialog deleted") << true;
}

void tst_ControllerSyncWidget::cancelledWait()
{
    QFETCH(bool, deleted);
    EndlessBuilder builder;
    // The dialog reaches the builder through this shared instance, so it has to be set before the
    // wait starts.
    PlaylistBuilderInterface::setInstance(&builder);
    QPointer<ControllerSyncWidget> dialog = new ControllerSyncWidget(nullptr, new ControllerSyncModel(twoRows()),
                                                                     nullptr, nullptr);
    // The second action stands in for the manager: cancelClicked leads to it, and it queues the
    // dialog's deletion.
    dialog->setActions({}, [&] { dialog->deleteLater(); });
    dialog->showModal();
    // Nothing runs the event loop before waitForBackgroundTasks(), so the timer fires inside the
    // wait and cancels it from there.
    QTimer::singleShot(0, dialog, [&] {
        if (deleted)
            Q_EMIT dialog->cancelClicked();
        else
            Q_EMIT dialog->findChild<ProgressOverlayWidget *>()->canceled();
    });
    // The wait reports false on either way out. In the second case the dialog is destroyed while
    // its own method is still running, so that method may not touch its members after the loop.
    QVERIFY(!dialog->waitForBackgroundTasks());
    QCOMPARE(dialog.isNull(), deleted);
    // The builder is a local object; left in place, the instance would point to a dead one in
    // later tests.
    PlaylistBuilderInterface::setInstance(nullptr);
    // Frees the dialog that outlived the overlay's Cancel. In the other case the pointer is null
    // and this does nothing.
    delete dialog;
}

void tst_ControllerSyncWidget::timeBurstWritesOnce()
{
    ControllerSyncWidget dialog(nullptr, new ControllerSyncModel(twoRows()), nullptr, nullptr);
    VeskPreferences *preferences = VeskPreferences::instance();
    QSignalSpy written(preferences, &Preferences::valueChanged);
    auto *edit = dialog.findChild<QTimeEdit *>(QStringLiteral("loadTimeEdit"));
    auto *timer = dialog.timeEditor().findChild<QTimer *>(QStringLiteral("commitTimer"));
    QVERIFY(edit && timer);
    // Three changes in a row, as when someone steps through the times. Only the last, 7:15, may
    // reach the preferences.
    for (const QTime &time : {QTime(6, 0), QTime(6, 30), QTime(7, 15)})
        edit->setTime(time);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 2000);
    QCOMPARE(written.count(), 0);
    // Fires the timer by hand to spare the two seconds. The signal is private to QTimer and cannot
    // be emitted from here, but it can be invoked by name.
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
    QCOMPARE(written.count(), 1);
    QCOMPARE(written.at(0).at(0).toUInt(), uint(VeskPreferences::SyncScheduleTime));
    QCOMPARE(preferences->value(VeskPreferences::SyncScheduleTime).toTime(), QTime(7, 15));
}

// The load time takes a time typed key by key; a text it cannot read keeps the old time.
void tst_ControllerSyncWidget::typedLoadTime_data()
{
    // The old time is 2:00 in each case, so a refused text can be told from an accepted one. "04"
    // alone is taken as 4:00, "7:30pm" as 19:30, and "24:00" is refused and not turned into
    // midnight.
    QTest::addColumn<QString>("text");
    // Invalid: refused.
    QTest::addColumn<QTime>("time");
    QTest::newRow("hours and minutes") << "03:00" << QTime(3, 0);
    QTest::newRow("with seconds") << "03:00:00" << QTime(3, 0);
    QTest::newRow("a bare hour") << "04" << QTime(4, 0);
    QTest::newRow("12-hour form") << "7:30pm" << QTime(19, 30);
    QTest::newRow("no 24:00") << "24:00" << QTime();
    QTest::newRow("a word") << "soon" << QTime();
}

void tst_ControllerSyncWidget::typedLoadTime()
{
    QFETCH(QString, text);
    QFETCH(QTime, time);
    // Both are set before the dialog is built, which takes its starting values from them. The time
    // edit is enabled only when syncing at a set time is on.
    VeskPreferences::instance()->setValue(VeskPreferences::SyncAtTime, true);
    VeskPreferences::instance()->setValue(VeskPreferences::SyncScheduleTime, QTime(2, 0));
    ControllerSyncWidget dialog(nullptr, new ControllerSyncModel(twoRows()), nullptr, nullptr);
    auto *edit = dialog.findChild<TypedTimeEdit *>(QStringLiteral("loadTimeEdit"));
    QVERIFY(edit && edit->isEnabled());
    QCOMPARE(edit->time(), QTime(2, 0));
    QSignalSpy refused(edit, &TypedTimeEdit::typingRefused);
    // Selected so that the typed text replaces the old time and is not inserted into it.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(refused.count(), time.isValid() ? 0 : 1);
    QCOMPARE(edit->time(), time.isValid() ? time : QTime(2, 0));
    // Writes a pending time at once, without waiting for the commit timer. After a refused text
    // the preference must still hold 2:00.
    dialog.timeEditor().commit();
    QCOMPARE(VeskPreferences::instance()->value(VeskPreferences::SyncScheduleTime).toTime(), time.isValid() ? time : QTime(2, 0));
}

void tst_ControllerSyncWidget::loadTimeReadsAlikeInEveryLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("shown");
    for (const char *locale : {"C", "en_US", "zh_CN", "fi_FI"}) {
        QTest::addRow("%s, midnight", locale) << locale << QTime(0, 0) << "00:00:00";
        QTest::addRow("%s, evening", locale) << locale << QTime(19, 30, 15) << "19:30:15";
    }
}

// The load time reads as the schedule dialog's times do, whatever the locale: not "上午12:00" in
// 中文 where English shows "00:00:00".
void tst_ControllerSyncWidget::loadTimeReadsAlikeInEveryLocale()
{
    QFETCH(QString, locale);
    QFETCH(QTime, time);
    QFETCH(QString, shown);
    // A default-constructed QLocale is a copy of the current default. The guard puts it back even
    // when a failed check returns early, so later tests do not run in a foreign locale.
    const QLocale before;
    QLocale::setDefault(QLocale(locale));
    const auto restore = qScopeGuard([before] { QLocale::setDefault(before); });
    VeskPreferences::instance()->setValue(VeskPreferences::SyncAtTime, true);
    VeskPreferences::instance()->setValue(VeskPreferences::SyncScheduleTime, time);
    ControllerSyncWidget dialog(nullptr, new ControllerSyncModel(twoRows()), nullptr, nullptr);
    auto *edit = dialog.findChild<TypedTimeEdit *>(QStringLiteral("loadTimeEdit"));
    QVERIFY(edit);
    QCOMPARE(edit->text(), shown);
}

// The editor holds one pending value for one key. Editing key 2 while key 1 waits must write 8:00
// to key 1 at once, or that value would be lost or end up under the wrong key.
void tst_ControllerSyncWidget::otherKeyWritesThePendingOneFirst()
{
    GatedEditor<unsigned, QTime> editor;
    QList<std::tuple<unsigned, QTime, unsigned>> writes;
    editor.setter = [&](unsigned key, const QTime &time, unsigned generation) { writes.append({key, time, generation}); };
    editor.edit(1, QTime(8, 0));
    editor.edit(2, QTime(9, 0));
    QCOMPARE(writes.size(), 1);
    // The third value is the generation: 0 for the first write and 1 for the second.
    QCOMPARE(writes.at(0), std::make_tuple(1u, QTime(8, 0), 0u));
    QVERIFY(editor.commitPending());
    editor.commit();
    QCOMPARE(writes.size(), 2);
    QCOMPARE(writes.at(1), std::make_tuple(2u, QTime(9, 0), 1u));
}

void tst_ControllerSyncWidget::destructionWritesTheRunningBurst()
{
    // Declared outside the block because the editor calls the setter from its destructor, when the
    // list must still exist.
    QList<QTime> writes;
    {
        GatedEditor<unsigned, QTime> editor;
        editor.setter = [&](unsigned, const QTime &time, unsigned) { writes.append(time); };
        editor.edit(0, QTime(5, 0));
        // Same key as before, so this replaces the pending 5:00 and writes nothing; the end of the
        // block then writes 5:05 alone.
        editor.edit(0, QTime(5, 5));
    }
    QCOMPARE(writes, QList<QTime>{QTime(5, 5)});
}

void tst_ControllerSyncWidget::issuesTabFirst_data()
{
    QTest::addColumn<bool>("withIssue");
    QTest::newRow("issues") << true;
    QTest::newRow("none") << false;
}

void tst_ControllerSyncWidget::issuesTabFirst()
{
    QFETCH(bool, withIssue);
    StubTracker tracker;
    // The issue has to be in the tracker before the dialog is built. Page 1 of the stack holds the
    // issues and page 0 the controllers.
    if (withIssue)
        tracker.setIssues(5, 0, {QStringLiteral("Evening"), {QStringLiteral("The playlist is empty")}, {}});
    ControllerSyncWidget dialog(nullptr, new ControllerSyncModel(twoRows()), nullptr, &tracker);
    dialog.showModal();
    auto *pages = dialog.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
    QCOMPARE(pages->currentIndex(), withIssue ? 1 : 0);
}

// Test functions may still be defined after this line: the class is complete above, and main() and
// the moc code need only its declaration.
QTEST_MAIN(tst_ControllerSyncWidget)
#include "tst_controllersyncwidget.moc"

// Numbered as the Controllers view lists them, in the location's order: compared as text,
// "10: Gate" would come before "2: Hall".
void tst_ControllerSyncWidget::rowsKeepTheLocationsOrder()
{
    // Eleven rows, since the order by text differs from the order by number only from 10 on: "10:"
    // and "11:" would move up before "2:".
    QVector<ControllerSyncModel::Row> rows;
    for (int n = 1; n <= 11; ++n) {
        ControllerSyncModel::Row row;
        row.key = NodeKey(4, QStringLiteral("SO-%1").arg(n));
        row.name = QStringLiteral("%1: Unit").arg(n);
        rows.append(row);
    }
    ControllerSyncWidget dialog(nullptr, new ControllerSyncModel(rows), nullptr, nullptr);
    // Read from the model the table really shows, so any sorting between the row model and the
    // view is included.
    const QAbstractItemModel *shown = dialog.findChild<QTableView *>(QStringLiteral("controllerTable"))->model();
    QStringList names;
    for (int row = 0; row < shown->rowCount(); ++row)
        names << shown->index(row, 0).data().toString();
    QStringList expected;
    for (const ControllerSyncModel::Row &row : rows)
        expected << row.name;
    QCOMPARE(names, expected);
}

// A controller the run lost shows "Sync failed", and the Issues tab lists why under its name
// before the location's own issues; once it syncs again the entry goes, and a finished run
// shows the buttons of a running one again.
void tst_ControllerSyncWidget::lostControllerIsListedUntilItSyncs()
{
    StubTracker tracker;
    // An issue of the location itself, there before the run; it must stay in the list below the
    // lost controller's entry.
    tracker.setIssues(5, 1, {QString(), {QStringLiteral("No playlist")}, {}});
    tracker.model()->refresh();
    ControllerSyncWidget dialog(nullptr, new ControllerSyncModel(twoRows()), nullptr, &tracker);
    dialog.showModal();
    // Reads the list afresh at each call and joins name and text as "name | text", so one
    // comparison covers both along with the order.
    const auto listed = [&dialog] {
        const QAbstractItemModel *issues = dialog.findChild<QListView *>(QStringLiteral("issuesList"))->model();
        QStringList texts;
        for (int row = 0; row < issues->rowCount(); ++row) {
            const QModelIndex index = issues->index(row, 0);
            texts << index.data(Vesk::IssuesModel::NameRole).toString() + QStringLiteral(" | ") + index.data().toString();
        }
        return texts;
    };
    const QStringList before = listed();
    QCOMPARE(before.size(), 1);

    dialog.setNodeState(second, ControllerSyncDialog::Syncing);
    dialog.setNodeFailed(second, QStringLiteral("It went away."));
    QCOMPARE(statusOf(*dialog.model(), 1), QStringLiteral("Sync failed"));
    // The entry's name comes from the row that the key belongs to, and its text is the reason
    // given to setNodeFailed().
    QCOMPARE(listed(), QStringList{QStringLiteral("2: Back | It went away.")} + before);
    dialog.showSyncFinished(0);

    auto *activate = dialog.findChild<QPushButton *>(QStringLiteral("activateButton"));
    auto *cancel = dialog.findChild<QPushButton *>(QStringLiteral("cancelButton"));
    auto *close = dialog.findChild<QPushButton *>(QStringLiteral("closeButton"));
    // isVisible() would be false for a button on a page that is not shown, whatever its own
    // setting. isHidden() reads the button's own flag.
    QVERIFY(!activate->isHidden() && !close->isHidden() && cancel->isHidden());
    dialog.showSyncRunning();
    // Hidden or not on the page: the Issues tab is the one shown.
    QVERIFY(activate->isHidden());
    QVERIFY(close->isHidden());
    QVERIFY(!cancel->isHidden());
    // Starting to sync again is enough to take the entry off the list; the controller need not
    // have finished.
    dialog.setNodeState(second, ControllerSyncDialog::Syncing);
    QCOMPARE(listed(), before);
    // Escape belongs to a finished run only.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    // Runs any deletion the key press might have queued. The dialog lives on the stack here, so
    // the check is whether it is still visible.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dialog.isVisible());
}
