#pragma once

#include <QUrl>

struct NodeInfo;

// The address of a controller's own web pages, and opening them with the desktop's handler.
class WebInterfaceLink
{
public:
    // A controller configured by address is reached by the host text it was given, any other by
    // the address its messages come from; a controller that names no HTTP port listens on 80.
    static QUrl url(const NodeInfo &info);
    // False when the node yields no host (offline) or the desktop could not open the page.
    static bool open(const NodeInfo &info);
};
