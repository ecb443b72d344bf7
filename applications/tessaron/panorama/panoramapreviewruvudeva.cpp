/*
 * Turns a chosen media clip into a running preview and tells the canvas how to show it. Picker
 * moves, library double-clicks and clip commits all end in onClipActivated or chooseNoClip, the
 * two places that write m_currentClip. A choice only hands the clip's file to the player; the
 * transport's Play or Jump forwards opens it, and modeChanged then carries the mode to the canvas.
 * The flags beside m_currentClip tell apart a move by the user, by arriving or departing rows, and
 * by this class, so that one move never chooses twice and a commit can undo its own.
 */
#include "panorama/panoramapreviewruvudeva.h"

#include "gui_kit/screenscaling.h"
#include "gui_kit/searchablecombobox.h"
#include "gui_kit/segmentedcontrol.h"
#include "media/mediaclipfiltermodel.h"
#include "media/view/previewcontroller.h"
#include "media/view/previewrenderer.h"
#include "media/view/ruvudevawidget.h"
#include "model/mediaclip.h"
#include "model/mediaclipmodel.h"
#include "model/resourcemanager.h"
#include "model/showdatabaselayout.h"

#include "archive/databases.h"
#include "archive/objectaccess.h"

#include <QLabel>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

constexpr int PreviewWidth = 320;
constexpr qint64 JumpInterval = 2000;
const QSize RendererSize(1920, 1080);

MediaWidgets::RuvudevaConfig transportConfig()
{
    MediaWidgets::RuvudevaConfig config;
    config.playIcon = QStringLiteral(":/icons/transport_play.svg");
    config.pauseIcon = QStringLiteral(":/icons/transport_pause.svg");
    config.forwardIcon = QStringLiteral(":/icons/transport_forward.svg");
    config.backwardIcon = QStringLiteral(":/icons/transport_backward.svg");
    // makeRealPlayer passes the same 2000 to the player, so the bar and the player work with one
    // jump length.
    config.jumpInterval = int(JumpInterval);
    config.stopIcon = QStringLiteral(":/icons/transport_stop.svg");
    return config;
}

std::unique_ptr<MediaWidgets::AbstractController> makeRealPlayer(AbstractMediaPreviewRenderer *renderer,
                                                                 MediaWidgets::RuvudevaWidget *transport)
{
    return std::make_unique<MediaWidgets::PreviewController>(PreviewWidth, JumpInterval, renderer, transport);
}

Archive::ObjectPtr<MediaClip> findClip(qint32 clipId)
{
    // A negative id, which pickedClip returns for no clip, must stop here, before the conversion
    // to ObjectId.
    if (clipId < 0 || Archive::defaultDatabase() == -1)
        return Archive::ObjectPtr<MediaClip>();
    return Archive::findObject(Vesk::ShowArray::MediaClip, Archive::ObjectId(clipId), 0);
}

// The file the player opens: the clip's media file in the location's resource store, else the
// path it was chosen from; empty when it has neither.
QString mediaFileOf(const MediaClip &clip)
{
    if (!clip.resourceUuid().isNull()) {
        const Archive::ObjectPtr<Vesk::ResourceManager> store =
            Archive::findObject(Vesk::ShowArray::UsageTracker, Vesk::FixedObject::ResourceManager, 0);
        const QString file = store ? store->fileName(clip.resourceUuid()) : QString();
        if (!file.isEmpty())
            return file;
    }
    return clip.path();
}

// Segment order and the mode each one sends.
constexpr PanoramaPreviewMode::Mode SegmentModes[] = {PanoramaPreviewMode::ItemsOnly, PanoramaPreviewMode::Dual,
                                                      PanoramaPreviewMode::PanoramaOnly};
// Index into SegmentModes, whose entry 1 is Dual. Reordering that array means changing this
// constant and the numbered texts in retranslate too.
constexpr int DualSegment = 1;

} // namespace

PanoramaPreviewRuvudeva::PanoramaPreviewRuvudeva(AbstractMediaPreviewRenderer *renderer, QWidget *parent,
                                                 const PlayerFactory &makePlayer)
    : TranslatableWidget<QWidget, Ui::NoForm>(parent)
    , m_clipFilter(new MediaClipFilterModel(this))
    , m_clipPicker(new SearchableComboBox(this))
    , m_modeLabel(new QLabel(this))
    , m_modePicker(new SegmentedControl(this))
    , m_transport(new MediaWidgets::RuvudevaWidget(transportConfig()))
{
    // Made before this widget's own connections to the transport, so that on Play the player
    // opens and starts before the mode reaches the canvas.
    m_player = makePlayer ? makePlayer(renderer, m_transport) : makeRealPlayer(renderer, m_transport);
    setMinimumWidth(int(dpiScaled(280)));

    m_clipFilter->setShowFolders(false);
    m_clipFilter->setSourceModel(MediaClipModel::instance());
    m_clipFilter->setSortRole(Qt::DisplayRole);
    m_clipFilter->sort(0, Qt::AscendingOrder);
    m_clipPicker->setObjectName(QStringLiteral("mediaClipEdit"));
    m_clipPicker->setModel(m_clipFilter);
    m_clipPicker->setShrinkWrapPopup(true);
    // Setting a model can move a combo box to its first row. Going back to -1 before the
    // connection below keeps construction from choosing a clip.
    m_clipPicker->setCurrentIndex(-1);
    connect(m_clipPicker, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &PanoramaPreviewRuvudeva::onPickerIndexChanged);
    // The picker moves by itself while rows arrive or go (its first row when it was empty,
    // another row when the shown one goes). These handlers run after the picker's own.
    const auto modelChanging = [this] { ++m_modelChanges; };
    // The floor of 0 keeps an ending signal without its beginning from driving the count negative,
    // which would hide the next real change.
    const auto modelChanged = [this] { m_modelChanges = std::max(0, m_modelChanges - 1); };
    // An insertion raises the count to 1, the picker moves while it is 1, so onPickerIndexChanged
    // sees a move by the model, and only then does it fall back to 0.
    connect(m_clipFilter, &QAbstractItemModel::rowsAboutToBeInserted, this, modelChanging);
    connect(m_clipFilter, &QAbstractItemModel::rowsInserted, this, modelChanged);
    connect(m_clipFilter, &QAbstractItemModel::rowsAboutToBeRemoved, this, modelChanging);
    connect(m_clipFilter, &QAbstractItemModel::rowsRemoved, this, modelChanged);
    connect(m_clipFilter, &QAbstractItemModel::modelAboutToBeReset, this, modelChanging);
    connect(m_clipFilter, &QAbstractItemModel::modelReset, this, modelChanged);

    m_transport->setObjectName(QStringLiteral("PreviewTransport"));
    m_transport->setEnabled(false);
    m_transport->layout()->setContentsMargins(0, 0, 0, 0);
    if (renderer)
        renderer->setSize(RendererSize);
    m_player->setLoop(true);

    m_modePicker->setObjectName(QStringLiteral("modePicker"));
    // Segments start without text; the retranslate call that ends the constructor names them by
    // position.
    for (const PanoramaPreviewMode::Mode mode : SegmentModes)
        m_modePicker->addSegment(QString(), int(mode));
    m_modePicker->setCurrentIndex(DualSegment);
    connect(m_modePicker, &SegmentedControl::currentIndexChanged, this, [this] {
        if (isOpen())
            Q_EMIT modeChanged(selectedMode());
    });

    m_modeLabel->setObjectName(QStringLiteral("modeLabel"));

    auto *layout = new QVBoxLayout(this);
    const int side = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    layout->setContentsMargins(side, 0, side, 0);
    layout->addWidget(m_clipPicker);
    // The transport was made without a parent; adding it to the layout makes it a child of this
    // widget, which then deletes it.
    layout->addWidget(m_transport);
    layout->addWidget(m_modeLabel);
    layout->addWidget(m_modePicker, 0, Qt::AlignHCenter | Qt::AlignVCenter);

    // Picking another entry reports currentIndexChanged first and activated second, so the flag
    // swallows the second report. Picking the entry already shown reports only activated, and so
    // chooses that clip afresh and stops it.
    connect(m_clipPicker, qOverload<int>(&QComboBox::activated), this, [this] {
        // A pick that moved the picker has made its choice already.
        if (std::exchange(m_chosenByMove, false))
            return;
        onClipActivated();
    });
    connect(m_transport, &MediaWidgets::RuvudevaWidget::stopped, this,
            [this] { Q_EMIT modeChanged(PanoramaPreviewMode::Off); });
    connect(m_transport, &MediaWidgets::RuvudevaWidget::playClicked, this,
            [this] { Q_EMIT modeChanged(selectedMode()); });
    connect(m_transport, &MediaWidgets::RuvudevaWidget::skipForwards, this,
            [this] { Q_EMIT modeChanged(selectedMode()); });
    retranslate();
}

PanoramaPreviewRuvudeva::~PanoramaPreviewRuvudeva()
{
    // Joins the decoding thread and empties the canvas' renderer while the transport exists.
    m_player->onStopped();
    m_player.reset();
}

// Asks the player each time instead of keeping a flag, so the answer follows a stop or start that
// came through the transport.
bool PanoramaPreviewRuvudeva::isOpen() const
{
    return !m_player->needsOpen();
}

// Segment 0 gives ItemsOnly, 1 Dual and 2 PanoramaOnly; an index outside that range, such as -1
// for no segment, gives Off.
PanoramaPreviewMode::Mode PanoramaPreviewRuvudeva::selectedMode() const
{
    const int segment = m_modePicker->currentIndex();
    return segment >= 0 && segment < int(std::size(SegmentModes)) ? SegmentModes[segment] : PanoramaPreviewMode::Off;
}

void PanoramaPreviewRuvudeva::retranslate()
{
    m_modeLabel->setText(tr("Preview mode"));
    m_modeLabel->setBuddy(m_modePicker);
    m_clipPicker->setAccessibleName(tr("Media clip"));
    m_modePicker->setSegmentText(0, tr("Items Only"));
    m_modePicker->setSegmentToolTip(0, tr("Preview clipped to panorama items"));
    m_modePicker->setSegmentText(1, tr("Dual"));
    m_modePicker->setSegmentToolTip(1, tr("Preview on canvas, showing items"));
    m_modePicker->setSegmentText(2, tr("Panorama Only"));
    m_modePicker->setSegmentToolTip(2, tr("Preview on entire canvas with items hidden"));
}

// Returns -1 for no row and for a row whose id is not a number, the same value m_currentClip holds
// for no clip, so the two compare directly.
qint32 PanoramaPreviewRuvudeva::pickedClip() const
{
    const int row = m_clipPicker->currentIndex();
    if (row < 0)
        return -1;
    bool ok = false;
    const uint id = m_clipPicker->itemData(row, MediaClipModel::ObjectIdRole).toUInt(&ok);
    return ok ? qint32(id) : -1;
}

// The clip the picker shows is the chosen one, whatever moved the picker: a pick with the mouse
// or the keys, or rows that arrive, such as the clips of a location being opened.
void PanoramaPreviewRuvudeva::onPickerIndexChanged(int)
{
    // Drops a mark left by a move that no activation followed; otherwise it would swallow a later,
    // unrelated activation.
    m_chosenByMove = false;
    // Rows inserted above the shown clip change its index but not its id; returning here keeps
    // such a shift from stopping the preview.
    if (m_choosing || pickedClip() == m_currentClip)
        return;
    const bool byTheModel = m_modelChanges > 0;
    // Read before onClipActivated overwrites it.
    const qint32 before = m_currentClip;
    onClipActivated();
    // A clip without a file has already ended in chooseNoClip, so there is no move to remember.
    if (m_currentClip == -1)
        return;
    // With nothing chosen, an import of clip 7 moves the picker to 7 and stores -1 as the clip
    // before. onMediaClipArrayChange then finds 7 among the added clips and returns to no clip.
    if (byTheModel) {
        m_pickedByModel = true;
        m_clipBeforeModelPick = before;
    } else {
        m_chosenByMove = true;
    }
}

// Stops the old clip and sends Off before looking up the new one, so a clip that turns out to have
// no file leaves no frame of the old one showing. The new clip is left stopped; opening it waits
// for the transport.
void PanoramaPreviewRuvudeva::onClipActivated()
{
    m_pickedByModel = false;
    m_player->onStopped();
    Q_EMIT modeChanged(PanoramaPreviewMode::Off);
    const qint32 id = pickedClip();
    const Archive::ObjectPtr<MediaClip> clip = findClip(id);
    const QString file = clip ? mediaFileOf(*clip) : QString();
    if (file.isEmpty()) {
        chooseNoClip();
        return;
    }
    m_currentClip = id;
    m_player->setPath(file);
    m_transport->setEnabled(true);
    m_transport->stop();
}

void PanoramaPreviewRuvudeva::chooseNoClip()
{
    m_transport->stop();
    // A transport that shows stopped over an open clip: close it all the same.
    if (isOpen()) {
        m_player->onStopped();
        Q_EMIT modeChanged(PanoramaPreviewMode::Off);
    }
    m_currentClip = -1;
    m_pickedByModel = false;
    m_player->setPath(QString());
    m_transport->setEnabled(false);
    // Clearing the picker reports an index change; with m_choosing set the handler ignores it, and
    // the rollback restores the flag on return.
    const QScopedValueRollback<bool> choosing(m_choosing, true);
    m_clipPicker->setCurrentIndex(-1);
}

// The guard covers only the picker's move, so the clip is chosen once, by the explicit
// onClipActivated, even when it was shown already. An unlisted id gives row -1 and ends in
// chooseNoClip. The playClicked signal is emitted on the transport's behalf: the player, connected
// first, acts on it before modeChanged goes out.
void PanoramaPreviewRuvudeva::selectClip(quint32 mediaClipId)
{
    {
        const QScopedValueRollback<bool> choosing(m_choosing, true);
        m_clipPicker->setCurrentIndex(
            m_clipPicker->findData(mediaClipId, MediaClipModel::ObjectIdRole, Qt::MatchExactly));
    }
    onClipActivated();
    // Nothing chosen: Play would open nothing, and the canvas is not told to show a preview.
    if (m_currentClip != -1)
        Q_EMIT m_transport->playClicked();
}

void PanoramaPreviewRuvudeva::clear()
{
    chooseNoClip();
}

void PanoramaPreviewRuvudeva::onMediaClipArrayChange(const TypedArrayChange<MediaClip> &change)
{
    const auto isCurrent = [this](const Archive::ObjectPtr<MediaClip> &clip) {
        return m_currentClip != -1 && clip.objectId() == Archive::ObjectId(m_currentClip);
    };
    // The picker's own move during this commit stands for the choice it replaced.
    const bool pickedByModel = std::exchange(m_pickedByModel, false);
    // Clip 4 is chosen and removed, and the picker slides to 9: 9 is now current, but 4 is the
    // remembered clip, and finding it among the removed ones clears the choice instead of keeping
    // 9.
    const auto wasCurrent = [this, pickedByModel](const Archive::ObjectPtr<MediaClip> &clip) {
        return pickedByModel && m_clipBeforeModelPick != -1 && clip.objectId() == Archive::ObjectId(m_clipBeforeModelPick);
    };
    if (std::any_of(change.removed.begin(), change.removed.end(), isCurrent)
        || std::any_of(change.removed.begin(), change.removed.end(), wasCurrent)
        || (pickedByModel && m_clipBeforeModelPick == -1 && std::any_of(change.added.begin(), change.added.end(), isCurrent)))
        chooseNoClip();
    // Only a new path or resource chooses the clip again, because the player still holds the old
    // file; other edits leave the preview running. isCurrent reads m_currentClip afresh for each
    // pair, so it follows a choice made inside the loop.
    for (const auto &pair : change.changed) {
        if (!isCurrent(pair.second))
            continue;
        if (pair.first->path() != pair.second->path() || pair.first->resourceUuid() != pair.second->resourceUuid())
            onClipActivated();
    }
    // With nothing chosen, arriving clips must not leave the picker showing one of them.
    if (m_currentClip == -1 && !change.added.empty())
        chooseNoClip();
    // A changed clip may now belong elsewhere in the order.
    m_clipFilter->sort(0, Qt::AscendingOrder);
}

// Tests isPlaying so that a paused clip is left as it is. Showing the widget again does not resume
// playback.
void PanoramaPreviewRuvudeva::hideEvent(QHideEvent *event)
{
    // A hidden preview plays nothing; one that is not open stays stopped.
    if (isOpen() && m_player->isPlaying())
        m_player->onPauseClicked();
    TranslatableWidget<QWidget, Ui::NoForm>::hideEvent(event);
}
