/*
 * Writes an ELF core file of a stopped process: registers as notes, then the pieces of memory a
 * debugger needs to unwind the stacks and find the libraries. writeOwn() makes a copy of the
 * crashing process, and the copy runs write(), which seizes the threads, parses the maps file,
 * gathers regions and streams the file before the threads are let go. Tables come from one private
 * mapping, because the C library's allocator may be locked by a thread that does not exist in the
 * copy. Failures travel back as the copy's exit code.
 */
#include "platform/coredump.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <elf.h>
#include <fcntl.h>
#include <initializer_list>
#include <link.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/procfs.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

namespace CoreDump {

namespace {

// Caps what one stack adds to the file. addStack() keeps the low end, next to the stack pointer,
// where the newest frames are.
constexpr std::uint64_t MaxStack = 8 * 1024 * 1024;
// Below the stack pointer: the red zone a leaf function may use without moving it.
constexpr std::uint64_t RedZone = 128;
// A thread's control block from its thread pointer on; glibc's is about 2.3 KiB.
constexpr std::uint64_t ControlBlockSize = 4096;
// The C library's and the loader's data may go on in an anonymous mapping (their .bss).
constexpr std::uint64_t MaxDataTail = 1024 * 1024;
// Sizes both thread tables of Attachment; threads found beyond it are not seized.
constexpr int MaxThreads = 8192;
constexpr int MaxLibraries = 4096;
constexpr std::size_t MaxNameLength = 4096;
constexpr std::size_t MapsCapacity = 16 * 1024 * 1024;
constexpr std::size_t CopyChunk = 1024 * 1024;
constexpr std::uint64_t Page = 4096;

// A failure comes back as -1 with the reason in errno, which the retry loops below compare with
// EINTR.
long sys(long number, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0, long f = 0)
{
    return ::syscall(number, a, b, c, d, e, f);
}

template <typename T> long arg(T *pointer)
{
    return long(reinterpret_cast<std::uintptr_t>(pointer));
}

void closeFd(int fd)
{
    if (fd >= 0)
        sys(SYS_close, fd);
}

std::int64_t monotonicMs()
{
    timespec now{};
    sys(SYS_clock_gettime, CLOCK_MONOTONIC, arg(&now));
    return std::int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Memory of its own, handed out front to back and returned whole.
class Arena
{
public:
    // A failed mapping leaves m_base null and take() then returns null, so callers test the tables
    // they receive, not the arena. The pages arrive zeroed and use no memory until they are
    // touched.
    explicit Arena(std::size_t size)
    {
        const long mapped = sys(SYS_mmap, 0, long(size), PROT_READ | PROT_WRITE,
                                MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (mapped != -1) {
            m_base = reinterpret_cast<char *>(mapped);
            m_size = size;
        }
    }
    ~Arena()
    {
        if (m_base)
            sys(SYS_munmap, arg(m_base), long(m_size));
    }
    Arena(const Arena &) = delete;
    Arena &operator=(const Arena &) = delete;

    // Rounds the start up to a multiple of 16, so with 20 bytes used the next block begins at 32.
    // No constructor runs, and a block lives until the arena goes. Comparing bytes with m_size
    // first keeps m_size - bytes from wrapping.
    template <typename T> T *take(std::size_t count)
    {
        const std::size_t at = (m_used + 15) & ~std::size_t(15);
        const std::size_t bytes = count * sizeof(T);
        if (!m_base || bytes > m_size || at > m_size - bytes)
            return nullptr;
        m_used = at + bytes;
        return reinterpret_cast<T *>(m_base + at);
    }

private:
    char *m_base = nullptr;
    std::size_t m_size = 0;
    std::size_t m_used = 0;
};

// "/proc/<pid>/<name>" without the formatting functions of the C library.
struct ProcPath
{
    char text[64];

    ProcPath(int pid, const char *name)
    {
        std::size_t at = 0;
        for (const char *p = "/proc/"; *p; ++p)
            text[at++] = *p;
        // Digits come out lowest first and are copied back in reverse. The do-while gives the
        // number 0 its single digit.
        char digits[16];
        int count = 0;
        unsigned value = unsigned(pid);
        do {
            digits[count++] = char('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (count > 0)
            text[at++] = digits[--count];
        text[at++] = '/';
        // The prefix, at most 10 digits and the slash take up to 17 of the 64 bytes. The bound
        // keeps one byte for the terminator and cuts a name that would not fit.
        for (const char *p = name; *p && at + 1 < sizeof text; ++p)
            text[at++] = *p;
        text[at] = 0;
    }
};

int openRead(const char *path, int flags = 0)
{
    return int(sys(SYS_openat, AT_FDCWD, arg(path), O_RDONLY | O_CLOEXEC | flags));
}

// The whole file into buffer; its length, or -1.
long readWhole(const char *path, char *buffer, std::size_t capacity)
{
    const int fd = openRead(path);
    if (fd < 0)
        return -1;
    // Files under /proc may arrive in several short reads, so reading goes on until the end or a
    // full buffer. A longer file is cut without notice, and an error after opening yields the
    // bytes read so far, possibly 0. No terminator is added.
    std::size_t length = 0;
    while (length < capacity) {
        const long got = sys(SYS_read, fd, arg(buffer + length), long(capacity - length));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        length += std::size_t(got);
    }
    closeFd(fd);
    return long(length);
}

// A write may take only part of the data, so the rest is offered again. A result of 0 counts as
// failure, since repeating it could loop forever.
bool writeAll(int fd, const void *data, std::size_t size)
{
    const char *bytes = static_cast<const char *>(data);
    while (size > 0) {
        const long written = sys(SYS_write, fd, arg(bytes), long(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= std::size_t(written);
    }
    return true;
}

// The register structures have the layout ptrace fills in, so addNotes() can copy them into the
// notes unchanged. fpRegisters has meaning only when fpValid is set.
struct Thread
{
    int id;
    bool fpValid;
    user_regs_struct registers;
    user_fpregs_struct fpRegisters;
};

struct Mapping
{
    std::uint64_t start;
    std::uint64_t end;
    std::uint64_t offset;
    bool readable;
    bool writable;
    bool executable;
    // Zero-terminated, in the text of the maps file; empty for anonymous memory.
    const char *path;
};

struct Region
{
    std::uint64_t start;
    std::uint64_t end;
    // The mapping it lies in, once cut to mappings.
    int mapping;
};

// Leaves p on the first character that is not a lower-case hex digit, which the caller then checks
// as the separator. Without any digit the result is 0.
std::uint64_t hexNumber(const char *&p)
{
    std::uint64_t value = 0;
    for (;; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9')
            value = value * 16 + std::uint64_t(c - '0');
        else if (c >= 'a' && c <= 'f')
            value = value * 16 + std::uint64_t(c - 'a' + 10);
        else
            return value;
    }
}

// Passes the rest of the current field and the spaces after it. At the end of the text it stays
// put, so calling it again on a short line does no harm.
void skipField(const char *&p)
{
    while (*p && *p != ' ')
        ++p;
    while (*p == ' ')
        ++p;
}

// Lines of "start-end perms offset dev inode [path]"; the text's line feeds become the paths' ends.
int parseMappings(char *text, std::size_t length, Mapping *mappings, int capacity)
{
    int count = 0;
    std::size_t at = 0;
    while (at < length && count < capacity) {
        char *line = text + at;
        std::size_t end = at;
        while (end < length && text[end] != '\n')
            ++end;
        // For a last line without a line feed this writes at text[length], so the buffer must be
        // one byte larger than the text.
        text[end] = 0;
        at = end + 1;
        const char *p = line;
        Mapping mapping{};
        mapping.start = hexNumber(p);
        if (*p++ != '-')
            continue;
        mapping.end = hexNumber(p);
        // The tests of p[0] to p[2] run left to right and stop at the terminator, so a line cut
        // off within its permissions is skipped rather than read past its end.
        if (*p++ != ' ' || mapping.end <= mapping.start || !p[0] || !p[1] || !p[2])
            continue;
        mapping.readable = p[0] == 'r';
        mapping.writable = p[1] == 'w';
        mapping.executable = p[2] == 'x';
        skipField(p);
        mapping.offset = hexNumber(p);
        // hexNumber() stopped on the space behind the offset, so this first call only crosses that
        // space; the next two pass the device and the inode.
        skipField(p);
        skipField(p);
        skipField(p);
        // The path is the rest of the line, spaces included. For anonymous memory p is already at
        // the terminator, which gives the empty string that later tests look for.
        mapping.path = p;
        mappings[count++] = mapping;
    }
    return count;
}

// The mapping holding address (its end is the next one's); mappings are in address order.
int mappingAt(const Mapping *mappings, int count, std::uint64_t address)
{
    // Finds the first mapping that ends above the address, then checks that it also starts at or
    // below it. With mappings 0x1000-0x3000 and 0x5000-0x6000, address 0x3000 leads to the second
    // one, whose start is too high, so the result is -1.
    int low = 0;
    int high = count;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (mappings[middle].end <= address)
            low = middle + 1;
        else
            high = middle;
    }
    return low < count && mappings[low].start <= address ? low : -1;
}

bool startsWith(const char *text, const char *prefix)
{
    while (*prefix) {
        if (*text++ != *prefix++)
            return false;
    }
    return true;
}

const char *baseName(const char *path)
{
    const char *base = path;
    for (const char *p = path; *p; ++p) {
        if (*p == '/')
            base = p + 1;
    }
    return base;
}

// Reads the other process through its mem file, where the file offset is the address. The two
// kinds of read differ in what an unreadable page means: read() fails as a whole, readOrZero()
// fills in zeros and goes on.
class Memory
{
public:
    explicit Memory(int pid) : m_fd(openRead(ProcPath(pid, "mem").text)) {}
    ~Memory() { closeFd(m_fd); }
    Memory(const Memory &) = delete;
    Memory &operator=(const Memory &) = delete;

    bool isOpen() const { return m_fd >= 0; }

    // On failure the buffer may already be partly filled, so callers must not use it.
    bool read(std::uint64_t address, void *buffer, std::size_t size) const
    {
        char *bytes = static_cast<char *>(buffer);
        while (size > 0) {
            const long got = sys(SYS_pread64, m_fd, arg(bytes), long(size), long(address));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            bytes += got;
            size -= std::size_t(got);
            address += std::uint64_t(got);
        }
        return true;
    }

    // What cannot be read is zeros, so that the file keeps its layout.
    void readOrZero(std::uint64_t address, char *buffer, std::size_t size) const
    {
        while (size > 0) {
            const long got = sys(SYS_pread64, m_fd, arg(buffer), long(size), long(address));
            if (got < 0 && errno == EINTR)
                continue;
            // After a failed read only the rest of that page is given up. At address 0x1f00 the
            // step is 0x100 bytes, and reading is tried again at 0x2000.
            std::size_t step = got > 0 ? std::size_t(got) : std::size_t(Page - address % Page);
            if (step > size)
                step = size;
            if (got <= 0)
                std::memset(buffer, 0, step);
            buffer += step;
            size -= step;
            address += step;
        }
    }

    // The length of a zero-terminated text of at most MaxNameLength bytes.
    bool textLength(std::uint64_t address, std::size_t &length) const
    {
        char chunk[256];
        length = 0;
        while (length < MaxNameLength) {
            if (!read(address + length, chunk, sizeof chunk)) {
                // The text may end just before an unreadable page: read byte by byte.
                char one = 0;
                // One byte is taken and the loop then tries a whole block at the next address, so
                // the slow path lasts only while a block would reach into the unreadable page.
                if (!read(address + length, &one, 1))
                    return false;
                if (one == 0)
                    return true;
                ++length;
                continue;
            }
            for (std::size_t i = 0; i < sizeof chunk; ++i) {
                if (chunk[i] == 0) {
                    length += i;
                    return true;
                }
            }
            length += sizeof chunk;
        }
        // No terminator turned up within the limit. The caller then leaves the name out instead of
        // following a damaged pointer further.
        return false;
    }

private:
    int m_fd = -1;
};

// Stops every thread of the process and keeps them stopped until it is destroyed.
class Attachment
{
public:
    explicit Attachment(Arena &arena)
        : threads(arena.take<Thread>(MaxThreads)), m_tried(arena.take<int>(MaxThreads)), m_entries(arena.take<char>(65536))
    {
    }
    ~Attachment()
    {
        // Only the first count entries were seized. Detaching with signal 0 lets each thread run
        // on without delivering anything to it.
        for (int i = 0; i < count; ++i)
            sys(SYS_ptrace, PTRACE_DETACH, threads[i].id, 0, 0);
    }
    Attachment(const Attachment &) = delete;
    Attachment &operator=(const Attachment &) = delete;

    // Also the threads started while the first ones were being stopped.
    Failure attach(int pid)
    {
        if (!threads || !m_tried || !m_entries)
            return Failure::NoMemory;
        // Threads not yet stopped can start others while the directory is being read, so it is
        // listed again until a pass finds nothing new. Eight passes bound the work against a
        // process that keeps starting threads.
        for (int pass = 0; pass < 8; ++pass) {
            const int fd = openRead(ProcPath(pid, "task").text, O_DIRECTORY);
            if (fd < 0)
                return Failure::NoProcess;
            bool found = false;
            for (;;) {
                const long got = sys(SYS_getdents64, fd, arg(m_entries), 65536);
                if (got <= 0)
                    break;
                for (long at = 0; at < got;) {
                    const auto *entry = reinterpret_cast<const dirent64 *>(m_entries + at);
                    at += entry->d_reclen;
                    // The entries "." and ".." have no leading digits, so they give 0 and are
                    // passed over.
                    int tid = 0;
                    for (const char *p = entry->d_name; *p >= '0' && *p <= '9'; ++p)
                        tid = tid * 10 + (*p - '0');
                    if (tid > 0 && isNew(tid)) {
                        found = true;
                        seize(tid);
                    }
                }
            }
            closeFd(fd);
            if (!found)
                break;
        }
        // Threads that could not be seized are left out one by one; the attempt fails as a whole
        // only when none could be stopped.
        if (count == 0)
            return Failure::Stop;
        for (int i = 0; i < count; ++i) {
            Thread &thread = threads[i];
            // General registers are required of each seized thread, since its stack is found
            // through them. Floating-point registers are optional and only clear fpValid when they
            // cannot be read.
            if (sys(SYS_ptrace, PTRACE_GETREGS, thread.id, 0, arg(&thread.registers)) != 0)
                return Failure::Registers;
            thread.fpValid = sys(SYS_ptrace, PTRACE_GETFPREGS, thread.id, 0, arg(&thread.fpRegisters)) == 0;
        }
        return Failure::None;
    }

    Thread *threads;
    int count = 0;

private:
    bool isNew(int tid)
    {
        for (int i = 0; i < m_triedCount; ++i) {
            if (m_tried[i] == tid)
                return false;
        }
        if (m_triedCount == MaxThreads)
            return false;
        // The id is recorded before seizing is tried, so a thread that refuses is not found new
        // again and the passes can end. The shared limit also keeps count within the threads
        // table.
        m_tried[m_triedCount++] = tid;
        return true;
    }

    void seize(int tid)
    {
        // Seizing alone does not stop a thread. The interrupt request does, and the wait below
        // returns once the stop has happened, which reading registers depends on.
        if (sys(SYS_ptrace, PTRACE_SEIZE, tid, 0, 0) != 0)
            return;
        Thread &thread = threads[count++];
        thread.id = tid;
        thread.fpValid = false;
        sys(SYS_ptrace, PTRACE_INTERRUPT, tid, 0, 0);
        int status = 0;
        // __WALL is needed because threads other than the main one do not report to a waiter as
        // ordinary children do.
        while (sys(SYS_wait4, tid, arg(&status), __WALL, 0) < 0 && errno == EINTR) {
        }
    }

    int *m_tried;
    char *m_entries;
    int m_triedCount = 0;
};

// A list with fixed capacity over arena memory it does not own. Entries may overlap and come in
// any order; cutToMappings() sorts and joins them later.
class Regions
{
public:
    Regions(Region *items, int capacity) : m_items(items), m_capacity(capacity) {}

    void add(std::uint64_t start, std::uint64_t end)
    {
        // Empty ranges and those beyond the capacity are dropped silently, so collectRegions() has
        // to size the table generously. The -1 stands until the region is tied to a mapping.
        if (end > start && m_count < m_capacity)
            m_items[m_count++] = {start, end, -1};
    }

    const Region *items() const { return m_items; }
    int count() const { return m_count; }

private:
    Region *m_items;
    int m_capacity;
    int m_count = 0;
};

// The used part of a stack: from just below the stack pointer to the top of its mapping. The
// kernel joins neighbouring anonymous mappings into one, so a thread's stack may share its
// mapping with the heap above it; the thread's control block (its thread pointer) sits at the
// top of a thread's stack, so nothing above it is taken.
void addStack(Regions &regions, const Mapping *mappings, int count, std::uint64_t stackPointer,
              std::uint64_t threadPointer)
{
    // A stack pointer outside any writable mapping, as after a wild jump, adds nothing rather than
    // failing the dump.
    const int at = mappingAt(mappings, count, stackPointer);
    if (at < 0 || !mappings[at].writable)
        return;
    const Mapping &mapping = mappings[at];
    // Starts below the stack pointer but not below the mapping, and avoids wrapping when the
    // pointer is smaller than the red zone.
    std::uint64_t low = stackPointer > RedZone ? stackPointer - RedZone : 0;
    if (low < mapping.start)
        low = mapping.start;
    std::uint64_t high = mapping.end;
    if (threadPointer > stackPointer && threadPointer < mapping.end) {
        // Rounds down after adding two pages, so at least one full page from the thread pointer on
        // is kept. A thread pointer of 0x7f0000001740 gives a cut at 0x7f0000003000.
        const std::uint64_t cut = (threadPointer + 2 * Page) & ~(Page - 1);
        if (cut < high)
            high = cut;
    }
    // A longer range loses its upper end, which holds the oldest frames.
    regions.add(low, high - low > MaxStack ? low + MaxStack : high);
}

void addControlBlock(Regions &regions, const Mapping *mappings, int count, std::uint64_t threadPointer)
{
    const int at = mappingAt(mappings, count, threadPointer);
    if (at < 0 || !mappings[at].readable)
        return;
    // Clipped to the mapping, as the block may lie less than 4096 bytes below its end.
    const std::uint64_t end = threadPointer + ControlBlockSize;
    regions.add(threadPointer, end < mappings[at].end ? end : mappings[at].end);
}

// The first page of every mapped ELF file: its headers and build id, by which a debugger knows
// the files as the ones that ran.
void addElfHeaders(Regions &regions, const Mapping *mappings, int count, const Memory &memory)
{
    for (int i = 0; i < count; ++i) {
        const Mapping &mapping = mappings[i];
        char magic[SELFMAG];
        // The cheap tests come first, so memory is read only for readable mappings that show the
        // start of a file. The magic bytes then rule out mapped data files and fonts.
        if (mapping.path[0] == '/' && mapping.offset == 0 && mapping.readable
            && memory.read(mapping.start, magic, sizeof magic) && std::memcmp(magic, ELFMAG, SELFMAG) == 0)
            regions.add(mapping.start, mapping.end - mapping.start > Page ? mapping.start + Page : mapping.end);
    }
}

// The loader's and the C library's writable data: their thread lists and the symbols a
// debugger's thread library reads.
void addRuntimeData(Regions &regions, const Mapping *mappings, int count)
{
    for (int i = 0; i < count; ++i) {
        const Mapping &mapping = mappings[i];
        const char *name = baseName(mapping.path);
        // The dot and the dash in the prefixes matter: a plain "libc" would also match names such
        // as libcrypto.
        if (!mapping.writable || (!startsWith(name, "ld-linux") && !startsWith(name, "libc.so") && !startsWith(name, "libc-")))
            continue;
        regions.add(mapping.start, mapping.end);
        if (i + 1 < count) {
            const Mapping &tail = mappings[i + 1];
            // The tail has to begin exactly where the file's data ends and have an empty path, so
            // a named area such as the heap is not taken for .bss.
            if (tail.start == mapping.end && tail.path[0] == 0 && tail.writable && tail.end - tail.start <= MaxDataTail)
                regions.add(tail.start, tail.end);
        }
    }
}

// The loader's list of libraries, as a debugger finds it: the program's headers and dynamic
// section, the loader's r_debug, each link_map's public head and its name.
void addLibraryList(Regions &regions, const Memory &memory, const char *auxv, long auxvSize, Arena &arena)
{
    std::uint64_t phdr = 0;
    std::uint64_t phnum = 0;
    // Entries are copied out because the buffer is plain bytes. A size of -1 from a failed read
    // skips the loop, leaves phdr at 0 and ends the function below.
    for (long at = 0; at + long(sizeof(Elf64_auxv_t)) <= auxvSize; at += long(sizeof(Elf64_auxv_t))) {
        Elf64_auxv_t entry;
        std::memcpy(&entry, auxv + at, sizeof entry);
        if (entry.a_type == AT_PHDR)
            phdr = entry.a_un.a_val;
        else if (entry.a_type == AT_PHNUM)
            phnum = entry.a_un.a_val;
    }
    // The limit of 256 keeps a damaged count from asking for a huge table.
    if (phdr == 0 || phnum == 0 || phnum > 256)
        return;
    Elf64_Phdr *headers = arena.take<Elf64_Phdr>(phnum);
    if (!headers || !memory.read(phdr, headers, sizeof(Elf64_Phdr) * phnum))
        return;
    regions.add(phdr, phdr + sizeof(Elf64_Phdr) * phnum);
    std::uint64_t bias = 0;
    for (std::uint64_t i = 0; i < phnum; ++i) {
        // PT_PHDR states where the headers were linked to lie, so the difference from their real
        // address is the load offset. Headers at 0x555555554040 with p_vaddr 0x40 give
        // 0x555555554000. Without such an entry the bias stays 0 and addresses are used as linked.
        if (headers[i].p_type == PT_PHDR)
            bias = phdr - headers[i].p_vaddr;
    }
    std::uint64_t rDebug = 0;
    for (std::uint64_t i = 0; i < phnum; ++i) {
        if (headers[i].p_type != PT_DYNAMIC)
            continue;
        const std::uint64_t dynamic = headers[i].p_vaddr + bias;
        regions.add(dynamic, dynamic + headers[i].p_memsz);
        // Bounded by the segment's size as well as by DT_NULL, so a table without its end mark
        // cannot lead the loop away.
        for (std::uint64_t at = 0; at + sizeof(Elf64_Dyn) <= headers[i].p_memsz; at += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry;
            if (!memory.read(dynamic + at, &entry, sizeof entry) || entry.d_tag == DT_NULL)
                break;
            // The loader writes the address of its r_debug into this entry at run time. When it
            // stays 0 there is no list to follow, and the function returns below.
            if (entry.d_tag == DT_DEBUG)
                rDebug = entry.d_un.d_ptr;
        }
    }
    r_debug debug;
    if (rDebug == 0 || !memory.read(rDebug, &debug, sizeof debug))
        return;
    regions.add(rDebug, rDebug + sizeof debug);
    // Only the public head of each entry: the loader keeps the rest to itself.
    struct Head
    {
        std::uint64_t address;
        std::uint64_t name;
        std::uint64_t dynamic;
        std::uint64_t next;
        std::uint64_t previous;
    };
    std::uint64_t entry = std::uint64_t(reinterpret_cast<std::uintptr_t>(debug.r_map));
    // The count bounds the walk, since a corrupted list may point back to itself.
    for (int count = 0; entry != 0 && count < MaxLibraries; ++count) {
        Head head;
        if (!memory.read(entry, &head, sizeof head))
            break;
        regions.add(entry, entry + sizeof head);
        std::size_t length = 0;
        // One byte more than the length, so that the terminator is in the dump too.
        if (head.name != 0 && memory.textLength(head.name, length))
            regions.add(head.name, head.name + length + 1);
        entry = head.next;
    }
}

void sortRegions(Region *items, int count)
{
    // Shell sort: no recursion and no memory of its own.
    for (int gap = count / 2; gap > 0; gap /= 2) {
        for (int i = gap; i < count; ++i) {
            const Region item = items[i];
            int j = i;
            for (; j >= gap && items[j - gap].start > item.start; j -= gap)
                items[j] = items[j - gap];
            items[j] = item;
        }
    }
}

// Cuts the wanted regions at the mappings' bounds (dropping what lies in none), so that each
// segment takes its own mapping's permissions, then joins the pieces of one mapping that meet.
int cutToMappings(const Regions &wanted, const Mapping *mappings, int mappingCount, Region *pieces, int capacity)
{
    int count = 0;
    for (int i = 0; i < wanted.count(); ++i) {
        const Region &region = wanted.items()[i];
        std::uint64_t at = region.start;
        // A region 0x1000-0x5000 over mappings 0x0-0x2000 and 0x3000-0x4000 gives 0x1000-0x2000,
        // jumps the gap, gives 0x3000-0x4000, and stops because no mapping follows.
        while (at < region.end && count < capacity) {
            int m = mappingAt(mappings, mappingCount, at);
            if (m < 0) {
                // Go on at the next mapping above, if the region reaches it.
                m = 0;
                while (m < mappingCount && mappings[m].start <= at)
                    ++m;
                if (m == mappingCount || mappings[m].start >= region.end)
                    break;
                at = mappings[m].start;
            }
            const std::uint64_t end = region.end < mappings[m].end ? region.end : mappings[m].end;
            pieces[count++] = {at, end, m};
            at = end;
        }
    }
    // Joining compares only neighbours, so the pieces must be in address order first.
    sortRegions(pieces, count);
    // Works in place: joined is never above i, so no piece is overwritten before it has been read.
    int joined = 0;
    for (int i = 0; i < count; ++i) {
        Region *last = joined > 0 ? &pieces[joined - 1] : nullptr;
        // Pieces of different mappings stay apart even where they touch, because their permissions
        // may differ.
        if (last && last->mapping == pieces[i].mapping && pieces[i].start <= last->end) {
            // A piece may lie wholly inside the one before it. Joining 0x2000-0x2800 to
            // 0x1000-0x3000 must leave the end at 0x3000.
            if (pieces[i].end > last->end)
                last->end = pieces[i].end;
        } else {
            pieces[joined++] = pieces[i];
        }
    }
    return joined;
}

// Builds the note segment in one fixed buffer. Header with name, and then content, each end on a
// multiple of 4, as readers expect. After a failed call the buffer may hold half a note, so the
// whole dump is given up.
class Notes
{
public:
    Notes(char *buffer, std::size_t capacity) : m_buffer(buffer), m_capacity(capacity) {}

    bool add(std::uint32_t type, const void *data, std::size_t size)
    {
        return begin(type, size) && append(data, size) && pad();
    }

    // A note's header and name; its size bytes follow through append.
    bool begin(std::uint32_t type, std::size_t size)
    {
        static const char name[] = "CORE";
        Elf64_Nhdr header;
        header.n_namesz = sizeof name;
        // This size goes out before the content, so the appended bytes must add up to exactly it.
        // Otherwise a reader would look for the next note in the wrong place.
        header.n_descsz = std::uint32_t(size);
        header.n_type = type;
        return append(&header, sizeof header) && append(name, sizeof name) && pad();
    }

    bool append(const void *data, std::size_t size)
    {
        // A null buffer is refused here, so a failed allocation shows as a failure of the first
        // note. m_size never exceeds m_capacity, which keeps the subtraction from wrapping.
        if (!m_buffer || size > m_capacity - m_size)
            return false;
        std::memcpy(m_buffer + m_size, data, size);
        m_size += size;
        return true;
    }

    bool pad()
    {
        static const char zeros[4] = {0, 0, 0, 0};
        // At size 17, after a 12-byte header and the 5-byte name, this adds 3 zeros; at a multiple
        // of 4 the outer remainder turns 4 into 0.
        return append(zeros, (4 - m_size % 4) % 4);
    }

    const char *data() const { return m_buffer; }
    std::size_t size() const { return m_size; }

private:
    char *m_buffer;
    std::size_t m_capacity;
    std::size_t m_size = 0;
};

// Lists the mapped files as a debugger expects them: count and page size, then start, end and
// offset of each, then the names. The first pass is needed because the note's header states the
// full size in advance.
bool addFileNote(Notes &notes, const Mapping *mappings, int count)
{
    std::uint64_t files = 0;
    std::size_t names = 0;
    for (int i = 0; i < count; ++i) {
        if (mappings[i].path[0] == '/') {
            ++files;
            names += std::strlen(mappings[i].path) + 1;
        }
    }
    const std::uint64_t head[2] = {files, Page};
    if (!notes.begin(NT_FILE, sizeof head + files * 3 * sizeof(std::uint64_t) + names) || !notes.append(head, sizeof head))
        return false;
    for (int i = 0; i < count; ++i) {
        // The offset is given in units of the page size stored in the head, so a file offset of
        // 0x3000 becomes 3.
        const std::uint64_t entry[3] = {mappings[i].start, mappings[i].end, mappings[i].offset / Page};
        if (mappings[i].path[0] == '/' && !notes.append(entry, sizeof entry))
            return false;
    }
    // Names need a loop of their own because they follow all the number triples. Both loops use
    // the same test and order, which is the only link between a name and its numbers.
    for (int i = 0; i < count; ++i) {
        if (mappings[i].path[0] == '/' && !notes.append(mappings[i].path, std::strlen(mappings[i].path) + 1))
            return false;
    }
    return notes.pad();
}

// A zero-terminated copy with zeros and line feeds as spaces and no trailing space.
void copyText(char *to, std::size_t capacity, const char *from, long length)
{
    std::size_t i = 0;
    // A command line has a zero after each argument, so "a", "-b" becomes "a -b" once the trailing
    // space is cut. A length of -1 from a failed read gives an empty text.
    for (; i + 1 < capacity && long(i) < length; ++i)
        to[i] = from[i] == 0 || from[i] == '\n' ? ' ' : from[i];
    while (i > 0 && to[i - 1] == ' ')
        --i;
    to[i] = 0;
}

// The parent, group and session from /proc/<pid>/stat: after the name in parentheses, which
// may itself hold any character, come the state, the parent, the group and the session.
void readStat(int pid, int &parent, int &group, int &session)
{
    char text[1024];
    const long length = readWhole(ProcPath(pid, "stat").text, text, sizeof text - 1);
    parent = group = session = 0;
    if (length <= 0)
        return;
    text[length] = 0;
    const char *p = nullptr;
    // Looks for the last closing parenthesis, because the name may contain some itself: in "7 (a)
    // b) S 1 7 7" the fields start after the second one.
    for (const char *q = text; *q; ++q) {
        if (*q == ')')
            p = q;
    }
    if (!p)
        return;
    ++p;
    while (*p == ' ')
        ++p;
    skipField(p);
    int *fields[3] = {&parent, &group, &session};
    // A field that is missing or does not begin with a digit becomes 0, the same value as when the
    // file cannot be read.
    for (int *field : fields) {
        int value = 0;
        for (; *p >= '0' && *p <= '9'; ++p)
            value = value * 10 + (*p - '0');
        *field = value;
        skipField(p);
    }
}

} // namespace

namespace {

// What the dump is made of, read from the stopped process.
struct Snapshot
{
    const Crash *crash = nullptr;
    const Thread *threads = nullptr;
    int threadCount = 0;
    const Mapping *mappings = nullptr;
    int mappingCount = 0;
    long mapsLength = 0;
    const char *auxv = nullptr;
    long auxvSize = 0;
};

// The process, each thread's registers, then the signal, the auxiliary vector and the mapped
// files.
bool addNotes(Notes &notes, const Snapshot &snapshot, char *scratch, std::size_t scratchSize)
{
    const Crash &crash = *snapshot.crash;
    int parent = 0;
    int group = 0;
    int session = 0;
    readStat(crash.processId, parent, group, session);
    elf_prpsinfo process{};
    process.pr_sname = 'R';
    process.pr_pid = crash.processId;
    process.pr_ppid = parent;
    process.pr_pgrp = group;
    process.pr_sid = session;
    process.pr_uid = unsigned(sys(SYS_geteuid));
    process.pr_gid = unsigned(sys(SYS_getegid));
    // The file is read into scratch while the arguments are evaluated, before copyText() starts,
    // so one buffer can serve both texts in turn.
    copyText(process.pr_fname, sizeof process.pr_fname, scratch,
             readWhole(ProcPath(crash.processId, "comm").text, scratch, scratchSize));
    copyText(process.pr_psargs, sizeof process.pr_psargs, scratch,
             readWhole(ProcPath(crash.processId, "cmdline").text, scratch, scratchSize));
    if (!notes.add(NT_PRPSINFO, &process, sizeof process))
        return false;
    for (int i = 0; i < snapshot.threadCount; ++i) {
        const Thread &thread = snapshot.threads[i];
        elf_prstatus status{};
        // Every thread carries the process's signal, as in the kernel's own dumps: readers take
        // it from any of them.
        status.pr_info.si_signo = crash.signal;
        // Only the crashed thread gets the signal's code; the others were merely stopped for the
        // dump.
        status.pr_info.si_code = thread.id == crash.threadId ? crash.code : 0;
        status.pr_cursig = short(crash.signal);
        status.pr_pid = thread.id;
        status.pr_ppid = parent;
        status.pr_pgrp = group;
        status.pr_sid = session;
        static_assert(sizeof(status.pr_reg) == sizeof(thread.registers), "the kernel's register layout");
        std::memcpy(&status.pr_reg, &thread.registers, sizeof status.pr_reg);
        status.pr_fpvalid = thread.fpValid ? 1 : 0;
        // Readers tie a floating-point note to the thread status before it, so the two must stay
        // next to each other.
        if (!notes.add(NT_PRSTATUS, &status, sizeof status)
            || (thread.fpValid && !notes.add(NT_FPREGSET, &thread.fpRegisters, sizeof thread.fpRegisters)))
            return false;
    }
    siginfo_t signal;
    // The structure is cleared first, since only some of its fields are set and its bytes go into
    // the file as they are.
    std::memset(&signal, 0, sizeof signal);
    signal.si_signo = crash.signal;
    signal.si_code = crash.code;
    // The address shares its storage with the fields of other signals, so it is filled in only for
    // faults, where it means something.
    if (crash.signal == SIGSEGV || crash.signal == SIGBUS || crash.signal == SIGILL || crash.signal == SIGFPE)
        signal.si_addr = reinterpret_cast<void *>(std::uintptr_t(crash.address));
    return notes.add(NT_SIGINFO, &signal, sizeof signal)
        && (snapshot.auxvSize <= 0 || notes.add(NT_AUXV, snapshot.auxv, std::size_t(snapshot.auxvSize)))
        && addFileNote(notes, snapshot.mappings, snapshot.mappingCount);
}

// The memory of the dump: the regions, cut to mappings, in address order.
int collectRegions(const Snapshot &snapshot, const Memory &memory, Arena &arena, Region *&regions)
{
    const Mapping *mappings = snapshot.mappings;
    const int mappingCount = snapshot.mappingCount;
    // Allows three regions for each thread (stack, control block, the crash's own stack), three
    // for each mapping (headers or vdso, data, its tail) and two for each library.
    const int capacity = snapshot.threadCount * 3 + mappingCount * 3 + MaxLibraries * 2 + 64;
    Regions wanted(arena.take<Region>(std::size_t(capacity)), capacity);
    if (!wanted.items())
        return -1;
    for (int i = 0; i < snapshot.threadCount; ++i) {
        const user_regs_struct &registers = snapshot.threads[i].registers;
        addStack(wanted, mappings, mappingCount, registers.rsp, registers.fs_base);
        if (registers.fs_base != 0)
            addControlBlock(wanted, mappings, mappingCount, registers.fs_base);
        // The crashed thread may by now be running its handler on another stack, so the stack
        // pointer from the moment of the crash is added as well. If both lie on one stack, the
        // overlap is joined later.
        if (snapshot.threads[i].id == snapshot.crash->threadId && snapshot.crash->stackPointer != 0)
            addStack(wanted, mappings, mappingCount, snapshot.crash->stackPointer, registers.fs_base);
    }
    for (int i = 0; i < mappingCount; ++i) {
        // The kernel's own code page: small, and a debugger unwinds through it.
        if (std::strcmp(mappings[i].path, "[vdso]") == 0)
            wanted.add(mappings[i].start, mappings[i].end);
    }
    addElfHeaders(wanted, mappings, mappingCount, memory);
    addRuntimeData(wanted, mappings, mappingCount);
    addLibraryList(wanted, memory, snapshot.auxv, snapshot.auxvSize, arena);
    // Cutting can split a region where mappings meet, so there is room for more pieces than
    // regions.
    const int pieceCapacity = wanted.count() * 2 + mappingCount;
    regions = arena.take<Region>(std::size_t(pieceCapacity));
    if (!regions)
        return -1;
    return cutToMappings(wanted, mappings, mappingCount, regions, pieceCapacity);
}

// Works out the whole layout before writing, as the program headers stand ahead of the data they
// describe. The file is then written strictly front to back, so fd is never moved and must be at
// the start of an empty file.
Failure writeFile(int fd, const Notes &notes, const Region *regions, int regionCount, const Mapping *mappings,
                  const Memory &memory, Arena &arena)
{
    const std::size_t headerCount = std::size_t(regionCount) + 1;
    Elf64_Phdr *programHeaders = arena.take<Elf64_Phdr>(headerCount);
    char *buffer = arena.take<char>(CopyChunk);
    // The header counts its entries in 16 bits, and PN_XNUM itself is a marker for a count kept
    // elsewhere, so the number has to stay below it.
    if (!programHeaders || !buffer || headerCount >= PN_XNUM)
        return Failure::NoMemory;
    Elf64_Ehdr header{};
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = ELFCLASS64;
    header.e_ident[EI_DATA] = ELFDATA2LSB;
    header.e_ident[EI_VERSION] = EV_CURRENT;
    header.e_ident[EI_OSABI] = ELFOSABI_NONE;
    header.e_type = ET_CORE;
    header.e_machine = EM_X86_64;
    header.e_version = EV_CURRENT;
    header.e_phoff = sizeof header;
    header.e_ehsize = sizeof header;
    header.e_phentsize = sizeof(Elf64_Phdr);
    header.e_phnum = Elf64_Half(headerCount);

    std::uint64_t offset = sizeof header + sizeof(Elf64_Phdr) * headerCount;
    programHeaders[0] = Elf64_Phdr{};
    programHeaders[0].p_type = PT_NOTE;
    programHeaders[0].p_offset = offset;
    programHeaders[0].p_filesz = notes.size();
    programHeaders[0].p_align = 4;
    offset += notes.size();
    for (int i = 0; i < regionCount; ++i) {
        // Rounds each segment's start up to a multiple of 8: an end at 1001 puts the next one at
        // 1008. The writing loop fills such gaps with at most 7 zeros.
        offset = (offset + 7) & ~std::uint64_t(7);
        const Mapping &mapping = mappings[regions[i].mapping];
        Elf64_Phdr &load = programHeaders[i + 1];
        load = Elf64_Phdr{};
        load.p_type = PT_LOAD;
        load.p_offset = offset;
        load.p_vaddr = regions[i].start;
        load.p_filesz = regions[i].end - regions[i].start;
        // File and memory size are equal; a larger memory size would tell readers that part of the
        // segment was left out.
        load.p_memsz = load.p_filesz;
        load.p_flags = (mapping.readable ? PF_R : 0) | (mapping.writable ? PF_W : 0) | (mapping.executable ? PF_X : 0);
        load.p_align = 1;
        offset += load.p_filesz;
    }

    if (!writeAll(fd, &header, sizeof header) || !writeAll(fd, programHeaders, sizeof(Elf64_Phdr) * headerCount)
        || !writeAll(fd, notes.data(), notes.size()))
        return Failure::Write;
    // Follows the position in the file, so that the padding before each segment matches the
    // offsets promised in the headers.
    std::uint64_t written = sizeof header + sizeof(Elf64_Phdr) * headerCount + notes.size();
    static const char zeros[8] = {};
    for (std::size_t i = 1; i < headerCount; ++i) {
        const Elf64_Phdr &load = programHeaders[i];
        if (!writeAll(fd, zeros, std::size_t(load.p_offset - written)))
            return Failure::Write;
        // The last chunk is shorter where needed: 2.5 MiB goes out as 1, 1 and 0.5 MiB. Unreadable
        // pages become zeros, so the file keeps the stated length.
        for (std::uint64_t at = 0; at < load.p_filesz; at += CopyChunk) {
            const std::size_t size = std::size_t(load.p_filesz - at < CopyChunk ? load.p_filesz - at : CopyChunk);
            memory.readOrZero(load.p_vaddr + at, buffer, size);
            if (!writeAll(fd, buffer, size))
                return Failure::Write;
        }
        written = load.p_offset + load.p_filesz;
    }
    return Failure::None;
}

} // namespace

// Cannot serve the calling process, because ptrace refuses threads of the caller's own group;
// writeOwn() makes a copy for that case. On failure the file may be incomplete, and removing it is
// left to the caller.
Failure write(const Crash &crash, int fd)
{
    const int pid = crash.processId;
    if (pid <= 0)
        return Failure::NoProcess;
    // A large reservation, but only pages actually used take memory.
    Arena arena(64 * 1024 * 1024);
    // Declared after the arena, so it is destroyed first and can still read its thread table while
    // detaching.
    Attachment attachment(arena);
    const Failure attached = attachment.attach(pid);
    if (attached != Failure::None)
        return attached;
    // The crashed thread first: a debugger takes the first thread as the one that stopped.
    for (int i = 0; i < attachment.count; ++i) {
        if (attachment.threads[i].id == crash.threadId) {
            const Thread crashed = attachment.threads[i];
            // Shifts the threads before it up by one, which keeps the order of the others.
            for (int j = i; j > 0; --j)
                attachment.threads[j] = attachment.threads[j - 1];
            attachment.threads[0] = crashed;
            break;
        }
    }

    const Memory memory(pid);
    char *mapsText = arena.take<char>(MapsCapacity);
    char *auxv = arena.take<char>(8192);
    char *scratch = arena.take<char>(4096);
    if (!mapsText || !auxv || !scratch)
        return Failure::NoMemory;
    // One byte is held back for the terminator that parseMappings() may write behind the text.
    const long mapsLength = readWhole(ProcPath(pid, "maps").text, mapsText, MapsCapacity - 1);
    if (!memory.isOpen() || mapsLength <= 0)
        return Failure::Examine;
    // Starts at 1 to count a last line without a line feed, so the table has room for each line
    // that can be parsed.
    int lines = 1;
    for (long i = 0; i < mapsLength; ++i)
        lines += mapsText[i] == '\n' ? 1 : 0;
    Mapping *mappings = arena.take<Mapping>(std::size_t(lines));
    if (!mappings)
        return Failure::NoMemory;

    Snapshot snapshot;
    snapshot.crash = &crash;
    snapshot.threads = attachment.threads;
    snapshot.threadCount = attachment.count;
    snapshot.mappings = mappings;
    snapshot.mappingCount = parseMappings(mapsText, std::size_t(mapsLength), mappings, lines);
    snapshot.mapsLength = mapsLength;
    snapshot.auxv = auxv;
    snapshot.auxvSize = readWhole(ProcPath(pid, "auxv").text, auxv, 8192);

    Region *regions = nullptr;
    const int regionCount = collectRegions(snapshot, memory, arena, regions);
    // A thread's notes take 888 bytes with their headers, within the 1024 allowed. A mapping's
    // three numbers need 24 of its 32, the names fit in the length of the maps text, and the fixed
    // part covers the rest, including up to 8192 bytes of auxiliary vector.
    const std::size_t notesCapacity = std::size_t(snapshot.threadCount) * 1024
        + std::size_t(snapshot.mappingCount) * 32 + std::size_t(mapsLength) + 32768;
    Notes notes(arena.take<char>(notesCapacity), notesCapacity);
    if (regionCount < 0 || !addNotes(notes, snapshot, scratch, 4096))
        return Failure::NoMemory;
    // The threads stay stopped until this returns, so memory still matches the registers while it
    // is copied.
    return writeFile(fd, notes, regions, regionCount, mappings, memory, arena);
}

namespace {

// The kernel's own sigaction, for dispositions without a handler.
struct KernelAction
{
    unsigned long handler;
    unsigned long flags;
    unsigned long restorer;
    unsigned long mask;
};

void setDisposition(int signal, void (*handler)(int))
{
    const KernelAction action{reinterpret_cast<unsigned long>(handler), 0, 0, 0};
    // The kernel is told the size of its own signal mask, which differs from the C library's
    // larger one.
    sys(SYS_rt_sigaction, signal, arg(&action), 0, sizeof(action.mask));
}

// The copy's whole life: a fault of its own ends it, its time is bounded, a full disk shows as
// a failed write, and the exit code is the failure.
[[noreturn]] void runCopy(const Crash &crash, const char *path, int boundMs)
{
    // The copy inherits the process's handlers. Without this reset, a fault in the copy would
    // enter a crash handler again instead of ending it.
    for (const int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS, SIGALRM, SIGPIPE})
        setDisposition(signal, SIG_DFL);
    // Exceeding the file size limit then makes the write fail, so the unfinished file can be
    // removed below.
    setDisposition(SIGXFSZ, SIG_IGN);
    // Splits milliseconds into seconds and microseconds: 2500 becomes 2 and 500000. The zero
    // interval makes the alarm fire once.
    const itimerval bound{{0, 0}, {boundMs / 1000, (boundMs % 1000) * 1000}};
    sys(SYS_setitimer, ITIMER_REAL, arg(&bound), 0);
    Failure failure = Failure::Write;
    // O_EXCL refuses a path that already exists. The removal below is then not reached, so this
    // function leaves such a file alone.
    const int fd = int(sys(SYS_openat, AT_FDCWD, arg(path), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd >= 0) {
        failure = write(crash, fd);
        // Closing can report a write error that was delayed until then, so a dump counts as
        // written only after it succeeds.
        if (sys(SYS_close, fd) != 0 && failure == Failure::None)
            failure = Failure::Write;
        if (failure != Failure::None)
            sys(SYS_unlinkat, AT_FDCWD, arg(path), 0);
    }
    for (;;)
        sys(SYS_exit_group, int(failure));
}

} // namespace

Failure writeOwn(const Crash &crash, const char *path, int boundMs)
{
    // The pipe holds the copy back until this process has given it permission to trace.
    int gate[2];
    if (sys(SYS_pipe2, arg(gate), O_CLOEXEC) != 0)
        return Failure::NoProcess;
    // A copy of this process without the fork handlers, which would take locks that threads
    // stopped anywhere may hold.
    const long copy = sys(SYS_clone, SIGCHLD, 0, 0, 0, 0);
    if (copy == 0) {
        // With its own writing end closed, the copy sees the end of the pipe if this process dies,
        // instead of waiting forever.
        closeFd(gate[1]);
        char go = 0;
        while (sys(SYS_read, gate[0], arg(&go), 1) < 0 && errno == EINTR) {
        }
        runCopy(crash, path, boundMs);
    }
    closeFd(gate[0]);
    if (copy < 0) {
        closeFd(gate[1]);
        return Failure::NoProcess;
    }
    // Admits the copy where the system limits who may examine this process.
    sys(SYS_prctl, PR_SET_PTRACER, copy, 0, 0, 0);
    const char go = 1;
    writeAll(gate[1], &go, 1);
    closeFd(gate[1]);

    // The copy ends itself at its bound; this is for a copy that cannot even do that.
    const std::int64_t deadline = monotonicMs() + boundMs + 250;
    int status = 0;
    // While the copy holds this process stopped the loop does not run; it goes on once the threads
    // are detached or the copy has ended. Polling instead of a blocking wait lets the deadline be
    // checked.
    for (;;) {
        const long reaped = sys(SYS_wait4, copy, arg(&status), WNOHANG | __WALL, 0);
        if (reaped == copy)
            break;
        if (reaped < 0 && errno != EINTR)
            return Failure::NoProcess;
        if (monotonicMs() >= deadline) {
            // After the kill a blocking wait collects the copy, so no zombie is left and nothing
            // is still writing when the file is removed.
            sys(SYS_kill, copy, SIGKILL);
            while (sys(SYS_wait4, copy, arg(&status), __WALL, 0) < 0 && errno == EINTR) {
            }
            sys(SYS_unlinkat, AT_FDCWD, arg(path), 0);
            return Failure::Timeout;
        }
        const timespec pause{0, 5 * 1000 * 1000};
        sys(SYS_nanosleep, arg(&pause), 0);
    }
    // A normal exit carries a Failure value, and runCopy() has already removed an incomplete file.
    // Death by a signal, such as the alarm, falls through to the removal below.
    if (WIFEXITED(status) && WEXITSTATUS(status) <= int(Failure::Timeout))
        return Failure(WEXITSTATUS(status));
    // Ended at its bound, or by a fault of its own, maybe half way.
    sys(SYS_unlinkat, AT_FDCWD, arg(path), 0);
    return Failure::Timeout;
}

const char *describe(Failure failure)
{
    switch (failure) {
    case Failure::None:
        return "written";
    case Failure::NoProcess:
        return "no such process";
    case Failure::NoMemory:
        return "out of memory for the dump's tables";
    case Failure::Stop:
        return "cannot stop the process";
    case Failure::Registers:
        return "cannot read the registers of a thread";
    case Failure::Examine:
        return "cannot read the memory of the process";
    case Failure::Write:
        return "cannot write the dump";
    case Failure::Timeout:
        return "did not finish in time";
    }
    // Reached for a value that matches no enumerator, as a cast from a number can produce.
    return "unknown failure";
}

} // namespace CoreDump
