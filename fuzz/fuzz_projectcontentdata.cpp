// The input is the payload of a project-content drag onto a panorama. A payload that reads must
// write back to the same bytes, and no payload may be placeable in a location that has loaded
// none of its projects; the check against the location must answer for any bytes.
#include "fuzzsupport.h"

#include "model/project.h"
#include "model/showdatabaselayout.h"
#include "panorama/projectcontentdata.h"

#include "archive/archive.h"

#include <QMimeData>
#include <QUuid>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialise(argc, argv);
    // A location with projects 0 and 1, neither loaded.
    const int database = FuzzSupport::makeShowDatabase();
    Archive::setDefaultDatabase(database);
    Archive::EditTransaction transaction(database);
    for (int i = 0; i < 2; ++i) {
        Archive::ObjectId id = Archive::NoObject;
        auto *project = new Vesk::Project;
        project->setProjectUuid(QUuid::createUuid());
        Archive::addObject(Vesk::ShowArray::Project, id, Archive::ObjectPtr<>(project), database);
    }
    transaction.commit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const std::optional<ProjectContentData> read = ProjectContentData::read(bytes);
    if (read) {
        if (read->payload() != bytes)
            abort();
        QString reason;
        if (read->isPlaceable(&reason) || reason.isEmpty())
            abort();
    }
    QMimeData mime;
    mime.setData(ProjectContentData::mimeType(), bytes);
    if (placeableProjectContent(&mime))
        abort();
    return 0;
}
