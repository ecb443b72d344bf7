/*
 * Edits which clip a media action plays, through a combo box over a list of clips handed in from
 * outside. refresh() looks up the row that holds the action's clip id, and onActivated() writes
 * the id of a chosen row into a copy of the action and commits it. Rows are only positions in the
 * list; the object id is what the action stores.
 */
#include "playlists/mediaplaylistitemeditor.h"

#include "gui_kit/searchablecombobox.h"
#include "model/mediaclipmodel.h"
#include "model/mediaplayaction.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QSignalBlocker>

MediaPlaylistItemEditor::MediaPlaylistItemEditor(QAbstractItemModel *clips, QWidget *parent)
    : TranslatableWidget(parent), m_mediaClipEdit(new SearchableComboBox(this))
{
    setObjectName(QStringLiteral("MediaPlaylistItemEditor"));
    resize(150, 38);
    auto *hboxLayout = new QHBoxLayout(this);
    hboxLayout->setObjectName(QStringLiteral("hboxLayout"));
    m_mediaClipEdit->setObjectName(QStringLiteral("mediaClipEdit"));
    m_mediaClipEdit->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_mediaClipEdit->setMinimumContentsLength(10);
    m_mediaClipEdit->setFocusPolicy(Qt::StrongFocus);
    m_mediaClipEdit->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    m_mediaClipEdit->setShrinkWrapPopup(true);
    if (clips)
        m_mediaClipEdit->setModel(clips);
    hboxLayout->addWidget(m_mediaClipEdit);
    hboxLayout->addStretch(1);
    setFocusProxy(m_mediaClipEdit);
    retranslate();
    // activated is emitted for a choice by the user and not for setCurrentIndex(), so neither
    // refresh() nor a list that fills later is taken for an edit.
    connect(m_mediaClipEdit, QOverload<int>::of(&QComboBox::activated), this, &MediaPlaylistItemEditor::onActivated);
    // Connected after setModel(), so this runs after the combo box's own handler, which may make
    // the first row current when an empty list fills. refresh() then puts the action's clip in its
    // place.
    if (clips) {
        // Filled from empty (a location opening after the row was made): show the clip now.
        connect(clips, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
            if (m_mediaClipEdit->count() - first - last == 1)
                refresh();
        });
    }
}

void MediaPlaylistItemEditor::focusEditor()
{
    m_mediaClipEdit->setFocus(Qt::OtherFocusReason);
}

void MediaPlaylistItemEditor::refresh()
{
    const auto *media = dynamic_cast<const Vesk::MediaPlayAction *>(action());
    const qint32 clipId = media ? qint32(media->mediaClipId()) : -1;
    // No clip skips the search and gives row -1; findData() returns -1 too for a clip the list
    // lacks. Either way the box shows no choice and the action keeps its id.
    const int row = clipId == -1 ? -1 : m_mediaClipEdit->findData(clipId, MediaClipModel::ObjectIdRole, Qt::MatchExactly);
    const QSignalBlocker blocker(m_mediaClipEdit);
    m_mediaClipEdit->setCurrentIndex(row);
}

void MediaPlaylistItemEditor::onActivated(int index)
{
    std::unique_ptr<Vesk::MediaPlayAction> edited = editedCopy<Vesk::MediaPlayAction>();
    if (!edited || index < 0)
        return;
    edited->setMediaClipId(Archive::ObjectId(m_mediaClipEdit->itemData(index, MediaClipModel::ObjectIdRole).toUInt()));
    commitAction(*edited, false);
}

void MediaPlaylistItemEditor::retranslate()
{
    // The row shows its action's kind beside the field; a screen reader hears it from the field.
    m_mediaClipEdit->setAccessibleName(QCoreApplication::translate("MediaPlaylistItemEditor", "Media clip"));
}
