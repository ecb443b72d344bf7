#pragma once

#include "model/user.h"
#include "shell/tessarongui.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class OverrideViewWidget;
class PanoramaViewWidget;
class PlaylistArchiveModel;
class ProjectsViewWidget;
class QAction;
class QMenu;
class ScheduleViewWidget;
class TessaronViewTabBar;
class VeskWindow;

namespace Vesk {
class IssueTracker;
} // namespace Vesk

// The GUI manager of the main program: the four views of a location (Controllers, Panorama,
// Schedule, Override), created once and moved between up to four main windows, one view per
// window and each view in at most one window.
//
// It owns the views, the playlist list they share, the issue tracker, the main menu and the
// window table. The primary window ("1") exists while a location is current; the others are
// popped out of its view bar and closed freely. Closing the primary window closes the location
// (after the unsaved-changes question). A window leaves the table as soon as it closes and is
// deleted later, never inside its own close event. Names of closed secondary windows are reused
// last-in first-out; windows deleted with their location give their names up. Each name keeps
// its window's place under "Geometry/<name>/" in the settings. A popped-out window that would
// hide an open window's corner opens a step off it, on the screen, so that a pop-out never looks
// as if nothing had opened; one that hides no corner keeps its stored place and size.
//
// Entry points: the TessaronGui interface, which the application calls; the view bars' signals;
// the event filter on every window (Close, LanguageChange). GUI thread only.
class MainWindowsGui : public TessaronGui
{
    Q_OBJECT

public:
    // A view index that is none of the four.
    static constexpr int NoView = 4;

    explicit MainWindowsGui(ProgressReporter *startup);
    ~MainWindowsGui() override;

    // The title of every window of the current location without its view and suffix.
    static QString baseWindowTitle();

    // In table order: the primary window first, then the others in the order they opened.
    QList<VeskWindow *> windows() const;
    VeskWindow *primaryWindow() const { return m_primaryWindow; }
    // Null when no window shows it.
    VeskWindow *windowShowing(int view) const;
    // NoView for a window not in the table.
    int viewOf(const VeskWindow *window) const;
    QString nameOf(const VeskWindow *window) const;
    QWidget *viewWidget(int view) const;
    QMenu *mainMenu() const { return m_mainMenu.get(); }
    QAction *securityAction() const { return m_securityAction; }
    QAction *feedbackAction() const { return m_feedbackAction; }
    QAction *calendarLocaleAction() const { return m_calendarLocaleAction; }
    PlaylistArchiveModel *playlistModel() const { return m_playlists; }
    Vesk::IssueTracker *issueTracker() const { return m_issueTracker.get(); }
    int accessLevel() const { return m_accessLevel; }

    // Builds a hidden window showing the view; anchor places it when nothing usable is stored.
    VeskWindow *createWindow(int view, QWidget *anchor);
    void showViewInWindow(int view, VeskWindow *window);
    // Brings the window showing the view forward, else switches the active main window to it.
    void activateView(int view);

    void setWindowsModified(bool modified) override;
    void setCurrentProject(int databaseId) override;
    QWidget *dialogParent() const override;
    void updateWindowTitles();

    void archiveEdited() override;
    void projectOpened(ProgressReporter *progress) override;
    void projectClosing() override;
    void setAccessLevel(int level) override;

    void objectCreated(QEvent *event) override;
    void objectEditRequested(QEvent *event) override;
    void mediaCommandExecuted(QEvent *event) override;

    void onProjectsArrayChange(const TypedArrayChange<Vesk::Project> &change) override;
    void onPanoramaArrayChange(const TypedArrayChange<Vesk::Panorama> &change) override;
    void onPanoramaContentsArrayChange(const TypedArrayChange<Vesk::PanoramaContentInstance> &change) override;
    void onPlaylistArrayChange(const TypedArrayChange<Vesk::Playlist> &change) override;
    void onMediaClipArrayChange(const Archive::ArrayChangeSignal &signal) override;
    void onObjectFolderArrayChange(const Archive::ArrayChangeSignal &signal) override;
    void onScheduleArrayChange(const Archive::ArrayChangeSignal &signal) override;
    void onObjectChange(const Archive::ObjectChangeSignal &signal) override;
    void onUiStateChange(const Archive::ObjectChangeSignal &signal) override;
    void onPlaylistDirectoryChange(const Archive::ObjectChangeSignal &signal) override;
    void checkIssues(const Archive::ArrayChangeSignal &signal) override;
    Vesk::AbstractIssueTracker *locationIssues() const override;

    // The users of the open location, within the logged-in level.
    void showUsers();
    // The preferences within the logged-in level; nothing at level Override.
    void showPreferences();
    void showAbout();
    void showFeedback();
    void showHelp();
    void retranslate();

protected:
    void showProgress(quint64 value, quint64 maximum) override;
    void showProgressText(const QString &title, const QString &text) override;
    void dimWindows(bool dimmed) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct WindowEntry
    {
        QString name;
        VeskWindow *window = nullptr;
        TessaronViewTabBar *tabBar = nullptr;
        int view = NoView;
    };

    void createActions();
    void createViewsAndMenu(ProgressReporter *startup);
    void buildMainMenu();
    TessaronViewTabBar *createViewTabBar(int view);
    void placeApartFromOpenWindows(VeskWindow *window);
    QString takeWindowName();
    WindowEntry *entryOf(const QObject *window);
    const WindowEntry *entryOf(const QObject *window) const;
    WindowEntry *entryShowing(int view);
    void detachView(WindowEntry &entry);
    void attachView(int view, WindowEntry &entry);
    void setViewAvailable(int view, bool available, const VeskWindow *except);
    void updateWindowTitle(const WindowEntry &entry, const QString &base);
    void showPrimaryWindow(bool show);
    bool handleWindowClose(QWidget *window, QEvent *event);
    void closeOtherWindows(const VeskWindow *keep);
    // Takes the entry out of the table with its view and geometry; the window goes later.
    void retireWindow(std::vector<WindowEntry>::iterator entry);
    QWidget *headerBar(int view) const;
    void onViewActivated(TessaronViewTabBar *bar, int view);
    void onActivateRequested(int view);
    void onPopOutRequested(TessaronViewTabBar *bar, int view);
    void updateLevelActions();

    ProjectsViewWidget *m_controllersView = nullptr;
    PanoramaViewWidget *m_panoramaView = nullptr;
    ScheduleViewWidget *m_scheduleView = nullptr;
    OverrideViewWidget *m_overrideView = nullptr;
    PlaylistArchiveModel *m_playlists = nullptr;
    std::unique_ptr<Vesk::IssueTracker> m_issueTracker;
    QAction *m_issuesAction = nullptr;
    std::unique_ptr<QMenu> m_mainMenu;
    QAction *m_securityAction = nullptr;
    QAction *m_feedbackAction = nullptr;
    QAction *m_calendarLocaleAction = nullptr;

    std::vector<WindowEntry> m_windows;
    QStringList m_freeNames;
    int m_nextWindowNumber = 1;
    VeskWindow *m_primaryWindow = nullptr;
    // The primary window while its close is under way.
    const QWidget *m_closingPrimary = nullptr;
    bool m_projectOpen = false;
    int m_accessLevel = Vesk::User::NoUserLevel;
    // Closed windows waiting for deleteLater; whatever the event loop did not reach goes with
    // the manager.
    std::vector<QPointer<VeskWindow>> m_retired;
};
