#pragma once

#include "gui_kit/popover.h"
#include "gui_kit/translatablewidget.h"
#include "playlists/overrideforms.h"

#include "utils/bitvector.h"

#include <QString>
#include <QWidget>

class ArchiveCommand;

// How the selected playlists' override buttons look: image, colour and text colour, edited for
// all of them at once in one undoable step. Values the playlists do not share show empty (no
// background) or as colour 0. GUI thread only.
class OverrideButtonPropertiesWidget : public TranslatableWidget<QWidget, Ui::OverrideButtonPropertiesWidget>
{
    Q_OBJECT

public:
    explicit OverrideButtonPropertiesWidget(QWidget *parent = nullptr);
    ~OverrideButtonPropertiesWidget() override;

    void setPlaylists(const bitvector &playlists);
    // -1 empties the selection.
    void setPlaylist(int playlistId);
    void clearPlaylists();
    void refresh();
    // False for a user who may only operate: edits push nothing.
    void setEditAllowed(bool allowed) { m_editAllowed = allowed; }

    const bitvector &playlists() const { return m_selection; }
    const QString &mergedImagePath() const { return m_imagePath; }
    quint32 mergedColour() const { return m_colour; }
    quint32 mergedTextColour() const { return m_textColour; }
    // What the colour pickers report, as if picked: public so that the test needs no picker.
    void pickColour(bool text, const RGBData &colour);

protected:
    void retranslate() override;

private:
    void push(ArchiveCommand *command);
    void openPicker(bool text);
    void browse();

    bitvector m_selection;
    QString m_imagePath;
    quint32 m_colour = 0;
    quint32 m_textColour = 0;
    Popover::Handle m_colourPicker;
    Popover::Handle m_textPicker;
    bool m_editAllowed = true;
};
