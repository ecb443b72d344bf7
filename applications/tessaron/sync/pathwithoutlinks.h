#pragma once

#include <string_view>

// Opens a file below a folder without following a symbolic link on any part of its path: a
// link inside the sync content folder could otherwise hand out any file the program can read.
//
// With openat2's RESOLVE_NO_SYMLINKS where the kernel has it (Linux 5.6); where it answers
// ENOSYS, which is remembered, or EPERM (a container's filter), the path is walked one part at a
// time with O_NOFOLLOW. Either way a link on any part fails with ELOOP, and the path may not
// climb above the folder (EXDEV).
class PathWithoutLinks
{
public:
    enum Method { Automatic, Openat2, EachPart };

    // relative: below folder, without a leading "/", parts separated by "/". flags: open's, such
    // as O_RDONLY | O_NONBLOCK; O_NOFOLLOW and O_CLOEXEC are added. The descriptor or -1 with
    // errno set.
    static int open(int folder, std::string_view relative, int flags, Method method = Automatic);
};
