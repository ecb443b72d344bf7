#include "playlists/playactionlistview.h"

#include "gui_kit/accessibleitemviewcontainer.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

PlayActionListView::PlayActionListView(QWidget *parent) : ShrinkWrappedListView(parent) {}

QString PlayActionListView::addText()
{
    return tr("Add to playlist");
}

void PlayActionListView::requestAdd(int row)
{
    const QModelIndex index = model() ? model()->index(row, 0) : QModelIndex();
    if (index.isValid() && (index.flags() & Qt::ItemIsEnabled))
        Q_EMIT addRequested(row);
}

void PlayActionListView::keyPressEvent(QKeyEvent *event)
{
    const bool adds = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Insert;
    if (!adds || (event->modifiers() & ~Qt::KeypadModifier)) {
        ShrinkWrappedListView::keyPressEvent(event);
        return;
    }
    // Taken here even on a refused entry: Return must not reach the dialog's buttons.
    event->accept();
    if (currentIndex().isValid())
        requestAdd(currentIndex().row());
}

void PlayActionListView::contextMenuEvent(QContextMenuEvent *event)
{
    // From the keyboard the menu is the current entry's, below it.
    const bool byKeys = event->reason() == QContextMenuEvent::Keyboard;
    const QModelIndex index = byKeys ? currentIndex() : indexAt(event->pos());
    if (!index.isValid())
        return;
    QMenu menu(this);
    QAction *add = menu.addAction(addText());
    add->setEnabled(index.flags() & Qt::ItemIsEnabled);
    const int row = index.row();
    connect(add, &QAction::triggered, this, [this, row] { requestAdd(row); });
    const QPoint at = byKeys ? viewport()->mapToGlobal(visualRect(index).bottomLeft()) : event->globalPos();
    menu.exec(at);
}

void PlayActionListView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // QListView would name its own child of the row; the entries follow the list's own children.
    QAbstractItemView::currentChanged(current, previous);
    AccessibleItemViewContainer::announceCurrent(this, current);
}
