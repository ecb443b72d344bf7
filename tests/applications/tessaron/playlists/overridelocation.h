#pragma once

// For the tests of the playlist lists and the Override view: a location opened as database 0,
// playlists added with the keys the tests name, and the change signals of the playlist array,
// the playlist directory and the override properties passed on in the GUI manager's order.

#include "../model/showtesthelpers.h"

#include "commands/archivecommand.h"
#include "commands/undocontroller.h"
#include "model/overrideproperties.h"
#include "model/playlist.h"
#include "model/playlistdirectory.h"
#include "model/showdatabaselayout.h"
#include "model/typedarraychange.h"
#include "playlists/overrideviewwidget.h"
#include "playlists/playlistarchivemodel.h"

#include "archive/arraytransponder.h"
#include "archive/editing.h"
#include "archive/objectaccess.h"
#include "archive/objecttransponder.h"

#include <QCoreApplication>

#include <cmath>
#include <memory>

struct OverrideLocation
{
    PlaylistArchiveModel *model = nullptr;
    OverrideViewWidget *view = nullptr;
    std::unique_ptr<Archive::ArrayTransponder> playlists;
    std::unique_ptr<Archive::ObjectTransponder> directory;
    std::unique_ptr<Archive::ObjectTransponder> properties;

    // Opens the location and follows it with the model and, when given, the view.
    void open(PlaylistArchiveModel *m, OverrideViewWidget *v = nullptr)
    {
        model = m;
        view = v;
        ShowTest::openLocation();
        playlists = std::make_unique<Archive::ArrayTransponder>(Vesk::ShowArray::Playlist);
        QObject::connect(playlists.get(), &Archive::ArrayTransponder::arrayChanged, model,
                         [this](const Archive::ArrayChangeSignal &signal) {
                             const TypedArrayChange<Vesk::Playlist> change(signal);
                             model->onPlaylistArrayChange(change);
                             if (view)
                                 view->onPlaylistArrayChange(change);
                         });
        directory = std::make_unique<Archive::ObjectTransponder>(Vesk::ShowArray::Misc,
                                                                 Vesk::FixedObject::PlaylistDirectory);
        QObject::connect(directory.get(), &Archive::ObjectTransponder::objectChanged, model,
                         [this] { model->onPlaylistDirectoryChange(); });
        properties = std::make_unique<Archive::ObjectTransponder>(Vesk::ShowArray::Misc,
                                                                  Vesk::FixedObject::OverrideProperties);
        QObject::connect(properties.get(), &Archive::ObjectTransponder::objectChanged, model,
                         [this](const Archive::ObjectChangeSignal &change) {
                             if (view)
                                 view->onOverridePropertiesChange(change);
                         });
    }

    // The location's opening as the GUI manager tells it: the list, then the view.
    void opened()
    {
        model->reload();
        if (view)
            view->projectOpened();
    }

    void close()
    {
        if (view)
            view->projectClosed();
        model->clear();
        playlists.reset();
        directory.reset();
        properties.reset();
        UndoController::instance()->clear();
        QCoreApplication::sendPostedEvents();
        ShowTest::closeLocation();
    }

    // Pushes as the program does; the view then repaginates as after every executed command.
    bool push(ArchiveCommand *command)
    {
        const bool pushed = UndoController::instance()->pushIfExecutable(command);
        if (view)
            view->archiveEdited();
        return pushed;
    }

    // A playlist with the name and number; listed in the directory under key unless key is NaN.
    static Archive::ObjectId addPlaylist(const QString &name, quint32 number, double key, bool hidden = false)
    {
        Archive::ObjectId id = Archive::NoObject;
        ShowTest::edit([&] {
            auto *playlist = new Vesk::Playlist;
            playlist->setName(name);
            playlist->setNumber(number);
            // Flags bit 3: hidden from the override page.
            playlist->setShownOnOverride(hidden);
            id = ShowTest::add(Vesk::ShowArray::Playlist, playlist);
            if (!std::isnan(key)) {
                Archive::ObjectPtr<Vesk::PlaylistDirectory> directory =
                    Archive::editObject(Vesk::ShowArray::Misc, Vesk::FixedObject::PlaylistDirectory, 0);
                directory->insertEntry(key, id);
            }
        });
        return id;
    }

    static void setProperties(const std::function<void(Vesk::OverrideProperties &)> &change)
    {
        ShowTest::edit([&] {
            Archive::ObjectPtr<Vesk::OverrideProperties> properties =
                Archive::editObject(Vesk::ShowArray::Misc, Vesk::FixedObject::OverrideProperties, 0);
            change(*properties);
        });
    }

    static double keyOf(Archive::ObjectId id)
    {
        const Archive::ObjectPtr<Vesk::PlaylistDirectory> directory =
            Archive::findObject(Vesk::ShowArray::Misc, Vesk::FixedObject::PlaylistDirectory, 0);
        double key = std::nan("");
        if (directory)
            directory->keyOf(id, &key);
        return key;
    }
};
