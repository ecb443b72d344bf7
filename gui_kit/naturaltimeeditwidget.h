#pragma once

#include "naturaltimevalidator.h"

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

    millisecs time() const { return time_; }
    int precision() const { return precision_; }
    bool compact() const { return compact_; }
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

    millisecs time_;
    millisecs emittedTime_;
    int precision_;
    bool compact_ = true;
    NaturalTimeValidator *validator_;
    bool editing_ = false;
    bool selectAllOnRelease_ = false;
};
