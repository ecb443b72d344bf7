#pragma once

// The round trip every command test runs: do, undo, redo on an undo stack, with a snapshot of the
// open location after each step, and the checks that undo gives the location back and redo the
// state after the first do. Include from tests that link tessaron_commands.

#include "showsnapshot.h"

#include "commands/archivecommand.h"

#include <QUndoStack>
#include <QtTest>

#include <functional>
#include <memory>

namespace ShowSnapshot {

struct RoundTrip
{
    Snapshot before;
    Snapshot afterDo;
    Snapshot afterUndo;
    Snapshot afterRedo;
    // After each step: where the live usage tables and store counts differ from a recount.
    QStringList drift;
};

// Snapshots around doIt (which pushes the command on stack), stack's undo and its redo.
inline RoundTrip roundTrip(QUndoStack *stack, const std::function<void()> &doIt)
{
    RoundTrip r;
    r.before = take();
    const auto recount = [&](const char *step) {
        const QString difference = recountDifference();
        if (!difference.isEmpty())
            r.drift << QStringLiteral("after %1: ").arg(QLatin1String(step)) + difference;
    };
    doIt();
    r.afterDo = take();
    recount("do");
    stack->undo();
    r.afterUndo = take();
    recount("undo");
    stack->redo();
    r.afterRedo = take();
    recount("redo");
    return r;
}

// After undo the location is as before, after redo as after the first do (same ids, keys and
// contents); objects the command did not change keep their sequence numbers throughout; and
// after every step the usage tables and store counts are what the next open would count.
inline void verifyRoundTrip(const RoundTrip &r, bool withCounters = true)
{
    QVERIFY2(r.drift.isEmpty(), qPrintable(r.drift.join(QLatin1Char('\n'))));
    QVERIFY2(r.afterDo.content(withCounters) != r.before.content(withCounters), "the command changed nothing");
    QCOMPARE(r.afterUndo.content(withCounters), r.before.content(withCounters));
    QCOMPARE(r.afterRedo.content(withCounters), r.afterDo.content(withCounters));
    for (const auto &[where, bytes] : r.before.objects) {
        const auto after = r.afterDo.objects.find(where);
        if (after == r.afterDo.objects.end() || after->second != bytes)
            continue;
        const quint32 sequence = r.before.sequences.at(where);
        for (const Snapshot *s : {&r.afterDo, &r.afterUndo, &r.afterRedo}) {
            const auto found = s->sequences.find(where);
            QVERIFY2(found != s->sequences.end(), qPrintable(where));
            QVERIFY2(found->second == sequence, qPrintable(where + QStringLiteral(" was rewritten")));
        }
    }
}

// The pushing rule with another edit between the check and the push (interfere): the first
// execution fails, the location stays as interfere left it, and the stack records nothing.
inline void verifyFailedFirstExecution(QUndoStack *stack, ArchiveCommand *command, const std::function<void()> &interfere)
{
    std::unique_ptr<ArchiveCommand> owned(command);
    QVERIFY(owned->canExecute());
    interfere();
    const Snapshot before = take();
    const int count = stack->count();
    stack->push(owned.release());
    QCOMPARE(stack->count(), count);
    QCOMPARE(take().content(), before.content());
}

} // namespace ShowSnapshot
