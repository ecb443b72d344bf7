#pragma once

#include <QListView>
#include <QMetaObject>
#include <QSize>
#include <QVector>

// The compact list of the issues popover: as tall as its rows and as wide as the widest, so the
// popover fits it. Changes of the model while the list is on screen keep its size, and the new
// size is taken at the next showing, so the popover does not jump under the user's pointer.
class IssuesListView : public QListView
{
    Q_OBJECT

public:
    explicit IssuesListView(QWidget *parent = nullptr);
    ~IssuesListView() override;

    void setModel(QAbstractItemModel *model) override;
    QSize sizeHint() const override;

public Q_SLOTS:
    void invalidateSizeHint();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    mutable QSize m_cachedSizeHint;
    bool m_pending = false;
    QVector<QMetaObject::Connection> m_modelConnections;
};
