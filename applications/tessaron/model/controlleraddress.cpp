/*
 * Turns a typed controller address into its stored form by matching it as IPv4 first and as a
 * dotted host name second. The check for the stored form runs the same conversion and compares, so
 * a port written 080 is accepted as input but is not yet in stored form.
 */
#include "model/controlleraddress.h"

#include <QRegularExpression>

namespace VeskOperations {

namespace {

constexpr quint32 HighestPort = 65535;

const QRegularExpression &ipv4Expression()
{
    static const QRegularExpression expression(QStringLiteral(
        "^((?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\."
        "(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?))(?:\\:([0-9]{1,5}))?$"));
    return expression;
}

const QRegularExpression &hostNameExpression()
{
    // The last label must be 2 to 6 letters, so four numbers with one above 255 cannot pass as a
    // host name.
    static const QRegularExpression expression(
        QStringLiteral("^((?:(?!-)[A-Za-z0-9-]{1,63}(?<!-)\\.)+(?:[A-Za-z]{2,6}))(?:\\:([0-9]{1,5}))?$"));
    return expression;
}

} // namespace

std::optional<QString> controllerAddressForm(const QString &text)
{
    if (text.isEmpty())
        return QString();
    QRegularExpressionMatch match = ipv4Expression().match(text);
    if (!match.hasMatch())
        match = hostNameExpression().match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // A missing port reads as 0 and is left out like a typed 0.
    const quint32 port = qMin(match.captured(2).toUInt(), HighestPort);
    const QString host = match.captured(1);
    return port == 0 ? host : host + QLatin1Char(':') + QString::number(port);
}

bool isControllerAddressForm(const QString &text)
{
    const std::optional<QString> form = controllerAddressForm(text);
    return form && *form == text;
}

} // namespace VeskOperations
