/*
 * Keeps one label for a refused field and drives it through show() and clear(). The first reason
 * creates the label, which a dynamic property on the field leads back to, and setReason() writes
 * the reason to the label, the tool tip and the accessible description. An empty label text is the
 * state "no reason stands". The constructor tries once to find room in the layout; without it the
 * label floats over the window and follows the field. The event filter clears the reason on an
 * editing key, on hiding or on a change of the enabled state, which restores the field's own
 * texts.
 */
#include "gui_kit/fieldrefusal.h"

#include <QAccessible>
#include <QColor>
#include <QBoxLayout>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QRect>
#include <QSignalBlocker>
#include <QVariant>

#include <algorithm>

namespace {

const char RefusalProperty[] = "_strell_fieldRefusal";

// Keys that do not change what the field holds leave the reason standing.
bool editsField(const QKeyEvent *event)
{
    // A key not listed counts as an edit, and so do Up and Down, which step the value of a spin
    // box.
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return false;
    default:
        return true;
    }
}

// The layout, at or under top, whose item index holds child (a widget or a layout).
QLayout *holderOf(QLayout *top, const QObject *child, int *index)
{
    // Searches depth first. index counts within the layout returned, not within top, and stays
    // untouched when nothing is found.
    for (int i = 0; i < top->count(); ++i) {
        QLayoutItem *item = top->itemAt(i);
        if (item->widget() == child || item->layout() == child) {
            *index = i;
            return top;
        }
        if (QLayout *inner = item->layout()) {
            if (QLayout *found = holderOf(inner, child, index))
                return found;
        }
    }
    return nullptr;
}

// A column made of item and the line under it, to stand where item stood.
QVBoxLayout *stacked(QLayoutItem *item, QWidget *line, QLayout *from)
{
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    // A nested layout is its own layout item, so it is moved and not deleted. It must have no
    // parent by then, or addLayout would refuse it.
    if (QLayout *layout = item->layout()) {
        if (layout->parent() == from)
            layout->setParent(nullptr);
        column->addLayout(layout);
    } else {
        // For a widget the taken item is only a wrapper: the column makes a new one with the same
        // alignment, and the old one is freed here.
        column->addWidget(item->widget(), 0, item->alignment());
        delete item;
    }
    column->addWidget(line);
    return column;
}

} // namespace

FieldRefusal::FieldRefusal(QWidget *field)
    : QLabel(field->window()), m_field(field), m_toolTip(field->toolTip()), m_description(field->accessibleDescription())
{
    setObjectName(QStringLiteral("fieldRefusal"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAutoFillBackground(true);
    setWordWrap(false);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, QColor(0xc0, 0x1c, 0x28));
    setPalette(colours);
    field->setProperty(RefusalProperty, QVariant::fromValue<QObject *>(this));
    field->installEventFilter(this);
    // The label is a child of the window or of the layout's widget, not of the field, so it would
    // otherwise outlive the field.
    connect(field, &QObject::destroyed, this, &QObject::deleteLater);
    m_inLayout = takeRoom();
    // A floating label stays on one line, because place() sizes it to its text.
    setWordWrap(m_inLayout);
    // Hidden explicitly, so that neither the layout nor the window showing its children brings up
    // an empty line.
    hide();
}

// Puts the label into the layout that holds the field. False means that no suitable layout was
// found, and place() then positions the label by hand.
bool FieldRefusal::takeRoom()
{
    QWidget *parent = m_field->parentWidget();
    if (!parent || !parent->layout())
        return false;
    int index = -1;
    QLayout *holder = holderOf(parent->layout(), m_field, &index);
    if (!holder)
        return false;
    // Under the whole row of widgets the field stands in, not squeezed beside it.
    auto *row = qobject_cast<QBoxLayout *>(holder);
    // Climbs out of horizontal boxes: for a field in a row inside a grid cell, holder becomes the
    // grid and index the row's item. A row that is itself the top layout has no outer one, which
    // ends the climb.
    while (row && (row->direction() == QBoxLayout::LeftToRight || row->direction() == QBoxLayout::RightToLeft)) {
        int outerIndex = -1;
        QLayout *outer = holderOf(parent->layout(), row, &outerIndex);
        if (!outer)
            break;
        holder = outer;
        index = outerIndex;
        row = qobject_cast<QBoxLayout *>(holder);
    }
    if (auto *grid = qobject_cast<QGridLayout *>(holder)) {
        int r = 0, c = 0, rows = 1, columns = 1;
        // Read before takeAt, which removes the item that index refers to; the column then gets
        // the same cell and span.
        grid->getItemPosition(index, &r, &c, &rows, &columns);
        grid->addLayout(stacked(grid->takeAt(index), this, grid), r, c, rows, columns);
        return true;
    }
    if (auto *form = qobject_cast<QFormLayout *>(holder)) {
        int r = 0;
        QFormLayout::ItemRole role = QFormLayout::FieldRole;
        form->getItemPosition(index, &r, &role);
        form->setLayout(r, role, stacked(form->takeAt(index), this, form));
        return true;
    }
    if (auto *box = qobject_cast<QBoxLayout *>(holder)) {
        // Under the field in a column; beside it, wrapping, in a row of the window's own.
        box->insertWidget(index + 1, this);
        return true;
    }
    return false;
}

// A field without the property gives an invalid variant, hence a null object, and the cast passes
// null on.
FieldRefusal *FieldRefusal::of(const QWidget *field)
{
    return field ? qobject_cast<FieldRefusal *>(field->property(RefusalProperty).value<QObject *>()) : nullptr;
}

void FieldRefusal::show(QWidget *field, const QString &reason)
{
    if (!field)
        return;
    if (reason.isEmpty()) {
        clear(field);
        return;
    }
    FieldRefusal *refusal = of(field);
    if (!refusal)
        refusal = new FieldRefusal(field);
    refusal->setReason(reason);
}

void FieldRefusal::clear(QWidget *field)
{
    FieldRefusal *refusal = of(field);
    // Without this check a second clear would put the saved tool tip back over one set since the
    // first.
    if (!refusal || refusal->text().isEmpty())
        return;
    // The line stays in its place in the layout, hidden, for the next reason.
    field->setToolTip(refusal->m_toolTip);
    field->setAccessibleDescription(refusal->m_description);
    refusal->setText(QString());
    refusal->hide();
    QAccessibleEvent changed(field, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

QString FieldRefusal::reason(const QWidget *field)
{
    const FieldRefusal *refusal = of(field);
    return refusal ? refusal->text() : QString();
}

// take runs only for Return and Enter; another key returns false without reading the field.
bool FieldRefusal::spendsRefusedReturn(QWidget *field, QKeyEvent *event, const std::function<bool()> &take)
{
    if ((event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) || take())
        return false;
    // A slot of the line edit and of the spin box alike.
    QMetaObject::invokeMethod(field, "selectAll");
    event->accept();
    return true;
}

void FieldRefusal::setReason(const QString &reason)
{
    // Saves the field's own texts only for the first reason. With the tool tip "Width", a second
    // reason finds the first one there, and saving that would lose "Width".
    if (text().isEmpty()) {
        m_toolTip = m_field->toolTip();
        m_description = m_field->accessibleDescription();
    }
    setText(reason);
    m_field->setToolTip(reason);
    m_field->setAccessibleDescription(reason);
    place();
    announce();
}

void FieldRefusal::place()
{
    if (!m_field || !m_field->isVisible() || text().isEmpty()) {
        hide();
        return;
    }
    if (m_inLayout) {
        QLabel::show();
        return;
    }
    adjustSize();
    QWidget *window = parentWidget();
    // With a field at (10, 20) of 100 by 24 and a label of 120 by 16, the first try is (115, 24).
    // In a window 200 wide that ends at 235, so the label goes to (10, 44); in a window only 50
    // high it goes above the field, to (10, 4).
    const QRect field(m_field->mapTo(window, QPoint()), m_field->size());
    // Beside the field where the window has room, so that it hides no other control; else just
    // under it, kept inside the window.
    constexpr int Gap = 6;
    QPoint at(field.right() + Gap, field.top() + (field.height() - height()) / 2);
    if (at.x() + width() > window->width()) {
        at = QPoint(std::max(0, std::min(field.left(), window->width() - width())), field.bottom() + 1);
        if (at.y() + height() > window->height())
            at.setY(std::max(0, field.top() - height()));
    }
    move(at);
    QLabel::show();
    raise();
}

void FieldRefusal::announce()
{
    QAccessibleEvent changed(m_field, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

bool FieldRefusal::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_field || text().isEmpty())
        return QLabel::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        if (editsField(static_cast<QKeyEvent *>(event)))
            clear(m_field);
        break;
    case QEvent::Hide:
    case QEvent::EnabledChange:
        clear(m_field);
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
        // Only a floating label has to follow the field; in a layout the layout moves it.
        if (!m_inLayout)
            place();
        break;
    default:
        break;
    }
    // The event goes on to the field, so the key that clears the reason is still typed.
    return false;
}

void FieldRefusal::leaveKeepingRefusedText(QLineEdit *edit, bool taken, const std::function<void()> &leave)
{
    if (taken) {
        leave();
        return;
    }
    // Copied before leave runs, since leave may replace the text. Signals are blocked only
    // afterwards, so those sent during leave still go out, while putting the text back looks like
    // no edit.
    const QString typed = edit->text();
    leave();
    const QSignalBlocker quiet(edit);
    edit->setText(typed);
}
