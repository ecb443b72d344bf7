/*
 * Drives a bar of four view tabs through its public interface and checks captions, icons,
 * shortcuts and signals. A new window with a new bar is built before each test and data row and
 * destroyed after it, so neither passes from one to the next. Icons are compared as rendered
 * pixels with the pictures that the two path tables name by tab index. The key tests first show a
 * window and wait until it is active, since the shortcuts belong to their window.
 */
#include "gui_kit/themeinstallation.h"
#include "shellwidgets/tessaronviewtabbar.h"

#include <QSignalSpy>
#include <QTranslator>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

class tst_TessaronViewTabBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void freshBar();
    void tabs_data();
    void tabs();
    void accessIcons_data();
    void accessIcons();
    void lockedIconsDiffer_data();
    void lockedIconsDiffer();
    void functionKeys_data();
    void functionKeys();
    void functionKeysStayInTheirWindow();
    void captionsFollowTheLanguage();

private:
    std::unique_ptr<QWidget> window;
    // Owned by the window, which becomes its parent through the layout; this pointer only borrows
    // it.
    TessaronViewTabBar *bar = nullptr;
};

namespace {

// One size and one pixel format on both sides make the images comparable. An icon that yields
// nothing gives a null image, and two null images are equal, so equality alone does not prove that
// a picture exists.
QImage picture(const QIcon &icon)
{
    return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage picture(const QString &path)
{
    return picture(QIcon(path));
}

const char *const PlainIcons[] = {"vlmr:/vendor_glyph.svg", "vlmr:/icons/tab_panorama.svg",
                                  "vlmr:/icons/tab_schedule.svg", "vlmr:/icons/tab_control.svg"};
// One entry fewer than above: the last tab has no locked picture here and is expected plain at
// each level tested.
const char *const LockedIcons[] = {"vlmr:/icons/vendor_glyph_locked.svg", "vlmr:/icons/tab_panorama_locked.svg",
                                   "vlmr:/icons/tab_schedule_locked.svg"};

// Prefixes every text of the view names' context, as a translation would change them.
class MarkingTranslator : public QTranslator
{
public:
    // A translator without a loaded file counts as empty, and installTranslator() would then
    // return false and announce no language change.
    bool isEmpty() const override { return false; }
    // "Controllers" becomes "Vue Controllers"; for another context the null string lets Qt look
    // further and in the end use the source text.
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        return qstrcmp(context, "TessaronGui") == 0 ? QStringLiteral("Vue ") + QLatin1String(sourceText) : QString();
    }
};

} // namespace

void tst_TessaronViewTabBar::initTestCase()
{
    installTheme(false);
}

void tst_TessaronViewTabBar::init()
{
    window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    bar = new TessaronViewTabBar;
    layout->addWidget(bar);
}

void tst_TessaronViewTabBar::cleanup()
{
    window.reset();
    bar = nullptr;
}

void tst_TessaronViewTabBar::freshBar()
{
    QCOMPARE(bar->count(), 4);
    QCOMPARE(bar->currentIndex(), -1);
    QVERIFY(!bar->isPopOutEnabled());
    for (int i = 0; i < bar->count(); ++i) {
        QVERIFY(bar->tab(i)->available);
        QVERIFY(bar->tab(i)->visible);
        QCOMPARE(bar->tab(i)->row, i);
    }
    // Only the four views have names.
    QCOMPARE(TessaronViewTabBar::viewName(4), QString());
    QCOMPARE(TessaronViewTabBar::viewName(-1), QString());
}

void tst_TessaronViewTabBar::tabs_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("icon");

    QTest::newRow("Controllers") << 0 << "Controllers" << QKeySequence(Qt::Key_F1) << PlainIcons[0];
    QTest::newRow("Panorama") << 1 << "Panorama" << QKeySequence(Qt::Key_F2) << PlainIcons[1];
    QTest::newRow("Schedule") << 2 << "Schedule" << QKeySequence(Qt::Key_F3) << PlainIcons[2];
    QTest::newRow("Override") << 3 << "Override" << QKeySequence(Qt::Key_F4) << PlainIcons[3];
}

void tst_TessaronViewTabBar::tabs()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(QKeySequence, key);
    QFETCH(QString, icon);

    const AbstractViewTabBar::Tab *tab = bar->tab(index);
    QCOMPARE(tab->text, text);
    QCOMPARE(TessaronViewTabBar::viewName(index), text);
    QVERIFY(tab->shortcut);
    QCOMPARE(tab->shortcut->key(), key);
    QCOMPARE(tab->shortcut->context(), Qt::WindowShortcut);
    QVERIFY(!tab->icon.isNull());
    QVERIFY(!picture(tab->icon).isNull());
    QCOMPARE(picture(tab->icon), picture(icon));
}

// Level 1 locks the first two tabs and level 2 the first three; 0, 3 and 255 lock none.
void tst_TessaronViewTabBar::accessIcons_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QStringList>("icons");

    const QStringList plain{PlainIcons[0], PlainIcons[1], PlainIcons[2], PlainIcons[3]};
    QTest::newRow("Admin") << 0 << plain;
    QTest::newRow("Schedule user") << 1 << QStringList{LockedIcons[0], LockedIcons[1], PlainIcons[2], PlainIcons[3]};
    QTest::newRow("Override user") << 2
                                   << QStringList{LockedIcons[0], LockedIcons[1], LockedIcons[2], PlainIcons[3]};
    QTest::newRow("nobody logged in") << 255 << plain;
    QTest::newRow("unknown level") << 3 << plain;
}

void tst_TessaronViewTabBar::accessIcons()
{
    QFETCH(int, level);
    QFETCH(QStringList, icons);

    // From a locked state, so that a level which restricts nothing must also unlock.
    bar->setAccessIcons(2);
    // Level 1 must undo only a part: tab 2 turns plain again while tabs 0 and 1 stay locked.
    bar->setAccessIcons(level);
    for (int i = 0; i < bar->count(); ++i)
        QCOMPARE(picture(bar->tab(i)->icon), picture(icons[i]));
}

void tst_TessaronViewTabBar::lockedIconsDiffer_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < 3; ++i)
        QTest::newRow(LockedIcons[i]) << i;
}

// Else the icon table above would pass with any locked picture missing.
void tst_TessaronViewTabBar::lockedIconsDiffer()
{
    QFETCH(int, index);
    const QImage locked = picture(LockedIcons[index]);
    // A missing picture would also differ from the plain one, so the difference alone proves
    // nothing.
    QVERIFY(!locked.isNull());
    QVERIFY(locked != picture(PlainIcons[index]));
}

// Nine rows: each key with its tab available and with it not, and F3 with its tab hidden. The key
// codes follow one another, so Key_F1 + 2 is F3.
void tst_TessaronViewTabBar::functionKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("available");
    QTest::addColumn<bool>("visible");

    for (int i = 0; i < 4; ++i) {
        const QByteArray name = "F" + QByteArray::number(i + 1);
        QTest::newRow(name + " available") << int(Qt::Key_F1 + i) << i << true << true;
        QTest::newRow(name + " in another window") << int(Qt::Key_F1 + i) << i << false << true;
    }
    QTest::newRow("F3 hidden") << int(Qt::Key_F3) << 2 << true << false;
}

void tst_TessaronViewTabBar::functionKeys()
{
    QFETCH(int, key);
    QFETCH(int, index);
    QFETCH(bool, available);
    QFETCH(bool, visible);

    // Start on a tab other than the one pressed.
    bar->setCurrentIndex(index == 0 ? 1 : 0);
    bar->setTabAvailable(index, available);
    // One bit stands for each tab: for index 2 the mask is 0xf & ~0x4 = 0xb, which leaves tabs 0,
    // 1 and 3.
    if (!visible)
        bar->setVisibleTabs(0xf & ~(1u << index));
    window->show();
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));

    // Attached after the starting tab is set, so that only signals caused by the key are counted.
    QSignalSpy activated(bar, &AbstractViewTabBar::activated);
    QSignalSpy requested(bar, &AbstractViewTabBar::activateRequested);
    QTest::keyClick(window.get(), Qt::Key(key));

    // An available, visible tab is activated; a visible one that is not available only asks
    // through activateRequested, and the current tab stays; a hidden one does neither. F1 with its
    // tab unavailable thus leaves index 1 current.
    const bool chosen = available && visible;
    QCOMPARE(activated.count(), chosen ? 1 : 0);
    QCOMPARE(requested.count(), !available && visible ? 1 : 0);
    QCOMPARE(bar->currentIndex(), chosen ? index : (index == 0 ? 1 : 0));
    if (chosen)
        QCOMPARE(activated.at(0).at(0).toInt(), index);
    if (!available)
        QCOMPARE(requested.at(0).at(0).toInt(), index);
}

// Every main window has its own bar; the keys act on the active window's bar only.
void tst_TessaronViewTabBar::functionKeysStayInTheirWindow()
{
    QWidget other;
    auto *layout = new QVBoxLayout(&other);
    auto *otherBar = new TessaronViewTabBar;
    layout->addWidget(otherBar);
    window->show();
    other.show();
    QApplication::setActiveWindow(&other);
    QVERIFY(QTest::qWaitForWindowActive(&other));

    QSignalSpy activated(bar, &AbstractViewTabBar::activated);
    QSignalSpy otherActivated(otherBar, &AbstractViewTabBar::activated);
    // Both windows have a shortcut on F2. The window context keeps them apart; with an
    // application-wide one the key would be ambiguous and neither tab would be activated.
    QTest::keyClick(&other, Qt::Key_F2);
    QCOMPARE(otherActivated.count(), 1);
    QCOMPARE(otherBar->currentIndex(), 1);
    QCOMPARE(activated.count(), 0);
    QCOMPARE(bar->currentIndex(), -1);
}

void tst_TessaronViewTabBar::captionsFollowTheLanguage()
{
    bar->setCurrentIndex(2);
    const int width = bar->width();
    QSignalSpy activated(bar, &AbstractViewTabBar::activated);
    QSignalSpy requested(bar, &AbstractViewTabBar::activateRequested);

    // If a check fails before the removal below, the test returns early and the translator's
    // destructor uninstalls it.
    MarkingTranslator translator;
    QVERIFY(QCoreApplication::installTranslator(&translator));
    // The application posts the change to its windows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCOMPARE(bar->tab(0)->text, QStringLiteral("Vue Controllers"));
    QCOMPARE(bar->tab(3)->text, QStringLiteral("Vue Override"));
    // The column widens to the longer captions.
    QVERIFY(bar->width() > width);
    QCoreApplication::removeTranslator(&translator);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCOMPARE(bar->tab(1)->text, QStringLiteral("Panorama"));
    QCOMPARE(bar->width(), width);

    // New captions must not pass for a choice: no signal has come since the spies were attached,
    // and tab 2 is still current.
    QCOMPARE(activated.count(), 0);
    QCOMPARE(requested.count(), 0);
    QCOMPARE(bar->currentIndex(), 2);
}

QTEST_MAIN(tst_TessaronViewTabBar)
#include "tst_tessaronviewtabbar.moc"
