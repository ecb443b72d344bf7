#pragma once

// Checks of permission refusals mean nothing to root, which may read and write anything, and CI
// runs as root. Their programs are registered with strell_add_test(... UNPRIVILEGED): ctest then
// runs them as an unprivileged user and sets STRELL_UNPRIVILEGED_RUN, so that a check meeting
// root there fails instead of skipping. Run by hand as root, such a check skips.

#include <QtGlobal>
#include <QtTest>

#include <unistd.h>

#define STRELL_REQUIRE_UNPRIVILEGED()                                                          \
    do {                                                                                       \
        if (::geteuid() == 0) {                                                                \
            if (qEnvironmentVariableIsSet("STRELL_UNPRIVILEGED_RUN"))                          \
                QFAIL("registered to run unprivileged, but runs as root");                     \
            QSKIP("permissions do not apply to root");                                         \
        }                                                                                      \
    } while (false)
