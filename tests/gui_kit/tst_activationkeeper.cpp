#include "gui_kit/activationkeeper.h"

#include <QApplication>
#include <QDialog>
#include <QtTest>

#include <memory>

// On an X server without a window manager, where nothing gives the activation back after a
// dialog but the keeper, and an activation asked of a hidden window waits until it is shown.
class tst_ActivationKeeper : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void closedDialogGivesTheActivationBack();
    void hiddenWindowIsNotActivated();
    void anotherActiveWindowKeepsIt();

private:
    // The queued hand-back, and the platform's answer to it, handled.
    static void settle()
    {
        for (int n = 0; n < 3; ++n) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    std::unique_ptr<ActivationKeeper> m_keeper;
    std::unique_ptr<QWidget> m_main;
};

void tst_ActivationKeeper::init()
{
    m_keeper = std::make_unique<ActivationKeeper>();
    m_main = std::make_unique<QWidget>();
    m_main->resize(300, 200);
    m_main->show();
    m_main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
}

void tst_ActivationKeeper::cleanup()
{
    m_main.reset();
    m_keeper.reset();
}

void tst_ActivationKeeper::closedDialogGivesTheActivationBack()
{
    QDialog dialog(m_main.get());
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.hide();
    QTRY_COMPARE(QApplication::activeWindow(), m_main.get());
}

// The window the dialog came from went while it was open: it is not brought back, not even
// once it is shown again after another window took over.
void tst_ActivationKeeper::hiddenWindowIsNotActivated()
{
    QDialog dialog(nullptr);
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    m_main->hide();
    dialog.hide();
    settle();
    QVERIFY(QApplication::activeWindow() != m_main.get());
    QWidget other;
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    settle();
    // The hand-back, had it been asked, comes with the window's showing.
    QTest::qWait(0);
    settle();
    QCOMPARE(QApplication::activeWindow(), &other);
}

// A visible window active after the dialog keeps the activation.
void tst_ActivationKeeper::anotherActiveWindowKeepsIt()
{
    QWidget other;
    other.resize(200, 100);
    other.show();
    QDialog dialog(m_main.get());
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.hide();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    settle();
    QCOMPARE(QApplication::activeWindow(), &other);
}

QTEST_MAIN(tst_ActivationKeeper)
#include "tst_activationkeeper.moc"
