/*
 * Builds the palette from one fixed table and turns its entries into play actions. The constructor
 * makes an item per table row and stores the kind and operation in item roles; the other methods
 * read them back through typeAt instead of relying on row numbers or texts. A drag and a direct
 * add both go through the payload bytes of PlayActionMime, so they yield the same default action.
 * Showing another section only changes the flags of the main-only entries.
 */
#include "playlists/playactiontypemodel.h"

#include "model/delayplayaction.h"
#include "model/intensityplayaction.h"
#include "model/mediaplayaction.h"
#include "model/playaction.h"
#include "model/timelineplayaction.h"
#include "model/triggerplayaction.h"
#include "playlists/playactionmimedata.h"

#include <QMimeData>

#include <iterator>

// Q_INIT_RESOURCE declares a function and so cannot sit in a namespace.
static void initPaletteResources()
{
    Q_INIT_RESOURCE(playlists);
    Q_INIT_RESOURCE(media);
}

namespace {

// One table row. The text is kept untranslated and looked up when text() is called, so the same
// table serves every language; sub is a timeline operation or NoSub.
struct Entry
{
    quint8 kind;
    qint32 sub;
    const char *text;
    const char *icon;
};

// The palette's rows in order; Jump (2) has none, the loop makes it.
const Entry Entries[] = {
    {Vesk::PlayAction::Media, PlayActionType::NoSub, QT_TRANSLATE_NOOP("PlayActionTypeModel", "Play media"),
     "vlmr:/icons/object_folder.svg"},
    {Vesk::PlayAction::Delay, PlayActionType::NoSub, QT_TRANSLATE_NOOP("PlayActionTypeModel", "Delay"),
     "vlmr:/icons/timeline_hold.svg"},
    {Vesk::PlayAction::Trigger, PlayActionType::NoSub, QT_TRANSLATE_NOOP("PlayActionTypeModel", "Fire trigger"),
     "vlmr:/icons/actions/action_enqueue_trigger.svg"},
    {Vesk::PlayAction::Intensity, PlayActionType::NoSub, QT_TRANSLATE_NOOP("PlayActionTypeModel", "Master intensity"),
     "vlmr:/icons/actions/action_set_intensity.svg"},
    {Vesk::PlayAction::Timeline, Vesk::TimelinePlayAction::Start,
     QT_TRANSLATE_NOOP("PlayActionTypeModel", "Start timeline"), "vlmr:/icons/actions/action_start_timeline.svg"},
    {Vesk::PlayAction::Timeline, Vesk::TimelinePlayAction::Release,
     QT_TRANSLATE_NOOP("PlayActionTypeModel", "Release timeline"), "vlmr:/icons/actions/action_release_timeline.svg"},
    {Vesk::PlayAction::Timeline, Vesk::TimelinePlayAction::Toggle,
     QT_TRANSLATE_NOOP("PlayActionTypeModel", "Toggle timeline"), "vlmr:/icons/actions/action_toggle_timeline.svg"},
};

// The kinds that play only in the main section: the palette disables them while the start or
// end section is shown, and drags them as the main section's payload.
bool isMainOnly(quint8 kind)
{
    return kind == Vesk::PlayAction::Media || kind == Vesk::PlayAction::Delay;
}

// A timeline kind matches only its own operations; other kinds ignore the sub.
const Entry *entryOf(const PlayActionType &type)
{
    for (const Entry &entry : Entries) {
        if (entry.kind == type.kind && (type.kind != Vesk::PlayAction::Timeline || entry.sub == type.sub))
            return &entry;
    }
    return nullptr;
}

} // namespace

PlayActionType PlayActionType::of(const Vesk::PlayAction &action)
{
    PlayActionType type{quint8(action.kind()), NoSub};
    // Only a timeline action has an operation; other kinds keep NoSub, as their table rows do.
    if (const auto *timeline = dynamic_cast<const Vesk::TimelinePlayAction *>(&action))
        type.sub = timeline->operation();
    return type;
}

QIcon PlayActionType::icon() const
{
    // Runs once, when the first icon is asked for, so the resources are registered before a QIcon
    // is given its path.
    static const bool loaded = (initPaletteResources(), true);
    Q_UNUSED(loaded)
    const Entry *entry = entryOf(*this);
    return entry ? QIcon(QString::fromLatin1(entry->icon)) : QIcon();
}

QString PlayActionType::text() const
{
    const Entry *entry = entryOf(*this);
    // The table marks its texts with the context PlayActionTypeModel, so the lookup has to use
    // that class's tr to find them.
    return entry ? PlayActionTypeModel::tr(entry->text) : QString();
}

PlayActionTypeModel::PlayActionTypeModel(QObject *parent) : QStandardItemModel(parent)
{
    for (const Entry &entry : Entries) {
        const PlayActionType type{entry.kind, entry.sub};
        auto *item = new QStandardItem(type.icon(), type.text());
        item->setData(uint(entry.kind), KindRole);
        // An item without SubRole reads back as NoSub in typeAt, which keeps its default when the
        // role is unset.
        if (entry.sub != PlayActionType::NoSub)
            item->setData(uint(entry.sub), SubRole);
        item->setFlags(EnabledFlags);
        appendRow(item);
    }
}

PlayActionTypeModel::~PlayActionTypeModel() = default;

QStringList PlayActionTypeModel::mimeTypes() const
{
    return {PlayActionMime::mainType(), PlayActionMime::anyType()};
}

QMimeData *PlayActionTypeModel::mimeData(const QModelIndexList &indexes) const
{
    // Null makes the view start no drag. The flag test covers disabled entries, because
    // setMainOnlyTypesDisabled takes the drag flag away with the others.
    if (indexes.size() != 1 || indexes.front().model() != this || !(flags(indexes.front()) & Qt::ItemIsDragEnabled))
        return nullptr;
    const PlayActionType type = typeAt(indexes.front());
    auto *data = new QMimeData;
    // For kinds other than Timeline sub is NoSub, which the cast cuts to 0xff; kindPayload leaves
    // that byte out, so it never reaches the payload.
    data->setData(isMainOnly(type.kind) ? PlayActionMime::mainType() : PlayActionMime::anyType(),
                  PlayActionMime::kindPayload(type.kind, quint8(type.sub)));
    return data;
}

void PlayActionTypeModel::retranslate()
{
    // Only the texts change. The kind and operation stay in the item roles, so typeAt still finds
    // the right table entry whatever the old text was.
    for (int row = 0; row < rowCount(); ++row)
        item(row)->setText(typeAt(index(row, 0)).text());
}

void PlayActionTypeModel::setMainOnlyTypesDisabled(bool disabled)
{
    // Setting flags makes the item model signal a change, so a repeated call with the same state
    // stops here.
    if (disabled == m_mainOnlyDisabled)
        return;
    m_mainOnlyDisabled = disabled;
    for (int row = 0; row < rowCount(); ++row) {
        if (isMainOnly(typeAt(index(row, 0)).kind))
            item(row)->setFlags(disabled ? Qt::NoItemFlags : EnabledFlags);
    }
}

PlayActionType PlayActionTypeModel::typeAt(const QModelIndex &index) const
{
    // An invalid index would read as kind 0, which is a real kind, so mimeData and actionForIndex
    // check the index before they come here.
    PlayActionType type;
    type.kind = quint8(index.data(KindRole).toUInt() & 0xff);
    const QVariant sub = index.data(SubRole);
    if (sub.isValid())
        type.sub = qint32(sub.toUInt());
    return type;
}

// The flags are not consulted here: PlayActionListView::requestAdd tests that an entry is enabled
// before it emits addRequested. The caller owns the new action.
std::unique_ptr<Vesk::PlayAction> PlayActionTypeModel::actionForIndex(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    const PlayActionType type = typeAt(index);
    // The palette's own payload reader makes the same default actions a drop makes.
    return PlayActionMime::readKindPayload(PlayActionMime::kindPayload(type.kind, quint8(type.sub)));
}

std::unique_ptr<Vesk::PlayAction> PlayActionTypeModel::actionForMimeData(const QMimeData *data)
{
    return playActionFromMimeData(data);
}

qint32 PlayActionTypeModel::singleMediaClipId(const QMimeData *data)
{
    // Null data and drags without the media-library format are answered before any bytes are read;
    // mediaClipOf makes the remaining checks.
    if (!data || !data->hasFormat(PlayActionMime::mediaClipFoldersType()))
        return -1;
    return PlayActionMime::mediaClipOf(data->data(PlayActionMime::mediaClipFoldersType()));
}
