/*
 * Checks how showInExplorer turns a path into desktop calls: the file's URI first, then its folder
 * if that call reports failure. Each test picks the two results through useBackend, then compares
 * the return value with the recorded arguments. The record is emptied before each test, so counts
 * start from zero.
 */
#include "platform/filemanager.h"
#include "utils/desktophelpers.h"

#include <QtTest>

#include <functional>

// Nothing is opened here: the desktop backend is replaced by recorders.
class tst_FileManager : public QObject
{
    Q_OBJECT

    struct Calls
    {
        QList<QStringList> shown;
        QStringList startupIds;
        QList<QUrl> opened;
    };

    Calls m_calls;

    void useBackend(bool showItemsWorks, bool openWorks)
    {
        Platform::FileManager::Backend backend;
        // The flags are captured by value because the lambdas run after useBackend has returned.
        backend.showItems = [this, showItemsWorks](const QStringList &uris, const QString &id) {
            m_calls.shown.append(uris);
            m_calls.startupIds.append(id);
            return showItemsWorks;
        };
        backend.openFolder = [this, openWorks](const QUrl &folder) {
            m_calls.opened.append(folder);
            return openWorks;
        };
        Platform::FileManager::setBackend(backend);
    }

private Q_SLOTS:
    void init() { m_calls = Calls(); }
    // The recorders hold this, so they must not stay installed once the test object is gone.
    void cleanup() { Platform::FileManager::setBackend({}); }

    void showItemsWithFileUri()
    {
        useBackend(true, true);
        // The space must become %20 and the # %23; a bare # would start a URL fragment and cut the
        // name short.
        QVERIFY(showInExplorer(QStringLiteral("/srv/shows/Main hall #1.wvk")));
        QCOMPARE(m_calls.shown.size(), 1);
        QCOMPARE(m_calls.shown.first(),
                 QStringList{QStringLiteral("file:///srv/shows/Main%20hall%20%231.wvk")});
        QCOMPARE(m_calls.startupIds.first(), QString());
        QVERIFY(m_calls.opened.isEmpty());
    }

    void fallsBackToTheFolder()
    {
        useBackend(false, true);
        QVERIFY(showInExplorer(QStringLiteral("/srv/shows/a;rm -rf ~.wvk")));
        QCOMPARE(m_calls.shown.size(), 1);
        QCOMPARE(m_calls.opened, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/srv/shows"))});
    }

    void reportsFailureWhenNothingOpens()
    {
        useBackend(false, false);
        QVERIFY(!showInExplorer(QStringLiteral("/srv/shows/x.wvk")));
        // The folder was still tried once, so false means both calls failed.
        QCOMPARE(m_calls.opened.size(), 1);
    }

    void relativePathIsMadeAbsolute()
    {
        const QStringList uris = Platform::FileManager::showItemsUris(QStringLiteral("x.wvk"));
        QCOMPARE(uris.size(), 1);
        QCOMPARE(QUrl(uris.first()).toLocalFile(), QDir::current().absoluteFilePath(QStringLiteral("x.wvk")));
    }

    void emptyPathShowsNothing()
    {
        useBackend(true, true);
        // Both calls would succeed here, so false can only come from the empty path.
        QVERIFY(!showInExplorer(QString()));
        QVERIFY(m_calls.shown.isEmpty());
        QVERIFY(m_calls.opened.isEmpty());
    }
};

QTEST_APPLESS_MAIN(tst_FileManager)
#include "tst_filemanager.moc"
