/*
 * Drives the projects view as a user would, with real project files, a node controller on loopback
 * and one simulated controller that asks for a password. initTestCase writes the project files and
 * starts the simulator; init and cleanup open and close a location around each test. A test
 * imports projects, opens the view with openView and makes the controllers known with hearNodes,
 * in the order its case needs. It then selects rows or triggers actions, and checks the widgets,
 * the stored view state, the undo stack and the count of committed callbacks.
 */
#include "controllers/controllerdelegate.h"
#include "controllers/nodeloginwidget.h"
#include "controllers/projectmanagementwidget.h"
#include "controllers/projectmodel.h"
#include "controllers/projectsviewwidget.h"
#include "urlcatcher.h"

#include "controllerlocationfixture.h"
#include "controllerslots.h"
#include "nodecontrollertesting.h"
#include "simulatedcontroller.h"

#include "draftelprojectfiles.h"

#include "controllertable/controllermodel.h"
#include "lx_objects/controller.h"
#include "lx_objects/guifeatures.h"
#include "lx_objects/projectreplication.h"
#include "model/draftelprojectstoreholder.h"
#include "model/loginsalts.h"
#include "model/passworddigest.h"
#include "model/passwordstore.h"
#include "model/project.h"
#include "model/projectviewstate.h"

#include "archive/arraytransponder.h"
#include "archive/databases.h"
#include "archive/objectaccess.h"
#include "archive/objectchangesignal.h"
#include "archive/objecttransponder.h"
#include "gui_kit/elidedlabel.h"
#include "gui_kit/themeinstallation.h"
#include "net/networksettings.h"
#include "notifications/notificationcontroller.h"
#include "testports.h"

#include <QAction>
#include <QDesktopServices>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTableView>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>
#include <QtTest>

using namespace NodeTesting;

namespace {

using ControllerSlots::Gvj;
// S1 is a live controller that asks for its password, S2 and S3 are only heard of.
const QString S1 = QStringLiteral("PV-1");
const QString S2 = QStringLiteral("PV-2");
const QString S3 = QStringLiteral("PV-3");
const QString s1Address = QStringLiteral("127.0.0.2");
const int s1Port = TestPorts::port(182);
// Given to the simulator as its password and typed into the login panel by loginStoresPassword, so
// both have to stay the same text.
const QString password = QStringLiteral("Kolvar-pass");
// The simulator offers this value, and the tests wait until the node controller reports it: from
// then on the password request of S1 has arrived.
constexpr uint32_t nonce = 6262;

using ControllerSlots::Slots;

// Used for LoginSalts::setCurrent as well as for the simulator's arguments, so that both sides of
// a login work with the same salts.
Vesk::LoginSalts testSalts()
{
    return {QByteArrayLiteral("view-test-A-012"), QByteArrayLiteral("view-test-B-345")};
}

// The pairs are what the controller tells about itself in discovery, the JSON object sets up its
// TCP side. The port appears in both and has to agree.
SimulatedController::Node s1Node()
{
    const SimulatedController::Pairs pairs{{"type", "GVJ"},    {"serial", S1},  {"port", QString::number(s1Port)},
                                           {"version", "2.7.7"}, {"subnet", "8"}, {"web", "8080/443"}};
    // The cast picks QJsonValue's 64-bit constructor; a bare uint32_t would make the overload
    // ambiguous.
    const QJsonObject tcp{{"port", s1Port},       {"nodeType", 4},         {"serial", S1},
                          {"password", password}, {"nonce", qint64(nonce)}};
    return {s1Address, pairs, tcp};
}

// Builds a discovery reply for a controller that has no simulator behind it. The web text holds
// two ports separated by a slash; webInterfaceUrl shows that the first one ends up in the address,
// with 0 read as 80.
DiscoveryPairs heard(const QString &serial, const QString &web, const QString &version = QStringLiteral("2.7.7"))
{
    return DiscoveryPairs{{"type", "GVJ"},     {"port", TestPorts::text(199)}, {"serial", serial},
                          {"version", version}, {"subnet", "24"},  {"web", web}};
}

} // namespace

// One simulated controller (S1) for the whole test; for each test a location with projects A
// (controller 0 in replications S1 and S2, controller 3 with S3) and B (controller 0 with S1
// again), a node controller on loopback and the view. hearNodes lets the node controller find S1
// and hear of S2 and S3.
class tst_ProjectsViewWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void emptyLocationOffersLoad();
    void texts();
    void readOnlyLevels_data();
    void readOnlyLevels();
    void actionsFollowSelection_data();
    void actionsFollowSelection();
    void webInterfaceUrl_data();
    void webInterfaceUrl();
    void lostNodeDisablesWebInterface();
    void loginStoresPassword();
    void deleteRemovesSelectedProjects();
    void columnWidthsInPoints();
    void sortIsRemembered_data();
    void sortIsRemembered();
    void closingEmpties();
    void developerAction_data();
    void developerAction();
    void delegateAddressEditor();
    void screenshots();

private:
    void openView(bool developerMode = false);
    void hearNodes();
    // The view's rows of the serial, in view order.
    QModelIndexList rowsOf(const QString &serial) const;
    void select(const QModelIndexList &rows);
    // Looks the state up anew on each call, so a check made after a change does not read an object
    // fetched before it.
    Archive::ObjectPtr<Vesk::ProjectViewState> viewState() const;

    SimulatedController m_sim;
    // The project files written in initTestCase live in this fixture and are imported by many
    // tests, while its location is opened and closed around each one.
    ControllerLocationFixture m_location;
    // Shown in the view's header bar. It is replaced in init, when cleanup has already destroyed
    // the previous view.
    std::unique_ptr<QAction> m_sync;
    std::unique_ptr<ProjectsViewWidget> m_view;
    std::unique_ptr<Archive::ArrayTransponder> m_projects;
    std::unique_ptr<Archive::ObjectTransponder> m_viewStateObject;
    // Counts the calls of the committed callback that openView installs; init sets it back to 0.
    int m_committed = 0;
    UrlCatcher m_catcher;
    QUuid m_a = QUuid::createUuid();
    QUuid m_b = QUuid::createUuid();
};

void tst_ProjectsViewWidget::initTestCase()
{
    installTheme();
    // Sends QStandardPaths to its test directories, so that a run does not touch the user's own
    // files.
    QStandardPaths::setTestModeEnabled(true);
    // The simulators and the replies handed in by hearNodes use loopback addresses.
    NetworkSettings::setLoopbackAdmitted(true);
    Vesk::LoginSalts::setCurrent(testSalts());
    // Makes QDesktopServices pass http addresses to the catcher's open slot instead of starting a
    // browser.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_catcher, "open");
    QVERIFY(m_location.files.isValid());
    const QString scratch = m_location.files.filePath(QStringLiteral("scratch"));
    // Controller number first, then its replications with their serials. Project A gives three
    // rows (S1, S2, S3) and project B one more for S1, so with both imported the table has 4 rows
    // and S1 has two of them. Many of the expected counts below rest on this.
    const Slots a{{0, {{0, S1}, {1, S2}}}, {3, {{0, S3}}}};
    const Slots b{{0, {{0, S1}}}};
    QVERIFY(DraftelProjectFiles::writeProjectWith(m_location.file(QStringLiteral("a")), scratch, m_a, 4,
                                                  [&](int db) { ControllerSlots::fill(a, db); }));
    QVERIFY(DraftelProjectFiles::writeProjectWith(m_location.file(QStringLiteral("b")), scratch, m_b, 1,
                                                  [&](int db) { ControllerSlots::fill(b, db); }));
    QString error;
    QVERIFY2(m_sim.start({s1Node()}, &error, SimulatedController::saltArguments(testSalts())), qPrintable(error));
}

// Leaves the view to the test, because some cases import projects or hear nodes before it exists.
void tst_ProjectsViewWidget::init()
{
    m_catcher.urls.clear();
    m_committed = 0;
    m_location.open();
    m_sync = std::make_unique<QAction>(QStringLiteral("Sync"));
}

// The view is told that the location closes while it is still alive, and it goes before the
// location because it works with the location's node controller. It may already be null, as when
// screenshots is skipped or has destroyed it itself.
void tst_ProjectsViewWidget::cleanup()
{
    if (m_view)
        m_view->locationClosed();
    m_view.reset();
    m_viewStateObject.reset();
    m_projects.reset();
    m_location.close();
}

// The handler points to a member of this object, so it is removed before the object goes away.
void tst_ProjectsViewWidget::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

// Opens the view on the location as the application does: created, told the location is
// open, and fed the project array's and its view state's changes.
void tst_ProjectsViewWidget::openView(bool developerMode)
{
    m_view = std::make_unique<ProjectsViewWidget>(m_sync.get(), developerMode, nullptr, m_location.nodes.get());
    m_view->setCommittedCallback([this] { ++m_committed; });
    // Fixes the resolution, so that the conversion between pixels and points does not depend on
    // the screen of the machine.
    m_view->setScreenDpi(96);
    m_view->resize(900, 300);
    // The transponders are connected with the view as receiver, so they come after it and before
    // locationOpened. Their connections end with this view: a test that builds a second one has to
    // pass changes on by hand.
    m_projects = std::make_unique<Archive::ArrayTransponder>(Vesk::ShowArray::Project, 0);
    // As the GUI manager passes it on: typed, then rebuilt by the view for its models.
    connect(m_projects.get(), &Archive::ArrayTransponder::arrayChanged, m_view.get(),
            [this](const Archive::ArrayChangeSignal &change) {
                m_view->onProjectsArrayChange(TypedArrayChange<Vesk::Project>(change));
            });
    m_viewStateObject = std::make_unique<Archive::ObjectTransponder>(Vesk::ShowArray::UserInterfaceState,
                                                                     Vesk::FixedObject::ProjectViewState, 0);
    connect(m_viewStateObject.get(), &Archive::ObjectTransponder::objectChanged, m_view.get(),
            &ProjectsViewWidget::onViewStateChange);
    // Makes the view take in what the location already holds, which is how projects imported
    // before openView get their rows.
    m_view->locationOpened();
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

// S1 found and asking for its password; S2 (web port 0) and S3 heard by discovery.
void tst_ProjectsViewWidget::hearNodes()
{
    const NodeKey s1(Gvj, S1);
    // The fixture's clock is moved by hand, whereas the waits below run in real time, since the
    // simulator has to answer over the network.
    m_location.clock->advance(2500);
    // Two waits, because a known key does not yet mean that the password request is there. Without
    // the second one the login action could still be disabled when a test looks at it.
    QVERIFY(QTest::qWaitFor([&] { return m_location.nodes->nodeKeys().contains(s1); }, 15000));
    QVERIFY(QTest::qWaitFor(
        [&] { return NodeControllerTestAccess::authNonce(*m_location.nodes, s1) == nonce; }, 15000));
    // These replies go straight into the node controller, so S2 and S3 need no waiting.
    NodeControllerTestAccess::reply(*m_location.nodes, heard(S2, QStringLiteral("0/443")), QHostAddress("127.0.0.3"),
                                    TestPorts::port(199), loopbackIndex());
    NodeControllerTestAccess::reply(*m_location.nodes, heard(S3, QStringLiteral("8080/443")),
                                    QHostAddress("127.0.0.4"), TestPorts::port(199), loopbackIndex());
}

QModelIndexList tst_ProjectsViewWidget::rowsOf(const QString &serial) const
{
    QModelIndexList rows;
    // Takes the table's own model rather than controllerModel(), so that the indexes follow the
    // shown order and fit the table's selection model. Use them before rows change; a serial
    // without rows gives an empty list.
    const QAbstractItemModel *model = m_view->tableView()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (index.data(ControllerModel::SerialRole).toString() == serial)
            rows.append(index);
    }
    return rows;
}

// Replaces the previous selection. The rows are added one after another, so the view's actions may
// be updated several times before the final state; an empty list leaves nothing selected.
void tst_ProjectsViewWidget::select(const QModelIndexList &rows)
{
    QItemSelectionModel *selection = m_view->tableView()->selectionModel();
    selection->clearSelection();
    for (const QModelIndex &row : rows)
        selection->select(row, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

Archive::ObjectPtr<Vesk::ProjectViewState> tst_ProjectsViewWidget::viewState() const
{
    return Archive::findObject(Vesk::ShowArray::UserInterfaceState, Vesk::FixedObject::ProjectViewState, 0);
}

void tst_ProjectsViewWidget::emptyLocationOffersLoad()
{
    openView();
    auto *emptyLoad = m_view->findChild<QWidget *>(QStringLiteral("emptyLoadButton"));
    // isVisibleTo asks whether the widget would show along with the view, so the check does not
    // depend on the window itself.
    QVERIFY(emptyLoad->isVisibleTo(m_view.get()));
    QVERIFY(!m_view->tableView()->isVisibleTo(m_view.get()));
    QVERIFY(m_view->loadAction()->isEnabled());
    QVERIFY(!m_view->manageProjectsAction()->isEnabled());
    // With no controllers at all the text is the one for everything online.
    QCOMPARE(m_view->findChild<ElidedLabel *>()->text(), QStringLiteral("All controllers are online"));

    // The import reaches the view as a change of the project array.
    m_location.import({QStringLiteral("a")});
    QVERIFY(!emptyLoad->isVisibleTo(m_view.get()));
    QVERIFY(m_view->tableView()->isVisibleTo(m_view.get()));
    QVERIFY(m_view->manageProjectsAction()->isEnabled());
    // One project, but three rows: the controller model counts replications, here S1, S2 and S3.
    QCOMPARE(m_view->projectModel()->rowCount(), 1);
    QCOMPARE(m_view->controllerModel()->rowCount(), 3);
    // The online count is read from the model instead of being fixed, because the test does not
    // wait for the simulator to be found.
    QCOMPARE(m_view->findChild<ElidedLabel *>()->text(),
             QStringLiteral("%1 of 3 controllers are online").arg(m_view->controllerModel()->onlineCount()));
}

void tst_ProjectsViewWidget::texts()
{
    openView();
    QCOMPARE(m_view->loadAction()->text(), QStringLiteral("Load wq2..."));
    QCOMPARE(m_view->deleteAction()->text(), QStringLiteral("Delete Project"));
    QCOMPARE(m_view->deleteAction()->iconText(), QStringLiteral("Delete"));
    QCOMPARE(m_view->manageProjectsAction()->iconText(), QStringLiteral("Manage..."));
    // Compares just the beginning; what follows the three blanks is left open.
    QVERIFY(m_view->manageProjectsAction()->toolTip().startsWith(
        QStringLiteral("Find and edit the Draftel projects   ")));
    // The action handed to the constructor ends up behind the view's own actions.
    QCOMPARE(m_view->headerBar()->actions().last(), m_sync.get());
    QCOMPARE(m_view->headerBar()->findChild<QLabel *>()->text(), QStringLiteral("Project"));
}

// Levels 1 and 2 are read-only. Level 0 behaves like the full level 3, so a comparison such as
// level < 3 would be wrong for it.
void tst_ProjectsViewWidget::readOnlyLevels_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("level 1") << 1 << true;
    QTest::newRow("level 2") << 2 << true;
    QTest::newRow("level 3") << 3 << false;
    QTest::newRow("level 0") << 0 << false;
}

// Starts from enabled actions and a selected row, so that a read-only level has something to take
// away. The level is then checked in the title, the selection mode, the edit triggers, the actions
// and a real mouse click.
void tst_ProjectsViewWidget::readOnlyLevels()
{
    QFETCH(int, level);
    QFETCH(bool, readOnly);

    m_location.import({QStringLiteral("a"), QStringLiteral("b")});
    openView();
    hearNodes();
    // One of the two S1 rows: with both selected, two rows would wait for the password and the
    // login action would be disabled.
    select(rowsOf(S1).mid(0, 1));
    QVERIFY(m_view->deleteAction()->isEnabled());
    QVERIFY(m_view->loginAction()->isEnabled());

    m_view->setAccessLevel(level);
    QCOMPARE(m_view->isReadOnly(), readOnly);
    QCOMPARE(m_view->headerBar()->findChild<QLabel *>()->text(),
             readOnly ? QStringLiteral("Project - Read Only") : QStringLiteral("Project"));
    QTableView *table = m_view->tableView();
    QCOMPARE(table->selectionMode(),
             readOnly ? QAbstractItemView::NoSelection : QAbstractItemView::ExtendedSelection);
    const QList<QAction *> actions{m_view->loadAction(), m_view->deleteAction(), m_view->loginAction(),
                                   m_view->webInterfaceAction(), m_view->manageProjectsAction()};
    QCOMPARE(table->editTriggers() == QAbstractItemView::NoEditTriggers, readOnly);
    if (readOnly) {
        // Switching to a read-only level also drops the rows that were selected before.
        QVERIFY(!table->selectionModel()->hasSelection());
        for (QAction *action : actions)
            QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
    } else {
        QVERIFY(m_view->loadAction()->isEnabled());
        QVERIFY(m_view->manageProjectsAction()->isEnabled());
        // Login needs a selected row, so this also shows that the selection survives a change to
        // level 3 or 0.
        QVERIFY(m_view->loginAction()->isEnabled());
    }

    // A click on a row selects it only for users who may change the location.
    const QModelIndex s3 = rowsOf(S3).first();
    // visualRect is in viewport coordinates, hence the click goes to the viewport and not to the
    // table.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(s3).center());
    QCOMPARE(table->selectionModel()->isRowSelected(s3.row(), QModelIndex()), !readOnly);
    if (readOnly) {
        for (QAction *action : actions)
            QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
    }

    // Back to a full user.
    m_view->setAccessLevel(3);
    QCOMPARE(m_view->headerBar()->findChild<QLabel *>()->text(), QStringLiteral("Project"));
    // Loading needs no selection, so it is available again at once even after a read-only level
    // has cleared the rows.
    QVERIFY(m_view->loadAction()->isEnabled());
}

void tst_ProjectsViewWidget::actionsFollowSelection_data()
{
    QTest::addColumn<QStringList>("serials"); // every row of each serial
    QTest::addColumn<int>("firstRows");       // only this many of them; 0 all
    QTest::addColumn<bool>("canDelete");
    QTest::addColumn<bool>("canLogin");
    QTest::addColumn<bool>("canOpenWeb");

    QTest::newRow("nothing") << QStringList() << 0 << false << false << false;
    QTest::newRow("one row needing a login") << QStringList{S1} << 1 << true << true << true;
    // Two rows, one controller: still one key, but two rows waiting for the password.
    QTest::newRow("two rows of one key") << QStringList{S1} << 0 << true << false << true;
    // Two different keys allow deleting, but neither a login nor a web interface, which belong to
    // one controller.
    QTest::newRow("two controllers") << QStringList{S2, S3} << 0 << true << false << false;
}

void tst_ProjectsViewWidget::actionsFollowSelection()
{
    QFETCH(QStringList, serials);
    QFETCH(int, firstRows);
    QFETCH(bool, canDelete);
    QFETCH(bool, canLogin);
    QFETCH(bool, canOpenWeb);

    m_location.import({QStringLiteral("a"), QStringLiteral("b")});
    // Heard before the rows are built, so that every row of a controller shows its state.
    hearNodes();
    openView();
    QModelIndexList rows;
    for (const QString &serial : serials)
        rows += rowsOf(serial);
    if (firstRows > 0)
        rows = rows.mid(0, firstRows);
    select(rows);
    QCOMPARE(m_view->deleteAction()->isEnabled(), canDelete);
    QCOMPARE(m_view->loginAction()->isEnabled(), canLogin);
    QCOMPARE(m_view->webInterfaceAction()->isEnabled(), canOpenWeb);
}

// The address is built from the host and the first web port of the selected controller. S1 is
// selected with both its rows, S2 reports port 0, and S3 is reached by a name instead of its reply
// address.
void tst_ProjectsViewWidget::webInterfaceUrl_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("url");

    QTest::newRow("two rows of one key") << S1 << "http://127.0.0.2:8080/default/";
    QTest::newRow("port 0 is 80") << S2 << "http://127.0.0.3:80/default/";
    QTest::newRow("set by host name") << S3 << "http://ctrl.example.org:8080/default/";
}

void tst_ProjectsViewWidget::webInterfaceUrl()
{
    QFETCH(QString, serial);
    QFETCH(QString, url);

    m_location.import({QStringLiteral("a"), QStringLiteral("b")});
    openView();
    hearNodes();
    // Marks S3 as set by host name after hearNodes has made it known; its web address then carries
    // the name and keeps port 8080.
    QVERIFY(NodeControllerTestAccess::markDirect(*m_location.nodes, NodeKey(Gvj, S3),
                                                 QStringLiteral("ctrl.example.org")));
    select(rowsOf(serial));
    QVERIFY(m_view->webInterfaceAction()->isEnabled());
    m_view->webInterfaceAction()->trigger();
    // Comparing the whole list also proves that one trigger opens one address, even with two rows
    // of S1 selected.
    QCOMPARE(m_catcher.urls, QList<QUrl>{QUrl(url)});
}

// The selection stays the same throughout; what changes is the node behind it, and the actions
// have to follow that too.
void tst_ProjectsViewWidget::lostNodeDisablesWebInterface()
{
    m_location.import({QStringLiteral("a")});
    openView();
    hearNodes();
    select(rowsOf(S2));
    QVERIFY(m_view->webInterfaceAction()->isEnabled());
    // S2 falls silent and is forgotten.
    m_location.clock->advance(15000);
    QVERIFY(!m_location.nodes->nodeKeys().contains(NodeKey(Gvj, S2)));
    QVERIFY(!m_view->webInterfaceAction()->isEnabled());
    // The row comes from the project, not from the network, so it stays selected and can still be
    // deleted.
    QVERIFY(m_view->deleteAction()->isEnabled());
}

// Follows a password from the keyboard to the store: the node becomes authenticated, the hash is
// kept in the location, and the committed callback runs once. The change marks the database as
// modified but adds no undo step.
void tst_ProjectsViewWidget::loginStoresPassword()
{
    m_location.import({QStringLiteral("a"), QStringLiteral("b")});
    openView();
    hearNodes();
    const NodeKey s1(Gvj, S1);
    select(rowsOf(S1).mid(0, 1));
    QVERIFY(m_view->loginAction()->isEnabled());
    // Cleared here so that the later isModified check speaks for the login and not for the import
    // before it.
    Archive::database(0)->setModified(false);
    QUndoStack *stack = UndoController::instance()->stack();
    const int steps = stack->count();

    m_view->loginAction()->trigger();
    NodeLoginWidget *panel = m_view->loginWidget();
    QVERIFY(panel);
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->node(), s1);
    // The panel covers the whole view.
    QCOMPARE(panel->geometry(), m_view->rect());
    auto *field = panel->findChild<QLineEdit *>();
    // The panel is read right after Return without waiting, so it has to close and authenticate
    // the node while the key is handled.
    field->setFocus();
    QTest::keyClicks(field, password);
    QTest::keyClick(field, Qt::Key_Return);

    QVERIFY(!panel->isVisible());
    QVERIFY(m_location.nodes->isAuthenticated(s1));
    const Archive::ObjectPtr<Vesk::PasswordStore> store =
        Archive::findObject(Vesk::ShowArray::Misc, Vesk::FixedObject::PasswordStore, 0);
    // The store holds the hash of the typed password under the controller's key, not the password
    // itself.
    QCOMPARE(store->loginHash(s1), Vesk::hashPassword(password));
    QCOMPARE(stack->count(), steps);
    QVERIFY(Archive::database(0)->isModified());
    QCOMPARE(m_committed, 1);
    // The row no longer waits for its password.
    QTRY_VERIFY(!m_view->loginAction()->isEnabled());
    QVERIFY(rowsOf(S1).first().data(ControllerModel::LoginSatisfiedRole).toBool());
}

// A row stands for its project: selecting the S3 row deletes all of project A, with its S1 and S2
// rows. Of 4 rows the one of project B remains, and a single undo brings back both projects and 4
// rows.
void tst_ProjectsViewWidget::deleteRemovesSelectedProjects()
{
    m_location.import({QStringLiteral("a"), QStringLiteral("b")});
    openView();
    QCOMPARE(m_view->projectModel()->rowCount(), 2);
    QCOMPARE(m_view->controllerModel()->rowCount(), 4);
    // The S3 row belongs to project A alone.
    select(rowsOf(S3));
    QVERIFY(m_view->deleteAction()->isEnabled());
    m_view->deleteAction()->trigger();
    QCOMPARE(UndoController::instance()->stack()->count(), 1);
    QCOMPARE(m_view->projectModel()->rowCount(), 1);
    QCOMPARE(m_view->controllerModel()->rowCount(), 1);
    // The management panel's list has to shrink along with the table.
    QCOMPARE(m_view->projectManagement()->findChild<QListView *>()->model()->rowCount(), 1);
    // Nothing of the deleted project stays selected.
    QVERIFY(m_view->selection().projectIds().none());
    QVERIFY(!m_view->deleteAction()->isEnabled());
    UndoController::instance()->stack()->undo();
    QCOMPARE(m_view->projectModel()->rowCount(), 2);
    QCOMPARE(m_view->controllerModel()->rowCount(), 4);
}

// Widths are stored in points, 72 to the inch, so that they keep their size across screens. 192
// pixels at 96 dpi are 192 * 72 / 96 = 144 points, and at 192 dpi these become 144 * 192 / 72 =
// 384 pixels.
void tst_ProjectsViewWidget::columnWidthsInPoints()
{
    m_location.import({QStringLiteral("a")});
    openView();
    QHeaderView *header = m_view->tableView()->horizontalHeader();
    // The "Project" column at 192 pixels on a 96 dpi screen.
    header->resizeSection(0, 192);
    // The stored key is not the header section: section 0 is kept under key 1.
    QCOMPARE(viewState()->columnWidth(1), 144);
    QCOMPARE(m_committed, 1);
    // Resizing a column is committed to the location but cannot be undone.
    QCOMPARE(UndoController::instance()->stack()->count(), 0);
    // The "Type" column is not remembered.
    header->resizeSection(3, 150);
    // The single entry is still the width of section 0; resizing section 3 neither stores nor
    // commits anything.
    QCOMPARE(viewState()->columnWidths().size(), size_t(1));
    QCOMPARE(m_committed, 1);

    // Another view of the location on a 192 dpi screen.
    m_view->locationClosed();
    m_view.reset();
    m_view = std::make_unique<ProjectsViewWidget>(nullptr, false, nullptr, m_location.nodes.get());
    // The resolution has to be set before locationOpened, which restores the widths and converts
    // them with it.
    m_view->setScreenDpi(192);
    m_view->locationOpened();
    QCOMPARE(m_view->tableView()->horizontalHeader()->sectionSize(0), 384);
    // Restoring writes nothing back.
    QCOMPARE(viewState()->columnWidth(1), 144);
    QCOMPARE(m_committed, 1);

    // A damaged width sizes nothing.
    const int controllerWidth = m_view->tableView()->horizontalHeader()->sectionSize(2);
    // Writes a width of 0 under key 2, the key of section 2, past the view.
    ShowTest::edit([] {
        Archive::ObjectPtr<Vesk::ProjectViewState> state = Archive::editObject(
            Vesk::ShowArray::UserInterfaceState, Vesk::FixedObject::ProjectViewState, 0);
        state->setColumnWidth(2, 0);
    });
    // The transponder was connected to the first view, so the change is handed to the second one
    // directly.
    m_view->onViewStateChange(Archive::ObjectChangeSignal(0, qint32(Vesk::ShowArray::UserInterfaceState),
                                                          qint32(Vesk::FixedObject::ProjectViewState), viewState(),
                                                          {}));
    // A width of 0 is ignored: section 2 keeps its size instead of vanishing, and section 0 keeps
    // its restored 384 pixels.
    QCOMPARE(m_view->tableView()->horizontalHeader()->sectionSize(2), controllerWidth);
    QCOMPARE(m_view->tableView()->horizontalHeader()->sectionSize(0), 384);
}

// Pairs a header section with the key under which the view state remembers it. The two numberings
// differ, for example section 4 has key 3 and section 5 has key 4; Type and Replication have no
// key.
void tst_ProjectsViewWidget::sortIsRemembered_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("key"); // 0: not remembered

    QTest::newRow("Controller") << 2 << 2;
    QTest::newRow("Serial Number") << 4 << 3;
    QTest::newRow("Address") << 5 << 4;
    QTest::newRow("Type") << 3 << 0;
    QTest::newRow("Replication") << 1 << 0;
}

// For a column without a key the stored sort stays at its default, key 1 ascending, and nothing is
// committed. For the others the key and the descending order are stored with one commit.
void tst_ProjectsViewWidget::sortIsRemembered()
{
    QFETCH(int, column);
    QFETCH(int, key);

    m_location.import({QStringLiteral("a")});
    openView();
    QHeaderView *header = m_view->tableView()->horizontalHeader();
    header->setSortIndicator(column, Qt::DescendingOrder);
    QCOMPARE(viewState()->sortColumn(), key == 0 ? 1 : key);
    QCOMPARE(viewState()->isSortAscending(), key == 0);
    QCOMPARE(m_committed, key == 0 ? 0 : 1);
    if (key == 0)
        return;

    // A new view sorts as the location remembers.
    m_view->locationClosed();
    m_view.reset();
    m_view = std::make_unique<ProjectsViewWidget>(nullptr, false, nullptr, m_location.nodes.get());
    m_view->locationOpened();
    // The stored key is turned back into a header section here: key 3 has to give section 4 again.
    QCOMPARE(m_view->tableView()->horizontalHeader()->sortIndicatorSection(), column);
    QCOMPARE(m_view->tableView()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(m_committed, 1);
}

// Closing the location empties both models and the selection and leaves the view in its empty
// state. The last check relies on QObject::disconnect returning false when there was no connection
// left to break.
void tst_ProjectsViewWidget::closingEmpties()
{
    m_location.import({QStringLiteral("a")});
    openView();
    hearNodes();
    select(rowsOf(S2));
    QVERIFY(m_view->webInterfaceAction()->isEnabled());
    m_view->locationClosed();
    QCOMPARE(m_view->projectModel()->rowCount(), 0);
    QCOMPARE(m_view->controllerModel()->rowCount(), 0);
    QCOMPARE(m_view->selection().rowCount(), 0);
    QVERIFY(!m_view->deleteAction()->isEnabled());
    QVERIFY(!m_view->webInterfaceAction()->isEnabled());
    QVERIFY(!m_view->manageProjectsAction()->isEnabled());
    QVERIFY(m_view->findChild<QWidget *>(QStringLiteral("emptyLoadButton"))->isVisibleTo(m_view.get()));
    // The node controller no longer reaches the view.
    QVERIFY(!QObject::disconnect(m_location.nodes.get(), &NodeController::nodeFound, m_view.get(), nullptr));
}

void tst_ProjectsViewWidget::developerAction_data()
{
    QTest::addColumn<bool>("developerMode");
    QTest::newRow("developer") << true;
    QTest::newRow("user") << false;
}

// The action exists only in developer mode and is a null pointer otherwise. Its presence and
// shortcut are checked, but it is not triggered.
void tst_ProjectsViewWidget::developerAction()
{
    QFETCH(bool, developerMode);
    openView(developerMode);
    QAction *crash = m_view->developerAction();
    QCOMPARE(crash != nullptr, developerMode);
    if (!crash)
        return;
    // A shortcut limited to a widget and its children works only if the action has been added to
    // that widget.
    QVERIFY(m_view->actions().contains(crash));
    QCOMPARE(crash->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+Alt+Q")));
    QCOMPARE(crash->shortcutContext(), Qt::WidgetWithChildrenShortcut);
}

void tst_ProjectsViewWidget::delegateAddressEditor()
{
    m_location.import({QStringLiteral("a")});
    openView();
    QTableView *table = m_view->tableView();
    const QModelIndex cell = rowsOf(S3).first().siblingAtColumn(ControllerModel::AddressColumn);
    // An item view creates its editors as children of the viewport, which is where the next line
    // looks for it.
    table->edit(cell);
    auto *editor = table->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    QCOMPARE(editor->placeholderText(), QStringLiteral("IP/Hostname(:Port)"));
    QVERIFY(!editor->hasFrame());
    // A leading hyphen can never become a host name by typing on, so the result is Invalid and not
    // Intermediate.
    QString text = QStringLiteral("-x.example.org");
    int position = 0;
    QCOMPARE(editor->validator()->validate(text, position), QValidator::Invalid);
    text = QStringLiteral("ctrl.example.org:8080");
    QCOMPARE(editor->validator()->validate(text, position), QValidator::Acceptable);
    // setText does not run the validator, so a port beyond the range gets into the field. The cell
    // then shows the largest possible port, 65535.
    editor->setText(QStringLiteral("10.0.0.5:99999"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits from the event loop.
    QTRY_COMPARE(cell.data().toString(), QStringLiteral("10.0.0.5:65535"));
    // Unlike the view state and the password, an edited address is an undo step.
    QCOMPARE(UndoController::instance()->stack()->count(), 1);

    // The lock sits 2 pixels in, centred in the cell's height.
    const ControllerDelegate *delegate = qobject_cast<ControllerDelegate *>(table->itemDelegate());
    QCOMPARE(delegate->lockPixmap().isNull(), false);
    // A pixmap's size counts device pixels; dividing by the ratio gives the logical size that the
    // cell rectangle uses.
    const QSize lock = delegate->lockPixmap().size() / delegate->lockPixmap().devicePixelRatio();
    // In a cell at x 10 the lock starts at 10 + 2 = 12. Its height is centred with the half pixel
    // cut off: a lock 12 high in a cell 21 high would sit int(4.5) = 4 below the top.
    QCOMPARE(delegate->lockPosition(QRect(10, 20, 80, 21)), QPoint(12, 20 + int((21 - lock.height()) * 0.5)));
}

// Writes the pictures of the view when STRELL_PROJECTS_VIEW_SCREENSHOTS gives a file prefix:
// one controller online (waiting for its password), one on wrong firmware, one offline, and
// then the login panel over them.
void tst_ProjectsViewWidget::screenshots()
{
    const QString prefix = qEnvironmentVariable("STRELL_PROJECTS_VIEW_SCREENSHOTS");
    if (prefix.isEmpty())
        QSKIP("The pictures are taken only when STRELL_PROJECTS_VIEW_SCREENSHOTS names their path's start");
    // A second simulator answers for S3 with version 2.7.6 where S1 reports 2.7.7. Nothing answers
    // for S2, which makes it the offline row.
    SimulatedController wrongFirmware;
    QString error;
    const SimulatedController::Pairs pairs{{"type", "GVJ"},     {"serial", S3},   {"port", TestPorts::text(184)},
                                           {"version", "2.7.6"}, {"subnet", "8"}, {"web", "8080/443"}};
    QVERIFY2(wrongFirmware.start({{QStringLiteral("127.0.0.4"), pairs, QJsonObject()}}, &error), qPrintable(error));
    m_location.import({QStringLiteral("a")});
    // Gives the imported project a readable name for the picture; it is the first one in the
    // location and so has id 0.
    ShowTest::edit([] {
        Archive::ObjectPtr<Vesk::Project> project = Archive::editObject(Vesk::ShowArray::Project, 0, 0);
        project->setName(QStringLiteral("Foyer"));
    });
    const NodeKey s1(Gvj, S1);
    const NodeKey s3(Gvj, S3);
    m_location.clock->advance(2500);
    // Both simulators have to be found, and S1 has to ask for its password, before the view is
    // built and photographed.
    QVERIFY(QTest::qWaitFor(
        [&] { return m_location.nodes->nodeKeys().contains(s1) && m_location.nodes->nodeKeys().contains(s3); },
        15000));
    QVERIFY(QTest::qWaitFor(
        [&] { return NodeControllerTestAccess::authNonce(*m_location.nodes, s1) == nonce; }, 15000));

    // The header bar is laid out separately from the view, so a window of its own brings the two
    // together for one picture.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = std::make_unique<ProjectsViewWidget>(m_sync.get(), false, nullptr, m_location.nodes.get());
    m_view->locationOpened();
    layout->addWidget(m_view->headerBar());
    layout->addWidget(m_view.get());
    window.resize(1100, 260);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    m_view->tableView()->resizeColumnsToContents();
    select(rowsOf(S1));
    // Lets pending layout and paint events run, so that the picture shows the new selection.
    QCoreApplication::processEvents();
    QVERIFY(window.grab().save(prefix + QStringLiteral("projects.png")));

    m_view->loginAction()->trigger();
    // Typed without Return, so the panel stays open for the picture.
    QTest::keyClicks(m_view->loginWidget()->findChild<QLineEdit *>(), QStringLiteral("secret"));
    QCoreApplication::processEvents();
    QVERIFY(window.grab().save(prefix + QStringLiteral("login.png")));
    m_view->locationClosed();
    // The layout made the window the view's parent, and a parent deletes its children. Resetting
    // the view while the window still exists takes it out of there and avoids a second deletion.
    m_view.reset();
}

QTEST_MAIN(tst_ProjectsViewWidget)
#include "tst_projectsviewwidget.moc"
