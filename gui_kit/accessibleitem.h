#pragma once

#include <QAccessibleInterface>

class AccessibleItemContainer;

// One painted part of a widget as its own accessible object: everything it says and does is its
// container's answer for its index. Owned by the container's interface, which outlives it.
class AccessibleItem : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    AccessibleItem(AccessibleItemContainer *container, int index);

    int index() const { return m_index; }

    bool isValid() const override;
    QObject *object() const override;
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QString text(QAccessible::Text text) const override;
    void setText(QAccessible::Text text, const QString &value) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString &action) override;
    QString localizedActionName(const QString &action) const override;
    QStringList keyBindingsForAction(const QString &action) const override;

private:
    bool takesActions() const;

    AccessibleItemContainer *m_container;
    int m_index;
};
