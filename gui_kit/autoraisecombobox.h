#pragma once

#include <QComboBox>

// A combo box that draws its frame only while it has focus or the mouse is over it.
class AutoRaiseComboBox : public QComboBox
{
public:
    explicit AutoRaiseComboBox(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
