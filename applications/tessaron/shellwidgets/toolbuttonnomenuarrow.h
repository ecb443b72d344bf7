#pragma once

#include <QToolButton>

// A tool button that opens its menu but is drawn as a plain button: the menu's arrow would crowd
// the small icon of the main menu.
class ToolButtonNoMenuArrow : public QToolButton
{
    Q_OBJECT

public:
    explicit ToolButtonNoMenuArrow(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
