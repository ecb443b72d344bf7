#pragma once

#include "gui_kit/naturaltimevalidator.h"

#include <QLineEdit>

// A one-line duration field. Any text may be typed and stays as typed; it is read once typing
// ends (Return or leaving the field). A duration of the validator's grammar below noTime is
// taken, reported through timeChanged when it differs, and rewritten in the display form; a
// negative one, one too long for the type, or a text of no duration stays as typed, is not taken
// and says why on the field (FieldRefusal) until the user types there again, and Return on it
// goes no further. The text changes only through setTime, clear, that rewriting and the user:
// setText is a no-op.
class NaturalTimeEditWidget : public QLineEdit
{
    Q_OBJECT

public:
    explicit NaturalTimeEditWidget(QWidget *parent = nullptr);
    NaturalTimeEditWidget(millisecs time, int precision, QWidget *parent = nullptr);

    millisecs time() const { return m_time; }
    int precision() const { return m_precision; }
    bool compact() const { return m_compact; }
    void setCompact(bool compact);
    // Why the last typed text was not taken; empty once one was.
    QString refusal() const { return m_refusal; }

    QSize sizeHint() const override;

public Q_SLOTS:
    void clear();
    void setTime(millisecs newTime);
    void setText(const QString &text);

Q_SIGNALS:
    void timeChanged(millisecs time);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Reads the typed text: true when it was taken, else shows why and answers false.
    bool take();
    // Why text is no duration the field can hold, or empty with its value in *value.
    QString refusalOf(const QString &text, qint64 *value) const;
    void writeDisplayText();

    millisecs m_time;
    int m_precision;
    bool m_compact = true;
    NaturalTimeValidator *m_validator;
    QString m_refusal;
    bool m_typed = false;
    bool m_selectAllOnRelease = false;
};
