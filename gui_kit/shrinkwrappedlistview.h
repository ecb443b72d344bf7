#pragma once

#include <QListView>
#include <QMetaObject>
#include <QVector>

// A list view whose size hint is the size of all its rows, in the orientations chosen, so that
// panels and popups grow and shrink with what they list. The hint is cached until the model or
// the orientations change.
class ShrinkWrappedListView : public QListView
{
public:
    enum Orientation { Horizontal = 1, Vertical = 2 };

    explicit ShrinkWrappedListView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    void setShrinkWrapOrientations(int orientations);
    int shrinkWrapOrientations() const { return orientations; }

    QSize sizeHint() const override;

private:
    void invalidateSizeHint();

    mutable QSize cachedSizeHint{-1, -1};
    int orientations = Horizontal | Vertical;
    QVector<QMetaObject::Connection> modelConnections;
};
