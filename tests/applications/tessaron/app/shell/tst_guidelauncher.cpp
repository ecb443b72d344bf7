#include "app/shell/guidelauncher.h"

#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// The guide launcher with an xdg-open of each row's making alone on the path.
class tst_GuideLauncher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void launcherOutcome_data();
    void launcherOutcome();
};

void tst_GuideLauncher::launcherOutcome_data()
{
    QTest::addColumn<QByteArray>("launcher");
    QTest::addColumn<bool>("opened");
    QTest::newRow("opens it") << QByteArray("#!/bin/sh\nexit 0\n") << true;
    QTest::newRow("finds no browser") << QByteArray("#!/bin/sh\nexit 3\n") << false;
    // Found on the path, yet the system cannot run it.
    QTest::newRow("cannot start: its interpreter is missing") << QByteArray("#!/nonexistent/interpreter\n") << false;
    QTest::newRow("cannot start: an unknown binary")
        << QByteArray("\x7f" "ELF\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x3e\x00", 20) << false;
}

void tst_GuideLauncher::launcherOutcome()
{
    QFETCH(QByteArray, launcher);
    QFETCH(bool, opened);
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    QFile script(bin.filePath(QStringLiteral("xdg-open")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(launcher);
    script.close();
    QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()));
    const auto restore = qScopeGuard([path] { qputenv("PATH", path); });

    QPointer<GuideLauncher> guide = GuideLauncher::open(bin.filePath(QStringLiteral("guide.html")));
    QSignalSpy failed(guide.data(), &GuideLauncher::failed);
    // Well before the watch would count a running launcher as the browser.
    QTRY_VERIFY_WITH_TIMEOUT(guide.isNull(), GuideLauncher::WatchMilliseconds - 1000);
    QCOMPARE(failed.count(), opened ? 0 : 1);
}

QTEST_GUILESS_MAIN(tst_GuideLauncher)
#include "tst_guidelauncher.moc"
