#pragma once

#include "controllers/projectselection.h"

#include "gui_kit/translatablewidget.h"
#include "model/typedarraychange.h"

#include <QAbstractItemView>
#include <QPointer>
#include <QSizePolicy>
#include <QToolBar>
#include <QWidget>

#include <functional>

class ActionGroupLabel;
class ControllerModel;
class ElidedLabel;
class NodeController;
class NodeLoginWidget;
class PopoverWidgetAction;
class ProjectManagementWidget;
class ProjectModel;
class QAction;
class QLabel;
class QSortFilterProxyModel;
class QTableView;


namespace Archive {
class ArrayChangeSignal;
class ObjectChangeSignal;
} // namespace Archive
namespace Vesk {
class Project;
class ProjectViewState;
}

// The Controllers page of the main window: the controller table of every imported project of
// the open location with the controller-status line above it, a page offering Load while the
// location has no project, and a header bar (headerBar(), placed by the main window) to load,
// delete and manage the imported projects, log in to a controller, open its web pages and sync.
//
// It owns the project and controller models and the login panel. The application drives it
// through the hooks locationOpened, locationClosed, onProjectsArrayChange, onViewStateChange and
// setAccessLevel; between locationOpened and locationClosed it follows the node controller's
// presence signals. Actions are decided from the selection summary (ProjectSelection) alone;
// access levels 1 and 2 make the view read-only: nothing can be selected and every action of
// its own is disabled. Column widths and the sort are remembered in the location's projects-view
// state, in points. GUI thread only.
class ProjectsViewWidget : public TranslatableWidget<QWidget, Ui::NoForm>
{
    Q_OBJECT

public:
    // syncAction: the application's shared Sync action, added to the header bar (not owned;
    // may be null). developerMode adds the developer's crash trigger. nodes: the node
    // controller to follow, NodeController::instance() when null.
    explicit ProjectsViewWidget(QAction *syncAction = nullptr, bool developerMode = false,
                                QWidget *parent = nullptr, NodeController *nodes = nullptr);
    ~ProjectsViewWidget() override;

    // Runs after each edit the view commits itself (a password, the view state).
    void setCommittedCallback(std::function<void()> committed) { m_committed = std::move(committed); }
    // The screen density the remembered widths are converted with; 0 takes the screen's.
    void setScreenDpi(int dpi) { m_dpi = dpi; }

    void locationOpened();
    void locationClosed();
    void onProjectsArrayChange(const Archive::ArrayChangeSignal &change);
    // The same change as the GUI manager passes it on.
    void onProjectsArrayChange(const TypedArrayChange<Vesk::Project> &change);
    void onViewStateChange(const Archive::ObjectChangeSignal &change);
    void setAccessLevel(int level);

    bool isReadOnly() const { return m_readOnly; }
    // Owned by the view until the main window takes it into its own layout.
    QToolBar *headerBar() const { return m_toolBar; }
    QAction *loadAction() const { return m_load; }
    QAction *deleteAction() const { return m_delete; }
    QAction *loginAction() const { return m_login; }
    QAction *webInterfaceAction() const { return m_webInterface; }
    QAction *manageProjectsAction() const;
    // Null without developer mode.
    QAction *developerAction() const { return m_developer; }
    QTableView *tableView() const { return m_table; }
    ControllerModel *controllerModel() const { return m_controllers; }
    ProjectModel *projectModel() const { return m_projects; }
    ProjectManagementWidget *projectManagement() const { return m_management; }
    // Null until the first login.
    NodeLoginWidget *loginWidget() const { return m_loginWidget; }
    const ProjectSelection &selection() const { return m_selection; }

protected:
    void retranslate() override;

private:
    void createActions(bool developerMode);
    QWidget *createTablePage();
    QWidget *createEmptyPage();
    void updateSelection();
    void updateActions();
    void updatePages();
    void updateStatusRow();
    void connectNodeController();
    void disconnectNodeController();
    void loadProjects();
    void deleteProjects();
    void login();
    void openWebInterface();
    void onPasswordAccepted(const NodeKey &key, const QString &password);
    void onSortIndicatorChanged(int column, Qt::SortOrder order);
    void onSectionResized(int column, int oldSize, int newSize);
    // Widens every column that is narrower than its title.
    void fitSectionsToTitles();
    void writeViewState(const std::function<void(Vesk::ProjectViewState &)> &change);
    void restoreViewState();
    int dpi() const;
    NodeController *nodes() const;

    NodeController *m_nodeController;
    ProjectModel *m_projects;
    ControllerModel *m_controllers;
    QSortFilterProxyModel *m_proxy;
    QTableView *m_table = nullptr;
    QAbstractItemView::EditTriggers m_editTriggers;
    QWidget *m_tablePage = nullptr;
    QWidget *m_emptyPage = nullptr;
    QLabel *m_iconLabel = nullptr;
    ElidedLabel *m_statusLabel = nullptr;
    QSizePolicy m_noIconPolicy;
    QSizePolicy m_iconPolicy;
    QPointer<QToolBar> m_toolBar;
    ActionGroupLabel *m_header = nullptr;
    ProjectManagementWidget *m_management = nullptr;
    QAction *m_load = nullptr;
    QAction *m_delete = nullptr;
    QAction *m_login = nullptr;
    QAction *m_webInterface = nullptr;
    PopoverWidgetAction *m_manage = nullptr;
    QAction *m_developer = nullptr;
    NodeLoginWidget *m_loginWidget = nullptr;

    ProjectSelection m_selection;
    bool m_readOnly = false;
    bool m_locationOpen = false;
    bool m_restoring = false;
    bool m_writing = false;
    int m_dpi = 0;
    int m_listenerId = -1;
    QList<QMetaObject::Connection> m_nodeConnections;
    std::function<void()> m_committed;
};
