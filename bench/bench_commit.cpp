// Cost of committing change sets of different sizes into arrays of different capacities.
// A commit walks its own change set only, so its cost grows with the number of changed
// objects and not with the array's capacity or the number of slots in use. The large array
// holds an object at its highest id, so that its slot vector spans the whole capacity.

#include "archive/archive.h"

#include <chrono>
#include <cstdio>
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

void run(qint64 capacity, int changes, int repeats)
{
    const ArrayLayout layout[] = {
        {0, ArrayLayout::BinaryForm, QStringLiteral("records"), capacity},
        {-1, 0, QString(), 0},
    };
    DatabaseInfo info;
    info.formatVersion = 275;
    const int db = createDatabase(info, layout, -1);

    // One object at the highest id: the slot vector then spans the capacity.
    beginContext(db);
    ObjectId last = ObjectId(capacity - 1);
    addObject(0, last, ObjectPtr<>(new Record), db);
    commitContext(db);

    Timing add, modify, remove;
    for (int r = 0; r < repeats; ++r) {
        std::vector<ObjectId> ids(size_t(changes), NoObject);
        const Timing a = timeCommit(db, [&] {
            for (ObjectId &id : ids)
                addObject(0, id, ObjectPtr<>(new Record), db);
        });
        const Timing m = timeCommit(db, [&] {
            for (ObjectId id : ids) {
                ObjectPtr<Record> record = editObject(0, id, db);
                ++record->value;
            }
        });
        const Timing d = timeCommit(db, [&] {
            for (ObjectId id : ids)
                removeObject(0, findObjectInContext(0, id, db), db);
        });
        add.edit += a.edit, add.commit += a.commit;
        modify.edit += m.edit, modify.commit += m.commit;
        remove.edit += d.edit, remove.commit += d.commit;
    }
    deleteDatabase(db);

    const auto print = [&](const char *kind, const Timing &t) {
        std::printf("%10lld %8d %-7s %12.1f %12.1f %10.3f\n", (long long)capacity, changes, kind, t.edit / repeats,
                    t.commit / repeats, t.commit / repeats / changes);
    };
    print("add", add);
    print("modify", modify);
    print("remove", remove);
}

} // namespace

int main()
{
    std::printf("%10s %8s %-7s %12s %12s %10s\n", "capacity", "changes", "kind", "edit us", "commit us",
                "us/object");
    for (qint64 capacity : {qint64(1000), qint64(1000000)}) {
        for (int changes : {1, 100, 10000}) {
            if (changes >= capacity) {
                std::printf("%10lld %8d (more changes than the array can hold)\n", (long long)capacity, changes);
                continue;
            }
            run(capacity, changes, changes == 1 ? 2000 : changes == 100 ? 200 : 5);
        }
    }
    return 0;
}
