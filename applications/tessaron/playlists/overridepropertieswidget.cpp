/*
 * Moves the override page's settings between the archive and the form's editors. Going out, an
 * editor's signal becomes an ArchiveCommand, which push hands to the UndoController if editing is
 * allowed. Coming in, refresh reads the settings object and fills the editors; it runs when the
 * widget is built or shown and when its owner calls it after a stored change. The incoming path
 * blocks the editors' signals, or loading a value would come back as a new command.
 */
#include "playlists/overridepropertieswidget.h"

#include "commands/setoverridebackgroundimagepathcommand.h"
#include "commands/setpropertycommand.h"
#include "commands/propertyaccess.h"
#include "commands/undocontroller.h"
#include "gui_kit/boundedspinbox.h"
#include "gui_kit/colourbutton.h"
#include "gui_kit/colourpickerwidget.h"
#include "gui_kit/segmentedcontrol.h"
#include "model/overrideproperties.h"
#include "model/showdatabaselayout.h"
#include "playlists/playlistarchivemodel.h"

#include "archive/databases.h"
#include "archive/objectaccess.h"
#include "utils/desktophelpers.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QToolTip>

namespace {

// Marks which spin box a signal came from. A value added here needs its own case in spinCommand,
// since the default branch there sets the footer font size.
enum Field { Rows, Columns, Spacing, FontSize, FooterFontSize };

using namespace PropertyAccess;

// The result is null while no location is open, so callers must test it before use.
Archive::ObjectPtr<Vesk::OverrideProperties> storedProperties()
{
    if (!PlaylistArchiveModel::isLocationOpen())
        return Archive::ObjectPtr<Vesk::OverrideProperties>();
    return Archive::findObject(Vesk::ShowArray::Misc, Vesk::FixedObject::OverrideProperties, 0);
}

// Rows, columns and spacing are cast to a byte, the font sizes to an unsigned int. The largest
// number the form allows for a byte field is 50, for spacing, so the cast cuts nothing off.
ArchiveCommand *spinCommand(int field, int value)
{
    const Archive::ObjectId object = Vesk::FixedObject::OverrideProperties;
    switch (field) {
    case Rows:
        return makeSetPropertyCommand(object, (unsigned char)value, &overrideRowCount, &setOverrideRowCount,
                                      "Set Override View Row Count", true);
    case Columns:
        return makeSetPropertyCommand(object, (unsigned char)value, &overrideColumnCount, &setOverrideColumnCount,
                                      "Set Override View Column Count", true);
    case Spacing:
        return makeSetPropertyCommand(object, (unsigned char)value, &overrideGridSpacing, &setOverrideGridSpacing,
                                      "Set Override View Grid Spacing", true);
    case FontSize:
        return makeSetPropertyCommand(object, (unsigned int)value, &overrideFontSize, &setOverrideFontSize,
                                      "Set Override View Font Size", true);
    default:
        return makeSetPropertyCommand(object, (unsigned int)value, &overrideFooterFontSize, &setOverrideFooterFontSize,
                                      "Set Override View Footer Font Size", true);
    }
}

} // namespace

OverridePropertiesWidget::OverridePropertiesWidget(QWidget *parent)
    : TranslatableWidget<QWidget, Ui::OverridePropertiesWidget>(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // The two segments must exist before retranslate names them by index. The index is also the
    // stored value: it is cast to PlaylistSort when pushed and back to int in refresh, so the
    // order has to follow that enum.
    playlistSortEdit->addSegment(QString());
    playlistSortEdit->addSegment(QString());

    const std::pair<QSpinBox *, int> spins[] = {
        {rowEdit, Rows}, {columnEdit, Columns}, {gridSpacingEdit, Spacing}, {fontSizeEdit, FontSize},
        {footerFontSizeEdit, FooterFontSize}};
    for (const auto &[spin, field] : spins) {
        // Plain copies for the lambdas: C++17 doesn't let a lambda capture structured bindings,
        // and a reference to the loop's array would dangle after the constructor.
        QSpinBox *box = spin;
        const int which = field;
        // Nothing is pushed while the box is empty for a new number; editingFinished then sends
        // the value the box settles on. A typed number can thus be pushed twice, as it changes and
        // again on Enter or loss of focus.
        connect(box, qOverload<int>(&QSpinBox::valueChanged), this, [this, box, which](int value) {
            if (!box->text().isEmpty())
                pushSpin(which, value);
        });
        connect(box, &QSpinBox::editingFinished, this, [this, box, which] { pushSpin(which, box->value()); });
    }
    // The grid's size is bounded: a number typed outside it is refused with its reason.
    rowEdit->setRangeRefusal([](int minimum, int maximum) {
        return tr("The page has %1 to %2 rows of buttons.").arg(minimum).arg(maximum);
    });
    columnEdit->setRangeRefusal([](int minimum, int maximum) {
        return tr("The page has %1 to %2 columns of buttons.").arg(minimum).arg(maximum);
    });
    connect(showMasterStatusCheckBox, &QCheckBox::stateChanged, this, [this](int state) {
        push(makeSetPropertyCommand(Archive::ObjectId(Vesk::FixedObject::OverrideProperties), state == Qt::Checked,
                                    &overrideMasterStatusVisible, &setOverrideMasterStatusVisible,
                                    "Set Override View Master Status Visibility", false));
    });
    connect(backgroundColourButton, &ColourButton::clicked, this, [this] { openPicker(false); });
    connect(backgroundTextColourButton, &ColourButton::clicked, this, [this] { openPicker(true); });
    connect(playlistSortEdit, &SegmentedControl::currentIndexChanged, this, [this](int index) {
        push(makeSetPropertyCommand(Archive::ObjectId(Vesk::FixedObject::OverrideProperties),
                                    Vesk::OverrideProperties::PlaylistSort(index), &overridePlaylistSort,
                                    &setOverridePlaylistSort, "Set Playlist Sort", false));
    });
    connect(backgroundImageBrowseButton, &QToolButton::clicked, this, &OverridePropertiesWidget::browse);
    connect(backgroundImageClearButton, &QToolButton::clicked, this,
            [this] { push(new SetOverrideBackgroundImagePathCommand(QString())); });
    connect(backgroundImageShowButton, &QToolButton::clicked, this, [this] { showInExplorer(m_imagePath); });
    connect(backgroundImageIssuesButton, &QToolButton::clicked, this, [this] {
        QToolTip::showText(backgroundImageIssuesButton->mapToGlobal(QPoint()), backgroundImageIssuesButton->toolTip(),
                           backgroundImageIssuesButton);
    });
    // Texts come first, with m_imagePath still empty; refresh then loads the stored path and
    // writes the image row again, if there are stored settings.
    retranslate();
    refresh();
}

OverridePropertiesWidget::~OverridePropertiesWidget() = default;

// Rows go first: if both boxes have a reason, the one for columns is returned once the one for
// rows is gone.
QString OverridePropertiesWidget::refusal() const
{
    return !rowEdit->refusal().isEmpty() ? rowEdit->refusal() : columnEdit->refusal();
}

void OverridePropertiesWidget::retranslate()
{
    const QSignalBlocker blocker(playlistSortEdit);
    playlistSortEdit->setSegmentText(0, tr("Alphabetical"));
    playlistSortEdit->setSegmentText(1, tr("User"));
    backgroundImageBrowseButton->setToolTip(tr("Browse for background"));
    backgroundImageClearButton->setToolTip(tr("Clear background"));
    backgroundImageShowButton->setToolTip(tr("Show on disk"));
    backgroundImageIssuesButton->setToolTip(tr("Image is not found"));
    // Comes last because, with a path set, it replaces the Issues tool tip written just above with
    // the actual result for the file.
    OverrideForms::showImagePath(*this, m_imagePath);
}

void OverridePropertiesWidget::showEvent(QShowEvent *event)
{
    // Catches up with changes made while hidden, and looks at the image file again, since refresh
    // also calls showImagePath.
    refresh();
    QWidget::showEvent(event);
}

void OverridePropertiesWidget::refresh()
{
    const Archive::ObjectPtr<Vesk::OverrideProperties> properties = storedProperties();
    if (!properties)
        return;
    const std::pair<QSpinBox *, int> values[] = {
        {rowEdit, properties->rowCount()},
        {columnEdit, properties->columnCount()},
        {gridSpacingEdit, properties->gridSpacing()},
        {fontSizeEdit, int(properties->fontSize())},
        {footerFontSizeEdit, int(properties->footerFontSize())}};
    for (const auto &[spin, value] : values) {
        // Lives for one pass of the loop. Without it setValue would emit valueChanged and push a
        // command, so a refresh after an undo could itself add a new edit.
        const QSignalBlocker blocker(spin);
        spin->setValue(value);
    }
    {
        const QSignalBlocker blocker(showMasterStatusCheckBox);
        showMasterStatusCheckBox->setChecked(properties->isMasterStatusVisible());
    }
    m_imagePath = properties->backgroundImagePath();
    OverrideForms::showImagePath(*this, m_imagePath);
    const std::tuple<ColourButton *, quint32, Popover::Handle *> colours[] = {
        {backgroundColourButton, properties->backgroundColour(), &m_backgroundPicker},
        {backgroundTextColourButton, properties->backgroundTextColour(), &m_textPicker}};
    for (const auto &[button, argb, handle] : colours) {
        const RGBData colour = RGBData::fromArgb(argb);
        {
            const QSignalBlocker blocker(button);
            button->setColour(colour);
        }
        // Lets an open picker follow a change from elsewhere, such as an undo. If the handle holds
        // no ColourPickerWidget the cast gives null and just the button is set.
        if (auto *picker = qobject_cast<ColourPickerWidget *>(handle->contents())) {
            const QSignalBlocker blocker(picker);
            picker->setColour(colour);
        }
    }
    const QSignalBlocker blocker(playlistSortEdit);
    playlistSortEdit->setCurrentIndex(int(properties->playlistSort()));
}

// Every edit of this form passes through here, and so does ownership of the command: it is deleted
// when editing isn't allowed and handed to the UndoController otherwise. Callers must not use the
// pointer afterwards.
void OverridePropertiesWidget::push(ArchiveCommand *command)
{
    if (!m_editAllowed) {
        delete command;
        return;
    }
    UndoController::instance()->pushIfExecutable(command);
}

void OverridePropertiesWidget::pushSpin(int field, int value)
{
    push(spinCommand(field, value));
}

void OverridePropertiesWidget::pushColour(bool text, const RGBData &colour)
{
    // A colour that lacks some of its components is dropped, since the setting is stored as one
    // whole value.
    if (colour.mask != RGBData::AllComponents)
        return;
    const quint32 argb = colour.toArgb();
    const Archive::ObjectId object = Vesk::FixedObject::OverrideProperties;
    if (text)
        push(makeSetPropertyCommand(object, (unsigned int)argb, &overrideBackgroundTextColour,
                                    &setOverrideBackgroundTextColour, "Set Override View Background Text Colour", true));
    else
        push(makeSetPropertyCommand(object, (unsigned int)argb, &overrideBackgroundColour, &setOverrideBackgroundColour,
                                    "Set Override View Background Colour", true));
}

void OverridePropertiesWidget::openPicker(bool text)
{
    // text is captured by value since the picker calls back after this method has returned. The
    // handle is kept so that refresh can reach the picker.
    const auto onColour = [this, text](const RGBData &colour) { pushColour(text, colour); };
    ColourButton *button = text ? backgroundTextColourButton : backgroundColourButton;
    (text ? m_textPicker : m_backgroundPicker) =
        ColourPickerWidget::showPopover(button, Qt::LeftEdge, onColour, onColour, false, true);
}

void OverridePropertiesWidget::browse()
{
    const QString path = OverrideForms::chooseBackgroundImage(this);
    // Empty means cancelled or refused. Pushing it would remove the current background, as the
    // Clear button does.
    if (!path.isEmpty())
        push(new SetOverrideBackgroundImagePathCommand(path));
}
