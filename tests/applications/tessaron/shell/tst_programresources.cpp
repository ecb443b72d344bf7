// Every resource the sources name opens in the program. The names are read from the sources as
// the test runs, so a new name without its file fails here. The test links what velmora_tessaron
// links and registers nothing itself: each resource file is its own static library (see
// cmake/StrellResources.cmake), so a file that no linked code registers is missing here just as
// in the static program that scripts/run.sh builds.
#include "gui_kit/themeinstallation.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

// Names in the sources that this program does not open, and why.
const QSet<QString> &notOpenedHere()
{
    static const QSet<QString> names{
        // Defaults the skin schemas write into the controllers' web interface documents: the
        // controllers resolve them in their own resources.
        QStringLiteral("qrc:/default_clock_face.svg"),
        QStringLiteral("qrc:/default_clock_hour_hand.svg"),
        QStringLiteral("qrc:/default_clock_minute_hand.svg"),
        // Translations: none ship yet, and the program stays in English when one does not load.
        QStringLiteral(":/languages/tessaron_%1.qm"),
    };
    return names;
}

struct Naming
{
    QString name;
    QString where;
};

// Quoted resource paths with a file suffix: ":/...", "qrc:/..." and the themed "vlmr:/...".
QList<Naming> namesInSources(const QString &root)
{
    static const QRegularExpression quoted(QStringLiteral("\"((?:qrc|vlmr)?:/[^\"\\s]*\\.[A-Za-z0-9]+)\""));
    QList<Naming> result;
    for (const char *folder : {"strell_core", "components", "gui_kit", "applications"}) {
        QDirIterator files(root + QLatin1Char('/') + QLatin1String(folder),
                           {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.ui"),
                            QStringLiteral("*.qml"), QStringLiteral("*.qss")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
                continue;
            const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
            for (int i = 0; i < lines.size(); ++i) {
                QRegularExpressionMatchIterator found = quoted.globalMatch(lines.at(i));
                while (found.hasNext())
                    result.append({found.next().captured(1),
                                   file.fileName().mid(root.size() + 1) + QLatin1Char(':') + QString::number(i + 1)});
            }
        }
    }
    return result;
}

// The resource paths a name stands for: every resource file when it has an argument ("%1").
QStringList pathsFor(QString name)
{
    if (name.startsWith(QLatin1String("qrc:")))
        name.remove(0, 3);
    if (!name.contains(QLatin1String("%1")))
        return {name};
    const int slash = name.lastIndexOf(QLatin1Char('/'));
    const QString folder = name.left(slash);
    QStringList parts = name.mid(slash + 1).split(QStringLiteral("%1"));
    for (QString &part : parts)
        part = QRegularExpression::escape(part);
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(parts.join(QStringLiteral(".+"))));
    QStringList paths;
    for (const QString &entry : QDir(folder).entryList(QDir::Files))
        if (pattern.match(entry).hasMatch())
            paths.append(folder + QLatin1Char('/') + entry);
    return paths;
}

// Why a resource does not open, or an empty text.
QString failureOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("no such resource");
    if (file.size() == 0)
        return QStringLiteral("empty");
    const QByteArray suffix = QFileInfo(path).suffix().toLatin1();
    if (!QImageReader::supportedImageFormats().contains(suffix))
        return QString();
    QImageReader reader(path);
    const QImage image = reader.read();
    return image.isNull() ? QStringLiteral("not an image: ") + reader.errorString() : QString();
}

} // namespace

class tst_ProgramResources : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void namedResourcesOpen_data();
    void namedResourcesOpen();

private:
    QList<Naming> m_names;
};

void tst_ProgramResources::initTestCase()
{
    const QString root = qEnvironmentVariable("STRELL_SOURCE_DIR");
    QVERIFY(QFileInfo(root + QStringLiteral("/applications")).isDir());
    m_names = namesInSources(root);
    QStringList found;
    for (const Naming &naming : m_names)
        found.append(naming.name);
    // The scan itself works: names of several forms and libraries are among its finds.
    for (const char *known : {":/icons/undo.svg", "vlmr:/icons/redo.svg", ":/launch_dialog/new.png",
                              ":/colour_picker/palettes.svg", "vlmr:/theme/images/orvik_arrow.png"})
        QVERIFY2(found.contains(QLatin1String(known)), known);
}

void tst_ProgramResources::namedResourcesOpen_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("dark");
    QSet<QString> rows;
    for (const Naming &naming : qAsConst(m_names)) {
        if (notOpenedHere().contains(naming.name))
            continue;
        // A themed name opens in both themes, from the theme's folder or the common one.
        const bool themed = naming.name.startsWith(QLatin1String("vlmr:"));
        for (const bool dark : themed ? QList<bool>{false, true} : QList<bool>{false}) {
            const QString row = naming.name + (dark ? QStringLiteral(" dark") : QString());
            if (rows.contains(row))
                continue;
            rows.insert(row);
            QTest::newRow(qPrintable(row + QStringLiteral(" (") + naming.where + QLatin1Char(')')))
                << naming.name << dark;
        }
    }
}

void tst_ProgramResources::namedResourcesOpen()
{
    QFETCH(QString, name);
    QFETCH(bool, dark);
    // The theme's search path, as the program installs it at start.
    installTheme(dark);
    const QStringList paths = pathsFor(name);
    QVERIFY2(!paths.isEmpty(), "no resource matches the name");
    for (const QString &path : paths) {
        const QString failure = failureOf(path);
        QVERIFY2(failure.isEmpty(), qPrintable(path + QStringLiteral(": ") + failure));
    }
}

QTEST_MAIN(tst_ProgramResources)
#include "tst_programresources.moc"
