/*
 * Checks the process-wide notification registry: how ids are given out and reused, and who hears
 * of a post. A post is observed on two ways, through listener functions and through a receiver
 * attached to the channel, and both learn the id and the change. Nothing resets the registry
 * between cases, so ids and listener numbers carry over. One recording listener, added at the
 * start, fills a list that is emptied before each case.
 */
#include "archive/transponderchannel.h"
#include "notifications/notificationcontroller.h"

#include <QtTest>

#include <vector>

namespace {

using Change = NotificationController::SignalType;

// One call of the recording listener. The change is kept as a plain number, 0 for a first post and
// 1 for a repost, so the expected lists stay short.
struct Heard
{
    int id;
    int change;
    void *context;
    friend bool operator==(const Heard &a, const Heard &b)
    {
        return a.id == b.id && a.change == b.change && a.context == b.context;
    }
};

// The channel hands over signals by their base type, so the cast picks out the notification
// signals and passes over others.
class ChannelListener : public Transponder
{
public:
    std::vector<std::pair<int, int>> heard;
    void receive(const Transponder::Signal &signal) override
    {
        if (const auto *s = dynamic_cast<const NotificationController::Signal *>(&signal))
            heard.emplace_back(s->id, s->change);
    }
};

Notification withValue(int value, int type = 1)
{
    Notification n;
    n.value = value;
    n.type = type;
    return n;
}

} // namespace

// The controller is one registry per process, so the cases build on each other in order.
class tst_Notifications : public QObject
{
    Q_OBJECT

    std::vector<Heard> m_heard;
    // The number given to the recording listener, kept so that a later case can check that new
    // listeners get larger ones.
    int m_listener = -1;

private Q_SLOTS:
    void initTestCase()
    {
        m_listener = NotificationController::addListener(
            [this](int id, Change change, void *context) { m_heard.push_back({id, int(change), context}); }, this);
        // Holds only because this is the first listener added in the process.
        QCOMPARE(m_listener, 1);
    }

    // Runs before each case and each data row, so the list holds just the posts made since then.
    void init() { m_heard.clear(); }

    // Has to be the first case that posts, since it expects the ids 0, 1 and 2 outright.
    void automaticIdsCountUpFromZero()
    {
        QCOMPARE(NotificationController::postNotification(withValue(10)), 0);
        QCOMPARE(NotificationController::postNotification(withValue(11)), 1);
        QCOMPARE(NotificationController::postNotification(withValue(12)), 2);
        QCOMPARE(m_heard, (std::vector<Heard>{{0, 0, this}, {1, 0, this}, {2, 0, this}}));
        QCOMPARE(NotificationController::notification(1)->value, 11);
    }

    void repostUpdatesTheSameObject()
    {
        const int id = NotificationController::postNotification(withValue(1, 2));
        // Taken before the repost: the same pointer later shows the new value, type and action, so
        // whoever holds a notification sees updates without asking again.
        const std::shared_ptr<Notification> first = NotificationController::notification(id);
        bool acted = false;
        Notification update = withValue(2, 3);
        update.firstAction = [&acted](void *) { acted = true; };
        QCOMPARE(NotificationController::postNotification(update, id), id);
        const std::shared_ptr<Notification> second = NotificationController::notification(id);
        QCOMPARE(second.get(), first.get());
        QCOMPARE(first->value, 2);
        QCOMPARE(first->type, 3);
        first->firstAction(first->context);
        QVERIFY(acted);
        QCOMPARE(m_heard, (std::vector<Heard>{{id, 0, this}, {id, 1, this}}));
    }

    void unknownIdHasNoNotification()
    {
        QVERIFY(!NotificationController::notification(12345));
        QVERIFY(!NotificationController::notification(-7));
    }

    // Reserved ids count down from -2, as -1 is the answer to a refused post. Posting under -5
    // fails until reserveId() has returned -5: after three calls the count stands at -4 and the
    // post is still refused, after the fourth it goes through. A refused post stores nothing and
    // tells no listener.
    void reservedIdsMustBeHandedOutFirst()
    {
        QCOMPARE(NotificationController::postNotification(withValue(5), -5), -1);
        QVERIFY(!NotificationController::notification(-5));
        QVERIFY(m_heard.empty());

        QCOMPARE(NotificationController::reserveId(), -2);
        QCOMPARE(NotificationController::reserveId(), -3);
        QCOMPARE(NotificationController::reserveId(), -4);
        QCOMPARE(NotificationController::postNotification(withValue(5), -5), -1);
        QCOMPARE(NotificationController::reserveId(), -5);
        QCOMPARE(NotificationController::postNotification(withValue(5), -5), -5);
        QCOMPARE(NotificationController::postNotification(withValue(6), -5), -5);
        QCOMPARE(NotificationController::notification(-5)->value, 6);
        QCOMPARE(m_heard, (std::vector<Heard>{{-5, 0, this}, {-5, 1, this}}));
    }

    void idNotHandedOutYetIsRefused()
    {
        // It would otherwise be overwritten when the automatic ids reach it.
        QCOMPARE(NotificationController::postNotification(withValue(1), 1000), -1);
        QVERIFY(!NotificationController::notification(1000));
        QVERIFY(m_heard.empty());
    }

    void listenersInOrderThenChannel()
    {
        std::vector<int> order;
        int a = NotificationController::addListener([&order](int, Change, void *) { order.push_back(1); }, nullptr);
        int b = NotificationController::addListener([&order](int, Change, void *) { order.push_back(2); }, nullptr);
        QVERIFY(a > m_listener && b > a);
        ChannelListener channelListener;
        NotificationController::channel().attach(&channelListener);

        const int id = NotificationController::postNotification(withValue(1));
        QCOMPARE(order, (std::vector<int>{1, 2}));
        QCOMPARE(channelListener.heard, (std::vector<std::pair<int, int>>{{id, 0}}));

        // Only the first of the two goes, so the repost adds a single 2 to the order: {1, 2}
        // becomes {1, 2, 2}.
        NotificationController::removeListener(a);
        NotificationController::postNotification(withValue(2), id);
        QCOMPARE(order, (std::vector<int>{1, 2, 2}));
        QCOMPARE(channelListener.heard.back(), std::make_pair(id, 1));

        // Both the receiver and the remaining listener use locals of this case, so they are taken
        // off before it ends; a later post would otherwise reach objects that are gone.
        NotificationController::channel().detach(&channelListener);
        NotificationController::removeListener(b);
    }

    void listenerMayRemoveItselfAndOthers()
    {
        int calls = 0;
        int second = -1;
        int first = -1;
        // The function reads both numbers by reference when it is called, so they must be assigned
        // before the first post.
        first = NotificationController::addListener(
            [&](int, Change, void *) {
                ++calls;
                NotificationController::removeListener(first);
                NotificationController::removeListener(second);
            },
            nullptr);
        // Adds 100 to make itself visible: a total of 1 means that it was not called even in the
        // very round in which it was removed.
        second = NotificationController::addListener([&](int, Change, void *) { calls += 100; }, nullptr);
        NotificationController::postNotification(withValue(0));
        QCOMPARE(calls, 1);
        NotificationController::postNotification(withValue(0));
        QCOMPARE(calls, 1);
    }

    void emptyListenerIsRefused()
    {
        // An empty function could not be called when a post goes out, so it is turned away with
        // -1. The single record afterwards comes from the recording listener.
        QCOMPARE(NotificationController::addListener(NotificationController::Listener(), nullptr), -1);
        NotificationController::postNotification(withValue(0));
        QCOMPARE(m_heard.size(), size_t(1));
    }

    void typeIcons_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("hasIcon");
        QTest::newRow("type 0") << 0 << false;
        QTest::newRow("type 1") << 1 << true;
        QTest::newRow("type 2") << 2 << true;
        QTest::newRow("type 3") << 3 << true;
        QTest::newRow("type 4") << 4 << false;
        QTest::newRow("negative type") << -1 << false;
    }

    void typeIcons()
    {
        QFETCH(int, type);
        QFETCH(bool, hasIcon);
        // Icons belong to the process, so this holds for a later row only because the loop at the
        // end clears types 1 to 3 again. Icons set for -1, 0 and 4 must not be kept, which the
        // rows without an icon check.
        QVERIFY(NotificationController::icon(type).isNull());
        // A file-backed icon is not null, and needs no display to make.
        for (int t = -1; t <= 4; ++t)
            NotificationController::setIcon(t, QIcon(QStringLiteral("/icons/type%1.png").arg(t)));
        QCOMPARE(!NotificationController::icon(type).isNull(), hasIcon);
        for (int t = 1; t <= 3; ++t)
            NotificationController::setIcon(t, QIcon());
    }
};

QTEST_GUILESS_MAIN(tst_Notifications)
#include "tst_notifications.moc"
