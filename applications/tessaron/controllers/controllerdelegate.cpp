/*
 * Adjusts how the controller table paints and edits its cells, leaving to the base class whatever
 * it does not handle itself. Painting draws the normal cell and then, where needed, the lock
 * pixmap loaded once in the constructor. Editing passes the address as plain text from the model's
 * edit role into a validated line edit and back through setData.
 */
#include "controllers/controllerdelegate.h"

#include "controllertable/controllermodel.h"

#include <QCoreApplication>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>

// Q_INIT_RESOURCE declares a function and so cannot sit in a namespace.
static void initControllerResources()
{
    Q_INIT_RESOURCE(controllers);
}

namespace {

// Host labels of letters, digits and inner hyphens, dot separated, and an optional port; the
// model decides what it takes of it.
const QString addressPattern = QStringLiteral(
    "^((?:(?!-)[A-Za-z0-9-]+(?<!-)\\.)*(?:(?!-)[A-Za-z0-9-]+(?<!-))(?:\\:([0-9]+))?)?$");

} // namespace

ControllerDelegate::ControllerDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
    // Registered before the icon is loaded, so that the lookup can already find these resources.
    initControllerResources();
    m_lock = QIcon(QStringLiteral("vlmr:/icons/locked.svg")).pixmap(16, QIcon::Normal, QIcon::Off);
}

ControllerDelegate::~ControllerDelegate() = default;

QPoint ControllerDelegate::lockPosition(const QRect &cell) const
{
    // The pixmap's height counts device pixels, the cell's logical ones. A 32 pixel lock at ratio
    // 2 is 16 high, so in a cell 24 high it starts 4 below the top.
    const qreal height = m_lock.height() / m_lock.devicePixelRatio();
    return QPoint(cell.left() + 2, cell.top() + int((cell.height() - height) * 0.5));
}

void ControllerDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The base paints first, as its background would otherwise cover the lock.
    QStyledItemDelegate::paint(painter, option, index);
    if (index.column() == ControllerModel::StatusColumn && !index.data(ControllerModel::LoginSatisfiedRole).toBool()
        && !m_lock.isNull())
        painter->drawPixmap(lockPosition(option.rect), m_lock);
}

void ControllerDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Read after the base call, which puts the model's foreground colour into Text. Styles draw
    // selected text with HighlightedText, so it gets the same brush in all three groups.
    const QBrush text = option->palette.brush(QPalette::Text);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        option->palette.setBrush(group, QPalette::HighlightedText, text);
}

QWidget *ControllerDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const
{
    if (index.column() != ControllerModel::AddressColumn)
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto *editor = new QLineEdit(parent);
    editor->setFrame(false);
    // Empty input passes, as does "node-1.local:80", while a leading hyphen cannot be typed. The
    // editor owns the validator.
    editor->setValidator(new QRegularExpressionValidator(QRegularExpression(addressPattern), editor));
    // Translations are looked up by context as well as text; tr() would search under this class's
    // name instead.
    editor->setPlaceholderText(QCoreApplication::translate("ProjectsViewWidget", "IP/Hostname(:Port)"));
    return editor;
}

void ControllerDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *line = qobject_cast<QLineEdit *>(editor);
    if (index.column() != ControllerModel::AddressColumn || !line) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    line->setText(index.data(Qt::EditRole).toString());
}

void ControllerDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // The cast gives null for any other kind of editor, which the base class then handles.
    auto *line = qobject_cast<QLineEdit *>(editor);
    if (index.column() != ControllerModel::AddressColumn || !line) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    model->setData(index, line->text(), Qt::EditRole);
}
