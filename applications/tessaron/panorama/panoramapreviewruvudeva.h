#pragma once

#include "gui_kit/translatablewidget.h"
#include "model/typedarraychange.h"
#include "panorama/panoramapreviewmode.h"

#include <QWidget>

#include <functional>
#include <memory>

class AbstractMediaPreviewRenderer;
class MediaClip;
class MediaClipFilterModel;
class QLabel;
class SearchableComboBox;
class SegmentedControl;

namespace MediaWidgets {
class AbstractController;
class RuvudevaWidget;
} // namespace MediaWidgets

// The "Preview Media" controls of the Panorama view: a picker of the library's clips, the
// transport bar, and the choice of how the frames lie over the canvas. It owns the preview
// player, which decodes on a thread of its own into the canvas' renderer; destroying the
// controls joins that thread.
//
// The player is either stopped (nothing open; the next Play or Jump forwards opens the chosen
// clip's file) or open (playing or paused). The canvas learns the mode only through modeChanged:
// Play and Jump forwards send the chosen mode, Stop and every clip choice send Off, and a new
// mode or another clip in the picker is sent only while a clip is open; pausing sends nothing.
//
// The clip the picker shows is always the chosen one: a move of the picker chooses its clip,
// whether the user or arriving rows moved it; a move that a clip commit causes (an import into an
// empty picker, the removal of the shown clip) is undone by that commit's array change.
//
// Entry points: selectClip (a double-click in the media library), clear (the location closes),
// onMediaClipArrayChange (every commit of the clip array). Tests hand in a player of their own
// through the constructor's factory. GUI thread only.
class PanoramaPreviewRuvudeva : public TranslatableWidget<QWidget, Ui::NoForm>
{
    Q_OBJECT

public:
    // Makes the player over the renderer and the transport, which it connects to on creation.
    using PlayerFactory = std::function<std::unique_ptr<MediaWidgets::AbstractController>(
        AbstractMediaPreviewRenderer *renderer, MediaWidgets::RuvudevaWidget *transport)>;

    // renderer: the canvas' frame sink (not owned; may be null). An empty factory makes the
    // real player.
    explicit PanoramaPreviewRuvudeva(AbstractMediaPreviewRenderer *renderer, QWidget *parent = nullptr,
                                     const PlayerFactory &makePlayer = PlayerFactory());
    ~PanoramaPreviewRuvudeva() override;

    // Chooses the clip and plays it from its start; an id the picker does not list chooses none.
    void selectClip(quint32 mediaClipId);
    // Stops the player and chooses no clip.
    void clear();
    void onMediaClipArrayChange(const TypedArrayChange<MediaClip> &change);

    // -1 when no clip is chosen.
    qint32 currentClip() const { return m_currentClip; }
    // Whether a clip is open in the player (playing or paused).
    bool isOpen() const;
    // The mode the mode picker shows.
    PanoramaPreviewMode::Mode selectedMode() const;

    MediaWidgets::AbstractController *player() const { return m_player.get(); }
    MediaWidgets::RuvudevaWidget *transport() const { return m_transport; }
    SearchableComboBox *clipPicker() const { return m_clipPicker; }
    SegmentedControl *modePicker() const { return m_modePicker; }
    MediaClipFilterModel *clipFilter() const { return m_clipFilter; }
    QLabel *modeLabel() const { return m_modeLabel; }

Q_SIGNALS:
    void modeChanged(PanoramaPreviewMode::Mode previewMode);

protected:
    void hideEvent(QHideEvent *event) override;
    void retranslate() override;

private:
    void onClipActivated();
    void onPickerIndexChanged(int row);
    void chooseNoClip();
    qint32 pickedClip() const;

    MediaClipFilterModel *m_clipFilter;
    SearchableComboBox *m_clipPicker;
    QLabel *m_modeLabel;
    SegmentedControl *m_modePicker;
    MediaWidgets::RuvudevaWidget *m_transport;
    std::unique_ptr<MediaWidgets::AbstractController> m_player;
    qint32 m_currentClip = -1;
    // Set while this class moves the picker itself.
    bool m_choosing = false;
    // Rows of the picker's model arriving or going.
    int m_modelChanges = 0;
    // The picker moved by itself to the current clip; until the next clip commit, which may undo
    // that move, m_clipBeforeModelPick is the clip chosen before it.
    bool m_pickedByModel = false;
    qint32 m_clipBeforeModelPick = -1;
    // A pick's move has chosen the clip; the activation that follows it chooses nothing again.
    bool m_chosenByMove = false;
};
