#pragma once

#include "gui_kit/naturaltimevalidator.h"

#include <QLineEdit>

// A one-line duration field. While the user types, every acceptable text is reported at once
// through timeChanged; when editing finishes the text is rewritten in the display form. The
// text changes only through setTime, clear, that rewriting and the user: setText is a no-op.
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

    QSize sizeHint() const override;

public Q_SLOTS:
    void clear();
    void setTime(millisecs newTime);
    void setText(const QString &text);

Q_SIGNALS:
    void timeChanged(millisecs time);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void onTextEdited();
    void onEditingFinished();
    void writeDisplayText();

    millisecs m_time;
    millisecs m_emittedTime;
    int m_precision;
    bool m_compact = true;
    NaturalTimeValidator *m_validator;
    bool m_editing = false;
    bool m_selectAllOnRelease = false;
};
