/*
 * Builds a small form for one playlist's priority, tag, fade, override visibility and start and
 * end sections, and turns edits in it into undoable commands. refresh fills the fields from the
 * dialog controller's playlist if a controller is set, otherwise from the stored playlist with
 * m_playlistId. Edits go back through commitProperty, or through pushEdit for the two section
 * boxes. m_updating is set while refresh fills the fields, so that commitProperty does not push
 * the values just read.
 */
#include "playlists/playlistpropertieswidget.h"

#include "commands/addplaylistsectionop.h"
#include "commands/dialogundocontroller.h"
#include "commands/playlistoperationcommand.h"
#include "commands/propertyaccess.h"
#include "commands/removeplaylistsectionop.h"
#include "commands/setpropertycommand.h"
#include "commands/setpropertydialogcommand.h"
#include "commands/undocontroller.h"
#include "gui_kit/naturaltimeeditwidget.h"
#include "model/playlist.h"
#include "model/showdatabaselayout.h"

#include "archive/objectaccess.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>

#include <exception>

namespace Ui {

namespace {

// The name is the object name, not the text; the visible text comes from retranslateUi. Labels go
// in column 0 and their fields in column 1 of the same row.
QLabel *rowLabel(QWidget *form, QGridLayout *grid, int row, const char *name)
{
    auto *label = new QLabel(form);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(label, row, 0);
    return label;
}

QComboBox *comboBox(QWidget *form, QGridLayout *grid, int row, const char *name)
{
    auto *combo = new QComboBox(form);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    grid->addWidget(combo, row, 1);
    return combo;
}

// Spans both columns, because a check box carries its own text and needs no label beside it.
QCheckBox *checkBox(QWidget *form, QGridLayout *grid, int row, const char *name)
{
    auto *box = new QCheckBox(form);
    box->setObjectName(QString::fromLatin1(name));
    grid->addWidget(box, row, 0, 1, 2);
    return box;
}

} // namespace

void PlaylistPropertiesWidget::setupUi(QWidget *form)
{
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("PlaylistPropertiesWidget"));
    form->resize(163, 159);
    gridLayout = new QGridLayout(form);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    priorityLabel = rowLabel(form, gridLayout, 0, "priorityLabel");
    priorityEdit = comboBox(form, gridLayout, 0, "priorityEdit");
    tagLabel = rowLabel(form, gridLayout, 1, "tagLabel");
    tagEdit = comboBox(form, gridLayout, 1, "tagEdit");
    // The entries are made empty so that retranslateUi can set their texts by index, now and on
    // each language change. An entry's index is the colour number stored in the playlist, so their
    // order must not change. The priority entries are added by the widget's constructor instead.
    for (int tag = 0; tag < 4; ++tag)
        tagEdit->addItem(QString());
    label = rowLabel(form, gridLayout, 2, "label");
    fadeEdit = new NaturalTimeEditWidget(form);
    fadeEdit->setObjectName(QStringLiteral("fadeEdit"));
    gridLayout->addWidget(fadeEdit, 2, 1);
    hiddenEdit = checkBox(form, gridLayout, 3, "hiddenEdit");
    startPlaylistEdit = checkBox(form, gridLayout, 4, "startPlaylistEdit");
    endPlaylistEdit = checkBox(form, gridLayout, 5, "endPlaylistEdit");
    // Each label names its field to a screen reader.
    priorityLabel->setBuddy(priorityEdit);
    tagLabel->setBuddy(tagEdit);
    label->setBuddy(fadeEdit);
    // Comes last, as it writes to every field created above and to the four tag entries.
    retranslateUi(form);
}

void PlaylistPropertiesWidget::retranslateUi(QWidget *form)
{
    // Spelled out with their class, as lupdate reads them.
    // The name of the popover that shows the form.
    form->setAccessibleName(QCoreApplication::translate("PlaylistPropertiesWidget", "Playlist Properties"));
    priorityLabel->setText(QCoreApplication::translate("PlaylistPropertiesWidget", "Priority"));
    tagLabel->setText(QCoreApplication::translate("PlaylistPropertiesWidget", "Tag"));
    // Listed in the order of the colour numbers: 0 is Blue, 3 is Red. The macro only marks the
    // texts for lupdate; the loop below does the translating.
    const char *const tags[] = {QT_TRANSLATE_NOOP("PlaylistPropertiesWidget", "Blue"),
                                QT_TRANSLATE_NOOP("PlaylistPropertiesWidget", "Green"),
                                QT_TRANSLATE_NOOP("PlaylistPropertiesWidget", "Yellow"),
                                QT_TRANSLATE_NOOP("PlaylistPropertiesWidget", "Red")};
    for (int tag = 0; tag < 4; ++tag)
        tagEdit->setItemText(tag, QCoreApplication::translate("PlaylistPropertiesWidget", tags[tag]));
    label->setText(QCoreApplication::translate("PlaylistPropertiesWidget", "Fade"));
    hiddenEdit->setText(QCoreApplication::translate("PlaylistPropertiesWidget", "Hidden from override"));
    startPlaylistEdit->setText(QCoreApplication::translate("PlaylistPropertiesWidget", "Allow start actions"));
    endPlaylistEdit->setText(QCoreApplication::translate("PlaylistPropertiesWidget", "Allow end actions"));
}

} // namespace Ui

namespace {

// Paired by index with Priorities below: a new level needs an entry at the same place in both, and
// the loops that run to 3 must grow with them.
const char *const PriorityTexts[] = {QT_TRANSLATE_NOOP("QWidget", "Below normal"), QT_TRANSLATE_NOOP("QWidget", "Normal"),
                                     QT_TRANSLATE_NOOP("QWidget", "Above normal")};
const Vesk::Playlist::Priority Priorities[] = {Vesk::Playlist::BelowNormal, Vesk::Playlist::Normal,
                                               Vesk::Playlist::AboveNormal};

// One property edit as a command: on the dialog's working copy, or on the stored playlist.
template <typename V, typename Arg>
void pushProperty(DialogUndoController *controller, qint32 playlistId, Arg value, V (*getter)(const Vesk::Playlist *),
                  void (*setter)(Vesk::Playlist *, Arg), const char *text)
{
    // A controller takes precedence, and playlistId is then unused. Without one the command finds
    // the playlist by its id and goes on the main undo stack.
    if (controller) {
        controller->push(makeSetPropertyDialogCommand<Vesk::Playlist, V, Arg>(controller, value, getter, setter, text, true));
        return;
    }
    UndoController::instance()->pushIfExecutable(makeSetPropertyCommand<Vesk::Playlist, V, Arg>(
        Archive::ObjectId(playlistId), value, getter, setter, text, true, -1));
}

} // namespace

PlaylistPropertiesWidget::PlaylistPropertiesWidget(QWidget *parent) : TranslatableWidget(parent)
{
    // Filled before the signals are connected, because the first entry added becomes current and
    // would otherwise reach commitProperty. The priority value is kept as item data, so that code
    // looks it up by value and does not depend on the row.
    for (int entry = 0; entry < 3; ++entry)
        priorityEdit->addItem(QIcon(), tr(PriorityTexts[entry]), int(Priorities[entry]));
    // The section boxes do not set a property but add or remove a section, so they have a path of
    // their own.
    connect(startPlaylistEdit, &QCheckBox::stateChanged, this,
            [this](int state) { pushEdit(Vesk::Playlist::Start, state); });
    connect(endPlaylistEdit, &QCheckBox::stateChanged, this, [this](int state) { pushEdit(Vesk::Playlist::End, state); });
    // Also fires when the choice is cleared, so commitProperty must cope with a combo box that has
    // no current entry.
    connect(priorityEdit, &QComboBox::currentTextChanged, this, [this] { commitProperty(Priority); });
    connect(tagEdit, &QComboBox::currentTextChanged, this, [this] { commitProperty(Tag); });
    // The time the field takes once typing ends; a refused text is no edit.
    connect(fadeEdit, &NaturalTimeEditWidget::timeChanged, this, [this] { commitProperty(Fade); });
    connect(hiddenEdit, &QCheckBox::stateChanged, this, [this] { commitProperty(Hidden); });
}

PlaylistPropertiesWidget::~PlaylistPropertiesWidget() = default;

// Passing null switches to direct mode, where edits go to the stored playlist. The old connection
// is cut first, so that a former controller no longer refills the form. The fields are not filled
// here but at the next refresh.
void PlaylistPropertiesWidget::setUndoController(DialogUndoController *controller)
{
    disconnect(m_controllerConnection);
    m_controller = controller;
    if (controller)
        m_controllerConnection =
            connect(controller, &DialogUndoController::playlistChanged, this, &PlaylistPropertiesWidget::refresh);
}

DialogUndoController *PlaylistPropertiesWidget::undoController() const
{
    return m_controller;
}

void PlaylistPropertiesWidget::refresh()
{
    // Set before the first field changes, since the setters below emit the same signals as an edit
    // by the user.
    m_updating = true;
    // A hidden form is not filled, and the mark stays set, so commitProperty pushes nothing until
    // a refresh of the visible form has run through; showEvent starts one.
    if (!isVisible())
        return;
    Archive::ConstObjectPtr<Vesk::Playlist> playlist;
    // With a controller, its playlist is what counts, even when it is null; the stored one is not
    // used as a fallback. In direct mode the id -1 stands for no playlist.
    if (m_controller) {
        playlist = m_controller->playlist();
    } else if (m_playlistId != -1) {
        try {
            playlist = Archive::findObject(Vesk::ShowArray::Playlist, Archive::ObjectId(m_playlistId), 0);
        } catch (const std::exception &) {
            // No location is open: nothing to show.
        }
    }
    if (!playlist) {
        showNoPlaylist();
        m_updating = false;
        return;
    }
    // Finds the entry by its stored value; a priority that is not in the list gives -1 and leaves
    // the box blank.
    priorityEdit->setCurrentIndex(priorityEdit->findData(int(playlist->priority()), Qt::UserRole, Qt::MatchExactly));
    // Colour 2 selects Yellow; a number past the last entry, such as 7, shows no tag rather than a
    // wrong one.
    tagEdit->setCurrentIndex(playlist->colour() < tagEdit->count() ? int(playlist->colour()) : -1);
    fadeEdit->setTime(playlist->fade());
    hiddenEdit->setChecked(PropertyAccess::playlistShownOnOverride(playlist.get()));
    startPlaylistEdit->setChecked(playlist->isSectionEnabled(Vesk::Playlist::Start));
    endPlaylistEdit->setChecked(playlist->isSectionEnabled(Vesk::Playlist::End));
    m_updating = false;
}

// Called by refresh with m_updating set. The index -1 used for both combo boxes is also one that
// commitProperty would refuse.
void PlaylistPropertiesWidget::showNoPlaylist()
{
    priorityEdit->setCurrentIndex(-1);
    tagEdit->setCurrentIndex(-1);
    fadeEdit->clear();
    for (QCheckBox *box : {hiddenEdit, startPlaylistEdit, endPlaylistEdit})
        box->setChecked(false);
}

// Reads the new value from the field itself, so callers pass only which property changed. Values
// that a field cannot supply are dropped without a command.
void PlaylistPropertiesWidget::commitProperty(int property)
{
    // Nothing to do while refresh is filling the fields, or when there is neither a controller nor
    // a playlist id to edit.
    if (m_updating || (!m_controller && m_playlistId == -1))
        return;
    // A dialog command works on the working copy, which must be there.
    if (m_controller && !m_controller->editedPlaylist())
        return;
    using namespace PropertyAccess;
    switch (property) {
    case Priority: {
        const QVariant value = priorityEdit->currentData(Qt::UserRole);
        // An invalid value means that no entry is selected. The cast gives the exact type the
        // setter takes, as pushProperty requires.
        if (value.isValid())
            pushProperty(m_controller, m_playlistId, Vesk::Playlist::Priority(qint8(value.toInt())), &playlistPriority,
                         &setPlaylistPriority, "Set playlist priority");
        break;
    }
    case Tag:
        // The index is the colour itself: choosing Yellow pushes 2. It is made unsigned to match
        // the setter, which is safe once -1 has been ruled out.
        if (tagEdit->currentIndex() >= 0)
            pushProperty(m_controller, m_playlistId, static_cast<unsigned int>(tagEdit->currentIndex()), &playlistColour,
                         &setPlaylistColour, "Set playlist colour");
        break;
    case Fade:
        // A fade of 0 is a valid edit; noTime and negative values are not pushed.
        if (fadeEdit->time() != noTime && fadeEdit->time() >= 0)
            pushProperty(m_controller, m_playlistId, int(fadeEdit->time()), &playlistFade, &setPlaylistFade,
                         "Set playlist fade");
        break;
    case Hidden:
        // Flags bit 3: the model's accessors call it "shown on override", the playlist lists read it
        // as hidden, which is what the box says.
        pushProperty(m_controller, m_playlistId, hiddenEdit->isChecked(), &playlistShownOnOverride,
                     &setPlaylistShownOnOverride, "Set playlist override visibility");
        break;
    default:
        break;
    }
}

// The section is Start or End. Checking a box adds that section and any other state removes it.
// The controller and the id are both handed on, so this works for the dialog's playlist and the
// stored one alike.
void PlaylistPropertiesWidget::pushEdit(int section, int checkState)
{
    AbstractOperation<Vesk::Playlist> *operation = nullptr;
    if (checkState == Qt::Checked)
        operation = new AddPlaylistSectionOp(section);
    else
        operation = new RemovePlaylistSectionOp(section);
    PlaylistOperationCommand::create(m_controller, m_playlistId, operation);
}

// Changes the texts only. The item data stays, so refresh still finds each priority by its value
// after a language change.
void PlaylistPropertiesWidget::retranslate()
{
    for (int entry = 0; entry < 3; ++entry)
        priorityEdit->setItemText(entry, tr(PriorityTexts[entry]));
}

// Qt already reports the widget as visible when it delivers this event, so the visibility check in
// refresh passes and the fields are filled.
void PlaylistPropertiesWidget::showEvent(QShowEvent *event)
{
    TranslatableWidget::showEvent(event);
    // Every time, not only when a refill waits: in direct mode nothing tells a closed popover
    // that the stored playlist changed (an undo on the main stack, say).
    refresh();
}
