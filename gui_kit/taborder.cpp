#include "gui_kit/taborder.h"

#include <QWidget>

namespace {

bool takesTab(const QWidget *widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) != 0;
}

// Inside a control of its own below group: a spin box's editor, a combo box's view.
bool insideControl(const QWidget *widget, const QWidget *group)
{
    for (const QWidget *up = widget->parentWidget(); up && up != group; up = up->parentWidget()) {
        if (takesTab(up) || up->isWindow())
            return true;
    }
    return false;
}

} // namespace

// A widget that hands its focus to a child of its own: Tab comes to it and goes on into it.
bool isCompound(const QWidget *widget)
{
    const QWidget *proxy = widget->focusProxy();
    return proxy && widget->isAncestorOf(proxy) && takesTab(proxy);
}

QList<QWidget *> tabControls(QWidget *group)
{
    if (!group)
        return {};
    if (takesTab(group) || isCompound(group))
        return {group};
    QList<QWidget *> controls;
    QWidget *start = group->window();
    for (QWidget *w = start->nextInFocusChain(); w != start; w = w->nextInFocusChain()) {
        if (group->isAncestorOf(w) && (takesTab(w) || isCompound(w)) && !insideControl(w, group))
            controls.append(w);
    }
    return controls;
}

void setTabOrderOf(QWidget *owner, const QList<QWidget *> &groups)
{
    QList<QWidget *> controls;
    for (QWidget *group : groups)
        controls += tabControls(group);
    if (controls.isEmpty())
        return;
    // The first one goes right behind the owner, so that the chain starts there; setTabOrder
    // moves only behind a widget that takes the focus.
    if (owner && !owner->focusProxy() && !takesTab(owner)) {
        const Qt::FocusPolicy policy = owner->focusPolicy();
        owner->setFocusPolicy(Qt::TabFocus);
        QWidget::setTabOrder(owner, controls.first());
        owner->setFocusPolicy(policy);
    }
    // setTabOrder moves a compound with its children only while it takes the focus itself.
    // Setting a policy sets the proxy's too: the proxy's own is put back after.
    struct Lent
    {
        QWidget *control;
        Qt::FocusPolicy policy;
        QWidget *proxy;
        Qt::FocusPolicy proxyPolicy;
    };
    QList<Lent> lent;
    for (QWidget *control : controls) {
        if (!takesTab(control)) {
            lent.append({control, control->focusPolicy(), control->focusProxy(), control->focusProxy()->focusPolicy()});
            control->setFocusPolicy(Qt::TabFocus);
        }
    }
    for (int index = 1; index < controls.size(); ++index)
        QWidget::setTabOrder(controls.at(index - 1), controls.at(index));
    for (const Lent &entry : lent) {
        entry.control->setFocusPolicy(entry.policy);
        entry.proxy->setFocusPolicy(entry.proxyPolicy);
    }
}
