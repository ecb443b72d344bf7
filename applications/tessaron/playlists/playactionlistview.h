#pragma once

#include "gui_kit/shrinkwrappedlistview.h"

// The Actions tab of the playlist editor: the palette's entries, dragged onto the rows or added
// to the end of the shown section without a drag, by Return, Enter or Insert on the current
// entry, by its context menu, or by a screen reader's Press. A reader hears the entries as the
// list's children. GUI thread only.
class PlayActionListView : public ShrinkWrappedListView
{
    Q_OBJECT

public:
    explicit PlayActionListView(QWidget *parent = nullptr);

    // The context menu's entry, in the language of the moment.
    static QString addText();
    // Asks for the entry at row to be added, when it may be.
    void requestAdd(int row);

Q_SIGNALS:
    void addRequested(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
};
