// The real program as a screen reader meets it: each view of a main window walked through
// QAccessible from the window down. Every control a user can work that shows has a name and a
// role that fits its kind; the toolkit's painted controls are in the tree; and doing an
// accessible action does what a click does. One application object per process, in a private
// home, so main() makes it.
#include "applicationtestrun.h"
#include "shellwidgets/editusersdialog.h"
#include "shellwidgets/launchdialog.h"
#include "shellwidgets/loginusersdialog.h"
#include "shellwidgets/passworddialog.h"
#include "shellwidgets/persistentrecentfiles.h"
#include "shellwidgets/promoteusersdialog.h"
#include "shellwidgets/strellapp.h"
#include "shellwidgets/tessaronviewtabbar.h"
#include "shellwidgets/usersettingsdialog.h"
#include "shellwidgets/veskwindow.h"
#include "commands/dialogundocontroller.h"
#include "commands/undocontroller.h"
#include "commands/view/undodialog.h"
#include "gui_kit/abstractviewtabbar.h"
#include "gui_kit/accessiblepopover.h"
#include "gui_kit/archiveobjectmodel.h"
#include "gui_kit/localdates.h"
#include "gui_kit/orviktabbar.h"
#include "gui_kit/orviktabbarmodel.h"
#include "gui_kit/popover.h"
#include "gui_kit/popoverwidget.h"
#include "gui_kit/planminimap.h"
#include "gui_kit/planscene.h"
#include "gui_kit/planview.h"
#include "gui_kit/segmentedcontrol.h"
#include "location/tessaronproject.h"
#include "model/panorama.h"
#include "model/panoramacontentinstance.h"
#include "model/delayplayaction.h"
#include "model/intensityplayaction.h"
#include "model/mediaplayaction.h"
#include "model/playlist.h"
#include "model/playlistdirectory.h"
#include "model/schedule.h"
#include "model/scheduleoperations.h"
#include "model/passworddigest.h"
#include "model/user.h"
#include "model/showdatabaselayout.h"
#include "panorama/panoramaplanscene.h"
#include "panorama/panoramaplanview.h"
#include "panorama/panoramaviewwidget.h"
#include "playlists/overrideviewwidget.h"
#include "playlists/accessibleplaylistlist.h"
#include "playlists/playlistarchivemodel.h"
#include "playlists/playlisteditorwidget.h"
#include "playlists/playlistoverridewidget.h"
#include "playlists/playlistpagefiltermodel.h"
#include "playlists/playlistview.h"
#include "playlists/playlistviewwidget.h"
#include "schedules/abstractscheduleview.h"
#include "schedules/schedulecolumnview.h"
#include "schedules/datelistwidget.h"
#include "schedules/scheduleeditwidget.h"
#include "schedules/scheduleitemeditor.h"
#include "schedules/scheduleviewwidget.h"
#include "shell/mainwindowsgui.h"
#include "shell/tessaronapp.h"
#include "syncview/controllersyncwidget.h"
#include "utils/messageprompt.h"

#include "modaldialogs.h"
#include "programhome.h"

#include "archive/editing.h"
#include "archive/edittransaction.h"
#include "archive/objectaccess.h"
#include "archive/objectiterator.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFocusFrame>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickWidget>
#include <QScreen>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTextBrowser>
#include <QStackedWidget>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

#include <functional>

namespace {

// Both the object id and the last index of the loop in initTestCase, which makes playlists with
// the ids 0, 1 and 2. Only id 2 gets a name, "Evening"; the ids 0 and 1 keep an empty one, so the
// override page has unnamed buttons to judge too. Tests that look for "Evening" or expect three
// playlist rows depend on this value.
constexpr Archive::ObjectId NamedPlaylist = 2;

// Used in failure messages and in comparisons, where two key names read better than two numbers. A
// role that is no key of the enum gives an empty string, because valueToKey() returns null for it.
QString roleName(QAccessible::Role role)
{
    return QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(role));
}

// Interfaces a user works: the roles Qt and the toolkit give controls.
bool isInteractive(QAccessible::Role role)
{
    // Containers such as PageTabList and Grouping are left out on purpose of this set:
    // namingFaults() judges what a user works, and customControlsAreInTheTree checks the
    // containers by name.
    static const QSet<QAccessible::Role> roles{
        QAccessible::Button,   QAccessible::CheckBox,     QAccessible::RadioButton, QAccessible::ButtonMenu,
        QAccessible::ButtonDropDown, QAccessible::PageTab, QAccessible::MenuItem,   QAccessible::ComboBox,
        QAccessible::EditableText, QAccessible::SpinBox,  QAccessible::Slider,      QAccessible::Link};
    return roles.contains(role);
}

// The roles that fit an interface's widget kind; empty for a kind this test does not judge.
QSet<QAccessible::Role> fittingRoles(const QAccessibleInterface *iface)
{
    // Two sorts of interface come here. A widget's interface has an object, and its class decides.
    // A painted part, such as one tab or one segment, has none, so the class of its parent's
    // object decides. The part checks all ask for a missing object first, so a real widget placed
    // inside one of these owners is still judged by its own class.
    const QObject *object = iface->object();
    const QAccessibleInterface *parent = iface->parent();
    const QObject *owner = parent ? parent->object() : nullptr;
    if (!object && (qobject_cast<const AbstractViewTabBar *>(owner) || qobject_cast<const OrvikTabBar *>(owner)))
        return {QAccessible::PageTab};
    // Segments choose or push by the control that holds them, so the answer is asked of the owner.
    // In the Schedule view "Month" is expected as a radio button, while "Today" in the navigation
    // control is a push button.
    if (!object && qobject_cast<const SegmentedControl *>(owner))
        return {static_cast<const SegmentedControl *>(owner)->hasPushSegments() ? QAccessible::Button
                                                                                : QAccessible::RadioButton};
    // The override page's buttons are drawn by Qt Quick and reach the tree as parts of the widget
    // that hosts them.
    if (!object && qobject_cast<const PlaylistOverrideWidget *>(owner))
        return {QAccessible::Button};
    if (!object && qobject_cast<const PanoramaPlanView *>(owner))
        return {QAccessible::Graphic};
    // A part without an object below a button is an entry of that button's menu, as the main
    // menu's entries are below "Main menu".
    if (!object && qobject_cast<const QAbstractButton *>(owner))
        return {QAccessible::MenuItem};
    // From here on the widget's own class counts. qobject_cast of a null object gives null, so a
    // part whose owner matched nothing above falls through to the empty set.
    if (qobject_cast<const QAbstractButton *>(object))
        return {QAccessible::Button, QAccessible::CheckBox, QAccessible::RadioButton, QAccessible::ButtonMenu,
                QAccessible::ButtonDropDown};
    if (qobject_cast<const QComboBox *>(object))
        return {QAccessible::ComboBox};
    if (qobject_cast<const QLineEdit *>(object))
        return {QAccessible::EditableText};
    if (qobject_cast<const QAbstractSpinBox *>(object))
        return {QAccessible::SpinBox};
    // Empty means that no role is demanded, not that none fits: namingFaults() then judges the
    // interface only if its role is one a user works.
    return {};
}

// Builds the text that failure messages show. A nameless QSpinBox without an object name, inside a
// widget called "form", reads: QSpinBox form (SpinBox) "".
QString describe(const QAccessibleInterface *iface)
{
    const QObject *object = iface->object();
    QString where = object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("part");
    // The nearest named object above, so that an unnamed control can be found.
    for (const QObject *named = object; named; named = named->parent()) {
        // The loop starts at the object itself, so its own object name wins over that of a parent.
        // It stops at the first name found, which is the nearest.
        if (!named->objectName().isEmpty()) {
            where += QLatin1Char(' ') + named->objectName();
            break;
        }
    }
    // A painted part has no object to climb from, so the loop above adds nothing for it. The class
    // of its parent's object says where it belongs instead.
    if (!object && iface->parent() && iface->parent()->object())
        where += QStringLiteral(" of ") + QString::fromLatin1(iface->parent()->object()->metaObject()->className());
    return where + QStringLiteral(" (") + roleName(iface->role()) + QStringLiteral(") \"")
        + iface->text(QAccessible::Name) + QLatin1Char('"');
}

// Every interface below root that shows, depth first; hidden branches are left out whole. A
// child that does not name its parent, or is not where its parent says, goes into faults.
QList<QAccessibleInterface *> shownTree(QAccessibleInterface *root, QStringList *faults = nullptr)
{
    // The walk takes from the front of pending and adds children at its back, so the result goes
    // level by level: a root with the children A and B, and A1 below A, gives root, A, B, A1. This
    // order decides which of two equal matches find() returns.
    QList<QAccessibleInterface *> found;
    QList<QAccessibleInterface *> pending{root};
    while (!pending.isEmpty()) {
        QAccessibleInterface *iface = pending.takeFirst();
        if (!iface || !iface->isValid() || iface->state().invisible)
            continue;
        // An interface that fails the test above adds none of its children to pending, so
        // everything below it stays out as well. A hidden root gives an empty list, which callers
        // must not take for a tree without faults.
        found << iface;
        for (int n = 0; n < iface->childCount(); ++n) {
            // The two checks below run before the child's own state is looked at, so hidden
            // children are checked too. The parent comes first, and one child gives at most one
            // fault: an index means little when the child names another parent.
            QAccessibleInterface *child = iface->child(n);
            // Each child says who its parent is, or a reader walking up gets lost.
            if (faults && child && child->parent() != iface)
                *faults << QStringLiteral("does not name its parent: ") + describe(child);
            else if (faults && child && iface->indexOfChild(child) != n)
                *faults << QStringLiteral("not child %1 of its parent: ").arg(n) + describe(child);
            // Null and hidden children are added as well; the test at the head of the loop drops
            // them.
            pending << child;
        }
    }
    return found;
}

// The first shown interface of the role and name; the menu's entries count as shown.
QAccessibleInterface *find(QAccessibleInterface *root, QAccessible::Role role, const QString &name)
{
    // The root itself is among the candidates. The interfaces are asked for anew at each call, so
    // a test that changed the window calls find() again instead of keeping an old result.
    for (QAccessibleInterface *iface : shownTree(root)) {
        if (iface->role() == role && iface->text(QAccessible::Name) == name)
            return iface;
        // A closed menu's entries are invisible and so missing from shownTree(). They are looked
        // for here among the direct children of each shown interface, and only when the role asked
        // for is MenuItem. Any other role must show to be found.
        for (int n = 0; n < iface->childCount(); ++n) {
            QAccessibleInterface *child = iface->child(n);
            if (child && child->role() == QAccessible::MenuItem && child->role() == role
                && child->text(QAccessible::Name) == name)
                return child;
        }
    }
    return nullptr;
}

// The faults of the shown tree below root: controls without a name or with a role that does
// not fit their kind, and parts that forget their parent. controls counts the controls judged.
QStringList namingFaults(QAccessibleInterface *root, int *controls = nullptr)
{
    // Faults of the tree's structure are gathered by shownTree() before the first control is
    // judged, so they come first in the list. A name needs at least one letter, digit or
    // underscore: "7-day" passes, "..." and ">" do not.
    QStringList faults;
    for (QAccessibleInterface *iface : shownTree(root, &faults)) {
        const QSet<QAccessible::Role> fitting = fittingRoles(iface);
        // Either reason is enough to judge an interface. A QPushButton whose role is not one a
        // user works is still judged, because its class has fitting roles, and is then reported
        // for its role.
        if (!isInteractive(iface->role()) && fitting.isEmpty())
            continue;
        // The count lets a caller tell a clean tree from one that was never walked, since both
        // give no faults.
        if (controls)
            ++*controls;
        // "..." on a button says nothing either.
        if (!iface->text(QAccessible::Name).contains(QRegularExpression(QStringLiteral("[\\w]"))))
            faults << QStringLiteral("no name: ") + describe(iface);
        // An empty set of fitting roles accepts every role, so painted parts of unknown owners are
        // judged by name and value only.
        if (!fitting.isEmpty() && !fitting.contains(iface->role()))
            faults << QStringLiteral("role does not fit: ") + describe(iface);
        // "Normal" says what is chosen, not what is asked.
        const QString value = iface->text(QAccessible::Value);
        // Only these three roles are compared with their value. An empty value is let through, so
        // a blank field with an empty name is reported once, as nameless, and not a second time
        // here.
        const QSet<QAccessible::Role> valued{QAccessible::ComboBox, QAccessible::SpinBox, QAccessible::EditableText};
        if (valued.contains(iface->role()) && !value.isEmpty() && iface->text(QAccessible::Name) == value)
            faults << QStringLiteral("named by its value: ") + describe(iface);
    }
    return faults;
}

// The faults of the shown tables, lists and trees below root: each is named, and so is each
// header and cell it shows (a reader says the cell's name as the row is walked). controls counts
// the views judged.
QStringList itemViewFaults(QAccessibleInterface *root, int *controls = nullptr)
{
    // The first set holds the roles of the views themselves, the second those of the parts that
    // need a name. Children with another role are passed over without a fault.
    static const QSet<QAccessible::Role> views{QAccessible::Table, QAccessible::List, QAccessible::Tree};
    static const QSet<QAccessible::Role> parts{QAccessible::ColumnHeader, QAccessible::RowHeader, QAccessible::Cell,
                                               QAccessible::ListItem, QAccessible::TreeItem};
    QStringList faults;
    for (QAccessibleInterface *iface : shownTree(root)) {
        // The cast works on the widget behind the interface, so a painted list that is no
        // QAbstractItemView is not judged here. The cast gives null for a part without an object,
        // which the next test drops.
        const auto *view = qobject_cast<const QAbstractItemView *>(iface->object());
        // A combo box's closed list is in the tree but not on the screen.
        if (!view || !view->isVisible() || !views.contains(iface->role()))
            continue;
        if (controls)
            ++*controls;
        if (iface->text(QAccessible::Name).trimmed().isEmpty())
            faults << QStringLiteral("view without a name: ") + describe(iface);
        // Only the direct children are looked at. The number put into the message is the child's
        // index in the view, with its headers counted, so it is not a row number.
        for (int n = 0; n < iface->childCount(); ++n) {
            QAccessibleInterface *part = iface->child(n);
            if (!part || part->state().invisible || !parts.contains(part->role()))
                continue;
            if (part->text(QAccessible::Name).trimmed().isEmpty())
                faults << QStringLiteral("%1 %2 without a name in ").arg(roleName(part->role())).arg(n) + describe(iface);
        }
    }
    return faults;
}

// A dialog's own faults: a window, alert or popover without a name, then its controls' and its
// item views'.
QStringList dialogFaults(QWidget *dialog, int *controls)
{
    // Without an interface there is nothing to walk, so this one fault is the whole answer and
    // controls stays as it was.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(dialog);
    if (!iface)
        return {QStringLiteral("not accessible: ") + QString::fromLatin1(dialog->metaObject()->className())};
    QStringList faults;
    // Blanks alone do not count as a name. The dialog is judged here because its role is not among
    // those a user works, so namingFaults() would pass it over.
    if (iface->text(QAccessible::Name).trimmed().isEmpty())
        faults << QStringLiteral("dialog without a name: ") + describe(iface);
    // Both walks add to the same counter, so controls is the number of controls and item views
    // together.
    return faults + namingFaults(iface, controls) + itemViewFaults(iface, controls);
}

// The text is taken by value because remove() changes it in place.
QString withoutMnemonic(QString text)
{
    // An ampersand goes unless another follows it. "&About" becomes "About"; in "Save && Exit" the
    // first stays and the second goes, which leaves "Save & Exit", the text a menu draws.
    return text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
}

} // namespace

// The tests share one application, one location and one main window, which initTestCase fills and
// shows. A test therefore puts back what the next ones rely on: the 7-day mode, Override's Edit
// mode off, calendars that can be edited, and no users or schedules of its own left over. Scope
// guards do this where a failing check could return early, since QVERIFY and QCOMPARE leave the
// function they stand in.
class tst_TessaronAccessibility : public QObject
{
    Q_OBJECT

public:
    // What a row of actionsDoWhatAClickDoes expects to see. effectSeen() turns each value into a
    // question about the program's state, which has to be answered no before the action and yes
    // after it. A new value needs its case there, or its row can only fail.
    enum Effect {
        ViewShown,
        ModeChosen,
        NavigationStepped,
        OverridePanelOpen,
        MinimapShown,
        MenuCommandRun,
        PlaylistSelected,
        ContentSelected
    };
    // Makes the enum known to Qt's type system, which addColumn<Effect>() and QFETCH need to carry
    // it in a data row.
    Q_ENUM(Effect)

private Q_SLOTS:
    // Qt Test runs these slots in the order they are declared, with initTestCase first and
    // cleanupTestCase last. A slot whose name ends in _data fills the rows for the test of the
    // same name and runs after initTestCase, so it may use the window and the ids made there.
    void initTestCase();
    void everyControlIsNamed_data();
    void everyControlIsNamed();
    void everyDialogControlIsNamed_data();
    void everyDialogControlIsNamed();
    void customControlsAreInTheTree_data();
    void customControlsAreInTheTree();
    void actionsDoWhatAClickDoes_data();
    void actionsDoWhatAClickDoes();
    void popoverIsADialogThatCloses();
    void editUserUpdatesByPress();
    void hiddenMinimapLeavesNothing_data();
    void hiddenMinimapLeavesNothing();
    void overrideButtonShowsFocus();
    void overridePageTabGoesThrough_data();
    void overridePageTabGoesThrough();
    void everyFocusableControlShowsFocus_data();
    void everyFocusableControlShowsFocus();
    void preferencesControlsShowFocus();
    void scheduleJobByKeysAndActions();
    void emptyQuarterHourByKeys_data();
    void rightColumnScrollsToWhatTabReaches();
    void emptyQuarterHourByKeys();
    void grabbedOccurrenceTakesTheKeyboard();
    void readOnlyCalendarOffersNoCreation_data();
    void readOnlyCalendarOffersNoCreation();
    void scheduleSwitchesByKeys_data();
    void scheduleSwitchesByKeys();
    void gridDaysAreChildren_data();
    void gridDaysAreChildren();
    void scheduleMovesAndCopiesByKeys_data();
    void scheduleMovesAndCopiesByKeys();
    void playlistPastedIntoCalendar_data();
    void playlistPastedIntoCalendar();
    void cleanupTestCase();

private:
    TessaronApp *app() const { return TessaronApp::instance(); }
    // The cast gives null if the running interface is of another class. The callers do not test
    // for it, so this test needs the program in its MainWindowsGui form.
    MainWindowsGui *gui() const { return qobject_cast<MainWindowsGui *>(TessaronGui::instance()); }
    // value(0) gives null for an empty list instead of stopping the program, which is what
    // initTestCase checks before the first use.
    VeskWindow *window() const { return gui()->windows().value(0); }
    QAccessibleInterface *windowInterface() const { return QAccessible::queryAccessibleInterface(window()); }
    // Switches the window to a view and checks that it got there. A failed check returns from
    // show() only, not from the test that called it.
    void show(int view);
    // Reads the column "name" of the current data row, so it can be called only from a test whose
    // rows have that column.
    bool effectSeen(Effect effect);
    QStringList unmarkedControls(QWidget *top, int *controls);

    // Counts how often the About action was triggered, through the connection made in
    // initTestCase. A test sets it to 0 before it acts.
    int m_menuCommands = 0;
    // The ids of the two content items in the order they were made. Tests use the second,
    // value(1), and build its accessible name from the id.
    QList<qint32> m_contentIds;
};

void tst_TessaronAccessibility::initTestCase()
{
    QVERIFY(app());
    QVERIFY(app()->newProject());
    {
        // The edits below belong to one transaction, which is committed before its block ends, so
        // the program's models see them only after everything is in place.
        Archive::EditTransaction transaction(0);
        Archive::ObjectPtr<Vesk::PlaylistDirectory> directory =
            Archive::editObject(Vesk::ShowArray::Misc, Vesk::FixedObject::PlaylistDirectory, 0);
        // Runs for n = 0, 1 and 2. The playlist with the id n gets the number n + 1, so the
        // unnamed one with the id 0 is the "Playlist 1" that customControlsAreInTheTree_data looks
        // for on the override page.
        for (quint32 n = 0; n <= NamedPlaylist; ++n) {
            auto *playlist = new Vesk::Playlist;
            playlist->setNumber(n + 1);
            playlist->setName(n == NamedPlaylist ? QStringLiteral("Evening") : QString());
            // Rows of the kinds whose fields a user fills in, for the playlist editor.
            if (n == NamedPlaylist) {
                // The last argument is the row, so the editor shows the delay, the media and the
                // intensity action in this order. Each kind brings its own fields into the dialogs
                // that are walked later.
                playlist->insertAction(Vesk::DelayPlayAction(), Vesk::Playlist::Main, 0);
                playlist->insertAction(Vesk::MediaPlayAction(), Vesk::Playlist::Main, 1);
                playlist->insertAction(Vesk::IntensityPlayAction(), Vesk::Playlist::Main, 2);
            }
            Archive::ObjectId id = n;
            Archive::addObject(Vesk::ShowArray::Playlist, id, Archive::ObjectPtr<>(playlist), 0);
            // The directory maps the playlist's number to its object id: 1 to 0, 2 to 1 and 3 to
            // 2.
            directory->insertEntry(n + 1, id);
        }
        // A new location has its first panorama; the content goes on it, where the view looks.
        Archive::ObjectId panoramaId = 0;
        if (!Archive::findObject(Vesk::ShowArray::Panorama, panoramaId, 0)) {
            auto *panorama = new Vesk::Panorama;
            panorama->setSize(QSize(1920, 1080));
            Archive::addObject(Vesk::ShowArray::Panorama, panoramaId, Archive::ObjectPtr<>(panorama), 0);
        }
        // Places the two items side by side. The first spans x from 50 to 250, the second starts
        // at 50 + 250 = 300, so they do not overlap and each can be pressed and selected alone.
        for (int n = 0; n < 2; ++n) {
            auto *instance = new Vesk::PanoramaContentInstance;
            instance->setPanoramaId(panoramaId);
            instance->setContentKind(1);
            instance->setPosition(QPoint(50 + 250 * n, 50));
            instance->setSize(200, 150);
            // NoObject goes in and the id given to the new object comes back in the same variable.
            // It has to be read after addObject(), as the line that fills m_contentIds does.
            Archive::ObjectId id = Archive::NoObject;
            Archive::addObject(Vesk::ShowArray::PanoramaContent, id, Archive::ObjectPtr<>(instance), 0);
            m_contentIds << qint32(id);
        }
        transaction.commit();
    }
    // The setup's own edits should not leave the location marked as changed. cleanupTestCase
    // clears the mark again for the edits of the tests.
    app()->setModifiedState(false);
    QVERIFY(window());
    window()->resize(1280, 800);
    window()->show();
    // The tests ask what is visible, move the keyboard focus and grab the screen, and none of that
    // works before the window is really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(window()));
    // The model follows the commit in its own time, so the three rows are waited for: ids 0 to 2,
    // hence NamedPlaylist + 1.
    QTRY_COMPARE(gui()->playlistModel()->rowCount(), int(NamedPlaylist) + 1);
    qobject_cast<OverrideViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Override))->archiveEdited();
    // With this as the context object the connection ends together with the test object, before
    // m_menuCommands is gone.
    connect(StrellApp::aboutAction(), &QAction::triggered, this, [this] { ++m_menuCommands; });
}

void tst_TessaronAccessibility::cleanupTestCase()
{
    // This also runs when initTestCase failed. Then there may be no project, or one with the
    // database id -1, and nothing is closed.
    if (app()->project() && app()->project()->databaseId() != -1) {
        app()->setModifiedState(false);
        app()->closeProject(nullptr);
    }
}

void tst_TessaronAccessibility::show(int view)
{
    // The events are processed before the check, so that the pages are laid out and shown when a
    // caller walks the tree.
    gui()->activateView(view);
    QCoreApplication::processEvents();
    QCOMPARE(gui()->viewOf(window()), view);
}

void tst_TessaronAccessibility::everyControlIsNamed_data()
{
    QTest::addColumn<int>("view");
    QTest::newRow("Controllers") << int(TessaronViewTabBar::Controllers);
    QTest::newRow("Panorama") << int(TessaronViewTabBar::Panorama);
    QTest::newRow("Schedule") << int(TessaronViewTabBar::Schedule);
    QTest::newRow("Override") << int(TessaronViewTabBar::Override);
    // Adding 100 asks for Edit mode: the tests read view >= 100 as editing and view % 100 as the
    // view itself. This holds as long as the view numbers stay below 100.
    // everyFocusableControlShowsFocus uses the same rows.
    QTest::newRow("Override in Edit mode") << int(TessaronViewTabBar::Override) + 100;
}

// Every shown control of the window has a name and a role its kind may have; the window's tree
// holds no part that forgets its parent.
void tst_TessaronAccessibility::everyControlIsNamed()
{
    QFETCH(int, view);
    const bool editing = view >= 100;
    show(view % 100);
    // The switch is set for every row, also where another view is shown, so a row does not depend
    // on the mode the one before it left behind.
    auto *overrideView = qobject_cast<OverrideViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Override));
    overrideView->editAction()->setChecked(editing);
    QCoreApplication::processEvents();

    int controls = 0;
    // Both walks start at the window and add to one count. The tree is asked for again by the
    // second walk, so nothing may change the window between them.
    const QStringList faults = namingFaults(windowInterface(), &controls) + itemViewFaults(windowInterface(), &controls);
    // Edit mode is left before the checks, because a failed QVERIFY2 returns at once and would
    // hand the mode on to the next test.
    overrideView->editAction()->setChecked(false);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    // An empty or cut-off tree has no faults either. The least count makes sure that the walk
    // really met the view's controls.
    QVERIFY2(controls >= 10, qPrintable(QString::number(controls)));
}

using DialogCheck = std::function<QWidget *()>;

void tst_TessaronAccessibility::everyDialogControlIsNamed_data()
{
    QTest::addColumn<QString>("dialog");
    // What variant means depends on the dialog: the index in the end or recurrence box of the
    // schedule dialog, or the kind of password dialog. The other rows pass 0 and do not read it.
    QTest::addColumn<int>("variant");
    QTest::newRow("Calendar Locale") << "Calendar Locale" << 0;
    QTest::newRow("Preferences") << "Preferences" << 0;
    QTest::newRow("Send Feedback") << "Send Feedback" << 0;
    QTest::newRow("Login") << "Login" << 0;
    QTest::newRow("Edit Users") << "Edit Users" << 0;
    QTest::newRow("New User") << "New User" << 0;
    QTest::newRow("Edit User") << "Edit User" << 0;
    QTest::newRow("playlist editor") << "playlist editor" << 0;
    // The order has to be that of the entries in the dialog's end box, because the loop hands on
    // the index: the row "end Astro" chooses entry 2.
    const char *const ends[] = {"Duration", "Time", "Astro", "Auto"};
    for (int end = 0; end < 4; ++end)
        QTest::addRow("schedule dialog, end %s", ends[end]) << "schedule end" << end;
    // Six kinds of recurrence, by index. Each may show other fields, so each gets a row of its
    // own.
    for (int kind = 0; kind < 6; ++kind)
        QTest::addRow("schedule dialog, recurrence %d", kind) << "schedule recurrence" << kind;
    QTest::newRow("schedule dialog, playlist editor") << "schedule playlist editor" << 0;
    QTest::newRow("exception popover") << "exception popover" << 0;
    QTest::newRow("Schedule view's date picker") << "date picker" << 0;
    QTest::newRow("Panorama Properties") << "Panorama Properties" << 0;
    QTest::newRow("Playlist properties") << "Playlist properties" << 0;
    QTest::newRow("message box, choice") << "message choice" << 0;
    QTest::newRow("message box, question") << "message question" << 0;
    QTest::newRow("message box, warning") << "message warning" << 0;
    QTest::newRow("launch dialog") << "launch dialog" << 0;
    QTest::newRow("sync dialog") << "sync dialog" << 0;
    QTest::newRow("Enter Password") << "password" << int(EnterPasswordKind);
    QTest::newRow("Change Password") << "password" << int(ChangePasswordKind);
    QTest::newRow("Enter New Password") << "password" << int(NewPasswordKind);
    QTest::newRow("Promote Users") << "Promote Users" << 0;
    QTest::newRow("About") << "About" << 0;
    QTest::newRow("New Panorama") << "New Panorama" << 0;
}

// Each dialog opened as the user opens it: every control it shows has a name and a fitting
// role, and the dialog itself a name.
void tst_TessaronAccessibility::everyDialogControlIsNamed()
{
    QFETCH(QString, dialog);
    QFETCH(int, variant);
    // Most of the dialogs are opened from the Schedule view or by an action of the whole window;
    // the branches for panoramas switch views themselves.
    show(TessaronViewTabBar::Schedule);
    QApplication::setActiveWindow(window());
    auto *schedule = qobject_cast<ScheduleViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Schedule));
    // The lambdas below fill these three while a dialog is open, and the verdict comes at the end
    // of the test. Faults are gathered instead of checked on the spot, so that every dialog is
    // closed again before a check can return.
    QStringList faults;
    int controls = 0;
    bool walked = false;
    // Processes events first, so that fields which a changed choice shows or hides are settled. It
    // may be called several times for one row, as the sync dialog's two pages need; faults and
    // controls add up.
    const auto walk = [&](QWidget *shown) {
        QCoreApplication::processEvents();
        faults << dialogFaults(shown, &controls);
        walked = true;
    };
    // The usual handler for a modal dialog. It has to close the dialog, since exec() does not
    // return before that.
    const auto walkAndReject = [&](QDialog *shown) {
        walk(shown);
        // Its edits are dropped without the question whether to.
        if (auto *undoDialog = qobject_cast<UndoDialog *>(shown))
            undoDialog->controller()->discard();
        // Comes after the edits were discarded: a dialog with changes still in it would ask about
        // them and stay open.
        shown->reject();
    };
    // A user to edit, taken away again at the end.
    Archive::ObjectId userId = Archive::NoObject;
    if (dialog == QLatin1String("Edit User") || dialog == QLatin1String("Login") || dialog == QLatin1String("Edit Users")
        || dialog == QLatin1String("Promote Users")) {
        // The user is needed for the dialogs that list, log in or edit someone. "New User" is not
        // among them, as it makes its own. The id stays NoObject for the other rows, which is how
        // the end of the test knows that there is nothing to remove.
        Archive::EditTransaction transaction(0);
        auto *user = new Vesk::User;
        user->setName(QStringLiteral("sam"));
        user->setAccessLevel(Vesk::User::Schedule);
        Archive::addObject(Vesk::ShowArray::User, userId, Archive::ObjectPtr<>(user), 0);
        transaction.commit();
    }

    if (dialog == QLatin1String("launch dialog")) {
        // As the program builds it while no location is open.
        LaunchDialog launch(app()->recentFiles(), nullptr);
        launch.setWindowTitle(QApplication::applicationDisplayName());
        // The handler has to be set before exec(), which blocks until the dialog is closed. The
        // same order holds for every onNextModal() in this file.
        ModalDialogs::onNextModal<LaunchDialog>(walkAndReject);
        launch.exec();
    } else if (dialog == QLatin1String("sync dialog")) {
        app()->syncAction()->trigger();
        // Becomes null when the dialog is deleted, which is what the wait after close() looks for.
        // A plain pointer could not tell that.
        QPointer<ControllerSyncWidget> sync;
        QTRY_VERIFY((sync = qobject_cast<ControllerSyncWidget *>(QApplication::activeModalWidget())));
        // Both pages: the run's controllers and its issues.
        for (int page = 0; page < 2; ++page) {
            // A page that is not the current one is hidden and so left out of the walk. Both are
            // therefore made current in turn.
            sync->findChild<QStackedWidget *>()->setCurrentIndex(page);
            walk(sync);
        }
        sync->close();
        QTRY_VERIFY(!sync);
    } else if (dialog == QLatin1String("password")) {
        // The digest must outlive the dialog, which gets its address. It belongs to a known
        // password, for the kinds that ask for the old one.
        QByteArray digest = Vesk::hashPassword(QStringLiteral("secret"));
        const std::unique_ptr<PasswordDialog> password(createPasswordDialog(&digest, variant, window()));
        ModalDialogs::onNextModal<PasswordDialog>(walkAndReject);
        password->exec();
    } else if (dialog == QLatin1String("Promote Users")) {
        // Deleting the only Admin asks who takes over; the answer is "Promote Existing".
        Archive::ObjectId other = Archive::NoObject;
        {
            // Makes sam an Admin and adds kim below that level, so that sam is the only Admin and
            // kim the one who can be promoted.
            Archive::EditTransaction transaction(0);
            Archive::ObjectPtr<Vesk::User> user = Archive::editObject(Vesk::ShowArray::User, userId, 0);
            user->setAccessLevel(Vesk::User::Admin);
            auto *kim = new Vesk::User;
            kim->setName(QStringLiteral("kim"));
            kim->setAccessLevel(Vesk::User::Schedule);
            Archive::addObject(Vesk::ShowArray::User, other, Archive::ObjectPtr<>(kim), 0);
            transaction.commit();
        }
        // Takes kim away when the branch ends, also after a failed check. sam is still there,
        // because the promotion was rejected, and goes at the end of the test like the user of the
        // other rows.
        const auto removeOther = qScopeGuard([other] {
            Archive::EditTransaction transaction(0);
            Archive::removeObject(Vesk::ShowArray::User, Archive::findObjectInContext(Vesk::ShowArray::User, other, 0), 0);
            transaction.commit();
        });
        // Three dialogs open one out of the other: the users, the question, then the promotion.
        // Each handler sets the next one before the click that opens it, so they nest in the order
        // in which the dialogs appear.
        ModalDialogs::onNextModal<EditUsersDialog>([&](EditUsersDialog *users) {
            ModalDialogs::onNextModal<QMessageBox>([&](QMessageBox *choice) {
                ModalDialogs::onNextModal<PromoteUsersDialog>(walkAndReject);
                // The button is found by its text with the mnemonic's ampersand taken out, as the
                // style or the platform may have put one in.
                for (QAbstractButton *button : choice->buttons()) {
                    if (button->text().remove(QLatin1Char('&')) == EditUsersDialog::tr("Promote Existing"))
                        button->click();
                }
            });
            deleteUserNamed(users, QStringLiteral("sam"));
            users->reject();
        });
        gui()->securityAction()->trigger();
    } else if (dialog == QLatin1String("About")) {
        // Its one control is the page, read-only: named, it counts.
        ModalDialogs::onNextModal<QDialog>([&](QDialog *about) {
            // The page is a read-only text browser, which gives it no role that namingFaults()
            // judges for certain. It is checked and counted by hand, so that the final count is at
            // least 1.
            auto *page = about->findChild<QTextBrowser *>();
            if (!page || QAccessible::queryAccessibleInterface(page)->text(QAccessible::Name).isEmpty())
                faults << QStringLiteral("About's page without a name");
            else
                ++controls;
            walkAndReject(about);
        });
        StrellApp::aboutAction()->trigger();
    } else if (dialog == QLatin1String("New Panorama")) {
        show(TessaronViewTabBar::Panorama);
        QToolButton *button = shownButtonOf(window(), QStringLiteral("newPanoramaAction"));
        QVERIFY(button);
        button->click();
        // A popover is no modal dialog, so no handler meets it. It opens a moment after the click
        // and is waited for; exactly one open popover means that first() is the right one.
        QTRY_COMPARE(Popover::openPopovers().size(), 1);
        walk(Popover::openPopovers().first());
        Popover::closeAllPopovers();
    } else if (dialog == QLatin1String("Login")) {
        // As a location with users asks when it opens; declined, nobody logs in.
        ModalDialogs::onNextModal<LoginUsersDialog>(walkAndReject);
        // The handler rejects the dialog, and login() has to report that as nobody logged in.
        QVERIFY(!LoginUsersDialog::login(0, *app(), window()));
    } else if (dialog == QLatin1String("Calendar Locale")) {
        ModalDialogs::onNextModal<QDialog>(walkAndReject);
        gui()->calendarLocaleAction()->trigger();
    } else if (dialog == QLatin1String("Preferences")) {
        ModalDialogs::onNextModal<QDialog>(walkAndReject);
        StrellApp::preferencesAction()->trigger();
    } else if (dialog == QLatin1String("Send Feedback")) {
        ModalDialogs::onNextModal<QDialog>(walkAndReject);
        // The next branch takes "New User" and "Edit User" by their ending and "Edit Users" by its
        // full name. "Promote Users" does not end in "User" and was dealt with further up.
        gui()->feedbackAction()->trigger();
    } else if (dialog.endsWith(QLatin1String("User")) || dialog == QLatin1String("Edit Users")) {
        ModalDialogs::onNextModal<EditUsersDialog>([&](EditUsersDialog *users) {
            if (dialog == QLatin1String("Edit Users")) {
                walkAndReject(users);
                return;
            }
            // The settings dialog opens on top of the list of users and blocks its handler. The
            // list is closed only after the settings were, from the inner handler.
            ModalDialogs::onNextModal<UserSettingsDialog>([&, users](UserSettingsDialog *settings) {
                walkAndReject(settings);
                users->reject();
            });
            if (dialog == QLatin1String("New User")) {
                users->newButton()->click();
            } else {
                // Edit works on the current row, so one has to be chosen first. Row 0 exists
                // because the user was added above.
                users->table()->setCurrentIndex(users->table()->model()->index(0, 0));
                users->editButton()->click();
            }
        });
        gui()->securityAction()->trigger();
    } else if (dialog == QLatin1String("playlist editor")) {
        ModalDialogs::onNextModal<QDialog>(walkAndReject);
        schedule->playlistList()->view()->editPlaylist(int(NamedPlaylist));
    } else if (dialog == QLatin1String("Panorama Properties") || dialog == QLatin1String("Playlist properties")) {
        // A pop-over opens with the focus in its first field.
        const auto walkPopover = [&] {
            // Waits for the popover, asks for the focus before walking, since the walk processes
            // events, and closes it so that the next popover is again the only one.
            QTRY_COMPARE(Popover::openPopovers().size(), 1);
            PopoverWidget *popover = Popover::openPopovers().first();
            if (!popover->isAncestorOf(QApplication::focusWidget()))
                faults << QStringLiteral("opens without the focus: ") + dialog;
            walk(popover);
            Popover::closeAllPopovers();
        };
        if (dialog == QLatin1String("Panorama Properties")) {
            show(TessaronViewTabBar::Panorama);
            auto *properties = window()->findChild<QAction *>(QStringLiteral("panoramaPropertiesAction"));
            QVERIFY(properties && properties->isEnabled());
            QToolButton *button = nullptr;
            // The action itself has no place on the screen. The visible tool button that carries
            // it is what a user clicks, and the popover opens from it.
            for (QToolButton *candidate : window()->findChildren<QToolButton *>()) {
                if (candidate->defaultAction() == properties && candidate->isVisible())
                    button = candidate;
            }
            QVERIFY(button);
            button->click();
            walkPopover();
        } else {
            ModalDialogs::onNextModal<QDialog>([&](QDialog *shown) {
                // The focus check inside walkPopover() needs an active window, and in this row
                // that is the playlist editor's dialog, not the main window.
                shown->activateWindow();
                QApplication::setActiveWindow(shown);
                schedule->playlistEditor()->propertiesButton()->click();
                walkPopover();
                shown->reject();
            });
            schedule->playlistList()->view()->editPlaylist(int(NamedPlaylist));
        }
    } else if (dialog.startsWith(QLatin1String("schedule")) || dialog == QLatin1String("exception popover")) {
        ModalDialogs::onNextModal<QDialog>([&](QDialog *shown) {
            // The editor is reached through the view but is used while its dialog is open, so all
            // that follows stays inside the handler that createSchedule() leads to.
            ScheduleItemEditor *editor = schedule->itemEditor();
            ScheduleEditWidget *form = editor->editWidget();
            auto *kinds = form->findChild<QComboBox *>(QStringLiteral("recurrenceTypeEdit"));
            if (dialog == QLatin1String("schedule end")) {
                // Each way to end a schedule shows its own fields; choosing it first makes those
                // the ones that are walked.
                form->endTypeEdit->setCurrentIndex(variant);
            } else if (dialog == QLatin1String("schedule recurrence")) {
                QVERIFY(variant < kinds->count());
                kinds->setCurrentIndex(variant);
            } else if (dialog == QLatin1String("exception popover")) {
                // The recurrence is set to entry 1 and events are processed before the list of
                // exceptions is looked for and its button asked for by name.
                kinds->setCurrentIndex(1);
                QCoreApplication::processEvents();
                auto *exceptions = form->findChild<DateListWidget *>();
                QVERIFY(exceptions);
                QAccessibleInterface *add = find(QAccessible::queryAccessibleInterface(exceptions),
                                                 QAccessible::Button, DateListWidget::tr("Add a new exception"));
                if (!add)
                    faults << QStringLiteral("no named button adds an exception");
                else
                    add->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
                // Here the popover is walked and not the dialog that holds it, so this branch
                // closes both itself and returns before walkAndReject() below.
                QTRY_COMPARE(Popover::openPopovers().size(), 1);
                walk(Popover::openPopovers().first());
                Popover::closeAllPopovers();
                qobject_cast<UndoDialog *>(shown)->controller()->discard();
                shown->reject();
                return;
            } else if (dialog == QLatin1String("schedule playlist editor")) {
                // Page 1 of the editor is the playlist editor; the other schedule rows walk the
                // page that is shown first.
                editor->pages()->setCurrentIndex(1);
            }
            walkAndReject(shown);
        });
        // Ten o'clock on 10 March 2026, for 3600 seconds, which is one hour. The schedule is not
        // stored, since the handler discards it.
        schedule->createSchedule(QDateTime(QDate(2026, 3, 10), QTime(10, 0)), 3600, false);
    } else if (dialog == QLatin1String("date picker")) {
        QTest::mouseClick(schedule->findChild<QToolButton *>(QStringLiteral("titleButton")), Qt::LeftButton);
        QTRY_COMPARE(Popover::openPopovers().size(), 1);
        walk(Popover::openPopovers().first());
        Popover::closeAllPopovers();
    } else if (dialog.startsWith(QLatin1String("message"))) {
        // One handler serves the three kinds of box. Rejecting it answers the question as Escape
        // would, and the answer itself is not looked at.
        ModalDialogs::onNextModal<QMessageBox>(walkAndReject);
        if (dialog == QLatin1String("message choice"))
            MessagePrompt::choice(nullptr, QString(), QStringLiteral("Choose one"), {QStringLiteral("One"), QStringLiteral("Two")});
        else if (dialog == QLatin1String("message question"))
            MessagePrompt::question(nullptr, QString(), QStringLiteral("Go on?"), QString(),
                                    MessagePrompt::Yes | MessagePrompt::No, MessagePrompt::No);
        else
            MessagePrompt::ask(nullptr, QString(), QStringLiteral("Careful"), QStringLiteral("Go"));
    }
    QCOMPARE(ModalDialogs::missed(), 0);
    // The user is removed before the verdict below, so that a row with faults does not leave sam
    // behind for the rows after it.
    if (userId != Archive::NoObject) {
        Archive::EditTransaction transaction(0);
        Archive::removeObject(Vesk::ShowArray::User, Archive::findObjectInContext(Vesk::ShowArray::User, userId, 0), 0);
        transaction.commit();
    }
    // A branch that never reached its dialog would have no faults and pass. walked and the least
    // count of controls rule that out.
    QVERIFY2(walked, qPrintable(dialog));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QVERIFY2(controls >= 1, qPrintable(QString::number(controls)));
}

void tst_TessaronAccessibility::customControlsAreInTheTree_data()
{
    // Each row names a view to show, the role and name to look for there, and the role the found
    // control's parent must have. Roles travel as int and are cast back in the test.
    QTest::addColumn<int>("view");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("parentRole");

    const int Override = TessaronViewTabBar::Override;
    const int Schedule = TessaronViewTabBar::Schedule;
    QTest::newRow("view tab bar") << Override << int(QAccessible::PageTabList) << "Views" << int(QAccessible::Window);
    // The names come from TessaronViewTabBar itself, so a renamed or added view gets its row
    // without a change here.
    for (int tab = 0; tab < TessaronViewTabBar::ViewCount; ++tab)
        QTest::addRow("view tab %d", tab) << Override << int(QAccessible::PageTab)
                                          << TessaronViewTabBar::viewName(tab) << int(QAccessible::PageTabList);
    QTest::newRow("schedule modes") << Schedule << int(QAccessible::Grouping) << "Calendar view" << int(QAccessible::Client);
    QTest::newRow("schedule mode 7-day") << Schedule << int(QAccessible::RadioButton) << "7-day" << int(QAccessible::Grouping);
    QTest::newRow("schedule mode Month") << Schedule << int(QAccessible::RadioButton) << "Month" << int(QAccessible::Grouping);
    QTest::newRow("schedule Today, a push button") << Schedule << int(QAccessible::Button) << "Today"
                                                   << int(QAccessible::Grouping);
    QTest::newRow("schedule step by its tool tip") << Schedule << int(QAccessible::Button) << "Back a page"
                                                   << int(QAccessible::Grouping);
    QTest::newRow("named override button") << Override << int(QAccessible::Button) << "Evening" << int(QAccessible::Grouping);
    QTest::newRow("unnamed override button") << Override << int(QAccessible::Button) << "Playlist 1"
                                             << int(QAccessible::Grouping);
    QTest::newRow("main menu button") << Override << int(QAccessible::ButtonMenu) << "Main menu"
                                      << int(QAccessible::ToolBar);
    // The entries are read from the menu as it is now. Separators have no text to look for, and
    // the mnemonics are taken out because the accessible name has none.
    for (QAction *action : gui()->mainMenu()->actions()) {
        if (!action->isSeparator())
            QTest::addRow("main menu entry %s", qPrintable(withoutMnemonic(action->text())))
                << Override << int(QAccessible::MenuItem) << withoutMnemonic(action->text())
                << int(QAccessible::ButtonMenu);
    }
    QTest::newRow("Override Edit") << Override << int(QAccessible::CheckBox) << "Edit..." << int(QAccessible::ToolBar);
    // The tab's name is taken from the strip's own model, so the strip has to be there with at
    // least one tab before the row can be made.
    const auto *panoramaView = qobject_cast<PanoramaViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Panorama));
    const auto *strip = panoramaView->findChild<OrvikTabBar *>();
    QVERIFY(strip && strip->model() && strip->model()->count() > 0);
    QTest::newRow("panorama tab") << int(TessaronViewTabBar::Panorama) << int(QAccessible::PageTab)
                                  << strip->model()->tabText(0) << int(QAccessible::PageTabList);
    QTest::newRow("panorama content item") << int(TessaronViewTabBar::Panorama) << int(QAccessible::Graphic)
                                           << QStringLiteral("Content item %1").arg(m_contentIds.value(1))
                                           << int(QAccessible::Canvas);
    QTest::newRow("Show Minimap") << int(TessaronViewTabBar::Panorama) << int(QAccessible::CheckBox) << "Show Minimap"
                                  << int(QAccessible::ToolBar);
}

// Each control is found by role and name, and its parent is of the kind expected.
void tst_TessaronAccessibility::customControlsAreInTheTree()
{
    QFETCH(int, view);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(int, parentRole);
    // The view matters: a control on a page that is not shown is hidden and find() would not see
    // it.
    show(view);
    QAccessibleInterface *found = find(windowInterface(), QAccessible::Role(role), name);
    QVERIFY2(found, qPrintable(name));
    QVERIFY(found->parent());
    // Compared by name, so that a failure shows which role the parent has instead of a number.
    QCOMPARE(roleName(found->parent()->role()), roleName(QAccessible::Role(parentRole)));
    // An entry of a closed menu has no place on the screen, so an empty rectangle is allowed for
    // it alone.
    QVERIFY(!found->rect().isEmpty() || role == QAccessible::MenuItem);
    // A disabled control offers nothing to do, as it takes no click.
    if (role != QAccessible::PageTabList && role != QAccessible::Grouping && !found->state().disabled)
        QVERIFY(found->actionInterface() && !found->actionInterface()->actionNames().isEmpty());
}

void tst_TessaronAccessibility::actionsDoWhatAClickDoes_data()
{
    QTest::addColumn<int>("view");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("action");
    QTest::addColumn<Effect>("effect");

    // The action names are the ones Qt defines. Controls that can be checked have rows for both,
    // because a reader may use either and the result has to be the same.
    const QString press = QAccessibleActionInterface::pressAction();
    const QString toggle = QAccessibleActionInterface::toggleAction();
    const int Override = TessaronViewTabBar::Override;
    const int Schedule = TessaronViewTabBar::Schedule;
    const int Panorama = TessaronViewTabBar::Panorama;
    // Every tab is pressed from the view after it, so that the press has something to change. The
    // last tab starts from view 0: with four views, tab 3 gives (3 + 1) % 4 = 0.
    for (int tab = 0; tab < TessaronViewTabBar::ViewCount; ++tab)
        QTest::addRow("view tab %d pressed", tab)
            << (tab + 1) % int(TessaronViewTabBar::ViewCount) << int(QAccessible::PageTab)
            << TessaronViewTabBar::viewName(tab) << press << ViewShown;
    QTest::newRow("mode Month toggled") << Schedule << int(QAccessible::RadioButton) << "Month" << toggle << ModeChosen;
    QTest::newRow("mode 4-week pressed") << Schedule << int(QAccessible::RadioButton) << "4-week" << press << ModeChosen;
    QTest::newRow("Forward a page pressed") << Schedule << int(QAccessible::Button) << "Forward a page" << press
                                            << NavigationStepped;
    QTest::newRow("Override Edit toggled") << Override << int(QAccessible::CheckBox) << "Edit..." << toggle
                                           << OverridePanelOpen;
    QTest::newRow("Override Edit pressed") << Override << int(QAccessible::CheckBox) << "Edit..." << press
                                           << OverridePanelOpen;
    QTest::newRow("Show Minimap toggled") << Panorama << int(QAccessible::CheckBox) << "Show Minimap" << toggle
                                          << MinimapShown;
    QTest::newRow("Show Minimap pressed") << Panorama << int(QAccessible::CheckBox) << "Show Minimap" << press
                                          << MinimapShown;
    QTest::newRow("main menu About") << Override << int(QAccessible::MenuItem)
                                     << withoutMnemonic(StrellApp::aboutAction()->text()) << press << MenuCommandRun;
    QTest::newRow("panorama item pressed") << Panorama << int(QAccessible::Graphic)
                                           << QStringLiteral("Content item %1").arg(m_contentIds.value(1)) << press
                                           << ContentSelected;
    // In Edit mode a press on an override button selects its playlist. The added 100 is read as in
    // everyControlIsNamed.
    QTest::newRow("override button in Edit mode") << Override + 100 << int(QAccessible::Button) << "Evening" << press
                                                  << PlaylistSelected;
}

// What the control's own state and the program show after the action, against before.
void tst_TessaronAccessibility::actionsDoWhatAClickDoes()
{
    QFETCH(int, view);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(QString, action);
    QFETCH(Effect, effect);
    show(view % 100);
    auto *overrideView = qobject_cast<OverrideViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Override));
    // From here down to the first check each effect is undone: the panel and minimap closed, no
    // content selected, the 7-day mode, a fixed date and a count of 0. What an earlier row left
    // could otherwise pass for the effect of this one.
    overrideView->editAction()->setChecked(view >= 100);
    auto *panorama = qobject_cast<PanoramaViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Panorama));
    panorama->planView()->showMinimapAction()->setChecked(false);
    if (auto *scene = qobject_cast<PanoramaPlanScene *>(panorama->planView()->planScene()))
        scene->clearSelection();
    auto *schedule = qobject_cast<ScheduleViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Schedule));
    schedule->findChild<SegmentedControl *>(QStringLiteral("modeControl"))->setCurrentIndex(0);
    // effectSeen() compares with this very date, so the two have to be changed together.
    schedule->currentView()->setDate(QDate(2026, 3, 10));
    m_menuCommands = 0;
    QCoreApplication::processEvents();
    // The effect must be absent now, or seeing it later would prove nothing.
    QVERIFY(!effectSeen(effect));

    QAccessibleInterface *found = find(windowInterface(), QAccessible::Role(role), name);
    QVERIFY2(found, qPrintable(name));
    QVERIFY(found->actionInterface());
    QVERIFY2(found->actionInterface()->actionNames().contains(action),
             qPrintable(found->actionInterface()->actionNames().join(QLatin1Char(','))));
    // About opens a modal dialog, which would hold up the action or the wait below. The handler
    // closes it at once.
    if (effect == MenuCommandRun)
        ModalDialogs::onNextModal<QDialog>([](QDialog *dialog) { dialog->reject(); });
    found->actionInterface()->doAction(action);
    // Some actions land as a click a moment later, so the effect is waited for.
    QTRY_VERIFY(effectSeen(effect));
    QCOMPARE(ModalDialogs::missed(), 0);
    overrideView->editAction()->setChecked(false);
}

// The schedule's date popover, opened through its title button's press: a dialog in the window's
// tree named after what it holds, closed through its action as Escape closes it.
void tst_TessaronAccessibility::popoverIsADialogThatCloses()
{
    show(TessaronViewTabBar::Schedule);
    auto *schedule = qobject_cast<ScheduleViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Schedule));
    auto *title = schedule->findChild<QToolButton *>(QStringLiteral("titleButton"));
    QVERIFY(title);
    QAccessibleInterface *button = QAccessible::queryAccessibleInterface(title);
    QVERIFY(button && button->actionInterface());
    // No popover may be open yet, because the test later takes the first one in the list for its
    // own.
    QVERIFY(Popover::openPopovers().isEmpty());
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(Popover::openPopovers().size(), 1);

    QAccessibleInterface *popover = find(windowInterface(), QAccessible::Dialog, QStringLiteral("Choose a date"));
    QVERIFY(popover);
    // The dialog found in the window's tree has to be the popover's own widget, not another
    // interface with the same name.
    QCOMPARE(popover->object(), Popover::openPopovers().first());
    QVERIFY(popover->childCount() > 0);
    QVERIFY(popover->actionInterface()->actionNames().contains(AccessiblePopover::closeAction()));
    // Closing goes through the popover's own action and not through closeAllPopovers(), since that
    // action is what is tested here.
    popover->actionInterface()->doAction(AccessiblePopover::closeAction());
    QTRY_VERIFY(Popover::openPopovers().isEmpty());
}

// Edit User's Update pressed through its accessible action stores the edit, as a click does.
void tst_TessaronAccessibility::editUserUpdatesByPress()
{
    show(TessaronViewTabBar::Controllers);
    QApplication::setActiveWindow(window());
    Archive::ObjectId userId = Archive::NoObject;
    {
        Archive::EditTransaction transaction(0);
        auto *user = new Vesk::User;
        user->setName(QStringLiteral("sam"));
        user->setAccessLevel(Vesk::User::Schedule);
        Archive::addObject(Vesk::ShowArray::User, userId, Archive::ObjectPtr<>(user), 0);
        transaction.commit();
    }
    // Set inside the innermost handler. It tells whether the press happened at all, as the stored
    // name alone would not say where the test stopped.
    bool pressed = false;
    ModalDialogs::onNextModal<EditUsersDialog>([&](EditUsersDialog *users) {
        ModalDialogs::onNextModal<UserSettingsDialog>([&, users](UserSettingsDialog *settings) {
            auto *name = settings->findChild<QLineEdit *>(QStringLiteral("nameEdit"));
            name->setFocus();
            // With the old text selected, typing replaces it. Without this "samuel" would be put
            // in beside "sam".
            name->selectAll();
            QTest::keyClicks(name, QStringLiteral("samuel"));
            QAccessibleInterface *update = QAccessible::queryAccessibleInterface(settings->confirmButton());
            QCOMPARE(update->text(QAccessible::Name), QStringLiteral("Update"));
            update->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            pressed = true;
            // The press lands as a click a moment later; a dialog still open after it refused it.
            QTRY_VERIFY(!settings->isVisible());
            // The list of users is closed after the settings dialog has gone, which lets the
            // action that opened it return.
            users->reject();
        });
        users->table()->setCurrentIndex(users->table()->model()->index(0, 0));
        users->editButton()->click();
    });
    gui()->securityAction()->trigger();
    QCOMPARE(ModalDialogs::missed(), 0);
    QVERIFY(pressed);
    // The name is read from the archive by the user's id, not from the dialog, so it is what was
    // really stored. A missing user gives an empty name and fails the comparison.
    const Archive::ObjectPtr<Vesk::User> stored = Archive::findObject(Vesk::ShowArray::User, userId, 0);
    const QString storedName = stored ? stored->name() : QString();
    {
        Archive::EditTransaction transaction(0);
        Archive::removeObject(Vesk::ShowArray::User, Archive::findObjectInContext(Vesk::ShowArray::User, userId, 0), 0);
        transaction.commit();
    }
    // Compared only after the user was removed, so that a failure leaves no user for later tests.
    QCOMPARE(storedName, QStringLiteral("samuel"));
}

void tst_TessaronAccessibility::hiddenMinimapLeavesNothing_data()
{
    QTest::addColumn<bool>("byMouse");
    QTest::newRow("accessible toggle") << false;
    QTest::newRow("mouse") << true;
}

// The canvas as the window shows it is the same after the minimap was shown and hidden again.
void tst_TessaronAccessibility::hiddenMinimapLeavesNothing()
{
    QFETCH(bool, byMouse);
    show(TessaronViewTabBar::Panorama);
    auto *panorama = qobject_cast<PanoramaViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Panorama));
    PlanView *plan = panorama->planView();
    QAction *minimap = plan->showMinimapAction();
    // Starts from the hidden minimap, so that the first flip shows it and the second hides it,
    // whatever an earlier test left.
    minimap->setChecked(false);
    // What is on the screen, not a fresh rendering: a stale strip lives in the window's buffer.
    const auto shown = [&] {
        // Posted paint and layout events are delivered before the screen is grabbed, or the
        // picture would show the state before the change.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // The canvas's place in the window's coordinates, which is what grabWindow() expects
        // together with the window's id.
        const QRect area(plan->mapTo(window(), QPoint(0, 0)), plan->size());
        return window()->screen()->grabWindow(window()->winId(), area.x(), area.y(), area.width(), area.height())
            .toImage();
    };
    const QImage before = shown();
    QVERIFY(!before.isNull());
    // Does the same switch in one of the two ways the rows name. The button or interface is looked
    // up at each call.
    const auto flip = [&] {
        if (byMouse) {
            QToolButton *button = nullptr;
            for (QToolButton *candidate : window()->findChildren<QToolButton *>())
                if (candidate->defaultAction() == minimap && candidate->isVisible())
                    button = candidate;
            QVERIFY(button);
            QTest::mouseClick(button, Qt::LeftButton);
        } else {
            QAccessibleInterface *toggle = find(windowInterface(), QAccessible::CheckBox, minimap->text());
            QVERIFY(toggle);
            toggle->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        }
    };
    flip();
    QTRY_VERIFY(minimap->isChecked() && plan->minimap() && plan->minimap()->isVisible());
    // Shows that the grab really sees the minimap. If the pictures were equal here, equal pictures
    // at the end would mean nothing.
    QVERIFY(shown() != before);
    flip();
    QTRY_VERIFY(!minimap->isChecked());
    const QImage after = shown();
    // Grows to the smallest rectangle around all changed pixels, for the message: differences at
    // (3, 4) and (5, 9) give 3,4 3x6. It stays empty when no pixel differs.
    QRect changed;
    // Goes over the part both pictures have, so that no pixel outside either is read. A difference
    // in size is checked on its own below.
    for (int y = 0; y < qMin(after.height(), before.height()); ++y)
        for (int x = 0; x < qMin(after.width(), before.width()); ++x)
            if (after.pixel(x, y) != before.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
    QVERIFY2(changed.isEmpty() && after.size() == before.size(),
             qPrintable(QStringLiteral("left drawn: %1,%2 %3x%4").arg(changed.x()).arg(changed.y())
                            .arg(changed.width()).arg(changed.height())));
}

// An override button with the keyboard focus draws a mark that it has it; Tab moves the mark on.
void tst_TessaronAccessibility::overrideButtonShowsFocus()
{
    show(TessaronViewTabBar::Override);
    auto *overrideView = qobject_cast<OverrideViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Override));
    PlaylistOverrideWidget *page = overrideView->page();
    // The page's QML may still be loading; until then it has no root object.
    QTRY_VERIFY(page->rootObject());
    QList<QQuickItem *> buttons;
    // Goes through the scene's items level by level and keeps the visible ones called
    // "gridButton". That object name ties this test to the page's QML.
    QList<QQuickItem *> pending{page->rootObject()};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeFirst();
        if (item->objectName() == QLatin1String("gridButton") && item->isVisible())
            buttons << item;
        pending << item->childItems();
    }
    // Two are needed: one to carry the mark and another for Tab to move on to.
    QVERIFY(buttons.size() >= 2);
    // Sorts in reading order, by row and then from left to right, with y weighted by 10000: a
    // button at (500, 0) gets 500 and one at (0, 100) gets 1000000. This holds while the page is
    // less than 10000 wide.
    std::sort(buttons.begin(), buttons.end(), [](QQuickItem *a, QQuickItem *b) {
        return a->mapToScene(QPointF()).x() + 10000 * a->mapToScene(QPointF()).y()
            < b->mapToScene(QPointF()).x() + 10000 * b->mapToScene(QPointF()).y();
    });
    const auto look = [&](QQuickItem *button) {
        QCoreApplication::processEvents();
        // Cuts one button out of the picture of the whole page, so that changes elsewhere on it do
        // not count.
        const QRectF area = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
        return page->grabFramebuffer().copy(area.toAlignedRect());
    };
    window()->activateWindow();
    QApplication::setActiveWindow(window());
    page->setFocus();
    // The page has to have the widget focus first, as an item shows active focus only inside a
    // scene that has it.
    QTRY_VERIFY(page->hasFocus());
    const QImage unfocused = look(buttons[0]);
    // The reason is that of a Tab, the case in which a user who moves by keys needs the mark.
    buttons[0]->forceActiveFocus(Qt::TabFocusReason);
    QTRY_VERIFY(buttons[0]->hasActiveFocus());
    const QImage focused = look(buttons[0]);
    QVERIFY2(focused != unfocused, "the focused override button looks as it did without the focus");
    // Saves a picture for a person to look at when this variable names a file. The test's result
    // does not depend on it.
    const QByteArray shot = qgetenv("TESSARON_FOCUS_SHOT");
    if (!shot.isEmpty())
        page->grabFramebuffer().save(QString::fromLocal8Bit(shot));
    QTest::keyClick(page, Qt::Key_Tab);
    QTRY_VERIFY(!buttons[0]->hasActiveFocus());
    // The button has to look exactly as it did at first, so the mark left nothing behind when it
    // moved on.
    QCOMPARE(look(buttons[0]), unfocused);
}

void tst_TessaronAccessibility::overridePageTabGoesThrough_data()
{
    QTest::addColumn<bool>("editing");
    QTest::newRow("playing") << false;
    QTest::newRow("editing") << true;
}

// Tab typed into the window enters the override page at its first button, goes through every
// button and on out to the next control; Shift+Tab comes back in at the last button, goes
// through them again and out to the control before the page.
void tst_TessaronAccessibility::overridePageTabGoesThrough()
{
    QFETCH(bool, editing);
    show(TessaronViewTabBar::Override);
    auto *overrideView = qobject_cast<OverrideViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Override));
    overrideView->editAction()->setChecked(editing);
    // Leaves Edit mode at every way out of the test, failed checks included.
    const auto playing = qScopeGuard([overrideView] { overrideView->editAction()->setChecked(false); });
    PlaylistOverrideWidget *page = overrideView->page();
    QTRY_VERIFY(page->rootObject());
    window()->activateWindow();
    QApplication::setActiveWindow(window());
    QTRY_VERIFY(window()->isActiveWindow());
    QCoreApplication::processEvents();
    // The page's own list of its buttons in Tab order. The test compares what really gets the
    // focus with this order, one press at a time.
    const QList<QQuickItem *> chain = page->focusChain();
    QVERIFY2(chain.size() >= 3, qPrintable(QString::number(chain.size())));
    // Walks back from the page to the nearest widget that Tab would stop at: visible, enabled, in
    // this window and without a proxy that takes the focus for it. Coming round to the page again
    // means that there is none, which the check after the loop reports.
    QWidget *before = page->previousInFocusChain();
    while (before != page && !((before->focusPolicy() & Qt::TabFocus) && before->isVisible() && before->isEnabled()
                               && before->window() == window() && !before->focusProxy()))
        before = before->previousInFocusChain();
    QVERIFY(before != page);
    const auto active = [page] { return page->quickWindow()->activeFocusItem(); };
    // Says in a failure message which widget has the focus, and copes with none having it.
    const auto named = [](QWidget *widget) {
        return widget ? QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(widget->metaObject()->className()),
                                                       widget->accessibleName())
                      : QStringLiteral("nothing");
    };
    // Types into whatever has the focus at that moment, as a keyboard does, so the focus has to go
    // on from there by itself.
    const auto type = [](bool back) {
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        QTest::keyClick(focused, Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
    };
    before->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(before->hasFocus());
    // The first Tab comes from outside the page and must land on the first button of the chain.
    type(false);
    QVERIFY2(page->hasFocus(), qPrintable(named(QApplication::focusWidget())));
    QCOMPARE(active(), chain.first());
    for (int n = 1; n < chain.size(); ++n) {
        type(false);
        QCOMPARE(active(), chain.at(n));
    }
    // One Tab after the last button must leave the page instead of starting over at the first.
    type(false);
    QWidget *after = QApplication::focusWidget();
    QVERIFY2(after && after != page && after->window() == window(), qPrintable(named(after)));

    type(true);
    QVERIFY2(page->hasFocus(), qPrintable(named(QApplication::focusWidget())));
    QCOMPARE(active(), chain.last());
    // Starts at size() - 2 because the last button was just checked. With three buttons it checks
    // 1 and then 0.
    for (int n = chain.size() - 2; n >= 0; --n) {
        type(true);
        QCOMPARE(active(), chain.at(n));
    }
    // Out at the front again, to the very widget the test started from.
    type(true);
    QCOMPARE(QApplication::focusWidget(), before);
}

// The controls of top that Tab reaches and that look the same with the keyboard focus as without it.
QStringList tst_TessaronAccessibility::unmarkedControls(QWidget *top, int *controls)
{
    // Focus marks show in an active window only. If top does not become active, that is returned
    // as the one entry of the list, so the caller's check fails with the reason.
    top->activateWindow();
    QApplication::setActiveWindow(top);
    if (!QTest::qWaitFor([top] { return top->isActiveWindow(); }, 5000))
        return {QStringLiteral("the window never became active")};
    // The mark is for a user who moves by keys: a Tab tells the window so.
    QTest::keyClick(top, Qt::Key_Tab);
    // Qt sets this attribute on a window once it is worked by keys, and styles may draw the mark
    // only then. Without it every control would be reported.
    if (!top->testAttribute(Qt::WA_KeyboardFocusChange))
        return {QStringLiteral("Tab did not mark the window as worked by keys")};
    QCoreApplication::processEvents();

    QStringList unmarked;
    const QList<QWidget *> widgets = top->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        // Leaves out what Tab would not stop at, widgets that hand the focus to another, those
        // that belong to a window of their own, and those without any area to draw a mark in.
        if (!widget->isVisible() || !widget->isEnabled() || !(widget->focusPolicy() & Qt::TabFocus)
            || widget->focusProxy() || widget->window() != top || widget->size().isEmpty())
            continue;
        bool inQuick = false;
        // Looks at the widget and all its parents. One that is a QQuickWidget or lies inside one
        // is passed over.
        for (QWidget *up = widget; up && !inQuick; up = up->parentWidget())
            inQuick = qobject_cast<QQuickWidget *>(up);
        if (inQuick)
            continue;
        widget->setFocus(Qt::TabFocusReason);
        // A control that Tab should reach but that does not take the focus is reported as such and
        // not counted as compared.
        if (!QTest::qWaitFor([widget] { return widget->hasFocus(); }, 1000)) {
            unmarked << QStringLiteral("%1 \"%2\": takes no focus")
                            .arg(QString::fromLatin1(widget->metaObject()->className()), widget->accessibleName());
            continue;
        }
        QCoreApplication::processEvents();
        // The picture holds the widget with its child widgets and nothing around it, so the mark
        // has to show inside the widget's own area.
        const QImage focused = widget->grab().toImage();
        // The window with a drawn mark (a frameless view's), as a user sees it.
        const QByteArray markShots = qgetenv("TESSARON_FOCUS_MARK_SHOTS");
        if (!markShots.isEmpty() && widget->findChild<QFocusFrame *>(QString(), Qt::FindDirectChildrenOnly))
            top->grab().save(QString::fromLocal8Bit(markShots) + widget->objectName() + QStringLiteral(".png"));
        // The second picture is taken without the focus and of the same widget, so the focus is
        // the difference between the two.
        widget->clearFocus();
        // A widget that keeps the focus cannot be compared. It is left out without a count, which
        // the caller's least count takes into account.
        if (!QTest::qWaitFor([widget] { return !widget->hasFocus(); }, 1000))
            continue;
        QCoreApplication::processEvents();
        const QImage unfocused = widget->grab().toImage();
        ++*controls;
        // The two pictures are compared pixel by pixel, so even a thin frame is enough. Equal
        // pictures mean that a user who moves by keys cannot see where he is.
        if (focused == unfocused) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
            unmarked << QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(widget->metaObject()->className()),
                                                          iface ? iface->text(QAccessible::Name) : QString());
        }
    }
    // Another picture to look at, made only when the variable names a file: the window with the
    // focus on its first usable tool button.
    const QByteArray shot = qgetenv("TESSARON_FOCUS_WINDOW_SHOT");
    if (!shot.isEmpty() && !widgets.isEmpty()) {
        for (QWidget *widget : widgets) {
            if (qobject_cast<QToolButton *>(widget) && widget->isVisible() && widget->isEnabled()) {
                widget->setFocus(Qt::TabFocusReason);
                QCoreApplication::processEvents();
                top->grab().save(QString::fromLocal8Bit(shot));
                widget->clearFocus();
                break;
            }
        }
    }
    return unmarked;
}

void tst_TessaronAccessibility::everyFocusableControlShowsFocus_data()
{
    // The same views, with Override in both modes, so the two tests cover the same ground.
    everyControlIsNamed_data();
}

// Every shown control that Tab reaches looks different with the keyboard focus than without it.
// A QQuickWidget's items take the focus inside the scene, not as widgets; the override buttons,
// its only ones, have overrideButtonShowsFocus.
void tst_TessaronAccessibility::everyFocusableControlShowsFocus()
{
    QFETCH(int, view);
    const bool editing = view >= 100;
    show(view % 100);
    auto *overrideView = qobject_cast<OverrideViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Override));
    overrideView->editAction()->setChecked(editing);
    int controls = 0;
    const QStringList unmarked = unmarkedControls(window(), &controls);
    // Edit mode is switched off before the checks can return.
    overrideView->editAction()->setChecked(false);
    QVERIFY2(unmarked.isEmpty(), qPrintable(QStringLiteral("no focus mark on:\n") + unmarked.join(QLatin1Char('\n'))));
    QVERIFY2(controls >= 1, qPrintable(QString::number(controls)));
}

// The Preferences dialog's controls mark the keyboard focus as the window's do.
void tst_TessaronAccessibility::preferencesControlsShowFocus()
{
    show(TessaronViewTabBar::Schedule);
    QStringList unmarked;
    int controls = 0;
    bool walked = false;
    ModalDialogs::onNextModal<QDialog>([&](QDialog *dialog) {
        dialog->activateWindow();
        QApplication::setActiveWindow(dialog);
        // The walk runs while the dialog is open, and its result is kept for the checks after it
        // has closed. A check that failed in here would leave the dialog open.
        unmarked = unmarkedControls(dialog, &controls);
        walked = true;
        dialog->reject();
    });
    StrellApp::preferencesAction()->trigger();
    QVERIFY(walked);
    QVERIFY2(unmarked.isEmpty(), qPrintable(QStringLiteral("no focus mark on:\n") + unmarked.join(QLatin1Char('\n'))));
    // Fewer than five compared controls would mean that the dialog did not show what it should,
    // and the empty list would prove little.
    QVERIFY2(controls >= 5, qPrintable(QString::number(controls)));
}

// A schedule made, opened, moved and deleted with keys and accessible actions alone: Return on a
// day makes one, the calendar lists it as a child named by its playlist, day and times, its Open
// action opens it, the dialog moves it, and Delete on it after Down deletes it.
void tst_TessaronAccessibility::scheduleJobByKeysAndActions()
{
    show(TessaronViewTabBar::Schedule);
    window()->activateWindow();
    QApplication::setActiveWindow(window());
    auto *schedule = qobject_cast<ScheduleViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Schedule));
    schedule->findChild<SegmentedControl *>(QStringLiteral("modeControl"))->setCurrentIndex(0);
    AbstractScheduleView *calendar = schedule->currentView();
    calendar->setDate(QDate(2026, 3, 10));
    calendar->setFocus();
    QTRY_VERIFY(calendar->hasFocus());
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(calendar);
    QCOMPARE(roleName(list->role()), roleName(QAccessible::List));
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Calendar"));
    // The list also holds children that are no schedules, such as the keyboard's empty quarter
    // hour. The test therefore compares with this number and not with a fixed one.
    const int before = list->childCount();
    // Save must be enabled before it is pressed. A disabled button ignores the press, and the
    // dialog would stay open with no word of why.
    const auto pressSave = [](QDialog *dialog) {
        QAccessibleInterface *save = QAccessible::queryAccessibleInterface(qobject_cast<UndoDialog *>(dialog)->saveButton());
        QVERIFY(save && !save->state().disabled);
        save->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    };

    // Make: Right, Left and Return on the day.
    QTest::keyClick(calendar, Qt::Key_Right);
    QTest::keyClick(calendar, Qt::Key_Left);
    // Right and Left have brought the keyboard back to the day it started on. That day is read
    // from the calendar, and the names looked for below are built from it.
    const QDate day = calendar->focusDate();
    QVERIFY(day.isValid());
    bool made = false;
    ModalDialogs::onNextModal<QDialog>([&](QDialog *dialog) {
        made = true;
        pressSave(dialog);
    });
    QTest::keyClick(calendar, Qt::Key_Return);
    QCOMPARE(ModalDialogs::missed(), 0);
    QVERIFY(made);
    // The stored schedule reaches the calendar a little later, so the new child is waited for.
    QTRY_COMPARE(list->childCount(), before + 1);
    // Finds the occurrence of the day by the times at the end of its name, anew at each call,
    // because the name changes when the schedule is moved.
    const auto occurrence = [&](const QString &times) -> QAccessibleInterface * {
        for (int n = 0; n < list->childCount(); ++n) {
            QAccessibleInterface *child = list->child(n);
            if (child && child->text(QAccessible::Name).contains(LocalDates::date(day))
                && child->text(QAccessible::Name).endsWith(times))
                return child;
        }
        return nullptr;
    };
    // A schedule made with Return on a day the keyboard has just come to starts at noon and lasts
    // three hours.
    QAccessibleInterface *made12 = occurrence(QStringLiteral("12:00 to 15:00"));
    QVERIFY2(made12, qPrintable(list->child(0) ? list->child(0)->text(QAccessible::Name) : QString()));
    QCOMPARE(roleName(made12->role()), roleName(QAccessible::ListItem));
    QVERIFY(made12->actionInterface()->actionNames().contains(AbstractScheduleView::tr("Delete schedule event")));

    // Open through its action, and move it two hours on in the dialog, by keys.
    ModalDialogs::onNextModal<QDialog>([&](QDialog *dialog) {
        // The field is found by role and translated name, as a screen reader's user would find it,
        // and not by its object name.
        QAccessibleInterface *start = find(QAccessible::queryAccessibleInterface(dialog), QAccessible::SpinBox,
                                           ScheduleEditWidget::tr("Start time"));
        auto *field = start ? qobject_cast<QWidget *>(start->object()) : nullptr;
        if (field && start->actionInterface()) {
            start->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
            // Home puts the cursor on the first part of the time, the hours, and each Up then adds
            // one: 12 becomes 13 and then 14.
            QTest::keyClick(field, Qt::Key_Home);
            QTest::keyClick(field, Qt::Key_Up);
            QTest::keyClick(field, Qt::Key_Up);
            pressSave(dialog);
            // The press lands as a click a moment later.
            (void)QTest::qWaitFor([dialog] { return !dialog->isVisible(); }); // else discarded below
        }
        // A dialog the steps above left open would keep the test waiting.
        if (dialog->isVisible()) {
            qobject_cast<UndoDialog *>(dialog)->controller()->discard();
            dialog->reject();
        }
        // Checked after the dialog was closed, because a failed check returns from the handler at
        // once.
        QVERIFY(field);
    });
    made12->actionInterface()->doAction(QStringLiteral("Open"));
    QCOMPARE(ModalDialogs::missed(), 0);
    // Start and end moved together by two hours, so the length of three hours was kept.
    QTRY_VERIFY(occurrence(QStringLiteral("14:00 to 17:00")));

    // Shift+F10 on the focused occurrence offers its menu. Down walks the day's empty quarter
    // hours from noon, where Return made it, to the occurrence at 14:00.
    calendar->setFocus();
    // Eight steps of 15 minutes are the two hours from 12:00 to 14:00. Before each step the
    // keyboard is still on empty time; after the eighth it is on the occurrence.
    for (int n = 0; n < 8; ++n) {
        QVERIFY2(!calendar->focusedItem(), qPrintable(QString::number(n)));
        QTest::keyClick(calendar, Qt::Key_Down);
    }
    QVERIFY(calendar->focusedItem());
    QStringList offered;
    // The menu runs its own event loop and would hold up the key press below. The timer is set
    // first, fires inside that loop, notes the entries and closes the menu.
    QTimer::singleShot(0, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *action : menu->actions())
                offered << action->text();
            menu->close();
        }
    });
    QTest::keyClick(calendar, Qt::Key_F10, Qt::ShiftModifier);
    QVERIFY2(offered.contains(AbstractScheduleView::tr("Delete schedule event")), qPrintable(offered.join(QLatin1Char('|'))));

    // Delete: gone.
    QTest::keyClick(calendar, Qt::Key_Delete);
    // Back to the number of children from before, so neither the schedule nor an empty entry of it
    // stayed in the list.
    QTRY_COMPARE(list->childCount(), before);
    QVERIFY(!occurrence(QStringLiteral("14:00 to 17:00")));
    const QByteArray shot = qgetenv("TESSARON_CALENDAR_SHOT");
    if (!shot.isEmpty()) {
        QTest::keyClick(calendar, Qt::Key_Right);
        window()->grab().save(QString::fromLocal8Bit(shot));
    }
}

void tst_TessaronAccessibility::emptyQuarterHourByKeys_data()
{
    // The start is the time to reach, and nextDay says whether it already belongs to the date
    // after the column's.
    QTest::addColumn<QTime>("start");
    QTest::addColumn<int>("nextDay");
    QTest::newRow("morning") << QTime(9, 0) << 0;
    // Before the day start the column's time is the next date's.
    QTest::newRow("after midnight") << QTime(2, 30) << 1;
}

// On an empty day of the 7-day view, Up and Down move the keyboard's empty quarter hour through
// the day's time, the view scrolls to it, a screen reader is told its day and start, and Return
// opens the new-schedule dialog at that start.
void tst_TessaronAccessibility::emptyQuarterHourByKeys()
{
    QFETCH(QTime, start);
    QFETCH(int, nextDay);
    show(TessaronViewTabBar::Schedule);
    window()->activateWindow();
    QApplication::setActiveWindow(window());
    auto *schedule = qobject_cast<ScheduleViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Schedule));
    schedule->findChild<SegmentedControl *>(QStringLiteral("modeControl"))->setCurrentIndex(0);
    auto *calendar = qobject_cast<ScheduleColumnView *>(schedule->currentView());
    QVERIFY(calendar);
    const QDate day(2026, 4, 14);
    // With the view's date two days before, the day under test lies inside the seven days shown.
    calendar->setDate(day.addDays(-2));
    // More than the screen holds of the day: the view must scroll to the keyboard's place.
    calendar->zoomToFitAction()->trigger();
    // Fitting first gives a known size, from which four steps in make the day taller than the
    // window.
    for (int n = 0; n < 4; ++n)
        calendar->zoomInAction()->trigger();
    // A QScrollArea holds its widget inside a viewport, so the area is the parent of the
    // calendar's parent.
    auto *area = qobject_cast<QScrollArea *>(calendar->parentWidget()->parentWidget());
    QVERIFY(area);
    QCoreApplication::processEvents();
    QVERIFY2(area->viewport()->height() < calendar->height(), "the day fits: nothing to scroll");

    calendar->setFocus();
    QTRY_VERIFY(calendar->hasFocus());
    // Goes towards the day from either side, since the keyboard may stand before or after it.
    // Seven presses are enough within one week.
    for (int n = 0; n < 7 && calendar->focusDate() != day; ++n)
        QTest::keyClick(calendar, calendar->focusDate() < day ? Qt::Key_Right : Qt::Key_Left);
    QCOMPARE(calendar->focusDate(), day);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(calendar);
    // The keyboard's empty quarter hour is the last child of the list. It is fetched at each use,
    // because the number of children may change.
    const auto slotChild = [list]() -> QAccessibleInterface * { return list->child(list->childCount() - 1); };
    QVERIFY(slotChild());
    QCOMPARE(roleName(slotChild()->role()), roleName(QAccessible::ListItem));
    // To the day's first quarter hour, then a quarter hour a step.
    for (int n = 0; n < 100 && calendar->focusSlot() != calendar->dayBegin(day); ++n)
        QTest::keyClick(calendar, Qt::Key_Up);
    // The loop above had up to 100 presses, more than the 96 quarter hours of a day, so the first
    // one is reached from anywhere. One more Up has to stay there and not go into the day before.
    QCOMPARE(calendar->focusSlot(), calendar->dayBegin(day));
    QTest::keyClick(calendar, Qt::Key_Up);
    QCOMPARE(calendar->focusSlot(), calendar->dayBegin(day));
    const QDateTime wanted(day.addDays(nextDay), start, Qt::UTC);
    // How many quarter hours lie between the column's begin and the wanted start. If the day began
    // at 06:00, then 09:00 would be 12 steps on and 02:30 of the next date 82.
    const qint64 steps = calendar->dayBegin(day).secsTo(wanted) / (15 * 60);
    QVERIFY(steps > 0 && steps < 96);
    for (qint64 n = 0; n < steps; ++n) {
        // Every single step is checked to be 15 minutes, also across midnight, so a jump is
        // reported where it happens.
        const QDateTime before = calendar->focusSlot();
        QTest::keyClick(calendar, Qt::Key_Down);
        QCOMPARE(before.secsTo(calendar->focusSlot()), qint64(15 * 60));
    }
    QCOMPARE(calendar->focusSlot(), wanted);
    QVERIFY(!calendar->focusedItem());
    // What a reader should say: the date the time really falls on, which after midnight is the
    // next one, and then the start.
    const QString said = LocalDates::date(wanted.date()) + QStringLiteral(", ") + QLocale().toString(start, QStringLiteral("hh:mm"));
    QCOMPARE(slotChild()->text(QAccessible::Name), said);
    QVERIFY(slotChild()->state().focused);
    QVERIFY(list->focusChild());
    QCOMPARE(list->focusChild()->text(QAccessible::Name), said);
    // In sight, in the scroll area that holds the view.
    const QRect place = slotChild()->rect();
    // Accessible rectangles are in screen coordinates, so the viewport's corner is turned into
    // those as well before the two are compared.
    const QRect seen(area->viewport()->mapToGlobal(QPoint()), area->viewport()->size());
    QVERIFY2(seen.contains(place), qPrintable(QStringLiteral("%1,%2 %3x%4 out of sight")
                                                  .arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height())));
    const QByteArray shot = qgetenv("TESSARON_SLOT_SHOT");
    if (!shot.isEmpty())
        window()->grab().save(QString::fromLocal8Bit(shot));

    // Two views of the same start: the text a reader gets from the field, and the time in the
    // schedule being edited. Both are read while the dialog is open and compared after it closed.
    QString startRead;
    QDateTime startsAt;
    ModalDialogs::onNextModal<QDialog>([&](QDialog *dialog) {
        QAccessibleInterface *field = find(QAccessible::queryAccessibleInterface(dialog), QAccessible::SpinBox,
                                           ScheduleEditWidget::tr("Start time"));
        if (field)
            startRead = field->text(QAccessible::Value);
        if (auto *edit = dialog->findChild<ScheduleEditWidget *>())
            startsAt = edit->schedule() ? edit->schedule()->startDateTime() : QDateTime();
        qobject_cast<UndoDialog *>(dialog)->controller()->discard();
        dialog->reject();
    });
    QTest::keyClick(calendar, Qt::Key_Return);
    QCOMPARE(ModalDialogs::missed(), 0);
    // Puts the zoom back before the last checks, so that a wrong start does not leave the view
    // enlarged.
    calendar->zoomToFitAction()->trigger();
    // Only the beginning is compared, as the field may show more after the hours and minutes.
    QVERIFY2(startRead.startsWith(QLocale().toString(start, QStringLiteral("hh:mm"))), qPrintable(startRead));
    QCOMPARE(startsAt, wanted);
}

// The Panorama view's right column takes no focus of its own: in a window too low for it, Tab
// still brings the media library's list into sight.
void tst_TessaronAccessibility::rightColumnScrollsToWhatTabReaches()
{
    show(TessaronViewTabBar::Panorama);
    auto *column = window()->findChild<QScrollArea *>(QStringLiteral("rightColumn"));
    auto *list = window()->findChild<QWidget *>(QStringLiteral("folderContentsView"));
    // The search field is where the Tabs start. It is looked for inside the column, so a missing
    // column gives null here and fails in the check below.
    auto *search = column ? column->findChild<QWidget *>(QStringLiteral("searchField")) : nullptr;
    QVERIFY(column && list && search);
    QCOMPARE(column->focusPolicy(), Qt::NoFocus);
    const QSize size = window()->size();
    // Gives the window its size back however the test ends, since later tests grab and scroll the
    // same window.
    auto restore = qScopeGuard([this, size] { window()->resize(size); });
    window()->resize(size.width(), 300);
    // A window 300 high must leave the column something to scroll; without that the list would be
    // in sight anyway.
    QTRY_VERIFY(column->verticalScrollBar()->maximum() > 0);
    window()->activateWindow();
    QApplication::setActiveWindow(window());
    search->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(search->hasFocus());
    // Scrolled to the top after the search field took the focus, so that any later scrolling comes
    // from the Tabs.
    column->verticalScrollBar()->setValue(0);
    // Ten presses are the limit. If the list cannot be reached by Tab, the check after the loop
    // fails instead of the loop going on for ever.
    for (int n = 0; n < 10 && !list->hasFocus(); ++n)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(list->hasFocus());
    const QRect seen = column->viewport()->rect();
    const QRect place(list->mapTo(column->viewport(), QPoint()), list->size());
    // A part in sight is enough, as the list may be taller than what the low window shows of the
    // column.
    QVERIFY2(seen.intersects(place), qPrintable(QStringLiteral("the list at %1 of a %2 high column")
                                                    .arg(place.y()).arg(seen.height())));
}

// The effect of a click on the control named in each row of actionsDoWhatAClickDoes.
bool tst_TessaronAccessibility::effectSeen(Effect effect)
{
    // Takes the control's name from the row that is running; several effects compare what is now
    // shown or chosen with it.
    QFETCH(QString, name);
    auto *overrideView = qobject_cast<OverrideViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Override));
    auto *schedule = qobject_cast<ScheduleViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Schedule));
    auto *modes = schedule->findChild<SegmentedControl *>(QStringLiteral("modeControl"));
    auto *panorama = qobject_cast<PanoramaViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Panorama));
    switch (effect) {
    case ViewShown:
        return TessaronViewTabBar::viewName(gui()->viewOf(window())) == name;
    case ModeChosen:
        // The control and the page behind it both have to have changed. A segment that only looks
        // chosen does not count.
        return modes->segmentText(modes->currentIndex()) == name
            && schedule->findChild<QStackedWidget *>(QStringLiteral("scheduleViews"))->currentIndex()
            == modes->currentIndex();
    case NavigationStepped:
        // Later than the date that the test set before the action.
        return schedule->currentView()->date() > QDate(2026, 3, 10);
    case OverridePanelOpen:
        return overrideView->editAction()->isChecked() && overrideView->sidePanel()->isVisible();
    case MinimapShown: {
        const PlanView *plan = panorama->planView();
        // The minimap may not exist before it is first shown, hence the test for null.
        return plan->showMinimapAction()->isChecked() && plan->minimap() && plan->minimap()->isVisible();
    }
    case MenuCommandRun:
        // Exactly one: an action that ran the command twice would be a fault as well.
        return m_menuCommands == 1;
    case ContentSelected: {
        const auto *scene = qobject_cast<PanoramaPlanScene *>(panorama->planView()->planScene());
        // The pressed item must be the only one selected, as after a plain click.
        return scene && scene->selection().count() == 1 && scene->selection().test(uint64_t(m_contentIds.value(1)));
    }
    case PlaylistSelected: {
        PlaylistOverrideWidget *page = overrideView->page();
        const QModelIndexList selected = page->selectionModel()->selectedIndexes();
        return selected.size() == 1 && selected.first().data(Qt::DisplayRole).toString() == name;
    }
    }
    // Only reached for a value without a case above.
    return false;
}

// A reader's grab of an occurrence gives the calendar the keyboard on that occurrence.
void tst_TessaronAccessibility::grabbedOccurrenceTakesTheKeyboard()
{
    show(TessaronViewTabBar::Schedule);
    window()->activateWindow();
    QApplication::setActiveWindow(window());
    auto *schedule = qobject_cast<ScheduleViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Schedule));
    schedule->findChild<SegmentedControl *>(QStringLiteral("modeControl"))->setCurrentIndex(0);
    const QDate day(2026, 5, 12);
    Archive::ObjectId id = Archive::NoObject;
    {
        Archive::EditTransaction transaction(0);
        // One hour from 18:00, with the playlist "Evening", whose name the occurrence is looked
        // for by.
        Archive::ObjectPtr<Vesk::Schedule> made = VeskOperations::newSchedule(QDateTime(day, QTime(18, 0), Qt::UTC), 3600);
        made->setPlaylistId(NamedPlaylist);
        VeskOperations::addSchedule(made, id);
        transaction.commit();
    }
    // Removes the schedule also when a check fails, as the other tests count what the calendar
    // holds.
    const auto removeAgain = qScopeGuard([id] {
        Archive::EditTransaction transaction(0);
        Archive::removeObject(Vesk::ShowArray::Schedule, Archive::findObjectInContext(Vesk::ShowArray::Schedule, id, 0), 0);
        transaction.commit();
    });
    AbstractScheduleView *calendar = schedule->currentView();
    calendar->setDate(day);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(calendar);
    QAccessibleInterface *occurrence = nullptr;
    // The whole search is repeated until the new occurrence has come into the calendar. The
    // assignment stands inside the condition so that the last result is kept.
    QTRY_VERIFY((occurrence = [&]() -> QAccessibleInterface * {
        for (int n = 0; n < list->childCount(); ++n) {
            QAccessibleInterface *child = list->child(n);
            if (child && child->role() == QAccessible::ListItem && child->text(QAccessible::Name).startsWith(QStringLiteral("Evening")))
                return child;
        }
        return nullptr;
    }()));
    QVERIFY(occurrence->actionInterface()->actionNames().contains(QAccessibleActionInterface::setFocusAction()));
    occurrence->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    QTRY_VERIFY(calendar->hasFocus());
    QVERIFY(calendar->focusedItem());
    // Compared by the schedule's id, so the keyboard is on the occurrence that was grabbed and not
    // just on some occurrence of that day.
    QCOMPARE(calendar->focusedItem()->scheduleId, quint32(id));
    QVERIFY(occurrence->state().focused);
}

// An Override user's calendar makes nothing, so its empty time promises nothing and its Press
// is gone; the grab still moves the keyboard.
void tst_TessaronAccessibility::readOnlyCalendarOffersNoCreation_data()
{
    // The index of the mode: 0 is the 7-day view, 1 the 4-week view and 2 the month.
    QTest::addColumn<int>("mode");
    QTest::newRow("7-day slot") << 0;
    QTest::newRow("4-week day") << 1;
    QTest::newRow("Month day") << 2;
}

void tst_TessaronAccessibility::readOnlyCalendarOffersNoCreation()
{
    QFETCH(int, mode);
    show(TessaronViewTabBar::Schedule);
    auto *schedule = qobject_cast<ScheduleViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Schedule));
    auto *modes = schedule->findChild<SegmentedControl *>(QStringLiteral("modeControl"));
    modes->setCurrentIndex(mode);
    const auto firstMode = qScopeGuard([modes] { modes->setCurrentIndex(0); });
    const QDate day(2026, 5, 20);
    // In the grid views a day is looked for by its date, so that day has to be on show. In the
    // 7-day view the slot goes with the keyboard, and any date will do.
    if (mode != 0)
        schedule->showDate(day);
    AbstractScheduleView *calendar = schedule->currentView();
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(calendar);
    // In the 7-day view the empty quarter hour is the last child. In the other two the day is
    // found by its name in the loop below.
    QAccessibleInterface *slot = mode == 0 ? list->child(list->childCount() - 1) : nullptr;
    for (int n = 0; mode != 0 && n < list->childCount(); ++n) {
        QAccessibleInterface *child = list->child(n);
        if (child && child->role() == QAccessible::ListItem && child->text(QAccessible::Name) == LocalDates::date(day))
            slot = child;
    }
    QVERIFY(slot);
    // A quarter hour says that Return makes a schedule there; a day is pressed to make one.
    QCOMPARE(slot->text(QAccessible::Description).isEmpty(), mode != 0);
    // Press has to be there first, or its absence after the switch to read-only would show
    // nothing.
    QVERIFY(slot->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    calendar->setReadOnly(true);
    // Makes the calendar editable again for the tests that follow, whichever way this one ends.
    const auto writable = qScopeGuard([calendar] { calendar->setReadOnly(false); });
    QCOMPARE(slot->text(QAccessible::Description), QString());
    // The whole list is compared: taking the focus must be the one thing left, with no other
    // action that changes something.
    QCOMPARE(slot->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::setFocusAction()});
}

void tst_TessaronAccessibility::scheduleSwitchesByKeys_data()
{
    QTest::addColumn<int>("press");
    QTest::newRow("Return on >") << int(Qt::Key_Return);
    QTest::newRow("Space on >") << int(Qt::Key_Space);
}

// Tab reaches the Schedule view's "Calendar view" and "Calendar navigation"; the arrows choose
// 4-week and Month, and Return or Space on ">" steps forward.
void tst_TessaronAccessibility::scheduleSwitchesByKeys()
{
    QFETCH(int, press);
    show(TessaronViewTabBar::Schedule);
    window()->activateWindow();
    QApplication::setActiveWindow(window());
    auto *schedule = qobject_cast<ScheduleViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Schedule));
    auto *modes = schedule->findChild<SegmentedControl *>(QStringLiteral("modeControl"));
    auto *navigation = schedule->findChild<SegmentedControl *>(QStringLiteral("navigationControl"));
    auto *pages = schedule->findChild<QStackedWidget *>(QStringLiteral("scheduleViews"));
    modes->setCurrentIndex(0);
    const auto firstMode = qScopeGuard([modes] { modes->setCurrentIndex(0); });
    schedule->currentView()->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(schedule->currentView()->hasFocus());
    // Presses Tab until the target has the focus, at most 80 times, and tells whether it got
    // there. Starting from any control works, because Tab goes round the window.
    const auto tabTo = [](QWidget *target) {
        for (int presses = 0; presses < 80 && QApplication::focusWidget() != target; ++presses)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        return QApplication::focusWidget() == target;
    };
    QVERIFY(tabTo(modes));
    QCOMPARE(QAccessible::queryAccessibleInterface(modes)->text(QAccessible::Name), ScheduleViewWidget::tr("Calendar view"));
    QTest::keyClick(modes, Qt::Key_Right);
    QCOMPARE(modes->currentIndex(), 1);
    // The arrow chooses at once: control and shown page agree without a further key.
    QCOMPARE(pages->currentIndex(), 1);
    QTest::keyClick(modes, Qt::Key_Right);
    QCOMPARE(modes->currentIndex(), 2);
    QCOMPARE(pages->currentIndex(), 2);
    QVERIFY(tabTo(navigation));
    QCOMPARE(QAccessible::queryAccessibleInterface(navigation)->text(QAccessible::Name),
             ScheduleViewWidget::tr("Calendar navigation"));
    const QDate before = schedule->currentView()->date();
    // "<<", "<", Today, ">", ">>": the arrows only mark a step.
    QTest::keyClick(navigation, Qt::Key_Home);
    // Home goes to the first segment, and three steps to the right lead to the fourth, ">".
    for (int step = 0; step < 3; ++step)
        QTest::keyClick(navigation, Qt::Key_Right);
    // Unlike the modes, these segments act only when pressed, so the date must not have moved yet.
    QCOMPARE(schedule->currentView()->date(), before);
    QTest::keyClick(navigation, Qt::Key(press));
    QVERIFY(schedule->currentView()->date() > before);
}

void tst_TessaronAccessibility::gridDaysAreChildren_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("4-week") << 1;
    QTest::newRow("Month") << 2;
}

// The 4-week and month views list every shown day as a child named by its date, with Press
// and the grab; the grab gives the day the keyboard, and the arrows move the focus child.
void tst_TessaronAccessibility::gridDaysAreChildren()
{
    QFETCH(int, mode);
    show(TessaronViewTabBar::Schedule);
    window()->activateWindow();
    QApplication::setActiveWindow(window());
    auto *schedule = qobject_cast<ScheduleViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Schedule));
    schedule->findChild<SegmentedControl *>(QStringLiteral("modeControl"))->setCurrentIndex(mode);
    const QDate day(2026, 5, 20);
    schedule->showDate(day);
    AbstractScheduleView *calendar = schedule->currentView();
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(calendar);
    QVERIFY(list);
    // Looks for a child whose whole name is the date. An occurrence on that day has more in its
    // name and does not match.
    const auto childNamed = [list](const QString &name) -> QAccessibleInterface * {
        for (int n = 0; n < list->childCount(); ++n) {
            QAccessibleInterface *child = list->child(n);
            if (child && child->role() == QAccessible::ListItem && child->text(QAccessible::Name) == name)
                return child;
        }
        return nullptr;
    };
    QAccessibleInterface *cell = childNamed(LocalDates::date(day));
    QVERIFY2(cell, qPrintable(QString::number(list->childCount())));
    // Four weeks of seven days are the fewest that either view shows, and each day has to be a
    // child.
    QVERIFY(list->childCount() >= 28);
    QVERIFY(!cell->rect().isEmpty());
    const QStringList actions = cell->actionInterface()->actionNames();
    QVERIFY(actions.contains(QAccessibleActionInterface::pressAction()));
    QVERIFY(actions.contains(QAccessibleActionInterface::setFocusAction()));
    cell->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    QTRY_VERIFY(calendar->hasFocus());
    QCOMPARE(calendar->focusDate(), day);
    QVERIFY(cell->state().focused);
    // The same interface has to come back, not a second one for the same day, or a reader would
    // lose its place.
    QCOMPARE(list->focusChild(), cell);
    QTest::keyClick(calendar, Qt::Key_Right);
    QCOMPARE(calendar->focusDate(), day.addDays(1));
    QVERIFY(list->focusChild());
    QCOMPARE(list->focusChild()->text(QAccessible::Name), LocalDates::date(day.addDays(1)));
    // The modes are put back to 7-day here, at the end of the test.
    schedule->findChild<SegmentedControl *>(QStringLiteral("modeControl"))->setCurrentIndex(0);
}

void tst_TessaronAccessibility::scheduleMovesAndCopiesByKeys_data()
{
    // The last two columns say how far one press moves the schedule. They are added to the start
    // after each press.
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("copy");
    // Empty: the key itself; else the occurrence's accessible action of that name.
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("seconds");
    const QString none;
    // A vertical arrow is 900 seconds, a quarter hour, in the 7-day view and a whole week in the
    // two grids. A horizontal arrow is one day in all three.
    QTest::newRow("7-day Alt+Down") << 0 << int(Qt::Key_Down) << false << none << 0 << 900;
    QTest::newRow("7-day Alt+Up") << 0 << int(Qt::Key_Up) << false << none << 0 << -900;
    QTest::newRow("7-day Alt+Right") << 0 << int(Qt::Key_Right) << false << none << 1 << 0;
    QTest::newRow("7-day Alt+Left") << 0 << int(Qt::Key_Left) << false << none << -1 << 0;
    QTest::newRow("7-day Shift+Alt+Down copies") << 0 << int(Qt::Key_Down) << true << none << 0 << 900;
    QTest::newRow("7-day Shift+Alt+Left copies") << 0 << int(Qt::Key_Left) << true << none << -1 << 0;
    QTest::newRow("4-week Alt+Down is a week") << 1 << int(Qt::Key_Down) << false << none << 7 << 0;
    QTest::newRow("4-week Shift+Alt+Right copies") << 1 << int(Qt::Key_Right) << true << none << 1 << 0;
    QTest::newRow("Month Alt+Left") << 2 << int(Qt::Key_Left) << false << none << -1 << 0;
    QTest::newRow("Month Shift+Alt+Up copies a week earlier") << 2 << int(Qt::Key_Up) << true << none << -7 << 0;
    QTest::newRow("7-day action Move 15 minutes later")
        << 0 << 0 << false << AbstractScheduleView::tr("Move 15 minutes later") << 0 << 900;
    QTest::newRow("7-day action Copy one day later")
        << 0 << 0 << true << AbstractScheduleView::tr("Copy one day later") << 1 << 0;
    QTest::newRow("Month action Move one week later")
        << 2 << 0 << false << AbstractScheduleView::tr("Move one week later") << 7 << 0;
}

// What a drag of an occurrence does, by keys typed into the calendar and by the occurrence's
// actions: Alt and an arrow move its schedule a step, Shift+Alt add a copy there, the keyboard
// follows it, each press is one undo step, a second press steps again, and a read-only calendar
// takes neither the keys nor offers the actions.
void tst_TessaronAccessibility::scheduleMovesAndCopiesByKeys()
{
    QFETCH(int, mode);
    QFETCH(int, key);
    QFETCH(bool, copy);
    QFETCH(QString, action);
    QFETCH(int, days);
    QFETCH(int, seconds);
    show(TessaronViewTabBar::Schedule);
    window()->activateWindow();
    QApplication::setActiveWindow(window());
    auto *schedule = qobject_cast<ScheduleViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Schedule));
    schedule->findChild<SegmentedControl *>(QStringLiteral("modeControl"))->setCurrentIndex(mode);
    const auto sevenDays = qScopeGuard([schedule] {
        schedule->findChild<SegmentedControl *>(QStringLiteral("modeControl"))->setCurrentIndex(0);
    });
    // An empty stack makes the number of undo steps equal to the number of presses.
    QUndoStack *undo = UndoController::instance()->stack();
    undo->clear();
    // A picture of all stored schedules, from id to start. The test compares such pictures to see
    // what changed and that nothing else did.
    const auto stored = []() {
        QMap<Archive::ObjectId, QDateTime> starts;
        Archive::ObjectIterator all = Archive::objectIterator(Vesk::ShowArray::Schedule, 0);
        while (all.next()) {
            const Archive::ObjectPtr<Vesk::Schedule> each(all.current());
            if (each)
                starts.insert(each->objectId(), each->startDateTime());
        }
        return starts;
    };
    // Taken before the test adds its own schedule, so it tells later what is to be kept.
    const QMap<Archive::ObjectId, QDateTime> others = stored();
    const QDateTime start(QDate(2026, 6, 17), QTime(10, 0), Qt::UTC);
    Archive::ObjectId id = Archive::NoObject;
    {
        Archive::EditTransaction transaction(0);
        Archive::ObjectPtr<Vesk::Schedule> made = VeskOperations::newSchedule(start, 3600);
        made->setPlaylistId(NamedPlaylist);
        VeskOperations::addSchedule(made, id);
        transaction.commit();
    }
    // Removes everything that was not there before, which is the made schedule and any copies. The
    // undo stack is cleared first, so that no step refers to objects that are gone. This guard
    // runs before the one above that resets the mode.
    const auto removed = qScopeGuard([&] {
        UndoController::instance()->stack()->clear();
        Archive::EditTransaction transaction(0);
        for (const Archive::ObjectId each : stored().keys())
            if (!others.contains(each))
                Archive::removeObject(Vesk::ShowArray::Schedule,
                                      Archive::findObjectInContext(Vesk::ShowArray::Schedule, each, 0), 0);
        transaction.commit();
    });
    schedule->showDate(start.date());
    AbstractScheduleView *calendar = schedule->currentView();
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(calendar);
    // The time is looked for with a blank behind it. In "10:00 to 11:00" that matches the start,
    // while an end at the close of the name has no blank after it.
    const auto occurrenceAt = [&](const QDateTime &at) -> QAccessibleInterface * {
        for (int n = 0; n < list->childCount(); ++n) {
            QAccessibleInterface *child = list->child(n);
            if (child && child->role() == QAccessible::ListItem
                && child->text(QAccessible::Name).contains(LocalDates::date(at.date()))
                && child->text(QAccessible::Name).contains(QLocale().toString(at.time(), QStringLiteral("hh:mm")) + QLatin1Char(' ')))
                return child;
        }
        return nullptr;
    };
    QAccessibleInterface *occurrence = nullptr;
    QTRY_VERIFY2((occurrence = occurrenceAt(start)), "no occurrence of the made schedule in the calendar");
    // The grab puts the keyboard on the occurrence, which the keys typed below act on.
    occurrence->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    QTRY_VERIFY(calendar->hasFocus());
    QVERIFY(calendar->focusedItem());
    const Qt::KeyboardModifiers modifiers = copy ? Qt::AltModifier | Qt::ShiftModifier : Qt::AltModifier;
    // One press, by key or by action. The key goes to the calendar and works on what has the
    // focus; the action goes to the occurrence passed in.
    const auto step = [&](QAccessibleInterface *on) {
        if (action.isEmpty()) {
            QTest::keyClick(calendar, Qt::Key(key), modifiers);
            return;
        }
        QVERIFY2(on->actionInterface()->actionNames().contains(action),
                 qPrintable(on->actionInterface()->actionNames().join(QLatin1Char('|'))));
        on->actionInterface()->doAction(action);
    };

    QDateTime at = start;
    // Two presses, the second from where the first one landed. In the 4-week view Alt+Down goes
    // from 17 June to 24 June and then to 1 July; Alt+Up in the 7-day view goes from 10:00 to
    // 09:45 and 09:30.
    for (int press = 1; press <= 2; ++press) {
        const QMap<Archive::ObjectId, QDateTime> before = stored();
        step(occurrence);
        // Each press has to add one step to the stack, no more, also when it makes a copy.
        QCOMPARE(undo->count(), press);
        const QDateTime wanted = at.addDays(days).addSecs(seconds);
        const QMap<Archive::ObjectId, QDateTime> after = stored();
        QCOMPARE(after.size(), before.size() + (copy ? 1 : 0));
        Archive::ObjectId landed = Archive::NoObject;
        // An id that was not there before is the copy. All others must have kept their start,
        // except the schedule itself when it is moved. For a copy the original has to stay as
        // well.
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            if (!before.contains(it.key()))
                landed = it.key();
            else if (copy || it.key() != id)
                QCOMPARE(it.value(), before.value(it.key()));
        }
        // A move keeps the id, so there is no new one to find.
        if (!copy)
            landed = id;
        QVERIFY(landed != Archive::NoObject);
        QCOMPARE(after.value(landed), wanted);
        const Archive::ObjectPtr<Vesk::Schedule> moved = Archive::findObject(Vesk::ShowArray::Schedule, landed, 0);
        QCOMPARE(moved->playlistId(), qint32(NamedPlaylist));
        // The end moved along, and the length is still the hour it was made with.
        QCOMPARE(moved->startDateTime().secsTo(moved->endDateTime()), qint64(3600));
        // The keyboard is on it in its new place, and a reader is told so.
        QVERIFY(calendar->focusedItem());
        QCOMPARE(calendar->focusedItem()->scheduleId, quint32(landed));
        QCOMPARE(calendar->focusedItem()->start, wanted);
        QVERIFY(list->focusChild());
        QCOMPARE(list->focusChild()->text(QAccessible::Name), AbstractScheduleView::describeItem(*calendar->focusedItem()));
        // The next press starts from the occurrence that now has the focus. For copies that is the
        // new one, so the second press copies the copy, two steps from the original.
        occurrence = list->focusChild();
        at = wanted;
    }
    // One undo step a press, back to where it started.
    undo->undo();
    undo->undo();
    const QMap<Archive::ObjectId, QDateTime> undone = stored();
    // The schedules from before and the one made here; copies are gone after two undos.
    QCOMPARE(undone.size(), others.size() + 1);
    QCOMPARE(undone.value(id), start);

    // A read-only calendar: the keys and the actions change nothing.
    undo->clear();
    calendar->setReadOnly(true);
    const auto writable = qScopeGuard([calendar] { calendar->setReadOnly(false); });
    // Looked up again, as undoing changed the calendar and the earlier interface may belong to
    // another place.
    QTRY_VERIFY((occurrence = occurrenceAt(start)));
    occurrence->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    QTRY_VERIFY(calendar->focusedItem());
    // The rows for actions have the key 0. They use Down here, so that the keys are tried on the
    // read-only calendar in every row.
    QTest::keyClick(calendar, Qt::Key(key ? key : int(Qt::Key_Down)), modifiers);
    if (!action.isEmpty())
        QVERIFY(!occurrence->actionInterface()->actionNames().contains(action));
    QCOMPARE(undo->count(), 0);
    QCOMPARE(stored().value(id), start);
    QCOMPARE(stored().size(), others.size() + 1);
}

void tst_TessaronAccessibility::playlistPastedIntoCalendar_data()
{
    QTest::addColumn<int>("mode");
    // Where Paste goes: the empty time of the keyboard (a day in the month), or a schedule.
    QTest::addColumn<bool>("onSchedule");
    // How: "keys" is Ctrl+C on the row and Ctrl+V in the calendar, "menu" their context menus'
    // entries, "action" a reader's actions on the row and on the calendar's focused part.
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("listReadOnly");
    // Nine rows: each way once for an empty slot, for a schedule in the 7-day view and for a day
    // of the month.
    for (const char *way : {"keys", "menu", "action"}) {
        QTest::addRow("7-day slot by %s", way) << 0 << false << way << false;
        QTest::addRow("7-day schedule by %s", way) << 0 << true << way << false;
        QTest::addRow("month day by %s", way) << 2 << false << way << false;
    }
    QTest::newRow("month schedule by keys") << 2 << true << "keys" << false;
    // As the Schedule view makes it for an Override user: nothing to copy.
    QTest::newRow("read-only list by keys") << 0 << false << "keys" << true;
    QTest::newRow("read-only list by action") << 0 << true << "action" << true;
}

// What a drop of a playlist from the list does, without a drag: the row copied, Paste in the
// calendar makes a schedule of it at the keyboard's empty time, or gives it to the focused
// schedule; one undo step that undo takes back. A read-only list copies nothing, and a
// read-only calendar takes neither the key nor offers the menu or the action.
void tst_TessaronAccessibility::playlistPastedIntoCalendar()
{
    QFETCH(int, mode);
    QFETCH(bool, onSchedule);
    QFETCH(QString, way);
    QFETCH(bool, listReadOnly);
    show(TessaronViewTabBar::Schedule);
    window()->activateWindow();
    QApplication::setActiveWindow(window());
    auto *schedule = qobject_cast<ScheduleViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Schedule));
    schedule->findChild<SegmentedControl *>(QStringLiteral("modeControl"))->setCurrentIndex(mode);
    const auto sevenDays = qScopeGuard([schedule] {
        schedule->findChild<SegmentedControl *>(QStringLiteral("modeControl"))->setCurrentIndex(0);
    });
    // What an earlier row copied must not be there, or a copy that failed would still paste.
    QApplication::clipboard()->clear();
    QUndoStack *undo = UndoController::instance()->stack();
    undo->clear();
    // The playlist id is kept beside the start, because a paste onto a schedule changes just that.
    const auto stored = []() {
        QMap<Archive::ObjectId, QPair<QDateTime, qint32>> all;
        Archive::ObjectIterator each = Archive::objectIterator(Vesk::ShowArray::Schedule, 0);
        while (each.next()) {
            const Archive::ObjectPtr<Vesk::Schedule> one(each.current());
            if (one)
                all.insert(one->objectId(), {one->startDateTime(), one->playlistId()});
        }
        return all;
    };
    const auto others = stored();
    const QDateTime start(QDate(2026, 6, 17), QTime(10, 0), Qt::UTC);
    Archive::ObjectId id = Archive::NoObject;
    {
        Archive::EditTransaction transaction(0);
        Archive::ObjectPtr<Vesk::Schedule> made = VeskOperations::newSchedule(start, 3600);
        // A playlist other than the one that is pasted, so that the change can be seen.
        made->setPlaylistId(0);
        VeskOperations::addSchedule(made, id);
        transaction.commit();
    }
    PlaylistView *playlists = schedule->playlistList()->view();
    // Besides the schedules this puts back the list's read-only state and empties the clipboard,
    // which outlive the test otherwise.
    const auto removed = qScopeGuard([&] {
        playlists->setReadOnly(false);
        QApplication::clipboard()->clear();
        UndoController::instance()->stack()->clear();
        Archive::EditTransaction transaction(0);
        for (const Archive::ObjectId each : stored().keys())
            if (!others.contains(each))
                Archive::removeObject(Vesk::ShowArray::Schedule,
                                      Archive::findObjectInContext(Vesk::ShowArray::Schedule, each, 0), 0);
        transaction.commit();
    });
    // The state with the made schedule in it and before any paste. Undo has to lead back to
    // exactly this.
    const auto base = stored();

    // The row of the named playlist is copied.
    playlists->setReadOnly(listReadOnly);
    QAbstractItemModel *rows = playlists->model();
    // Found by the object id, as the row of a playlist depends on how the list is sorted and
    // filtered.
    int row = -1;
    for (int n = 0; n < rows->rowCount(); ++n)
        if (rows->index(n, 0).data(ArchiveObjectModel::ObjectIdRole).toUInt() == NamedPlaylist)
            row = n;
    QVERIFY2(row >= 0, "no row of the named playlist in the Schedule view's list");
    playlists->setFocus(Qt::TabFocusReason);
    playlists->setCurrentIndex(rows->index(row, 0));
    // Has to be called before the menu is opened: the timer then fires inside the menu's own event
    // loop. If no menu is open at that moment, found stays false.
    const auto chooseFromMenu = [](const QString &wanted, bool *found) {
        QTimer::singleShot(0, [wanted, found] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            QAction *chosen = nullptr;
            // A menu text may carry its shortcut behind a tab, as in "Copy\tCtrl+C"; only the part
            // before it is compared. A disabled entry counts as not offered.
            for (QAction *entry : menu->actions())
                if (entry->isEnabled() && entry->text().section(QLatin1Char('\t'), 0, 0) == wanted)
                    chosen = entry;
            // The menu is closed first, so that its loop ends and the chosen action runs as after
            // a real choice.
            menu->close();
            *found = chosen;
            if (chosen)
                chosen->trigger();
        });
    };
    if (way == QLatin1String("keys")) {
        QTest::keyClick(playlists, Qt::Key_C, Qt::ControlModifier);
    } else if (way == QLatin1String("menu")) {
        bool found = false;
        chooseFromMenu(PlaylistView::copyText(), &found);
        const QPoint at = playlists->visualRect(rows->index(row, 0)).center();
        // The event is sent as the menu key would cause it, with the place in the row's middle in
        // both coordinates.
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, at, playlists->viewport()->mapToGlobal(at));
        QApplication::sendEvent(playlists->viewport(), &menuKey);
        // Lets the timer run even if no menu opened. It writes to found through a pointer, so it
        // must not be left waiting when this block ends.
        QCoreApplication::processEvents();
        QCOMPARE(found, !listReadOnly);
    } else {
        QAccessibleInterface *listIface = QAccessible::queryAccessibleInterface(playlists);
        QAccessibleInterface *item = listIface ? listIface->focusChild() : nullptr;
        QVERIFY2(item, "the list names no focused playlist");
        // Makes sure that the list's focused part is the row chosen above before its action is
        // used.
        QCOMPARE(item->text(QAccessible::Name), rows->index(row, 0).data().toString());
        QCOMPARE(item->actionInterface()->actionNames().contains(AccessiblePlaylistList::copyAction()), !listReadOnly);
        // Done also when the action is not offered, since a reader may still ask for it. The check
        // of the clipboard below shows that it then does nothing.
        item->actionInterface()->doAction(AccessiblePlaylistList::copyAction());
    }
    // -1 stands for no playlist on the clipboard.
    QCOMPARE(AbstractScheduleView::clipboardPlaylist(), listReadOnly ? -1 : qint32(NamedPlaylist));
    // Copying changes nothing in the location, so there is nothing to undo.
    QCOMPARE(undo->count(), 0);

    // The calendar's keyboard on the schedule, or on the empty time of its day.
    schedule->showDate(start.date());
    AbstractScheduleView *calendar = schedule->currentView();
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(calendar);
    const auto focusTarget = [&] {
        // A menu that closed leaves the window for the keyboard to come back to.
        QApplication::setActiveWindow(window());
        calendar->setFocus(Qt::TabFocusReason);
        // The day comes first in both cases. For a schedule the keyboard is then moved on to its
        // occurrence, which must be among the items shown.
        calendar->focusOnDay(start.date());
        if (!onSchedule)
            return;
        for (const AbstractScheduleView::Item *shown : calendar->shownItems())
            if (qint64(shown->scheduleId) == qint64(id))
                calendar->focusOn(*shown);
    };
    focusTarget();
    QTRY_VERIFY(calendar->hasFocus());
    QCOMPARE(bool(calendar->focusedItem()), onSchedule);
    // Read before the paste, as the keyboard may move with it. The new schedule has to start at
    // this time.
    const QDateTime slot = calendar->focusSlot();
    // Pastes in the way the row names. The menu and the action are also checked for being offered
    // or not; a key offers nothing, so for it the result alone counts.
    const auto paste = [&](bool offered) {
        if (way == QLatin1String("keys")) {
            QTest::keyClick(calendar, Qt::Key_V, Qt::ControlModifier);
        } else if (way == QLatin1String("menu")) {
            bool found = false;
            chooseFromMenu(AbstractScheduleView::pastePlaylistText(), &found);
            QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), calendar->mapToGlobal(QPoint()));
            QApplication::sendEvent(calendar, &menuKey);
            QCoreApplication::processEvents();
            QCOMPARE(found, offered);
        } else {
            QAccessibleInterface *part = list->focusChild();
            QVERIFY2(part, "the calendar names no focused part");
            QCOMPARE(part->actionInterface()->actionNames().contains(AbstractScheduleView::pastePlaylistText()), offered);
            // Tried even where it is not offered, in which case the schedules must stay as they
            // are.
            part->actionInterface()->doAction(AbstractScheduleView::pastePlaylistText());
        }
    };
    paste(!listReadOnly);
    auto after = stored();
    // Nothing was copied from the read-only list, so the calendar, though it can be edited, has
    // nothing to paste. The row ends here.
    if (listReadOnly) {
        QCOMPARE(undo->count(), 0);
        QCOMPARE(after, base);
        return;
    }
    QCOMPARE(undo->count(), 1);
    if (onSchedule) {
        // The schedule that had the focus got the playlist and kept its start, and no second one
        // was made.
        QCOMPARE(after.size(), base.size());
        QCOMPARE(after.value(id), qMakePair(start, qint32(NamedPlaylist)));
    } else {
        QCOMPARE(after.size(), base.size() + 1);
        // The schedule already on that day is untouched; the paste made one beside it.
        QCOMPARE(after.value(id), base.value(id));
        Archive::ObjectId made = Archive::NoObject;
        for (const Archive::ObjectId each : after.keys())
            if (!base.contains(each))
                made = each;
        const Archive::ObjectPtr<Vesk::Schedule> created = Archive::findObject(Vesk::ShowArray::Schedule, made, 0);
        QVERIFY(created);
        QCOMPARE(created->startDateTime(), slot);
        QCOMPARE(created->playlistId(), qint32(NamedPlaylist));
        // 10800 seconds are three hours, the same length that a schedule made with Return has.
        QCOMPARE(created->startDateTime().secsTo(created->endDateTime()), qint64(10800));
    }
    // One step, which undo takes back whole.
    undo->undo();
    QCOMPARE(stored(), base);

    // A read-only calendar: the same way changes nothing, and the playlist stays copied.
    undo->clear();
    calendar->setReadOnly(true);
    const auto writable = qScopeGuard([calendar] { calendar->setReadOnly(false); });
    // The undo and the closed menu may have moved the keyboard, so it is put back on the target.
    focusTarget();
    QTRY_VERIFY(calendar->hasFocus());
    paste(false);
    QCOMPARE(undo->count(), 0);
    QCOMPARE(stored(), base);
    // The refused paste leaves the clipboard as it was, so the playlist can still be pasted
    // elsewhere.
    QCOMPARE(AbstractScheduleView::clipboardPlaylist(), qint32(NamedPlaylist));
}

int main(int argc, char **argv)
{
    // The setup is handed over as a function because it has to run before the application uses it.
    // The software backend draws Qt Quick without OpenGL and is read when the first scene is set
    // up; the two names decide where the settings are kept.
    return runInProgram<tst_TessaronAccessibility>(argc, argv, [] {
        qputenv("QT_QUICK_BACKEND", "software");
        QCoreApplication::setOrganizationName(QStringLiteral("Velmora Ruvudeva"));
        QCoreApplication::setApplicationName(QStringLiteral("Tessaron"));
    });
}

#include "tst_tessaronaccessibility.moc"
