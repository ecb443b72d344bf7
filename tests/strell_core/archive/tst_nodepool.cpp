// The nodes a thread keeps for the maps a commit builds: kept when given, handed out again when
// taken, up to the bound, and counted down as they go out so that the next commit's are kept too.
#include "archive/nodepool.h"

#include <QtTest>

#include <set>
#include <vector>

using namespace Archive;

class tst_NodePool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keptAndTakenAgain_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("given");

        QTest::newRow("3 small nodes") << 24 << 3;
        QTest::newRow("3 nodes smaller than a link") << 1 << 3;
        QTest::newRow("as many as kept") << 200 << int(NodePool::maxKept);
        QTest::newRow("one more than kept") << 200 << int(NodePool::maxKept) + 1;
    }

    // Given, taken and given again, twice over: each round keeps the nodes given, up to the
    // bound, and hands the same ones out again.
    void keptAndTakenAgain()
    {
        QFETCH(int, bytes);
        QFETCH(int, given);

        const int keptAtMost = std::min(given, int(NodePool::maxKept));
        std::vector<void *> nodes;
        for (int i = 0; i < given; ++i)
            nodes.push_back(::operator new(std::max<std::size_t>(bytes, sizeof(void *))));
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(NodePool::kept(bytes), std::size_t(0));
            for (void *node : nodes)
                NodePool::give(node, bytes);
            nodes.clear();
            QCOMPARE(NodePool::kept(bytes), std::size_t(keptAtMost));
            std::set<void *> taken;
            for (int i = 0; i < keptAtMost; ++i) {
                taken.insert(NodePool::take(bytes));
                QCOMPARE(NodePool::kept(bytes), std::size_t(keptAtMost - i - 1));
            }
            QCOMPARE(int(taken.size()), keptAtMost);
            nodes.assign(taken.begin(), taken.end());
            // Beyond the nodes kept, take asks the general allocator.
            nodes.push_back(NodePool::take(bytes));
            QVERIFY(taken.count(nodes.back()) == 0);
            QCOMPARE(NodePool::kept(bytes), std::size_t(0));
            while (int(nodes.size()) > given) {
                ::operator delete(nodes.back());
                nodes.pop_back();
            }
        }
        for (void *node : nodes)
            ::operator delete(node);
    }
};

QTEST_GUILESS_MAIN(tst_NodePool)
#include "tst_nodepool.moc"
