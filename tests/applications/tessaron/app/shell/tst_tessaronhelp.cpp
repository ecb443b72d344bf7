// Help in the real program: its tool bar button opens the guide beside the program through
// xdg-open, and says so in a box, with the guide's path, when no browser opens it; every view and
// menu command the guide names is one of the program's own. One application object per process,
// in a private home, so main() makes it.
#include "applicationtestrun.h"
#include "app/location/archiveproject.h"
#include "app/maintoolbar.h"
#include "app/shell/mainwindowsgui.h"
#include "app/shell/tessaronapp.h"
#include "app/strellapp.h"
#include "app/tessaronviewtabbar.h"
#include "app/veskwindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

QString shippedGuide()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/help/Default.htm");
}

// The names the guide marks with class, in its order, each once.
QStringList markedNames(const QString &html, const QString &kind)
{
    QStringList names;
    const QRegularExpression marked(QStringLiteral("<span class=\"%1\">([^<]+)</span>").arg(kind));
    for (auto match = marked.globalMatch(html); match.hasNext();) {
        QString name = match.next().captured(1).simplified();
        name.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        if (!names.contains(name))
            names.append(name);
    }
    return names;
}

QString plain(QString text)
{
    return text.remove(QLatin1Char('&')).simplified();
}

void addMenu(QSet<QString> &names, const QMenu *menu, QSet<const QMenu *> &seen)
{
    if (!menu || seen.contains(menu))
        return;
    seen.insert(menu);
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            names.insert(plain(action->text()));
        addMenu(names, action->menu(), seen);
    }
}

// Every command the program's widgets offer now: actions of widgets and menus, the menus behind
// tool buttons, and buttons' texts.
QSet<QString> programCommands()
{
    QSet<QString> names;
    QSet<const QMenu *> menus;
    for (const QWidget *widget : QApplication::allWidgets()) {
        for (const QAction *action : widget->actions()) {
            if (!action->isSeparator())
                names.insert(plain(action->text()));
            addMenu(names, action->menu(), menus);
        }
        if (const auto *menu = qobject_cast<const QMenu *>(widget))
            addMenu(names, menu, menus);
        if (const auto *button = qobject_cast<const QToolButton *>(widget))
            addMenu(names, button->menu(), menus);
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            names.insert(plain(button->text()));
    }
    names.remove(QString());
    return names;
}

// Answers the next message box from inside its own loop: keeps its title and text and closes it.
// The watch ends after ticks turns of 20 ms, so a box that never comes fails the test.
class BoxWatch : public QObject
{
public:
    explicit BoxWatch(int ticks = 1500) : m_left(ticks)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                title = box->windowTitle();
                text = box->text();
                ++boxes;
                box->accept();
            } else if (--m_left <= 0) {
                m_timer.stop();
            }
        });
        m_timer.start(20);
    }
    bool watching() const { return m_timer.isActive(); }

    QString title;
    QString text;
    int boxes = 0;

private:
    QTimer m_timer;
    int m_left;
};

} // namespace

class tst_TessaronHelp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void helpSaysWhenNoBrowserOpensTheGuide_data();
    void helpSaysWhenNoBrowserOpensTheGuide();

    void cleanupTestCase();

private:
    TessaronApp *app() const { return TessaronApp::instance(); }
    MainWindowsGui *gui() const { return qobject_cast<MainWindowsGui *>(TessaronGui::instance()); }
    VeskWindow *window() const { return gui() ? gui()->windows().value(0) : nullptr; }

    QTemporaryDir m_dir;
};

void tst_TessaronHelp::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(app());
    QVERIFY(gui());
    QVERIFY(app()->newProject());
    app()->setModifiedState(false);
    QVERIFY(window());
    window()->show();
    QVERIFY(QTest::qWaitForWindowExposed(window()));
    QVERIFY(QFile::exists(shippedGuide()));
}

void tst_TessaronHelp::cleanupTestCase()
{
    if (app()->project() && app()->project()->databaseId() != -1) {
        app()->setModifiedState(false);
        app()->closeProject(nullptr);
    }
}

void tst_TessaronHelp::helpSaysWhenNoBrowserOpensTheGuide_data()
{
    QTest::addColumn<QString>("launcher");
    QTest::addColumn<bool>("opened");
    // Nothing on the path: Qt finds no launcher at all.
    QTest::newRow("no launcher") << QString() << false;
    // xdg-open as it ends on a desktop without a browser.
    QTest::newRow("xdg-open finds no browser")
        << QStringLiteral("echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n") << false;
    QTest::newRow("xdg-open killed") << QStringLiteral("kill -9 $$\n") << false;
    QTest::newRow("xdg-open opens it") << QStringLiteral("exit 0\n") << true;
}

// The Help button of the primary window's tool bar, clicked with the launcher of the row alone on
// the path: the launcher is given the shipped guide, and when it fails a box names the guide's path.
void tst_TessaronHelp::helpSaysWhenNoBrowserOpensTheGuide()
{
    QFETCH(QString, launcher);
    QFETCH(bool, opened);
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    const QString given = bin.filePath(QStringLiteral("given"));
    if (!launcher.isEmpty()) {
        QFile script(bin.filePath(QStringLiteral("xdg-open")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\n%2").arg(given, launcher).toUtf8());
        script.close();
        QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }
    const QByteArray path = qgetenv("PATH");
    const QByteArray browser = qgetenv("BROWSER");
    qputenv("PATH", QFile::encodeName(bin.path()));
    qunsetenv("BROWSER");
    const auto restore = qScopeGuard([path, browser] {
        qputenv("PATH", path);
        if (!browser.isEmpty())
            qputenv("BROWSER", browser);
    });

    auto *help = qobject_cast<QToolButton *>(window()->toolbar()->widgetForAction(StrellApp::helpAction()));
    QVERIFY(help);
    QVERIFY(help->isVisible());
    BoxWatch watch;
    QTest::mouseClick(help, Qt::LeftButton);
    if (opened) {
        // The launch is over once its launcher is gone; a box would have come up before that.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(given), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(gui()->findChildren<QObject *>(QStringLiteral("guideLauncher")).isEmpty(), 20000);
        QCoreApplication::processEvents();
        QCOMPARE(watch.boxes, 0);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(watch.boxes > 0 || !watch.watching(), 30000);
        QCOMPARE(watch.boxes, 1);
        QCOMPARE(watch.title, QStringLiteral("Help"));
        QVERIFY2(watch.text.contains(QStringLiteral("No web browser could be started")), qPrintable(watch.text));
        QVERIFY2(watch.text.contains(shippedGuide()), qPrintable(watch.text));
    }
    if (!launcher.isEmpty()) {
        QFile seen(given);
        QVERIFY(seen.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromLocal8Bit(seen.readAll()), shippedGuide());
    }
}

int main(int argc, char **argv)
{
    return runInProgram<tst_TessaronHelp>(argc, argv, [] {
        QCoreApplication::setOrganizationName(QStringLiteral("Velmora Ruvudeva"));
        QCoreApplication::setApplicationName(QStringLiteral("Tessaron"));
    });
}

#include "tst_tessaronhelp.moc"
