#pragma once

// A small location for the command tests: two panoramas (two content instances on the first,
// one on the second), playlist A numbered 1 on the first panorama playing clip 7, a delay and
// clip 8, playlist B numbered 2 playing clip 8, and a schedule starting A. The clips need not
// exist: resources of a missing clip keep their defaults.

#include "model/delayplayaction.h"
#include "model/mediaplayaction.h"
#include "model/panorama.h"
#include "model/panoramacontentinstance.h"
#include "model/playlist.h"
#include "model/playlistoperations.h"
#include "model/schedule.h"
#include "model/scheduleoperations.h"
#include "model/showdatabase.h"
#include "model/showdatabaselayout.h"
#include "model/usagetracking.h"

#include "../model/showtesthelpers.h"

#include "utils/bitvector.h"

#include "commands/archivecommand.h"
#include "commands/undocontroller.h"

#include <QCoreApplication>
#include <QUndoStack>

#include <initializer_list>
#include <memory>

struct ShowFixture
{
    Archive::ObjectId firstPanorama = Archive::NoObject;
    Archive::ObjectId secondPanorama = Archive::NoObject;
    Archive::ObjectId playlistA = Archive::NoObject;
    Archive::ObjectId playlistB = Archive::NoObject;
    Archive::ObjectId schedule = Archive::NoObject;

    // Opens an empty location and builds the fixture in it.
    void open()
    {
        ShowTest::openLocation();
        *this = ShowFixture();
        build();
    }

    // Empties the main stack, delivers what its commands posted, and closes the location.
    static void close()
    {
        UndoController::instance()->clear();
        QCoreApplication::sendPostedEvents();
        ShowTest::closeLocation();
    }

    void build()
    {
        using namespace Vesk;
        ShowTest::edit([&] {
            firstPanorama = ShowTest::add(ShowArray::Panorama, new Panorama);
            secondPanorama = ShowTest::add(ShowArray::Panorama, new Panorama);
            for (const Archive::ObjectId panorama : {firstPanorama, firstPanorama, secondPanorama}) {
                auto *instance = new PanoramaContentInstance;
                instance->setPanoramaId(panorama);
                ShowTest::add(ShowArray::PanoramaContent, instance);
            }
            playlistA = addPlaylist(1, {7, -1, 8});
            playlistB = addPlaylist(2, {8});
            auto s = VeskOperations::newSchedule(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC), 60);
            s->setPlaylistId(playlistA);
            VeskOperations::addSchedule(s, schedule);
        });
    }

    // Clips in order; -1 stands for a delay.
    Archive::ObjectId addPlaylist(quint32 number, const QList<qint32> &clips)
    {
        using namespace Vesk;
        Archive::ObjectPtr<Playlist> p(new Playlist);
        p->setPanoramaId(firstPanorama);
        p->setNumber(number);
        for (const qint32 clip : clips) {
            if (clip < 0)
                p->insertAction(DelayPlayAction(), Playlist::Main, quint32(-1));
            else
                p->insertAction(ShowTest::mediaAction(Archive::ObjectId(clip)), Playlist::Main, quint32(-1));
        }
        VeskOperations::claimNumber(ShowArray::Playlist, number, false);
        return VeskOperations::addPlaylist(p).first;
    }

    // A clone of a stored object that carries its version, as an editor dialog holds it.
    template <typename T>
    static Archive::ObjectPtr<T> copyOf(Archive::ArrayId array, Archive::ObjectId id)
    {
        const Archive::ObjectPtr<T> stored = Archive::findObject(array, id, 0);
        Archive::ObjectPtr<T> copy(static_cast<T *>(stored->clone()));
        copy.setSequence(stored.sequence());
        return copy;
    }
};

namespace ShowTest {

// A set of size bits with the listed ids set.
inline bitvector idSet(uint64_t size, std::initializer_list<Archive::ObjectId> ids)
{
    bitvector set(size);
    for (const Archive::ObjectId id : ids)
        set.set(id);
    return set;
}

// The pushing rule of the views: a command goes on the main stack only when it says it can
// execute; otherwise it is dropped and the location stays as it was.
inline bool pushIfExecutable(ArchiveCommand *command)
{
    return UndoController::instance()->pushIfExecutable(command);
}

} // namespace ShowTest
