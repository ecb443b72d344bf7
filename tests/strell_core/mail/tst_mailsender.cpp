/*
 * Runs a Mailgun mailer against a local TestHttpServer and checks both the HTTP request it sends
 * and the result it reports. A typical case starts the server, builds a config from its base URL,
 * attaches signal spies, calls sendMail and then waits, because results arrive through the event
 * loop. mailStatus carries just a success flag, while mailFinished adds the HTTP status and a text
 * at argument positions 1 and 2. Requests are then read back from server.requests as parsed form
 * parts. Other cases call the config and name helpers directly, without a server.
 */
#include "mail/mailgun.h"
#include "settings/versionedsettings.h"

#include "mailtestserver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

using namespace MailTest;

namespace {

// Used both to authenticate and as the text that later cases search for in results and log lines.
// It has to stay at least eight characters long, since keyIsNeverShownOrLogged cuts it into pieces
// of eight and a shorter value would leave that loop with nothing to compare.
const QString TestKey = QStringLiteral("key-0123456789abcdef0123456789abcdef");

// Callers start the server with listen() before coming here, because the base URL has to name the
// port the server is really listening on.
MailServiceConfig configFor(const TestHttpServer &server)
{
    return MailServiceConfig{server.base(), QStringLiteral("mg.example.org"), TestKey};
}

// Creates a file of exactly the given size and returns its path, or a null string when it can't be
// opened. A size of zero gives an empty file. The QFile is local, so it is flushed and closed by
// the time the caller gets the path and hands it to the mailer.
QString writeFile(const QTemporaryDir &dir, const QString &name, qint64 size, char fill = 'x')
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    // Writing in blocks of 1 MiB keeps memory use flat for the large attachments. The last write
    // is cut to what remains: 100 bytes take one write of 100, and 10 MiB take ten full blocks.
    const QByteArray block(1 << 20, fill);
    while (size > 0) {
        const qint64 n = qMin<qint64>(size, block.size());
        file.write(block.constData(), n);
        size -= n;
    }
    return path;
}

// Keeps the order of arrival and any repeated names, so a comparison with its result checks
// sequence and count as well as presence.
QList<QByteArray> partNames(const ReceivedRequest &request)
{
    QList<QByteArray> names;
    for (const FormPart &part : request.parts)
        names.append(part.name());
    return names;
}

QList<QByteArray> attachmentNames(const ReceivedRequest &request)
{
    QList<QByteArray> names;
    for (const FormPart &part : request.parts) {
        if (part.name() == "attachment") {
            const QByteArray disposition = part.headers.value("content-disposition");
            // The 10 is the length of filename=" including the opening quote, which puts start on
            // the first character of the name. Searching for the closing quote from the end works
            // because it is the last quote in the header, quotes inside a name being sent as %22.
            const int start = disposition.indexOf("filename=\"") + 10;
            names.append(disposition.mid(start, disposition.lastIndexOf('"') - start));
        }
    }
    return names;
}

} // namespace

// Each slot builds its own server and mailer, so no request or signal carries over from one case
// to the next. Shared are the settings directory and the process-wide Qt state set in
// initTestCase. Qt Test runs a slot ending in _data first and then calls its partner once for each
// row.
class tst_MailSender : public QObject
{
    Q_OBJECT

    QTemporaryDir m_settingsDir;

private Q_SLOTS:
    // Qt Test calls this before the first case. QSettings::setPath affects only objects created
    // afterwards, so the redirection has to be in place before configFromSettings opens its
    // settings; otherwise the test could read and change the user's own values.
    void initTestCase()
    {
        QVERIFY(m_settingsDir.isValid());
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
    }

    void configFromSettings()
    {
        // One settings object serves both halves: it is read while still empty to get the
        // defaults, then filled and read again. The first read depends on no earlier case having
        // stored mail values in the same directory.
        VersionedSettings settings(SoftwareVersion(2, 7, 7, 0));
        const MailServiceConfig defaults = MailServiceConfig::fromSettings(settings);
        QCOMPARE(defaults.apiHost, MailServiceConfig::defaultApiHost());
        QVERIFY(defaults.apiKey.isEmpty()); // no key is built in
        QVERIFY(!defaults.problem().isEmpty());

        TestHttpServer server;
        QVERIFY(server.listen());
        // The values go in under the key names that MailServiceConfig itself supplies, so renaming
        // a key there doesn't break this test. Sending a real message afterwards shows that host
        // and domain reach the request and not just the config fields.
        settings.setValue(MailServiceConfig::hostKey(), server.base());
        settings.setValue(MailServiceConfig::domainKey(), QStringLiteral("mg.example.org"));
        settings.setValue(MailServiceConfig::apiKeyKey(), TestKey);
        const MailServiceConfig config = MailServiceConfig::fromSettings(settings);
        QCOMPARE(config.problem(), QString());

        Mailgun mailer(config);
        QSignalSpy status(&mailer, &Mailgun::mailStatus);
        mailer.sendMail(QStringLiteral("a@example.org"), QStringLiteral("b@example.org"), QString(), QString());
        QVERIFY(status.wait(10000));
        QCOMPARE(status.first().first().toBool(), true);
        QCOMPARE(server.requests.first().path, QByteArray("/v3/mg.example.org/messages"));
    }

    // Sends one message that uses every optional argument and compares the whole form with it. The
    // cc list, the tags and the extra headers each hold one empty entry, which must vanish without
    // leaving an empty part behind.
    void postsEveryPartInOrder()
    {
        TestHttpServer server;
        QVERIFY(server.listen());
        QTemporaryDir dir;
        const QString report = writeFile(dir, QStringLiteral("report.xml"), 100, 'r');

        Mailgun mailer(configFor(server));
        // Both spies are connected before sendMail, so no emission can be missed. Only mailStatus
        // is waited for, yet finished.first() is read straight after, so mailFinished has to be
        // emitted by the time that wait returns.
        QSignalSpy status(&mailer, &Mailgun::mailStatus);
        QSignalSpy finished(&mailer, &Mailgun::mailFinished);
        mailer.sendMail(QStringLiteral("Jörg <joerg@example.org>"), QStringLiteral("support@example.org"),
                        QStringLiteral("Grüße 日本"), QStringLiteral("Zeile 1\nZeile 2 – ✓"), {report},
                        {QStringLiteral("a@example.org"), QString(), QStringLiteral("b@example.org")},
                        {QStringLiteral("crash"), QString()},
                        {{QStringLiteral("X-Report"), QStringLiteral("42")}, {QString(), QStringLiteral("dropped")}});
        QVERIFY(status.wait(10000));
        QCOMPARE(status.count(), 1);
        QCOMPARE(status.first().first().toBool(), true);
        QCOMPARE(finished.first().at(1).toInt(), 200);
        QVERIFY(finished.first().at(2).toString().contains(QStringLiteral("Queued")));

        QCOMPARE(server.requests.size(), 1);
        const ReceivedRequest &request = server.requests.first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QByteArray("/v3/mg.example.org/messages"));
        // HTTP Basic authentication is the base64 form of user:password; here the user is the
        // fixed word api and the password is the key.
        QCOMPARE(request.headers.value("authorization"),
                 "Basic " + (QStringLiteral("api:") + TestKey).toUtf8().toBase64());
        QVERIFY(request.headers.value("content-type").startsWith("multipart/form-data"));

        // The positions used below follow from this list: 0 to 3 are the fixed text parts, 4 and 5
        // the two cc entries left after dropping the empty one, 6 the attachment, 7 the tag and 8
        // the extra header. A change of order here means changing those indexes too.
        QCOMPARE(partNames(request), (QList<QByteArray>{"from", "to", "subject", "text", "cc", "cc",
                                                        "attachment", "o:tag", "h:X-Report"}));
        const QStringList expectedText = {QStringLiteral("Jörg <joerg@example.org>"),
                                          QStringLiteral("support@example.org"),
                                          QStringLiteral("Grüße 日本"), QStringLiteral("Zeile 1\nZeile 2 – ✓"),
                                          QStringLiteral("a@example.org"), QStringLiteral("b@example.org")};
        // Covers parts 0 to 5, which share one format. Decoding the bodies as UTF-8 and comparing
        // them with the original strings shows that umlauts, Japanese text and the line break
        // arrive unchanged.
        for (int i = 0; i < expectedText.size(); ++i) {
            const FormPart &part = request.parts[i];
            QCOMPARE(part.headers.value("content-type"), QByteArray("text/plain; charset=utf-8"));
            QCOMPARE(part.headers.value("content-disposition"), "form-data; name=\"" + part.name() + '"');
            QCOMPARE(QString::fromUtf8(part.body), expectedText[i]);
        }
        const FormPart &attachment = request.parts[6];
        QCOMPARE(attachment.headers.value("content-type"), QByteArray("application/octet-stream"));
        QCOMPARE(attachment.headers.value("content-disposition"),
                 QByteArray("form-data; name=\"attachment\"; filename=\"report.xml\""));
        QCOMPARE(attachment.body, QByteArray(100, 'r'));
        QCOMPARE(request.parts[7].body, QByteArray("crash"));
        QCOMPARE(request.parts[8].body, QByteArray("42"));
        // The recipient should learn the file's name but not the folder it came from, so the
        // directory path must not occur anywhere in the raw body.
        QVERIFY(!request.body.contains(dir.path().toUtf8()));
    }

    // Sender, recipient, subject and text are sent even when empty, while cc, attachments, tags
    // and headers add no part when nothing is given.
    void minimalMessageHasOnlyTheFourTextParts()
    {
        TestHttpServer server;
        QVERIFY(server.listen());
        Mailgun mailer(configFor(server));
        QSignalSpy status(&mailer, &Mailgun::mailStatus);
        mailer.sendMail(QString(), QString(), QString(), QString());
        QVERIFY(status.wait(10000));
        QCOMPARE(status.first().first().toBool(), true);
        const ReceivedRequest &request = server.requests.first();
        QCOMPARE(partNames(request), (QList<QByteArray>{"from", "to", "subject", "text"}));
        for (const FormPart &part : request.parts)
            QVERIFY(part.body.isEmpty());
    }

    // Checks that the attachment limit applies to the running total, and that a file which doesn't
    // fit is passed over without ending the loop. The total after the accepted files is 10 + 10 +
    // 1 = 21 MiB.
    void attachmentsStayBelowTheLimit()
    {
        TestHttpServer server;
        QVERIFY(server.listen());
        QTemporaryDir dir;
        const qint64 tenMiB = 10 << 20;
        // The last regular file is sized as the limit less 21 MiB, so adding it to the accepted
        // files would give exactly the limit; its absence shows that the total must stay below the
        // limit and may not equal it. Changing any earlier size means changing this subtraction
        // too.
        const QStringList paths = {writeFile(dir, QStringLiteral("one.bin"), tenMiB),
                                   dir.filePath(QStringLiteral("missing.bin")),
                                   writeFile(dir, QStringLiteral("two.bin"), tenMiB),
                                   writeFile(dir, QStringLiteral("three.bin"), tenMiB),
                                   writeFile(dir, QStringLiteral("small.bin"), 1 << 20),
                                   writeFile(dir, QStringLiteral("exact.bin"), Mailgun::AttachmentLimit - tenMiB * 2 - (1 << 20)),
                                   dir.path()};
        Mailgun mailer(configFor(server));
        QSignalSpy status(&mailer, &Mailgun::mailStatus);
        mailer.sendMail(QStringLiteral("a@example.org"), QStringLiteral("b@example.org"), QStringLiteral("s"),
                        QStringLiteral("t"), paths);
        // The wait is longer than in the other cases because some 21 MiB have to be read, sent and
        // parsed before the answer comes.
        QVERIFY(status.wait(60000));
        QCOMPARE(status.first().first().toBool(), true);
        // The third 10 MiB file and the one that would reach the limit exactly are left out;
        // a smaller file after them still fits. Missing files and folders are skipped.
        QCOMPARE(attachmentNames(server.requests.first()),
                 (QList<QByteArray>{"one.bin", "two.bin", "small.bin"}));
    }

    // Puts quotes and line breaks into a folder name, a file name and a custom header name, and
    // checks that each still ends up inside a single quoted value.
    void attachmentNameCannotAddHeaders()
    {
        TestHttpServer server;
        QVERIFY(server.listen());
        QTemporaryDir dir;
        // The folder has to exist first, since opening a QFile for writing doesn't create missing
        // directories. The check on path below stops the case if the file system refuses such
        // names.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sec\"ret\nfolder")));
        const QString path = writeFile(dir, QStringLiteral("sec\"ret\nfolder/a\"b\r\nX-Evil: 1\\c.txt"), 3);
        QVERIFY(!path.isEmpty());
        Mailgun mailer(configFor(server));
        QSignalSpy status(&mailer, &Mailgun::mailStatus);
        mailer.sendMail(QString(), QString(), QString(), QString(), {path}, {}, {},
                        {{QStringLiteral("X-A\"\r\nX-Injected: 1"), QStringLiteral("v")}});
        QVERIFY(status.wait(10000));
        const ReceivedRequest &request = server.requests.first();
        // Six parts are the four text parts, the attachment at 4 and the custom header at 5.
        QCOMPARE(request.parts.size(), 6);
        const FormPart &attachment = request.parts[4];
        // A line break that got through would start a new header line in the part and raise this
        // count above two, even if the disposition itself still looked right.
        QCOMPARE(attachment.headerCount, 2);
        // The backslash separates a Windows path, so only what follows it is the name.
        QCOMPARE(attachment.headers.value("content-disposition"),
                 QByteArray("form-data; name=\"attachment\"; filename=\"c.txt\""));
        QCOMPARE(request.parts[5].headerCount, 2);
        // The quote turned into %22 and the CR LF pair disappeared, so the would-be second header
        // is now just more text within the name.
        QCOMPARE(request.parts[5].headers.value("content-disposition"),
                 QByteArray("form-data; name=\"h:X-A%22X-Injected: 1\""));
        QVERIFY(!request.body.contains("sec"));
    }

    // These rows fix the encoding used inside quoted form names: a quote becomes %22, a backslash
    // %5C, CR and LF are removed, and other characters stay as plain UTF-8 bytes without percent
    // encoding.
    void dispositionName_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("plain") << QStringLiteral("report.tar") << QByteArray("report.tar");
        QTest::newRow("quote") << QStringLiteral("a\"b") << QByteArray("a%22b");
        QTest::newRow("backslash") << QStringLiteral("a\\b") << QByteArray("a%5Cb");
        QTest::newRow("line breaks dropped") << QStringLiteral("a\r\nb\n") << QByteArray("ab");
        QTest::newRow("utf-8 kept") << QStringLiteral("Bühne.png") << QStringLiteral("Bühne.png").toUtf8();
    }

    void dispositionName()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, expected);
        QCOMPARE(Mailgun::dispositionName(text), expected);
    }

    // Both slash and backslash count as separators whatever platform runs the test, and a path
    // without either is returned whole.
    void attachmentFileName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("posix") << QStringLiteral("/tmp/x/report.tar") << QStringLiteral("report.tar");
        QTest::newRow("windows") << QStringLiteral("C:\\Users\\me\\dump.dmp") << QStringLiteral("dump.dmp");
        QTest::newRow("bare") << QStringLiteral("notes.txt") << QStringLiteral("notes.txt");
    }

    void attachmentFileName()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(Mailgun::attachmentFileName(path), expected);
    }

    // Anything that isn't a success must be reported as failed, including the 302, whose Location
    // points away from the test server. The 401 row adds a challenge header, which makes Qt's
    // network classes run their own authentication handling.
    void errorStatusIsAFailure_data()
    {
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QByteArray>("extraHeaders");
        QTest::newRow("bad request") << 400 << QByteArray();
        QTest::newRow("refused key") << 401 << QByteArray("WWW-Authenticate: Basic realm=\"MG API\"\r\n");
        QTest::newRow("server error") << 500 << QByteArray();
        QTest::newRow("redirect is not followed") << 302 << QByteArray("Location: http://127.0.0.2:1/x\r\n");
    }

    void errorStatusIsAFailure()
    {
        QFETCH(int, httpStatus);
        QFETCH(QByteArray, extraHeaders);
        TestHttpServer server;
        QVERIFY(server.listen());
        server.status = httpStatus;
        server.extraHeaders = extraHeaders;
        // The key is placed in the server's answer because mailFinished passes on text from that
        // answer; the check below then shows that it is taken out before anyone sees it.
        server.answer = "{\"message\":\"Refused for key " + TestKey.toUtf8() + "\"}";
        Mailgun mailer(configFor(server));
        QSignalSpy status(&mailer, &Mailgun::mailStatus);
        QSignalSpy finished(&mailer, &Mailgun::mailFinished);
        mailer.sendMail(QStringLiteral("a@example.org"), QStringLiteral("b@example.org"), QString(), QString());
        QVERIFY(status.wait(10000));
        QCOMPARE(status.count(), 1);
        QCOMPARE(status.first().first().toBool(), false);
        QVERIFY(!finished.first().at(2).toString().contains(TestKey));
        // One repeat is allowed for, since Qt may send the request again after an authentication
        // challenge. The result must still be reported just once, as the count above checks.
        QVERIFY(server.requests.size() >= 1 && server.requests.size() <= 2);
    }

    void keyIsNeverShownOrLogged_data()
    {
        QTest::addColumn<int>("echoOffset");
        QTest::addColumn<QByteArray>("extraHeaders");
        QTest::newRow("echoed at the start") << 0 << QByteArray();
        // The offset works out as 4066, so the echo begins 30 bytes before position 4096 and runs
        // past it. If the text were shortened there before the key was masked, a fragment of the
        // key could remain that a search for the whole key would miss.
        QTest::newRow("echoed across the shown length") << 4096 - 30 << QByteArray();
        QTest::newRow("echoed after a challenge")
            << 0 << QByteArray("WWW-Authenticate: Basic realm=\"MG API\"\r\n");
    }

    void keyIsNeverShownOrLogged()
    {
        QFETCH(int, echoOffset);
        QFETCH(QByteArray, extraHeaders);
        TestHttpServer server;
        QVERIFY(server.listen());
        server.status = 401;
        server.echoOffset = echoOffset;
        server.extraHeaders = extraHeaders;
        // The lambda below can be turned into a plain function pointer only if it captures
        // nothing, so the list it appends to needs static storage. It therefore outlives each row
        // and has to be cleared at the start of the next.
        static QStringList logged;
        logged.clear();
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) { logged << text; });
        Mailgun mailer(configFor(server));
        QSignalSpy finished(&mailer, &Mailgun::mailFinished);
        mailer.sendMail(QStringLiteral("a@example.org"), QStringLiteral("b@example.org"), QString(), QString());
        const bool answered = finished.wait(10000);
        // The previous handler goes back before any QVERIFY, because a failing check returns from
        // the function at once and would leave the capturing handler installed for the remaining
        // cases.
        qInstallMessageHandler(previous);
        QVERIFY(answered);
        QCOMPARE(finished.first().at(0).toBool(), false);
        const QString shown = finished.first().at(2).toString();
        // Finding the masked header proves that the echo did reach the shown text. Without this,
        // the searches below would also pass on an empty message.
        QVERIFY2(shown.contains(QStringLiteral("Authorization: Basic ***")), qPrintable(shown.right(200)));

        // No piece of any form the key was sent in: plain, or base64 of "api:KEY" with or without padding.
        const QString encoded = QString::fromLatin1((QStringLiteral("api:") + TestKey).toUtf8().toBase64());
        // Confirms that this base64 form is what really went over the wire, so searching for its
        // pieces means something.
        QVERIFY(server.requests.first().headers.value("authorization").contains(encoded.toLatin1()));
        for (const QString &form : {TestKey, encoded}) {
            // Slides a window of eight characters over each form. The 36-character key gives 29
            // pieces and its 56-character base64 form gives 49, so a partial leak is noticed as
            // well as a complete one.
            for (int i = 0; i + 8 <= form.size(); ++i) {
                const QString piece = form.mid(i, 8);
                QVERIFY2(!shown.contains(piece), qPrintable(piece));
                for (const QString &line : qAsConst(logged))
                    QVERIFY2(!line.contains(piece), qPrintable(line));
            }
        }
    }

    void unreachableServiceIsAFailure()
    {
        quint16 port = 0;
        {
            // The server lives only in this inner block. Its port was in use a moment ago and has
            // no listener once the block ends, so the mailer's connection attempt fails.
            TestHttpServer closed;
            QVERIFY(closed.listen());
            port = closed.port();
        }
        Mailgun mailer(MailServiceConfig{QStringLiteral("http://127.0.0.1:%1").arg(port),
                                         QStringLiteral("mg.example.org"), TestKey});
        QSignalSpy status(&mailer, &Mailgun::mailStatus);
        mailer.sendMail(QString(), QString(), QString(), QString());
        QVERIFY(status.wait(10000));
        QCOMPARE(status.first().first().toBool(), false);
    }

    // A service that takes the message and never answers: the transfer ends as failed after
    // the time-out, 60 s unless set.
    void silentServiceTimesOut()
    {
        TestHttpServer server;
        server.silent = true;
        QVERIFY(server.listen());
        Mailgun mailer(configFor(server));
        QCOMPARE(mailer.transferTimeout(), 60000);
        // The value is in milliseconds. It has to be set before sendMail here, and the 20 s wait
        // below is shorter than the 60 s default, so the case would fail if the setting had no
        // effect.
        mailer.setTransferTimeout(300);
        QSignalSpy status(&mailer, &Mailgun::mailStatus);
        QSignalSpy finished(&mailer, &Mailgun::mailFinished);
        mailer.sendMail(QStringLiteral("a@example.org"), QStringLiteral("b@example.org"), QStringLiteral("s"),
                        QStringLiteral("t"));
        QVERIFY(status.wait(20000));
        QCOMPARE(status.first().first().toBool(), false);
        QCOMPARE(server.requests.size(), 1);
        // With no HTTP answer there is no status code, and 0 is reported. The single request
        // counted above shows that the message was delivered and not repeated.
        QCOMPARE(finished.first().at(1).toInt(), 0);
    }

    void severalMessagesInFlight()
    {
        TestHttpServer server;
        QVERIFY(server.listen());
        Mailgun mailer(configFor(server));
        QSignalSpy status(&mailer, &Mailgun::mailStatus);
        // All three calls happen before control returns to the event loop, so the transfers
        // overlap on one mailer and each must keep its own state and report once.
        for (int i = 0; i < 3; ++i)
            mailer.sendMail(QStringLiteral("a@example.org"), QStringLiteral("b@example.org"),
                            QStringLiteral("message %1").arg(i), QString());
        QTRY_COMPARE_WITH_TIMEOUT(status.count(), 3, 10000);
        for (const QList<QVariant> &args : status)
            QCOMPARE(args.first().toBool(), true);
        QStringList subjects;
        for (const ReceivedRequest &request : server.requests)
            subjects.append(QString::fromUtf8(request.parts[2].body));
        // Overlapping transfers may arrive in any order, so the subjects, taken from part 2 of
        // each request, are sorted before the comparison.
        subjects.sort();
        QCOMPARE(subjects, (QStringList{"message 0", "message 1", "message 2"}));
    }

    // A bare host gets https put in front, while a full base URL keeps its scheme and port.
    // Refused input gives an empty URL, which shows up as an empty string in the last column.
    void endpoint_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("endpoint");
        QTest::newRow("default host over https") << MailServiceConfig::defaultApiHost()
                                                 << "mg.example.org"
                                                 << "https://api.mailgun.net/v3/mg.example.org/messages";
        QTest::newRow("regional host") << "api.eu.mailgun.net" << "mg.example.org"
                                       << "https://api.eu.mailgun.net/v3/mg.example.org/messages";
        QTest::newRow("base url with port") << "http://127.0.0.1:8080" << "d.example"
                                            << "http://127.0.0.1:8080/v3/d.example/messages";
        // Put into the path as it stands, the dots and slashes would lead to a different endpoint
        // on the same host, so a domain containing them yields no URL at all.
        QTest::newRow("domain with a path is refused") << "api.mailgun.net" << "x/../../evil" << "";
        QTest::newRow("domain with a query is refused") << "api.mailgun.net" << "x?y=1" << "";
        QTest::newRow("empty domain is refused") << "api.mailgun.net" << "" << "";
        QTest::newRow("host with user info is refused") << "https://user@api.mailgun.net" << "d.example" << "";
        QTest::newRow("host with a path is refused") << "https://api.mailgun.net/other" << "d.example" << "";
    }

    void endpoint()
    {
        QFETCH(QString, host);
        QFETCH(QString, domain);
        QFETCH(QString, endpoint);
        const MailServiceConfig config{host, domain, TestKey};
        QCOMPARE(config.endpoint().toString(), endpoint);
    }

    // Lists where the key may be sent: over https, or over plain http when the host is the local
    // machine, whether written as a name, as IPv4 or as IPv6. Loopback alone isn't enough, as the
    // ftp row shows.
    void keyOnlyOverHttpsOrLoopback_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "api.mailgun.net" << TestKey << true;
        QTest::newRow("http to loopback") << "http://127.0.0.1:9" << TestKey << true;
        QTest::newRow("http to localhost") << "http://localhost:9" << TestKey << true;
        QTest::newRow("http to ipv6 loopback") << "http://[::1]:9" << TestKey << true;
        QTest::newRow("http to a remote host") << "http://api.mailgun.net" << TestKey << false;
        QTest::newRow("other scheme") << "ftp://127.0.0.1" << TestKey << false;
        QTest::newRow("no key") << "api.mailgun.net" << QString() << false;
    }

    void keyOnlyOverHttpsOrLoopback()
    {
        QFETCH(QString, host);
        QFETCH(QString, key);
        QFETCH(bool, allowed);
        const MailServiceConfig config{host, QStringLiteral("mg.example.org"), key};
        QCOMPARE(config.problem().isEmpty(), allowed);
        // QString::contains is true for an empty argument, so the row without a key would fail
        // here for no good reason and is left out.
        if (!key.isEmpty())
            QVERIFY(!config.problem().contains(key));
    }

    // Uses plain http to an address reserved for documentation, which problem() rejects. The
    // failure must come through the same signals as a network error, but not from within sendMail,
    // so callers can handle both in one place.
    void refusedConfigurationReportsLaterWithoutSending()
    {
        Mailgun mailer(MailServiceConfig{QStringLiteral("http://192.0.2.1"), QStringLiteral("mg.example.org"), TestKey});
        QSignalSpy status(&mailer, &Mailgun::mailStatus);
        QSignalSpy finished(&mailer, &Mailgun::mailFinished);
        mailer.sendMail(QString(), QString(), QString(), QString());
        QCOMPARE(status.count(), 0); // returns at once, reports later
        QVERIFY(status.wait(5000));
        QCOMPARE(status.first().first().toBool(), false);
        // A status of 0 means no HTTP exchange took place, and the text checked next names https
        // so the user can see what to change.
        QCOMPARE(finished.first().at(1).toInt(), 0);
        QVERIFY(finished.first().at(2).toString().contains(QStringLiteral("https")));
        QVERIFY(!finished.first().at(2).toString().contains(TestKey));
    }

    // The constructor taking just domain and key must give the same endpoint as a config with the
    // default host.
    void specConstructorUsesDefaultHost()
    {
        Mailgun mailer(QStringLiteral("mg.example.org"), TestKey);
        QCOMPARE(mailer.endpoint(), QUrl(QStringLiteral("https://api.mailgun.net/v3/mg.example.org/messages")));
    }
};

// Supplies main() with a QCoreApplication, which gives the event loop that signals and network
// replies need, without requiring a display. The moc include has to follow because the Q_OBJECT
// class is defined in this source file.
QTEST_GUILESS_MAIN(tst_MailSender)
#include "tst_mailsender.moc"
