/*
 * Drives a tab bar widget and its model with synthetic mouse, wheel, key and focus events, then
 * compares painted pixels, tab geometry, tab texts and signal counts with expected values. Tests
 * that need just plain tabs build a Fixture, which fills a model, shows the bar and then attaches
 * the model; the width and rename tests and the one that destroys the model put the pair together
 * by hand, because they need their own model type, flags or lifetime. User actions go in at the
 * bar and are checked at the model, so both halves take part. Pixel checks depend on the installed
 * theme, which is shared state and is put back to light after each test.
 */
#include "fakecursor.h"
#include "gui_kit/orviktabbar.h"
#include "gui_kit/orviktabbarmodel.h"
#include "gui_kit/orviktabtitle.h"
#include "gui_kit/themeinstallation.h"
#include "mouseevents.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

#include <cmath>
#include <memory>

class tst_OrvikTabBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void themePictures_data();
    void themePictures();
    void widths_data();
    void widths();
    void placeholder_data();
    void placeholder();
    void oneTabNoStripNoArrows();
    void dragSwapsOnce_data();
    void dragSwapsOnce();
    void firstTabCannotMoveLeft();
    void middleClick_data();
    void middleClick();
    void closeButton_data();
    void closeButton();
    void wheel_data();
    void wheel();
    void noCurrentTabKeepsScroll();
    void renameEndsOnce_data();
    void renameEndsOnce();
    void renameEscapeKeepsText();
    void destroyedModelEmptiesTheBar();
};

namespace {

// Reads the texts in tab order, so one comparison covers both which tabs are left and how they are
// ordered.
QStringList texts(const OrvikTabBarModel &model)
{
    QStringList result;
    for (int i = 0; i < model.count(); ++i)
        result << model.tabText(i);
    return result;
}

// A bar over tabs A, B, C (narrow texts, so 68 px each, or 80 when closable), shown at the width.
struct Fixture
{
    // Declared before the bar, so the bar is destroyed first and the model outlives it.
    OrvikTabBarModel model;
    OrvikTabBar bar;

    explicit Fixture(int width, bool closable = false, int tabs = 3)
    {
        // The flags are set before the bar gets the model, so the bar knows them from its first
        // look at the tabs.
        model.closable = closable;
        model.movable = true;
        for (int i = 0; i < tabs; ++i)
            model.addTab(QString(QChar('A' + i)));
        bar.resize(width, bar.sizeHint().height());
        bar.show();
        bar.setModel(&model);
    }

    // Paints into an image of the bar's own size, so a position in the bar is the same position in
    // the image.
    QImage render()
    {
        QImage image(bar.size(), QImage::Format_ARGB32);
        bar.render(&image);
        return image;
    }

    // Works from the tab's right edge, as the button keeps its distance from there whatever the
    // tab's width. A tab spanning x 80 to 159 gives 159 - 7 - 6 = 146, and y is 17 for each tab.
    QPoint closeCentre(int index) const
    {
        const QRect r = bar.tabScreenRect(index);
        return QPoint(r.right() - 7 - 6, 4 + 7 + 6);
    }
};

} // namespace

void tst_OrvikTabBar::initTestCase()
{
    installTheme(false);
}

void tst_OrvikTabBar::cleanup()
{
    // Runs after each data row too, so the dark row cannot leak its theme into later tests that
    // expect the light fill.
    installTheme(false);
}

void tst_OrvikTabBar::themePictures_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QColor>("current");
    QTest::addColumn<QColor>("other");
    // The light row first: the title must drop the light pictures it loaded for the dark ones.
    QTest::newRow("light") << false << QColor(0xfd, 0xfd, 0xfd) << QColor(0xe0, 0xe0, 0xe0);
    QTest::newRow("dark") << true << QColor(0x18, 0x18, 0x18) << QColor(0x38, 0x38, 0x38);
}

void tst_OrvikTabBar::themePictures()
{
    QFETCH(bool, dark);
    QFETCH(QColor, current);
    QFETCH(QColor, other);

    // The theme goes in before the bar and the title are built, so both are checked as created
    // under it.
    installTheme(dark);
    // The first tab added becomes current, so tab 0 shows the current fill and tab 1 the other
    // one.
    Fixture fixture(400, false, 2);
    const QImage image = fixture.render();
    // Left of each text: the current tab's fill, then the strip behind the other tab.
    const int middle = fixture.bar.height() / 2;
    QCOMPARE(QColor(image.pixel(fixture.bar.tabScreenRect(0).left() + 7, middle)), current);
    QCOMPARE(QColor(image.pixel(fixture.bar.tabScreenRect(1).left() + 7, middle)), other);

    // A title on its own is painted with the same fill as a current tab, in both themes.
    OrvikTabTitle title("Title");
    title.resize(200, title.height());
    QImage titleImage(title.size(), QImage::Format_ARGB32);
    title.render(&titleImage);
    QCOMPARE(QColor(titleImage.pixel(7, title.height() / 2)), current);
}

void tst_OrvikTabBar::widths_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("closable");
    // For a text under 40 px this is the whole tab width, otherwise what is added to the rounded
    // text width. 68 is 40 + 28 and 80 is 40 + 40, so being closable costs 12 px in both cases.
    QTest::addColumn<int>("extra");

    // A text under 40 px counts as 40.
    QTest::newRow("narrow") << "Ab" << false << 68;
    QTest::newRow("narrow closable") << "Ab" << true << 80;
    QTest::newRow("wide") << "Panorama Hall Two" << false << 28;
    QTest::newRow("wide closable") << "Panorama Hall Two" << true << 40;
}

void tst_OrvikTabBar::widths()
{
    QFETCH(QString, text);
    QFETCH(bool, closable);
    QFETCH(int, extra);

    OrvikTabBarModel model;
    model.closable = closable;
    model.addTab(text);
    OrvikTabBar bar;
    bar.setModel(&model);
    // Measured with the bar's own font, as the result differs between systems. A width of 101.3
    // px, not closable, gives 102 + 28 = 130.
    const qreal measured = QFontMetricsF(bar.font()).horizontalAdvance(text);
    // Rounded up, so that no fraction of the text is cut.
    const int expected = measured < 40 ? extra : int(std::ceil(measured)) + extra;
    // A font that makes the wide text unusually short or long fails here and reports the measured
    // width, rather than showing up as a puzzling mismatch below.
    if (measured >= 40)
        QVERIFY2(measured > 80 && measured < 130, qPrintable(QString::number(measured)));
    QCOMPARE(bar.tabRect(0).width(), expected);
}

void tst_OrvikTabBar::placeholder_data()
{
    QTest::addColumn<QString>("placeholder");
    QTest::newRow("text") << "No panorama selected";
    QTest::newRow("empty") << "";
}

void tst_OrvikTabBar::placeholder()
{
    QFETCH(QString, placeholder);

    // Closable but without tabs, so a placeholder drawn like an ordinary tab would show a close
    // button and fail the second pixel check.
    Fixture fixture(400, true, 0);
    fixture.model.placeholderText = placeholder;
    fixture.bar.update();
    const QImage image = fixture.render();
    // Index -2 asks for the placeholder's rectangle; it is no index into the model.
    const QRect tab = fixture.bar.tabRect(-2);
    const QRgb background = fixture.bar.palette().color(QPalette::AlternateBase).rgb();
    const QRgb tabFill = qRgb(253, 253, 253);
    // Left of the text, and where a close button would be.
    const QPoint inside(tab.left() + 8, 14);
    const QPoint closeSpot(tab.right() - 13, 17);
    if (placeholder.isEmpty()) {
        QCOMPARE(image.pixel(inside), background);
        QCOMPARE(image.pixel(closeSpot), background);
    } else {
        // The same 28 px as a tab that is not closable: the 12 px for a close button are left out
        // although the model is closable.
        QCOMPARE(tab.width(), int(std::ceil(QFontMetricsF(fixture.bar.font()).horizontalAdvance(placeholder))) + 28);
        QCOMPARE(image.pixel(inside), tabFill);
        QCOMPARE(image.pixel(closeSpot), tabFill);
    }
}

void tst_OrvikTabBar::oneTabNoStripNoArrows()
{
    // The strip's top border shows in row 2, above where the tabs are clipped.
    const auto hasStrip = [](const QImage &image) {
        for (int x = 0; x < image.width(); ++x) {
            if (QColor(image.pixel(x, 2)) == QColor(176, 176, 176))
                return true;
        }
        return false;
    };
    // 40 px is less than a single 68 px tab, so the tabs overflow in both halves of the test and
    // just their number decides about strip and arrows.
    Fixture two(40, false, 2);
    QVERIFY(two.bar.arrowsVisible());
    QVERIFY(hasStrip(two.render()));

    Fixture one(40, false, 1);
    QVERIFY(!one.bar.arrowsVisible());
    QVERIFY(!hasStrip(one.render()));
}

void tst_OrvikTabBar::dragSwapsOnce_data()
{
    QTest::addColumn<int>("width");
    // Three tabs of 68 px need 204 px: 400 holds them all, 150 does not and brings up the arrows.
    QTest::newRow("without arrows") << 400;
    QTest::newRow("with arrows") << 150;
}

void tst_OrvikTabBar::dragSwapsOnce()
{
    QFETCH(int, width);

    // Stands in for the real mouse pointer, so the test can set the position and see where the bar
    // puts it.
    FakeCursor cursor;
    Fixture fixture(width);
    OrvikTabBar &bar = fixture.bar;
    QCOMPARE(bar.arrowsVisible(), width < 204);
    QSignalSpy moved(&fixture.model, &OrvikTabBarModel::tabMoved);

    // 34 px is half a tab, so the tab is held at its horizontal middle.
    const QPoint start = bar.tabScreenRect(0).topLeft() + QPoint(34, 20);
    cursor.position = bar.mapToGlobal(start);
    press(&bar, start);
    // Over half of B, then further on the same side.
    for (int x : {10, 30, 40, 45}) {
        // Half of a 68 px tab is 34, so the offsets 10 and 30 fall short of the swap and 40 passes
        // it. At 45 the pointer is still over the same side, and a second swap would put the tabs
        // back. The fake cursor is kept in step with each event.
        cursor.position = bar.mapToGlobal(start + QPoint(x, 0));
        dragTo(&bar, start + QPoint(x, 0));
    }
    QCOMPARE(moved.count(), 1);
    QCOMPARE(texts(fixture.model), (QStringList{"B", "A", "C"}));
    // A is still the current tab after the swap; its index went from 0 to 1.
    QCOMPARE(fixture.model.currentIndex(), 1);

    release(&bar, cursor.position);
    // On release the cursor is put back on the spot where the tab was held, now at the tab's new
    // place. Without scrolling that is 68 px right of the start, although the drag ended at 45.
    QCOMPARE(cursor.position, bar.mapToGlobal(bar.tabScreenRect(1).topLeft() + QPoint(34, 20)));
    QCOMPARE(moved.count(), 1);
}

void tst_OrvikTabBar::firstTabCannotMoveLeft()
{
    FakeCursor cursor;
    Fixture fixture(400);
    QSignalSpy moved(&fixture.model, &OrvikTabBarModel::tabMoved);
    press(&fixture.bar, QPoint(34, 20));
    // Goes 34 px to the left, half a tab, which would be enough to reach a neighbour's half; the
    // first tab has none on that side.
    dragTo(&fixture.bar, QPoint(0, 20));
    release(&fixture.bar, QPoint(0, 20));
    QCOMPARE(moved.count(), 0);
}

void tst_OrvikTabBar::middleClick_data()
{
    QTest::addColumn<bool>("closable");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("closable") << true << QStringList{"A", "C"};
    QTest::newRow("not closable") << false << QStringList{"A", "B", "C"};
}

void tst_OrvikTabBar::middleClick()
{
    QFETCH(bool, closable);
    QFETCH(QStringList, expected);

    Fixture fixture(400, closable);
    const QPoint onB = fixture.bar.tabScreenRect(1).center();
    // Press and release hit the same tab, and the model's closable flag alone decides whether B
    // goes.
    press(&fixture.bar, onB, Qt::MiddleButton);
    release(&fixture.bar, onB, Qt::MiddleButton);
    QCOMPARE(texts(fixture.model), expected);
}

void tst_OrvikTabBar::closeButton_data()
{
    QTest::addColumn<bool>("moveOff");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("click") << false << QStringList{"A", "C"};
    QTest::newRow("move off, release") << true << QStringList{"A", "B", "C"};
}

void tst_OrvikTabBar::closeButton()
{
    QFETCH(bool, moveOff);
    QFETCH(QStringList, expected);

    Fixture fixture(400, true);
    const QPoint close = fixture.closeCentre(1);
    press(&fixture.bar, close);
    // Pressing B's close button must not select B. The second data row also shows that the press
    // alone closes nothing.
    QCOMPARE(fixture.model.currentIndex(), 0);
    QPoint end = close;
    if (moveOff) {
        // Still on tab B but off its button: in an 80 px tab this is about 19 px from the left
        // edge, while the button's centre is about 66 px in.
        end = fixture.bar.tabScreenRect(1).center() - QPoint(20, 0);
        dragTo(&fixture.bar, end);
    }
    release(&fixture.bar, end);
    QCOMPARE(texts(fixture.model), expected);
}

void tst_OrvikTabBar::wheel_data()
{
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("offset");
    // One wheel step is 120 and scrolls by 30 px; half a step on its own scrolls nothing. Turning
    // back at offset 0 stays at 0 instead of going negative.
    QTest::newRow("half step") << -60 << 0;
    QTest::newRow("step") << -120 << 30;
    QTest::newRow("step back at the start") << 120 << 0;
}

void tst_OrvikTabBar::wheel()
{
    QFETCH(int, delta);
    QFETCH(int, offset);

    // Narrower than the 204 px of the three tabs, so there is something to scroll.
    Fixture fixture(150);
    QVERIFY(fixture.bar.arrowsVisible());
    const QPointF pos(75, 20);
    // Just the angle delta is filled in; the pixel delta stays null, as with an ordinary mouse
    // wheel.
    QWheelEvent event(pos, QPointF(fixture.bar.mapToGlobal(pos.toPoint())), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&fixture.bar, &event);
    QCOMPARE(fixture.bar.scrollOffset(), offset);
}

void tst_OrvikTabBar::noCurrentTabKeepsScroll()
{
    Fixture fixture(150);
    const QPointF pos(75, 20);
    QWheelEvent event(pos, QPointF(fixture.bar.mapToGlobal(pos.toPoint())), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&fixture.bar, &event);
    // The offset has to be non-zero first, or a jump back to the start would go unnoticed below.
    QCOMPARE(fixture.bar.scrollOffset(), 30);
    // With -1 there is no tab to bring into view, so the bar has to leave the offset alone.
    fixture.model.setCurrentIndex(-1);
    QCOMPARE(fixture.bar.scrollOffset(), 30);
}

namespace {

// Renaming closes the tab, as a model routing the rename elsewhere may do.
class ClosingModel : public OrvikTabBarModel
{
public:
    // Counts calls rather than tabTextChanged signals, because a repeated call with an unchanged
    // text would emit nothing and stay hidden.
    int renames = 0;
    void setTabText(int index, const QString &text) override
    {
        ++renames;
        OrvikTabBarModel::setTabText(index, text);
        // The tab disappears while the bar is still inside its own call to setTabText. The bar
        // must have finished with the editor and the index by then, or the removal could end the
        // same rename a second time.
        removeTab(index);
    }
};

} // namespace

void tst_OrvikTabBar::renameEndsOnce_data()
{
    QTest::addColumn<bool>("byFocusLoss");
    QTest::newRow("Return") << false;
    QTest::newRow("focus loss") << true;
}

void tst_OrvikTabBar::renameEndsOnce()
{
    QFETCH(bool, byFocusLoss);

    ClosingModel model;
    model.renamable = true;
    model.addTab("A");
    model.addTab("B");
    OrvikTabBar bar;
    bar.resize(400, bar.sizeHint().height());
    bar.show();
    bar.setModel(&model);
    bar.startRename(1);
    QVERIFY(bar.isRenaming());
    auto *editor = bar.findChild<QLineEdit *>();
    QVERIFY(editor);
    QCOMPARE(editor->text(), QString("B"));
    editor->setText("Beta");
    // Sent by hand, so the test does not depend on the window really having the keyboard focus.
    QFocusEvent focusOut(QEvent::FocusOut, Qt::OtherFocusReason);
    if (byFocusLoss)
        QApplication::sendEvent(editor, &focusOut);
    else
        QTest::keyClick(editor, Qt::Key_Return);
    QVERIFY(!bar.isRenaming());
    QCOMPARE(model.renames, 1);
    // B is gone because ClosingModel removed it after the rename.
    QCOMPARE(texts(model), QStringList{"A"});
    // A focus loss or Return after the end does not rename again.
    QApplication::sendEvent(editor, &focusOut);
    // The editor still exists at this point; its deletion is waiting to be delivered below, so it
    // can receive late events.
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(model.renames, 1);
    // Deferred deletions normally wait for control to return to the event loop, which does not
    // happen inside this test, so they are delivered explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!bar.findChild<QLineEdit *>());
}

void tst_OrvikTabBar::renameEscapeKeepsText()
{
    OrvikTabBarModel model;
    model.renamable = true;
    model.addTab("A");
    OrvikTabBar bar;
    bar.resize(400, bar.sizeHint().height());
    bar.show();
    bar.setModel(&model);
    // Watches both halves of the test: neither Escape nor Return on an unchanged text may emit.
    QSignalSpy changed(&model, &OrvikTabBarModel::tabTextChanged);
    const QPoint onA = bar.tabScreenRect(0).center();
    // Starts the rename the way a user does, by a double click, which takes a renamable model.
    mouse(&bar, QEvent::MouseButtonDblClick, onA, Qt::LeftButton, Qt::LeftButton);
    QVERIFY(bar.isRenaming());
    auto *editor = bar.findChild<QLineEdit *>();
    editor->setText("Alpha");
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(!bar.isRenaming());
    QCOMPARE(model.tabText(0), QString("A"));
    // Unchanged text finishes without a change.
    bar.startRename(0);
    // The editor closed by Escape may still be waiting for deletion, so the newest one is the last
    // child found.
    QTest::keyClick(bar.findChildren<QLineEdit *>().last(), Qt::Key_Return);
    QCOMPARE(changed.count(), 0);
}

void tst_OrvikTabBar::destroyedModelEmptiesTheBar()
{
    FakeCursor cursor;
    // Held by pointer so that it can be destroyed while the bar lives on.
    auto model = std::make_unique<OrvikTabBarModel>();
    model->renamable = true;
    model->closable = true;
    model->addTab("A");
    model->addTab("B");
    OrvikTabBar bar;
    bar.resize(400, bar.sizeHint().height());
    bar.show();
    bar.setModel(model.get());
    // Taken while B still exists; afterwards the bar has no rectangle to ask for.
    const QPoint onB = bar.tabScreenRect(1).center();
    bar.startRename(1);
    QPointer<QLineEdit> editor = bar.findChild<QLineEdit *>();
    QVERIFY(editor);

    // Destroyed in the middle of a rename, so the bar has to end the rename and drop its pointer
    // at the same time.
    model.reset();
    QCOMPARE(bar.model(), nullptr);
    QVERIFY(!bar.isRenaming());
    QCOMPARE(bar.tabAt(onB.x()), -1);
    QVERIFY(bar.tabRect(0).isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!editor);
    // Everything the user can still do reaches no model.
    press(&bar, onB);
    dragTo(&bar, onB + QPoint(40, 0));
    release(&bar, onB + QPoint(40, 0));
    mouse(&bar, QEvent::MouseButtonDblClick, onB, Qt::LeftButton, Qt::LeftButton);
    press(&bar, onB, Qt::MiddleButton);
    release(&bar, onB, Qt::MiddleButton);
    bar.nextTab();
    bar.previousTab();
    bar.closeAll();
    bar.closeOthers();
    QVERIFY(!bar.isRenaming());
    const QImage image(bar.grab().toImage());
    // The spot where B was painted now shows bare background, as with no tabs and an empty
    // placeholder.
    QCOMPARE(image.pixel(onB), bar.palette().color(QPalette::AlternateBase).rgb());
}

// The class with Q_OBJECT is defined in a source file, so its moc output is included here, after
// the definition.
QTEST_MAIN(tst_OrvikTabBar)
#include "tst_orviktabbar.moc"
