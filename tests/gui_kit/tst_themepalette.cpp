/*
 * Tests how loadThemePalette() turns a palette file into QPalette colours. The loader takes no
 * path: it finds theme/palette.csv through the "vlmr" search path, so each test steers it by
 * setting that path. init() points it at a fresh temporary folder for the hand-written files,
 * while shippedFiles() redirects it to the built-in resources. In the file, a line starting with a
 * colour value defines a name, and other lines give a role one colour or a normal and a disabled
 * one.
 */
#include "gui_kit/themepalette.h"

#include "filetesthelpers.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// What one role must hold after loading. The normal colour is checked for the active and the
// inactive group, the disabled one for the disabled group.
struct Expected
{
    QPalette::ColorRole role;
    QColor normal;
    QColor disabled;
};

} // namespace

// Lets the list travel through QVariant as a test column. It specialises a Qt template, so it has
// to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<Expected>)

class tst_ThemePalette : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void lines_data();
    void lines();
    void missingFileChangesNothing();
    void shippedFiles_data();
    void shippedFiles();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_ThemePalette::init()
{
    // Runs before each data row too. Replacing the pointer deletes the previous folder with its
    // file, so no row can read the palette of the one before.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("theme")));
    QDir::setSearchPaths(QStringLiteral("vlmr"), {m_dir->path()});
}

void tst_ThemePalette::cleanup()
{
    // Search paths are global to the process; an empty list removes the prefix.
    QDir::setSearchPaths(QStringLiteral("vlmr"), {});
}

void tst_ThemePalette::lines_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QList<Expected>>("expected");
    // The same marker as in lines(): a role expected to have this colour was not touched.
    const QColor unset(1, 2, 3);
    const QString names = QStringLiteral("#000000, black\r\n#c0c0c0, grey\r\n#e6e6e6, lightgrey\r\n\r\n");
    QTest::newRow("normal and disabled colour") << names + "Text, black, grey\r\n"
                                                << QList<Expected>{{QPalette::Text, Qt::black, QColor(0xc0, 0xc0, 0xc0)}};
    QTest::newRow("one colour for all groups")
        << names + "ToolTipBase, lightgrey\r\n"
        << QList<Expected>{{QPalette::ToolTipBase, QColor(0xe6, 0xe6, 0xe6), QColor(0xe6, 0xe6, 0xe6)}};
    QTest::newRow("role name in any case") << names + "alternatebase, black\r\n"
                                           << QList<Expected>{{QPalette::AlternateBase, Qt::black, Qt::black}};
    // Names from the file are case-sensitive. "LightGrey" does not match the defined "lightgrey"
    // (e6e6e6), so QColor resolves it as the SVG keyword, which ignores case and is d3d3d3.
    QTest::newRow("colour name in another case goes to QColor")
        << names + "Base, LightGrey\r\n" << QList<Expected>{{QPalette::Base, QColor(0xd3, 0xd3, 0xd3), QColor(0xd3, 0xd3, 0xd3)}};
    QTest::newRow("an undefined name that is an SVG keyword") << "Light, white\r\n"
                                                            << QList<Expected>{{QPalette::Light, Qt::white, Qt::white}};
    // The first definition holds: Button becomes ff0000, not 00ff00.
    QTest::newRow("second definition ignored") << "#ff0000, red\r\n#00ff00, red\r\nButton, red\r\n"
                                               << QList<Expected>{{QPalette::Button, Qt::red, Qt::red}};
    // Fields are split at a comma followed by white space. "Shadow,black" is therefore a single
    // field without a colour, and Shadow keeps the marker.
    QTest::newRow("comma without white space: one field, skipped")
        << names + "Shadow,black\r\n" << QList<Expected>{{QPalette::Shadow, unset, unset}};
    // The older names of WindowText and Window are accepted as well. These lines end in a bare
    // newline, which works like the CR LF of the other rows.
    QTest::newRow("aliases") << names + "foreground, black\nbackground, grey\n"
                             << QList<Expected>{{QPalette::WindowText, Qt::black, Qt::black},
                                                {QPalette::Window, QColor(0xc0, 0xc0, 0xc0), QColor(0xc0, 0xc0, 0xc0)}};
    QTest::newRow("unknown role skips the line") << names + "NoRole, black\r\n"
                                                 << QList<Expected>{{QPalette::NoRole, unset, unset}};
    // The file is read in one pass. When Mid is reached, "later" is neither defined nor a colour
    // keyword, so the line has no effect.
    QTest::newRow("name defined only later") << "Mid, later\r\n#111111, later\r\n"
                                             << QList<Expected>{{QPalette::Mid, unset, unset}};
}

// Each file is read through the "vlmr" search path into a palette whose roles start at a marker
// colour, so an untouched role shows.
void tst_ThemePalette::lines()
{
    QFETCH(QString, file);
    QFETCH(QList<Expected>, expected);
    FileTest::writeFile(m_dir->filePath(QStringLiteral("theme/palette.csv")), file.toLatin1());
    QPalette palette;
    for (int role = 0; role < QPalette::NColorRoles; ++role)
        palette.setBrush(QPalette::All, QPalette::ColorRole(role), QColor(1, 2, 3));
    loadThemePalette(palette);
    for (const Expected &e : expected) {
        // NoRole has no colour of its own; in the table it asks for a check that no role at all
        // was changed.
        if (e.role == QPalette::NoRole) {
            for (int role = 0; role < QPalette::NColorRoles; ++role)
                QCOMPARE(palette.color(QPalette::Active, QPalette::ColorRole(role)), QColor(1, 2, 3));
            continue;
        }
        QCOMPARE(palette.color(QPalette::Active, e.role), e.normal);
        QCOMPARE(palette.color(QPalette::Inactive, e.role), e.normal);
        QCOMPARE(palette.color(QPalette::Disabled, e.role), e.disabled);
    }
}

void tst_ThemePalette::missingFileChangesNothing()
{
    // init() made the theme folder but no palette.csv, so the loader finds nothing to read and
    // must leave the palette equal to its copy.
    QPalette palette;
    const QPalette before = palette;
    loadThemePalette(palette);
    QCOMPARE(palette, before);
}

void tst_ThemePalette::shippedFiles_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QPalette::ColorRole>("role");
    QTest::addColumn<QColor>("normal");
    QTest::addColumn<QColor>("disabled");
    // QColor(QRgb) ignores the alpha byte, so 0xe6e6e6 is an opaque colour.
    QTest::newRow("light Button") << ":/light" << QPalette::Button << QColor(QRgb(0xe6e6e6)) << QColor(QRgb(0xf2f2f2));
    QTest::newRow("light Window") << ":/light" << QPalette::Window << QColor(QRgb(0xfdfdfd)) << QColor(QRgb(0xfdfdfd));
    QTest::newRow("light HighlightedText") << ":/light" << QPalette::HighlightedText << QColor(QRgb(0x000000))
                                           << QColor(QRgb(0xe6e6e6));
    QTest::newRow("dark Light is the keyword white") << ":/dark" << QPalette::Light << QColor(QRgb(0xffffff))
                                                     << QColor(QRgb(0xffffff));
    QTest::newRow("dark Text") << ":/dark" << QPalette::Text << QColor(QRgb(0xc9c9c9)) << QColor(QRgb(0x58575b));
}

// The "vlmr" path of the program: the theme's folder first, then the root.
void tst_ThemePalette::shippedFiles()
{
    QFETCH(QString, folder);
    QFETCH(QPalette::ColorRole, role);
    QFETCH(QColor, normal);
    QFETCH(QColor, disabled);
    // The ":/" paths below lead into these resources, so they are set up before the palette is
    // loaded.
    initThemeResources();
    // Replaces the temporary folder set by init(). The first path holding the file wins, so the
    // order matters.
    QDir::setSearchPaths(QStringLiteral("vlmr"), {folder, QStringLiteral(":/")});
    QPalette palette;
    loadThemePalette(palette);
    QCOMPARE(palette.color(QPalette::Active, role), normal);
    QCOMPARE(palette.color(QPalette::Disabled, role), disabled);
}

QTEST_MAIN(tst_ThemePalette)
#include "tst_themepalette.moc"
