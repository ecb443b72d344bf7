// A program that links the crash client and crashes on purpose, for the crash monitor's tests:
//   crashingprogram <monitor folder> <service key> <mode> [--file-size-limit <bytes>]
// Modes: null, abort, qfatal, divide (an integer division by zero), thread-null, overflow-thread
// (a stack overflow on a second thread), overflow-main (one on the main thread), out-of-memory
// (allocations under an address-space limit a little above what the process has, until one
// fails and nobody catches it), two-threads, idle-threads (40 idle threads, then a null write), exit (a clean end), wait
// (until killed), null-on-input (a null write once a line comes on standard input), layout (a
// thread on a stack given inside a larger mapping with a marker above it and one in its
// thread-local storage, printing its frame's address; the maps, as the crash finds them, into
// the file CRASHING_PROGRAM_MAPS; a null write), crash-in-start:<µs> (a null
// write on another thread that many microseconds after the client's handlers are installed),
// crash-at-ready-wait (the same once the client's start-up semaphore exists), offer (offers the
// unreported dumps, prints "offered <count>" and ends), watch (an event loop that watches the
// monitor, prints "monitor gone, restarted <0|1>" and the new "monitor <pid>" when it ends, and
// writes to null once a line comes on standard input), instance-null (takes the main program's
// single-instance lock, prints "instance lock held|refused", then a null write).
// CRASHING_PROGRAM_LOCATION names an open location for the record. It prints "client
// active|inactive", "monitor <pid>" and "tracer <pid>" (the process it admitted to examine it)
// once the client is made, and "crashing <tid>" before a crash. It plays the main program: its
// record holds the main program's identity, and its process the main program's name, which the
// reporter looks for in a dump.

#include "crashtestidentity.h"

#include "platform/crashclient.h"
#include "platform/namedlock.h"
#include "platform/sharedclientrecord.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QUuid>

#include <atomic>
#include <chrono>
#include <csignal>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <new>
#include <string>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Page zero: never mapped. Read through a volatile so that nothing proves the write away.
std::uintptr_t volatile g_nowhere = 8;
// Deeper than any stack: read through a volatile so that the recursion has an end on paper.
int volatile g_depthLimit = 1 << 30;
char *volatile g_heapMarker = nullptr;

void announce()
{
    std::printf("crashing %ld\n", static_cast<long>(::syscall(SYS_gettid)));
    std::fflush(stdout);
}

// The sanitizers would report the write themselves and end the program another way.
__attribute__((noinline, no_sanitize("address", "undefined"))) void crashByNullWrite()
{
    announce();
    *reinterpret_cast<volatile int *>(g_nowhere) = 1;
}

__attribute__((noinline)) void crashByAbort()
{
    announce();
    std::abort();
}

__attribute__((noinline)) void crashByQFatal()
{
    announce();
    qFatal("crashing program: a fatal message");
}

// Both read through a volatile, so that the division is done (1 / x needs none).
int volatile g_dividend = 1;
int volatile g_divisor = 0;

// The undefined-behaviour sanitizer would report the division itself and end the program another
// way.
__attribute__((noinline, no_sanitize("undefined"))) int crashByDivision()
{
    announce();
    return g_dividend / g_divisor;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
extern "C" void *__libc_malloc(std::size_t size);
// The sanitizers' allocator ends the program with a report of its own when it runs out; the C
// library's fails as the program's own would, and the failed new throws.
void *allocateBlock(std::size_t size)
{
    void *block = __libc_malloc(size);
    if (!block)
        throw std::bad_alloc();
    return block;
}
#else
void *allocateBlock(std::size_t size)
{
    return new char[size];
}
#endif

void *volatile g_kept = nullptr;

// Allocates until the address space is used up: the last new throws, nobody catches it, and
// terminate aborts.
__attribute__((noinline)) void exhaustMemory()
{
    announce();
    long pages = 0;
    if (std::FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    rlimit limit;
    ::getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + (rlim_t(64) << 20);
    if (pages <= 0 || ::setrlimit(RLIMIT_AS, &limit) != 0)
        std::_Exit(3);
    for (;;) {
        void **block = static_cast<void **>(allocateBlock(std::size_t(1) << 20));
        *block = g_kept;
        g_kept = block;
    }
}

// On the thread's own stack: the address sanitizer would move the text to a stack of its own.
__attribute__((noinline, no_sanitize("address"))) void crashWithStackMarker()
{
    volatile char stackMarker[] = "VELMORA-STACK-MARKER";
    (void)stackMarker[0];
    crashByNullWrite();
    (void)stackMarker[1];
}

// Uses up the thread's stack; only a handler on a stack of its own can still run.
__attribute__((noinline, no_sanitize("address", "undefined"))) int overflow(int depth)
{
    volatile char frame[4096];
    frame[0] = char(depth);
    if (depth >= g_depthLimit)
        return frame[0];
    return overflow(depth + 1) + frame[0];
}

void overflowOnSecondThread()
{
    Platform::CrashClient::prepareThread();
    announce();
    overflow(0);
}

__attribute__((noinline)) void crashOnSecondThread()
{
    Platform::CrashClient::prepareThread();
    crashByNullWrite();
}

// Built in the heap byte by byte, so that the text lies nowhere else in the process.
void writeHeapMarker()
{
    const char shifted[] = "WFMNPSB.IFBQ.NBSLFS";
    const std::size_t length = sizeof shifted - 1;
    g_heapMarker = static_cast<char *>(std::malloc(length + 1));
    for (std::size_t i = 0; i < length; ++i)
        g_heapMarker[i] = shifted[i] == '.' ? '-' : char(shifted[i] - 1);
    g_heapMarker[length] = 0;
}

// Built byte by byte, so that the text lies nowhere else in the process.
void writeShifted(char *to, const char *shifted)
{
    for (; *shifted; ++shifted)
        *to++ = *shifted == '.' ? '-' : char(*shifted - 1);
    *to = 0;
}

// Of the thread on the given stack: its thread-local storage lies just below its thread pointer.
thread_local char t_localMarker[32];
std::uintptr_t volatile g_givenFrame = 0;

// Its frame on the thread's own stack: the address sanitizer would move it to a stack of its own.
__attribute__((no_sanitize("address"))) void *idleOnGivenStack(void *started)
{
    writeShifted(t_localMarker, "WFMNPSB.UISFBE.MPDBM.NBSLFS");
    volatile char frame = 0;
    g_givenFrame = reinterpret_cast<std::uintptr_t>(&frame);
    static_cast<std::atomic<bool> *>(started)->store(true);
    for (;;)
        ::pause();
    return nullptr;
}

void crashWithLayout()
{
    constexpr std::size_t given = 1 << 20;
    constexpr std::size_t above = 1 << 20;
    char *region = static_cast<char *>(::mmap(nullptr, given + above, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (region == MAP_FAILED)
        std::abort();
    // Well above the stack's top, where the thread's control block lies.
    writeShifted(region + given + 64 * 1024, "WFMNPSB.BCPWF.TUBDL.NBSLFS");
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstack(&attributes, region, given);
    std::atomic<bool> started{false};
    pthread_t thread;
    if (pthread_create(&thread, &attributes, idleOnGivenStack, &started) != 0)
        std::abort();
    while (!started.load())
        std::this_thread::yield();
    std::printf("given stack %llx %llx frame %llx\n", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(region)),
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(region + given)),
                static_cast<unsigned long long>(g_givenFrame));
    std::fflush(stdout);
    std::FILE *maps = std::fopen("/proc/self/maps", "r");
    std::FILE *copy = std::fopen(qgetenv("CRASHING_PROGRAM_MAPS").constData(), "w");
    if (!maps || !copy)
        std::abort();
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, maps)) > 0)
        std::fwrite(buffer, 1, got, copy);
    std::fclose(maps);
    std::fclose(copy);
    crashByNullWrite();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: crashingprogram <monitor folder> <key> <mode> [--file-size-limit <bytes>]\n");
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[3]);
    ::prctl(PR_SET_NAME, "velmora_tessaron");
    if (argc == 6 && std::strcmp(argv[4], "--file-size-limit") == 0) {
        // Inherited by the monitor, which this program starts.
        const rlimit limit{rlim_t(std::atoll(argv[5])), rlim_t(std::atoll(argv[5]))};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    writeHeapMarker();

    // crash-in-start:<µs>: a fault that many microseconds after the crash handlers go in, while
    // the client may still be starting the monitor or waiting for it.
    if (mode.startsWith(QLatin1String("crash-in-start:"))) {
        const long delay = mode.mid(15).toLong();
        struct sigaction initial;
        ::sigaction(SIGSEGV, nullptr, &initial);
        std::thread([delay, initial] {
            struct sigaction current;
            do {
                ::sigaction(SIGSEGV, nullptr, &current);
            } while (current.sa_sigaction == initial.sa_sigaction);
            std::this_thread::sleep_for(std::chrono::microseconds(delay));
            crashByNullWrite();
        }).detach();
    }
    // crash-at-ready-wait: a fault as soon as the start-up semaphore exists, the moment the
    // client is about to start the monitor and wait for it.
    if (mode == QLatin1String("crash-at-ready-wait")) {
        // Its name ends in a random part.
        const std::string semaphore = "sem.semaphore_" + std::string(argv[2]) + "_" + std::to_string(::getpid()) + "_";
        std::thread([semaphore] {
            for (;;) {
                DIR *folder = ::opendir("/dev/shm");
                bool found = false;
                while (dirent *entry = folder ? ::readdir(folder) : nullptr)
                    found = found || std::strncmp(entry->d_name, semaphore.c_str(), semaphore.size()) == 0;
                if (folder)
                    ::closedir(folder);
                if (found)
                    break;
            }
            crashByNullWrite();
        }).detach();
    }

    unsigned char *record = SharedClientRecord::setSharedClientInfoKey(QCoreApplication::applicationPid());
    // With CRASHING_PROGRAM_LOCATION set, the record names the program and that open location, as
    // the main program's does.
    const QString location = QString::fromLocal8Bit(qgetenv("CRASHING_PROGRAM_LOCATION"));
    if (record && !location.isEmpty()) {
        SharedClientRecord::writeIdentity(record, crashTestIdentity());
        SharedClientRecord::writeProject(record, location, QUuid(QStringLiteral("{1a2b3c4d-5e6f-7081-92a3-b4c5d6e7f809}")));
    }
    Platform::CrashClientSettings settings;
    settings.monitorFolder = QString::fromLocal8Bit(argv[1]);
    settings.monitorExecutable = QStringLiteral("velmora_monitor");
    settings.serviceName = QString::fromLocal8Bit(argv[2]);
    Platform::CrashClient client(settings);
    std::printf("client %s\nmonitor %lld\ntracer %lld\n", client.isActive() ? "active" : "inactive",
                static_cast<long long>(client.monitorProcessId()), static_cast<long long>(client.admittedTracer()));
    std::fflush(stdout);

    if (mode == QLatin1String("null")) {
        crashByNullWrite();
    } else if (mode == QLatin1String("instance-null")) {
        Platform::NamedLock instance(QStringLiteral("TessaronAppSingleInstance-{4f399bd2-97c1-4944-8232-9ba21a2d22b3}"));
        std::printf("instance lock %s\n", instance.tryLock() ? "held" : "refused");
        std::fflush(stdout);
        crashByNullWrite();
    } else if (mode == QLatin1String("layout")) {
        crashWithLayout();
    } else if (mode == QLatin1String("null-on-input")) {
        char line[16];
        if (std::fgets(line, sizeof line, stdin))
            crashByNullWrite();
    } else if (mode == QLatin1String("abort")) {
        crashByAbort();
    } else if (mode == QLatin1String("qfatal")) {
        crashByQFatal();
    } else if (mode == QLatin1String("divide")) {
        crashByDivision();
    } else if (mode == QLatin1String("overflow-main")) {
        announce();
        overflow(0);
    } else if (mode == QLatin1String("out-of-memory")) {
        exhaustMemory();
    } else if (mode == QLatin1String("thread-null")) {
        std::thread(crashOnSecondThread).join();
    } else if (mode == QLatin1String("overflow-thread")) {
        std::thread(overflowOnSecondThread).join();
    } else if (mode == QLatin1String("two-threads")) {
        std::atomic<int> waiting{2};
        auto crashTogether = [&waiting] {
            Platform::CrashClient::prepareThread();
            --waiting;
            while (waiting.load() > 0) {
            }
            crashByNullWrite();
        };
        std::thread first(crashTogether);
        std::thread second(crashTogether);
        first.join();
        second.join();
    } else if (mode == QLatin1String("idle-threads")) {
        std::mutex lock;
        std::condition_variable never;
        std::atomic<int> started{0};
        std::vector<std::thread> idle;
        for (int i = 0; i < 40; ++i) {
            idle.emplace_back([&] {
                std::unique_lock<std::mutex> guard(lock);
                ++started;
                never.wait(guard, [] { return false; });
            });
        }
        while (started.load() < 40)
            std::this_thread::yield();
        crashWithStackMarker();
        for (std::thread &thread : idle)
            thread.detach();
    } else if (mode == QLatin1String("watch")) {
        int appArgc = 1;
        QCoreApplication app(appArgc, argv);
        Platform::CrashClient::watchMonitor(&app, [&client](bool restarted) {
            std::printf("monitor gone, restarted %d\nmonitor %lld\n", restarted ? 1 : 0,
                        static_cast<long long>(client.monitorProcessId()));
            std::fflush(stdout);
        });
        QSocketNotifier input(0, QSocketNotifier::Read);
        QObject::connect(&input, &QSocketNotifier::activated, [] {
            char line[16];
            if (std::fgets(line, sizeof line, stdin))
                crashByNullWrite();
        });
        app.exec();
    } else if (mode == QLatin1String("offer")) {
        std::printf("offered %d\n", Platform::CrashClient::offerUnreportedDumps());
    } else if (mode == QLatin1String("wait") || mode.startsWith(QLatin1String("crash-in-start:"))
               || mode == QLatin1String("crash-at-ready-wait")) {
        for (;;)
            ::pause();
    } else if (mode != QLatin1String("exit")) {
        std::fprintf(stderr, "unknown mode %s\n", argv[3]);
        return 2;
    }
    std::free(g_heapMarker);
    return 0;
}
