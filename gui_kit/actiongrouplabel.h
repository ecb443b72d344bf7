#pragma once

#include <QLabel>

// The title of a group of actions in a tool bar.
class ActionGroupLabel : public QLabel
{
public:
    explicit ActionGroupLabel(const QString &text, QWidget *parent = nullptr);
};
