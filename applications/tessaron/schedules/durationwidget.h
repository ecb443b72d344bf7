#pragma once

#include <QWidget>

class QSpinBox;

// Edits a length of time in whole seconds.
class DurationWidget : public QWidget
{
    Q_OBJECT

public:
    explicit DurationWidget(QWidget *parent = nullptr);

    int durationSecs() const;
    // Shows the value without signalling.
    void setDurationSecs(int seconds);

Q_SIGNALS:
    void valueChanged(int seconds);

protected:
    void changeEvent(QEvent *event) override;

private:
    QSpinBox *m_seconds;
};
