// The input is the URL-decoded path of an HTTP request to the sync server. A request the
// manifest handler accepts must name only folders inside the content folder: "common" and
// "{uuid}/<n>", built from the parsed values, and must read back as the same request.
#include "fuzzsupport.h"

#include "sync/manifestrequest.h"

#include <QDir>
#include <QRegularExpression>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString content = [] {
        const QString folder = FuzzSupport::temporaryRoot() + QStringLiteral("/content");
        QDir().mkpath(folder + QStringLiteral("/common"));
        const uint8_t byte = 0;
        FuzzSupport::writeFile(folder + QStringLiteral("/common/a.zsync"), &byte, 1);
        return folder;
    }();
    static const QRegularExpression folderForm(QStringLiteral(
        "^\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}/[0-9]{1,10}$"));

    const auto request = ManifestRequest::parse(QByteArray(reinterpret_cast<const char *>(data), int(size)));
    if (!request)
        return 0;
    const QString folder = request->controllerFolder();
    if (!folderForm.match(folder).hasMatch())
        abort();
    const auto again = ManifestRequest::parse(QByteArray("/") + folder.toLatin1() + "/sync_manifest");
    if (!again || again->project != request->project || again->controller != request->controller)
        abort();
    for (const QString &path : request->controlFiles(content)) {
        if (!path.startsWith(QStringLiteral("common/")) && !path.startsWith(folder + QLatin1Char('/')))
            abort();
        if (path.contains(QStringLiteral("..")))
            abort();
    }
    return 0;
}
