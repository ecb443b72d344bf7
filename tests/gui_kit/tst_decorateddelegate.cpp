/*
 * Checks an item delegate that can carry one decoration at the left and one at the right of a row.
 * Probe decorations are handed to the delegate, which owns them from then on, and report back
 * through pointers to the test's local variables. The tests cover three things: the room the
 * decorations claim, the place they are painted at, and which mouse releases reach them. They rely
 * on the same geometry, a 2 px margin around a decoration that is centred vertically in the row. A
 * delegate without decorations must behave like the plain Qt one.
 */
#include "gui_kit/decorateddelegate.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QtTest>

using namespace DecoratedDelegate;

namespace {

// Records where it was painted (in device coordinates) and the releases it received.
struct Probe : Decoration
{
    // The probe does not own the two targets. They must outlive the delegate that holds the probe,
    // so the tests declare them before it.
    Probe(QSize size, bool handles, QVector<QPoint> *painted, int *released)
        : handles(handles), painted(painted), released(released)
    {
        // The size belongs to the base class, so it cannot go in the initialiser list, and the
        // parameter of the same name hides it without this->.
        this->size = size;
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &, const QModelIndex &) override
    {
        // A decoration paints from its own origin, so mapping (0, 0) through the transform shows
        // where the delegate moved the painter to.
        painted->append(painter->transform().map(QPoint(0, 0)));
    }
    bool mouseReleased(QMouseEvent *, const QModelIndex &) override
    {
        // Counted before answering, so a release shows up even when the probe declines it.
        ++*released;
        return handles;
    }
    bool handles;
    QVector<QPoint> *painted;
    int *released;
};

// Reports its own destruction through the flag, which must therefore outlive the delegate holding
// it.
struct Deleted : Decoration
{
    explicit Deleted(bool *flag) : flag(flag) { size = QSize(4, 4); }
    ~Deleted() override { *flag = true; }
    void paint(QPainter *, const QStyleOptionViewItem &, const QModelIndex &) override {}
    bool mouseReleased(QMouseEvent *, const QModelIndex &) override { return false; }
    bool *flag;
};

// Exposes the protected mouse entry point.
class TestDelegate : public Delegate
{
public:
    using Delegate::editorEvent;
};

} // namespace

class tst_DecoratedDelegate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void withoutDecorations();
    void measuresAndPlaces();
    void replacesDecoration();
    void releases_data();
    void releases();
    void otherEventsIgnored();
    void hoverIcon();
};

// With nothing set, the size hint and the painted pixels must equal those of QStyledItemDelegate
// for the same row.
void tst_DecoratedDelegate::withoutDecorations()
{
    QStandardItemModel model;
    model.appendRow(new QStandardItem(QStringLiteral("Item")));
    Delegate delegate;
    QStyledItemDelegate plain;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 120, 24);
    const QModelIndex index = model.index(0, 0);
    QCOMPARE(delegate.sizeHint(option, index), plain.sizeHint(option, index));
    QImage mine(120, 24, QImage::Format_ARGB32), theirs(120, 24, QImage::Format_ARGB32);
    // A new QImage has undefined contents, so both get the same background before they are
    // compared.
    mine.fill(Qt::white);
    theirs.fill(Qt::white);
    {
        // The inner scope ends the painter before its image is compared.
        QPainter painter(&mine);
        delegate.paint(&painter, option, index);
    }
    {
        QPainter painter(&theirs);
        plain.paint(&painter, option, index);
    }
    QCOMPARE(mine, theirs);
}

void tst_DecoratedDelegate::measuresAndPlaces()
{
    QStandardItemModel model;
    model.appendRow(new QStandardItem(QStringLiteral("Item")));
    QVector<QPoint> painted;
    int released = 0;
    Delegate delegate;
    delegate.setLeftDecoration(std::make_unique<Probe>(QSize(16, 16), true, &painted, &released));
    delegate.setRightDecoration(std::make_unique<Probe>(QSize(16, 16), true, &painted, &released));
    // 2 px margin + 16 px decoration + 2 px margin = 20; the least height adds up in the same way.
    QCOMPARE(delegate.leftWidth(), 20);
    QCOMPARE(delegate.rightWidth(), 20);
    QCOMPARE(delegate.minimumHeight(), 20);

    QStyleOptionViewItem option;
    option.font.setPixelSize(6); // a base hint lower than the decorations
    option.rect = QRect(10, 40, 200, 30);
    const QModelIndex index = model.index(0, 0);
    QVERIFY(delegate.sizeHint(option, index).height() >= 20);

    // The image is never filled, because only the painter's transform is looked at and not the
    // pixels.
    QImage image(300, 100, QImage::Format_ARGB32);
    QPainter painter(&image);
    delegate.paint(&painter, option, index);
    // Left edge 2 px into the row, right edge 18 px before its end, both centred: (30 - 16) / 2.
    QCOMPARE(painted, (QVector<QPoint>{QPoint(12, 47), QPoint(10 + 200 - 18, 47)}));
    // The delegate must undo its translations, since a view goes on painting other rows with the
    // same painter.
    QVERIFY(!painter.transform().isTranslating());
}

void tst_DecoratedDelegate::replacesDecoration()
{
    bool firstDeleted = false;
    QVector<QPoint> painted;
    int released = 0;
    Delegate delegate;
    delegate.setLeftDecoration(std::make_unique<Deleted>(&firstDeleted));
    QCOMPARE(delegate.leftWidth(), 2 + 4 + 2);
    delegate.setLeftDecoration(std::make_unique<Probe>(QSize(10, 12), true, &painted, &released));
    // The old decoration must be gone as soon as it is replaced, not only when the delegate dies.
    QVERIFY(firstDeleted);
    QCOMPARE(delegate.leftWidth(), 2 + 10 + 2);
    // A side without a decoration takes no room at all, not even its margins.
    QCOMPARE(delegate.rightWidth(), 0);
    QCOMPARE(delegate.minimumHeight(), 12 + 4);
}

void tst_DecoratedDelegate::releases_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("handled");
    // The row is (10, 40) 200 x 30; the decorations are 16 x 16 at y 47 to 62.
    QTest::newRow("left, centre") << QPoint(20, 55) << true;
    QTest::newRow("left, top edge") << QPoint(20, 47) << true;
    // The row starts at y 40 and the decoration (30 - 16) / 2 = 7 px below, at 47, so 46 just
    // misses it.
    QTest::newRow("left, 1 px above") << QPoint(20, 46) << false;
    // The left decoration covers x 12 to 27; x 11 is still in the 2 px margin, which does not
    // count as part of it.
    QTest::newRow("left, in the gap before it") << QPoint(11, 55) << false;
    QTest::newRow("contents") << QPoint(100, 55) << false;
    QTest::newRow("right, gap before it") << QPoint(10 + 200 - 19, 55) << false;
    // The right decoration starts at 210 - 18 = 192. This point is its first column, and the row
    // above tests 191, one pixel before it.
    QTest::newRow("right, left edge") << QPoint(10 + 200 - 18, 55) << true;
    QTest::newRow("right, 1 px above") << QPoint(10 + 200 - 10, 46) << false;
}

void tst_DecoratedDelegate::releases()
{
    QFETCH(QPoint, at);
    QFETCH(bool, handled);
    QVector<QPoint> painted;
    int released = 0;
    TestDelegate delegate;
    delegate.setLeftDecoration(std::make_unique<Probe>(QSize(16, 16), true, &painted, &released));
    delegate.setRightDecoration(std::make_unique<Probe>(QSize(16, 16), true, &painted, &released));
    QStyleOptionViewItem option;
    option.rect = QRect(10, 40, 200, 30);
    QMouseEvent event(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // The model is null and the index invalid, so the outcome must follow from the event's
    // position and the row's rectangle alone.
    QCOMPARE(delegate.editorEvent(&event, nullptr, option, QModelIndex()), handled);
    // A release outside both decorations must not reach either probe; one inside must reach
    // exactly one of them.
    QCOMPARE(released, handled ? 1 : 0);
}

void tst_DecoratedDelegate::otherEventsIgnored()
{
    QStandardItemModel model;
    auto *item = new QStandardItem(QStringLiteral("Item"));
    // Being checkable gives the item a check state, which shows at the end whether either event
    // toggled it.
    item->setCheckable(true);
    model.appendRow(item);
    QVector<QPoint> painted;
    int released = 0;
    TestDelegate delegate;
    delegate.setLeftDecoration(std::make_unique<Probe>(QSize(16, 16), true, &painted, &released));
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 200, 30);
    // The point lies inside the left decoration, x 2 to 17 and y 7 to 22, so it is the event type
    // and not the place that keeps it from the probe.
    QMouseEvent press(QEvent::MouseButtonPress, QPoint(10, 15), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QVERIFY(!delegate.editorEvent(&press, &model, option, model.index(0, 0)));
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QVERIFY(!delegate.editorEvent(&space, &model, option, model.index(0, 0)));
    QCOMPARE(released, 0);
    QCOMPARE(item->checkState(), Qt::Unchecked);
}

void tst_DecoratedDelegate::hoverIcon()
{
    QPixmap red(16, 16);
    red.fill(Qt::red);
    HoverIcon icon{QIcon(red), QSize(16, 16)};
    QCOMPARE(icon.size, QSize(16, 16));
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 100, 20);
    for (const bool hovered : {false, true}) {
        // Only the mouse-over flag differs between the two passes, so it alone decides whether the
        // icon is drawn.
        option.state = hovered ? QStyle::State_MouseOver | QStyle::State_Enabled
                               : QStyle::State_Enabled;
        QImage image(20, 20, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        icon.paint(&painter, option, QModelIndex());
        painter.end();
        // (8, 8) is the middle of a 16 x 16 icon painted from the painter's origin. Without
        // hovering the white background must stay untouched.
        QCOMPARE(image.pixelColor(8, 8), hovered ? QColor(Qt::red) : QColor(Qt::white));
    }
    QMouseEvent event(QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
    // The icon is only for show: it declines a release even at a point within its own area.
    QVERIFY(!icon.mouseReleased(&event, QModelIndex()));
}

QTEST_MAIN(tst_DecoratedDelegate)
#include "tst_decorateddelegate.moc"
