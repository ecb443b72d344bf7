// Linked into every test program. A program a test starts, directly or detached (the monitor a
// crash starts, the reporter the monitor starts), writes its sanitizer reports to a file of the
// test's in STRELL_CHILD_SANITIZER_DIR, which the suite's last test, child_sanitizer_reports, fails
// on; no test has to read a child's standard error or exit status for its reports to count. The
// test's own sanitizer has read its options before this runs, so its reports stay on its
// standard error and fail it as before.
#include <cerrno>
#include <cstdlib>
#include <string>

#include <sys/stat.h>

namespace {

struct ChildSanitizerReports {
    ChildSanitizerReports()
    {
        const char *chosen = std::getenv("STRELL_CHILD_SANITIZER_DIR");
        const std::string folder = chosen && *chosen ? chosen : STRELL_CHILD_SANITIZER_DIR;
        // Open to every user: the permission tests' children run as the unprivileged user.
        if (::mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST)
            ::chmod(folder.c_str(), 01777);
        // The sanitizer adds the process id to this prefix.
        const std::string prefix = folder + "/" + program_invocation_short_name;
        for (const char *name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"}) {
            const char *options = std::getenv(name);
            std::string value = options && *options ? std::string(options) + ":" : std::string();
            value += "log_path=" + prefix;
            ::setenv(name, value.c_str(), 1);
        }
    }
};

const ChildSanitizerReports childSanitizerReports;

} // namespace
