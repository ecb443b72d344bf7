#pragma once

#include <QAbstractItemView>
#include <QPersistentModelIndex>

#include <memory>

class PresetListViewItemPainter;

// A view over a flat list model showing a grid of icon cells with captions, or a list of rows.
// Read-only, a click uses an item (presetPaintRequest) instead of selecting it and a drag hands
// the item's MIME data to the owner (dragStarted), who runs the drag; editable, it selects,
// edits and drags like an ordinary view.
class PresetListView : public QAbstractItemView
{
    Q_OBJECT

public:
    enum DisplayOption { Grid = 0, List = 1 };

    explicit PresetListView(QWidget *parent = nullptr);
    ~PresetListView() override;

    PresetListViewItemPainter *itemPainter() const { return m_itemPainter.get(); }
    // Takes ownership; the previous painter is deleted.
    void setItemPainter(PresetListViewItemPainter *painter);
    int readOnly() const { return m_readOnly; }
    void setReadOnly(int readOnly);
    int displayOption() const { return m_displayOption; }
    void setDisplayOption(int option);
    // List rows this much lower than the icon and its margins need (compact rows).
    void setRowHeightReduction(double reduction);
    int columnCount() const { return m_columnCount; }

    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void presetPaintRequest(const QModelIndex &index);
    // The data belongs to the receiver, who runs the drag with it.
    void dragStarted(QWidget *view, QMimeData *data);

public Q_SLOTS:
    void onEditingStarted();
    void updateGeometries() override;

protected Q_SLOTS:
    void editorDestroyed(QObject *editor) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &) const override { return false; }
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags flags) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;
    QStyleOptionViewItem viewOptions() const override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    bool viewportEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool isGrid() const { return m_displayOption == Grid; }
    int rowCount() const;
    void updateColumnCount();
    // removing: rows about to go that no longer count.
    void updateScrollBars(int removing);
    void resetPress();

    int m_readOnly = 1;
    int m_displayOption = Grid;
    int m_columnCount = 1;
    QPoint m_pressPosition;
    QPersistentModelIndex m_pressedItem;
    QPersistentModelIndex m_pendingScrollIndex;
    std::unique_ptr<PresetListViewItemPainter> m_itemPainter;
    double m_iconSize;
    double m_cellWidth;
    double m_cellHeight;
    double m_rowHeight;
};
