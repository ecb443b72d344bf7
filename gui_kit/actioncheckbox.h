#pragma once

#include <QCheckBox>

class QAction;

// A check box that mirrors and drives a checkable action (not owned).
class ActionCheckBox : public QCheckBox
{
public:
    explicit ActionCheckBox(QWidget *parent = nullptr);

    QAction *action() const { return m_action; }
    void setAction(QAction *action);
    bool showActionText() const { return m_showActionText; }
    void setShowActionText(bool show);

protected:
    void actionEvent(QActionEvent *event) override;
    void nextCheckState() override;

private:
    void takeActionState();

    QAction *m_action = nullptr;
    bool m_showActionText = false;
};
