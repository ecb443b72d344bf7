#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QVBoxLayout;

// Base of the password entry panels of the user dialogs. validate checks what was typed
// against or into a digest; on a mistake the panel shows its red line and puts the cursor
// where the mistake is. Typed texts and digests stay inside the panel and its caller.
class AbstractPasswordWidget : public QWidget
{
    Q_OBJECT

public:
    explicit AbstractPasswordWidget(QWidget *parent = nullptr);
    ~AbstractPasswordWidget() override;

    virtual bool validate(QByteArray &digest) = 0;

    // Puts the entries, top to bottom, between before (none: first) and after in the Tab order of
    // their window: the panel is often made or added after the buttons below it.
    void placeInTabOrder(QWidget *before, QWidget *after);

protected:
    QVBoxLayout *columnLayout() const { return m_layout; }
    // A label and a password entry below it, added to the column.
    QLineEdit *addEntry(const QString &label, const QString &objectName);
    // A red line that is hidden at first but keeps its space, added to the column.
    QLabel *addErrorLabel(const QString &richText, const QString &objectName, Qt::Alignment alignment);
    // Shows the red line, and puts the focus on entry with its text selected.
    static void reportMistake(QLabel *errorLabel, QLineEdit *entry);

private:
    QVBoxLayout *m_layout;
};
