/*
 * Exercises the project list model and the management panel on top of it against archive database
 * 0, which init creates anew for each test. An ArrayTransponder on the project array feeds the
 * model's update slot, so a committed transaction reaches the model without a call from the test.
 * The tests write through addProject and rename, call fill to load what the array holds, and then
 * compare row texts, object ids and emitted signals. The panel tests read through the panel's own
 * list view, which orders rows by name while the model keeps array order.
 */
#include "controllers/projectmanagementwidget.h"
#include "controllers/projectmodel.h"

#include "commands/undocontroller.h"
#include "model/project.h"
#include "model/showdatabase.h"
#include "model/showdatabaselayout.h"

#include "archive/arraytransponder.h"
#include "archive/databases.h"
#include "archive/editing.h"
#include "archive/edittransaction.h"
#include "archive/objectaccess.h"
#include "gui_kit/actiongrouplabel.h"
#include "gui_kit/themeinstallation.h"

#include "modeltexts.h"

#include <QAction>
#include <QListView>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QUndoStack>
#include <QtTest>

#include <memory>

namespace {

// Lets the test reach the overridden operations.
class ProjectPanel : public ProjectManagementWidget
{
public:
    using ProjectManagementWidget::deleteObjects;
    using ProjectManagementWidget::idForIndex;
    using ProjectManagementWidget::listView;
    using ProjectManagementWidget::ProjectManagementWidget;
    using ProjectManagementWidget::title;
};

} // namespace

// The list of imported projects and its management panel, over projects of a location that
// were stored without their project files: a name is all they need here.
class tst_ProjectModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installTheme(); }
    void init();
    void cleanup();

    void fillListsInArrayOrder();
    void changesApplyInPlace();
    void refreshNamesTellsTheNameColumn();
    void clearEmpties();
    void panelListsByNameWithoutDuplicate();
    void panelIdOfARowWithoutId();
    void panelDeletesTheSelection();

private:
    // Returns the id the archive gave. The first project of a new database gets id 0, which the
    // tests rely on when they rename project 0 or expect 0 from idForIndex.
    Archive::ObjectId addProject(const QString &name);
    void rename(Archive::ObjectId id, const QString &name);

    std::unique_ptr<ProjectModel> m_model;
    std::unique_ptr<Archive::ArrayTransponder> m_transponder;
};

void tst_ProjectModel::init()
{
    // create reports success as 0. If this comparison fails, QtTest skips the test function but
    // still runs cleanup, so cleanup has to cope with a database that is not there.
    QCOMPARE(Vesk::ShowDatabase::create(0), 0);
    Vesk::ShowDatabase::ensureFixedObjects(0);
    m_model = std::make_unique<ProjectModel>();
    m_transponder = std::make_unique<Archive::ArrayTransponder>(Vesk::ShowArray::Project, 0);
    // From here on commits are passed to the model, so the connection has to stand before a test
    // adds its first project.
    connect(m_transponder.get(), &Archive::ArrayTransponder::arrayChanged, m_model.get(), &ProjectModel::update);
}

// The undo stack is shared by the whole process and panelDeletesTheSelection compares its absolute
// count, so commands must not survive into the next test. The transponder goes before the model it
// feeds, and both go before the database is deleted.
void tst_ProjectModel::cleanup()
{
    UndoController::instance()->clear();
    m_transponder.reset();
    m_model.reset();
    if (Archive::databaseExists(0))
        Archive::deleteDatabase(0);
}

Archive::ObjectId tst_ProjectModel::addProject(const QString &name)
{
    Archive::EditTransaction transaction(0);
    // NoObject goes in as the id, and addObject replaces it with the one it assigned.
    Archive::ObjectId id = Archive::NoObject;
    auto *project = new Vesk::Project;
    project->setName(name);
    Archive::addObject(Vesk::ShowArray::Project, id, Archive::ObjectPtr<>(project), 0);
    transaction.commit();
    return id;
}

// Expects an existing id, as the edited object is used without a null check. Callers compare the
// model right after the return, so the new name has to arrive there without the event loop
// running.
void tst_ProjectModel::rename(Archive::ObjectId id, const QString &name)
{
    Archive::EditTransaction transaction(0);
    Archive::ObjectPtr<Vesk::Project> project = Archive::editObject(Vesk::ShowArray::Project, id, 0);
    project->setName(name);
    transaction.commit();
}

// Bridge is added before Atrium so that array order and alphabetical order differ: a model that
// sorted its rows would fail here.
void tst_ProjectModel::fillListsInArrayOrder()
{
    const Archive::ObjectId b = addProject(QStringLiteral("Bridge"));
    const Archive::ObjectId a = addProject(QStringLiteral("Atrium"));
    m_model->fill();
    QCOMPARE(rowTexts(*m_model), (QStringList{"Bridge", "Atrium"}));
    QCOMPARE(m_model->index(0, 0).data(ArchiveObjectModel::ObjectIdRole).toUInt(), b);
    QCOMPARE(m_model->index(1, 0).data(ArchiveObjectModel::ObjectIdRole).toUInt(), a);
    // Filling again lists each project once.
    m_model->fill();
    QCOMPARE(m_model->rowCount(), 2);
}

void tst_ProjectModel::changesApplyInPlace()
{
    const Archive::ObjectId first = addProject(QStringLiteral("Foyer"));
    const Archive::ObjectId second = addProject(QStringLiteral("Garden"));
    m_model->fill();

    // The spies are attached after fill, so they count just the signals that the following edits
    // cause.
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(m_model.get(), &QAbstractItemModel::modelReset);
    rename(second, QStringLiteral("Garden east"));
    QCOMPARE(rowTexts(*m_model), (QStringList{"Foyer", "Garden east"}));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);

    const Archive::ObjectId third = addProject(QStringLiteral("Hall"));
    QCOMPARE(rowTexts(*m_model), (QStringList{"Foyer", "Garden east", "Hall"}));
    QCOMPARE(m_model->index(2, 0).data(ArchiveObjectModel::ObjectIdRole).toUInt(), third);

    {
        // The inner block ends the transaction before the rows are compared. Removing row 0 moves
        // Garden east from row 1 to row 0.
        Archive::EditTransaction transaction(0);
        Archive::removeObject(Vesk::ShowArray::Project, Archive::findObject(Vesk::ShowArray::Project, first, 0), 0);
        transaction.commit();
    }
    QCOMPARE(rowTexts(*m_model), (QStringList{"Garden east", "Hall"}));
    // Rename, insertion and removal all went through without a reset, which would have cost an
    // attached view its selection.
    QCOMPARE(reset.count(), 0);
}

// refreshNames sends a single dataChanged from the first row to the last, limited to the display
// role. With two projects that is row 0 to row 1, and the texts stay as they were.
void tst_ProjectModel::refreshNamesTellsTheNameColumn()
{
    addProject(QStringLiteral("Foyer"));
    addProject(QStringLiteral("Garden"));
    m_model->fill();
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
    m_model->refreshNames();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex(), m_model->index(0, 0));
    QCOMPARE(changed.first().at(1).toModelIndex(), m_model->index(1, 0));
    QCOMPARE(changed.first().at(2).value<QVector<int>>(), QVector<int>{Qt::DisplayRole});
    QCOMPARE(rowTexts(*m_model), (QStringList{"Foyer", "Garden"}));

    // An empty list tells nothing.
    m_model->clear();
    // Drops the signal recorded above, so that the count covers the call on the empty model alone.
    changed.clear();
    m_model->refreshNames();
    QCOMPARE(changed.count(), 0);
}

void tst_ProjectModel::clearEmpties()
{
    addProject(QStringLiteral("Foyer"));
    m_model->fill();
    m_model->clear();
    QCOMPARE(m_model->rowCount(), 0);
}

// Names sort with their numbers read as numbers: Stairs 2 comes before Stairs 10, although a
// comparison by character would put the 1 of 10 first. The duplicate action exists but is hidden.
void tst_ProjectModel::panelListsByNameWithoutDuplicate()
{
    addProject(QStringLiteral("Stairs 10"));
    addProject(QStringLiteral("Atrium"));
    addProject(QStringLiteral("Stairs 2"));
    m_model->fill();
    ProjectPanel panel(m_model.get());
    panel.show();
    QCOMPARE(panel.title(), QStringLiteral("Project"));
    QCOMPARE(panel.findChild<ActionGroupLabel *>()->text(), QStringLiteral("Project"));
    QCOMPARE(rowTexts(*panel.listView()->model()), (QStringList{"Atrium", "Stairs 2", "Stairs 10"}));
    auto *duplicate = panel.findChild<QAction *>(QStringLiteral("duplicateAction"));
    QVERIFY(duplicate);
    QVERIFY(!duplicate->isVisible());

    // The list follows a rename.
    rename(0, QStringLiteral("Zenith"));
    // Id 0 is Stairs 10, the project added first; under its new name it still sorts last.
    QCOMPARE(rowTexts(*panel.listView()->model()), (QStringList{"Atrium", "Stairs 2", "Zenith"}));
}

// The foreign row holds text in the id role, which a plain toUInt would turn into 0. Since 0 is a
// real project id, as the second half shows, a failed conversion has to give NoObject instead.
void tst_ProjectModel::panelIdOfARowWithoutId()
{
    ProjectPanel panel(m_model.get());
    QStandardItemModel other(1, 1);
    other.setData(other.index(0, 0), QStringLiteral("no id"), ArchiveObjectModel::ObjectIdRole);
    // Not project 0.
    QCOMPARE(panel.idForIndex(other.index(0, 0)), uint(Archive::NoObject));
    addProject(QStringLiteral("Foyer"));
    m_model->fill();
    QCOMPARE(panel.idForIndex(m_model->index(0, 0)), 0u);
}

void tst_ProjectModel::panelDeletesTheSelection()
{
    addProject(QStringLiteral("Foyer"));
    const Archive::ObjectId garden = addProject(QStringLiteral("Garden"));
    m_model->fill();
    ProjectPanel panel(m_model.get());
    QUndoStack *stack = UndoController::instance()->stack();

    // Nothing selected: no command.
    panel.deleteObjects(bitvector(200));
    QCOMPARE(stack->count(), 0);

    QListView *list = panel.listView();
    // Row 1 of the panel's sorted list is Garden, because Foyer sorts before it.
    list->selectionModel()->select(list->model()->index(1, 0), QItemSelectionModel::ClearAndSelect);
    QCoreApplication::processEvents();
    QVERIFY(panel.selectedIds().test(garden));
    auto *remove = panel.findChild<QAction *>(QStringLiteral("deleteAction"));
    QVERIFY(remove->isEnabled());
    remove->trigger();
    // Deleting through the action leaves one undo step, while the earlier call with an empty set
    // left none.
    QCOMPARE(stack->count(), 1);
    QVERIFY(!Archive::findObject(Vesk::ShowArray::Project, garden, 0));
    QCOMPARE(rowTexts(*m_model), QStringList{"Foyer"});
}

QTEST_MAIN(tst_ProjectModel)
#include "tst_projectmodel.moc"
