// A start while another process holds the program's guard makes no application: it says why in
// one box and ends with exit code 0, before anything of a location is touched.

#include "shell/programconstants.h"
#include "shell/tessaronapp.h"

#include "programhome.h"
#include "recordingprompt.h"

#include "platform/namedlock.h"

#include <QtTest>

class tst_SecondStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusedWhileTheGuardIsHeld();
};

void tst_SecondStart::refusedWhileTheGuardIsHeld()
{
    Platform::NamedLock holder(ProgramConstants::singleInstanceKey());
    QVERIFY(holder.tryLock());
    RecordingPrompt prompt;
    char name[] = "tst_secondstart";
    char *argv[] = {name, nullptr};
    int argc = 1;
    QCOMPARE(TessaronApp::createInstance(argc, argv), nullptr);
    QCOMPARE(TessaronApp::instance(), nullptr);
    QCOMPARE(TessaronApp::startupExitCode(), 0);
    QCOMPARE(prompt.shown.size(), 1);
    QCOMPARE(prompt.shown[0].title, QStringLiteral("Error"));
    QCOMPARE(prompt.shown[0].text,
             QStringLiteral("An instance of this program is already running.\nPlease close it and try again."));
    QVERIFY(holder.isLocked());
}

int main(int argc, char **argv)
{
    // The guard lives in the runtime folder: this test's own, beside other tests' programs.
    ProgramHome home;
    if (!home.prepare())
        return 2;
    home.enter();
    tst_SecondStart test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_secondstart.moc"
