#pragma once

#include "gui_kit/shellservices.h"

#include <QUuid>

// Shell services whose clipboard generation the test sets; installed for its lifetime.
class FakeShellServices : public ShellServices
{
public:
    FakeShellServices() { setInstance(this); }
    ~FakeShellServices() override { setInstance(nullptr); }

    QUuid clipboardGeneration() override { return generation; }
    // A copy elsewhere on the system: payloads of the old generation are stale from now on.
    void clipboardChanged() { generation = QUuid::createUuid(); }

    QUuid generation = QUuid::createUuid();
};
