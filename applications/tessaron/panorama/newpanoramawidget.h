#pragma once

#include "gui_kit/translatablewidget.h"
#include "panorama/panoramaforms.h"

#include <QWidget>

// The "New Panorama" popover: the video dimensions of a new panorama and "Add", which creates it
// as one undo step (it opens as the current tab) and closes the popover. When the location has
// no room the command says so and the popover stays open, as it does while a size typed is
// refused. GUI thread only.
class NewPanoramaWidget : public TranslatableWidget<QWidget, Ui::NewPanoramaWidget>
{
    Q_OBJECT

public:
    explicit NewPanoramaWidget(QWidget *parent = nullptr);

protected:
    // Return in a field or on Add adds, as a dialog's default button would.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createPanorama();
};
