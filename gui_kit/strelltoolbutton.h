#pragma once

#include <QToolButton>

// A tool button that stays hidden while its default action is hidden.
class StrellToolButton : public QToolButton
{
public:
    explicit StrellToolButton(QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;
    void actionEvent(QActionEvent *event) override;
};
