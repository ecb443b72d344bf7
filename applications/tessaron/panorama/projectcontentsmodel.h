#pragma once

#include <QIcon>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTreeView>

namespace Vesk {
class Project;
} // namespace Vesk

// What the project contents tree keeps on its rows (column 0).
namespace ProjectContents {

enum Role {
    KindRole = Qt::UserRole,
    ContentTypeRole,
    DefaultSizeRole,
    ObjectIdRole,
    SourceIdRole,
    OnPanoramaRole,
};

enum Kind {
    ProjectKind = 0,
    PixelMatrixGroupKind = 1,
    ControllerGroupKind = 2,
    PixelMatrixKind = 3,
    ControllerKind = 4,
    ContentTargetKind = 6,
};

// The content type of rows that cannot be placed.
constexpr quint32 NotPlaceable = 254;

inline bool isPlaceableKind(int kind)
{
    return kind == PixelMatrixKind || kind == ContentTargetKind;
}

// The theme's icon file, or no icon when the theme has none (no theme is installed in tests).
QIcon themeIcon(const char *path);

} // namespace ProjectContents

// The tree of what each imported project of the open location can place on a panorama: its pixel
// matrices, and the content targets of the compositions of its video controllers. A row drags as
// the 20-byte project content payload that the canvas drop reads. GUI thread only.
class ProjectContentsItemModel : public QStandardItemModel
{
    Q_OBJECT

public:
    explicit ProjectContentsItemModel(QObject *parent = nullptr);

    QStringList mimeTypes() const override;
    // The payload of exactly one placeable row that is not yet on the current panorama; else null.
    QMimeData *mimeData(const QModelIndexList &indexes) const override;

    // Appends the project's row at the end of the top level and fills it; a project without
    // placeable contents leaves no row. Returns the row, or null.
    QStandardItem *addProject(const Vesk::Project &project);
    // Fills one project row from the imported project's own database; a row left empty is
    // removed (false).
    bool addProjectContents(const Vesk::Project &project, QStandardItem *projectRow);
    // Names every row again in the current language.
    void relabel();

    // The top-level row of the project with that location id, or null.
    QStandardItem *projectRow(quint32 projectId) const;
    // The id of the location project a placeable row belongs to; -1 for other rows.
    static qint64 projectIdOf(const QStandardItem *row);

    QIcon absentIcon;
    QIcon presentIcon;
};

// The search and "Hide Unused Rows" filter of the tree: a row stays while it, or one of its
// descendants, matches; hiding unused rows keeps only placed rows and their ancestors.
class ProjectContentsFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit ProjectContentsFilterModel(QObject *parent = nullptr);

    bool hideUnused() const { return m_hideUnused; }
    void setHideUnused(bool hide);

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override;

private:
    bool m_hideUnused = false;
};

// The tree view: single-child chains open all the way down, and a drag carries the selection's
// payload when the model gives one.
class ProjectContentsItemView : public QTreeView
{
    Q_OBJECT

public:
    explicit ProjectContentsItemView(QWidget *parent = nullptr);

    // What a drag of the current selection carries; null when it carries nothing.
    QMimeData *dragData() const;

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    // A reader hears the row of the tree's own interface, not QTreeView's cell of it.
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    void expandSingleChildren(const QModelIndex &index);
};
