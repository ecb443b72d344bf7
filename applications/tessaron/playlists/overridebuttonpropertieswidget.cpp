/*
 * Shows and edits the button image and colours of a set of playlists. The selection is a bit
 * vector with playlist ids as bit positions; refresh() merges the playlists' values into one image
 * path and two colours, then shows them in the form and in any colour picker still open. Edits go
 * the other way, as commands on the whole selection that pass through push() to the undo
 * controller. The merged members are not changed by an edit itself, only by the next refresh().
 */
#include "playlists/overridebuttonpropertieswidget.h"

#include "commands/propertyaccess.h"
#include "commands/setplaylistbackgroundimagepathcommand.h"
#include "commands/setpropertycommand.h"
#include "commands/undocontroller.h"
#include "gui_kit/colourbutton.h"
#include "gui_kit/colourpickerwidget.h"
#include "model/playlist.h"
#include "model/showdatabaselayout.h"
#include "playlists/playlistarchivemodel.h"

#include "archive/databases.h"
#include "archive/objectaccess.h"
#include "utils/desktophelpers.h"

#include <QSignalBlocker>
#include <QToolButton>
#include <QToolTip>

OverrideButtonPropertiesWidget::OverrideButtonPropertiesWidget(QWidget *parent)
    : TranslatableWidget<QWidget, Ui::OverrideButtonPropertiesWidget>(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    connect(backgroundColourButton, &ColourButton::clicked, this, [this] { openPicker(false); });
    connect(textColourButton, &ColourButton::clicked, this, [this] { openPicker(true); });
    connect(backgroundImageBrowseButton, &QToolButton::clicked, this, &OverrideButtonPropertiesWidget::browse);
    connect(backgroundImageClearButton, &QToolButton::clicked, this,
            [this] { push(new SetPlaylistBackgroundImagePathCommand(m_selection, QString())); });
    connect(backgroundImageShowButton, &QToolButton::clicked, this, [this] { showInExplorer(m_imagePath); });
    // Shows the tooltip on a click as well, so the message does not depend on hovering.
    connect(backgroundImageIssuesButton, &QToolButton::clicked, this, [this] {
        QToolTip::showText(backgroundImageIssuesButton->mapToGlobal(QPoint()), backgroundImageIssuesButton->toolTip(),
                           backgroundImageIssuesButton);
    });
    retranslate();
    refresh();
}

OverrideButtonPropertiesWidget::~OverrideButtonPropertiesWidget() = default;

void OverrideButtonPropertiesWidget::retranslate()
{
    backgroundImageBrowseButton->setToolTip(tr("Browse for background"));
    backgroundImageClearButton->setToolTip(tr("Clear background"));
    backgroundImageShowButton->setToolTip(tr("Show on disk"));
    backgroundImageIssuesButton->setToolTip(tr("Image is not found"));
    OverrideForms::showImagePath(*this, m_imagePath);
}

void OverrideButtonPropertiesWidget::setPlaylists(const bitvector &playlists)
{
    m_selection = playlists;
    refresh();
}

void OverrideButtonPropertiesWidget::setPlaylist(int playlistId)
{
    m_selection = playlistId < 0 ? bitvector() : bitvector(uint64_t(playlistId) + 1, uint32_t(playlistId));
    refresh();
}

void OverrideButtonPropertiesWidget::clearPlaylists()
{
    m_selection = bitvector();
    refresh();
}

void OverrideButtonPropertiesWidget::refresh()
{
    // Starts from the empty values, which therefore remain when no location is open, nothing is
    // selected or none of the playlists exists.
    m_imagePath.clear();
    m_colour = 0;
    m_textColour = 0;
    bool first = true;
    if (PlaylistArchiveModel::isLocationOpen()) {
        for (auto bit = m_selection.find_first(); bit != bitvector::npos; bit = m_selection.find_next(bit)) {
            const Archive::ObjectPtr<Vesk::Playlist> playlist =
                Archive::findObject(Vesk::ShowArray::Playlist, Archive::ObjectId(bit), 0);
            // An id without a playlist is skipped while first stays set, so the first playlist
            // actually found supplies the values for comparison.
            if (!playlist)
                continue;
            if (first) {
                m_imagePath = playlist->buttonImagePath();
                m_colour = playlist->buttonBackgroundColour();
                m_textColour = playlist->buttonTextColour();
                first = false;
                continue;
            }
            // A difference clears the value for good. With paths A, B, A the second playlist
            // empties it, and the third differs from the empty path and leaves it empty. The
            // colours work the same way with 0.
            if (m_imagePath != playlist->buttonImagePath())
                m_imagePath.clear();
            if (m_colour != playlist->buttonBackgroundColour())
                m_colour = 0;
            if (m_textColour != playlist->buttonTextColour())
                m_textColour = 0;
        }
    }
    OverrideForms::showImagePath(*this, m_imagePath);
    const std::tuple<ColourButton *, quint32, Popover::Handle *> colours[] = {
        {backgroundColourButton, m_colour, &m_colourPicker}, {textColourButton, m_textColour, &m_textPicker}};
    for (const auto &[button, argb, handle] : colours) {
        const RGBData colour = RGBData::fromArgb(argb);
        {
            // Showing a merged colour is not a pick, so the button's signals are held back
            // meanwhile.
            const QSignalBlocker blocker(button);
            button->setColour(colour);
        }
        // The cast gives null when no picker is open. An open one follows the new selection, again
        // with its signals blocked so that the colour does not come back as an edit.
        if (auto *picker = qobject_cast<ColourPickerWidget *>(handle->contents())) {
            const QSignalBlocker blocker(picker);
            picker->setColour(colour);
        }
    }
}

// Takes over the command, so callers pass a new one and must not touch it afterwards. It is
// deleted here when editing is not allowed or nothing is selected; otherwise it goes to the undo
// controller.
void OverrideButtonPropertiesWidget::push(ArchiveCommand *command)
{
    if (!m_editAllowed || m_selection.none()) {
        delete command;
        return;
    }
    UndoController::instance()->pushIfExecutable(command);
}

void OverrideButtonPropertiesWidget::pickColour(bool text, const RGBData &colour)
{
    // A report of the colour already shown makes no undo step. For a red and a blue playlist the
    // merged colour is 0, so picking red still differs and sets both.
    if (colour == RGBData::fromArgb(text ? m_textColour : m_colour))
        return;
    using namespace PropertyAccess;
    const unsigned int argb = colour.toArgb();
    if (text)
        push(makeSetPropertyCommand(m_selection, argb, &playlistTextColour, &setPlaylistTextColour,
                                    "Set Playlist Text Colour", true));
    else
        push(makeSetPropertyCommand(m_selection, argb, &playlistBackgroundColour, &setPlaylistBackgroundColour,
                                    "Set Playlist Background Colour", true));
}

void OverrideButtonPropertiesWidget::openPicker(bool text)
{
    // The callback remembers only which of the two colours it is for. The selection is read when a
    // colour arrives, so a picker left open edits the playlists selected then, not those at its
    // opening. Keeping the handle below lets refresh() find the picker.
    const auto onColour = [this, text](const RGBData &colour) { pickColour(text, colour); };
    ColourButton *button = text ? textColourButton : backgroundColourButton;
    (text ? m_textPicker : m_colourPicker) =
        ColourPickerWidget::showPopover(button, Qt::LeftEdge, onColour, onColour, false, true);
}

void OverrideButtonPropertiesWidget::browse()
{
    const QString path = OverrideForms::chooseBackgroundImage(this);
    // An empty path means nothing was chosen and leaves the image alone; removing it is the clear
    // button's task, which pushes an empty path on purpose.
    if (!path.isEmpty())
        push(new SetPlaylistBackgroundImagePathCommand(m_selection, path));
}
