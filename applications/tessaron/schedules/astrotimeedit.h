#pragma once

#include "model/schedule.h"

#include <QMetaType>
#include <QWidget>

class QComboBox;
class QLabel;
class OffsetSpinBox;

// Picks an astronomical event of the day and an offset in minutes from it. The offset stays
// within -240 to 240 minutes: four hours either side keeps an offset event on its event's day.
class AstroTimeEdit : public QWidget
{
    Q_OBJECT

public:
    explicit AstroTimeEdit(QWidget *parent = nullptr);

    // Event 0 while no event is shown.
    Vesk::Schedule::AstroTime time() const;
    // Shows the value without signalling; a clock time (or any event outside the list) shows no
    // event and an empty offset.
    void setTime(const Vesk::Schedule::AstroTime &time);
    OffsetSpinBox *offsetEdit() const { return m_offset; }
    // Takes an offset still being typed; false when it was refused.
    bool takeTypedText();

Q_SIGNALS:
    void editingFinished(const Vesk::Schedule::AstroTime &time);
    void timeChanged(const Vesk::Schedule::AstroTime &time);
    void typingStarted();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QComboBox *m_event;
    OffsetSpinBox *m_offset;
    QLabel *m_offsetLabel;
};

Q_DECLARE_METATYPE(Vesk::Schedule::AstroTime)
