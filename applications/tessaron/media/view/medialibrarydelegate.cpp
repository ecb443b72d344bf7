/*
 * Runs an in-place rename from opening the editor to handing the text to the model. The view calls
 * createEditor(), then fills the editor from the stored object and places it with the library
 * widget's help. When the editor reports that editing finished, the delegate emits commitData(),
 * which brings the view to setModelData(), and then closeEditor(). Editors of another type fall
 * back to Qt's own handling.
 */
#include "media/view/medialibrarydelegate.h"

#include "media/objectfoldermodel.h"
#include "media/view/medialibrarywidget.h"
#include "model/mediaclip.h"
#include "model/showdatabaselayout.h"

#include "gui_kit/multilineedit.h"
#include "gui_kit/presetlistview.h"

#include "lx_objects/objectfolder.h"

#include "archive/objectaccess.h"

MediaLibraryDelegate::MediaLibraryDelegate(QObject *parent) : QStyledItemDelegate(parent)
{
}

QWidget *MediaLibraryDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *editor = new MultiLineEdit(parent);
    editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A long file name may hold no space, so a line may also break inside a word; with the scroll
    // bars off, the rest would otherwise be out of sight.
    editor->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    connect(editor, &MultiLineEdit::editingFinished, this, [this, editor] {
        // Return and the focus leaving both finish; only the first one commits.
        if (!editor->property("finished").toBool()) {
            // The mark is set before the signals because closing the editor takes its focus, which
            // can report the end of editing a second time. The commit must precede the close, as
            // the view reads the text from the live editor.
            editor->setProperty("finished", true);
            // The signals are not const, but createEditor() is, so the captured this is a pointer
            // to const.
            auto *self = const_cast<MediaLibraryDelegate *>(this);
            Q_EMIT self->commitData(editor);
            Q_EMIT self->closeEditor(editor);
        }
    });
    Q_EMIT editingStarted();
    return editor;
}

void MediaLibraryDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *edit = qobject_cast<MultiLineEdit *>(editor);
    if (!edit) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    // The stored name, not the shown one: an unnamed folder opens empty.
    const auto id = Archive::ObjectId(index.data(ObjectFolderModel::IdRole).toUInt());
    QString name;
    // The kind selects the table in which the id is looked up. An object that is gone, or another
    // kind, leaves the name empty and is treated as unnamed.
    switch (index.data(ObjectFolderModel::KindRole).toInt()) {
    case Vesk::ShowArray::MediaClip:
        if (const Archive::ObjectPtr<MediaClip> clip = Archive::findObject(Vesk::ShowArray::MediaClip, id, 0))
            name = clip->name();
        break;
    case Vesk::ShowArray::ObjectFolder:
        if (const Archive::ObjectPtr<ObjectFolder> folder = Archive::findObject(Vesk::ShowArray::ObjectFolder, id, 0))
            name = folder->name();
        break;
    default:
        break;
    }
    // The shown text serves only as a placeholder here: put in as real text, it would be stored as
    // the name by a commit without any typing.
    if (name.isEmpty())
        edit->setPlaceholderText(index.data(Qt::EditRole).toString());
    else
        edit->setPlainText(name);
    edit->selectAll();
}

void MediaLibraryDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *edit = qobject_cast<MultiLineEdit *>(editor))
        model->setData(index, edit->toPlainText(), Qt::EditRole);
    else
        QStyledItemDelegate::setModelData(editor, model, index);
}

void MediaLibraryDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                const QModelIndex &index) const
{
    auto *edit = qobject_cast<MultiLineEdit *>(editor);
    if (!m_widget || !edit) {
        QStyledItemDelegate::updateEditorGeometry(editor, option, index);
        return;
    }
    const QRect rect = m_widget->editorRect(index);
    edit->setGeometry(rect);
    edit->setFont(option.font);
    edit->setAnchorTop(rect.top());
    edit->setTopLimit(0);
    // Both limits are in viewport coordinates, like the rectangle: the editor may extend from the
    // top edge, 0, to the viewport's height.
    edit->setBottomLimit(m_widget->view()->viewport()->height());
    edit->setAutoFit(true);
}
