/*
 * Backs panorama canvas tests with real storage, so an edit to the location reaches the scenes
 * through array change signals rather than direct calls. open() sets up the location, the manager
 * and its two signal connections, then the imported project; the helpers write through
 * ShowTest::edit, and close() takes everything down in dependency order. Imported objects live in
 * databases of their own and are tied to the location by a UUID, held both by a Project object and
 * by DraftelProjectStore. View state has no signal connection here, so makeCurrent() hands it to
 * the manager itself.
 */
#pragma once

// A location for the panorama canvas tests: panoramas and content placed with given geometry,
// an imported project (a composition 0 and a pixel source 0) that the location knows, and a
// scene manager fed the stored changes as the application feeds it. Content is added in one
// committed edit, as a command would.

#include "commands/panoramacontentoperations.h"
#include "commands/undocontroller.h"
#include "lx_objects/composition.h"
#include "lx_objects/controller.h"
#include "lx_objects/draftellayout.h"
#include "lx_objects/importedprojectdatabase.h"
#include "lx_objects/pixelmatrix.h"
#include "lx_objects/lxobjectsregistry.h"
#include "model/concatenatingmessagehandler.h"
#include "model/draftelprojectstore.h"
#include "model/draftelprojectstoreholder.h"
#include "model/panorama.h"
#include "model/panoramacontentinstance.h"
#include "model/panoramaviewstate.h"
#include "model/project.h"
#include "model/showdatabaselayout.h"
#include "panorama/panoramaeditoractions.h"
#include "panorama/panoramaitem.h"
#include "panorama/panoramaplanscene.h"
#include "panorama/panoramascenemanager.h"
#include "panorama/projectcontentdata.h"

#include "../model/showtesthelpers.h"

#include "archive/arraytransponder.h"
#include "archive/editing.h"
#include "archive/objectaccess.h"

#include <QTemporaryDir>
#include <QUndoStack>
#include <QUuid>

#include <functional>
#include <memory>
#include <vector>

// There is no destructor: destroying the fixture frees the objects it owns but leaves the location
// and the imported databases open. Each open() therefore needs a matching close().
struct PanoramaFixture
{
    // Passed to the editor actions as their owner; close() releases it only after the manager is
    // gone.
    std::unique_ptr<QObject> actionOwner;
    std::unique_ptr<PanoramaSceneManager> manager;
    std::unique_ptr<Archive::ArrayTransponder> panoramas;
    std::unique_ptr<Archive::ArrayTransponder> contents;
    std::unique_ptr<QTemporaryDir> storeRoot;
    // -1 means no database. 0 cannot serve for that, since it is the number the location's own
    // objects are stored under.
    int importedDatabase = -1;
    // Databases made by importProject(), kept so that close() can forget and delete each one.
    std::vector<int> furtherDatabases;
    // Written by openProject() and not cleared by close(). addContent() and payload() read it, so
    // both need open() first.
    Archive::ObjectId projectId = Archive::NoObject;
    QUuid projectUuid;

    void open()
    {
        registerLxObjectClasses();
        ShowTest::openLocation();
        PanoramaContent::resetContentCounters();
        actionOwner = std::make_unique<QObject>();
        panoramaEditorActions().create(actionOwner.get());
        manager = std::make_unique<PanoramaSceneManager>();
        panoramas = std::make_unique<Archive::ArrayTransponder>(Vesk::ShowArray::Panorama, 0);
        contents = std::make_unique<Archive::ArrayTransponder>(Vesk::ShowArray::PanoramaContent, 0);
        // The manager is also the context object of both connections, so Qt drops them when it is
        // destroyed and the captured pointer cannot be used afterwards.
        PanoramaSceneManager *m = manager.get();
        QObject::connect(panoramas.get(), &Archive::ArrayTransponder::arrayChanged, m,
                         [m](const Archive::ArrayChangeSignal &s) {
                             m->onPanoramaArrayChange(TypedArrayChange<Vesk::Panorama>(s));
                         });
        QObject::connect(contents.get(), &Archive::ArrayTransponder::arrayChanged, m,
                         [m](const Archive::ArrayChangeSignal &s) {
                             m->onContentArrayChange(TypedArrayChange<Vesk::PanoramaContentInstance>(s));
                         });
        // Runs after the wiring, but the connections cover just the Panorama and PanoramaContent
        // arrays, so the Project object added here does not come to the manager through them.
        openProject();
    }

    void close()
    {
        if (manager)
            manager->clear();
        manager.reset();
        // Undo commands are dropped and posted events delivered while the transponders and the
        // databases still exist. Moved further down, either could run against storage that is
        // already gone.
        UndoController::instance()->clear();
        QCoreApplication::sendPostedEvents();
        panoramas.reset();
        contents.reset();
        actionOwner.reset();
        for (const int database : furtherDatabases) {
            // Forgotten before it is deleted, so the store never lists a project whose database no
            // longer exists.
            DraftelProjectStore::instance()->forgetProject(database);
            Archive::deleteDatabase(database);
        }
        furtherDatabases.clear();
        if (importedDatabase != -1) {
            DraftelProjectStore::instance()->forgetProject(importedDatabase);
            Archive::deleteDatabase(importedDatabase);
            importedDatabase = -1;
        }
        // The store was built on storeRoot's path, so its entry goes first; resetting storeRoot
        // then removes the directory from disk.
        DraftelProjectStore::instance()->deleteEntry();
        storeRoot.reset();
        ShowTest::closeLocation();
    }

    // The imported project: composition 0 "Facade" and pixel source 0 "Canopy", loaded and known
    // to the location as project projectId.
    void openProject()
    {
        storeRoot = std::make_unique<QTemporaryDir>();
        DraftelProjectStore::instance()->setPending(std::make_unique<DraftelProjectStore>(storeRoot->path()));
        ConcatenatingMessageHandler messages;
        // A failing QVERIFY returns from openProject() only, so open() ends normally with
        // importedDatabase still -1, which close() skips.
        QVERIFY(DraftelProjectStore::instance()->replaceEntry(nullptr, messages));
        importedDatabase = ImportedProjectDatabase::create();
        {
            Archive::EditTransaction transaction(importedDatabase);
            Archive::ObjectId id = Archive::NoObject;
            auto *composition = new Composition;
            composition->name = QStringLiteral("Facade");
            Archive::addObject(DraftelArray::Composition, id, Archive::ObjectPtr<>(composition), importedDatabase);
            // addObject has filled in the composition's id by now. NoObject asks for a free id
            // again, which in the empty matrix array is 0.
            id = Archive::NoObject;
            auto *matrix = new PixelMatrix;
            matrix->name = QStringLiteral("Canopy");
            Archive::addObject(DraftelArray::PixelMatrix, id, Archive::ObjectPtr<>(matrix), importedDatabase);
            transaction.commit();
        }
        projectUuid = QUuid::createUuid();
        // Registered after the commit, so the store is given a database that already holds its
        // objects. The Project added next carries the same UUID, which is the link between the
        // two.
        DraftelProjectStore::instance()->registerProject(projectUuid, importedDatabase);
        ShowTest::edit([&] {
            auto *project = new Vesk::Project;
            project->setProjectUuid(projectUuid);
            projectId = ShowTest::add(Vesk::ShowArray::Project, project);
        });
    }

    // A further imported project named name, filled by fill inside one edit of its new database,
    // known to the location under id (NoObject: the next free one). Returns the location's id.
    Archive::ObjectId importProject(const QString &name, const std::function<void(int database)> &fill,
                                    Archive::ObjectId id = Archive::NoObject)
    {
        const int database = ImportedProjectDatabase::create();
        // Recorded before fill runs, so close() still deletes the database if an assertion inside
        // fill returns early.
        furtherDatabases.push_back(database);
        {
            Archive::EditTransaction transaction(database);
            fill(database);
            transaction.commit();
        }
        const QUuid uuid = QUuid::createUuid();
        DraftelProjectStore::instance()->registerProject(uuid, database);
        ShowTest::edit([&] {
            auto *project = new Vesk::Project;
            project->setProjectUuid(uuid);
            project->setName(name);
            // The id is passed by reference: NoObject is replaced by the id chosen, and that is
            // what gets returned. projectId stays as it was, so addContent() keeps placing content
            // of the first project.
            Archive::addObject(Vesk::ShowArray::Project, id, Archive::ObjectPtr<>(project), 0);
        });
        return id;
    }

    // Objects of an imported project, added inside importProject's fill.
    static void addMatrix(int database, Archive::ObjectId id, const QString &name, const QSize &size)
    {
        // The id is a by-value parameter, so a caller passing NoObject does not learn which id was
        // taken. Pass an explicit id if the matrix is referred to later.
        auto *matrix = new PixelMatrix;
        matrix->name = name;
        matrix->size = size;
        Archive::addObject(DraftelArray::PixelMatrix, id, Archive::ObjectPtr<>(matrix), database);
    }

    // The returned id is what addComposition() expects as its controller.
    static Archive::ObjectId addController(int database, quint8 kind, quint16 number, const QString &name)
    {
        auto *controller = new Controller;
        controller->setKind(kind);
        controller->setNumber(number);
        controller->setName(name);
        Archive::ObjectId id = Archive::NoObject;
        Archive::addObject(DraftelArray::Controller, id, Archive::ObjectPtr<>(controller), database);
        return id;
    }

    // A composition of the controller with the given content targets and sizes.
    static Archive::ObjectId addComposition(int database, const QString &name, Archive::ObjectId controller,
                                            const std::vector<std::pair<quint8, QSize>> &targets)
    {
        auto *composition = new Composition;
        composition->name = name;
        // The controller is referenced by its id, stored in this general-purpose value.
        composition->compositionValue = quint32(controller);
        // The first member of each pair selects the target to size. If an index occurs twice the
        // last size wins: {0, 50x50} followed by {0, 80x20} leaves target 0 at 80x20.
        for (const auto &[index, size] : targets)
            composition->contentTargets[index].size = size;
        Archive::ObjectId id = Archive::NoObject;
        Archive::addObject(DraftelArray::Composition, id, Archive::ObjectPtr<>(composition), database);
        return id;
    }

    // Only stores the panorama; makeCurrent() is a separate step. The grid is off, so a test that
    // needs it must switch it on.
    static Archive::ObjectId addPanorama(const QSize &size, quint32 background = 0xffffffffu)
    {
        Archive::ObjectId id = Archive::NoObject;
        ShowTest::edit([&] {
            auto *panorama = new Vesk::Panorama;
            panorama->setSize(size);
            panorama->setBackgroundColour(background);
            panorama->setGridVisible(false);
            id = ShowTest::add(Vesk::ShowArray::Panorama, panorama);
        });
        return id;
    }

    // Any kind other than PixelMatrixKind refers to composition 0, so the default kind 0 does too.
    // Source size equals placed size: QRect(80, 60, 480, 270) is stored at (80, 60) with both
    // sizes 480x270.
    Archive::ObjectId addContent(Archive::ObjectId panorama, const QRect &rect, quint8 kind = 0)
    {
        Archive::ObjectId id = Archive::NoObject;
        ShowTest::edit([&] {
            auto *instance = new Vesk::PanoramaContentInstance;
            instance->setPanoramaId(panorama);
            instance->setProjectId(projectId);
            instance->setProjectUuid(projectUuid);
            instance->setContentKind(kind);
            if (kind == Vesk::PanoramaContentInstance::PixelMatrixKind)
                instance->setPixelMatrixId(0);
            else
                instance->setCompositionId(0);
            instance->setPosition(rect.topLeft());
            // Sizes are stored in 16 bits, so keep rect within 65535 each way; a width of 65536
            // would be stored as 0.
            instance->setSize(quint16(rect.width()), quint16(rect.height()));
            instance->setSourceSize(quint16(rect.width()), quint16(rect.height()));
            // Takes the current front value and moves the counter on, so later content stacks
            // above earlier: at 3, this one gets 3 and the next gets 4.
            const qint32 front = PanoramaContent::frontValue();
            instance->setStackingOrder(front);
            PanoramaContent::setFrontValue(front + 1);
            id = ShowTest::add(Vesk::ShowArray::PanoramaContent, instance);
        });
        return id;
    }

    // Reads the database, not the scene item, so it shows what was committed rather than a drag in
    // progress. A missing object gives a null QRect, which lets a test check for removal.
    static QRect storedRect(Archive::ObjectId id)
    {
        const Archive::ObjectPtr<Vesk::PanoramaContentInstance> instance =
            Archive::findObject(Vesk::ShowArray::PanoramaContent, id, 0);
        return instance.isValid() ? QRect(instance->position(), QSize(instance->width(), instance->height()))
                                  : QRect();
    }

    // A missing panorama gives an invalid QSize (-1x-1), distinct from a stored size of 0x0.
    static QSize storedSize(Archive::ObjectId panorama)
    {
        const Archive::ObjectPtr<Vesk::Panorama> p = Archive::findObject(Vesk::ShowArray::Panorama, panorama, 0);
        return p.isValid() ? p->size() : QSize();
    }

    // Makes the panorama current in the stored view state and tells the manager.
    void makeCurrent(Archive::ObjectId panorama)
    {
        Archive::ObjectPtr<Vesk::PanoramaViewState> state;
        ShowTest::edit([&] {
            state = Archive::editObject(Vesk::ShowArray::UserInterfaceState, Vesk::FixedObject::PanoramaViewState, 0);
            state->setCurrentTab(qint32(panorama));
        });
        // Read again after the edit has ended, so the manager receives the committed state and not
        // the editing copy.
        const Archive::ObjectPtr<Vesk::PanoramaViewState> stored =
            Archive::findObject(Vesk::ShowArray::UserInterfaceState, Vesk::FixedObject::PanoramaViewState, 0);
        manager->onViewStateChange(stored.get());
    }

    // Bypasses the undo stack: no command is pushed, so undo cannot bring the object back.
    static void removeObject(Archive::ArrayId array, Archive::ObjectId id)
    {
        ShowTest::edit([&] {
            const Archive::ObjectPtr<> object = Archive::findObjectInContext(array, id, 0);
            Archive::removeObject(array, object, 0);
        });
    }

    // The stack belongs to the process-wide UndoController, not to the fixture; close() empties it
    // so that steps do not carry over into the next test.
    static QUndoStack *stack() { return UndoController::instance()->stack(); }

    // Serialized content data naming the fixture's own project. Only the type, size and object
    // vary, so content of a project made by importProject() needs its own ProjectContentData.
    QByteArray payload(quint32 type = 0, int width = 200, int height = 100, quint32 object = 0) const
    {
        ProjectContentData data;
        data.projectId = projectId;
        data.contentType = type;
        data.width = width;
        data.height = height;
        data.objectId = object;
        return data.payload();
    }
};

// A selection as the scene takes it, with one bit per content id: {1, 3} sets bits 1 and 3. Ids
// must be below SelectionBits, a repeated id changes nothing, and an empty list gives an empty
// selection.
inline bitvector ids(std::initializer_list<Archive::ObjectId> list)
{
    bitvector set(PanoramaPlanScene::SelectionBits);
    for (const Archive::ObjectId id : list)
        set.set(id);
    return set;
}
