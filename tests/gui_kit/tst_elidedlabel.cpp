/*
 * Checks a label that shortens its text in the middle when it is too narrow and offers the full
 * text as a tooltip only then. The tests resize the label, read back the elided text and send it
 * tooltip events directly.
 */
#include "gui_kit/elidedlabel.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QtTest>

class tst_ElidedLabel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void elidesInTheMiddle();
    void shrinksToNothing();

private:
    static bool sendToolTip(ElidedLabel &label);
};

void tst_ElidedLabel::cleanup()
{
    // The tooltip is shared by the whole application, so one left open would carry over into the
    // next test.
    QToolTip::hideText();
}

bool tst_ElidedLabel::sendToolTip(ElidedLabel &label)
{
    QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), label.mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&label, &event);
    // True only if the label took the event and the tooltip holds the full text, not the shortened
    // one.
    return event.isAccepted() && QToolTip::text() == label.text();
}

void tst_ElidedLabel::elidesInTheMiddle()
{
    const QString text = "Beginning of a long project name that ends here";
    ElidedLabel label(text);
    // Half the width of the text forces the label to elide.
    label.resize(label.fontMetrics().horizontalAdvance(text) / 2, label.sizeHint().height());
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    QVERIFY(label.isElided());
    QVERIFY(label.elidedText().startsWith("Beg"));
    QVERIFY(label.elidedText().endsWith("here"));
    QVERIFY(label.elidedText().contains(QChar(0x2026)));
    QVERIFY(sendToolTip(label));
    QToolTip::hideText();

    label.resize(label.sizeHint());
    QVERIFY(!label.isElided());
    QCOMPARE(label.elidedText(), text);
    QVERIFY(!sendToolTip(label));
}

void tst_ElidedLabel::shrinksToNothing()
{
    ElidedLabel label("Name");
    // A zero minimum lets a layout squeeze the label down to nothing.
    QCOMPARE(label.minimumSizeHint(), QSize(0, 0));
    const QSize before = label.sizeHint();
    label.setText("A much longer name");
    QVERIFY(label.sizeHint().width() > before.width());
    QCOMPARE(label.property("text").toString(), QString("A much longer name"));
}

QTEST_MAIN(tst_ElidedLabel)
#include "tst_elidedlabel.moc"
