#pragma once

#include <QAccessibleWidget>

class QComboBox;

// A combo box to a screen reader: named by its accessible name or its form label, with the
// chosen entry as its value. Qt's own interface on Linux gives the chosen entry as the name too,
// so a reader would say "Medium" where it should say "Priority". Its children are the popup list
// and, when it can be typed in, its line edit, as with Qt's.
class AccessibleComboBox : public QAccessibleWidget
{
public:
    explicit AccessibleComboBox(QWidget *widget);

    QString text(QAccessible::Text text) const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QStringList actionNames() const override;
    void doAction(const QString &action) override;
    QStringList keyBindingsForAction(const QString &action) const override;

private:
    QComboBox *comboBox() const;
};
