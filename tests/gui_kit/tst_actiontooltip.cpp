/*
 * Checks the tooltip that setActionToolTip() leaves on an action: the given text, or the present
 * tooltip if that text is empty, followed by three spaces and a shortcut. The action's own
 * shortcut goes before the fallback, and without either nothing is appended.
 */
#include "gui_kit/actiontooltip.h"

#include <QAction>
#include <QtTest>

class tst_ActionToolTip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void toolTip_data();
    void toolTip();
    void emptyTextAppendsAgain();
};

void tst_ActionToolTip::toolTip_data()
{
    QTest::addColumn<QKeySequence>("own");
    QTest::addColumn<QKeySequence>("fallback");
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    const QKeySequence z(Qt::CTRL + Qt::Key_Z);
    const QKeySequence y(Qt::CTRL + Qt::Key_Y);
    QTest::newRow("own shortcut") << z << QKeySequence() << QString() << "Undo" << "Undo   Ctrl+Z";
    QTest::newRow("own shortcut wins over the default") << z << y << QString() << "Undo" << "Undo   Ctrl+Z";
    QTest::newRow("default shortcut when none of its own") << QKeySequence() << y << QString() << "Redo"
                                                           << "Redo   Ctrl+Y";
    QTest::newRow("no shortcut: the text alone") << QKeySequence() << QKeySequence() << "Old" << "Undo" << "Undo";
    QTest::newRow("no shortcut, no text: unchanged") << QKeySequence() << QKeySequence() << "Old" << QString() << "Old";
    QTest::newRow("no text: the existing tooltip gets the shortcut")
        << z << QKeySequence() << "Old" << QString() << "Old   Ctrl+Z";
}

void tst_ActionToolTip::toolTip()
{
    QFETCH(QKeySequence, own);
    QFETCH(QKeySequence, fallback);
    QFETCH(QString, existing);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QAction action(QStringLiteral("Action"));
    action.setShortcut(own);
    // Left unset, QAction derives the tooltip from its text, here "Action". The rows with an empty
    // existing tooltip all give a text, so that default never reaches the expected value.
    if (!existing.isEmpty())
        action.setToolTip(existing);
    setActionToolTip(&action, fallback, text);
    QCOMPARE(action.toolTip(), expected);
}

void tst_ActionToolTip::emptyTextAppendsAgain()
{
    QAction action(QStringLiteral("Undo"));
    action.setShortcut(QKeySequence(Qt::CTRL + Qt::Key_Z));
    action.setToolTip(QStringLiteral("Undo"));
    setActionToolTip(&action, QKeySequence(), QString());
    setActionToolTip(&action, QKeySequence(), QString());
    // The second call finds "Undo   Ctrl+Z" as the existing tooltip and appends to it once more.
    // Code that refreshes a tooltip repeatedly has to pass the text each time.
    QCOMPARE(action.toolTip(), QStringLiteral("Undo   Ctrl+Z   Ctrl+Z"));
}

QTEST_MAIN(tst_ActionToolTip)
#include "tst_actiontooltip.moc"
