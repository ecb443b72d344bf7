#include "gui_kit/fieldrefusal.h"

#include <QAccessible>
#include <QColor>
#include <QEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QRect>
#include <QVariant>

#include <algorithm>

namespace {

const char RefusalProperty[] = "_strell_fieldRefusal";

// Keys that do not change what the field holds leave the reason standing.
bool editsField(const QKeyEvent *event)
{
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
    connect(field, &QObject::destroyed, this, &QObject::deleteLater);
}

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
    if (!refusal)
        return;
    field->removeEventFilter(refusal);
    field->setProperty(RefusalProperty, QVariant());
    field->setToolTip(refusal->m_toolTip);
    field->setAccessibleDescription(refusal->m_description);
    refusal->m_field = nullptr;
    refusal->hide();
    refusal->deleteLater();
    QAccessibleEvent changed(field, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

QString FieldRefusal::reason(const QWidget *field)
{
    const FieldRefusal *refusal = of(field);
    return refusal ? refusal->text() : QString();
}

void FieldRefusal::setReason(const QString &reason)
{
    setText(reason);
    m_field->setToolTip(reason);
    m_field->setAccessibleDescription(reason);
    place();
    announce();
}

void FieldRefusal::place()
{
    if (!m_field || !m_field->isVisible()) {
        hide();
        return;
    }
    adjustSize();
    QWidget *window = parentWidget();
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
    if (watched != m_field)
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
        place();
        break;
    default:
        break;
    }
    return false;
}
