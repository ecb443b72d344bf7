#pragma once

#include <QAccessibleInterface>

class QWidget;

// Qt's own accessible interfaces act on a control whatever state it is in: a spin box steps, a
// line edit takes a text, a slider a value and a group box its check though the control is
// disabled, read-only or in a window a modal dialog blocks, where neither mouse nor keys reach it.
// This interface stands in front of Qt's for one control: it answers everything as Qt's does, and
// passes an action, a value or a text on only while the control takes it. The toolkit's own
// interfaces ask takesActions() and takesInput() themselves. Made by AccessibleFactory, which
// owns the interface inside; GUI thread only.
class AccessibleInputGuard : public QAccessibleInterface,
                             public QAccessibleActionInterface,
                             public QAccessibleValueInterface,
                             public QAccessibleEditableTextInterface
{
public:
    // Takes over Qt's interface, which the accessibility cache holds.
    explicit AccessibleInputGuard(QAccessibleInterface *qtInterface);
    ~AccessibleInputGuard() override;

    // Enabled, and in a window no modal dialog blocks.
    static bool takesActions(const QWidget *widget);
    // Takes actions and is not read-only: a value or a text may be set.
    static bool takesInput(const QWidget *widget);
    // Starts following which windows a modal dialog blocks; AccessibleFactory::install() calls it.
    static void followModalWindows();

    bool isValid() const override;
    QObject *object() const override;
    QWindow *window() const override;
    QVector<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match = QAccessible::AllRelations) const override;
    QAccessibleInterface *focusChild() const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QString text(QAccessible::Text text) const override;
    void setText(QAccessible::Text text, const QString &value) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QColor foregroundColor() const override;
    QColor backgroundColor() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    QString localizedActionName(const QString &action) const override;
    QString localizedActionDescription(const QString &action) const override;
    void doAction(const QString &action) override;
    QStringList keyBindingsForAction(const QString &action) const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant &value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

private:
    QWidget *widget() const;
    bool allows(const QString &action) const;

    QAccessibleInterface *m_qt;
    QAccessible::Id m_qtId;
};
