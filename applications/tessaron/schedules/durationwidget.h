#pragma once

#include <QWidget>

class QSpinBox;
class TypedTimeEdit;

// Edits a length of time as whole days and a time of day, from one minute to 31 days 23:59:59.
// The one-minute minimum holds only below one day, so a length of whole days keeps its 0:00.
class DurationWidget : public QWidget
{
    Q_OBJECT

public:
    explicit DurationWidget(QWidget *parent = nullptr);

    uint durationSecs() const;
    // Shows a length; the controls signal as they change.
    void setDurationSecs(uint seconds);

    QSpinBox *daysEdit() const { return m_days; }
    TypedTimeEdit *timeEdit() const { return m_time; }
    // Takes a time still being typed; false when it was refused.
    bool takeTypedText();

Q_SIGNALS:
    void editingFinished(uint seconds);
    void valueChanged(uint seconds);
    void typingStarted();

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyTimeMinimum();
    void retranslate();

    QSpinBox *m_days;
    TypedTimeEdit *m_time;
};
