// Cost of committing change sets of different sizes into arrays of different capacities: adding,
// changing and removing 1, 100 and 10,000 objects (in the array of 1,000, as many as it holds
// beside the object at its last id). The large array holds an object at its highest id, so that
// its slot vector spans the whole capacity.
//
// The sizes are timed in rounds, in alternating order, pinned to one core; the figures are the
// median and the range over the rounds of the cost per object. The goal: the commit's cost per
// object at the largest change set is at most 1.2 times its cost at 100 changes, in both arrays.
//
//   bench_commit [--rounds R] [--core N]
//
// Without --core, the last core the process may run on.

#include "benchsupport.h"

#include "archive/archive.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

using namespace Archive;

namespace {

class Record : public ObjectBase
{
public:
    quint32 typeId() const override { return 990; }
    ObjectBase *clone() const override { return new Record(*this); }
    qint64 value = 0;
};

using Clock = std::chrono::steady_clock;

double microsecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

struct Timing
{
    double edit = 0;
    double commit = 0;
};

// Per object, over the rounds.
struct Samples
{
    std::vector<double> edit;
    std::vector<double> commit;
};

// Runs one context of edits and one commit; returns the time of each.
template <typename Edit>
Timing timeCommit(int db, Edit &&edit)
{
    Timing t;
    const auto start = Clock::now();
    beginContext(db);
    edit();
    t.edit = microsecondsSince(start);
    const auto commitStart = Clock::now();
    commitContext(db);
    t.commit = microsecondsSince(commitStart);
    return t;
}

enum Kind { Add, Modify, Remove, KindCount };
const char *const kindNames[KindCount] = {"add", "modify", "remove"};

// One database per capacity, kept over the rounds; it holds only the object at its last id
// between them.
class Array
{
public:
    explicit Array(qint64 capacity)
        : m_capacity(capacity)
    {
        const ArrayLayout layout[] = {
            {0, ArrayLayout::BinaryForm, QStringLiteral("records"), capacity},
            {-1, 0, QString(), 0},
        };
        DatabaseInfo info;
        info.formatVersion = 275;
        m_db = createDatabase(info, layout, -1);
        beginContext(m_db);
        ObjectId last = ObjectId(capacity - 1);
        addObject(0, last, ObjectPtr<>(new Record), m_db);
        commitContext(m_db);
    }
    ~Array() { deleteDatabase(m_db); }

    // Adds, changes and removes `changes` objects `repeats` times; adds the cost per object to
    // the samples.
    void round(int changes, int repeats, Samples samples[KindCount])
    {
        Timing total[KindCount];
        for (int r = 0; r < repeats; ++r) {
            std::vector<ObjectId> ids(size_t(changes), NoObject);
            const Timing a = timeCommit(m_db, [&] {
                for (ObjectId &id : ids)
                    addObject(0, id, ObjectPtr<>(new Record), m_db);
            });
            const Timing m = timeCommit(m_db, [&] {
                for (ObjectId id : ids) {
                    ObjectPtr<Record> record = editObject(0, id, m_db);
                    ++record->value;
                }
            });
            const Timing d = timeCommit(m_db, [&] {
                for (ObjectId id : ids)
                    removeObject(0, findObjectInContext(0, id, m_db), m_db);
            });
            const Timing each[KindCount] = {a, m, d};
            for (int k = 0; k < KindCount; ++k) {
                total[k].edit += each[k].edit;
                total[k].commit += each[k].commit;
            }
        }
        const double objects = double(changes) * repeats;
        for (int k = 0; k < KindCount; ++k) {
            samples[k].edit.push_back(total[k].edit / objects);
            samples[k].commit.push_back(total[k].commit / objects);
        }
    }

    qint64 capacity() const { return m_capacity; }

private:
    qint64 m_capacity;
    int m_db = -1;
};

} // namespace

int main(int argc, char **argv)
{
    int rounds = 9;
    QString wantedCore;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--core") == 0)
            wantedCore = QString::fromLocal8Bit(argv[i + 1]);
    }
    const QString core = BenchSupport::pinToCores(wantedCore, 1);
    if (core.isEmpty()) {
        std::fprintf(stderr, "bench_commit: cannot run on core %s\n", qPrintable(wantedCore));
        return 1;
    }
    const QByteArray loadBefore = BenchSupport::loadAverage();

    const qint64 capacities[] = {1000, 1000000};
    // The change counts of each capacity, the one objects per round is about the same for all.
    std::map<std::pair<qint64, int>, Samples[KindCount]> samples;
    std::map<qint64, std::vector<int>> sizes;
    for (qint64 capacity : capacities) {
        const int largest = int(std::min<qint64>(10000, capacity - 1));
        sizes[capacity] = {1, 100, largest};
    }
    const auto repeatsFor = [](int changes) { return std::max(1, 20000 / changes); };
    for (qint64 capacity : capacities) {
        Array array(capacity);
        const std::vector<int> &counts = sizes[capacity];
        // One untimed round warms the allocator and the slot vector.
        for (int changes : counts) {
            Samples ignored[KindCount];
            array.round(changes, repeatsFor(changes), ignored);
        }
        for (int r = 0; r < rounds; ++r) {
            std::vector<int> order = counts;
            if (r % 2)
                std::reverse(order.begin(), order.end());
            for (int changes : order)
                array.round(changes, repeatsFor(changes), samples[{capacity, changes}]);
        }
    }
    const QByteArray loadAfter = BenchSupport::loadAverage();

    std::printf("commit cost on core %s, %d rounds in alternating order; load average before %s, after %s\n",
                qPrintable(core),
                rounds, loadBefore.constData(), loadAfter.constData());
    std::printf("us per object, median (range)\n");
    std::printf("%10s %8s %-7s %24s %24s\n", "capacity", "changes", "kind", "edit", "commit");
    for (qint64 capacity : capacities) {
        for (int changes : sizes[capacity]) {
            for (int k = 0; k < KindCount; ++k) {
                const Samples &s = samples[{capacity, changes}][k];
                const BenchSupport::Range e = BenchSupport::range(s.edit);
                const BenchSupport::Range c = BenchSupport::range(s.commit);
                std::printf("%10lld %8d %-7s %8.3f (%.3f-%.3f) %8.3f (%.3f-%.3f)\n", (long long)capacity, changes,
                            kindNames[k], e.median, e.low, e.high, c.median, c.low, c.high);
            }
        }
    }

    std::printf("cost per object at the largest change set / at 100 changes, per round, median (range)\n");
    bool met = true;
    for (qint64 capacity : capacities) {
        const int largest = sizes[capacity].back();
        for (int k = 0; k < KindCount; ++k) {
            const Samples &big = samples[{capacity, largest}][k];
            const Samples &small = samples[{capacity, 100}][k];
            std::vector<double> commitRatios;
            std::vector<double> editRatios;
            for (size_t r = 0; r < big.commit.size(); ++r) {
                commitRatios.push_back(big.commit[r] / small.commit[r]);
                editRatios.push_back(big.edit[r] / small.edit[r]);
            }
            const BenchSupport::Range c = BenchSupport::range(commitRatios);
            const BenchSupport::Range e = BenchSupport::range(editRatios);
            met = met && c.median <= 1.2;
            std::printf("%10lld %5d/100 %-7s commit %.2fx (%.2f-%.2f), goal at most 1.2x; edit %.2fx (%.2f-%.2f)\n",
                        (long long)capacity, largest, kindNames[k], c.median, c.low, c.high, e.median, e.low, e.high);
        }
    }
    std::printf("%s\n", met ? "Met." : "Missed.");
    return 0;
}
