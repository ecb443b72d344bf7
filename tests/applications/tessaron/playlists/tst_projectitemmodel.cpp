/*
 * Checks that a list model of names keeps in step with the project array of an archive database. A
 * project's name is split at its commas, and each piece is one row: "a,b" gives the rows a and b.
 * Edits are committed in transactions, an array transponder reports each commit as a change, and
 * the model applies it; reload() and clear() are the ways round that path. Each test starts with
 * an empty database and compares the row texts, and often the model's signals, with what its edits
 * should give.
 */
#include "model/project.h"
#include "model/showdatabase.h"
#include "model/showdatabaselayout.h"
#include "playlists/projectitemmodel.h"
#include "nameitemmodel.h"

#include "archive/arraytransponder.h"
#include "archive/databases.h"
#include "archive/editing.h"
#include "archive/edittransaction.h"

#include "modeltexts.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

class tst_ProjectItemModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void noProjectsNoRows();
    void reloadListsInArrayOrder();
    void removedProjectsLeaveRunByRun();
    void addedProjectsAppendInOneInsertion();
    void changedProjectMovesToTheEnd();
    void clearEmpties();
    void dataOnlyForListedRowsAndNames();

private:
    // Each call commits its own transaction, so the model gets one change per project. The tests
    // read the rows right after the call, so the change must have been applied by the time
    // commit() returns.
    Archive::ObjectId addProject(const QString &items)
    {
        Archive::EditTransaction transaction(m_db);
        Archive::ObjectId id = Archive::NoObject;
        auto *project = new Vesk::Project;
        project->setName(items);
        Archive::addObject(Vesk::ShowArray::Project, id, Archive::ObjectPtr<>(project), m_db);
        transaction.commit();
        return id;
    }

    // Removes the projects in one transaction, so the model has to handle them together as one
    // change.
    void removeProjects(const QList<Archive::ObjectId> &ids)
    {
        Archive::EditTransaction transaction(m_db);
        for (Archive::ObjectId id : ids)
            Archive::removeObject(Vesk::ShowArray::Project, Archive::editObject(Vesk::ShowArray::Project, id, m_db), m_db);
        transaction.commit();
    }

    int m_db = -1;
    std::unique_ptr<Archive::ArrayTransponder> m_transponder;
    std::unique_ptr<NameItemModel> m_model;
};

void tst_ProjectItemModel::init()
{
    m_db = Vesk::ShowDatabase::create();
    // The model is constructed without a database id, so the new database has to be the default
    // one.
    QCOMPARE(Archive::defaultDatabase(), m_db);
    m_model = std::make_unique<NameItemModel>();
    m_transponder = std::make_unique<Archive::ArrayTransponder>(Vesk::ShowArray::Project, m_db);
    connect(m_transponder.get(), &Archive::ArrayTransponder::arrayChanged, m_model.get(),
            [this](const Archive::ArrayChangeSignal &change) { m_model->applyChanges(change); });
}

void tst_ProjectItemModel::cleanup()
{
    // The transponder goes first, so no change can be delivered while the model and the database
    // are taken down.
    m_transponder.reset();
    m_model.reset();
    Archive::deleteDatabase(m_db);
}

void tst_ProjectItemModel::noProjectsNoRows()
{
    m_model->reload();
    QCOMPARE(m_model->rowCount(), 0);
}

void tst_ProjectItemModel::reloadListsInArrayOrder()
{
    // Without the transponder the additions do not reach the model, so the rows below can come
    // from reload() alone.
    m_transponder.reset();
    const Archive::ObjectId first = addProject("a,b");
    const Archive::ObjectId second = addProject("c");
    QSignalSpy reset(m_model.get(), &QAbstractItemModel::modelReset);
    m_model->reload();
    QCOMPARE(reset.count(), 1);
    QCOMPARE(rowTexts(*m_model), (QStringList{"a", "b", "c"}));
    QCOMPARE(m_model->entry(1).projectId, qint32(first));
    // The place of the name within its project: row 1 is "b", the second piece of "a,b", counted
    // from 0.
    QCOMPARE(m_model->entry(1).objectId, 1);
    QCOMPARE(m_model->entry(2).projectId, qint32(second));
}

void tst_ProjectItemModel::removedProjectsLeaveRunByRun()
{
    const Archive::ObjectId first = addProject("a,b");
    addProject("c");
    const Archive::ObjectId third = addProject("d,e");
    addProject("f");
    QCOMPARE(rowTexts(*m_model), (QStringList{"a", "b", "c", "d", "e", "f"}));
    QSignalSpy removed(m_model.get(), &QAbstractItemModel::rowsRemoved);

    removeProjects({first, third});

    QCOMPARE(rowTexts(*m_model), (QStringList{"c", "f"}));
    // The rows a and b leave first as 0 to 1. That leaves c, d, e, f, so d and e, once rows 3 and
    // 4, leave as 1 to 2. Arguments 1 and 2 of the signal are the first and last row.
    QCOMPARE(removed.count(), 2);
    QCOMPARE(removed.at(0).at(1).toInt(), 0);
    QCOMPARE(removed.at(0).at(2).toInt(), 1);
    QCOMPARE(removed.at(1).at(1).toInt(), 1);
    QCOMPARE(removed.at(1).at(2).toInt(), 2);
}

void tst_ProjectItemModel::addedProjectsAppendInOneInsertion()
{
    addProject("a");
    QSignalSpy inserted(m_model.get(), &QAbstractItemModel::rowsInserted);
    {
        Archive::EditTransaction transaction(m_db);
        // The project with the empty name sits in the middle and gives no row, yet must not split
        // the insertion: b, c and d arrive together as rows 1 to 3.
        for (const char *items : {"b,c", "", "d"}) {
            Archive::ObjectId id = Archive::NoObject;
            auto *project = new Vesk::Project;
            project->setName(items);
            Archive::addObject(Vesk::ShowArray::Project, id, Archive::ObjectPtr<>(project), m_db);
        }
        transaction.commit();
    }
    QCOMPARE(rowTexts(*m_model), (QStringList{"a", "b", "c", "d"}));
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(inserted.at(0).at(1).toInt(), 1);
    QCOMPARE(inserted.at(0).at(2).toInt(), 3);

    // A project without items inserts nothing.
    inserted.clear();
    addProject("");
    QCOMPARE(inserted.count(), 0);
}

void tst_ProjectItemModel::changedProjectMovesToTheEnd()
{
    const Archive::ObjectId first = addProject("a,b");
    addProject("c");
    {
        Archive::EditTransaction transaction(m_db);
        Archive::ObjectPtr<Vesk::Project> project = Archive::editObject(Vesk::ShowArray::Project, first, m_db);
        // Only the second piece changes, but all rows of the project are taken out and added again
        // at the end: a, b, c becomes c, a, b2.
        project->setName("a,b2");
        transaction.commit();
    }
    QCOMPARE(rowTexts(*m_model), (QStringList{"c", "a", "b2"}));
}

void tst_ProjectItemModel::clearEmpties()
{
    addProject("a,b");
    QSignalSpy reset(m_model.get(), &QAbstractItemModel::modelReset);
    m_model->clear();
    // Clearing is announced as one model reset, not as removed rows.
    QCOMPARE(reset.count(), 1);
    QCOMPARE(m_model->rowCount(), 0);
}

void tst_ProjectItemModel::dataOnlyForListedRowsAndNames()
{
    addProject("a");
    QCOMPARE(m_model->data(m_model->index(0, 0)).toString(), QString("a"));
    // Names are given for display only; another role, a row past the end and an invalid index all
    // yield an invalid QVariant.
    QVERIFY(!m_model->data(m_model->index(0, 0), Qt::EditRole).isValid());
    QVERIFY(!m_model->data(m_model->index(1, 0)).isValid());
    QVERIFY(!m_model->data(QModelIndex()).isValid());
}

QTEST_MAIN(tst_ProjectItemModel)
#include "tst_projectitemmodel.moc"
