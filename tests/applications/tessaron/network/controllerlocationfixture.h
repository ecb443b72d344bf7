#pragma once

// For the tests of what shows a location's controllers: project files written once into files,
// and for each test a location opened with its own project store, a recording prompt and a node
// controller on loopback. open() in init(), close() in cleanup() once the test's own objects that
// hold the node controller are gone.

#include "../commands/showfixture.h"
#include "nodecontrollertesting.h"

#include "draftelprojectfiles.h"
#include "recordingprompt.h"

#include "commands/importdraftelprojectscommand.h"
#include "model/draftelprojectstore.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

struct ControllerLocationFixture
{
    // Lives for the whole test: the project files the tests import.
    QTemporaryDir files;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<RecordingPrompt> prompt;
    NodeTesting::ManualClock *clock = nullptr;
    std::unique_ptr<NodeController> nodes;

    // The project file of the name in files.
    QString file(const QString &name) const { return files.filePath(name + QStringLiteral(".tolm")); }

    void open()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        QVERIFY(DraftelProjectFiles::makeStoreCurrent(dir->filePath(QStringLiteral("sync"))));
        ShowTest::openLocation();
        prompt = std::make_unique<RecordingPrompt>();
        nodes = NodeTesting::startOnLoopback(&clock);
    }

    void close()
    {
        nodes.reset();
        clock = nullptr;
        prompt.reset();
        ShowFixture::close();
        DraftelProjectStore::instance()->deleteEntry();
        dir.reset();
    }

    // Imports the named project files as the user would, leaving nothing to undo.
    void import(const QStringList &names)
    {
        QStringList paths;
        for (const QString &name : names)
            paths << file(name);
        QVERIFY(ShowTest::pushIfExecutable(new ImportDraftelProjectsCommand(paths)));
        UndoController::instance()->clear();
        QCoreApplication::sendPostedEvents();
    }
};
