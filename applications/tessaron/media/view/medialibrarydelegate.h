#pragma once

#include <QStyledItemDelegate>

class MediaLibraryWidget;

// Renames media library items in place: a multi-line editor over the item's name that grows
// downwards with the text and stays inside the view. Return or leaving the editor commits
// through the model, which makes the rename an undoable command.
class MediaLibraryDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit MediaLibraryDelegate(QObject *parent = nullptr);

    // The widget that places the editor; none until it sets itself.
    void setLibraryWidget(MediaLibraryWidget *widget) { m_widget = widget; }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

Q_SIGNALS:
    void editingStarted() const;

private:
    MediaLibraryWidget *m_widget = nullptr;
};
