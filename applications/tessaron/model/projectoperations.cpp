#include "projectoperations.h"

#include "messagehandler.h"

#include "streams/productconstants.h"

#include <QCoreApplication>
#include <QIODevice>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("VeskOperations", text);
}

} // namespace

namespace VeskOperations {

ProjectHeader readProjectHeader(QIODevice &device, MessageHandler &messages)
{
    if (!device.open(QIODevice::ReadOnly)) {
        messages.message(tr("Failed to open the project file: %1").arg(device.errorString()));
        return {};
    }
    ProjectHeader header;
    QString error;
    if (ProjectHeader::read(header, &device, error) < 0) {
        messages.message(tr("The project header is not valid: %1").arg(error));
        return {};
    }
    if (header.revision == 0) {
        messages.message(tr("The project is too old to be used with %1, it must be saved in %2 2.5 or later")
                             .arg(Product::applicationName(), Product::authoringToolName()));
        return {};
    }
    return header;
}

} // namespace VeskOperations
