// Cost per occurrence of the schedule model's setRange over a 42-day range (the month view) with
// 1, 20 and 200 daily schedules (200 is the capacity), from an empty table each time, and of the
// step to the next range. The cost per occurrence should stay flat: the last line prints the
// ratio of the cost per occurrence at 200 schedules to that at 1 (goal: at most 1.5), each the
// best of its rounds.

#include "model/schedule.h"
#include "model/scheduleoperations.h"
#include "model/showdatabase.h"
#include "model/showdatabaselayout.h"
#include "schedules/schedulemodel.h"

#include "archive/archive.h"
#include "archive/databases.h"
#include "archive/edittransaction.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

double microsecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

const QDate First(2024, 6, 3);

void fill(int schedules)
{
    Archive::EditTransaction transaction(0);
    for (int n = 0; n < schedules; ++n) {
        Archive::ObjectPtr<Vesk::Schedule> s =
            VeskOperations::newSchedule(QDateTime(First.addDays(-30), QTime(n % 24, (n * 7) % 60), Qt::UTC), 1800);
        s->setRecurrence(Vesk::ScheduleRecurrence::everyNDays(1));
        s->setUntilDate(First.addDays(400));
        Archive::ObjectId id = Archive::NoObject;
        VeskOperations::addSchedule(s, id);
    }
    transaction.commit();
}

struct Figures
{
    double perOccurrence = 0;
    double stepPerOccurrence = 0;
    std::size_t occurrences = 0;
};

Figures measure(int schedules)
{
    Vesk::ShowDatabase::create(0);
    Vesk::ShowDatabase::ensureFixedObjects(0);
    fill(schedules);
    // The best round of many: on a shared machine the other rounds measure the neighbours.
    const int rounds = std::max(40, 4000 / schedules);
    Figures f;
    double best = 0;
    double bestStep = 0;
    for (int r = 0; r < rounds; ++r) {
        ScheduleModel model;
        auto start = Clock::now();
        model.setDateRange(First, First.addDays(42));
        const double total = microsecondsSince(start);
        f.occurrences = model.size();
        start = Clock::now();
        model.setDateRange(First.addDays(42), First.addDays(84));
        const double step = microsecondsSince(start);
        best = r == 0 ? total : std::min(best, total);
        bestStep = r == 0 ? step : std::min(bestStep, step);
    }
    f.perOccurrence = best / double(f.occurrences);
    f.stepPerOccurrence = bestStep / double(f.occurrences);
    Archive::deleteDatabase(0);
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Figures first;
    Figures last;
    for (const int schedules : {1, 20, 200}) {
        const Figures f = measure(schedules);
        std::printf("%3d daily schedules: %6zu occurrences, setRange %.2f us per occurrence, next range %.2f us\n",
                    schedules, f.occurrences, f.perOccurrence, f.stepPerOccurrence);
        if (schedules == 1)
            first = f;
        last = f;
    }
    std::printf("ratio 200/1 per occurrence: setRange %.2f, next range %.2f (goal <= 1.5)\n",
                last.perOccurrence / first.perOccurrence, last.stepPerOccurrence / first.stepPerOccurrence);
    return 0;
}
