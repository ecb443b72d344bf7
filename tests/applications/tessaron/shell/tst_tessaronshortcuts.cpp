// The main window's shortcuts in the real program, typed into whatever window is active, with no
// click in between: after a view switch (by its key and by a click on its tab), after a popover
// closed, and after the quit prompt was cancelled. Save (Ctrl+S) of a new location asks for a
// file, Exit (Ctrl+Q) of a modified one asks whether to save, so each shortcut is seen to work by
// what it asks. The prompt is the program's own message box. Run offscreen and, as a desktop
// user runs it, under Xvfb with openbox. One application object per process, in a private
// home, so main() makes it.
#include "applicationtestrun.h"
#include "shellwidgets/tessaronviewtabbar.h"
#include "shellwidgets/veskwindow.h"
#include "location/archiveproject.h"
#include "shell/mainwindowsgui.h"
#include "shell/tessaronapp.h"

#include "modaldialogs.h"
#include "scriptedfilechooser.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <optional>

class tst_TessaronShortcuts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void afterEachStep_data();
    void afterEachStep();
    void cleanupTestCase();

private:
    TessaronApp *app() const { return TessaronApp::instance(); }
    MainWindowsGui *gui() const { return qobject_cast<MainWindowsGui *>(TessaronGui::instance()); }
    VeskWindow *primary() const { return gui()->windows().value(0); }
    // Types keys into the active window, as a keyboard does; false when no window is active.
    bool type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Ctrl+Q, with the prompt it opens cancelled from the keyboard; the prompts seen.
    int quitCancelled();
    void clickTab(int view);

    std::optional<ScriptedFileChooser> m_chooser;
};

void tst_TessaronShortcuts::initTestCase()
{
    QVERIFY(app());
    m_chooser.emplace();
    // The offscreen platform's key scheme (Windows') binds no key to Quit; X11's binds Ctrl+Q.
    if (StrellApp::exitAction()->shortcut().isEmpty())
        StrellApp::exitAction()->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    QCOMPARE(StrellApp::exitAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    QVERIFY(app()->newProject());
    QVERIFY(app()->project()->isModified());
    VeskWindow *window = primary();
    QVERIFY(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Shown by the program, which a window manager activates; a first click does otherwise.
    if (QApplication::activeWindow() != window) {
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, window->rect().center());
        window->activateWindow();
    }
    QVERIFY(QTest::qWaitForWindowActive(window));
}

void tst_TessaronShortcuts::cleanupTestCase()
{
    m_chooser.reset();
    if (app()->project() && app()->project()->databaseId() != -1) {
        app()->setModifiedState(false);
        app()->closeProject(nullptr);
    }
}

bool tst_TessaronShortcuts::type(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // A window manager may hand the activation back a moment after a window closed.
    QTest::qWait(0);
    QWidget *active = QApplication::activeWindow();
    for (int turn = 0; !active && turn < 500; ++turn) {
        QTest::qWait(20);
        active = QApplication::activeWindow();
    }
    if (!active)
        return false;
    QTest::keyClick(active, key, modifiers);
    return true;
}

int tst_TessaronShortcuts::quitCancelled()
{
    int prompts = 0;
    ModalDialogs::onNextModal<QMessageBox>([&prompts](QMessageBox *box) {
        ++prompts;
        // A user's Escape reaches a prompt once the window manager has given it the focus.
        QTest::qWaitForWindowActive(box);
        QTest::keyClick(box, Qt::Key_Escape);
    });
    if (!type(Qt::Key_Q, Qt::ControlModifier))
        return -1;
    return prompts;
}

void tst_TessaronShortcuts::clickTab(int view)
{
    TessaronViewTabBar *bar = primary()->findChild<TessaronViewTabBar *>();
    QVERIFY(bar);
    for (int y = 0; y < bar->height(); ++y) {
        const QPoint point(bar->width() / 2, y);
        if (bar->tabAt(point) == view) {
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, point);
            return;
        }
    }
    QFAIL("no tab for the view");
}

void tst_TessaronShortcuts::afterEachStep_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("view switch by its key") << QStringLiteral("key");
    QTest::newRow("view switch by a click on its tab") << QStringLiteral("tab");
    QTest::newRow("popover closed") << QStringLiteral("popover");
    QTest::newRow("quit prompt cancelled") << QStringLiteral("prompt");
}

void tst_TessaronShortcuts::afterEachStep()
{
    QFETCH(QString, step);
    gui()->activateView(TessaronViewTabBar::Controllers);
    if (step == QLatin1String("key")) {
        QVERIFY(type(Qt::Key_F3));
        QCOMPARE(gui()->windowShowing(TessaronViewTabBar::Schedule), primary());
    } else if (step == QLatin1String("tab")) {
        clickTab(TessaronViewTabBar::Panorama);
        QCOMPARE(gui()->windowShowing(TessaronViewTabBar::Panorama), primary());
    } else if (step == QLatin1String("popover")) {
        QVERIFY(type(Qt::Key_F2));
        QWidget *panel = nullptr;
        for (QWidget *widget : QApplication::allWidgets()) {
            if (widget->objectName() == QLatin1String("PanoramaPropertiesWidget"))
                panel = widget;
        }
        QVERIFY(panel);
        QVERIFY(type(Qt::Key_I, Qt::ControlModifier));
        QTRY_VERIFY(panel->isVisible());
        QVERIFY(type(Qt::Key_Escape));
        QTRY_VERIFY(!panel->isVisible());
    } else {
        QCOMPARE(quitCancelled(), 1);
        QCOMPARE(ModalDialogs::missed(), 0);
    }

    const int asked = m_chooser->shown.size();
    QVERIFY2(type(Qt::Key_S, Qt::ControlModifier), "no active window");
    QCOMPARE(m_chooser->shown.size(), asked + 1);
    QCOMPARE(quitCancelled(), 1);
    QCOMPARE(ModalDialogs::missed(), 0);
    QVERIFY(app()->project() && app()->project()->databaseId() != -1);
}

int main(int argc, char **argv)
{
    return runInProgram<tst_TessaronShortcuts>(argc, argv, [] {
        QCoreApplication::setOrganizationName(QStringLiteral("Velmora Ruvudeva"));
        QCoreApplication::setApplicationName(QStringLiteral("Tessaron"));
    });
}

#include "tst_tessaronshortcuts.moc"
