#pragma once

#include <QWidgetAction>

class PlanTransformController;

// Puts an editable zoom box ("zoomComboBox") for a plan's zoom controller into toolbars.
class PlanZoomLevelAction : public QWidgetAction
{
    Q_OBJECT

public:
    explicit PlanZoomLevelAction(PlanTransformController *controller);

public Q_SLOTS:
    void onZoomChange(uint zoom);
    void onZoomChange(const QString &text);
    void onZoomChange();

protected:
    QWidget *createWidget(QWidget *parent) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static void nameBox(QWidget *box);

    PlanTransformController *m_controller;
};
