/*
 * Turns a message into a multipart form, posts it and reports the outcome through signals. The
 * configuration is judged once, at construction; while it has a problem, a message is refused
 * before a file is opened or the network used. Otherwise the form is handed to its reply, which
 * owns the body and the attached files until the finished handler disposes of them together.
 * Refusals and network outcomes end in the same pair of signals, and text from the service or the
 * network passes through the key scrubber first.
 */
#include "mail/mailgun.h"

#include <QAuthenticator>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {

constexpr int MaxAnswerChars = 4096;
// Read well past the shown part, so that a key form the cut would split is scrubbed whole first.
constexpr int MaxAnswerReadBytes = 64 * 1024;
// Set on the reply rather than on this object, so that messages in flight together each get their
// own single answer to a challenge.
const char AnsweredProperty[] = "strellMailAuthAnswered";

// The name goes into the quoted header as it is: callers pass a literal, or text that went through
// dispositionName.
QHttpPart textPart(const QByteArray &name, const QString &value)
{
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/plain; charset=utf-8"));
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QByteArrayLiteral("form-data; name=\"") + name + '"');
    part.setBody(value.toUtf8());
    return part;
}

} // namespace

Mailgun::Mailgun(const QString &domain, const QString &apiKey, QObject *parent)
    : Mailgun(MailServiceConfig{MailServiceConfig::defaultApiHost(), domain, apiKey}, parent)
{
}

// The endpoint and the problem text are worked out here once and then reused for each message, so
// code that changes m_config later must recompute both.
Mailgun::Mailgun(const MailServiceConfig &config, QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
    , m_config(config)
    , m_endpoint(config.endpoint())
    , m_problem(config.problem())
{
    connect(m_manager, &QNetworkAccessManager::finished, this, &Mailgun::onFinished);
    connect(m_manager, &QNetworkAccessManager::authenticationRequired, this,
            &Mailgun::onAuthenticationRequired);
}

Mailgun::~Mailgun() = default;

// Both separators count, whatever the platform: "C:\docs\a.txt" and "/docs/a.txt" give "a.txt".
// Without a separator lastIndexOf gives -1, so mid(0) returns the whole text; a path ending in a
// separator gives an empty name.
QString Mailgun::attachmentFileName(const QString &path)
{
    QString name = path;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
}

// Works on the UTF-8 bytes, so the bytes of non-ASCII characters, all 0x80 or above, pass through
// unchanged.
QByteArray Mailgun::dispositionName(const QString &text)
{
    QByteArray out;
    const QByteArray utf8 = text.toUtf8();
    out.reserve(utf8.size());
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"')
            out += "%22";
        else if (c == '\\')
            out += "%5C";
        else if (byte < 0x20 || byte == 0x7f)
            continue; // line breaks and other controls would end or split the header
        else
            out += c;
    }
    return out;
}

// The caller owns the returned form. Empty copies, tags and header names are left out, and so is
// an attachment that cannot be read or does not fit.
QHttpMultiPart *Mailgun::buildForm(const QString &from, const QString &to, const QString &subject,
                                   const QString &text, const QStringList &attachmentPaths,
                                   const QStringList &cc, const QStringList &tags,
                                   const QList<Header> &headers) const
{
    auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    form->append(textPart("from", from));
    form->append(textPart("to", to));
    form->append(textPart("subject", subject));
    form->append(textPart("text", text));
    for (const QString &copy : cc) {
        if (!copy.isEmpty())
            form->append(textPart("cc", copy));
    }

    // Counts accepted files only, so a smaller file can still fit after a larger one was passed
    // over. With the limit of 25165824 bytes, files of 20000000, 6000000 and 5000000 bytes give
    // the first and the third.
    qint64 total = 0;
    for (const QString &path : attachmentPaths) {
        // The form is the parent because setBodyDevice does not take ownership: the file must stay
        // open until the upload has read it. A rejected file is deleted at once instead of staying
        // open as long as the form.
        auto *file = new QFile(path, form);
        if (!QFileInfo(path).isFile() || !file->open(QIODevice::ReadOnly)) {
            delete file;
            continue;
        }
        const qint64 size = file->size();
        if (total + size >= AttachmentLimit) {
            delete file;
            continue;
        }
        total += size;
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QByteArrayLiteral("form-data; name=\"attachment\"; filename=\"")
                           + dispositionName(attachmentFileName(path)) + '"');
        part.setBodyDevice(file);
        form->append(part);
    }

    for (const QString &tag : tags) {
        if (!tag.isEmpty())
            form->append(textPart("o:tag", tag));
    }
    // The header's name travels inside the part's quoted name, hence the escaping: "Reply-To"
    // becomes the part "h:Reply-To", with the value as its body.
    for (const Header &header : headers) {
        if (!header.first.isEmpty())
            form->append(textPart("h:" + dispositionName(header.first), header.second));
    }
    return form;
}

void Mailgun::sendMail(const QString &from, const QString &to, const QString &subject,
                       const QString &text, const QStringList &attachmentPaths,
                       const QStringList &cc, const QStringList &tags, const QList<Header> &headers)
{
    // Reported through the event loop, so a caller gets the signals after sendMail has returned,
    // as with a real transfer.
    if (!m_problem.isEmpty()) {
        finishLater(false, m_problem);
        return;
    }
    QHttpMultiPart *form = buildForm(from, to, subject, text, attachmentPaths, cc, tags, headers);

    QNetworkRequest request(m_endpoint);
    // Credentials must never follow a redirect to another host.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Sent with the first request, so the service need not challenge for it;
    // onAuthenticationRequired covers a challenge that comes all the same.
    request.setRawHeader("Authorization", "Basic " + basicCredentials());
    request.setTransferTimeout(m_transferTimeoutMs);
    QNetworkReply *reply = m_manager->post(request, form);
    // post() does not take ownership of the form, which must outlive the transfer. As a child of
    // the reply it goes when onFinished deletes the reply.
    form->setParent(reply); // the body and its files go with the reply
}

void Mailgun::onAuthenticationRequired(QNetworkReply *reply, QAuthenticator *authenticator)
{
    // Answer the challenge once; a second challenge means the key was refused, and leaving it
    // unanswered ends the request with an authentication error.
    if (reply->property(AnsweredProperty).toBool())
        return;
    reply->setProperty(AnsweredProperty, true);
    authenticator->setUser(QStringLiteral("api"));
    authenticator->setPassword(m_config.apiKey);
}

void Mailgun::onFinished(QNetworkReply *reply)
{
    // Deferred, because the reply is still in use here and further up the call that emitted the
    // signal.
    reply->deleteLater();
    // Without an HTTP answer the attribute is missing and reads as 0, the status mailFinished
    // documents for that case.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The status is checked as well as the error: redirects are not followed, so a 302 can finish
    // without a network error and must still count as not sent.
    const bool sent = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
    // A reply that timed out or was aborted is closed and has nothing to read.
    const QByteArray body = reply->isOpen() ? reply->read(MaxAnswerReadBytes) : QByteArray();
    QString answer = withoutKey(QString::fromUtf8(body)).left(MaxAnswerChars).trimmed();
    // Gives a failure with no body a reason to show. A message that was sent may still end with an
    // empty answer.
    if (!sent && answer.isEmpty())
        answer = reply->error() != QNetworkReply::NoError
                     ? withoutKey(reply->errorString())
                     : QStringLiteral("The mail service answered with status %1.").arg(status);
    Q_EMIT mailStatus(sent);
    Q_EMIT mailFinished(sent, status, answer);
}

void Mailgun::finishLater(bool sent, const QString &answer)
{
    // With this object as the timer's context, nothing is emitted if it is destroyed first. The
    // lambda holds copies, so the caller's texts may go.
    QTimer::singleShot(0, this, [this, sent, answer] {
        Q_EMIT mailStatus(sent);
        Q_EMIT mailFinished(sent, 0, answer);
    });
}

QByteArray Mailgun::basicCredentials() const
{
    return (QStringLiteral("api:") + m_config.apiKey).toUtf8().toBase64();
}

// A service or proxy may echo the request: the key goes out plain (to the authenticator) and
// as base64 of "api:KEY" in the Authorization header; both are scrubbed, the latter also without
// its padding.
QString Mailgun::withoutKey(QString text) const
{
    // An empty search text would match at every position and fill the answer with asterisks.
    if (m_config.apiKey.isEmpty())
        return text;
    // Searching for the form without padding finds both variants; an echo that ends in "=" is left
    // as "***=". The encoded form is replaced before the plain key, since a short key might occur
    // inside it and break the match.
    QByteArray encoded = basicCredentials();
    while (encoded.endsWith('='))
        encoded.chop(1);
    text.replace(QString::fromLatin1(encoded), QStringLiteral("***"));
    text.replace(m_config.apiKey, QStringLiteral("***"));
    return text;
}
