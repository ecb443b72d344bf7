#pragma once

#include "mail/mailserviceconfig.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>

class QAuthenticator;
class QHttpMultiPart;
class QNetworkAccessManager;
class QNetworkReply;

// Sends e-mail through the Mailgun HTTP API: one multipart form POST per message to the
// service's messages resource for the sending domain, with basic authentication (user "api",
// the API key as password). sendMail returns at once; each message ends with one mailStatus
// and one mailFinished carrying the service's answer. Several messages may be in flight.
//
// The API key is sent only over https (or to a loopback test server), never logged, and never
// put into an answer or error text, neither plain nor in the base64 form it is sent in.
// Attachments are named by their file name only. A transfer that moves no data for the
// transfer time-out (60 s unless set) ends as failed, so a service that never answers cannot
// keep a message in flight for ever.
class Mailgun : public QObject
{
    Q_OBJECT

public:
    using Header = QPair<QString, QString>;

    // Attachments stop before their total reaches this many bytes.
    static constexpr qint64 AttachmentLimit = 0x1800000;
    static constexpr int DefaultTransferTimeoutMs = 60000;

    Mailgun(const QString &domain, const QString &apiKey, QObject *parent = nullptr);
    Mailgun(const MailServiceConfig &config, QObject *parent = nullptr);
    ~Mailgun() override;

    QUrl endpoint() const { return m_endpoint; }
    int transferTimeout() const { return m_transferTimeoutMs; }
    // For messages sent from now on; at least 1 ms.
    void setTransferTimeout(int milliseconds) { m_transferTimeoutMs = qMax(1, milliseconds); }

    void sendMail(const QString &from, const QString &to, const QString &subject, const QString &text,
                  const QStringList &attachmentPaths = {}, const QStringList &cc = {},
                  const QStringList &tags = {}, const QList<Header> &headers = {});

    // The form's text for a file name in a content disposition: the file name alone (after
    // the last "/" or "\\"), quotes and backslashes percent-escaped, control characters dropped.
    static QByteArray dispositionName(const QString &text);
    static QString attachmentFileName(const QString &path);

Q_SIGNALS:
    void mailStatus(bool sent);
    // httpStatus is 0 when no answer arrived; answer is the service's reply or the error.
    void mailFinished(bool sent, int httpStatus, const QString &answer);

private:
    void onFinished(QNetworkReply *reply);
    void onAuthenticationRequired(QNetworkReply *reply, QAuthenticator *authenticator);
    void finishLater(bool sent, const QString &answer);
    QByteArray basicCredentials() const;
    QString withoutKey(QString text) const;
    QHttpMultiPart *buildForm(const QString &from, const QString &to, const QString &subject,
                              const QString &text, const QStringList &attachmentPaths,
                              const QStringList &cc, const QStringList &tags,
                              const QList<Header> &headers) const;

    QNetworkAccessManager *m_manager = nullptr;
    MailServiceConfig m_config;
    QUrl m_endpoint;
    QString m_problem;
    int m_transferTimeoutMs = DefaultTransferTimeoutMs;
};
