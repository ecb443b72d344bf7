#pragma once

#include <QString>
#include <QUrl>

class VersionedSettings;

// Where and as whom the mail sender posts: the service's API host, the sending domain of the
// account and its API key. No key is built in; it comes from the settings or the caller.
struct MailServiceConfig
{
    // A host name ("api.example.net", reached over https) or a base URL with scheme and port.
    QString apiHost = defaultApiHost();
    QString domain;
    QString apiKey;

    static QString defaultApiHost() { return QStringLiteral("api.mailgun.net"); }

    // The settings keys; a missing host reads as the default host, a missing domain or key
    // as empty (and then nothing can be sent).
    static QString hostKey() { return QStringLiteral("Mail/ApiHost"); }
    static QString domainKey() { return QStringLiteral("Mail/SendingDomain"); }
    static QString apiKeyKey() { return QStringLiteral("Mail/ApiKey"); }
    static MailServiceConfig fromSettings(VersionedSettings &settings);

    // The messages resource for the domain; invalid when the host or domain cannot form one
    // (a domain holding anything but letters, digits, dots and hyphens is refused).
    QUrl endpoint() const;

    // Whether an account is named at all: a sending domain and an API key.
    bool isSet() const { return !domain.isEmpty() && !apiKey.isEmpty(); }
    // For a user who finds no mail service set: that nothing can be sent, and which keys to set
    // in which group of which settings file. Translated in the context "MailServiceConfig".
    static QString notSetText();
    static QString settingsAdvice(const QString &settingsFile, const QString &group);

    // Empty when a message may be sent; otherwise why not. The key is sent only over https,
    // or over plain http to a loopback address (a test server). Never mentions the key.
    QString problem() const;
};
