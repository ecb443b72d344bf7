#pragma once

#include "gui_kit/accessibleitemviewcontainer.h"

#include <QCoreApplication>
#include <QPersistentModelIndex>

#include <memory>
#include <vector>

class ProjectContentsItemView;
class ProjectContentsWidget;

// The Project Contents tree to a screen reader: a tree whose rows, as far as they are shown
// (their groups expanded), are its children in the order they show, each named by its text and
// said to be on the panorama when it is. A placeable row's Press adds it to the current panorama
// as Return on it does, offered only where Add to Panorama would place it; a group expands and
// collapses; the grab makes a row current. The rows are listed again after every change of the
// tree's model or of what is expanded.
class AccessibleProjectContentsView : public AccessibleItemViewContainer
{
    Q_DECLARE_TR_FUNCTIONS(AccessibleProjectContentsView)

public:
    explicit AccessibleProjectContentsView(ProjectContentsItemView *view);
    ~AccessibleProjectContentsView() override;
    // Null for a tree that is no Project Contents dock's.
    static QAccessibleInterface *create(QObject *object);
    static QString expandAction();
    static QString collapseAction();

    int itemCount() const override;
    QString itemText(int index, QAccessible::Text text) const override;
    QAccessible::State itemState(int index) const override;
    QStringList itemActionNames(int index) const override;
    void doItemAction(int index, const QString &action) override;
    QString itemLocalizedActionName(const QString &action) const override;

protected:
    QModelIndex entry(int index) const override;
    // Any column of a shown row stands for the row.
    int indexOfEntry(const QModelIndex &row) const override;

private:
    ProjectContentsItemView *view() const;
    ProjectContentsWidget *dock() const;
    const std::vector<QPersistentModelIndex> &rows() const;
    void watchModel();

    mutable std::vector<QPersistentModelIndex> m_rows;
    mutable bool m_stale = true;
    // The context of the connections that mark the list stale; goes with the interface.
    std::unique_ptr<QObject> m_watch;
};
