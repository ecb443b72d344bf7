/*
 * Checks the overlay that covers a window while work is in progress: when setProgress() shows or
 * hides it, which range and value reach its inner QProgressBar, and what it does to the window
 * below. Each test builds a CoveredWindow, drives the overlay through its public methods and finds
 * the bar, labels or button with findChild(). The theme is installed once before the first test,
 * so the colour comparison at the end runs with the light box in place.
 */
#include "gui_kit/progressoverlaywidget.h"
#include "gui_kit/themeinstallation.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A window with a drop-down list, covered by an overlay.
struct CoveredWindow
{
    CoveredWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        combo = new QComboBox;
        combo->addItems({"one", "two", "three"});
        layout->addWidget(combo);
        // The overlay is a plain child and is not added to the layout here, so the layout does not
        // size it; startsHiddenAndBusy() and followsItsParentsSize() check that it covers the
        // window all the same.
        overlay = new ProgressOverlayWidget(&window);
        window.resize(500, 400);
        window.show();
    }

    // QComboBox keeps its list view inside a separate popup window, so the visibility of the
    // view's window tells whether the list is open.
    bool popupOpen() const { return combo->view()->window()->isVisible(); }

    QWidget window;
    QComboBox *combo;
    ProgressOverlayWidget *overlay;
};

QProgressBar *barOf(ProgressOverlayWidget *overlay)
{
    return overlay->findChild<QProgressBar *>();
}

} // namespace

class tst_ProgressOverlayWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installTheme(false); }

    void startsHiddenAndBusy()
    {
        CoveredWindow covered;
        QVERIFY(covered.overlay->isHidden());
        // With minimum and maximum both 0, QProgressBar shows its busy indicator instead of a
        // share.
        QCOMPARE(barOf(covered.overlay)->maximum(), 0);
        QCOMPARE(covered.overlay->size(), covered.window.size());
    }

    void progressDrivesVisibility_data()
    {
        QTest::addColumn<bool>("visibleBefore");
        QTest::addColumn<quint64>("value");
        QTest::addColumn<quint64>("maximum");
        QTest::addColumn<bool>("visibleAfter");
        QTest::addColumn<int>("barMaximum");
        QTest::addColumn<int>("barValue");

        QTest::newRow("0 of 0 shows busy") << false << quint64(0) << quint64(0) << true << 0 << 0;
        QTest::newRow("5 of 10 shows half") << false << quint64(5) << quint64(10) << true << 10 << 5;
        QTest::newRow("10 of 10 hides") << true << quint64(10) << quint64(10) << false << 10 << 10;
        // QProgressBar ignores a value above its maximum, so it keeps -1, one below its minimum,
        // which means that nothing is set. Visibility must stay as it was, hence one row for each
        // starting state.
        QTest::newRow("11 of 10 keeps shown") << true << quint64(11) << quint64(10) << true << 10 << -1;
        QTest::newRow("11 of 10 keeps hidden") << false << quint64(11) << quint64(10) << false << 10 << -1;
        const quint64 big = quint64(1) << 40;
        // The bar counts in int, so 2^40 has to be scaled down. The expected maximum 2^30 means
        // division by 2^10, and the same division turns the quarter, 2^38, into 2^28.
        QTest::newRow("beyond int scaled together") << false << big / 4 << big << true << (1 << 30) << (1 << 28);
        // (2^40 - 1) / 2^10 is cut to 2^30 - 1. Rounding up would show a full bar on an overlay
        // that stays open.
        QTest::newRow("beyond int one short of done") << false << big - 1 << big << true << (1 << 30) << (1 << 30) - 1;
        QTest::newRow("beyond int done") << true << big << big << false << (1 << 30) << (1 << 30);
    }

    void progressDrivesVisibility()
    {
        QFETCH(bool, visibleBefore);
        QFETCH(quint64, value);
        QFETCH(quint64, maximum);
        QFETCH(bool, visibleAfter);
        QFETCH(int, barMaximum);
        QFETCH(int, barValue);

        CoveredWindow covered;
        covered.overlay->setVisible(visibleBefore);
        covered.overlay->setProgress(value, maximum);

        QCOMPARE(covered.overlay->isVisible(), visibleAfter);
        QCOMPARE(barOf(covered.overlay)->maximum(), barMaximum);
        QCOMPARE(barOf(covered.overlay)->value(), barValue);
    }

    void followsItsParentsSize()
    {
        CoveredWindow covered;
        // The window is already shown, so resize() delivers its resize event at once and the size
        // can be compared without running the event loop.
        covered.window.resize(640, 300);
        QCOMPARE(covered.overlay->size(), QSize(640, 300));
    }

    void showingClosesOnlyTheCoveredWindowsPopups()
    {
        CoveredWindow covered;
        CoveredWindow other;
        other.combo->showPopup();
        covered.combo->showPopup();
        // Both lists must be open at the same time before the overlay appears, or the checks after
        // setProgress() would prove nothing.
        QVERIFY(covered.popupOpen());
        QVERIFY(other.popupOpen());

        covered.overlay->setProgress(5, 10);

        QVERIFY(!covered.popupOpen());
        QVERIFY(other.popupOpen());
        other.combo->hidePopup();
    }

    void textsAndCancel()
    {
        CoveredWindow covered;
        QSignalSpy canceled(covered.overlay, &ProgressOverlayWidget::canceled);
        covered.overlay->setText("Opening", "Expanding file...");
        const QList<QLabel *> labels = covered.overlay->findChildren<QLabel *>();
        QCOMPARE(labels.size(), 2);
        QCOMPARE(labels.at(0)->text(), QString("Opening"));
        QCOMPARE(labels.at(1)->text(), QString("Expanding file..."));

        // The overlay starts hidden; unfinished progress shows it so that the button can be
        // clicked.
        covered.overlay->setProgress(1, 2);
        auto *cancel = covered.overlay->findChild<QPushButton *>();
        QTest::mouseClick(cancel, Qt::LeftButton);
        QCOMPARE(canceled.count(), 1);
        covered.overlay->setCancelVisible(false);
        QVERIFY(cancel->isHidden());
    }

    void dimsTheWindowAroundAFramedBox()
    {
        CoveredWindow covered;
        covered.overlay->setProgress(5, 10);
        const QImage shot = covered.overlay->grab().toImage();
        const QColor corner = shot.pixelColor(2, 2);
        const QLabel *title = covered.overlay->findChild<QLabel *>();
        // geometry() is relative to the title's parent, so using it as a position in the overlay's
        // image relies on the title being a direct child of the overlay.
        const QPoint inBox = title->geometry().topLeft() - QPoint(10, 10);
        const QColor centre = shot.pixelColor(inBox);
        // The corner shows the dimmed window, just beside the title the light box behind the texts.
        QVERIFY2(corner.lightness() < centre.lightness(),
                 qPrintable(QString("%1 vs %2").arg(corner.name(), centre.name())));
        // A light box alone would satisfy the comparison above; this one proves that the
        // surroundings really got darker than the plain window colour.
        QVERIFY(corner.lightness() < covered.window.palette().color(QPalette::Window).lightness());
    }
};

QTEST_MAIN(tst_ProgressOverlayWidget)
#include "tst_progressoverlaywidget.moc"
