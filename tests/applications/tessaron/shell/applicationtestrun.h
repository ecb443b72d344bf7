#pragma once

// The tests that run inside the real application object, made once per process as the program
// makes it: the launch dialog its start asks for is swallowed, so nothing waits for a user. Also
// the steps in the program's dialogs that several of them take.

#include "shell/applicationlaunchedevent.h"
#include "shell/showlaunchdialogevent.h"
#include "shell/tessaronapp.h"
#include "shellwidgets/editusersdialog.h"
#include "shellwidgets/veskpreferences.h"

#include "programhome.h"

#include "freeport.h"


#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

// Swallows the launch dialog requests (a modal loop) and counts them.
class LaunchDialogCatcher : public QObject
{
public:
    int requests = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != ShowLaunchDialogEvent::eventType())
            return false;
        ++requests;
        return true;
    }
};

// An opened location starts the sync server: on a port nothing else holds, so that tests run side
// by side never meet a modal "Error" box about a taken port.
inline void useFreeSyncPort()
{
    VeskPreferences::instance()->setValue(VeskPreferences::WebServerPort, int(freeLoopbackPort()));
}

// In the users' list, makes the user of that name current and clicks Delete, as a user does.
inline void deleteUserNamed(EditUsersDialog *users, const QString &name)
{
    const QAbstractItemModel *model = users->table()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data().toString() == name)
            users->table()->setCurrentIndex(model->index(row, 0));
    }
    users->deleteButton()->click();
}

// The shown tool button of window that carries the action of that object name, as a user sees
// it; null when none is shown.
inline QToolButton *shownButtonOf(QWidget *window, const QString &actionName)
{
    auto *action = window->findChild<QAction *>(actionName);
    QToolButton *button = nullptr;
    for (QToolButton *candidate : window->findChildren<QToolButton *>()) {
        if (action && candidate->defaultAction() == action && candidate->isVisible())
            button = candidate;
    }
    return button;
}

// Delivers the start's launch event to app with catcher in place, runs a Test object (after
// prepare(test)) and destroys the application; the result is QTest's.
template <typename Test, typename Prepare>
int runInApplication(TessaronApp *app, LaunchDialogCatcher &catcher, int argc, char **argv, Prepare prepare)
{
    useFreeSyncPort();
    app->installEventFilter(&catcher);
    QCoreApplication::sendPostedEvents(app, ApplicationLaunchedEvent::eventType());
    int result = 0;
    {
        Test test;
        prepare(test);
        result = QTest::qExec(&test, argc, argv);
    }
    app->removeEventFilter(&catcher);
    TessaronApp::destroyInstance();
    return result;
}

template <typename Test>
int runInApplication(TessaronApp *app, LaunchDialogCatcher &catcher, int argc, char **argv)
{
    return runInApplication<Test>(app, catcher, argc, argv, [](Test &) {});
}

// A Test run inside the real program in a private home of its own: before() runs in the home
// before the application object is made (settings, names), prepare(test) before the test runs.
// The application is made as main() makes it, from the program's name alone.
template <typename Test, typename Before, typename Prepare>
int runInProgram(int argc, char **argv, Before before, Prepare prepare)
{
    ProgramHome home;
    if (!home.prepare())
        return 2;
    home.enter();
    before();
    static int appArgc = 1;
    static char *appArgv[] = {argv[0], nullptr};
    TessaronApp *app = TessaronApp::createInstance(appArgc, appArgv);
    if (!app)
        return 3;
    LaunchDialogCatcher catcher;
    return runInApplication<Test>(app, catcher, argc, argv, prepare);
}

template <typename Test, typename Before>
int runInProgram(int argc, char **argv, Before before)
{
    return runInProgram<Test>(argc, argv, before, [](Test &) {});
}
