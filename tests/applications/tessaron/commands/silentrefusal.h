#pragma once

// The check of a command that its canExecute refuses without a message: the pushing rule drops
// it, no box is shown, the stack stays empty and the location unchanged.

#include "showfixture.h"

#include "recordingprompt.h"

#include "commandroundtrip.h"

#include <QtTest>

namespace ShowTest {

inline void verifyRefusedSilently(ArchiveCommand *command)
{
    const ShowSnapshot::Snapshot before = ShowSnapshot::take();
    RecordingPrompt prompt;
    QVERIFY(!pushIfExecutable(command));
    QCOMPARE(prompt.shown.size(), 0);
    QCOMPARE(UndoController::instance()->stack()->count(), 0);
    QCOMPARE(ShowSnapshot::take().content(), before.content());
}

} // namespace ShowTest
