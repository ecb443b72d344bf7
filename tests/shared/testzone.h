#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstdlib>
#include <ctime>

// Tests that change the time zone while they run. QtTest's watchdog thread reads the environment
// as each test function starts, and glibc's setenv reallocates the environment when it adds a
// name, under the reader's feet. So TZ is put into the environment before main() starts any
// thread (TEST_ZONE_RESERVE), and from then on only its value is replaced, never removed.
namespace TestZone {

// TZ as the test program found it (null when unset).
inline const QByteArray &original()
{
    static const QByteArray zone = qgetenv("TZ");
    return zone;
}

// What an unset TZ means to the C library.
constexpr const char *systemZone = ":/etc/localtime";

inline void set(const char *posixZone)
{
    setenv("TZ", posixZone, 1);
    tzset();
}

inline void restore()
{
    set(original().isNull() ? systemZone : original().constData());
}

struct Reserve
{
    Reserve()
    {
        if (original().isNull())
            setenv("TZ", systemZone, 1);
    }
};

} // namespace TestZone

// At namespace scope in the test's source, so it runs before main().
#define TEST_ZONE_RESERVE static const TestZone::Reserve testZoneReserve;
