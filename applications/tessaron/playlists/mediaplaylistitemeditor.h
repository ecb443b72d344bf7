#pragma once

#include "gui_kit/translatablewidget.h"
#include "playlists/abstractplaylistitemeditor.h"

class QAbstractItemModel;
class SearchableComboBox;

// The clip of a Play media action, chosen from the media clip list of the rows (the clip's
// object id in role 258). A clip that is not in the list, or none (-1), shows no current clip.
class MediaPlaylistItemEditor final : public TranslatableWidget<AbstractPlaylistItemEditor, Ui::NoForm>
{
public:
    explicit MediaPlaylistItemEditor(QAbstractItemModel *clips, QWidget *parent = nullptr);

    Vesk::PlayAction::Kind kind() const override { return Vesk::PlayAction::Media; }
    void focusEditor() override;
    void refresh() override;
    void retranslate() override;

    SearchableComboBox *mediaClipEdit() const { return m_mediaClipEdit; }

private:
    void onActivated(int index);

    SearchableComboBox *m_mediaClipEdit;
};
