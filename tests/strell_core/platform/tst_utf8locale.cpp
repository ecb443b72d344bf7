// A program started in a locale whose characters are not UTF-8 still names files in UTF-8 (a
// location with a clip named "夜" packs and unpacks), while every other category of its locale
// stays what the environment set. Each row starts this test program again as the child, in the
// row's environment.
#include "files/packagearchive.h"
#include "platform/utf8locale.h"

#include <QtTest>

#include <clocale>
#include <cstdio>
#include <langinfo.h>

namespace {

// main() compares the first argument with this before it creates any application object, so the
// child reaches runChild() with its locale not yet set up.
const char ChildFlag[] = "--utf8-locale-child";

// The child: the program's first step, then an archive round trip of a non-ASCII name.
int runChild(int argc, char **argv, const QString &folder)
{
    // Has to come before the QCoreApplication, whose constructor on Unix takes over the locale of
    // the environment.
    Platform::ensureUtf8Locale();
    QCoreApplication app(argc, argv);
    const QString source = folder + QStringLiteral("/source");
    const QString name = QStringLiteral("夜 façade.png");
    QDir().mkpath(source);
    QFile file(source + QLatin1Char('/') + name);
    // write() returns the number of bytes taken, 7 for "picture". A failed open or a short write
    // leaves ok false, and both archive steps are then skipped.
    bool ok = file.open(QIODevice::WriteOnly) && file.write("picture") == 7;
    file.close();
    QFile archiveFile(folder + QStringLiteral("/site.tar.gz"));
    if (ok && archiveFile.open(QIODevice::WriteOnly)) {
        PackageArchive writer;
        // close() belongs to the chain, so an archive that fails only while it is being finished
        // also fails the round trip.
        ok = writer.open(PackageArchive::Mode::Write, &archiveFile, PackageArchive::Format::TarGzip)
             && writer.addPath(source) && writer.close();
        // The same QFile is opened again for reading below, which fails while it is still open for
        // writing.
        archiveFile.close();
    }
    if (ok && archiveFile.open(QIODevice::ReadOnly)) {
        QDir().mkpath(folder + QStringLiteral("/out"));
        PackageArchive reader;
        ok = reader.open(PackageArchive::Mode::Read, &archiveFile, PackageArchive::Format::TarGzip)
             && reader.extractAll(folder + QStringLiteral("/out")) && reader.close();
    }
    // Subfolders are searched too, so the result does not depend on the folder the archive puts
    // the file in.
    QDirIterator found(folder + QStringLiteral("/out"), QDir::Files, QDirIterator::Subdirectories);
    QStringList names;
    while (found.hasNext())
        names << QFileInfo(found.next()).fileName();
    // The parent compares these four lines in this order. setlocale() with a null locale only
    // asks. A failed round trip prints the names found, joined by "|", so that the parent's
    // mismatch shows them.
    std::printf("codeset=%s\ntime=%s\nmessages=%s\nroundtrip=%s\n", nl_langinfo(CODESET),
                std::setlocale(LC_TIME, nullptr), std::setlocale(LC_MESSAGES, nullptr),
                ok && names == QStringList{name} ? "ok" : qPrintable(names.join(QLatin1Char('|'))));
    // Zero even after a failed round trip: the output carries the verdict, and the exit code shows
    // the parent only that the child ran to its end.
    return 0;
}

} // namespace

class tst_Utf8Locale : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fileNamesAreUtf8InAnyLocale_data();
    void fileNamesAreUtf8InAnyLocale();
};

void tst_Utf8Locale::fileNamesAreUtf8InAnyLocale_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("messages");

    QTest::newRow("nothing set") << QStringList{} << QStringLiteral("C") << QStringLiteral("C");
    QTest::newRow("LANG=C") << QStringList{QStringLiteral("LANG=C")} << QStringLiteral("C") << QStringLiteral("C");
    QTest::newRow("LC_ALL=C") << QStringList{QStringLiteral("LC_ALL=C")} << QStringLiteral("C") << QStringLiteral("C");
    // LC_ALL outranks LC_TIME, so the UTF-8 time locale does not take effect; the C library
    // reports POSIX under the name "C".
    QTest::newRow("LC_ALL=C over a time of its own")
        << QStringList{QStringLiteral("LC_ALL=POSIX"), QStringLiteral("LC_TIME=C.UTF-8")}
        << QStringLiteral("C") << QStringLiteral("C");
    QTest::newRow("a time of its own kept")
        << QStringList{QStringLiteral("LANG=C"), QStringLiteral("LC_TIME=C.UTF-8")}
        << QStringLiteral("C.UTF-8") << QStringLiteral("C");
    QTest::newRow("already UTF-8") << QStringList{QStringLiteral("LANG=C.UTF-8")}
                                   << QStringLiteral("C.UTF-8") << QStringLiteral("C.UTF-8");
}

void tst_Utf8Locale::fileNamesAreUtf8InAnyLocale()
{
    QFETCH(QStringList, environment);
    QFETCH(QString, time);
    QFETCH(QString, messages);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QProcessEnvironment childEnvironment = QProcessEnvironment::systemEnvironment();
    // keys() returns a list of its own, so removing entries inside the loop does not disturb it.
    // The prefix LC_ covers LC_ALL as well, which would otherwise outrank the row's settings.
    for (const QString &key : childEnvironment.keys()) {
        if (key == QLatin1String("LANG") || key == QLatin1String("LANGUAGE") || key.startsWith(QLatin1String("LC_")))
            childEnvironment.remove(key);
    }
    // Splits at the first equals sign: "LC_TIME=C.UTF-8" gives the name LC_TIME and the value
    // C.UTF-8.
    for (const QString &setting : environment)
        childEnvironment.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));

    QProcess child;
    child.setProcessEnvironment(childEnvironment);
    // Warnings of the child go to the test's own error output and stay out of the lines compared
    // below.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(ChildFlag), folder.path()});
    QVERIFY2(child.waitForFinished(60000), "the child did not end");
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    // The output ends in a newline; skipping empty parts drops the piece after it and leaves four
    // lines.
    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines, (QStringList{QStringLiteral("codeset=UTF-8"), QStringLiteral("time=") + time,
                                 QStringLiteral("messages=") + messages,
                                 QStringLiteral("roundtrip=ok")}));
}

int main(int argc, char **argv)
{
    // Tested before QTest::qExec() sees the arguments, since the flag is not one of its options.
    // The three are the program, the flag and the folder.
    if (argc == 3 && qstrcmp(argv[1], ChildFlag) == 0)
        return runChild(argc, argv, QString::fromUtf8(argv[2]));
    QCoreApplication app(argc, argv);
    tst_Utf8Locale test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_utf8locale.moc"
