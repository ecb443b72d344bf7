#pragma once

#include "model/typedarraychange.h"

#include <QObject>

#include <memory>

class ProgressReporter;
class QEvent;
class QWidget;

namespace Archive {
class ArrayChangeSignal;
class ObjectChangeSignal;
} // namespace Archive

namespace Vesk {
class AbstractIssueTracker;
class Panorama;
class PanoramaContentInstance;
class Playlist;
class Project;
} // namespace Vesk

// The GUI manager: the main windows of the open location and everything the application object
// asks of them. One per process, made by create() once the event loop runs and deleted by
// destroyInstance() before the application object goes. The application reaches the windows only
// through this interface; its progress reporter is the one every window shows. GUI thread only.
class TessaronGui : public QObject
{
    Q_OBJECT

public:
    // Creates the instance unless there is one; startup reports the construction.
    static void create(ProgressReporter *startup);
    static TessaronGui *instance();
    static void destroyInstance();
    // The translated name of a view (0 Controllers, 1 Panorama, 2 Schedule, 3 Override); empty
    // for any other index.
    static QString viewName(int view);
    // Shows or hides the dimming over every main window while a modal editor runs; nothing
    // without an instance.
    static void setWindowsDimmed(bool dimmed);
    // Makes gui the instance (owned from now on) when there is none, so that create() keeps it:
    // a stand-in for programs and tests without the main windows.
    static void install(std::unique_ptr<TessaronGui> gui);

    ~TessaronGui() override;

    // Shown on the progress overlay of every main window.
    ProgressReporter *progress() const { return m_progress.get(); }

    virtual void setWindowsModified(bool modified) = 0;
    // -1 when no location is current.
    virtual void setCurrentProject(int databaseId) = 0;
    // The active window, else the primary window; null when there is no window.
    virtual QWidget *dialogParent() const = 0;

    virtual void archiveEdited();
    virtual void projectOpened(ProgressReporter *progress);
    virtual void projectClosing();
    // 0 Admin, 1 Schedule, 2 Override, 255 no login.
    virtual void setAccessLevel(int level);

    virtual void objectCreated(QEvent *event);
    virtual void objectEditRequested(QEvent *event);
    virtual void mediaCommandExecuted(QEvent *event);

    virtual void onProjectsArrayChange(const TypedArrayChange<Vesk::Project> &change);
    virtual void onPanoramaArrayChange(const TypedArrayChange<Vesk::Panorama> &change);
    virtual void onPanoramaContentsArrayChange(const TypedArrayChange<Vesk::PanoramaContentInstance> &change);
    virtual void onPlaylistArrayChange(const TypedArrayChange<Vesk::Playlist> &change);
    virtual void onMediaClipArrayChange(const Archive::ArrayChangeSignal &signal);
    virtual void onObjectFolderArrayChange(const Archive::ArrayChangeSignal &signal);
    virtual void onScheduleArrayChange(const Archive::ArrayChangeSignal &signal);
    virtual void onObjectChange(const Archive::ObjectChangeSignal &signal);
    virtual void onUiStateChange(const Archive::ObjectChangeSignal &signal);
    virtual void onPlaylistDirectoryChange(const Archive::ObjectChangeSignal &signal);
    // Every change of an array the location's issue tracker follows.
    virtual void checkIssues(const Archive::ArrayChangeSignal &signal);
    // The issues of the open location, which the sync dialog lists; null without one.
    virtual Vesk::AbstractIssueTracker *locationIssues() const;

protected:
    TessaronGui();

    // Every main window's overlay follows these.
    virtual void showProgress(quint64 value, quint64 maximum) = 0;
    virtual void showProgressText(const QString &title, const QString &text) = 0;
    virtual void dimWindows(bool dimmed) = 0;
    // The reporter calls back into the subclass while it has open stages, so the subclass's
    // destructor ends it first.
    void destroyProgress();

private:
    static void progressCallback(qint64 numerator, qint64 denominator, void *context);
    static void textCallback(const QString &title, const QString &text, void *context);

    std::unique_ptr<ProgressReporter> m_progress;
};
