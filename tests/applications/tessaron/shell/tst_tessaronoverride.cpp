// The Override tab of the real program over simulated controllers on loopback: a click on a
// playlist button asks every unit of the imported project's controller to start the playlist, or
// to stop it while the page shows it running; a unit the program has not found gets nothing.
// Screenshots of the tab operating and in Edit mode are written when OVERRIDE_SCREENSHOT_DIR is
// set. One application object per process, in a private home, so main() makes it.
#include "applicationtestrun.h"
#include "shellwidgets/tessaronviewtabbar.h"
#include "shellwidgets/veskwindow.h"
#include "commands/importdraftelprojectscommand.h"
#include "commands/setoverridebackgroundimagepathcommand.h"
#include "commands/undocontroller.h"
#include "location/tessaronproject.h"
#include "lx_objects/controller.h"
#include "lx_objects/draftellayout.h"
#include "lx_objects/guifeatures.h"
#include "lx_objects/projectproperties.h"
#include "model/draftelprojectstore.h"
#include "model/overrideproperties.h"
#include "model/playlist.h"
#include "model/playlistdirectory.h"
#include "model/showdatabaselayout.h"
#include "network/nodecontroller.h"
#include "nodecontrollertesting.h"
#include "playlists/overridepropertieswidget.h"
#include "playlists/overrideviewwidget.h"
#include "playlists/playlistarchivemodel.h"
#include "playlists/playlistoverridewidget.h"
#include "playlists/playlistpagefiltermodel.h"
#include "shell/applicationlaunchedevent.h"
#include "shell/mainwindowsgui.h"
#include "shell/showlaunchdialogevent.h"
#include "shell/tessaronapp.h"
#include "simulatedcontroller.h"
#include "testports.h"

#include "draftelprojectfiles.h"
#include "filetesthelpers.h"
#include "hostileimages.h"
#include "programhome.h"
#include "recordingprompt.h"
#include "scriptedfilechooser.h"

#include "archive/databases.h"
#include "archive/editing.h"
#include "archive/objectaccess.h"
#include "net/networksettings.h"
#include "utils/messageprompt.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QQuickItem>
#include <QQuickWindow>
#include <QMouseEvent>
#include <QToolBar>
#include <QQuickWidget>
#include <QToolButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

const QUuid projectUuid(QStringLiteral("{2f6d0b8e-41c7-4a3d-9e5b-7c1a0d3e8f21}"));
constexpr quint8 ControllerKind = 4;
constexpr Archive::ObjectId PlaylistId = 7;

// The playlist messages (type 55) a unit at the address received, as hex.
QStringList playlistMessages(const SimulatedController &sim, const QString &address)
{
    QStringList messages;
    const QString prefix = QStringLiteral("tcp %1 ").arg(address);
    for (const QString &line : sim.lines()) {
        if (!line.startsWith(prefix))
            continue;
        const QString hex = line.mid(prefix.size()).trimmed();
        if (hex.mid(16, 4) == QLatin1String("0037"))
            messages << hex;
    }
    return messages;
}

} // namespace

class tst_TessaronOverride : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void noProjectSendsNothing();
    void clickStartsOnEveryUnit_data();
    void clickStartsOnEveryUnit();
    void accessLevelReachesTab_data();
    void accessLevelReachesTab();
    void backgroundImage_data();
    void backgroundImage();
    void chosenBackgroundIsReadFirst_data();
    void chosenBackgroundIsReadFirst();
    void clickOnTheSelectedButtonKeepsIt();
    void dragMovesAButtonOnlyWhenUnlocked_data();
    void dragMovesAButtonOnlyWhenUnlocked();
    void screenshots();
    void cleanupTestCase();

private:
    TessaronApp *app() const { return TessaronApp::instance(); }
    MainWindowsGui *gui() const { return qobject_cast<MainWindowsGui *>(TessaronGui::instance()); }
    OverrideViewWidget *view() const
    {
        return qobject_cast<OverrideViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Override));
    }
    void openWithPlaylists();
    void importProject();
    QQuickItem *button(Archive::ObjectId id) const;
    void click(Archive::ObjectId id);
    void press(Archive::ObjectId id);
    void waitForUnits();

    QTemporaryDir m_dir;
    SimulatedController m_sim;
    QString m_projectFile;
    bool m_imported = false;
};

void tst_TessaronOverride::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(app());
    NodeController *nodes = NodeController::instance();
    QVERIFY(nodes);
    nodes->stop();
    NodeTesting::useLoopbackOnly(*nodes);
    nodes->start();

    // Units A1 and B2 play; C3 asks for a password nobody gave, so it is found and never logged
    // in to; D4, the project's fourth replication, is nowhere to be found.
    const int firstPort = TestPorts::port(420);
    QList<SimulatedController::Node> played;
    const QStringList serials{QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("C3")};
    for (int n = 0; n < serials.size(); ++n) {
        const SimulatedController::Pairs pairs{{"type", "GVJ"},
                                               {"serial", serials.at(n)},
                                               {"port", QString::number(firstPort + n)},
                                               {"version", "2.7.7"},
                                               {"subnet", "8"}};
        played.append({QStringLiteral("127.0.0.%1").arg(n + 2), pairs,
                       QJsonObject{{"port", firstPort + n}, {"nodeType", int(ControllerKind)}, {"serial", serials.at(n)},
                                   {"status", QJsonObject{{"uuid", projectUuid.toString()}}}}});
    }
    played.last().tcp.insert(QStringLiteral("password"), QStringLiteral("unknown to the program"));
    QString error;
    QVERIFY2(m_sim.start(played, &error), qPrintable(error));

    m_projectFile = m_dir.filePath(QStringLiteral("site.wq2"));
    QVERIFY(DraftelProjectFiles::writeProjectWith(
        m_projectFile, m_dir.filePath(QStringLiteral("scratch")), projectUuid, 1, [](int db) {
            Archive::EditTransaction transaction(db);
            auto *features = new GuiFeatures;
            features->setFeature(37, 0);
            DraftelProjectFiles::addWithId(DraftelArray::Misc, 2, features, db);
            auto *properties = new ProjectProperties;
            properties->displayName = QStringLiteral("Site");
            properties->defaultController = 0;
            DraftelProjectFiles::addWithId(DraftelArray::Misc, 0, properties, db);
            auto *controller = new Controller;
            controller->setKind(ControllerKind);
            controller->setNumber(1);
            controller->setReplication(1, {QStringLiteral("A1"), 0});
            controller->setReplication(2, {QStringLiteral("B2"), 0});
            controller->setReplication(3, {QStringLiteral("C3"), 0});
            controller->setReplication(4, {QStringLiteral("D4"), 0});
            DraftelProjectFiles::addWithId(DraftelArray::Controller, 0, controller, db);
            transaction.commit();
        }));
}

void tst_TessaronOverride::cleanupTestCase()
{
    if (app()->project() && app()->project()->databaseId() != -1) {
        app()->setModifiedState(false);
        app()->closeProject(nullptr);
    }
}

// A new location with playlists 0 to 7, shown on the Override tab of the first window.
void tst_TessaronOverride::openWithPlaylists()
{
    if (!app()->project() || app()->project()->databaseId() == -1) {
        QVERIFY(app()->newProject());
        Archive::EditTransaction transaction(0);
        Archive::ObjectPtr<Vesk::PlaylistDirectory> directory =
            Archive::editObject(Vesk::ShowArray::Misc, Vesk::FixedObject::PlaylistDirectory, 0);
        for (quint32 n = 0; n <= PlaylistId; ++n) {
            auto *playlist = new Vesk::Playlist;
            playlist->setNumber(n + 1);
            playlist->setName(n == PlaylistId ? QStringLiteral("Evening") : QString());
            playlist->setButtonBackgroundColour(n == PlaylistId ? 0xff3a7bd5 : 0xffc0e3ff);
            Archive::ObjectId id = n;
            Archive::addObject(Vesk::ShowArray::Playlist, id, Archive::ObjectPtr<>(playlist), 0);
            directory->insertEntry(n + 1, id);
        }
        transaction.commit();
        app()->setModifiedState(false);
    }
    VeskWindow *window = gui()->windows().value(0);
    QVERIFY(window);
    gui()->activateView(TessaronViewTabBar::Override);
    window->resize(1280, 800);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The edit above was no command: the pages are cut as after one, once its changes are in.
    QTRY_COMPARE(gui()->playlistModel()->rowCount(), int(PlaylistId) + 1);
    view()->archiveEdited();
    QCOMPARE(view()->page()->pageModel()->rowCount(), int(PlaylistId) + 1);
}

void tst_TessaronOverride::importProject()
{
    if (m_imported)
        return;
    RecordingPrompt prompt;
    QVERIFY(UndoController::instance()->pushIfExecutable(new ImportDraftelProjectsCommand(QStringList{m_projectFile})));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(prompt.shown.size(), 0);
    QCOMPARE(Archive::objectCount(Vesk::ShowArray::Project, 0), 1);
    m_imported = true;
}

void tst_TessaronOverride::waitForUnits()
{
    NodeController *nodes = NodeController::instance();
    for (const QString &serial : {QStringLiteral("A1"), QStringLiteral("B2")}) {
        const NodeKey key(ControllerKind, serial);
        const auto ready = [&] {
            return nodes->nodeKeys().contains(key) && nodes->sendPlaylistFeedbackRequest(key, projectUuid, false)
                && nodes->isAuthenticated(key);
        };
        QVERIFY2(QTest::qWaitFor(ready, 15000), qPrintable(serial));
    }
    const NodeKey locked(ControllerKind, QStringLiteral("C3"));
    QVERIFY(QTest::qWaitFor([&] { return nodes->sendPlaylistFeedbackRequest(locked, projectUuid, false); }, 15000));
    QVERIFY(!nodes->isAuthenticated(locked));
}

QQuickItem *tst_TessaronOverride::button(Archive::ObjectId id) const
{
    QQuickItem *root = view()->page()->rootObject();
    if (!root)
        return nullptr;
    // Delegates hang in the item tree, not below the root as QObjects.
    QList<QQuickItem *> items{root};
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeFirst();
        if (item->objectName() == QLatin1String("gridButton") && item->property("playlistId").toUInt() == id
            && item->isVisible())
            return item;
        items << item->childItems();
    }
    return nullptr;
}

// A mouse click on the playlist's button, where the user would click.
void tst_TessaronOverride::click(Archive::ObjectId id)
{
    QQuickItem *item = button(id);
    QVERIFY(item);
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(view()->page(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

// A screen reader's press on the playlist's button: the page's child of that name.
void tst_TessaronOverride::press(Archive::ObjectId id)
{
    QAccessibleInterface *page = QAccessible::queryAccessibleInterface(view()->page());
    QVERIFY(page);
    const QString name = view()->page()->pageModel()->index(view()->page()->pageModel()->rowOfObject(id), 0).data().toString();
    for (int n = 0; n < page->childCount(); ++n) {
        QAccessibleInterface *button = page->child(n);
        if (button && button->role() == QAccessible::Button && button->text(QAccessible::Name) == name) {
            QCOMPARE(button->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
            button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no button named ") + name));
}

// Without an imported project a click asks nobody, and nothing breaks: once a project is
// imported, the next click's command is the first each unit gets over its connection.
void tst_TessaronOverride::noProjectSendsNothing()
{
    openWithPlaylists();
    QCOMPARE(Archive::objectCount(Vesk::ShowArray::Project, 0), 0);
    waitForUnits();
    const int before[] = {playlistMessages(m_sim, QStringLiteral("127.0.0.2")).size(),
                          playlistMessages(m_sim, QStringLiteral("127.0.0.3")).size()};
    click(PlaylistId);
    importProject();
    click(PlaylistId);
    for (int n = 0; n < 2; ++n) {
        const QString address = QStringLiteral("127.0.0.%1").arg(n + 2);
        QTRY_VERIFY(playlistMessages(m_sim, address).size() > before[n]);
        QCOMPARE(playlistMessages(m_sim, address).size(), before[n] + 1);
    }
}

void tst_TessaronOverride::clickStartsOnEveryUnit_data()
{
    QTest::addColumn<bool>("running");
    QTest::addColumn<int>("playlist");
    QTest::addColumn<bool>("accessible"); // pressed through QAccessible instead of the mouse
    QTest::newRow("start") << false << int(PlaylistId) << false;
    QTest::newRow("stop while shown running") << true << int(PlaylistId) << false;
    QTest::newRow("playlist id 0") << false << 0 << false;
    QTest::newRow("start through the accessibility interface") << false << int(PlaylistId) << true;
    QTest::newRow("stop through the accessibility interface") << true << int(PlaylistId) << true;
}

// Each unit found of the controller the project names gets one 48-byte playlist command, all
// with the project's uuid, the playlist's id and one time stamp a second ahead; the running byte
// is what the page shows. C3, found but not logged in to, and D4, never found, get nothing; the
// others still do.
void tst_TessaronOverride::clickStartsOnEveryUnit()
{
    QFETCH(bool, running);
    QFETCH(int, playlist);
    QFETCH(bool, accessible);
    const Archive::ObjectId clicked = Archive::ObjectId(playlist);
    openWithPlaylists();
    importProject();
    waitForUnits();
    PlaylistArchiveModel *model = gui()->playlistModel();
    model->setFeedbackSource([running, clicked](quint32 id) {
        return id == clicked && running ? PlaylistFeedback{1, 0, 0} : PlaylistFeedback{};
    });
    model->pollFeedback();
    const QModelIndex row = view()->page()->pageModel()->index(view()->page()->pageModel()->rowOfObject(clicked), 0);
    QCOMPARE(row.data(PlaylistArchiveModel::RunningRole).toBool(), running);

    const int before[] = {playlistMessages(m_sim, QStringLiteral("127.0.0.2")).size(),
                          playlistMessages(m_sim, QStringLiteral("127.0.0.3")).size()};
    const qint64 earliest = QDateTime::currentMSecsSinceEpoch() + 1000;
    if (accessible)
        press(clicked);
    else
        click(clicked);
    const qint64 latest = QDateTime::currentMSecsSinceEpoch() + 1000;
    QStringList received;
    for (int n = 0; n < 2; ++n) {
        const QString address = QStringLiteral("127.0.0.%1").arg(n + 2);
        QTRY_COMPARE(playlistMessages(m_sim, address).size(), before[n] + 1);
        received << playlistMessages(m_sim, address).last();
    }
    QCOMPARE(received.at(0), received.at(1));
    // C3's connection carries a feedback request sent after the click: once it is there, so
    // would a command of the click's be.
    const QString locked = QStringLiteral("tcp 127.0.0.4 ");
    const int lockedLines = m_sim.lines().filter(locked).size();
    QVERIFY(NodeController::instance()->sendPlaylistFeedbackRequest(NodeKey(ControllerKind, QStringLiteral("C3")),
                                                                    projectUuid, false));
    QTRY_VERIFY(m_sim.lines().filter(locked).size() > lockedLines);
    QCOMPARE(playlistMessages(m_sim, QStringLiteral("127.0.0.4")).size(), 0);
    const QByteArray message = QByteArray::fromHex(received.at(0).toLatin1());
    QCOMPARE(message.size(), 48);
    QCOMPARE(message.mid(12, 16), projectUuid.toRfc4122());
    QCOMPARE(message.mid(28, 4).toHex(), QByteArray::number(playlist, 16).rightJustified(8, '0'));
    QCOMPARE(quint8(message.at(32)), quint8(running ? 1 : 0));
    const qint64 stamp = qint64(qFromBigEndian<quint64>(message.constData() + 40));
    QVERIFY2(stamp >= earliest && stamp <= latest, qPrintable(QString::number(stamp)));
    model->setFeedbackSource({});
}

void tst_TessaronOverride::accessLevelReachesTab_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("edits");
    QTest::newRow("admin") << 0 << true;
    QTest::newRow("schedule") << 1 << true;
    QTest::newRow("override") << 2 << false;
}

// The windows pass the signed-in user's level on to the tab: an Override user gets no Edit, and
// a move arriving anyway stores nothing.
void tst_TessaronOverride::accessLevelReachesTab()
{
    QFETCH(int, level);
    QFETCH(bool, edits);
    openWithPlaylists();
    view()->editAction()->setChecked(true);
    gui()->setAccessLevel(level);
    QCOMPARE(view()->editAction()->isVisible(), edits);
    QCOMPARE(!view()->sidePanel()->isHidden(), edits);
    UndoController::instance()->clear();
    view()->page()->moveButton(1, 0);
    QCOMPARE(UndoController::instance()->stack()->count(), edits ? 1 : 0);
    if (edits)
        UndoController::instance()->stack()->undo();
    UndoController::instance()->clear();
    view()->editAction()->setChecked(false);
    gui()->setAccessLevel(0);
}

// The page's background is read within the bounded reader's limits through its image provider,
// never by QML's own reader: a file claiming far more pixels than it holds shows no background,
// and a real one shows, from a path with characters a URL must escape.
void tst_TessaronOverride::backgroundImage_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("shown"); // invalid: no background

    QImage picture(64, 40, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 60));
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    QVERIFY(picture.save(&png, "PNG"));
    QTest::newRow("picture") << png.data() << QSize(64, 40);
    QTest::newRow("29-byte GIF of a 32768 x 8000 screen")
        << HostileImages::bareGif(QSize(32768, 8000), QSize(1, 1)) << QSize();
    QTest::newRow("PNG header of 20000 x 20000") << HostileImages::pngHeader(QSize(20000, 20000)) << QSize();
}

void tst_TessaronOverride::backgroundImage()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, shown);
    openWithPlaylists();
    const QString path = m_dir.filePath(QStringLiteral("back ground #1 %25.png"));
    FileTest::writeFile(path, bytes);
    QVERIFY(UndoController::instance()->pushIfExecutable(new SetOverrideBackgroundImagePathCommand(path)));
    QCoreApplication::sendPostedEvents();

    QQuickItem *root = view()->page()->rootObject();
    QVERIFY(root);
    QQuickItem *background = nullptr;
    for (QQuickItem *item : root->childItems()) {
        if (item->property("source").toUrl().scheme() == QLatin1String("image"))
            background = item;
    }
    QVERIFY(background);
    QCOMPARE(background->property("source").toUrl().host(), QStringLiteral("override_background"));
    // Image.Ready is 1, Image.Error 3.
    QTRY_VERIFY(background->property("status").toInt() != 2);
    QCOMPARE(background->property("status").toInt(), shown.isValid() ? 1 : 3);
    QCOMPARE(background->property("sourceSize").toSize(), shown.isValid() ? shown : QSize(0, 0));
    if (shown.isValid()) {
        const QImage page = view()->page()->grabFramebuffer();
        QCOMPARE(page.pixelColor(2, page.height() - 3), QColor(200, 30, 60));
    }
    UndoController::instance()->stack()->undo();
    QCOMPARE(background->property("source").toUrl(), QUrl());
}

// A background chosen with Browse is read by the bounded reader before it is taken: a picture
// that the page's reader would refuse is not set, and a message names the file and why.
void tst_TessaronOverride::chosenBackgroundIsReadFirst_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("why"); // empty: taken

    QImage picture(64, 40, QImage::Format_RGB32);
    picture.fill(QColor(20, 90, 160));
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    QVERIFY(picture.save(&png, "PNG"));
    QTest::newRow("picture") << png.data() << QString();
    QTest::newRow("PNG of 40000 x 2") << HostileImages::pngHeader(QSize(40000, 2)) << QStringLiteral("40000 x 2");
    QTest::newRow("SVG drawing another file") << HostileImages::svgNaming(QStringLiteral("/etc/hostname"))
                                              << QStringLiteral("SVG format");
    QTest::newRow("ICO") << HostileImages::icoClaiming(0xffffffffu) << QStringLiteral("ICO format");
}

void tst_TessaronOverride::chosenBackgroundIsReadFirst()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, why);
    openWithPlaylists();
    const QString path = m_dir.filePath(QStringLiteral("chosen.png"));
    FileTest::writeFile(path, bytes);
    view()->editAction()->setChecked(true);
    OverridePropertiesWidget *form = view()->propertiesForm();
    QVERIFY(form);
    QTRY_VERIFY(form->backgroundImageBrowseButton->isVisible());

    ScriptedFileChooser chooser;
    chooser.answers = {{path}};
    RecordingPrompt prompt;
    QTest::mouseClick(form->backgroundImageBrowseButton, Qt::LeftButton);
    QCOMPARE(chooser.shown.size(), 1);
    const Archive::ObjectPtr<Vesk::OverrideProperties> stored =
        Archive::findObject(Vesk::ShowArray::Misc, Vesk::FixedObject::OverrideProperties, 0);
    QVERIFY(stored);
    if (why.isEmpty()) {
        QCOMPARE(prompt.shown.size(), 0);
        QCOMPARE(stored->backgroundImagePath(), path);
        QCOMPARE(form->backgroundImageNameDisplay->text(), QStringLiteral("chosen.png"));
        UndoController::instance()->stack()->undo();
    } else {
        QCOMPARE(prompt.shown.size(), 1);
        QCOMPARE(prompt.shown[0].title, QStringLiteral("Select an image"));
        QCOMPARE(prompt.shown[0].text, QStringLiteral("The image cannot be used."));
        QVERIFY2(prompt.shown[0].informativeText.contains(QStringLiteral("chosen.png"))
                     && prompt.shown[0].informativeText.contains(why),
                 qPrintable(prompt.shown[0].informativeText));
        QCOMPARE(stored->backgroundImagePath(), QString());
        QCOMPARE(UndoController::instance()->stack()->count(), 0);
        QCOMPARE(form->backgroundImageNameDisplay->text(), QStringLiteral("No background set"));
    }
    UndoController::instance()->clear();
    view()->editAction()->setChecked(false);
}

// In Edit mode a click makes its button the only selected one and the button form is told; a
// second click on that button changes no selection, so nothing is told again.
void tst_TessaronOverride::clickOnTheSelectedButtonKeepsIt()
{
    openWithPlaylists();
    PlaylistOverrideWidget *page = view()->page();
    view()->editAction()->setChecked(true);
    QSignalSpy told(page, &PlaylistOverrideWidget::editButtonProperties);
    const auto selectedRows = [page] {
        QList<int> rows;
        for (const QModelIndex &index : page->selectionModel()->selectedIndexes())
            rows << index.row();
        return rows;
    };
    constexpr Archive::ObjectId chosen = 3;
    const QList<int> chosenRow{page->pageModel()->rowOfObject(chosen)};
    click(chosen);
    QTRY_COMPARE(told.count(), 1);
    QCOMPARE(selectedRows(), chosenRow);
    const bitvector first = told.last().at(0).value<bitvector>();
    QVERIFY(first.test(chosen));
    QCOMPARE(first.count(), size_t(1));
    click(chosen);
    QCoreApplication::processEvents();
    QCOMPARE(told.count(), 1);
    QCOMPARE(selectedRows(), chosenRow);
    view()->editAction()->setChecked(false);
    QVERIFY(!page->selectionModel()->hasSelection());
}

void tst_TessaronOverride::dragMovesAButtonOnlyWhenUnlocked_data()
{
    QTest::addColumn<bool>("locked");
    QTest::newRow("locked: the button stays") << true;
    QTest::newRow("unlocked: the button moves") << false;
}

// In the User order, "Lock Button Positions" checked keeps the buttons where they are; unchecked,
// a button dragged with the mouse onto another takes its place. The tool button says which.
void tst_TessaronOverride::dragMovesAButtonOnlyWhenUnlocked()
{
    QFETCH(bool, locked);
    openWithPlaylists();
    {
        Archive::EditTransaction transaction(0);
        Archive::ObjectPtr<Vesk::OverrideProperties> properties =
            Archive::editObject(Vesk::ShowArray::Misc, Vesk::FixedObject::OverrideProperties, 0);
        properties->setPlaylistSort(Vesk::OverrideProperties::User);
        transaction.commit();
    }
    view()->editAction()->trigger();
    QAction *lock = view()->lockAction();
    QVERIFY(lock->isVisible());
    QVERIFY(lock->isChecked());
    if (!locked)
        lock->trigger();
    QCOMPARE(lock->isChecked(), locked);
    QToolButton *lockButton = nullptr;
    for (QToolButton *button : view()->toolBar()->findChildren<QToolButton *>())
        lockButton = button->defaultAction() == lock ? button : lockButton;
    QVERIFY(lockButton);
    QAccessibleInterface *lockAccessible = QAccessible::queryAccessibleInterface(lockButton);
    QVERIFY(lockAccessible);
    QCOMPARE(lockAccessible->text(QAccessible::Name), QStringLiteral("Lock Button Positions"));
    QCOMPARE(bool(lockAccessible->state().checked), locked);

    QQuickWidget *page = view()->page();
    QQuickItem *first = button(0);
    QQuickItem *third = button(2);
    QVERIFY(first && third);
    const QPoint from = first->mapToScene(QPointF(first->width() / 2, first->height() / 2)).toPoint();
    const QPoint to = third->mapToScene(QPointF(third->width() / 2, third->height() / 2)).toPoint();
    const int steps = 20;
    const int before = UndoController::instance()->stack()->index();
    // The page's own scene takes the mouse as the widget hands it on.
    QQuickWindow *scene = page->quickWindow();
    QTest::mousePress(scene, Qt::LeftButton, Qt::NoModifier, from);
    for (int n = 1; n <= steps; ++n)
        QTest::mouseMove(scene, from + (to - from) * n / steps, 10);
    QTest::mouseRelease(scene, Qt::LeftButton, Qt::NoModifier, to, 10);
    QCoreApplication::processEvents();
    QUndoStack *stack = UndoController::instance()->stack();
    if (locked) {
        QCOMPARE(stack->index(), before);
    } else {
        QCOMPARE(stack->index(), before + 1);
        QCOMPARE(stack->undoText(), QStringLiteral("Move playlist"));
        stack->undo();
    }
    view()->editAction()->trigger();
    QVERIFY(lock->isChecked());
}

void tst_TessaronOverride::screenshots()
{
    // Without OVERRIDE_SCREENSHOT_DIR the pictures go to a scratch folder: the grabs still run.
    QTemporaryDir scratch;
    QString folder = qEnvironmentVariable("OVERRIDE_SCREENSHOT_DIR");
    if (folder.isEmpty())
        folder = scratch.path();
    openWithPlaylists();
    PlaylistArchiveModel *model = gui()->playlistModel();
    model->setFeedbackSource([](quint32 id) {
        return id == PlaylistId ? PlaylistFeedback{1, 754000, 0} : PlaylistFeedback{};
    });
    model->pollFeedback();
    QTest::qWait(300);
    VeskWindow *window = gui()->windows().value(0);
    QVERIFY(window->grab().save(QDir(folder).filePath(QStringLiteral("54-override-operate.png"))));
    view()->editAction()->setChecked(true);
    view()->page()->selectionModel()->select(view()->page()->pageModel()->index(1, 0), QItemSelectionModel::ClearAndSelect);
    QTest::qWait(300);
    QVERIFY(window->grab().save(QDir(folder).filePath(QStringLiteral("54-override-edit.png"))));
    view()->editAction()->setChecked(false);
    model->setFeedbackSource({});
}

int main(int argc, char **argv)
{
    return runInProgram<tst_TessaronOverride>(argc, argv, [] {
        qputenv("QT_QUICK_BACKEND", "software");
        QCoreApplication::setOrganizationName(QStringLiteral("Velmora Ruvudeva"));
        QCoreApplication::setApplicationName(QStringLiteral("Tessaron"));
        NetworkSettings::setLoopbackAdmitted(true);
    });
}

#include "tst_tessaronoverride.moc"
