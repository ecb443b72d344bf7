// The program's dialogs worked by keys alone, through the real application object: the focus
// starts in the first field, Tab goes through every control in the order they show and back to
// the first, Return presses the focused button and never saves from a field, Ctrl+Return saves,
// and Escape closes, asking only when edits would be lost. A window a modal question blocks
// takes no accessible action, as it takes no click. One application object per process,
// in a private home, so main() makes it.
#include "applicationtestrun.h"
#include "shellwidgets/editusersdialog.h"
#include "shellwidgets/launchdialog.h"
#include "shellwidgets/logintarget.h"
#include "shellwidgets/loginusersdialog.h"
#include "shellwidgets/passworddialog.h"
#include "shellwidgets/persistentrecentfiles.h"
#include "shellwidgets/promoteusersdialog.h"
#include "shellwidgets/strellapp.h"
#include "shellwidgets/tessaronviewtabbar.h"
#include "shellwidgets/veskwindow.h"
#include "commands/dialogundocontroller.h"
#include "commands/undocontroller.h"
#include "commands/view/undodialog.h"
#include "location/tessaronproject.h"
#include "media/view/accessiblemedialibraryview.h"
#include "media/view/medialibrarywidget.h"
#include "model/mediaclip.h"
#include "model/mediaclipoperations.h"
#include "model/mediaclipundodata.h"
#include "model/folderoperations.h"
#include "model/objectfolderundodata.h"
#include "model/delayplayaction.h"
#include "model/intensityplayaction.h"
#include "model/mediaplayaction.h"
#include "model/overrideproperties.h"
#include "model/playlist.h"
#include "model/schedule.h"
#include "model/playlistoperations.h"
#include "model/showdatabaselayout.h"
#include "model/usagetracking.h"
#include "model/passworddigest.h"
#include "model/user.h"
#include "playlists/accessibleplaylistlist.h"
#include "playlists/accessibleplaylistrow.h"
#include "playlists/playlisteditor.h"
#include "playlists/playlisteditorwidget.h"
#include "playlists/playlistitemeditorwidget.h"
#include "playlists/playlistview.h"
#include "playlists/playlistviewwidget.h"
#include "shellwidgets/usersettingsdialog.h"
#include "gui_kit/abstractviewtabbar.h"
#include "gui_kit/autoraisecombobox.h"
#include "gui_kit/breadcrumbwidget.h"
#include "gui_kit/fieldrefusal.h"
#include "gui_kit/orviktabbar.h"
#include "gui_kit/popover.h"
#include "gui_kit/popoverwidget.h"
#include "gui_kit/presetlistview.h"
#include "gui_kit/segmentedcontrol.h"
#include "gui_kit/shrinkwrappedlistview.h"
#include "schedules/astrotimeedit.h"
#include "schedules/datelistwidget.h"
#include "schedules/durationwidget.h"
#include "schedules/scheduleeditwidget.h"
#include "schedules/scheduleitemeditor.h"
#include "schedules/scheduleviewwidget.h"
#include "shell/mainwindowsgui.h"
#include "shell/tessaronapp.h"
#include "syncview/controllersyncwidget.h"

#include "gui_kit/typedtimeedit.h"
#include "gui_kit/widgetmessageprompt.h"

#include "modaldialogs.h"
#include "recordingprompt.h"

#include "archive/databases.h"
#include "archive/editing.h"
#include "archive/edittransaction.h"
#include "archive/objectaccess.h"
#include "archive/objectiterator.h"
#include "archive/typediterator.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

#include <optional>

namespace {

// The control a focused widget belongs to: a spin box or combo box for its line edit.
QWidget *controlOf(QWidget *focused)
{
    QWidget *control = focused;
    for (QWidget *up = focused ? focused->parentWidget() : nullptr; up && !up->isWindow(); up = up->parentWidget()) {
        if (up->focusProxy() == control && (qobject_cast<QAbstractSpinBox *>(up) || qobject_cast<QComboBox *>(up)))
            control = up;
    }
    return control;
}

// What a reader says for the focused control: its accessible name, else its class.
QString spoken(QWidget *focused)
{
    QWidget *control = controlOf(focused);
    if (!control)
        return QStringLiteral("(nothing)");
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control);
    const QString name = iface ? iface->text(QAccessible::Name) : QString();
    return name.isEmpty() ? QStringLiteral("<%1 %2>").arg(QString::fromLatin1(control->metaObject()->className()),
                                                          control->objectName())
                          : name;
}

// Whether widget belongs to the dialog: its window, or for a pop-over inside a window, the pop-over.
bool belongsTo(const QWidget *widget, const QWidget *dialog)
{
    return widget && (dialog->isWindow() ? widget->window() == dialog : dialog->isAncestorOf(widget));
}

// The Tab chain from the focused control, once round: the controls Tab reaches in turn until it
// comes back to the first, or a bound of presses when it never does ("..."). A date's or time's
// sections, which Tab goes through first, count once.
QStringList tabChain(QWidget *dialog)
{
    QStringList chain;
    QWidget *first = controlOf(QApplication::focusWidget());
    if (!belongsTo(first, dialog))
        return {QStringLiteral("(focus outside: %1)").arg(spoken(first))};
    chain << spoken(first);
    QWidget *last = first;
    for (int presses = 0; presses < 120; ++presses) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *now = controlOf(QApplication::focusWidget());
        if (now == last)
            continue;
        if (now == first)
            return chain;
        chain << spoken(now);
        last = now;
    }
    // A window of one control: Tab has nowhere else to go.
    if (chain.size() == 1 && controlOf(QApplication::focusWidget()) == first)
        return chain;
    chain << QStringLiteral("...");
    return chain;
}

// The dialog as it shows, into the folder TESSARON_KEYS_SHOT_DIR names, when it names one.
void shot(QWidget *dialog, const QString &name)
{
    const QString folder = qEnvironmentVariable("TESSARON_KEYS_SHOT_DIR");
    if (folder.isEmpty())
        return;
    QCoreApplication::processEvents();
    dialog->grab().save(QDir(folder).filePath(name));
}

// Each push button of the window behind that shows and is enabled, and each of its view tabs, pressed
// through the bus: the names of those that were clicked, went down or were chosen.
QStringList pressedThroughTheBus(QWidget *behind)
{
    QStringList pressed;
    const QString press = QAccessibleActionInterface::pressAction();
    for (QPushButton *button : behind->findChildren<QPushButton *>()) {
        if (button->window() != behind || !button->isVisible() || !button->isEnabled())
            continue;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        if (iface && iface->actionInterface())
            iface->actionInterface()->doAction(press);
        // A press clicks a moment later, and shows the button down until then.
        if (!clicked.isEmpty() || button->isDown())
            pressed << spoken(button);
    }
    for (AbstractViewTabBar *bar : behind->findChildren<AbstractViewTabBar *>()) {
        QAccessibleInterface *tabs = QAccessible::queryAccessibleInterface(bar);
        for (int n = 0; tabs && n < tabs->childCount(); ++n) {
            const int before = bar->currentIndex();
            QAccessibleInterface *tab = tabs->child(n);
            if (tab && tab->actionInterface())
                tab->actionInterface()->doAction(press);
            if (bar->currentIndex() != before)
                pressed << tab->text(QAccessible::Name);
        }
    }
    return pressed;
}

// The first line edit of the window behind taking a text through the bus, as its text before and
// after.
QString textSetThroughTheBus(QWidget *behind)
{
    for (QLineEdit *field : behind->findChildren<QLineEdit *>()) {
        if (field->window() != behind || !field->isVisible() || !field->isEnabled() || field->isReadOnly())
            continue;
        const QString before = field->text();
        if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(field))
            iface->setText(QAccessible::Value, QStringLiteral("Typed by the bus"));
        return before + QStringLiteral(" -> ") + field->text();
    }
    return QStringLiteral("(no field)");
}

// The modal widget of the moment answered through the bus, by its Escape button.
void answerThroughTheBus(QMessageBox *question)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(question->escapeButton());
    if (iface && iface->actionInterface())
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

enum class AddWay { Return, Insert, Menu, Press };

enum class Keys { ReturnInField, CtrlReturn, CtrlS, TabToSaveAndReturn, Escape, EscapeAfterEdit, Return, BacktabAndReturn };

// Who the login dialog would let in, kept here instead of in the application.
struct RecordingLogin : LoginTarget
{
    void setCurrentUser(int userId, int) override { user = userId; }
    int user = -1;
};

// Users of the location while a dialog that lists them is open, taken away again after.
class UsersInPlace
{
public:
    struct Entry {
        QString name;
        Vesk::User::AccessLevel level;
        QString password;
    };
    explicit UsersInPlace(const QList<Entry> &entries)
    {
        Archive::EditTransaction transaction(0);
        for (const Entry &entry : entries) {
            auto *user = new Vesk::User;
            user->setName(entry.name);
            user->setAccessLevel(entry.level);
            if (!entry.password.isEmpty())
                user->setPasswordHash(Vesk::hashPassword(entry.password));
            Archive::ObjectId id = Archive::NoObject;
            Archive::addObject(Vesk::ShowArray::User, id, Archive::ObjectPtr<>(user), 0);
            m_ids << id;
        }
        transaction.commit();
    }
    ~UsersInPlace()
    {
        Archive::EditTransaction transaction(0);
        for (Archive::ObjectId id : m_ids) {
            if (auto user = Archive::findObjectInContext(Vesk::ShowArray::User, id, 0))
                Archive::removeObject(Vesk::ShowArray::User, user, 0);
        }
        transaction.commit();
    }

private:
    QList<Archive::ObjectId> m_ids;
};

bool focusIn(QWidget *dialog)
{
    dialog->window()->activateWindow();
    QApplication::setActiveWindow(dialog->window());
    return QTest::qWaitFor([dialog] { return belongsTo(QApplication::focusWidget(), dialog); });
}

} // namespace

Q_DECLARE_METATYPE(Keys)
Q_DECLARE_METATYPE(AddWay)

class tst_TessaronDialogKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void tabChainFollowsTheScreen_data();
    void tabChainFollowsTheScreen();
    void keysSaveOrCancel_data();
    void keysSaveOrCancel();
    void typedTimeAtSave_data();
    void typedTimeAtSave();
    void returnOnATypedNumber_data();
    void returnOnATypedNumber();
    void discardQuestionIsSafeByKeys();
    void blockedWindowTakesNoAction_data();
    void blockedWindowTakesNoAction();
    void exceptionsPopoverTakesAndGivesBackTheFocus_data();
    void exceptionsPopoverTakesAndGivesBackTheFocus();
    void actionsAddedWithoutADrag_data();
    void actionsAddedWithoutADrag();
    void clipsAddedWithoutADrag_data();
    void clipsAddedWithoutADrag();
    void mediaBrowserSpeaks_data();
    void mediaBrowserSpeaks();
    void rowsMovedWithoutADrag_data();
    void rowsMovedWithoutADrag();
    void playlistsMovedWithoutADrag_data();
    void playlistsMovedWithoutADrag();
    void kindGroupsAreOneTabStop();
    void datePickerByKeys();
    void returnOnNewPlaylistOpensTheEditor();
    void cleanupTestCase();

private:
    TessaronApp *app() const { return TessaronApp::instance(); }
    MainWindowsGui *gui() const { return qobject_cast<MainWindowsGui *>(TessaronGui::instance()); }
    VeskWindow *window() const { return gui()->windows().value(0); }
    ScheduleViewWidget *scheduleView() const
    {
        return qobject_cast<ScheduleViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Schedule));
    }
    // Opens the dialog of name as the user does and runs handler inside it.
    void openDialog(const QString &name, const std::function<void(QDialog *)> &handler);
    // The same for any window of name, pop-overs and the dialogs a users' list opens included.
    void openWindow(const QString &name, const std::function<void(QWidget *)> &handler);

    Archive::ObjectId m_playlist = Archive::NoObject;
    Archive::ObjectId m_sectioned = Archive::NoObject;
    Archive::ObjectId m_rows = Archive::NoObject;
    Archive::ObjectId m_clip = Archive::NoObject;
    qint32 m_folder = -1;
};

void tst_TessaronDialogKeys::initTestCase()
{
    QVERIFY(app());
    QVERIFY(app()->newProject());
    {
        Archive::EditTransaction transaction(0);
        Archive::ObjectPtr<Vesk::Playlist> playlist(new Vesk::Playlist);
        playlist->setNumber(1);
        playlist->setName(QStringLiteral("Evening"));
        VeskOperations::claimNumber(Vesk::ShowArray::Playlist, 1, false);
        m_playlist = VeskOperations::addPlaylist(playlist).first;
        Archive::ObjectPtr<Vesk::Playlist> sectioned(new Vesk::Playlist);
        sectioned->setNumber(2);
        sectioned->setName(QStringLiteral("Sections"));
        sectioned->enableSection(Vesk::Playlist::Start);
        sectioned->enableSection(Vesk::Playlist::End);
        VeskOperations::claimNumber(Vesk::ShowArray::Playlist, 2, false);
        m_sectioned = VeskOperations::addPlaylist(sectioned).first;
        Archive::ObjectPtr<Vesk::Playlist> rows(new Vesk::Playlist);
        rows->setNumber(3);
        rows->setName(QStringLiteral("Rows"));
        rows->insertAction(Vesk::DelayPlayAction(), Vesk::Playlist::Main, 0);
        rows->insertAction(Vesk::IntensityPlayAction(), Vesk::Playlist::Main, 1);
        rows->insertAction(Vesk::DelayPlayAction(), Vesk::Playlist::Main, 2);
        VeskOperations::claimNumber(Vesk::ShowArray::Playlist, 3, false);
        m_rows = VeskOperations::addPlaylist(rows).first;
        VeskOperations::MediaClipUndoData clip(0, -1);
        VeskOperations::addMediaClip([](MediaClip &made) { made.setName(QStringLiteral("Dawn")); }, clip);
        m_clip = clip.objectId;
        VeskOperations::ObjectFolderUndoData folder;
        folder.parentId = qint32(Vesk::FixedObject::MediaLibraryRoot);
        VeskOperations::createFolder(QStringLiteral("Sketches"), folder);
        m_folder = folder.folderId;
        transaction.commit();
    }
    app()->setModifiedState(false);
    QVERIFY(window());
    window()->resize(1280, 800);
    window()->show();
    QVERIFY(QTest::qWaitForWindowExposed(window()));
    gui()->activateView(TessaronViewTabBar::Schedule);
}

void tst_TessaronDialogKeys::cleanupTestCase()
{
    if (app()->project() && app()->project()->databaseId() != -1) {
        app()->setModifiedState(false);
        app()->closeProject(nullptr);
    }
}

void tst_TessaronDialogKeys::openDialog(const QString &name, const std::function<void(QDialog *)> &handler)
{
    const std::function<void(QDialog *)> run = [handler](QDialog *dialog) {
        handler(dialog);
        if (dialog->isVisible()) {
            if (auto *undoDialog = qobject_cast<UndoDialog *>(dialog))
                undoDialog->controller()->discard();
            dialog->done(QDialog::Rejected);
        }
    };
    if (name == QLatin1String("New User")) {
        // The users' list first, then its New...
        ModalDialogs::onNextModal<QDialog>([run](QDialog *users) {
            ModalDialogs::onNextModal<QDialog>(run);
            if (auto *list = qobject_cast<EditUsersDialog *>(users))
                list->newButton()->click();
            users->reject();
        });
        gui()->securityAction()->trigger();
        QCOMPARE(ModalDialogs::missed(), 0);
        return;
    }
    ModalDialogs::onNextModal<QDialog>(run);
    if (name == QLatin1String("playlist editor"))
        scheduleView()->playlistList()->view()->editPlaylist(int(m_playlist));
    else if (name == QLatin1String("sectioned playlist editor"))
        scheduleView()->playlistList()->view()->editPlaylist(int(m_sectioned));
    else if (name == QLatin1String("playlist editor with rows"))
        scheduleView()->playlistList()->view()->editPlaylist(int(m_rows));
    else if (name == QLatin1String("Preferences"))
        StrellApp::preferencesAction()->trigger();
    else if (name == QLatin1String("schedule dialog"))
        scheduleView()->createSchedule(QDateTime(QDate(2026, 3, 10), QTime(10, 0), Qt::UTC), 3600, false);
    QCOMPARE(ModalDialogs::missed(), 0);
}

void tst_TessaronDialogKeys::openWindow(const QString &name, const std::function<void(QWidget *)> &handler)
{
    const std::function<void(QDialog *)> run = [handler](QDialog *dialog) {
        handler(dialog);
        if (dialog->isVisible())
            dialog->done(QDialog::Rejected);
    };
    using Level = Vesk::User::AccessLevel;
    if (name == QLatin1String("Login")) {
        UsersInPlace users({{QStringLiteral("sam"), Level::Schedule, QString()}});
        // As a location with users asks when it opens.
        ModalDialogs::onNextModal<LoginUsersDialog>(run);
        RecordingLogin target;
        LoginUsersDialog::login(0, target, window());
    } else if (name == QLatin1String("Edit Users") || name == QLatin1String("Edit User")) {
        UsersInPlace users({{QStringLiteral("sam"), Level::Schedule, QString()}});
        ModalDialogs::onNextModal<EditUsersDialog>([&](EditUsersDialog *list) {
            if (name == QLatin1String("Edit Users")) {
                run(list);
                return;
            }
            ModalDialogs::onNextModal<QDialog>(run);
            list->table()->setCurrentIndex(list->table()->model()->index(0, 0));
            list->editButton()->click();
            list->reject();
        });
        gui()->securityAction()->trigger();
    } else if (name == QLatin1String("Enter Password") || name == QLatin1String("Promote Users")) {
        // Deleting a user with a password asks it; deleting the only Admin asks who takes over.
        const bool promote = name == QLatin1String("Promote Users");
        UsersInPlace users({{QStringLiteral("ada"), promote ? Level::Admin : Level::Schedule,
                             promote ? QString() : QStringLiteral("secret")},
                            {QStringLiteral("sam"), Level::Schedule, QString()}});
        // The question is answered "Promote Existing".
        std::optional<RecordingPrompt> prompt;
        if (promote) {
            prompt.emplace();
            prompt->choiceAnswers = {1};
        }
        ModalDialogs::onNextModal<EditUsersDialog>([&](EditUsersDialog *list) {
            if (promote) {
                ModalDialogs::onNextModal<PromoteUsersDialog>(run);
            } else {
                ModalDialogs::onNextModal<PasswordDialog>(run);
            }
            deleteUserNamed(list, QStringLiteral("ada"));
            list->reject();
        });
        gui()->securityAction()->trigger();
    } else if (name == QLatin1String("Change Password") || name == QLatin1String("Enter New Password")) {
        QByteArray digest = Vesk::hashPassword(QStringLiteral("secret"));
        const std::unique_ptr<PasswordDialog> dialog(createPasswordDialog(
            &digest, name == QLatin1String("Change Password") ? ChangePasswordKind : NewPasswordKind, window()));
        ModalDialogs::onNextModal<PasswordDialog>(run);
        dialog->exec();
    } else if (name == QLatin1String("Calendar Locale")) {
        ModalDialogs::onNextModal<QDialog>(run);
        gui()->calendarLocaleAction()->trigger();
    } else if (name == QLatin1String("Send Feedback")) {
        ModalDialogs::onNextModal<QDialog>(run);
        gui()->feedbackAction()->trigger();
    } else if (name == QLatin1String("About")) {
        ModalDialogs::onNextModal<QDialog>(run);
        StrellApp::aboutAction()->trigger();
    } else if (name == QLatin1String("launch dialog")) {
        // The dialog a program without an open location starts with, as the program builds it.
        LaunchDialog dialog(app()->recentFiles(), nullptr);
        dialog.setButtonDescription(LaunchDialog::NewButton, TessaronApp::tr("Create a new location"));
        dialog.setButtonDescription(LaunchDialog::OpenButton, TessaronApp::tr("Browse for an existing location"));
        ModalDialogs::onNextModal<LaunchDialog>(run);
        dialog.exec();
    } else if (name == QLatin1String("sync dialog")) {
        app()->syncAction()->trigger();
        QPointer<ControllerSyncWidget> dialog;
        QTRY_VERIFY((dialog = qobject_cast<ControllerSyncWidget *>(QApplication::activeModalWidget())));
        handler(dialog);
        if (dialog && dialog->isVisible())
            dialog->close();
        QTRY_VERIFY(!dialog);
    } else if (name == QLatin1String("New Panorama")) {
        gui()->activateView(TessaronViewTabBar::Panorama);
        QCoreApplication::processEvents();
        QToolButton *button = shownButtonOf(window(), QStringLiteral("newPanoramaAction"));
        QVERIFY(button);
        button->click();
        QTRY_COMPARE(Popover::openPopovers().size(), 1);
        QPointer<PopoverWidget> popover = Popover::openPopovers().first();
        handler(popover);
        Popover::closeAllPopovers();
        gui()->activateView(TessaronViewTabBar::Schedule);
    } else {
        openDialog(name, [handler](QDialog *dialog) { handler(dialog); });
        return;
    }
    QCOMPARE(ModalDialogs::missed(), 0);
}

void tst_TessaronDialogKeys::tabChainFollowsTheScreen_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("playlist editor") << "playlist editor"
                                     << QStringList{"Name", "Panorama", "Loop main playlist", "Playlist properties",
                                                    "Playlist actions", "Tabs", "Actions", "Close"};
    QTest::newRow("Preferences") << "Preferences"
                                 << QStringList{"Language", "Number of backups to keep", "Web server address",
                                                "Web server port", "Number of controllers\nto sync simultaneously",
                                                "Week view start time", "Schedule creation method",
                                                "Start new programming at specified time", "Time to start new programming",
                                                "Start new programming when all data has been sent to the controllers",
                                                "Restore defaults"};
    // The first user is an Admin: the access level cannot be chosen.
    QTest::newRow("New User") << "New User"
                              << QStringList{"Username", "Enter new password", "Re-enter new password", "Add", "Cancel"};
    QTest::newRow("schedule dialog") << "schedule dialog"
                                     << QStringList{"Start date", "Start", "Start time", "End", "Days",
                                                    "Hours, minutes and seconds", "Repeat", "Playlist", "New...",
                                                    "Duplicate and edit...", "Edit...", "Playlist summary", "Save",
                                                    "Apply", "Cancel"};
    // The users' table is one stop: the arrows choose the user.
    QTest::newRow("Login") << "Login" << QStringList{"Users", "Login...", "Cancel"};
    QTest::newRow("Edit Users") << "Edit Users" << QStringList{"Users", "New...", "Edit...", "Delete"};
    QTest::newRow("Edit User") << "Edit User"
                               << QStringList{"Username", "Access level", "Enter new password", "Re-enter new password",
                                              "Update", "Cancel"};
    QTest::newRow("Calendar Locale") << "Calendar Locale"
                                     << QStringList{"City", "Latitude degrees", "Latitude minutes", "Latitude seconds",
                                                    "North or south", "Longitude degrees", "Longitude minutes",
                                                    "Longitude seconds", "East or west", "GMT offset", "OK", "Cancel"};
    // Send waits for a message; the attachments' list shows once it holds one.
    QTest::newRow("Send Feedback") << "Send Feedback"
                                   << QStringList{"Email Address", "Subject", "Add Attachment...", "Message", "Cancel"};
    // A location without controllers opens the run on its Issues page.
    QTest::newRow("sync dialog") << "sync dialog" << QStringList{"Tabs", "Issues", "Close"};
    QTest::newRow("launch dialog") << "launch dialog" << QStringList{"Recent files", "New...", "Open...", "Exit"};
    QTest::newRow("Enter Password") << "Enter Password" << QStringList{"Enter the password of ada", "Ok", "Cancel"};
    QTest::newRow("Change Password") << "Change Password"
                                     << QStringList{"Enter old password", "Enter new password", "Re-enter new password",
                                                    "Ok", "Cancel"};
    QTest::newRow("Enter New Password") << "Enter New Password"
                                        << QStringList{"Enter new password", "Re-enter new password", "Ok", "Cancel"};
    QTest::newRow("Promote Users") << "Promote Users" << QStringList{"Users", "Promote", "Cancel"};
    QTest::newRow("About") << "About" << QStringList{"About Velmora Tessaron"};
    // A pop-over keeps Tab to itself, as a dialog does.
    QTest::newRow("New Panorama") << "New Panorama" << QStringList{"Width", "Height", "Add"};
}

// The focus starts in the first field, and Tab goes through every control as the dialog shows
// them, top to bottom and left to right, the buttons last, and back to the first.
void tst_TessaronDialogKeys::tabChainFollowsTheScreen()
{
    QFETCH(QString, dialog);
    QFETCH(QStringList, expected);
    QStringList chain;
    openWindow(dialog, [&](QWidget *shown) {
        if (qobject_cast<QDialog *>(shown))
            shown->resize(1100, 620);
        if (!focusIn(shown))
            return;
        chain = tabChain(shown);
    });
    QCOMPARE(chain.join(QStringLiteral(" | ")), expected.join(QStringLiteral(" | ")));
}

void tst_TessaronDialogKeys::keysSaveOrCancel_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("asked");
    for (const char *dialog : {"playlist editor", "schedule dialog"}) {
        QTest::addRow("%s, Return in a field", dialog) << dialog << Keys::ReturnInField << true << false << 0;
        QTest::addRow("%s, Ctrl+Return", dialog) << dialog << Keys::CtrlReturn << true << false << 0;
        QTest::addRow("%s, Ctrl+S", dialog) << dialog << Keys::CtrlS << true << false << 0;
        QTest::addRow("%s, Tab to Save and Return", dialog) << dialog << Keys::TabToSaveAndReturn << true << false << 0;
        QTest::addRow("%s, Escape after an edit, kept", dialog) << dialog << Keys::EscapeAfterEdit << false << true << 1;
    }
    // Nothing to lose: no question.
    QTest::addRow("playlist editor, Escape") << "playlist editor" << Keys::Escape << false << false << 0;
    // The other dialogs: Escape closes them without a word, Return where the focus starts presses
    // what the dialog offers first. "saved": the dialog ended accepted, or the pop-over added.
    for (const char *dialog : {"Login", "Edit Users", "Edit User", "Calendar Locale", "Send Feedback", "sync dialog",
                               "launch dialog", "Enter Password", "Change Password", "Enter New Password",
                               "Promote Users", "About", "New Panorama"})
        QTest::addRow("%s, Escape", dialog) << dialog << Keys::Escape << false << false << 0;
    for (const char *dialog : {"Login", "Edit User", "Calendar Locale", "launch dialog", "Enter New Password",
                               "Promote Users", "New Panorama"})
        QTest::addRow("%s, Return", dialog) << dialog << Keys::Return << true << false << 0;
    // Send waits for a message, a wrong password is refused in place, and the sync run's tabs and
    // About's page have nothing to press.
    for (const char *dialog : {"Send Feedback", "Enter Password", "Change Password", "sync dialog", "About"})
        QTest::addRow("%s, Return", dialog) << dialog << Keys::Return << false << true << 0;
    QTest::addRow("Enter Password, Return after the password") << "Enter Password" << Keys::ReturnInField << true << false << 0;
    // Return presses the button the focus is on: the last, by Shift+Tab.
    QTest::addRow("sync dialog, Return on Close") << "sync dialog" << Keys::BacktabAndReturn << false << false << 0;
    QTest::addRow("launch dialog, Return on Exit") << "launch dialog" << Keys::BacktabAndReturn << false << false << 0;
}

// Return in a field, Ctrl+Return and Ctrl+S save, Return on the Save that Tab reached saves, and
// Escape asks only when an edit would be lost.
void tst_TessaronDialogKeys::keysSaveOrCancel()
{
    QFETCH(QString, dialog);
    QFETCH(Keys, keys);
    QFETCH(bool, saved);
    QFETCH(bool, open);
    QFETCH(int, asked);
    UndoController::instance()->clear();
    const int schedules = Archive::objectCount(Vesk::ShowArray::Schedule, 0);
    const bool undoDialogRow = dialog == QLatin1String("playlist editor") || dialog == QLatin1String("schedule dialog");
    // Promote Users opens behind the real question of what to do with the only Admin.
    std::optional<RecordingPrompt> prompt;
    if (dialog != QLatin1String("Promote Users")) {
        prompt.emplace();
        prompt->answers = {false};
    }
    bool stillOpen = false;
    bool focused = false;
    bool accepted = false;
    int strays = 0;
    openWindow(dialog, [&](QWidget *shown) {
        auto *undoDialog = qobject_cast<UndoDialog *>(shown);
        if (!focusIn(shown))
            return;
        focused = true;
        QWidget *field = QApplication::focusWidget();
        // The sync dialog goes by deleting itself.
        const QPointer<QWidget> guard(shown);
        const bool deletesItself = qobject_cast<ControllerSyncWidget *>(shown) != nullptr;
        const auto gone = [&] {
            if (deletesItself)
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !guard || !guard->isVisible();
        };
        if (keys == Keys::Return || keys == Keys::BacktabAndReturn || (keys == Keys::ReturnInField && !undoDialogRow)) {
            // The password dialogs take the password asked for first.
            if (keys == Keys::ReturnInField)
                QTest::keyClicks(field, QStringLiteral("secret"));
            if (keys == Keys::BacktabAndReturn)
                QTest::keyClick(field, Qt::Key_Backtab, Qt::ShiftModifier);
            // Return opens no other window (a file chooser behind a button that was not meant).
            QTimer stray;
            stray.setInterval(0);
            connect(&stray, &QTimer::timeout, this, [&] {
                QWidget *modal = QApplication::activeModalWidget();
                if (modal && guard && modal != shown->window()) {
                    ++strays;
                    modal->close();
                }
            });
            stray.start();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // A command button shows itself pressed a moment before it clicks.
            if (keys == Keys::BacktabAndReturn)
                QTest::qWaitFor(gone);
            stray.stop();
            stillOpen = !gone();
            if (!guard)
                return;
            if (auto *launch = qobject_cast<LaunchDialog *>(shown))
                accepted = !stillOpen && launch->result() != LaunchDialog::Rejected && launch->result() != LaunchDialog::Exit;
            else if (auto *asDialog = qobject_cast<QDialog *>(shown))
                accepted = !stillOpen && asDialog->result() == QDialog::Accepted;
            else
                accepted = !stillOpen && UndoController::instance()->stack()->count() == 1;
            return;
        }
        if (keys != Keys::Escape) {
            // The first field takes a typed edit: the playlist's name, the start date's day.
            if (dialog == QLatin1String("playlist editor")) {
                QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(field, QStringLiteral("Brunch"));
            } else {
                QTest::keyClick(field, Qt::Key_Up);
            }
        }
        switch (keys) {
        case Keys::ReturnInField:
            QTest::keyClick(field, Qt::Key_Return);
            break;
        case Keys::CtrlReturn:
            QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier);
            break;
        case Keys::CtrlS:
            QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
            break;
        case Keys::TabToSaveAndReturn:
            for (int presses = 0; presses < 120 && QApplication::focusWidget() != undoDialog->saveButton(); ++presses)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            break;
        case Keys::Escape:
        case Keys::EscapeAfterEdit:
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            break;
        case Keys::Return:
        case Keys::BacktabAndReturn:
            break;
        }
        stillOpen = !gone();
    });
    QVERIFY(focused);
    QCOMPARE(stillOpen, open);
    QCOMPARE(prompt ? int(prompt->asked.size()) : 0, asked);
    if (!undoDialogRow) {
        QCOMPARE(strays, 0);
        QCOMPARE(accepted, saved);
        while (UndoController::instance()->stack()->canUndo())
            UndoController::instance()->stack()->undo();
        UndoController::instance()->clear();
        return;
    }
    if (dialog == QLatin1String("playlist editor")) {
        const Archive::ConstObjectPtr<Vesk::Playlist> playlist = Archive::findObject(Vesk::ShowArray::Playlist, m_playlist, 0);
        QCOMPARE(playlist->name(), saved ? QStringLiteral("Brunch") : QStringLiteral("Evening"));
    } else {
        QCOMPARE(Archive::objectCount(Vesk::ShowArray::Schedule, 0), schedules + (saved ? 1 : 0));
    }
    QCOMPARE(UndoController::instance()->stack()->count(), saved ? 1 : 0);
    if (saved)
        UndoController::instance()->stack()->undo();
    UndoController::instance()->clear();
}

// A start time still being typed is taken by Save, Ctrl+S, Apply and Return in the field; a
// refused one keeps the dialog open with the field's reason, and neither saves nor applies.
void tst_TessaronDialogKeys::typedTimeAtSave_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("way"); // 0: Save clicked, 1: Ctrl+S, 2: Apply clicked, 3: Return in the field
    QTest::addColumn<QTime>("start"); // invalid: refused
    const char *const ways[] = {"Save clicked", "Ctrl+S", "Apply clicked", "Return in the field"};
    for (int way = 0; way < 4; ++way) {
        QTest::addRow("a time, %s", ways[way]) << "7:45pm" << way << QTime(19, 45);
        QTest::addRow("no hour 25, %s", ways[way]) << "25:00" << way << QTime();
    }
}

void tst_TessaronDialogKeys::typedTimeAtSave()
{
    QFETCH(QString, text);
    QFETCH(int, way);
    QFETCH(QTime, start);
    UndoController::instance()->clear();
    const int schedules = Archive::objectCount(Vesk::ShowArray::Schedule, 0);
    bool typed = false;
    bool stillOpen = false;
    QString refusal;
    QTime stored;
    openDialog(QStringLiteral("schedule dialog"), [&](QDialog *shown) {
        auto *undoDialog = qobject_cast<UndoDialog *>(shown);
        auto *editor = shown->findChild<ScheduleItemEditor *>();
        if (!undoDialog || !editor || !focusIn(shown))
            return;
        TypedTimeEdit *time = editor->editWidget()->startTimeEdit();
        time->setFocus(Qt::TabFocusReason);
        if (!QTest::qWaitFor([time] { return time->hasFocus(); }))
            return;
        time->selectAll();
        QTest::keyClicks(time, text);
        typed = true;
        if (way == 1)
            QTest::keyClick(time, Qt::Key_S, Qt::ControlModifier);
        else if (way == 3)
            QTest::keyClick(time, Qt::Key_Return);
        else
            (way == 0 ? undoDialog->saveButton() : undoDialog->applyButton())->click();
        stillOpen = shown->isVisible();
        refusal = time->refusal();
        Archive::TypedIterator<Vesk::Schedule> it(Archive::objectIterator(Vesk::ShowArray::Schedule, 0));
        while (it.next())
            if (it.current()->startDate() == QDate(2026, 3, 10))
                stored = it.current()->startTime();
    });
    QVERIFY2(typed, "the schedule dialog's start time took no focus");
    QCOMPARE(refusal.isEmpty(), start.isValid());
    QCOMPARE(stillOpen, !start.isValid() || way == 2);
    QCOMPARE(Archive::objectCount(Vesk::ShowArray::Schedule, 0), schedules + (start.isValid() ? 1 : 0));
    QCOMPARE(stored, start);
    if (start.isValid())
        UndoController::instance()->stack()->undo();
    UndoController::instance()->clear();
    QCOMPARE(Archive::objectCount(Vesk::ShowArray::Schedule, 0), schedules);
}

void tst_TessaronDialogKeys::returnOnATypedNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("saved");
    QTest::newRow("3 days") << "3" << true;
    QTest::newRow("32 days, over the most") << "32" << false;
    QTest::newRow("not a number") << "x" << false;
}

// Return in the duration's days presses Save when the typed number is taken; a refused one keeps
// the dialog open with the field's reason and saves nothing.
void tst_TessaronDialogKeys::returnOnATypedNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, saved);
    UndoController::instance()->clear();
    const int schedules = Archive::objectCount(Vesk::ShowArray::Schedule, 0);
    bool typed = false;
    bool stillOpen = false;
    QString refusal;
    openDialog(QStringLiteral("schedule dialog"), [&](QDialog *shown) {
        auto *editor = shown->findChild<ScheduleItemEditor *>();
        if (!editor || !focusIn(shown))
            return;
        QSpinBox *days = editor->editWidget()->durationEdit()->daysEdit();
        days->setFocus(Qt::TabFocusReason);
        if (!QTest::qWaitFor([days] { return days->hasFocus(); }))
            return;
        days->selectAll();
        QTest::keyClicks(days, text);
        typed = true;
        QTest::keyClick(days, Qt::Key_Return);
        stillOpen = shown->isVisible();
        refusal = FieldRefusal::reason(days);
    });
    QVERIFY2(typed, "the duration's days took no focus");
    QCOMPARE(stillOpen, !saved);
    QCOMPARE(refusal.isEmpty(), saved);
    QCOMPARE(Archive::objectCount(Vesk::ShowArray::Schedule, 0), schedules + (saved ? 1 : 0));
    if (saved)
        UndoController::instance()->stack()->undo();
    UndoController::instance()->clear();
}

// The real discard question: its Cancel, which keeps the edits, has the focus and Escape, and
// Tab reaches Discard.
void tst_TessaronDialogKeys::discardQuestionIsSafeByKeys()
{
    // The recording prompts of the tests before took the program's own away.
    WidgetMessagePrompt boxes;
    MessagePrompt::setInstance(&boxes);
    const auto restore = qScopeGuard([] { MessagePrompt::setInstance(nullptr); });
    QStringList buttons;
    QString focusedFirst;
    bool kept = false;
    openDialog(QStringLiteral("playlist editor"), [&](QDialog *shown) {
        if (!focusIn(shown))
            return;
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
        ModalDialogs::onNextModal<QMessageBox>([&](QMessageBox *question) {
            focusIn(question);
            focusedFirst = spoken(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            buttons << spoken(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            buttons << spoken(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        kept = shown->isVisible();
    });
    QCOMPARE(ModalDialogs::missed(), 0);
    QCOMPARE(focusedFirst, QStringLiteral("Cancel"));
    QVERIFY2(buttons.contains(QStringLiteral("Discard")), qPrintable(buttons.join(QLatin1Char('|'))));
    QVERIFY(kept);
}

void tst_TessaronDialogKeys::blockedWindowTakesNoAction_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::newRow("playlist editor behind its discard question") << "playlist editor";
    QTest::newRow("schedule dialog behind its discard question") << "schedule dialog";
    QTest::newRow("Edit Users behind New User") << "New User";
    QTest::newRow("main window behind Preferences") << "Preferences";
}

// While a modal dialog is open, the window behind it is out of the bus's reach as it is out of
// the mouse's: its Save, Apply and Cancel, its other buttons, its view tabs and its fields take
// nothing, so a Save pressed behind the discard question neither saves nor leaves the question
// without its dialog. The question itself still answers, and nothing was saved.
void tst_TessaronDialogKeys::blockedWindowTakesNoAction()
{
    QFETCH(QString, dialog);
    WidgetMessagePrompt boxes;
    MessagePrompt::setInstance(&boxes);
    const auto restore = qScopeGuard([] { MessagePrompt::setInstance(nullptr); });
    UndoController::instance()->clear();
    const int schedules = Archive::objectCount(Vesk::ShowArray::Schedule, 0);
    QStringList pressed{QStringLiteral("(not tried)")};
    QString typed;
    bool kept = false;
    const auto tryBehind = [&](QWidget *behind) {
        QCoreApplication::processEvents();
        pressed = pressedThroughTheBus(behind);
        typed = textSetThroughTheBus(behind);
    };
    if (dialog == QLatin1String("New User")) {
        ModalDialogs::onNextModal<EditUsersDialog>([&](EditUsersDialog *users) {
            ModalDialogs::onNextModal<UserSettingsDialog>([&, users](UserSettingsDialog *settings) {
                tryBehind(users);
                kept = users->isVisible();
                settings->reject();
            });
            users->newButton()->click();
            users->reject();
        });
        gui()->securityAction()->trigger();
    } else if (dialog == QLatin1String("Preferences")) {
        ModalDialogs::onNextModal<QDialog>([&](QDialog *preferences) {
            tryBehind(window());
            kept = preferences->isVisible();
            preferences->reject();
        });
        StrellApp::preferencesAction()->trigger();
    } else {
        openDialog(dialog, [&](QDialog *shown) {
            if (!focusIn(shown))
                return;
            QWidget *field = QApplication::focusWidget();
            if (dialog == QLatin1String("playlist editor"))
                QTest::keyClicks(field, QStringLiteral("x"));
            else
                QTest::keyClick(field, Qt::Key_Up);
            ModalDialogs::onNextModal<QMessageBox>([&, shown](QMessageBox *question) {
                tryBehind(shown);
                answerThroughTheBus(question);
            });
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            kept = shown->isVisible();
        });
    }
    QCOMPARE(ModalDialogs::missed(), 0);
    QVERIFY2(pressed.isEmpty(), qPrintable(pressed.join(QLatin1String(", "))));
    QVERIFY2(!typed.endsWith(QLatin1String("Typed by the bus")), qPrintable(typed));
    QVERIFY(kept);
    QCOMPARE(gui()->viewOf(window()), int(TessaronViewTabBar::Schedule));
    const Archive::ConstObjectPtr<Vesk::Playlist> playlist = Archive::findObject(Vesk::ShowArray::Playlist, m_playlist, 0);
    QCOMPARE(playlist->name(), QStringLiteral("Evening"));
    QCOMPARE(Archive::objectCount(Vesk::ShowArray::Schedule, 0), schedules);
    QCOMPARE(UndoController::instance()->stack()->count(), 0);
}

void tst_TessaronDialogKeys::exceptionsPopoverTakesAndGivesBackTheFocus_data()
{
    QTest::addColumn<QString>("closeBy");
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("Add, reached by Tab") << "Add";
    // A second opening starts as the first did.
    QTest::newRow("Escape, opened twice") << "twice";
}

// The exceptions' pop-over, opened by Space on its + button, which Tab reaches: the focus starts
// in its date field, and when it closes, by Escape or by its Add, the focus is on the + button
// again, where the user left it.
void tst_TessaronDialogKeys::exceptionsPopoverTakesAndGivesBackTheFocus()
{
    QFETCH(QString, closeBy);
    QString firstField = QStringLiteral("(not opened)");
    QString focusAfter = QStringLiteral("(not closed)");
    int exceptions = -1;
    openDialog(QStringLiteral("schedule dialog"), [&](QDialog *shown) {
        if (!focusIn(shown))
            return;
        // Exceptions come with a recurrence.
        auto *kinds = shown->findChild<QComboBox *>(QStringLiteral("recurrenceTypeEdit"));
        QVERIFY(kinds);
        kinds->setCurrentIndex(1);
        QCoreApplication::processEvents();
        const QString add = DateListWidget::tr("Add a new exception");
        for (int presses = 0; presses < 120 && spoken(QApplication::focusWidget()) != add; ++presses)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *plus = QApplication::focusWidget();
        QCOMPARE(spoken(plus), add);
        auto *list = shown->findChild<DateListWidget *>();
        QVERIFY(list);
        for (int round = 0; round < (closeBy == QLatin1String("twice") ? 2 : 1); ++round) {
            QTest::keyClick(plus, Qt::Key_Space);
            QTRY_COMPARE(Popover::openPopovers().size(), 1);
            PopoverWidget *popover = Popover::openPopovers().first();
            QWidget *field = QApplication::focusWidget();
            firstField = popover->isAncestorOf(field) ? spoken(field) : QStringLiteral("(outside: %1)").arg(spoken(field));
            shot(shown, QStringLiteral("h89g-exceptions-open.png"));
            QSignalSpy added(list, &DateListWidget::editingFinished);
            if (closeBy == QLatin1String("Add")) {
                for (int presses = 0; presses < 10 && spoken(QApplication::focusWidget()) != DateListWidget::tr("Add");
                     ++presses)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
                exceptions = added.count();
            } else {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            }
            QTRY_VERIFY(Popover::openPopovers().isEmpty());
            shot(shown, QStringLiteral("h89g-exceptions-closed-by-%1.png").arg(closeBy));
            focusAfter = QApplication::focusWidget() == plus ? spoken(plus)
                                                             : QStringLiteral("(elsewhere: %1)").arg(spoken(QApplication::focusWidget()));
        }
    });
    QCOMPARE(firstField, QStringLiteral("Exception date"));
    QCOMPARE(focusAfter, DateListWidget::tr("Add a new exception"));
    if (closeBy == QLatin1String("Add"))
        QCOMPARE(exceptions, 1);
}

void tst_TessaronDialogKeys::actionsAddedWithoutADrag_data()
{
    QTest::addColumn<int>("sectionKey");
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("entry");
    QTest::addColumn<AddWay>("way");
    QTest::addColumn<int>("added");
    const std::pair<const char *, AddWay> ways[] = {
        {"Return", AddWay::Return}, {"Insert", AddWay::Insert}, {"menu", AddWay::Menu}, {"Press", AddWay::Press}};
    // Fire trigger (entry 2) may go anywhere; Delay (entry 1) only into Main.
    for (const auto &[name, way] : ways) {
        QTest::addRow("Start, %s", name) << int(Qt::Key_Left) << int(Vesk::Playlist::Start) << 2 << way << 1;
        QTest::addRow("Main, %s", name) << 0 << int(Vesk::Playlist::Main) << 1 << way << 1;
        QTest::addRow("End, %s", name) << int(Qt::Key_Right) << int(Vesk::Playlist::End) << 2 << way << 1;
    }
    QTest::addRow("End, Press on Delay") << int(Qt::Key_Right) << int(Vesk::Playlist::End) << 1 << AddWay::Press << 0;
}

// An entry of the Actions list goes to the end of the shown section without a drag: by Return,
// Insert, its context menu or a reader's Press, in each section the arrows on the section tabs
// chose; an entry the section refuses adds nothing.
void tst_TessaronDialogKeys::actionsAddedWithoutADrag()
{
    QFETCH(int, sectionKey);
    QFETCH(int, section);
    QFETCH(int, entry);
    QFETCH(AddWay, way);
    QFETCH(int, added);
    int before = -1;
    int after = -1;
    int shownSection = -1;
    bool stillOpen = false;
    QStringList offered;
    openDialog(QStringLiteral("sectioned playlist editor"), [&](QDialog *shown) {
        if (!focusIn(shown))
            return;
        PlaylistEditorWidget *editor = scheduleView()->playlistEditor();
        if (sectionKey != 0) {
            editor->sectionTabBar()->setFocus(Qt::TabFocusReason);
            QTest::keyClick(editor->sectionTabBar(), Qt::Key(sectionKey));
        }
        shownSection = editor->section();
        before = editor->playlist()->actionCount(section);
        ShrinkWrappedListView *list = editor->actionList();
        list->setFocus(Qt::TabFocusReason);
        // Home and Down pass over the entries the section refuses.
        QTest::keyClick(list, Qt::Key_Home);
        for (int n = 0; n < 8 && list->currentIndex().row() < entry; ++n)
            QTest::keyClick(list, Qt::Key_Down);
        const bool reached = list->currentIndex().row() == entry;
        if (way == AddWay::Return && section == int(Vesk::Playlist::Start))
            shot(shown, QStringLiteral("actions-list-start-section-by-keys.png"));
        if (!reached && added != 0)
            return;
        switch (way) {
        case AddWay::Return:
            QTest::keyClick(list, Qt::Key_Return);
            break;
        case AddWay::Insert:
            QTest::keyClick(list, Qt::Key_Insert);
            break;
        case AddWay::Menu:
            QTimer::singleShot(0, [&offered] {
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                if (!menu)
                    return;
                for (QAction *action : menu->actions()) {
                    offered << action->text();
                    if (action->isEnabled())
                        action->trigger();
                }
                menu->close();
            });
            // What Shift+F10 or the menu key gives the list.
            {
                QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint());
                QApplication::sendEvent(list, &menuKey);
            }
            break;
        case AddWay::Press: {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(list);
            QAccessibleInterface *item = nullptr;
            for (int n = 0; iface && n < iface->childCount(); ++n) {
                QAccessibleInterface *child = iface->child(n);
                if (child && child->text(QAccessible::Name) == list->model()->index(entry, 0).data().toString())
                    item = child;
            }
            QVERIFY(item);
            if (item->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()))
                item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            break;
        }
        }
        after = editor->playlist()->actionCount(section);
        stillOpen = shown->isVisible();
    });
    // The list's own Return adds; it presses no Save.
    QVERIFY(stillOpen);
    QCOMPARE(shownSection, section);
    QVERIFY(before >= 0);
    QCOMPARE(after, before + added);
    if (way == AddWay::Menu)
        QCOMPARE(offered, QStringList{QStringLiteral("Add to playlist")});
}

void tst_TessaronDialogKeys::clipsAddedWithoutADrag_data()
{
    QTest::addColumn<int>("sectionKey");
    QTest::addColumn<int>("section");
    QTest::addColumn<AddWay>("way");
    QTest::addColumn<int>("added");
    const std::pair<const char *, AddWay> ways[] = {
        {"Return", AddWay::Return}, {"Insert", AddWay::Insert}, {"menu", AddWay::Menu}, {"Press", AddWay::Press}};
    // A clip plays only in Main, as its drop does.
    for (const auto &[name, way] : ways) {
        QTest::addRow("Start, %s", name) << int(Qt::Key_Left) << int(Vesk::Playlist::Start) << way << 0;
        QTest::addRow("Main, %s", name) << 0 << int(Vesk::Playlist::Main) << way << 1;
        QTest::addRow("End, %s", name) << int(Qt::Key_Right) << int(Vesk::Playlist::End) << way << 0;
    }
}

// A clip of the Media tab goes to the end of the shown section without a drag, as the media
// action of that clip, by Return, Insert, its context menu or a reader's Press on it, in one
// undo step that undo takes back; a section that refuses its drop takes nothing, its menu offers
// the entry disabled and its item no Press.
void tst_TessaronDialogKeys::clipsAddedWithoutADrag()
{
    QFETCH(int, sectionKey);
    QFETCH(int, section);
    QFETCH(AddWay, way);
    QFETCH(int, added);
    int before = -1;
    int after = -1;
    int afterUndo = -1;
    int steps = -1;
    int shownSection = -1;
    qint32 lastClip = -1;
    bool reached = false;
    bool stillOpen = false;
    QStringList offered;
    QStringList enabled;
    QStringList pressable;
    openDialog(QStringLiteral("sectioned playlist editor"), [&](QDialog *shown) {
        if (!focusIn(shown))
            return;
        PlaylistEditorWidget *editor = scheduleView()->playlistEditor();
        if (sectionKey != 0) {
            editor->sectionTabBar()->setFocus(Qt::TabFocusReason);
            QTest::keyClick(editor->sectionTabBar(), Qt::Key(sectionKey));
        }
        shownSection = editor->section();
        before = editor->playlist()->actionCount(section);
        auto *browserTabs = editor->findChild<OrvikTabBar *>(QStringLiteral("browserTabBar"));
        QVERIFY(browserTabs);
        browserTabs->setFocus(Qt::TabFocusReason);
        QTest::keyClick(browserTabs, Qt::Key_Right);
        QVERIFY(editor->mediaBrowser());
        PresetListView *view = editor->mediaBrowser()->view();
        QVERIFY(view->isVisible());
        view->setFocus(Qt::TabFocusReason);
        QTest::keyClick(view, Qt::Key_Home);
        for (int n = 0; n < 8 && view->currentIndex().data().toString() != QLatin1String("Dawn"); ++n)
            QTest::keyClick(view, Qt::Key_Down);
        reached = view->currentIndex().data().toString() == QLatin1String("Dawn");
        if (!reached)
            return;
        if (way == AddWay::Return && section == int(Vesk::Playlist::Main))
            shot(shown, QStringLiteral("media-tab-main-section-by-keys.png"));
        auto *undoDialog = qobject_cast<UndoDialog *>(shown);
        QVERIFY(undoDialog);
        QUndoStack *stack = undoDialog->controller()->stack();
        const int stepsBefore = stack->count();
        switch (way) {
        case AddWay::Return:
            QTest::keyClick(view, Qt::Key_Return);
            break;
        case AddWay::Insert:
            QTest::keyClick(view, Qt::Key_Insert);
            break;
        case AddWay::Press: {
            // Found as a reader finds it: the child of the view's list by its name.
            QAccessibleInterface *list = QAccessible::queryAccessibleInterface(view);
            QVERIFY(list);
            QAccessibleInterface *item = nullptr;
            for (int n = 0; n < list->childCount(); ++n) {
                QAccessibleInterface *child = list->child(n);
                if (child && child->role() == QAccessible::ListItem
                    && child->text(QAccessible::Name) == QLatin1String("Dawn"))
                    item = child;
            }
            QVERIFY2(item, "no list item named Dawn in the Media tab's view");
            QVERIFY(item->actionInterface());
            pressable = item->actionInterface()->actionNames();
            // Whatever it offers, Press is tried: refused, it must add nothing.
            item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            break;
        }
        case AddWay::Menu:
            QTimer::singleShot(0, [&] {
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                if (!menu)
                    return;
                QAction *use = nullptr;
                for (QAction *action : menu->actions()) {
                    if (action->isSeparator() || action->text().isEmpty())
                        continue;
                    offered << action->text();
                    if (action->isEnabled())
                        enabled << action->text();
                    if (!use)
                        use = action;
                }
                if (use && use->isEnabled())
                    use->trigger();
                menu->close();
            });
            // What Shift+F10 or the menu key gives the view.
            {
                QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint());
                QApplication::sendEvent(view, &menuKey);
            }
            break;
        }
        after = editor->playlist()->actionCount(section);
        stillOpen = shown->isVisible();
        steps = stack->count() - stepsBefore;
        const std::vector<quint32> ids = editor->playlist()->actionIds(section);
        if (!ids.empty())
            if (const Vesk::PlayActionPtr last = editor->playlist()->action(ids.back()))
                if (auto *media = dynamic_cast<const Vesk::MediaPlayAction *>(last.get()))
                    lastClip = qint32(media->mediaClipId());
        if (steps > 0)
            stack->undo();
        afterUndo = editor->playlist()->actionCount(section);
    });
    QVERIFY2(reached, "the clip Dawn never became current in the Media tab");
    // The view's own Return adds; it presses no Save.
    QVERIFY(stillOpen);
    QCOMPARE(shownSection, section);
    QVERIFY(before >= 0);
    QCOMPARE(after, before + added);
    QCOMPARE(steps, added);
    QCOMPARE(afterUndo, before);
    if (added)
        QCOMPARE(lastClip, qint32(m_clip));
    if (way == AddWay::Press)
        QCOMPARE(pressable.contains(QAccessibleActionInterface::pressAction()), added != 0);
    if (way == AddWay::Menu) {
        QVERIFY(!offered.isEmpty());
        QCOMPARE(offered.front(), QStringLiteral("Add to playlist"));
        QCOMPARE(enabled.contains(QStringLiteral("Add to playlist")), added != 0);
    }
}

void tst_TessaronDialogKeys::mediaBrowserSpeaks_data()
{
    QTest::addColumn<bool>("byReader");
    QTest::newRow("Return") << false;
    QTest::newRow("Open") << true;
}

// The Media tab's view is a list named by the folder shown, whose folders and clips are its
// children by name, a folder said to be one; the focused child follows the keys and the grab;
// Return on a folder, or its Open, opens it and leaves the dialog open; a folder offers no Press.
// Alt+Up, or a reader's Press on the trail's first crumb, goes back up.
void tst_TessaronDialogKeys::mediaBrowserSpeaks()
{
    QFETCH(bool, byReader);
    QString listName;
    QString folderName;
    int listRole = -1;
    QString folderDescription = QStringLiteral("(no folder)");
    QString clipDescription = QStringLiteral("(no clip)");
    QStringList folderActions;
    QString focusedAfterGrab;
    QString focusedAfterHome;
    QString currentAfterHome = QStringLiteral("(none)");
    qint32 opened = -2;
    qint32 backAt = -2;
    qint32 rootFolder = -4;
    int crumbs = -1;
    QString crumbName;
    bool stillOpen = false;
    openDialog(QStringLiteral("playlist editor"), [&](QDialog *shown) {
        if (!focusIn(shown))
            return;
        PlaylistEditorWidget *editor = scheduleView()->playlistEditor();
        auto *browserTabs = editor->findChild<OrvikTabBar *>(QStringLiteral("browserTabBar"));
        QVERIFY(browserTabs);
        browserTabs->setFocus(Qt::TabFocusReason);
        QTest::keyClick(browserTabs, Qt::Key_Right);
        MediaLibraryWidget *browser = editor->mediaBrowser();
        QVERIFY(browser);
        PresetListView *view = browser->view();
        QVERIFY(view->isVisible());
        folderName = browser->currentFolderName();
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(view);
        QVERIFY(list);
        listRole = int(list->role());
        listName = list->text(QAccessible::Name);
        QAccessibleInterface *folder = nullptr;
        QAccessibleInterface *clip = nullptr;
        for (int n = 0; n < list->childCount(); ++n) {
            QAccessibleInterface *child = list->child(n);
            if (!child || child->role() != QAccessible::ListItem)
                continue;
            if (child->text(QAccessible::Name) == QLatin1String("Sketches"))
                folder = child;
            else if (child->text(QAccessible::Name) == QLatin1String("Dawn"))
                clip = child;
        }
        QVERIFY2(folder && clip, "the folder Sketches or the clip Dawn is no child of the view's list");
        folderDescription = folder->text(QAccessible::Description);
        clipDescription = clip->text(QAccessible::Description);
        folderActions = folder->actionInterface()->actionNames();
        clip->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
        focusedAfterGrab = list->focusChild() ? list->focusChild()->text(QAccessible::Name) : QString();
        QTest::keyClick(view, Qt::Key_Home);
        focusedAfterHome = list->focusChild() ? list->focusChild()->text(QAccessible::Name) : QString();
        currentAfterHome = view->currentIndex().data().toString();
        if (byReader) {
            folder->actionInterface()->doAction(AccessibleMediaLibraryView::openAction());
        } else {
            for (int n = 0; n < 8 && view->currentIndex().data().toString() != QLatin1String("Sketches"); ++n)
                QTest::keyClick(view, Qt::Key_Down);
            QTest::keyClick(view, Qt::Key_Return);
        }
        opened = browser->currentFolder();
        stillOpen = shown->isVisible();
        // And back up: Alt+Up, or the first crumb's Press.
        if (byReader) {
            QAccessibleInterface *trail = QAccessible::queryAccessibleInterface(browser->breadcrumb());
            QVERIFY(trail);
            crumbs = trail->childCount();
            QAccessibleInterface *first = trail->child(trail->childCount() - browser->breadcrumb()->count());
            QVERIFY(first && first->actionInterface());
            crumbName = first->text(QAccessible::Name);
            first->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        } else {
            QTest::keyClick(view, Qt::Key_Up, Qt::AltModifier);
        }
        backAt = browser->currentFolder();
        browser->navigateToRoot();
        rootFolder = browser->currentFolder();
    });
    QCOMPARE(listRole, int(QAccessible::List));
    QVERIFY(!folderName.isEmpty());
    QCOMPARE(listName, folderName);
    QCOMPARE(folderDescription, QStringLiteral("Folder"));
    QCOMPARE(clipDescription, QString());
    QVERIFY2(folderActions.contains(AccessibleMediaLibraryView::openAction()), qPrintable(folderActions.join(',')));
    QVERIFY(!folderActions.contains(QAccessibleActionInterface::pressAction()));
    QCOMPARE(focusedAfterGrab, QStringLiteral("Dawn"));
    QCOMPARE(focusedAfterHome, currentAfterHome);
    QCOMPARE(opened, m_folder);
    QVERIFY(stillOpen);
    QCOMPARE(backAt, rootFolder);
    if (byReader) {
        QVERIFY(crumbs >= 2);
        QCOMPARE(crumbName, folderName);
    }
}

void tst_TessaronDialogKeys::rowsMovedWithoutADrag_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("kinds");
    // The rows hold Delay, Intensity, Delay: D I D.
    for (const char *way : {"keys", "menu", "Press"}) {
        QTest::addRow("%s: second row up", way) << 1 << way << "Move Up" << "I D D";
        QTest::addRow("%s: second row down", way) << 1 << way << "Move Down" << "D D I";
        QTest::addRow("%s: first row up", way) << 0 << way << "Move Up" << "D I D";
        QTest::addRow("%s: last row down", way) << 2 << way << "Move Down" << "D I D";
    }
    QTest::addRow("Press: duplicate the second row") << 1 << "Press" << "Duplicate" << "D I I D";
}

// A row of the playlist moves a place up or down without a drag: Ctrl+Up or Ctrl+Down in its
// fields, Move Up or Move Down in its menu, or a reader's action on the row; one undo step that
// undo takes back, the focus going with the row. The first row goes no higher and the last no
// lower, and is not offered the move. A reader's Duplicate places the copy a Ctrl-drag places.
void tst_TessaronDialogKeys::rowsMovedWithoutADrag()
{
    QFETCH(int, row);
    QFETCH(QString, way);
    QFETCH(QString, action);
    QFETCH(QString, kinds);
    const auto order = [this] {
        QStringList letters;
        const Archive::ConstObjectPtr<Vesk::Playlist> shown = scheduleView()->playlistEditor()->playlist();
        for (const quint32 id : shown->actionIds(Vesk::Playlist::Main))
            if (const Vesk::PlayActionPtr played = shown->action(id))
                letters << (played->kind() == Vesk::PlayAction::Delay ? QStringLiteral("D") : QStringLiteral("I"));
        return letters.join(QLatin1Char(' '));
    };
    QString before;
    QString after;
    QString afterUndo;
    int steps = -1;
    QStringList offered;
    QStringList menuEnabled;
    bool focusFollowed = false;
    openDialog(QStringLiteral("playlist editor with rows"), [&](QDialog *shown) {
        if (!focusIn(shown))
            return;
        PlaylistEditor *rows = scheduleView()->playlistEditor()->findChild<PlaylistEditor *>();
        QVERIFY(rows);
        PlaylistItemEditorWidget *moved = rows->row(row);
        QVERIFY(moved);
        before = order();
        QUndoStack *stack = qobject_cast<UndoDialog *>(shown)->controller()->stack();
        const int stepsBefore = stack->count();
        const bool up = action == QLatin1String("Move Up");
        moved->typeEdit()->setFocus(Qt::TabFocusReason);
        if (way == QLatin1String("keys")) {
            QTest::keyClick(QApplication::focusWidget(), up ? Qt::Key_Up : Qt::Key_Down, Qt::ControlModifier);
        } else if (way == QLatin1String("menu")) {
            QTimer::singleShot(0, [&] {
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                if (!menu)
                    return;
                QAction *chosen = nullptr;
                for (QAction *entry : menu->actions()) {
                    if (entry->isEnabled() && !entry->isSeparator())
                        menuEnabled << entry->text();
                    if (entry->text() == (up ? PlaylistItemEditorWidget::moveUpText()
                                             : PlaylistItemEditorWidget::moveDownText()) && entry->isEnabled())
                        chosen = entry;
                }
                // The screen with the row's menu open, for the eye.
                const QString folder = qEnvironmentVariable("TESSARON_KEYS_SHOT_DIR");
                if (!folder.isEmpty() && row == 1 && up) {
                    QTest::qWait(500);
                    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath(QStringLiteral("row-menu.png")));
                }
                menu->close();
                if (chosen)
                    chosen->trigger();
            });
            // What Shift+F10 or the menu key gives the row's first field.
            QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(2, 2), moved->typeEdit()->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(moved->typeEdit(), &menuKey);
            QCoreApplication::processEvents();
        } else {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(moved);
            QVERIFY(iface && iface->actionInterface());
            QCOMPARE(iface->role(), QAccessible::Grouping);
            QCOMPARE(iface->text(QAccessible::Name), moved->typeEdit()->currentText());
            offered = iface->actionInterface()->actionNames();
            iface->actionInterface()->doAction(action);
        }
        after = order();
        steps = stack->count() - stepsBefore;
        if (action != QLatin1String("Duplicate") && after != before) {
            PlaylistItemEditorWidget *target = rows->row(row + (up ? -1 : 1));
            focusFollowed = target && target->isAncestorOf(QApplication::focusWidget());
        }
        if (steps > 0)
            stack->undo();
        afterUndo = order();
    });
    QCOMPARE(before, QStringLiteral("D I D"));
    QCOMPARE(after, kinds);
    QCOMPARE(steps, after == before ? 0 : 1);
    QCOMPARE(afterUndo, before);
    if (way == QLatin1String("keys") && after != before)
        QVERIFY2(focusFollowed, "the focus stayed behind the moved row");
    if (way == QLatin1String("Press"))
        QCOMPARE(offered.contains(action), after != before);
    if (way == QLatin1String("menu"))
        QCOMPARE(menuEnabled.contains(action), after != before);
}

void tst_TessaronDialogKeys::playlistsMovedWithoutADrag_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("by");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<bool>("userOrder");
    for (const char *way : {"keys", "menu", "Press"}) {
        QTest::addRow("%s: first down", way) << 0 << way << 1 << true << true;
        QTest::addRow("%s: second up", way) << 1 << way << -1 << true << true;
        QTest::addRow("%s: first up", way) << 0 << way << -1 << false << true;
        QTest::addRow("%s: last down", way) << 2 << way << 1 << false << true;
        QTest::addRow("%s: sorted by name", way) << 0 << way << 1 << false << false;
    }
    // As the Schedule view makes it for an Override user, who has no menu either.
    for (const char *way : {"keys", "Press"})
        QTest::addRow("%s: read-only", way) << 0 << way << 1 << false << true;
}

// A playlist of the Schedule view's list moves a place in the user's order without a drag:
// Ctrl+Up or Ctrl+Down on it, Move Up or Move Down in its menu, or a reader's action on its
// child of the list; one undo step that undo takes back, the playlist staying the current row.
// The first goes no higher and the last no lower, and is not offered the move.
void tst_TessaronDialogKeys::playlistsMovedWithoutADrag()
{
    QFETCH(int, row);
    QFETCH(QString, way);
    QFETCH(int, by);
    QFETCH(bool, moved);
    QFETCH(bool, userOrder);
    const auto sortBy = [](int sort) {
        Archive::EditTransaction transaction(0);
        Archive::ObjectPtr<Vesk::OverrideProperties> properties =
            Archive::editObject(Vesk::ShowArray::Misc, Vesk::FixedObject::OverrideProperties, 0);
        properties->setPlaylistSort(Vesk::OverrideProperties::PlaylistSort(sort));
        transaction.commit();
    };
    sortBy(userOrder ? Vesk::OverrideProperties::User : Vesk::OverrideProperties::Alphabetical);
    auto sortBack = qScopeGuard([&] { sortBy(Vesk::OverrideProperties::Alphabetical); });
    PlaylistView *list = scheduleView()->playlistList()->view();
    const bool readOnly = QByteArray(QTest::currentDataTag()).endsWith("read-only");
    list->setReadOnly(readOnly);
    auto writable = qScopeGuard([list] { list->setReadOnly(false); });
    QAbstractItemModel *model = list->model();
    const auto names = [model] {
        QStringList shown;
        for (int n = 0; n < model->rowCount(); ++n)
            shown << model->index(n, 0).data().toString();
        return shown;
    };
    const QStringList before = names();
    QCOMPARE(before.size(), 3);
    QStringList expected = before;
    if (moved)
        expected.move(row, row + by);
    QUndoStack *stack = UndoController::instance()->stack();
    const int steps = stack->index();
    window()->activateWindow();
    QApplication::setActiveWindow(window());
    list->setFocus(Qt::TabFocusReason);
    list->setCurrentIndex(model->index(row, 0));
    const QString name = before.at(row);
    QStringList offered;
    QStringList enabled;
    if (way == QLatin1String("keys")) {
        QTest::keyClick(list, by < 0 ? Qt::Key_Up : Qt::Key_Down, Qt::ControlModifier);
    } else if (way == QLatin1String("menu")) {
        const QString wanted = by < 0 ? PlaylistView::moveUpText() : PlaylistView::moveDownText();
        QTimer::singleShot(0, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            QAction *chosen = nullptr;
            for (QAction *entry : menu->actions()) {
                if (entry->isEnabled() && !entry->isSeparator())
                    enabled << entry->text();
                if (entry->text() == wanted && entry->isEnabled())
                    chosen = entry;
            }
            menu->close();
            if (chosen)
                chosen->trigger();
        });
        const QPoint at = list->visualRect(model->index(row, 0)).center();
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &menuKey);
        QCoreApplication::processEvents();
        QCOMPARE(enabled.contains(wanted), moved);
    } else {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(list);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::List);
        QAccessibleInterface *item = nullptr;
        for (int n = 0; n < iface->childCount(); ++n) {
            QAccessibleInterface *child = iface->child(n);
            if (child && child->role() == QAccessible::ListItem && child->text(QAccessible::Name) == name)
                item = child;
        }
        QVERIFY2(item, qPrintable(QStringLiteral("no list item named %1").arg(name)));
        offered = item->actionInterface()->actionNames();
        const QString action = by < 0 ? AccessiblePlaylistList::moveUpAction() : AccessiblePlaylistList::moveDownAction();
        QCOMPARE(offered.contains(action), moved);
        item->actionInterface()->doAction(action);
    }
    QCOMPARE(names(), expected);
    QCOMPARE(stack->index(), steps + (moved ? 1 : 0));
    if (moved) {
        QCOMPARE(list->currentIndex().data().toString(), name);
        stack->undo();
        QCOMPARE(names(), before);
    }
    app()->setModifiedState(false);
}

// The start's Time/Astro and the end's Duration/Time/Astro/Auto are one Tab stop each, whose
// arrows choose within them.
void tst_TessaronDialogKeys::kindGroupsAreOneTabStop()
{
    int startKind = -1;
    int endKind = -1;
    bool astroShown = false;
    openDialog(QStringLiteral("schedule dialog"), [&](QDialog *shown) {
        if (!focusIn(shown))
            return;
        ScheduleEditWidget *form = scheduleView()->itemEditor()->editWidget();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() != form->startTypeEdit)
            return;
        QTest::keyClick(form->startTypeEdit, Qt::Key_Right);
        startKind = form->startTypeEdit->currentIndex();
        shot(shown, QStringLiteral("schedule-start-kind-by-keys.png"));
        QTest::keyClick(form->startTypeEdit, Qt::Key_Tab);
        astroShown = QApplication::focusWidget() && form->startAstroEdit()->isAncestorOf(QApplication::focusWidget());
        while (QApplication::focusWidget() != form->endTypeEdit && form->isAncestorOf(QApplication::focusWidget()))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(form->endTypeEdit, Qt::Key_End);
        QTest::keyClick(form->endTypeEdit, Qt::Key_Left);
        endKind = form->endTypeEdit->currentIndex();
    });
    QCOMPARE(startKind, 1);
    QVERIFY(astroShown);
    QCOMPARE(endKind, 2);
}

// The start date's picker opens by Alt+Down (or F4), is named by its field, and Return on a day
// takes the day and closes it.
void tst_TessaronDialogKeys::datePickerByKeys()
{
    QString pickerName;
    bool opened = false;
    bool closed = false;
    bool stillOpen = false;
    QDate taken;
    openDialog(QStringLiteral("schedule dialog"), [&](QDialog *shown) {
        if (!focusIn(shown))
            return;
        auto *date = qobject_cast<QDateEdit *>(controlOf(QApplication::focusWidget()));
        if (!date)
            return;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
        QCalendarWidget *picker = date->calendarWidget();
        opened = QTest::qWaitFor([picker] { return picker->isVisible(); });
        auto *days = picker->findChild<QAbstractItemView *>();
        if (!opened || !days)
            return;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(days);
        pickerName = iface ? iface->text(QAccessible::Name) : QString();
        QTest::keyClick(days, Qt::Key_Right);
        QTest::keyClick(days, Qt::Key_Return);
        closed = QTest::qWaitFor([picker] { return !picker->isVisible(); });
        taken = date->date();
        stillOpen = shown->isVisible();
    });
    QVERIFY(opened);
    QCOMPARE(pickerName, QStringLiteral("Start date"));
    QVERIFY(closed);
    // The picker's Return picks; it presses no Save.
    QVERIFY(stillOpen);
    QCOMPARE(taken, QDate(2026, 3, 11));
}

// Return on the focused "New unscheduled playlist..." opens the editor on a new playlist, as Space
// and a click do, though the button is no dialog's default.
void tst_TessaronDialogKeys::returnOnNewPlaylistOpensTheEditor()
{
    gui()->activateView(TessaronViewTabBar::Schedule);
    window()->activateWindow();
    QApplication::setActiveWindow(window());
    QToolButton *button = scheduleView()->playlistList()->newPlaylistButton();
    button->setFocus(Qt::TabFocusReason);
    QVERIFY(QTest::qWaitFor([button] { return button->hasFocus(); }));
    bool opened = false;
    ModalDialogs::onNextModal<UndoDialog>([&](UndoDialog *dialog) {
        opened = dialog->controller()->editedPlaylistId() == DialogUndoController::NewObject;
        dialog->controller()->discard();
        dialog->done(QDialog::Rejected);
    });
    QTest::keyClick(button, Qt::Key_Return);
    QTRY_VERIFY(opened);
    QCOMPARE(ModalDialogs::missed(), 0);
}

int main(int argc, char **argv)
{
    return runInProgram<tst_TessaronDialogKeys>(argc, argv, [] {
        QCoreApplication::setOrganizationName(QStringLiteral("Velmora Ruvudeva"));
        QCoreApplication::setApplicationName(QStringLiteral("Tessaron"));
    });
}

#include "tst_tessarondialogkeys.moc"
