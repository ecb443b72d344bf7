// The built program's command line: help and wrong options end it before anything runs; and the
// user guide that its Help opens, beside it.
#include "programhome.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

class tst_VelmoraTessaron : public QObject
{
    Q_OBJECT

private:
    ProgramHome m_home;

    struct Run
    {
        int exitCode = -1;
        QString output;
        QString errors;
    };

    Run run(const QStringList &arguments)
    {
        QProcess process;
        process.setProcessEnvironment(m_home.environment());
        process.start(QStringLiteral(TESSARON_PROGRAM), arguments);
        Run result;
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
            return result;
        }
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        result.output = QString::fromLocal8Bit(process.readAllStandardOutput());
        result.errors = QString::fromLocal8Bit(process.readAllStandardError());
        return result;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_home.prepare()); }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("outputLines");
        QTest::addColumn<QString>("error");

        const QStringList help{QStringLiteral("  -d, --developer  Enable developer mode"),
                               QStringLiteral("  location         Location file to open")};
        QTest::newRow("long help") << QStringList{QStringLiteral("--help")} << 0 << help << QString();
        QTest::newRow("short help") << QStringList{QStringLiteral("-h")} << 0 << help << QString();
        QTest::newRow("help with a location")
            << QStringList{QStringLiteral("-d"), QStringLiteral("--help"), QStringLiteral("show.tsn")} << 0 << help
            << QString();
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--bogus")} << 1 << QStringList()
                                        << QStringLiteral("Unknown option 'bogus'.");
    }

    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QStringList, outputLines);
        QFETCH(QString, error);

        const Run result = run(arguments);
        QVERIFY2(result.exitCode == exitCode,
                 qPrintable(QStringLiteral("exit code %1\n%2").arg(result.exitCode).arg(result.errors)));
        const QStringList lines = result.output.split(QLatin1Char('\n'));
        for (const QString &line : outputLines)
            QVERIFY2(lines.contains(line), qPrintable(result.output));
        if (outputLines.isEmpty())
            QVERIFY2(result.output.isEmpty(), qPrintable(result.output));
        if (!error.isEmpty())
            QVERIFY2(result.errors.contains(error), qPrintable(result.errors));
    }

    void guideBesideTheProgram()
    {
        QFile shipped(QFileInfo(QStringLiteral(TESSARON_PROGRAM)).absolutePath() + QStringLiteral("/help/Default.htm"));
        QVERIFY2(shipped.open(QIODevice::ReadOnly), qPrintable(shipped.fileName()));
        QFile guide(qEnvironmentVariable("STRELL_SOURCE_DIR") + QStringLiteral("/applications/tessaron/help/Default.htm"));
        QVERIFY(guide.open(QIODevice::ReadOnly));
        QCOMPARE(shipped.readAll(), guide.readAll());
    }
};

QTEST_GUILESS_MAIN(tst_VelmoraTessaron)
#include "tst_velmoratessaron.moc"
