#pragma once

#include "gui_kit/translatablewidget.h"

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

class DialogUndoController;
class NaturalTimeEditWidget;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QShowEvent;

namespace Ui {

// The playlist properties form: priority, colour tag and fade in labelled rows, then the three
// check boxes.
class PlaylistPropertiesWidget
{
public:
    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);

    QGridLayout *gridLayout = nullptr;
    QLabel *priorityLabel = nullptr;
    QComboBox *priorityEdit = nullptr;
    QLabel *tagLabel = nullptr;
    QComboBox *tagEdit = nullptr;
    QLabel *label = nullptr;
    NaturalTimeEditWidget *fadeEdit = nullptr;
    QCheckBox *hiddenEdit = nullptr;
    QCheckBox *startPlaylistEdit = nullptr;
    QCheckBox *endPlaylistEdit = nullptr;
};

} // namespace Ui

// The further properties of one playlist, in the playlist editor's properties popover: priority,
// colour tag, fade, whether the override page hides it, and whether it has start and end
// sections. Each user change is one command: with a dialog controller installed a dialog command
// on the editor dialog's stack (the location changes only when the dialog applies), otherwise a
// command on the main stack for the playlist id. The form is refilled from the playlist (the
// working copy, or the stored playlist) with the updating flag set, so a refill never edits; the
// form refills whenever it is shown, and a refill asked for while it is hidden waits until then.
// GUI thread only.
class PlaylistPropertiesWidget : public TranslatableWidget<QWidget, Ui::PlaylistPropertiesWidget>
{
public:
    enum Property { Priority = 0, Tag = 1, Fade = 2, Hidden = 3 };

    explicit PlaylistPropertiesWidget(QWidget *parent = nullptr);
    ~PlaylistPropertiesWidget() override;

    // The editor sets the id (-1: none) and then refreshes.
    void setPlaylistId(qint32 playlistId) { m_playlistId = playlistId; }
    qint32 playlistId() const { return m_playlistId; }
    // Refreshes on every change of the controller's working copy; null for direct mode.
    void setUndoController(DialogUndoController *controller);
    DialogUndoController *undoController() const;

    void refresh();
    void commitProperty(int property);
    // Adds (check state Qt::Checked) or removes the start (1) or end (2) section.
    void pushEdit(int section, int checkState);

protected:
    void retranslate() override;
    void showEvent(QShowEvent *event) override;

private:
    void showNoPlaylist();

    qint32 m_playlistId = -1;
    bool m_updating = true;
    QPointer<DialogUndoController> m_controller;
    QMetaObject::Connection m_controllerConnection;
};
