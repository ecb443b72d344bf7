/*
 * Supplies the media library with the models, names and file dialogs for media clips. The shared
 * clip model feeds a folder filter, and the selection model is built on that filter, so its
 * indexes belong to the filter and not to the clip model. Importing and replacing both run from a
 * file dialog to a command handed to the undo controller, and a dialog that returns no files
 * changes nothing.
 */
#include "commands/view/veskmediacliptype.h"

#include "commands/importmediaclipcommand.h"
#include "commands/setmediaclippathcommand.h"
#include "commands/undocontroller.h"
#include "media/objectfolderfiltermodel.h"
#include "model/mediaclipmodel.h"

#include "gui_kit/shellservices.h"

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QSortFilterProxyModel>

namespace VeskMediaLibrary {

namespace {

// Both create and replace hand this key to the file chooser, so they share one entry.
const QString LastMediaClipKey = QStringLiteral("File/LastMediaClip");

} // namespace

MediaClipType::MediaClipType() = default;

MediaClipType::~MediaClipType() = default;

MediaClipType *MediaClipType::clone() const
{
    // This class adds no fields of its own, so there is nothing to copy over.
    return new MediaClipType;
}

QString MediaClipType::name() const
{
    return QCoreApplication::translate("VeskMediaLibrary", "Media");
}

Archive::ObjectId MediaClipType::rootFolder() const
{
    return 0;
}

// The parent is ignored because the model comes from instance() and is not made for the caller.
QAbstractItemModel *MediaClipType::sourceModel(QObject *)
{
    return MediaClipModel::instance();
}

QSortFilterProxyModel *MediaClipType::createFilterModel(QAbstractItemModel *source, QObject *parent)
{
    // The folder filter, through which drops reach the folder they land on.
    auto *filter = new ObjectFolderFilterModel(parent);
    // Typing "INTRO" also finds "intro".
    filter->setFilterCaseSensitivity(Qt::CaseInsensitive);
    filter->setSourceModel(source);
    filter->setRootFolder(qint32(rootFolder()));
    return filter;
}

QItemSelectionModel *MediaClipType::createSelectionModel(QAbstractItemModel *filter)
{
    // This constructor also makes the filter the parent, so the selection model is deleted along
    // with it.
    return new QItemSelectionModel(filter);
}

void MediaClipType::create(Archive::ObjectId folderId, QWidget *parent)
{
    const QStringList files = ShellServices::instance()->chooseFilesToOpen(
        parent, QCoreApplication::translate("VeskMediaLibrary", "Select media to import"), fileFilter(),
        LastMediaClipKey, true);
    if (!files.isEmpty())
        UndoController::instance()->pushIfExecutable(new ImportMediaClipCommand(files, qint32(folderId), -1));
}

void MediaClipType::replace(Archive::ObjectId objectId, QWidget *parent)
{
    const QStringList files = ShellServices::instance()->chooseFilesToOpen(
        parent, QCoreApplication::translate("VeskMediaLibrary", "Select replacement media file"), fileFilter(),
        LastMediaClipKey, false);
    // The check also guards first(), which must not be called on an empty list.
    if (!files.isEmpty())
        UndoController::instance()->pushIfExecutable(new SetMediaClipPathCommand(qint32(objectId), files.first()));
}

QStringList MediaClipType::mediaFilePatterns()
{
    return {QStringLiteral("*.asf"),   QStringLiteral("*.avi"),    QStringLiteral("*.divx"),   QStringLiteral("*.dv"),
            QStringLiteral("*.f4v"),   QStringLiteral("*.flv"),    QStringLiteral("*.m2v"),    QStringLiteral("*.m4v"),
            QStringLiteral("*.mov"),   QStringLiteral("*.mp2"),    QStringLiteral("*.mp4"),    QStringLiteral("*.mpe"),
            QStringLiteral("*.mpeg2"), QStringLiteral("*.mpeg4"),  QStringLiteral("*.mpg"),    QStringLiteral("*.wmv"),
            QStringLiteral("*.jpg"),   QStringLiteral("*.jpeg")};
}

// Qt file dialogs split the string at ";;" and read the patterns in the parentheses, separated by
// spaces. The result is "All files (*.*);;Media files (*.asf *.avi ... *.jpeg)", with only the
// words translated and the patterns filled in afterwards.
QString MediaClipType::fileFilter()
{
    // All files comes first: the media patterns leave out formats that import fine (.mkv, .webm, .ts, .png).
    return QCoreApplication::translate("VeskMediaLibrary", "All files (*.*)") + QStringLiteral(";;")
           + QCoreApplication::translate("VeskMediaLibrary", "Media files (%1)")
                 .arg(mediaFilePatterns().join(QLatin1Char(' ')));
}

} // namespace VeskMediaLibrary
