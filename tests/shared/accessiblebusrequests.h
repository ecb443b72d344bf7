#pragma once

#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

#include <functional>

// Every change a screen reader can ask of a control and of the line edit inside it, one at a
// time: each of the given actions, a value, a text set, inserted, deleted and replaced. Each
// request that changed what shownState reads is listed as "request: before -> after".
inline QStringList changesByTheBus(QWidget *control, const std::function<QString(const QWidget *)> &shownState,
                                   const QStringList &actions)
{
    QList<QAccessibleInterface *> targets{QAccessible::queryAccessibleInterface(control)};
    for (QLineEdit *inside : control->findChildren<QLineEdit *>())
        targets << QAccessible::queryAccessibleInterface(inside);
    QStringList changes;
    const auto attempt = [&](const QString &what, const std::function<void()> &change) {
        const QString before = shownState(control);
        change();
        if (shownState(control) != before)
            changes << what + QStringLiteral(": ") + before + QStringLiteral(" -> ") + shownState(control);
        if (auto *combo = qobject_cast<QComboBox *>(control))
            combo->hidePopup();
    };
    for (QAccessibleInterface *iface : targets) {
        if (!iface)
            continue;
        if (QAccessibleActionInterface *actionInterface = iface->actionInterface()) {
            for (const QString &action : actions)
                attempt(action, [=] { actionInterface->doAction(action); });
        }
        if (QAccessibleValueInterface *value = iface->valueInterface())
            attempt(QStringLiteral("value"), [=] { value->setCurrentValue(42); });
        attempt(QStringLiteral("set text"), [=] { iface->setText(QAccessible::Value, QStringLiteral("42")); });
        if (QAccessibleEditableTextInterface *text = iface->editableTextInterface()) {
            attempt(QStringLiteral("insert text"), [=] { text->insertText(0, QStringLiteral("1")); });
            attempt(QStringLiteral("delete text"), [=] { text->deleteText(0, 1); });
            attempt(QStringLiteral("replace text"), [=] { text->replaceText(0, 1, QStringLiteral("2")); });
        }
    }
    return changes;
}
