/*
 * Drives MultiLineEdit with key presses, focus changes and new text, and checks its
 * editingFinished signal and its geometry. The geometry tests use a parent that is not shown and
 * rely on the editor refitting itself within setPlainText(). The focus test does show its window.
 */
#include "gui_kit/multilineedit.h"

#include <QSignalSpy>
#include <QtTest>

class tst_MultiLineEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void returnFinishesWithoutALineBreak();
    void keypadEnterIsTyped();
    void focusLossFinishes();
    void growsUpFromTheBottomLimit();
    void startsAtTheAnchor();
};

void tst_MultiLineEdit::returnFinishesWithoutALineBreak()
{
    MultiLineEdit edit("Clip");
    QSignalSpy finished(&edit, &MultiLineEdit::editingFinished);
    // At the end, so that a typed line break would follow "Clip".
    edit.moveCursor(QTextCursor::End);
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(edit.toPlainText(), QString("Clip"));
}

void tst_MultiLineEdit::keypadEnterIsTyped()
{
    MultiLineEdit edit("Clip");
    QSignalSpy finished(&edit, &MultiLineEdit::editingFinished);
    edit.moveCursor(QTextCursor::End);
    QTest::keyClick(&edit, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(finished.count(), 0);
    QCOMPARE(edit.toPlainText(), QString("Clip\n"));
}

void tst_MultiLineEdit::focusLossFinishes()
{
    QWidget window;
    auto *edit = new MultiLineEdit("Clip", &window);
    auto *other = new QWidget(&window);
    other->setFocusPolicy(Qt::StrongFocus);
    window.show();
    // A widget gets the keyboard focus only in an active window.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    // Attached once the editor has the focus, so the one signal counted comes from losing it.
    QSignalSpy finished(edit, &MultiLineEdit::editingFinished);
    other->setFocus();
    QTRY_COMPARE(finished.count(), 1);
}

void tst_MultiLineEdit::growsUpFromTheBottomLimit()
{
    QWidget viewport;
    viewport.resize(200, 300);
    auto *edit = new MultiLineEdit(&viewport);
    edit->setGeometry(10, 260, 80, 20);
    edit->setAnchorTop(260);
    edit->setTopLimit(0);
    edit->setBottomLimit(300);
    edit->setAutoFit(true);
    // The fitted height of the empty editor, as the measure for growth.
    const int oneLine = edit->height();
    edit->setPlainText(QString(200, QChar('m')));
    QVERIFY(edit->height() > oneLine);
    // Below the anchor there are 300 - 260 = 40 pixels. A taller editor keeps its bottom at 300
    // and moves its top up: at a height of 100 it would start at 200.
    QCOMPARE(edit->y() + edit->height(), 300);
    QVERIFY(edit->y() < 260);
    QVERIFY(edit->y() >= 0);
    // More text than the whole range holds fills the range and no more.
    edit->setPlainText(QString(5000, QChar('m')));
    QCOMPARE(edit->y(), 0);
    QCOMPARE(edit->height(), 300);
}

void tst_MultiLineEdit::startsAtTheAnchor()
{
    QWidget viewport;
    viewport.resize(200, 300);
    auto *edit = new MultiLineEdit("Short", &viewport);
    edit->setGeometry(10, 40, 80, 20);
    edit->setAnchorTop(40);
    edit->setBottomLimit(300);
    edit->setAutoFit(true);
    QCOMPARE(edit->y(), 40);
    edit->setPlainText(QString(20, QChar('m')));
    QVERIFY(edit->height() > 20);
    // From 40 down to the limit there are 260 pixels, enough for this text, so the top stays put.
    QCOMPARE(edit->y(), 40);
}

QTEST_MAIN(tst_MultiLineEdit)
#include "tst_multilineedit.moc"
