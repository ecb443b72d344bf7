/*
 * Checks the timeline and trigger completion models against imported project databases built for
 * the test. A test calls importProject(), which fills a new database, registers it with the
 * project store under a fresh uuid and then adds a project carrying that uuid to the location. An
 * array transponder on the location's projects passes that change to both models' applyChanges(),
 * so rows can be compared right after an edit without calling reload(). init() and cleanup() build
 * and take down the location, store, models and transponder in mirrored order, because the later
 * pieces use the earlier ones.
 */
#include "lx_objects/draftellayout.h"
#include "lx_objects/importedprojectdatabase.h"
#include "lx_objects/timeline.h"
#include "lx_objects/trigger.h"
#include "model/concatenatingmessagehandler.h"
#include "model/draftelprojectstore.h"
#include "model/draftelprojectstoreholder.h"
#include "model/project.h"
#include "model/showdatabaselayout.h"
#include "playlists/timelinemodel.h"
#include "playlists/triggermodel.h"

#include "../model/showtesthelpers.h"

#include "archive/arraytransponder.h"
#include "archive/editing.h"
#include "archive/objectaccess.h"

#include "modeltexts.h"

#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// An empty name stands for an unnamed timeline, which the model shows by its number: {"", 5}
// becomes "Timeline 5".
struct TimelineSpec
{
    const char *name;
    quint16 number;
};

// Answers only "Timeline %1" in the timeline model's own context.
class TimelineContextTranslator : public QTranslator
{
public:
    // A translator without loaded data counts as empty by default, and installTranslator() returns
    // false for an empty one, which would fail the QVERIFY around it.
    bool isEmpty() const override { return false; }
    // The null string means "no translation here", so Qt goes on to the next translator and in the
    // end to the source text. The answer keeps its %1 because the number is put in after
    // translation.
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        return qstrcmp(context, "TimelineModel") == 0 && qstrcmp(sourceText, "Timeline %1") == 0
                   ? QStringLiteral("Zeitleiste %1")
                   : QString();
    }
};

struct TriggerSpec
{
    const char *name;
    quint32 number;
    bool listed;
};

} // namespace

// The two completion models over real imported project databases, registered with the
// location's project store and referenced by the location's project array.
class tst_TimelineTriggerModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void noImportedProjectGivesTwoEmptyModels();
    void unnamedTimelineShowsItsNumber();
    void unlistedTriggerIsLeftOut();
    void removingOneOfTwoProjectsRemovesExactlyItsRows();
    void reimportedProjectMovesToTheEnd();
    void projectWithoutLoadedFileListsNothing();

private:
    // An imported project with the timelines and triggers, referenced by the location; returns the
    // reference's id.
    Archive::ObjectId importProject(const QList<TimelineSpec> &timelines, const QList<TriggerSpec> &triggers);
    // Runs its own transaction, so it also serves to change a project that has already been
    // imported and registered.
    void addToProject(int database, const QList<TimelineSpec> &timelines);

    // The store works in this directory, so the directory is removed after the store's entry has
    // been deleted.
    std::unique_ptr<QTemporaryDir> m_storeRoot;
    // Databases in the order of import, so front() belongs to the project imported first.
    // cleanup() forgets and deletes them by this list.
    std::vector<int> m_databases;
    // Carries changes of the location's project array to both models. A test that resets it has to
    // call reload() to see new rows.
    std::unique_ptr<Archive::ArrayTransponder> m_projects;
    std::unique_ptr<TimelineModel> m_timelines;
    std::unique_ptr<TriggerModel> m_triggers;
};

void tst_TimelineTriggerModels::init()
{
    ShowTest::openLocation();
    m_storeRoot = std::make_unique<QTemporaryDir>();
    DraftelProjectStore::instance()->setPending(std::make_unique<DraftelProjectStore>(m_storeRoot->path()));
    ConcatenatingMessageHandler messages;
    // A failed QVERIFY leaves init() here with models and transponder still null. cleanup() copes
    // with that, since resetting an empty unique_ptr does nothing.
    QVERIFY(DraftelProjectStore::instance()->replaceEntry(nullptr, messages));
    m_timelines = std::make_unique<TimelineModel>();
    m_triggers = std::make_unique<TriggerModel>();
    m_projects = std::make_unique<Archive::ArrayTransponder>(Vesk::ShowArray::Project, 0);
    // The casts give the initializer list one element type. The model is also the context object
    // of its connection, so the connection ends when the model is destroyed.
    for (ProjectItemModel *model : {static_cast<ProjectItemModel *>(m_timelines.get()),
                                    static_cast<ProjectItemModel *>(m_triggers.get())})
        connect(m_projects.get(), &Archive::ArrayTransponder::arrayChanged, model,
                [model](const Archive::ArrayChangeSignal &change) { model->applyChanges(change); });
}

void tst_TimelineTriggerModels::cleanup()
{
    // The transponder goes before the models and the databases, so that the teardown below sends
    // no more changes to the models.
    m_projects.reset();
    m_timelines.reset();
    m_triggers.reset();
    for (const int database : m_databases) {
        // The store drops its link before the database is deleted; otherwise it would still map a
        // uuid to a database that is gone.
        DraftelProjectStore::instance()->forgetProject(database);
        Archive::deleteDatabase(database);
    }
    m_databases.clear();
    DraftelProjectStore::instance()->deleteEntry();
    m_storeRoot.reset();
    ShowTest::closeLocation();
}

void tst_TimelineTriggerModels::addToProject(int database, const QList<TimelineSpec> &timelines)
{
    Archive::EditTransaction transaction(database);
    for (const TimelineSpec &spec : timelines) {
        // Starting from NoObject lets addObject() give out a new id. The tests count on ids
        // running from 0 in the order of adding, so the second timeline has id 1.
        Archive::ObjectId id = Archive::NoObject;
        auto *timeline = new Timeline;
        timeline->name = QString::fromLatin1(spec.name);
        timeline->number = spec.number;
        Archive::addObject(DraftelArray::Timeline, id, Archive::ObjectPtr<>(timeline), database);
    }
    transaction.commit();
}

Archive::ObjectId tst_TimelineTriggerModels::importProject(const QList<TimelineSpec> &timelines,
                                                           const QList<TriggerSpec> &triggers)
{
    const int database = ImportedProjectDatabase::create();
    m_databases.push_back(database);
    addToProject(database, timelines);
    {
        Archive::EditTransaction transaction(database);
        for (const TriggerSpec &spec : triggers) {
            Archive::ObjectId id = Archive::NoObject;
            auto *trigger = new Trigger;
            trigger->name = QString::fromLatin1(spec.name);
            trigger->number = spec.number;
            trigger->listed = spec.listed;
            Archive::addObject(DraftelArray::Trigger, id, Archive::ObjectPtr<>(trigger), database);
        }
        transaction.commit();
    }
    const QUuid uuid = QUuid::createUuid();
    // The database must be filled and registered before the project is added below: that addition
    // makes the models look up the uuid and read the rows.
    DraftelProjectStore::instance()->registerProject(uuid, database);
    Archive::ObjectId projectId = Archive::NoObject;
    ShowTest::edit([&] {
        auto *project = new Vesk::Project;
        project->setProjectUuid(uuid);
        projectId = ShowTest::add(Vesk::ShowArray::Project, project);
    });
    return projectId;
}

void tst_TimelineTriggerModels::noImportedProjectGivesTwoEmptyModels()
{
    m_timelines->reload();
    m_triggers->reload();
    QCOMPARE(m_timelines->rowCount(), 0);
    QCOMPARE(m_triggers->rowCount(), 0);
}

void tst_TimelineTriggerModels::unnamedTimelineShowsItsNumber()
{
    // Without the transponder the import does not reach the models, so the rows compared here come
    // from reload() alone.
    m_projects.reset();
    const Archive::ObjectId project = importProject({{"", 5}, {"Facade", 2}}, {});
    m_timelines->reload();
    QCOMPARE(rowTexts(*m_timelines), (QStringList{"Timeline 5", "Facade"}));
    QCOMPARE(m_timelines->entry(0).projectId, qint32(project));
    QCOMPARE(m_timelines->entry(1).objectId, 1);
    QCOMPARE(m_triggers->rowCount(), 0);
    // The text is translated in the model's own context.
    TimelineContextTranslator translator;
    QVERIFY(QCoreApplication::installTranslator(&translator));
    m_timelines->reload();
    // The translator is removed before the texts are compared. "Zeitleiste 5" must still be there,
    // so the text is settled during reload() and not when a row is read.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(rowTexts(*m_timelines), (QStringList{"Zeitleiste 5", "Facade"}));
}

void tst_TimelineTriggerModels::unlistedTriggerIsLeftOut()
{
    importProject({}, {{"Doors", 1, true}, {"Hidden", 2, false}, {"", 3, true}});
    QCOMPARE(rowTexts(*m_triggers), (QStringList{"Doors", "Trigger 3"}));
    // The row index and the object id part ways once a trigger is left out: row 1 is the third
    // trigger added, whose id is 2.
    QCOMPARE(m_triggers->entry(1).objectId, 2);
}

void tst_TimelineTriggerModels::removingOneOfTwoProjectsRemovesExactlyItsRows()
{
    const Archive::ObjectId first = importProject({{"a", 1}, {"b", 2}}, {{"ta", 1, true}});
    importProject({{"c", 1}, {"d", 2}}, {{"tc", 1, true}, {"td", 2, true}});
    QCOMPARE(rowTexts(*m_timelines), (QStringList{"a", "b", "c", "d"}));
    QSignalSpy removed(m_timelines.get(), &QAbstractItemModel::rowsRemoved);
    ShowTest::edit([&] {
        Archive::removeObject(Vesk::ShowArray::Project, Archive::editObject(Vesk::ShowArray::Project, first, 0), 0);
    });
    QCOMPARE(rowTexts(*m_timelines), (QStringList{"c", "d"}));
    QCOMPARE(rowTexts(*m_triggers), (QStringList{"tc", "td"}));
    // Rows "a" and "b" have to leave in one block. Two signals would mean row by row removal, and
    // none would mean a model reset.
    QCOMPARE(removed.count(), 1);
}

// A re-import changes the reference (here its name) after the project's file changed: its rows,
// read again, follow the other project's.
void tst_TimelineTriggerModels::reimportedProjectMovesToTheEnd()
{
    const Archive::ObjectId first = importProject({{"a", 1}}, {{"ta", 1, true}});
    importProject({{"c", 1}}, {{"tc", 1, true}});
    // Adding a timeline to the project's own database does not touch the location's project array,
    // so the models still show the old rows until the reference changes below.
    addToProject(m_databases.front(), {{"", 9}});
    QCOMPARE(rowTexts(*m_timelines), (QStringList{"a", "c"}));
    ShowTest::edit([&] {
        Archive::ObjectPtr<Vesk::Project> project = Archive::editObject(Vesk::ShowArray::Project, first, 0);
        project->setName(QStringLiteral("re-imported"));
    });
    // The renamed project's rows are dropped and read again at the end, now with the unnamed
    // timeline 9. The trigger rows move as well, although no trigger changed.
    QCOMPARE(rowTexts(*m_timelines), (QStringList{"c", "a", "Timeline 9"}));
    QCOMPARE(rowTexts(*m_triggers), (QStringList{"tc", "ta"}));
}

// A reference whose file is not loaded (moved away, failed to load) gives no rows and no crash.
void tst_TimelineTriggerModels::projectWithoutLoadedFileListsNothing()
{
    ShowTest::edit([&] {
        auto *project = new Vesk::Project;
        // This uuid was not registered with the store, so the lookup finds no database for the
        // project.
        project->setProjectUuid(QUuid::createUuid());
        ShowTest::add(Vesk::ShowArray::Project, project);
    });
    m_timelines->clear();
    m_timelines->reload();
    QCOMPARE(m_timelines->rowCount(), 0);
    QCOMPARE(m_triggers->rowCount(), 0);
}

QTEST_MAIN(tst_TimelineTriggerModels)
#include "tst_timelinetriggermodels.moc"
