/*
 * Shows the properties of the selected panoramas and turns edits into undoable commands on the
 * whole selection. refresh folds the panoramas into one set of common values, with markers such as
 * -1 or an empty text where they differ, and keeps the values the edit handlers need in members. A
 * pushed command changes the database, and onPanoramaArrayChange brings the result back into the
 * form. Signals are blocked while refresh writes to the editors, since otherwise showing a value
 * would push it again. While the form is hidden, refreshing waits for showEvent.
 */
#include "panorama/panoramapropertieswidget.h"

#include "commands/panoramapropertycommands.h"
#include "commands/setpanoramabackgroundimagepathcommand.h"
#include "commands/setpanoramaheightcommand.h"
#include "commands/setpanoramatobackgroundsizecommand.h"
#include "commands/setpanoramawidthcommand.h"
#include "commands/undocontroller.h"
#include "gui_kit/actioncheckbox.h"
#include "gui_kit/chosenimage.h"
#include "gui_kit/colourbutton.h"
#include "gui_kit/colourpickerwidget.h"
#include "gui_kit/steppedspinbox.h"
#include "model/panorama.h"
#include "model/panoramacontentinstance.h"
#include "model/panoramaviewstate.h"
#include "model/resourcemanager.h"
#include "model/showdatabaselayout.h"
#include "panorama/panoramaeditoractions.h"
#include "panorama/projectcontentsmodel.h"
#include "panorama/showdatabaseopen.h"
#include "shellwidgets/locationhooks.h"

#include "archive/objectaccess.h"
#include "archive/typediterator.h"
#include "files/boundedimagereader.h"
#include "utils/desktophelpers.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace {

constexpr int MaximumSide = 16384;
// Modes run from 0 to 3. Each is the item data of its combo box entry and the index of its text in
// retranslate.
constexpr int ScaleModeCount = 4;

// Mixed means that the selected panoramas disagree; the check box then shows as partially checked.
enum class Grid { Off, On, Mixed };

// Null without an open database or when no panorama has the id; refresh skips such ids.
Archive::ObjectPtr<Vesk::Panorama> findPanorama(Archive::ObjectId id)
{
    if (!showDatabaseOpen())
        return Archive::ObjectPtr<Vesk::Panorama>();
    return Archive::findObject(Vesk::ShowArray::Panorama, id, 0);
}

Archive::ObjectPtr<Vesk::ResourceManager> resourceStore()
{
    if (!showDatabaseOpen())
        return Archive::ObjectPtr<Vesk::ResourceManager>();
    return Archive::findObject(Vesk::ShowArray::UsageTracker, Vesk::FixedObject::ResourceManager, 0);
}

// The file the location draws for the panorama's background: the resource store's file of its
// image, else the path it was chosen from.
QString imageFile(const Vesk::Panorama &panorama)
{
    const Archive::ObjectPtr<Vesk::ResourceManager> store = resourceStore();
    if (store && !panorama.backgroundImageResource().isNull()) {
        const QString file = store->fileName(panorama.backgroundImageResource());
        if (!file.isEmpty())
            return file;
    }
    return panorama.backgroundImagePath();
}

// Only the location's own copy goes to the file manager: a regular file lying directly in the
// resource store's folder, never a link, which could lead anywhere.
bool isShowable(const QString &file)
{
    const Archive::ObjectPtr<Vesk::ResourceManager> store = resourceStore();
    if (file.isEmpty() || !store || store->folderPath().isEmpty())
        return false;
    const QFileInfo info(file);
    if (info.isSymLink() || !info.isFile())
        return false;
    const QFileInfo folder(store->folderPath());
    // Empty when the folder does not exist. The check below needs that case excluded, or two empty
    // paths could count as equal.
    const QString canonicalFolder = folder.canonicalFilePath();
    // The cleaned paths must match, so a file in a subfolder fails, and the resolved paths must
    // match as well: folder/link/../a.png can read as lying in the folder while the link leads out
    // of it.
    return !canonicalFolder.isEmpty()
           && QDir::cleanPath(info.absolutePath()) == QDir::cleanPath(folder.absoluteFilePath())
           && info.canonicalPath() == canonicalFolder;
}

// A negative value stands for "mixed" and empties the text. The box still keeps its last number
// inside, so handlers must test the text before they trust value(). The blocker keeps a refresh
// from coming back as an edit.
void setSpinValue(QSpinBox *box, qint64 value)
{
    const QSignalBlocker blocker(box);
    if (value < 0)
        box->clear();
    else
        box->setValue(int(value));
}

} // namespace

// Refers to the action of the form made last. The action is that form's child, so the pointer
// turns null when the form goes, and cropToImageAction() then returns null.
QPointer<QAction> PanoramaPropertiesWidget::s_cropToImageAction;

PanoramaPropertiesWidget::PanoramaPropertiesWidget(QWidget *parent) : TranslatableWidget(parent)
{
    // Made here when no editor made the shared actions first.
    panoramaEditorActions().create(this);
    m_cropToImageAction = new QAction(this);
    m_cropToImageAction->setEnabled(false);
    s_cropToImageAction = m_cropToImageAction;

    // Ranges are set before valueChanged is connected below, because a new range can change a
    // box's value and that would reach the push handlers.
    gridSpacingEdit->setRange(1, 1000);
    gridSpacingEdit->setSingleStep(1);
    gridSpacingEdit->setSuffix(QString());
    gridSubdivisionsEdit->setRange(1, 1000);
    gridSubdivisionsEdit->setSingleStep(1);
    gridSubdivisionsEdit->setSuffix(QString());

    const std::pair<QToolButton *, const char *> icons[] = {
        {backgroundImageBrowseButton, "vlmr:/icons/folder.svg"},
        {backgroundImageClearButton, "vlmr:/icons/remove.svg"},
        {backgroundImageShowButton, "vlmr:/icons/show_on_disk.svg"},
        {backgroundImageIssuesButton, "vlmr:/icons/issue_warning.svg"}};
    for (const auto &[button, icon] : icons) {
        button->setIcon(ProjectContents::themeIcon(icon));
        button->setAutoRaise(true);
    }
    backgroundImageShowButton->hide();
    backgroundImageIssuesButton->hide();

    for (int mode = 0; mode < ScaleModeCount; ++mode)
        backgroundModeComboBox->addItem(QString(), mode);
    backgroundModeComboBox->setEnabled(false);
    backgroundModeLabel->setEnabled(false);

    snapToGridEdit->setShowActionText(false);
    snapToGridEdit->setAction(snapToGridAction());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    connect(nameEdit, &QLineEdit::editingFinished, this, &PanoramaPropertiesWidget::onNameEdited);
    // Sizes listen to the end of typing and to arrow steps, not to valueChanged: typing 1920 would
    // otherwise resize the panoramas to 1, 19 and 192 on the way.
    connect(widthEdit, &QSpinBox::editingFinished, this, [this] { onSizeEdited(Qt::Horizontal, false); });
    connect(widthEdit, &SteppedSpinBox::stepped, this, [this] { onSizeEdited(Qt::Horizontal, true); });
    connect(heightEdit, &QSpinBox::editingFinished, this, [this] { onSizeEdited(Qt::Vertical, false); });
    connect(heightEdit, &SteppedSpinBox::stepped, this, [this] { onSizeEdited(Qt::Vertical, true); });
    // The button runs its default action: one push per click.
    connect(m_cropToImageAction, &QAction::triggered, this, &PanoramaPropertiesWidget::cropToImage);
    connect(backgroundImageBrowseButton, &QToolButton::clicked, this, &PanoramaPropertiesWidget::browseBackground);
    connect(backgroundImageClearButton, &QToolButton::clicked, this, &PanoramaPropertiesWidget::clearBackground);
    connect(backgroundImageShowButton, &QToolButton::clicked, this, &PanoramaPropertiesWidget::showBackgroundImage);
    connect(backgroundImageIssuesButton, &QToolButton::clicked, this, &PanoramaPropertiesWidget::showImageIssue);
    // activated reports only the user's picks, so refresh can move the box without pushing a
    // command.
    connect(backgroundModeComboBox, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        push(new SetPanoramaBackgroundImageScaleModeCommand(
            m_selection, backgroundModeComboBox->itemData(index).toInt()));
    });
    connect(backgroundColourButton, &ColourButton::clicked, this, &PanoramaPropertiesWidget::editBackgroundColour);
    connect(gridColourButton, &ColourButton::clicked, this, &PanoramaPropertiesWidget::editGridColour);
    connect(gridSpacingEdit, qOverload<int>(&QSpinBox::valueChanged), this, [this](int value) {
        if (acceptsGridValue(gridSpacingEdit, m_gridSpacing))
            push(new SetPanoramaGridSpacingCommand(m_selection, quint32(value)));
    });
    // Catches what valueChanged misses. Over a mixed selection the box is blank but may still hold
    // 10; typing 10 changes no value, and only finishing the edit pushes it to all selected
    // panoramas.
    connect(gridSpacingEdit, &QSpinBox::editingFinished, this, [this] {
        if (acceptsGridValue(gridSpacingEdit, m_gridSpacing))
            push(new SetPanoramaGridSpacingCommand(m_selection, quint32(gridSpacingEdit->value())));
    });
    connect(gridSubdivisionsEdit, qOverload<int>(&QSpinBox::valueChanged), this, [this](int value) {
        if (acceptsGridValue(gridSubdivisionsEdit, m_gridSubdivisions))
            push(new SetPanoramaGridSubdivisionsCommand(m_selection, quint32(value)));
    });
    connect(gridSubdivisionsEdit, &QSpinBox::editingFinished, this, [this] {
        if (acceptsGridValue(gridSubdivisionsEdit, m_gridSubdivisions))
            push(new SetPanoramaGridSubdivisionsCommand(m_selection, quint32(gridSubdivisionsEdit->value())));
    });
    // What the user types, as opposed to what a step or a refresh puts into a box.
    QAbstractSpinBox *const typedBoxes[] = {widthEdit, heightEdit, gridSpacingEdit, gridSubdivisionsEdit};
    // textEdited fires for typing, not for text set by code. The mark lets a typed number replace
    // a mixed value where an arrow step may not; refreshing the box removes it.
    for (QAbstractSpinBox *box : typedBoxes) {
        if (auto *line = box->findChild<QLineEdit *>())
            connect(line, &QLineEdit::textEdited, this, [this, box] { m_typed.insert(box); });
    }
    // A click on a mixed box goes from partially checked to checked, so it turns the grid on for
    // the whole selection.
    connect(showGridCheckbox, &QCheckBox::stateChanged, this, [this](int state) {
        push(new SetPanoramaGridVisibleCommand(m_selection, state == Qt::Checked));
    });

    // The form is not visible yet, so the refresh inside retranslate only marks itself pending.
    // The form stays disabled until its first showing fills it.
    retranslate();
    setEnabled(false);
}

PanoramaPropertiesWidget::~PanoramaPropertiesWidget()
{
    // Going away with an editor focused, or with a colour picker open, finishes an edit: that
    // must not become a command.
    m_closing = true;
    const QList<QWidget *> editors = findChildren<QWidget *>();
    for (QWidget *editor : editors)
        editor->disconnect(this);
    // Closing a picker can report a last colour. The QPointer its callback holds is still valid at
    // this point, so m_closing, set first, is what drops the report.
    if (m_pickerOwner) {
        m_backgroundColourPopover.close();
        m_gridColourPopover.close();
    }
}

QAction *PanoramaPropertiesWidget::cropToImageAction()
{
    return s_cropToImageAction;
}

QAction *PanoramaPropertiesWidget::cropToContentsAction()
{
    return panoramaEditorActions().cropToContents;
}

QAction *PanoramaPropertiesWidget::snapToGridAction()
{
    return panoramaEditorActions().snapToGrid;
}

void PanoramaPropertiesWidget::retranslate()
{
    backgroundImageBrowseButton->setToolTip(tr("Browse for background"));
    backgroundImageClearButton->setToolTip(tr("Clear background"));
    backgroundImageShowButton->setToolTip(tr("Show on disk"));
    backgroundImageIssuesButton->setToolTip(imageIssue());
    // The position is the mode itself: mode 2 reads "Fill". QT_TR_NOOP only marks the texts for
    // translation; tr() below looks them up in the current language.
    const char *modes[ScaleModeCount] = {QT_TR_NOOP("Actual Size"), QT_TR_NOOP("Fit"), QT_TR_NOOP("Fill"),
                                         QT_TR_NOOP("Stretch")};
    for (int mode = 0; mode < ScaleModeCount; ++mode) {
        const int index = backgroundModeComboBox->findData(mode);
        if (index >= 0)
            backgroundModeComboBox->setItemText(index, tr(modes[mode]));
    }
    m_cropToImageAction->setText(tr("Crop Size To Image"));
    if (QAction *crop = cropToContentsAction())
        crop->setText(tr("Crop Size to Contents"));
    if (QAction *snap = snapToGridAction())
        snap->setText(tr("Snap To Grid"));
    // The form's texts replaced the buttons' own: they show their actions again.
    cropToImageButton->setDefaultAction(m_cropToImageAction);
    if (QAction *crop = cropToContentsAction())
        cropSizeButton->setDefaultAction(crop);
    // The form's texts emptied the image label, and the default name is translated.
    refresh();
}

// The vector is sized one past the id so that the id has a bit of its own: id 5 needs 6 bits. A
// negative id gives a vector of size 0, which refresh takes as the sign to disable the form.
void PanoramaPropertiesWidget::setPanorama(qint32 panoramaId)
{
    m_selection = panoramaId < 0 ? bitvector() : bitvector(quint64(panoramaId) + 1, quint32(panoramaId));
    refresh();
}

void PanoramaPropertiesWidget::setSelection(const bitvector &selection)
{
    m_selection = selection;
    refresh();
}

// Takes over the view state's current tab; without an open database or a stored state the
// selection stays as it was.
void PanoramaPropertiesWidget::reloadFromViewState()
{
    if (!showDatabaseOpen())
        return;
    const Archive::ObjectPtr<Vesk::PanoramaViewState> state =
        Archive::findObject(Vesk::ShowArray::UserInterfaceState, Vesk::FixedObject::PanoramaViewState, 0);
    if (state)
        setPanorama(state->currentTab());
}

// A commit that touches no selected panorama returns without a refresh, so a half-typed value in
// one of the boxes survives it.
void PanoramaPropertiesWidget::onPanoramaArrayChange(const TypedArrayChange<Vesk::Panorama> &change)
{
    if (m_selection.none())
        return;
    bool cleared = false;
    // Clearing the bit keeps an id that is added again later from being selected by itself. This
    // runs before the added and changed entries are tested, so those see the reduced selection.
    for (const auto &removed : change.removed) {
        if (m_selection.test(removed.objectId())) {
            m_selection.reset(removed.objectId());
            cleared = true;
        }
    }
    bool changed = false;
    for (const auto &added : change.added)
        changed = changed || m_selection.test(added.objectId());
    for (const auto &pair : change.changed)
        changed = changed || m_selection.test(pair.second.objectId());
    if (cleared || changed)
        refresh();
}

// isVisible() is already true here, so a refresh put off while the form was hidden now runs in
// full.
void PanoramaPropertiesWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_refreshPending)
        refresh();
}

// An unnamed panorama with number 3 shows as "Panorama 3". isDefault, which may be null, tells the
// caller that this text is not stored.
QString PanoramaPropertiesWidget::displayName(const Vesk::Panorama &panorama, bool *isDefault) const
{
    const bool unnamed = panorama.name().isEmpty();
    if (isDefault)
        *isDefault = unnamed;
    return unnamed ? tr("Panorama") + QLatin1Char(' ') + QString::number(panorama.number()) : panorama.name();
}

int PanoramaPropertiesWidget::selectedCount() const
{
    return int(m_selection.count());
}

// The first panorama found supplies every value, and each later one resets those it disagrees
// with. A reset value stays reset: widths 1920, 1280, 1920 become 1920, then -1, and the third
// differs from -1 and leaves it there. Members are written only after the loop, so the handlers
// never see a half-built state.
void PanoramaPropertiesWidget::refresh()
{
    if (!isVisible()) {
        m_refreshPending = true;
        return;
    }
    QString name;
    QString storedName;
    bool defaultName = false;
    qint32 width = -1;
    qint32 height = -1;
    QString path;
    QString file;
    bool someImage = false;
    quint32 background = 0;
    qint32 mode = -1;
    Grid grid = Grid::Off;
    quint32 gridColour = 0;
    // Wider than the stored unsigned value, so that -1 can mean "mixed" without colliding with a
    // real spacing.
    qint64 spacing = -1;
    qint64 subdivisions = -1;
    // A flag rather than the position in the selection, because ids without a panorama are
    // skipped.
    bool first = true;
    for (auto bit = m_selection.find_first(); bit != bitvector::npos; bit = m_selection.find_next(bit)) {
        const Archive::ObjectPtr<Vesk::Panorama> panorama = findPanorama(Archive::ObjectId(bit));
        if (!panorama)
            continue;
        const Vesk::Panorama &p = *panorama;
        // Gathered over all panoramas, since a cleared path alone cannot tell differing images
        // from none; showImage needs to know which it is.
        someImage = someImage || !p.backgroundImagePath().isEmpty();
        const Grid visible = p.isGridVisible() ? Grid::On : Grid::Off;
        if (first) {
            first = false;
            name = displayName(p, &defaultName);
            storedName = p.name();
            width = p.size().width();
            height = p.size().height();
            path = p.backgroundImagePath();
            file = path.isEmpty() ? QString() : imageFile(p);
            background = p.backgroundColour();
            mode = p.backgroundScaleMode();
            grid = visible;
            gridColour = p.gridColour();
            spacing = p.gridSpacing();
            subdivisions = p.gridSubdivisions();
            continue;
        }
        // Compares the stored names, not the displayed ones. Unnamed panoramas 1 and 2 both store
        // an empty name, so they count as equal although their default names differ.
        if (p.name() != storedName)
            name.clear();
        if (p.backgroundImagePath() != path) {
            path.clear();
            file.clear();
        }
        if (p.size().width() != width)
            width = -1;
        if (p.size().height() != height)
            height = -1;
        if (qint64(p.gridSpacing()) != spacing)
            spacing = -1;
        if (qint64(p.gridSubdivisions()) != subdivisions)
            subdivisions = -1;
        if (p.backgroundColour() != background)
            background = 0;
        if (p.gridColour() != gridColour)
            gridColour = 0;
        if (p.backgroundScaleMode() != mode)
            mode = 0;
        // Neither On nor Off equals Mixed, so once mixed the result stays mixed.
        if (visible != grid)
            grid = Grid::Mixed;
    }

    {
        const QSignalBlocker blocker(nameEdit);
        // Unnamed panoramas show no text, so that finishing the edit names none of them; one
        // alone shows its default name as a hint.
        if (defaultName && !name.isEmpty()) {
            nameEdit->clear();
            nameEdit->setPlaceholderText(selectedCount() == 1 ? name : QString());
        } else {
            nameEdit->setText(name);
            nameEdit->setPlaceholderText(QString());
        }
    }

    // refreshSize reads these two members, so they are set first.
    m_width = width;
    m_height = height;
    refreshSize();

    m_backgroundImagePath = path;
    m_imageFile = file;
    m_cropToImageAction->setEnabled(!path.isEmpty());
    showImage(someImage);
    {
        const QSignalBlocker blocker(backgroundModeComboBox);
        // With no panorama found the mode is still -1, findData returns -1 and the box shows no
        // entry.
        backgroundModeComboBox->setCurrentIndex(backgroundModeComboBox->findData(mode));
    }

    m_backgroundColour = background;
    showColour(backgroundColourButton, m_backgroundColourPopover, background);
    {
        const QSignalBlocker blocker(showGridCheckbox);
        // Setting the partial state also makes the box tristate, which the other branch has to
        // take back.
        if (grid == Grid::Mixed) {
            showGridCheckbox->setCheckState(Qt::PartiallyChecked);
        } else {
            // A click on a box that is no longer mixed only switches between on and off.
            showGridCheckbox->setTristate(false);
            showGridCheckbox->setChecked(grid == Grid::On);
        }
    }
    showColour(gridColourButton, m_gridColourPopover, gridColour);
    m_gridSpacing = spacing;
    m_gridSubdivisions = subdivisions;
    setSpinValue(gridSpacingEdit, spacing);
    setSpinValue(gridSubdivisionsEdit, subdivisions);
    // The boxes hold stored values again, so earlier typing no longer counts for the next step.
    m_typed.remove(gridSpacingEdit);
    m_typed.remove(gridSubdivisionsEdit);

    setEnabled(m_selection.size() != 0);
    m_refreshPending = false;
}

// Puts the last known common sizes back into the boxes. Besides refresh, a refused command and a
// step from a mixed size end here, so the boxes do not keep a number that no panorama has. The
// range is set under the blocker because it can change the value.
void PanoramaPropertiesWidget::refreshSize()
{
    const std::pair<SteppedSpinBox *, qint32> sizes[] = {{widthEdit, m_width}, {heightEdit, m_height}};
    for (const auto &[box, value] : sizes) {
        const QSignalBlocker blocker(box);
        box->setRange(1, MaximumSide);
        setSpinValue(box, value);
        m_typed.remove(box);
    }
}

// Decides whether the box's number may go to the whole selection; common is -1 when the values are
// mixed. With spacings 10 and 50 and a box that last held 10, an arrow step gives 11: nothing was
// typed, so the box is blanked and nothing is pushed. Typing 20 instead is accepted.
bool PanoramaPropertiesWidget::acceptsGridValue(QSpinBox *box, qint64 common)
{
    if (box->text().isEmpty())
        return false;
    if (common >= 0 || m_typed.contains(box))
        return true;
    // An arrow step from a mixed value would start from whatever the box last held.
    setSpinValue(box, -1);
    return false;
}

// Shows the file name for one common image, "-" when the panoramas have images but not the same
// one, and "No background set" when none has any. The image controls that act on the selection
// work only in the first case.
void PanoramaPropertiesWidget::showImage(bool someImage)
{
    const bool common = !m_backgroundImagePath.isEmpty();
    if (common) {
        backgroundImageLabel->setText(QFileInfo(m_backgroundImagePath).fileName());
        backgroundImageLabel->setToolTip(m_backgroundImagePath);
    } else {
        backgroundImageLabel->setText(someImage ? QStringLiteral("-") : tr("No background set"));
        backgroundImageLabel->setToolTip(QString());
    }
    // "Show" only where it can show the file; a missing file says so.
    backgroundImageShowButton->setVisible(common && isShowable(m_imageFile));
    // imageIssue goes to the disk, so it is asked only when there is one common image.
    const QString issue = common ? imageIssue() : QString();
    backgroundImageIssuesButton->setToolTip(issue);
    backgroundImageIssuesButton->setVisible(!issue.isEmpty());
    backgroundImageClearButton->setEnabled(common);
    backgroundModeLabel->setEnabled(common);
    backgroundModeComboBox->setEnabled(common);
}

// m_pickerOwner is the button whose picker was opened last; only that picker follows the new
// colour, and not if its popover no longer has one. Both blockers keep a shown colour from
// returning as an edit.
void PanoramaPropertiesWidget::showColour(ColourButton *button, const Popover::Handle &popover, quint32 argb)
{
    const RGBData colour = RGBData::fromArgb(argb);
    {
        const QSignalBlocker blocker(button);
        button->setColour(colour);
    }
    if (m_pickerOwner != button)
        return;
    if (auto *picker = qobject_cast<ColourPickerWidget *>(popover.contents())) {
        const QSignalBlocker blocker(picker);
        picker->setColour(colour);
    }
}

// Unites the rectangles of the content placed on the first selected panorama by going through all
// content instances. United with a null rectangle, the first one found is taken as it is; with no
// content the result stays empty and sets no minimum size.
QRect PanoramaPropertiesWidget::contentBounds() const
{
    const auto bit = m_selection.find_first();
    if (bit == bitvector::npos || !showDatabaseOpen())
        return QRect();
    QRect bounds;
    Archive::TypedIterator<Vesk::PanoramaContentInstance> it(
        Archive::objectIterator(Vesk::ShowArray::PanoramaContent, 0));
    while (it.next()) {
        const Vesk::PanoramaContentInstance &instance = *it.current();
        if (instance.panoramaId() == Archive::ObjectId(bit))
            bounds = bounds.united(QRect(instance.position(), QSize(instance.width(), instance.height())));
    }
    return bounds;
}

// Callers hand the command over and do not use it afterwards. False means it was not pushed, so no
// change notification will correct the editor and the caller must put the old value back itself.
bool PanoramaPropertiesWidget::push(ArchiveCommand *command)
{
    return UndoController::instance()->pushIfExecutable(command);
}

// With several panoramas selected, an empty field usually just means that their names differ, so
// leaving it must not erase them. For a single panorama an empty name is accepted and brings back
// its default name.
void PanoramaPropertiesWidget::onNameEdited()
{
    const QString text = nameEdit->text();
    if (!text.isEmpty() || selectedCount() < 2)
        push(new SetPanoramaNameCommand(m_selection, text));
}

void PanoramaPropertiesWidget::onSizeEdited(Qt::Orientation orientation, bool stepped)
{
    const bool horizontal = orientation == Qt::Horizontal;
    SteppedSpinBox *box = horizontal ? widthEdit : heightEdit;
    // An empty box stands for mixed sizes; passing the focus through it must change nothing.
    if (box->text().isEmpty())
        return;
    // A step from a mixed size would start from whatever the box last held.
    if (stepped && (horizontal ? m_width : m_height) < 0 && !m_typed.contains(box)) {
        refreshSize();
        return;
    }
    int value = box->value();
    // Never smaller than the content of the first panorama; the commands raise every panorama
    // to its own content as well.
    const QRect bounds = contentBounds();
    if (!bounds.isEmpty()) {
        // Content at x 100 with width 500 needs 600, so typing 400 gives 600. The sum is used
        // because QRect::right() would be one less.
        const int needed = horizontal ? bounds.x() + bounds.width() : bounds.y() + bounds.height();
        value = std::max(value, needed);
    }
    ArchiveCommand *command = nullptr;
    if (horizontal)
        command = new SetPanoramaWidthCommand(m_selection, value);
    else
        command = new SetPanoramaHeightCommand(m_selection, value);
    // A pushed command refreshes the form through the array change; a refused one leaves the typed
    // number standing, so it is replaced here.
    if (!push(command))
        refreshSize();
}

void PanoramaPropertiesWidget::cropToImage()
{
    if (!push(new SetPanoramaToBackgroundSizeCommand(m_selection)))
        refreshSize();
}

void PanoramaPropertiesWidget::browseBackground()
{
    // The dialog runs an event loop in which the selection may change.
    const bitvector selection = m_selection;
    const QString path = LocationHooks::getPanoramaBackgroundImage(this);
    if (!path.isEmpty()
        && ChosenImage::usable(this, path, QCoreApplication::translate("TessaronApp", "Select an image")))
        push(new SetPanoramaBackgroundImagePathCommand(selection, path));
}

// Differing images leave the common path empty, and then nothing is cleared.
void PanoramaPropertiesWidget::clearBackground()
{
    if (!m_backgroundImagePath.isEmpty())
        push(new SetPanoramaBackgroundImagePathCommand(m_selection, QString()));
}

void PanoramaPropertiesWidget::editBackgroundColour()
{
    // The shared picker outlives this form and may still report when it closes.
    const QPointer<PanoramaPropertiesWidget> self(this);
    const auto apply = [self](const RGBData &colour) {
        if (self)
            self->applyBackgroundColour(colour);
    };
    // Recorded before the popover opens, so that a refresh during its life, such as one caused by
    // its own command, updates this picker.
    m_pickerOwner = backgroundColourButton;
    m_backgroundColourPopover =
        ColourPickerWidget::showPopover(backgroundColourButton, Qt::BottomEdge, apply, apply, false, true);
}

void PanoramaPropertiesWidget::editGridColour()
{
    const QPointer<PanoramaPropertiesWidget> self(this);
    const auto apply = [self](const RGBData &colour) {
        if (self)
            self->applyGridColour(colour);
    };
    m_pickerOwner = gridColourButton;
    m_gridColourPopover = ColourPickerWidget::showPopover(gridColourButton, Qt::BottomEdge, apply, apply, false, true);
}

// A report of the colour already shown pushes nothing, so closing the picker unchanged adds no
// undo step.
void PanoramaPropertiesWidget::applyBackgroundColour(const RGBData &colour)
{
    if (!m_closing && colour != RGBData::fromArgb(m_backgroundColour))
        push(new SetPanoramaBackgroundColourCommand(m_selection, colour.toArgb()));
}

void PanoramaPropertiesWidget::applyGridColour(const RGBData &colour)
{
    // The command writes a whole colour, so a report that carries only some of the components is
    // ignored.
    if (!m_closing && colour.mask == RGBData::AllComponents)
        push(new SetPanoramaGridColourCommand(m_selection, colour.toArgb()));
}

void PanoramaPropertiesWidget::showBackgroundImage()
{
    // Checked again at the click, because the file may have gone or been replaced since the button
    // was shown.
    if (m_backgroundImagePath.isEmpty() || !isShowable(m_imageFile))
        return;
    showInExplorer(QFileInfo(m_imageFile).absoluteFilePath());
}

// The scene draws nothing for a file the bounded reader refuses; this says which file and why.
QString PanoramaPropertiesWidget::imageIssue() const
{
    // Tested first, so that a missing file gets its own plain message instead of the reader's. An
    // empty result means no issue, and showImage then hides the button.
    if (!QFileInfo::exists(m_imageFile))
        return tr("Image is not found");
    BoundedImageReader reader(m_imageFile, BoundedImageReader::Pictures);
    // The reader refuses a file too large as well, and says so.
    if (!reader.errorString().isEmpty())
        return tr("The background image is not drawn. %1").arg(reader.errorString());
    return QString();
}

void PanoramaPropertiesWidget::showImageIssue()
{
    // Sends the button a tooltip event as if the pointer had rested on it, so a click shows the
    // reason at once. sendEvent returns only after delivery, which is why the event can live on
    // the stack.
    QToolButton *button = backgroundImageIssuesButton;
    QHelpEvent event(QEvent::ToolTip, QPoint(0, 0), button->mapToGlobal(QPoint(0, 0)));
    QCoreApplication::sendEvent(button, &event);
}
