#pragma once

#include "model/schedule.h"

#include <QMetaType>
#include <QWidget>

class QComboBox;
class QSpinBox;

// Picks an astronomical event of the day and an offset in minutes from it.
class AstroTimeEdit : public QWidget
{
    Q_OBJECT

public:
    explicit AstroTimeEdit(QWidget *parent = nullptr);

    Vesk::Schedule::AstroTime time() const;
    // Shows the value without signalling; an event outside the list shows sunrise.
    void setTime(const Vesk::Schedule::AstroTime &time);

Q_SIGNALS:
    void timeChanged(const Vesk::Schedule::AstroTime &time);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QComboBox *m_event;
    QSpinBox *m_offset;
};

Q_DECLARE_METATYPE(Vesk::Schedule::AstroTime)
