/*
 * Builds the URL of a node's web page and opens it through the desktop.
 */
#include "webinterfacelink.h"

#include "nodeinfo.h"

#include <QDesktopServices>

QUrl WebInterfaceLink::url(const NodeInfo &info)
{
    // Flagged nodes use their host text, others the reply address; an empty result gives an empty
    // URL, which open refuses.
    const QString host = (info.flags & NodeInfo::flagDirect) ? info.host
                                                              : info.replyAddress.ip().toString();
    if (host.isEmpty())
        return {};
    const uint port = info.httpPort != 0 ? info.httpPort : 80;
    return QUrl(QStringLiteral("http://%1:%2/default/").arg(host).arg(port));
}

bool WebInterfaceLink::open(const NodeInfo &info)
{
    const QUrl target = url(info);
    return target.isValid() && !target.isEmpty() && QDesktopServices::openUrl(target);
}
