/*
 * Draws the attachment rows and turns a mouse press on a row's remove area into a signal. paint()
 * and sizeHint() both read the row's text from DisplayRole, and editorEvent() compares the press
 * with a square worked out afresh from the row's rectangle. The delegate changes no data itself:
 * whoever receives buttonPressed has to take the row out of the model.
 */
#include "shellwidgets/feedbackattachmentsdelegate.h"

#include <QIcon>
#include <QMouseEvent>
#include <QPainter>

FeedbackAttachmentsDelegate::FeedbackAttachmentsDelegate(QObject *parent)
    : QStyledItemDelegate(parent), m_removeIcon(QIcon(QStringLiteral("vlmr:/icons/remove.svg")).pixmap(16, 16))
{
}

FeedbackAttachmentsDelegate::~FeedbackAttachmentsDelegate() = default;

void FeedbackAttachmentsDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    const QVariant value = index.data(Qt::DisplayRole);
    // A row whose display value is not a string, an invalid one included, is left blank.
    if (value.userType() != QMetaType::QString)
        return;
    painter->save();
    painter->setPen(Qt::black);
    // Keeps 5 pixels free on the left and 19 on the right, so a row 300 pixels wide leaves 276 for
    // the text, and longer paths lose their middle.
    const QRect textArea = option.rect.adjusted(5, 0, -19, 0);
    const QString text = option.fontMetrics.elidedText(value.toString(), Qt::ElideMiddle, textArea.width());
    painter->drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter, text);
    painter->drawPixmap(option.rect.width() - 23, option.rect.top() + 3, m_removeIcon);
    painter->restore();
}

QSize FeedbackAttachmentsDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return QSize(option.fontMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + 22, 22);
}

bool FeedbackAttachmentsDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                              const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    const QRect button(option.rect.width() - 19, option.rect.top(), 19, 19);
    if (!button.contains(static_cast<QMouseEvent *>(event)->pos()))
        return false;
    // A receiver may remove the row during this call, so index must not be used after it.
    // Returning true tells the view that the press has been dealt with.
    Q_EMIT buttonPressed(index);
    return true;
}
