#include "segmentedcontrol.h"

#include <QSignalSpy>
#include <QtTest>

class tst_SegmentedControl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void naturalWidth();
    void extraWidthShared();
    void presses_data();
    void presses();
    void setCurrentIndex_data();
    void setCurrentIndex();
    void hitTest();
    void insertPastEnd();
    void paints();
};

void tst_SegmentedControl::naturalWidth()
{
    SegmentedControl control;
    QPixmap pixmap(10, 10);
    pixmap.fill(Qt::red);
    control.addSegment(QStringLiteral("A"));
    control.insertSegment(-1, QIcon(pixmap), QStringLiteral("B"));
    const QFontMetricsF fm(control.font());
    const double expected = 8 + (fm.horizontalAdvance("A") + 8)
                            + (control.iconSize().width() + 4 + fm.horizontalAdvance("B") + 8) + 1;
    QCOMPARE(control.sizeHint().width(), int(expected));
    QCOMPARE(control.sizeHint().height(), int(qMax(fm.height(), double(control.iconSize().height())) + 8));
    QCOMPARE(control.iconSize().height(), int(fm.height()));
}

void tst_SegmentedControl::extraWidthShared()
{
    SegmentedControl control;
    for (const char *text : {"One", "Two", "Three"})
        control.addSegment(QString::fromLatin1(text));
    const QSize natural = control.sizeHint();
    control.resize(natural.width() + 7, natural.height());
    control.show();
    QVERIFY(QTest::qWaitForWindowExposed(&control));
    QCOMPARE(control.width(), natural.width() + 7);
    const QFontMetricsF fm(control.font());
    const int extras[3] = {3, 2, 2};
    const char *texts[3] = {"One", "Two", "Three"};
    for (int index = 0; index < 3; ++index) {
        const int preferred = int(fm.horizontalAdvance(texts[index]) + 8 + extras[index]);
        QVERIFY2(qAbs(control.segmentRect(index).width() - preferred) <= 1,
                 qPrintable(QString::number(index)));
    }
    // Widths add up to the whole control (less the fractions the pixel grid drops): the rounded
    // ends and the separators take the rest.
    const QRect last = control.segmentRect(2);
    QVERIFY(qAbs(last.x() + last.width() + 4 - control.width()) <= 1);
}

void tst_SegmentedControl::presses_data()
{
    QTest::addColumn<int>("segment");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("changes");
    QTest::newRow("another segment") << 1 << 1 << 1;
    QTest::newRow("the current segment") << 0 << 0 << 0;
    QTest::newRow("a disabled segment") << 2 << 0 << 0;
}

void tst_SegmentedControl::presses()
{
    QFETCH(int, segment);
    QFETCH(int, current);
    QFETCH(int, changes);
    SegmentedControl control;
    for (const char *text : {"One", "Two", "Three"})
        control.addSegment(QString::fromLatin1(text));
    control.setSegmentEnabled(2, false);
    control.setCurrentIndex(0);
    control.resize(control.sizeHint());
    control.show();
    QVERIFY(QTest::qWaitForWindowExposed(&control));
    QSignalSpy clicked(&control, &SegmentedControl::clicked);
    QSignalSpy changed(&control, &SegmentedControl::currentIndexChanged);
    QTest::mousePress(&control, Qt::LeftButton, {}, control.segmentRect(segment).center());
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), segment);
    QCOMPARE(changed.count(), changes);
    QCOMPARE(control.currentIndex(), current);
}

void tst_SegmentedControl::setCurrentIndex_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("emitted");
    QTest::newRow("none") << -1 << -1 << true;
    QTest::newRow("the count") << 2 << 1 << false;
    QTest::newRow("below -1") << -2 << 1 << false;
    QTest::newRow("the same") << 1 << 1 << false;
}

void tst_SegmentedControl::setCurrentIndex()
{
    QFETCH(int, index);
    QFETCH(int, current);
    QFETCH(bool, emitted);
    SegmentedControl control;
    control.addSegment(QStringLiteral("A"), 10);
    control.addSegment(QStringLiteral("B"), 20);
    control.setCurrentIndex(1);
    QCOMPARE(control.currentData(), QVariant(20));
    QSignalSpy changed(&control, &SegmentedControl::currentIndexChanged);
    control.setCurrentIndex(index);
    QCOMPARE(control.currentIndex(), current);
    QCOMPARE(changed.count(), emitted ? 1 : 0);
    if (current == -1)
        QVERIFY(!control.currentData().isValid());
}

void tst_SegmentedControl::hitTest()
{
    SegmentedControl control;
    control.addSegment(QStringLiteral("A"));
    control.addSegment(QStringLiteral("B"));
    control.resize(control.sizeHint());
    QCOMPARE(control.segmentAt(4 - 1), -1);
    QCOMPARE(control.segmentAt(4), 0);
    const QRect first = control.segmentRect(0);
    // The separator pixel right of a segment belongs to it.
    QCOMPARE(control.segmentAt(first.x() + first.width()), 0);
    QCOMPARE(control.segmentAt(first.x() + first.width() + 1), 1);
    QCOMPARE(control.segmentAt(control.width() + 10), -1);
}

void tst_SegmentedControl::insertPastEnd()
{
    SegmentedControl control;
    control.addSegment(QStringLiteral("A"));
    control.addSegment(QStringLiteral("B"));
    control.setCurrentIndex(1);
    QCOMPARE(control.insertSegment(100, QIcon(), QStringLiteral("C")), 2);
    QCOMPARE(control.insertSegment(0, QIcon(), QStringLiteral("Z")), 0);
    // The current number stays, now naming another segment.
    QCOMPARE(control.currentIndex(), 1);
    QCOMPARE(control.segmentText(1), QStringLiteral("A"));
}

void tst_SegmentedControl::paints()
{
    SegmentedControl control;
    control.addSegment(QStringLiteral("A"));
    control.addSegment(QStringLiteral("B"));
    QPalette palette = control.palette();
    palette.setColor(QPalette::Highlight, Qt::red);
    palette.setColor(QPalette::Base, Qt::green);
    control.setPalette(palette);
    control.setCurrentIndex(1);
    control.resize(control.sizeHint());
    const QImage image = control.grab().toImage();
    const QPoint inFirst = control.segmentRect(0).center();
    const QPoint inSecond = control.segmentRect(1).topLeft() + QPoint(1, 3);
    QCOMPARE(image.pixelColor(QPoint(inFirst.x(), 3)), QColor(Qt::green));
    QCOMPARE(image.pixelColor(inSecond), QColor(Qt::red));
}

QTEST_MAIN(tst_SegmentedControl)
#include "tst_segmentedcontrol.moc"
