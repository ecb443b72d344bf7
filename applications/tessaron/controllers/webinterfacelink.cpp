/*
 * Turns a node's configured host or reply address into an http address and hands it to the
 * desktop; open() relies on url() returning an empty QUrl when there is no host.
 */
#include "controllers/webinterfacelink.h"

#include "network/nodeinfo.h"

#include <QDesktopServices>

QUrl WebInterfaceLink::url(const NodeInfo &info)
{
    const QString host = (info.flags & NodeInfo::flagDirect) ? info.host
                                                              : info.replyAddress.ip().toString();
    if (host.isEmpty())
        return {};
    // Set part by part, so that an IPv6 address gets its brackets.
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host);
    url.setPort(info.httpPort != 0 ? info.httpPort : 80);
    url.setPath(QStringLiteral("/default/"));
    return url;
}

bool WebInterfaceLink::open(const NodeInfo &info)
{
    const QUrl target = url(info);
    // The emptiness tests come first, so the desktop is not asked to open nothing.
    return target.isValid() && !target.isEmpty() && QDesktopServices::openUrl(target);
}
