/*
 * Opens a path below a folder descriptor while refusing links, either with one openat2 call or by
 * walking the parts with openat. open() picks the way, and both give a close-on-exec descriptor,
 * or -1 with errno set.
 */
#include "sync/pathwithoutlinks.h"

#include <atomic>
#include <cerrno>
#include <string>

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Shared by all threads. It guards no other data, so relaxed order is enough: a thread that misses
// it just tries openat2 once more.
std::atomic<bool> openat2Missing{false};

// One part's name, NUL-terminated, without an allocation for any usual name.
struct PartName
{
    // Holds a name of up to 255 bytes and its NUL; a longer one leaves the text unset.
    char text[256];
    bool fits;

    explicit PartName(std::string_view part)
        : fits(part.size() < sizeof text)
    {
        if (fits) {
            part.copy(text, part.size());
            text[part.size()] = '\0';
        }
    }
};

// What openat2 reports for a link on the way: O_NOFOLLOW with O_DIRECTORY says ENOTDIR.
int failure(int folder, const char *name, int error)
{
    struct stat status {};
    if (error == ENOTDIR && ::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode))
        error = ELOOP;
    // Set last, since fstatat may have changed errno.
    errno = error;
    return -1;
}

int openEachPart(int folder, std::string_view relative, int flags)
{
    // Either the caller's folder or a descriptor opened here; only the latter is closed.
    int current = folder;
    for (;;) {
        const size_t slash = relative.find('/');
        const std::string_view part = relative.substr(0, slash);
        // "a//b" is "a/b", as the kernel reads it.
        if (part.empty() && slash != std::string_view::npos) {
            relative.remove_prefix(slash + 1);
            continue;
        }
        const PartName name(part);
        if (!name.fits || part.empty() || part == "." || part == "..") {
            if (current != folder)
                ::close(current);
            // A trailing slash leaves an empty last part, so "a/" gives ENOENT.
            errno = !name.fits ? ENAMETOOLONG : part.empty() ? ENOENT : EXDEV;
            return -1;
        }
        const bool last = slash == std::string_view::npos;
        // Folders on the way need no read permission with O_PATH; the caller's flags go to the
        // last part alone.
        const int fd = last ? ::openat(current, name.text, flags | O_NOFOLLOW | O_CLOEXEC)
                            : ::openat(current, name.text, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int error = errno;
        const int result = fd < 0 ? failure(current, name.text, error) : fd;
        // Kept because close may change errno.
        const int kept = errno;
        if (current != folder)
            ::close(current);
        if (result < 0 || last) {
            errno = kept;
            return result;
        }
        current = result;
        relative.remove_prefix(slash + 1);
    }
}

int openWithOpenat2(int folder, std::string_view relative, int flags)
{
    thread_local std::string path;
    // A string_view need not end in a NUL, which the system call needs.
    path.assign(relative);
    open_how how{};
    how.flags = unsigned(flags | O_NOFOLLOW | O_CLOEXEC);
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_BENEATH;
    for (;;) {
        const long fd = ::syscall(SYS_openat2, folder, path.c_str(), &how, sizeof how);
        if (fd >= 0 || errno != EINTR)
            return int(fd);
    }
}

} // namespace

int PathWithoutLinks::open(int folder, std::string_view relative, int flags, Method method)
{
    if (method == EachPart || (method == Automatic && openat2Missing.load(std::memory_order_relaxed)))
        return openEachPart(folder, relative, flags);
    const int fd = openWithOpenat2(folder, relative, flags);
    // A caller that asked for Openat2 gets the kernel's answer without the fallback.
    if (fd >= 0 || method != Automatic)
        return fd;
    if (errno == ENOSYS) {
        openat2Missing.store(true, std::memory_order_relaxed);
        return openEachPart(folder, relative, flags);
    }
    // Some container filters answer a system call they do not know with EPERM; the walk then
    // decides, which also gives the file's own answer.
    if (errno == EPERM)
        return openEachPart(folder, relative, flags);
    return fd;
}
