#pragma once

#include <QWidget>

class QCompleter;
class QLineEdit;
class QSpinBox;
class QStackedWidget;
class SegmentedControl;

// Edits a reference given either as a number or as a text (a timeline by number or by name).
// A two-segment control picks the form; beside it a spin box or a line edit is shown. The line
// edit can offer the caller's names, opened by Tab or a double click in the empty field.
class ValueOrTextWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ValueOrTextWidget(QWidget *parent = nullptr);

    // Both set the form and the content without a signal.
    void setValue(int value);
    void setText(const QString &text);
    void setRange(int minimum, int maximum);
    void setCompleter(QCompleter *completer);
    void setValueLabel(const QString &label);
    void setTextLabel(const QString &label);
    void focusEditor();

    // 0 value, 1 text, 2 not chosen yet.
    int mode() const { return m_mode; }
    SegmentedControl *modeControl() const { return m_modeControl; }
    QLineEdit *textEdit() const { return m_textEdit; }
    QSpinBox *valueSpinBox() const { return m_valueSpinBox; }

Q_SIGNALS:
    void valueChanged(int value);
    void textChanged(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The line edit's hint, once it has names to offer.
    void retranslate();
    void showPage(int index);
    void onModeClicked(int index);
    void reportValue(int value);

    QLineEdit *m_textEdit;
    QSpinBox *m_valueSpinBox;
    QWidget *valuePage;
    QWidget *emptyPage;
    QStackedWidget *pages;
    SegmentedControl *m_modeControl;
    int m_mode = 2;
};
