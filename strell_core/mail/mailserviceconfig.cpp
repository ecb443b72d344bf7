/*
 * Builds the address that messages are posted to and decides whether posting there is allowed.
 * Settings give the raw host, domain and key without checks; forming the endpoint validates host
 * and domain, and the problem check adds the key and the scheme. An invalid URL is the signal
 * between the two, so a caller should ask for the problem before using the endpoint.
 */
#include "mail/mailserviceconfig.h"

#include "settings/versionedsettings.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QRegularExpression>

namespace {

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

QUrl MailServiceConfig::endpoint() const
{
    static const QRegularExpression domainPattern(QStringLiteral("^[A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?$"));
    // The domain becomes part of the URL path, so a slash or a question mark must not get in. The
    // pattern alone would accept "a..b", hence the second test.
    if (!domainPattern.match(domain).hasMatch() || domain.contains(QLatin1String("..")))
        return QUrl();
    const QString host = apiHost.trimmed();
    if (host.isEmpty())
        return QUrl();
    QUrl url = host.contains(QLatin1String("://")) ? QUrl(host, QUrl::StrictMode)
                                                    : QUrl(QStringLiteral("https://") + host, QUrl::StrictMode);
    // A path other than "/" is refused because setPath below would silently replace it.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery()
        || url.hasFragment() || (!url.path().isEmpty() && url.path() != QLatin1String("/")))
        return QUrl();
    url.setPath(QStringLiteral("/v3/%1/messages").arg(domain));
    return url;
}

QString MailServiceConfig::problem() const
{
    // The key and the domain are tested first to give precise texts; an empty domain would
    // otherwise show up as the general invalid-host message.
    if (apiKey.isEmpty())
        return QStringLiteral("No API key is configured for the mail service.");
    if (domain.isEmpty())
        return QStringLiteral("No sending domain is configured for the mail service.");
    const QUrl url = endpoint();
    if (!url.isValid())
        return QStringLiteral("The mail service's host or sending domain is not valid.");
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return QString();
    if (scheme == QLatin1String("http") && isLoopbackHost(url.host()))
        return QString();
    return QStringLiteral("The mail service must be reached over https.");
}

QString MailServiceConfig::notSetText()
{
    return QCoreApplication::translate("MailServiceConfig", "No mail service is set, so nothing can be sent.");
}

QString MailServiceConfig::settingsAdvice(const QString &settingsFile, const QString &group)
{
    return QCoreApplication::translate("MailServiceConfig",
                                       "Set %1 and %2 of the mail service's account (and %3 when the service is not "
                                       "at %4) in the group [%5] of the settings file %6.")
        .arg(domainKey(), apiKeyKey(), hostKey(), defaultApiHost(), group, settingsFile);
}

MailServiceConfig MailServiceConfig::fromSettings(VersionedSettings &settings)
{
    MailServiceConfig config;
    config.apiHost = settings.value(hostKey(), defaultApiHost()).toString();
    config.domain = settings.value(domainKey()).toString();
    config.apiKey = settings.value(apiKeyKey()).toString();
    return config;
}
