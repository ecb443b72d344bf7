/*
 * Checks which URL goes to the desktop when a node's web interface is opened. A handler for http
 * catches the request in m_catcher, so no browser starts, and the caught list is emptied before
 * each test. The host is the node's reply address unless flagDirect is set, in which case the host
 * text is used.
 */
#include "controllers/webinterfacelink.h"
#include "network/nodeinfo.h"
#include "urlcatcher.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QTest>

class tst_WebInterfaceLink : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_catcher, "open"); }
    // The handler refers to m_catcher, so it is removed while that member still exists.
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); }
    void init() { m_catcher.urls.clear(); }

    void opens_data()
    {
        QTest::addColumn<QString>("replyIp");
        QTest::addColumn<uint>("flags");
        QTest::addColumn<QString>("host");
        QTest::addColumn<uint>("httpPort");
        QTest::addColumn<QString>("expected");

        QTest::newRow("discovered") << "127.0.0.2" << 0u << "" << 8080u
                                    << "http://127.0.0.2:8080/default/";
        // QUrl keeps an explicitly written port, so a URL without ":80" would compare unequal
        // here.
        QTest::newRow("port 0 is 80") << "127.0.0.2" << 0u << "" << 0u << "http://127.0.0.2:80/default/";
        QTest::newRow("set by host name")
            << "127.0.0.3" << NodeInfo::flagDirect << "ctrl.example.org" << 8080u
            << "http://ctrl.example.org:8080/default/";
        // Only a controller configured by address is reached by its host text.
        QTest::newRow("host text of a discovered node")
            << "127.0.0.3" << 0u << "ctrl.example.org" << 8080u << "http://127.0.0.3:8080/default/";
        // Without the brackets the colons of the address could not be told from the one before the
        // port.
        QTest::newRow("IPv6 reply address") << "2001:db8::5" << 0u << "" << 8080u
                                            << "http://[2001:db8::5]:8080/default/";
    }

    void opens()
    {
        QFETCH(QString, replyIp);
        QFETCH(uint, flags);
        QFETCH(QString, host);
        QFETCH(uint, httpPort);
        QFETCH(QString, expected);

        NodeInfo info;
        QNetworkAddressEntry entry;
        entry.setIp(QHostAddress(replyIp));
        info.replyAddress = entry;
        info.flags = flags;
        info.host = host;
        info.httpPort = uint16_t(httpPort);

        QVERIFY(WebInterfaceLink::open(info));
        // Comparing the whole list also catches a URL opened twice.
        QCOMPARE(m_catcher.urls, QList<QUrl>{QUrl(expected)});
    }

    void offlineNodeOpensNothing()
    {
        // A default NodeInfo has had neither a reply address nor a host assigned.
        QVERIFY(!WebInterfaceLink::open(NodeInfo()));
        QVERIFY(m_catcher.urls.isEmpty());
    }

private:
    UrlCatcher m_catcher;
};

QTEST_MAIN(tst_WebInterfaceLink)
#include "tst_webinterfacelink.moc"
