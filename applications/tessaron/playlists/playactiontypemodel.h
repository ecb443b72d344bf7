#pragma once

#include <QIcon>
#include <QStandardItemModel>
#include <QString>

#include <memory>

class QMimeData;

namespace Vesk {
class PlayAction;
}

// One entry of the palette: a play-action kind and, for a timeline action, its operation.
struct PlayActionType
{
    static constexpr qint32 NoSub = 0x7fffffff;

    quint8 kind = 0;
    qint32 sub = NoSub;

    // The entry an action belongs to: its kind, and a timeline action's operation.
    static PlayActionType of(const Vesk::PlayAction &action);

    // Empty for a kind and sub without a palette entry.
    QIcon icon() const;
    QString text() const;
};

// The palette of the playlist editor: the seven kinds of play action a user adds to a playlist,
// in a fixed order, each draggable as its kind payload (PlayActionMime). The editor owns it and
// disables the two main-only kinds while the start or end section is shown. It also turns an
// entry or a dropped payload into a new default action; dropped payloads are read by
// playActionFromMimeData, which checks them as outside data.
class PlayActionTypeModel : public QStandardItemModel
{
    Q_OBJECT

public:
    enum Role { KindRole = Qt::UserRole + 1, SubRole = Qt::UserRole + 2 };
    static constexpr Qt::ItemFlags EnabledFlags{Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled};

    explicit PlayActionTypeModel(QObject *parent = nullptr);
    ~PlayActionTypeModel() override;

    QStringList mimeTypes() const override;
    // Exactly one draggable entry of this model; null otherwise.
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::IgnoreAction; }

    // The entries' texts in the language of the moment; the editor calls it on a language change.
    void retranslate();

    // The main-only entries (Play media, Delay) lose all flags while disabled.
    void setMainOnlyTypesDisabled(bool disabled);
    bool mainOnlyTypesDisabled() const { return m_mainOnlyDisabled; }

    PlayActionType typeAt(const QModelIndex &index) const;
    // The default action of the entry; null for an invalid index or a kind without an entry.
    std::unique_ptr<Vesk::PlayAction> actionForIndex(const QModelIndex &index) const;
    // See playActionFromMimeData.
    static std::unique_ptr<Vesk::PlayAction> actionForMimeData(const QMimeData *data);
    // The one clip of this location a media-library drag carries; -1 for anything else (several
    // clips, a folder, another location or program, no media-library payload).
    static qint32 singleMediaClipId(const QMimeData *data);

private:
    bool m_mainOnlyDisabled = false;
};
