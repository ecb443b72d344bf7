/*
 * Checks a tab model without any widget: which signals it emits, in which order, and what current
 * index and tab order result. The main test is a table; each row names a starting state and one
 * action as text, which the test splits into words and turns into a single model call. Fixture
 * connects its log after filling the model, so the log holds just what the action caused. Two
 * smaller tests cover indexes outside the range and the texts and data of tabs.
 */
#include "gui_kit/orviktabbarmodel.h"

#include <QtTest>

class tst_OrvikTabBarModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void signals_data();
    void signals();
    void outOfRange();
    void textAndData();
};

namespace {

// Tabs A, B, C (or as many as asked), the given one current, the signals written to a log.
struct Fixture
{
    OrvikTabBarModel model;
    QStringList log;

    Fixture(int tabs, int current)
    {
        // Each tab carries its starting index as data, which textAndData relies on when it looks
        // tabs up.
        for (int i = 0; i < tabs; ++i)
            model.addTab(QString(QChar('A' + i)), i);
        // Set before the connections below, so the setup leaves no entries in the log.
        model.setCurrentIndex(current);
        QObject::connect(&model, &OrvikTabBarModel::currentChanged, &model,
                         [this](int index) { log << QStringLiteral("current %1").arg(index); });
        QObject::connect(&model, &OrvikTabBarModel::tabCountChanged, &model,
                         [this] { log << QStringLiteral("count"); });
        QObject::connect(&model, &OrvikTabBarModel::tabMoved, &model, [this](int from, int to) {
            log << QStringLiteral("moved %1 %2").arg(from).arg(to);
        });
    }

    // Joins the one-letter texts, so an order reads as one word: BCA after moving A to the end.
    QString texts() const
    {
        QString result;
        for (int i = 0; i < model.count(); ++i)
            result += model.tabText(i);
        return result;
    }
};

} // namespace

void tst_OrvikTabBarModel::signals_data()
{
    QTest::addColumn<int>("tabs");
    QTest::addColumn<int>("current");
    // The index of a tab to disable before the action; -1 disables none.
    QTest::addColumn<int>("disabled");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("expectedLog");
    QTest::addColumn<int>("expectedCurrent");
    QTest::addColumn<QString>("expectedTexts");

    const QStringList none;
    // The first tab becomes current by itself, and the current index is announced before the
    // count. The order in these lists is part of the check.
    QTest::newRow("first tab") << 0 << -1 << -1 << "add" << QStringList{"current 0", "count"} << 0
                               << "A";
    QTest::newRow("second tab") << 1 << 0 << -1 << "add" << QStringList{"count"} << 0 << "AB";
    // With nothing to the right of the removed tab, the one on its left becomes current: from 2 to
    // 1.
    QTest::newRow("remove last current") << 3 << 2 << -1 << "remove 2"
                                         << QStringList{"current 1", "count"} << 1 << "AB";
    // The index stays 1 but now means C instead of B, so the change is announced although the
    // number is the same.
    QTest::newRow("remove middle current") << 3 << 1 << -1 << "remove 1"
                                           << QStringList{"current 1", "count"} << 1 << "AC";
    QTest::newRow("remove after current") << 3 << 0 << -1 << "remove 1" << QStringList{"count"}
                                          << 0 << "AC";
    // C stays current and slides from 2 to 1, which is announced as well.
    QTest::newRow("remove before current") << 3 << 2 << -1 << "remove 0"
                                           << QStringList{"current 1", "count"} << 1 << "BC";
    QTest::newRow("remove only tab") << 1 << 0 << -1 << "remove 0"
                                     << QStringList{"current -1", "count"} << -1 << "";
    QTest::newRow("remove out of range") << 3 << 0 << -1 << "remove 3" << none << 0 << "ABC";
    // Taking A from the front shifts B from 1 to 0 and C from 2 to 1, so the current index follows
    // B to 0. It is announced before the move.
    QTest::newRow("move 0 to 2, B current") << 3 << 1 << -1 << "move 0 2"
                                            << QStringList{"current 0", "moved 0 2"} << 0 << "BCA";
    QTest::newRow("move current") << 3 << 0 << -1 << "move 0 2"
                                  << QStringList{"current 2", "moved 0 2"} << 2 << "BCA";
    // The opposite direction: C goes in at the front and pushes B from 1 to 2.
    QTest::newRow("move 2 to 0, B current") << 3 << 1 << -1 << "move 2 0"
                                            << QStringList{"current 2", "moved 2 0"} << 2 << "CAB";
    QTest::newRow("move beside current") << 3 << 0 << -1 << "move 1 2" << QStringList{"moved 1 2"}
                                         << 0 << "ACB";
    QTest::newRow("move to itself") << 3 << 0 << -1 << "move 1 1" << none << 0 << "ABC";
    QTest::newRow("move out of range") << 3 << 0 << -1 << "move 1 3" << none << 0 << "ABC";
    QTest::newRow("current 5") << 3 << 0 << -1 << "current 5" << none << 0 << "ABC";
    // A disabled tab cannot be made current; the request is dropped without a signal.
    QTest::newRow("current disabled") << 3 << 0 << 2 << "current 2" << none << 0 << "ABC";
    QTest::newRow("current same") << 3 << 0 << -1 << "current 0" << none << 0 << "ABC";
    QTest::newRow("current none") << 3 << 0 << -1 << "current -1" << QStringList{"current -1"}
                                  << -1 << "ABC";
    // B stays current but is now at index 0. Two tabs are removed, yet the count is announced
    // once.
    QTest::newRow("others of 1") << 3 << 1 << -1 << "others 1"
                                 << QStringList{"current 0", "count"} << 0 << "B";
    QTest::newRow("others of one tab") << 1 << 0 << -1 << "others 0" << none << 0 << "A";
    QTest::newRow("others out of range") << 3 << 0 << -1 << "others 3" << none << 0 << "ABC";
    // Three removals are likewise reported as one change, with no tabs in between becoming
    // current.
    QTest::newRow("remove all") << 3 << 1 << -1 << "all" << QStringList{"current -1", "count"}
                                << -1 << "";
    QTest::newRow("remove all of none") << 0 << -1 << -1 << "all" << none << -1 << "";
}

void tst_OrvikTabBarModel::signals()
{
    QFETCH(int, tabs);
    QFETCH(int, current);
    QFETCH(int, disabled);
    QFETCH(QString, action);
    QFETCH(QStringList, expectedLog);
    QFETCH(int, expectedCurrent);
    QFETCH(QString, expectedTexts);

    Fixture fixture(tabs, current);
    OrvikTabBarModel &model = fixture.model;
    // Confirms the starting state, so that a wrong setup is not mistaken for a wrong action.
    QCOMPARE(model.currentIndex(), current);
    model.setTabEnabled(disabled, false);

    const QStringList words = action.split(' ');
    // A missing word reads as an empty string and converts to 0, so the actions without numbers
    // need no case of their own. "move 0 2" gives 0 and 2.
    const int first = words.value(1).toInt();
    const int second = words.value(2).toInt();
    // The new tab gets the next letter: with one tab A present it is B.
    if (words[0] == "add")
        model.addTab(QString(QChar('A' + tabs)));
    else if (words[0] == "remove")
        model.removeTab(first);
    else if (words[0] == "move")
        model.moveTab(first, second);
    else if (words[0] == "current")
        model.setCurrentIndex(first);
    else if (words[0] == "others")
        model.removeOtherTabs(first);
    else if (words[0] == "all")
        model.removeAllTabs();
    else
        QFAIL("unknown action");

    QCOMPARE(fixture.log, expectedLog);
    QCOMPARE(model.currentIndex(), expectedCurrent);
    QCOMPARE(fixture.texts(), expectedTexts);
}

void tst_OrvikTabBarModel::outOfRange()
{
    Fixture fixture(3, 0);
    OrvikTabBarModel &model = fixture.model;
    // An index without a tab counts as enabled.
    QVERIFY(model.isTabEnabled(-1));
    QVERIFY(!model.tabData(10).isValid());
    // Starts as true, so that finding false afterwards proves the call wrote to it.
    bool placeholder = true;
    QCOMPARE(model.tabText(10, &placeholder), QString());
    QVERIFY(!placeholder);
    // Ignored, not remembered: index 10 still counts as enabled afterwards.
    model.setTabEnabled(10, false);
    QVERIFY(model.isTabEnabled(10));
}

void tst_OrvikTabBarModel::textAndData()
{
    Fixture fixture(3, 0);
    OrvikTabBarModel &model = fixture.model;
    // The fixture's log does not record text changes, so they are counted here.
    QSignalSpy texts(&model, &OrvikTabBarModel::tabTextChanged);
    // B already has this text, and index 3 is one past the last tab; neither call may emit.
    model.setTabText(1, "B");
    model.setTabText(3, "D");
    QCOMPARE(texts.count(), 0);
    model.setTabText(1, "Beta");
    QCOMPARE(texts.count(), 1);
    QCOMPARE(texts.at(0).at(0).toInt(), 1);
    QCOMPARE(texts.at(0).at(1).toString(), QString("Beta"));
    QCOMPARE(model.tabText(1), QString("Beta"));
    QCOMPARE(model.indexOfData(2), 2);
    QCOMPARE(model.indexOfData(7), -1);
    QCOMPARE(model.tabData(1), QVariant(1));
    model.setTabEnabled(1, false);
    QVERIFY(!model.isTabEnabled(1));
    // Returns the new tab's index. The data 1 now occurs twice, at 1 and 3, and the lookup below
    // must find the first.
    QCOMPARE(model.addTab("D", 1), 3);
    QCOMPARE(model.indexOfData(1), 1);
    // Holds although the test has left renamable untouched.
    QVERIFY(model.canRenameTab(0));
}

QTEST_MAIN(tst_OrvikTabBarModel)
#include "tst_orviktabbarmodel.moc"
