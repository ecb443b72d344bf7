// A field that holds the focus when its location goes, in the real program: the focus sits in one
// of the fields that commit when the focus leaves them, with nothing typed, and the keys of Exit,
// Close Location or Open (of another location) are typed into the window, or the same location
// is opened again from the recent list and its changes given up. The program must not
// end with an exception, and the location opened next must be as it was saved: no edit of the
// field reaches it. A value typed before the keys is one more change, asked about like any other.
// One application object per process, in a private home, so main() makes it.
#include "applicationtestrun.h"
#include "shellwidgets/tessaronviewtabbar.h"
#include "shellwidgets/veskwindow.h"
#include "commands/undocontroller.h"
#include "location/archiveproject.h"
#include "model/overrideproperties.h"
#include "commands/createpanoramacontentinstancecommand.h"
#include "commands/importdraftelprojectscommand.h"
#include "controllers/projectsviewwidget.h"
#include "controllertable/controllermodel.h"
#include "media/view/medialibrarywidget.h"
#include "model/mediaclip.h"
#include "model/mediaclipoperations.h"
#include "model/mediaclipundodata.h"
#include "model/panorama.h"
#include "model/panoramacontentinstance.h"
#include "model/showdatabaselayout.h"
#include "panorama/panoramaitempropertieswidget.h"
#include "panorama/panoramaplanscene.h"
#include "panorama/panoramapropertieswidget.h"
#include "panorama/panoramaviewwidget.h"
#include "playlists/overridepropertieswidget.h"
#include "playlists/overrideviewwidget.h"
#include "shell/mainwindowsgui.h"
#include "shell/tessaronapp.h"

#include "gui_kit/multilineedit.h"
#include "gui_kit/planview.h"
#include "gui_kit/popover.h"
#include "gui_kit/presetlistview.h"

#include "recordingprompt.h"
#include "synctestsite.h"
#include "scriptedfilechooser.h"

#include "archive/editing.h"
#include "archive/edittransaction.h"
#include "archive/objectaccess.h"
#include "archive/objectiterator.h"
#include "archive/typediterator.h"
#include "utils/messageprompt.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <optional>

namespace {

// Runs the real program through a table that crosses its editable fields with the ways of leaving
// a location, and through one case where a value is typed first. Setup builds two saved locations,
// then opens each and records its values as one text. A row opens the first location, puts the
// focus in a field, leaves, and checks prompts, undo stack and open file; where a location is open
// afterwards, its values are read again and compared with the recorded text. The tests share one
// running program, so each must end with no location open, and answers for the file chooser and
// prompts must be queued before the step that asks for them.
enum class Leave { Exit, Close, Open, Revert };

// What a stray commit of the first location's fields would change in the second: its override
// page, its panorama, the item on it, the clip's name and the controllers' addresses, as one text.
QString locationValues()
{
    // The text has no labels, so two texts compare by position alone. The values are gathered in
    // one fixed order, and a field that should be guarded has to be added here to be noticed.
    QStringList values;
    // A missing page adds nothing, which shortens the text, so it still differs from the text of a
    // location that has its page. The second location's page gives "5 6 9 31 17".
    const Archive::ObjectPtr<Vesk::OverrideProperties> page =
        Archive::findObject(Vesk::ShowArray::Misc, Vesk::FixedObject::OverrideProperties, 0);
    if (page)
        values << QString::number(page->rowCount()) << QString::number(page->columnCount())
               << QString::number(page->gridSpacing()) << QString::number(page->fontSize())
               << QString::number(page->footerFontSize());
    Archive::TypedIterator<Vesk::Panorama> it(Archive::objectIterator(Vesk::ShowArray::Panorama, 0));
    while (it.next()) {
        const Vesk::Panorama &panorama = *it.current();
        values << panorama.name() << QString::number(panorama.size().width())
               << QString::number(panorama.size().height()) << QString::number(panorama.gridSpacing())
               << QString::number(panorama.gridSubdivisions());
    }
    Archive::TypedIterator<Vesk::PanoramaContentInstance> items(Archive::objectIterator(Vesk::ShowArray::PanoramaContent, 0));
    while (items.next()) {
        const Vesk::PanoramaContentInstance &item = *items.current();
        values << QString::number(item.position().x()) << QString::number(item.position().y())
               << QString::number(item.width()) << QString::number(item.height());
    }
    Archive::TypedIterator<MediaClip> clips(Archive::objectIterator(Vesk::ShowArray::MediaClip, 0));
    while (clips.next())
        values << clips.current()->name();
    // Addresses are read through the table model of the Controllers view, not from the archive
    // like the values above. Without the main window, the view or a model, no address is added and
    // the function still returns.
    auto *gui = qobject_cast<MainWindowsGui *>(TessaronGui::instance());
    if (auto *controllers = gui ? qobject_cast<ProjectsViewWidget *>(gui->viewWidget(TessaronViewTabBar::Controllers)) : nullptr) {
        const QAbstractItemModel *model = controllers->tableView()->model();
        for (int row = 0; model && row < model->rowCount(); ++row)
            values << model->index(row, ControllerModel::AddressColumn).data().toString();
    }
    return values.join(QLatin1Char(' '));
}

} // namespace

// Qt Test stores data columns as meta types, so this must stand at global scope, after the enum
// and before the first use of Leave in addColumn or QFETCH.
Q_DECLARE_METATYPE(Leave)

class tst_TessaronPendingEdits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds these slots by name: initTestCase runs once before the tests, the slot ending
    // in _data fills the table for the test of the same name, and cleanupTestCase runs last.
    void initTestCase();
    void leaveWithFocusInField_data();
    void leaveWithFocusInField();
    void typedValueIsAskedAbout();
    void cleanupTestCase();

private:
    TessaronApp *app() const { return TessaronApp::instance(); }
    MainWindowsGui *gui() const { return qobject_cast<MainWindowsGui *>(TessaronGui::instance()); }
    // With an empty window list, value(0) gives a null pointer instead of failing, which is why
    // openFirst() checks the result before using it.
    VeskWindow *primary() const { return gui()->windows().value(0); }
    // A project object alone does not count as an open location: its database id must also differ
    // from -1.
    bool isOpen() const { return app()->project() && app()->project()->databaseId() != -1; }
    void makeLocation(const QString &path, bool changed);
    void openFirst();
    // The field of the view, shown and given the focus as a click would give it.
    QWidget *focusField(int view, const QString &name);
    // False means that no key was sent, because no window was active or the sequence was empty.
    bool type(const QKeySequence &keys);

    // Holds the controller project and both saved locations. The directory is deleted with this
    // object, so no file in it outlasts the run.
    QTemporaryDir m_dir;
    // Optional so that it starts in initTestCase() and ends in cleanupTestCase(), not with the
    // test object. Its answers are file lists, appended before the step that opens a chooser.
    std::optional<ScriptedFileChooser> m_chooser;
    QString m_project;
    QString m_first;
    QString m_second;
    // The expected texts, set once in initTestCase() and only compared afterwards.
    QString m_firstValues;
    QString m_secondValues;
};

void tst_TessaronPendingEdits::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(app());
    // Must exist before makeLocation(), which queues the paths for the import and for the save.
    m_chooser.emplace();
    // The offscreen platform's key scheme (Windows') binds no key to Quit; X11's binds Ctrl+Q.
    if (StrellApp::exitAction()->shortcut().isEmpty())
        StrellApp::exitAction()->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // An action without a shortcut could not be typed; checked here, it stops the run at once
    // instead of failing a row for each field.
    QVERIFY(!StrellApp::closeAction()->shortcut().isEmpty());
    QVERIFY(!StrellApp::openAction()->shortcut().isEmpty());
    // One controller with its unit, for the Controllers view's address cell.
    SyncTestSite::Unit unit;
    unit.serial = QStringLiteral("SN1001");
    m_project = SyncTestSite::writeProject(m_dir, QUuid::createUuid(), 3, {unit}, {QStringLiteral("Lobby")});
    QVERIFY(!m_project.isEmpty());
    m_first = m_dir.filePath(QStringLiteral("first.tsn"));
    m_second = m_dir.filePath(QStringLiteral("second.tsn"));
    // Both calls take the same steps; the flag only picks other values, so the two locations have
    // the same kinds of objects and differ in what the fields edit.
    makeLocation(m_first, false);
    makeLocation(m_second, true);
    // The expected values are read after opening the saved file, not while building it, so they
    // have been through the same save and load as the values compared later.
    QVERIFY(app()->openRecentProject(m_first));
    m_firstValues = locationValues();
    QVERIFY(app()->openRecentProject(m_second));
    m_secondValues = locationValues();
    // If the two texts were equal, a row that opens the second location could not tell its values
    // from those of the first.
    QVERIFY(m_firstValues != m_secondValues);
    // "Second" is the panorama name set in the last transaction of makeLocation(), so finding it
    // shows that those edits reached the file.
    QVERIFY(m_secondValues.contains(QLatin1String("Second")));
    // openFirst() opens a file only when none is open, so the second location must not stay open
    // for the first row.
    app()->closeProjectAction();
    QVERIFY(!isOpen());
}

void tst_TessaronPendingEdits::cleanupTestCase()
{
    m_chooser.reset();
    if (isOpen()) {
        // A test that failed midway can leave a location open with changes; the modified mark is
        // cleared before closing it.
        app()->setModifiedState(false);
        app()->closeProject(nullptr);
    }
}

// A saved location; the changed one has other values in every field the test focuses.
void tst_TessaronPendingEdits::makeLocation(const QString &path, bool changed)
{
    QVERIFY(app()->newProject());
    {
        // A clip for the Media Library's name editor, an item for the panorama item's fields.
        Archive::EditTransaction transaction(0);
        VeskOperations::MediaClipUndoData clip(0, -1);
        VeskOperations::addMediaClip([changed](MediaClip &made) { made.setName(changed ? QStringLiteral("Dusk") : QStringLiteral("Dawn")); }, clip);
        // The transaction is committed and its block left before the commands below are pushed.
        transaction.commit();
    }
    // The tests rely on a new location already having a panorama; the item is placed on the first
    // one found.
    Archive::TypedIterator<Vesk::Panorama> panoramas(Archive::objectIterator(Vesk::ShowArray::Panorama, 0));
    QVERIFY(panoramas.next());
    // The first location's item is asked for at 10,20 with size 64 by 32, the second's at 30,40
    // with size 96 by 48, so all four item fields differ.
    QVERIFY(UndoController::instance()->pushIfExecutable(new CreatePanoramaContentInstanceCommand(
        qint32(panoramas.current()->objectId()), -1, 0, changed ? QPoint(30, 40) : QPoint(10, 20),
        changed ? QSize(96, 48) : QSize(64, 32), 0)));
    // Queued before the command is built, so the path is there whenever the import asks for a
    // file.
    m_chooser->answers.append(QStringList{m_project});
    QVERIFY(UndoController::instance()->pushIfExecutable(new ImportDraftelProjectsCommand(QString())));
    // Events posted by the import are delivered before the undo stack is emptied and editing goes
    // on.
    QCoreApplication::sendPostedEvents();
    UndoController::instance()->clear();
    if (changed) {
        Archive::EditTransaction transaction(0);
        // editObject() gives an object to write to inside the transaction, where locationValues()
        // uses findObject() to read. The new values take effect with the commit below.
        const Archive::ObjectPtr<Vesk::OverrideProperties> page =
            Archive::editObject(Vesk::ShowArray::Misc, Vesk::FixedObject::OverrideProperties, 0);
        QVERIFY(page);
        page->setRowCount(5);
        page->setColumnCount(6);
        page->setGridSpacing(9);
        page->setFontSize(31);
        page->setFooterFontSize(17);
        Archive::TypedIterator<Vesk::Panorama> it(Archive::contextObjectIterator(Vesk::ShowArray::Panorama, 0));
        while (it.next()) {
            // The iterator is used only to find the id; the panorama is fetched again for editing.
            // Its part of the text becomes "Second 2222 1111 77 3".
            const Archive::ObjectPtr<Vesk::Panorama> panorama =
                Archive::editObject(Vesk::ShowArray::Panorama, it.current()->objectId(), 0);
            panorama->setName(QStringLiteral("Second"));
            panorama->setSize(QSize(2222, 1111));
            panorama->setGridSpacing(77);
            panorama->setGridSubdivisions(3);
        }
        transaction.commit();
    }
    // The new location has no file yet, so saving takes its path from the chooser.
    m_chooser->answers.append(QStringList{path});
    QVERIFY(app()->saveProject());
    QVERIFY(QFileInfo::exists(path));
    app()->closeProjectAction();
}

void tst_TessaronPendingEdits::openFirst()
{
    if (!isOpen())
        QVERIFY(app()->openRecentProject(m_first));
    // A location left open by a failed row is used again only if it is the first one and
    // unmodified; otherwise this check or the next one stops the test before any field is touched.
    QCOMPARE(app()->project()->filePath(), m_first);
    QVERIFY(!app()->project()->isModified());
    VeskWindow *window = primary();
    QVERIFY(window);
    window->resize(1280, 800);
    window->show();
    // A widget reports the focus only while its window is active, so the window must be exposed
    // and active before focusField() can succeed.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

QWidget *tst_TessaronPendingEdits::focusField(int view, const QString &name)
{
    // The name decides the route: the prefix "item.", the two names "controllers.address" and
    // "media.name", or else the object name of a field in the view's form. Each wait lasts up to
    // five seconds, and a field that never gets ready gives null, which the caller reports as a
    // failure.
    gui()->activateView(view);
    QWidget *form = nullptr;
    auto *panoramaView = qobject_cast<PanoramaViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Panorama));
    if (name.startsWith(QLatin1String("item."))) {
        // The one item on the panorama, selected as a click selects it.
        Popover::closeAllPopovers();
        auto *scene = static_cast<PanoramaPlanScene *>(panoramaView->planView()->planScene());
        if (!QTest::qWaitFor([scene] { return !scene->contentItems().empty(); }, 5000))
            return nullptr;
        // A selection is a set of bits indexed by the item's key in the scene, so an item with key
        // 7 is selected by setting bit 7 alone.
        bitvector one(PanoramaPlanScene::SelectionBits);
        one.set(size_t(scene->contentItems().begin()->first));
        scene->setSelection(one);
        form = panoramaView->itemPropertiesWidget();
        if (!QTest::qWaitFor([form] { return form->isVisible(); }, 5000))
            return nullptr;
        // Cuts off the five characters of "item.", so "item.xEditSpinBox" looks up the object
        // "xEditSpinBox".
        QWidget *field = form->findChild<QWidget *>(name.mid(5));
        if (!field || !QTest::qWaitFor([field] { return field->isVisible() && field->isEnabled(); }, 5000))
            return nullptr;
        field->setFocus(Qt::MouseFocusReason);
        return QTest::qWaitFor([field] { return field->hasFocus(); }, 5000) ? field : nullptr;
    }
    if (name == QLatin1String("controllers.address")) {
        // The first controller's address cell, as a double click or F2 opens its editor.
        auto *controllers = qobject_cast<ProjectsViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Controllers));
        QTableView *table = controllers ? controllers->tableView() : nullptr;
        if (!table || !QTest::qWaitFor([table] { return table->isVisible() && table->model()->rowCount() > 0; }, 5000))
            return nullptr;
        const QModelIndex cell = table->model()->index(0, ControllerModel::AddressColumn);
        table->setFocus(Qt::MouseFocusReason);
        table->setCurrentIndex(cell);
        table->edit(cell);
        QWidget *editor = nullptr;
        // The editor is a child of the viewport that exists only while the cell is edited, so each
        // poll looks it up again and stores what it finds.
        if (!QTest::qWaitFor([&] { return (editor = table->viewport()->findChild<QLineEdit *>()) && editor->hasFocus(); }, 5000))
            return nullptr;
        return editor;
    }
    if (name == QLatin1String("media.name")) {
        // The clip's name editor, as Rename opens it.
        MediaLibraryWidget *library = panoramaView->mediaLibrary();
        PresetListView *list = library->view();
        if (!QTest::qWaitFor([list] { return list->isVisible() && list->model() && list->model()->rowCount(list->rootIndex()) > 0; }, 5000))
            return nullptr;
        QModelIndex clip;
        // Rows are counted below the view's root index, not at the top of the model. The name
        // "Dawn" is given only to the first location's clip; if no row has it, the index stays
        // invalid and null is returned.
        for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
            const QModelIndex index = list->model()->index(row, 0, list->rootIndex());
            if (index.data().toString() == QLatin1String("Dawn"))
                clip = index;
        }
        if (!clip.isValid())
            return nullptr;
        // Triggering the action passes no clip, so focus, current index and selection are all set
        // on the clip beforehand.
        list->setFocus(Qt::MouseFocusReason);
        list->setCurrentIndex(clip);
        list->selectionModel()->select(clip, QItemSelectionModel::ClearAndSelect);
        library->renameAction()->trigger();
        QWidget *editor = nullptr;
        if (!QTest::qWaitFor([&] { return (editor = list->viewport()->findChild<MultiLineEdit *>()) && editor->hasFocus(); }, 5000))
            return nullptr;
        return editor;
    }
    if (view == TessaronViewTabBar::Override) {
        auto *override = qobject_cast<OverrideViewWidget *>(gui()->viewWidget(view));
        if (!override)
            return nullptr;
        // The edit action is a toggle and can still be on from an earlier row, as the program
        // keeps running; triggering it then would switch editing off.
        if (!override->editAction()->isChecked())
            override->editAction()->trigger();
        form = override->propertiesForm();
    } else {
        auto *panorama = qobject_cast<PanoramaViewWidget *>(gui()->viewWidget(view));
        if (!panorama)
            return nullptr;
        // The Panorama Properties pop-over, as its key opens it.
        QTest::keyClick(QApplication::activeWindow(), Qt::Key_I, Qt::ControlModifier);
        form = panorama->propertiesWidget();
        if (!form || !QTest::qWaitFor([form] { return form->isVisible(); }, 5000))
            return nullptr;
    }
    // The search stays within the view's own form because "gridSpacingEdit" names a field in both
    // the override form and the panorama form.
    QWidget *field = form ? form->findChild<QWidget *>(name) : nullptr;
    if (!field || !QTest::qWaitFor([field] { return field->isVisible() && field->isEnabled(); }, 5000))
        return nullptr;
    field->setFocus(Qt::MouseFocusReason);
    if (!QTest::qWaitFor([field] { return field->hasFocus(); }, 5000))
        return nullptr;
    return field;
}

bool tst_TessaronPendingEdits::type(const QKeySequence &keys)
{
    // The keys go to the window that is active now, not to the field, so they arrive as shortcuts
    // while the field keeps the focus.
    QWidget *active = QApplication::activeWindow();
    if (!active || keys.isEmpty())
        return false;
    QTest::keySequence(active, keys);
    return true;
}

void tst_TessaronPendingEdits::leaveWithFocusInField_data()
{
    QTest::addColumn<int>("view");
    QTest::addColumn<QString>("field");
    QTest::addColumn<Leave>("leave");
    // The label only names the row in the output; the view and the field name are what
    // focusField() uses.
    const struct
    {
        int view;
        const char *label;
        const char *field;
    } fields[] = {
        {TessaronViewTabBar::Override, "override number of rows", "rowEdit"},
        {TessaronViewTabBar::Override, "override number of columns", "columnEdit"},
        {TessaronViewTabBar::Override, "override grid spacing", "gridSpacingEdit"},
        {TessaronViewTabBar::Override, "override font size", "fontSizeEdit"},
        {TessaronViewTabBar::Override, "override footer font size", "footerFontSizeEdit"},
        {TessaronViewTabBar::Panorama, "panorama name", "nameEdit"},
        {TessaronViewTabBar::Panorama, "panorama width", "widthEdit"},
        {TessaronViewTabBar::Panorama, "panorama height", "heightEdit"},
        {TessaronViewTabBar::Panorama, "panorama grid spacing", "gridSpacingEdit"},
        {TessaronViewTabBar::Panorama, "panorama grid subdivisions", "gridSubdivisionsEdit"},
        {TessaronViewTabBar::Panorama, "panorama item X", "item.xEditSpinBox"},
        {TessaronViewTabBar::Panorama, "panorama item Y", "item.yEditSpinBox"},
        {TessaronViewTabBar::Panorama, "panorama item width", "item.widthEditSpinBox"},
        {TessaronViewTabBar::Panorama, "panorama item height", "item.heightEditSpinBox"},
        {TessaronViewTabBar::Panorama, "media library name", "media.name"},
        {TessaronViewTabBar::Controllers, "controller address", "controllers.address"},
    };
    const std::pair<Leave, const char *> leaves[] = {
        {Leave::Exit, "exit"},
        {Leave::Close, "close location"},
        {Leave::Open, "open another location"},
        {Leave::Revert, "open the same location again"}};
    // Sixteen fields times four ways of leaving make 64 rows, named like "panorama width, exit".
    // The values must follow the column order declared above: view, field, leave.
    for (const auto &field : fields) {
        for (const auto &[leave, name] : leaves)
            QTest::addRow("%s, %s", field.label, name) << field.view << QString::fromLatin1(field.field) << leave;
    }
}

void tst_TessaronPendingEdits::leaveWithFocusInField()
{
    QFETCH(int, view);
    QFETCH(QString, field);
    QFETCH(Leave, leave);
    openFirst();
    RecordingPrompt prompt;
    // Leaving may destroy the field. The guarded pointer then becomes null, and the step that
    // takes the focus away is skipped instead of using a deleted widget.
    const QPointer<QWidget> editor = focusField(view, field);
    QVERIFY2(editor, qPrintable(field + QStringLiteral(" shown and focused")));
    // Showing and focusing the field must not add a command itself; otherwise the count checked
    // after leaving would say nothing about the leaving.
    QCOMPARE(UndoController::instance()->stack()->count(), 0);

    switch (leave) {
    case Leave::Exit:
        QVERIFY(type(StrellApp::exitAction()->shortcut()));
        break;
    case Leave::Close:
        QVERIFY(type(StrellApp::closeAction()->shortcut()));
        break;
    case Leave::Open:
        // The chooser opens while the keys are handled, so its answer has to be queued first.
        m_chooser->answers.append(QStringList{m_second});
        QVERIFY(type(StrellApp::openAction()->shortcut()));
        break;
    case Leave::Revert:
        // Opening the file that is already open asks for a confirmation, recorded in asked;
        // questions, checked below for every row, must stay empty.
        prompt.answers.append(true);
        QVERIFY(app()->openRecentProject(m_first));
        QCOMPARE(prompt.asked.size(), 1);
        break;
    }
    QCoreApplication::sendPostedEvents();
    // On a desktop the hidden window loses the focus; offscreen the test takes it away.
    if (editor && editor->hasFocus())
        editor->clearFocus();
    // Gives a commit caused by the lost focus the chance to run, with whatever it posts, before
    // anything is checked.
    QCoreApplication::processEvents();
    // Nothing was typed: nothing to ask about, nothing to refuse.
    QCOMPARE(prompt.questions.size(), 0);
    QCOMPARE(prompt.shown.size(), 0);
    // With no location open there are no values to compare. Exit closes the location but the test
    // goes on, so the next row can open the first one again.
    if (leave == Leave::Exit || leave == Leave::Close) {
        QVERIFY(!isOpen());
        return;
    }
    QVERIFY(isOpen());
    QCOMPARE(app()->project()->filePath(), leave == Leave::Open ? m_second : m_first);
    // A stray commit of the first location's font size, for example, would replace the second's 31
    // and make the texts differ.
    QCOMPARE(locationValues(), leave == Leave::Open ? m_secondValues : m_firstValues);
    // Catches a commit that writes the value already there: the text would stay the same, but a
    // command would be on the stack.
    QCOMPARE(UndoController::instance()->stack()->count(), 0);
    QVERIFY(!app()->project()->isModified());
    app()->closeProjectAction();
    QVERIFY(!isOpen());
}

// A font size typed and not yet finished is a change: Exit asks about it, and once the user
// cancels, the location holds the value and the field has the focus again.
void tst_TessaronPendingEdits::typedValueIsAskedAbout()
{
    openFirst();
    RecordingPrompt prompt;
    // Queued before the keys, because the question comes up while they are handled.
    prompt.buttonAnswers.append(MessagePrompt::Cancel);
    auto *editor = qobject_cast<QAbstractSpinBox *>(focusField(TessaronViewTabBar::Override, QStringLiteral("fontSizeEdit")));
    QVERIFY(editor);
    // With the old number selected, the typed digits replace it instead of being added to it.
    editor->selectAll();
    // No Enter follows and the focus stays, so at this point the value is only text in the editor.
    QTest::keyClicks(editor, QStringLiteral("23"));
    QCOMPARE(editor->text(), QStringLiteral("23"));
    QVERIFY(type(StrellApp::exitAction()->shortcut()));
    QCOMPARE(prompt.questions.size(), 1);
    QVERIFY(isOpen());
    QVERIFY(app()->project()->isModified());
    const Archive::ObjectPtr<Vesk::OverrideProperties> page =
        Archive::findObject(Vesk::ShowArray::Misc, Vesk::FixedObject::OverrideProperties, 0);
    QVERIFY(page);
    // The stored page already holds 23 although the user cancelled: the pending text was committed
    // before the question, and cancelling does not take it back.
    QCOMPARE(int(page->fontSize()), 23);
    // Exactly one command: the value was committed once, not again when the prompt took the focus
    // or gave it back.
    QCOMPARE(UndoController::instance()->stack()->count(), 1);
    // The focus may come back only after further events, so this is retried instead of checked
    // once.
    QTRY_VERIFY(editor->hasFocus());

    // Asked again, the answer Discard closes it without another change.
    prompt.buttonAnswers.append(MessagePrompt::Discard);
    QVERIFY(type(StrellApp::closeAction()->shortcut()));
    // The count includes the question from Exit, so two means that closing asked exactly once
    // more.
    QCOMPARE(prompt.questions.size(), 2);
    QVERIFY(!isOpen());
}

// The callback sets the organization and application names, from which Qt derives the default
// places for settings and application data.
int main(int argc, char **argv)
{
    return runInProgram<tst_TessaronPendingEdits>(argc, argv, [] {
        QCoreApplication::setOrganizationName(QStringLiteral("Velmora Ruvudeva"));
        QCoreApplication::setApplicationName(QStringLiteral("Tessaron"));
    });
}

#include "tst_tessaronpendingedits.moc"
