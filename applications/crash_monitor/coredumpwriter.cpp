#include "crash_monitor/coredumpwriter.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QVector>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <set>
#include <sys/procfs.h>
#include <sys/ptrace.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

namespace CoreDumpWriter {

namespace {

constexpr std::uint64_t MaxStack = 8 * 1024 * 1024;
// Below the stack pointer: the red zone a leaf function may use without moving it.
constexpr std::uint64_t RedZone = 128;
constexpr int MaxLibraries = 4096;
constexpr std::size_t MaxNameLength = 4096;

struct Mapping
{
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::uint64_t offset = 0;
    QByteArray permissions;
    QByteArray path;
};

struct Thread
{
    pid_t id = 0;
    user_regs_struct registers{};
    user_fpregs_struct fpRegisters{};
    bool fpValid = false;
};

struct Region
{
    std::uint64_t start = 0;
    std::uint64_t end = 0;
};

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

QVector<Mapping> readMappings(pid_t pid)
{
    QVector<Mapping> mappings;
    QFile file(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return mappings;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        // start-end perms offset dev inode [path]
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 5)
            continue;
        const QList<QByteArray> range = fields[0].split('-');
        if (range.size() != 2)
            continue;
        Mapping mapping;
        bool ok1 = false;
        bool ok2 = false;
        bool ok3 = false;
        mapping.start = range[0].toULongLong(&ok1, 16);
        mapping.end = range[1].toULongLong(&ok2, 16);
        mapping.offset = fields[2].toULongLong(&ok3, 16);
        if (!ok1 || !ok2 || !ok3 || mapping.end <= mapping.start)
            continue;
        mapping.permissions = fields[1];
        if (fields.size() > 5) {
            // The path is the rest of the line; it may hold spaces.
            const int at = line.indexOf(fields[5], line.indexOf(fields[4]) + fields[4].size());
            mapping.path = at >= 0 ? line.mid(at).trimmed() : fields[5];
        }
        mappings.append(mapping);
    }
    return mappings;
}

const Mapping *mappingAt(const QVector<Mapping> &mappings, std::uint64_t address)
{
    for (const Mapping &mapping : mappings) {
        if (address >= mapping.start && address < mapping.end)
            return &mapping;
    }
    return nullptr;
}

// The used part of a stack: from just below the stack pointer to the top of its mapping. The
// kernel joins neighbouring anonymous mappings into one, so a thread's stack may share its
// mapping with the heap above it; the thread's control block (its thread pointer) sits at the
// top of a thread's stack, so nothing above it is taken.
void addStack(QVector<Region> &regions, const QVector<Mapping> &mappings, std::uint64_t stackPointer,
              std::uint64_t threadPointer)
{
    const Mapping *mapping = mappingAt(mappings, stackPointer);
    if (!mapping || !mapping->permissions.startsWith("rw"))
        return;
    const std::uint64_t low = std::max(mapping->start, stackPointer > RedZone ? stackPointer - RedZone : 0);
    std::uint64_t high = mapping->end;
    if (threadPointer > stackPointer && threadPointer < mapping->end) {
        const std::uint64_t page = std::uint64_t(::sysconf(_SC_PAGESIZE));
        high = std::min(high, (threadPointer + 2 * page) & ~(page - 1));
    }
    regions.append({low, std::min(high, low + MaxStack)});
}

class Memory
{
public:
    explicit Memory(pid_t pid)
    {
        m_fd = ::open(QByteArray("/proc/" + QByteArray::number(pid) + "/mem").constData(), O_RDONLY | O_CLOEXEC);
    }
    ~Memory()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Memory(const Memory &) = delete;
    Memory &operator=(const Memory &) = delete;

    bool isOpen() const { return m_fd >= 0; }

    bool read(std::uint64_t address, void *buffer, std::size_t size) const
    {
        char *bytes = static_cast<char *>(buffer);
        while (size > 0) {
            const ssize_t got = ::pread(m_fd, bytes, size, off_t(address));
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

    // A zero-terminated text of at most MaxNameLength bytes; its length without the zero.
    bool readText(std::uint64_t address, std::size_t &length) const
    {
        char chunk[256];
        length = 0;
        while (length < MaxNameLength) {
            if (!read(address + length, chunk, sizeof chunk)) {
                // The text may end just before an unreadable page: read byte by byte.
                char one = 0;
                if (!read(address + length, &one, 1))
                    return false;
                if (one == 0)
                    return true;
                ++length;
                continue;
            }
            const void *zero = std::memchr(chunk, 0, sizeof chunk);
            if (zero) {
                length += std::size_t(static_cast<const char *>(zero) - chunk);
                return true;
            }
            length += sizeof chunk;
        }
        return false;
    }

private:
    int m_fd = -1;
};

// The loader's list of libraries, as a debugger finds it: the program's headers and dynamic
// section, the loader's r_debug, each link_map's public head and its name.
void addLibraryList(QVector<Region> &regions, const Memory &memory, const QByteArray &auxv)
{
    std::uint64_t phdr = 0;
    std::uint64_t phnum = 0;
    for (int at = 0; at + int(sizeof(Elf64_auxv_t)) <= auxv.size(); at += int(sizeof(Elf64_auxv_t))) {
        Elf64_auxv_t entry;
        std::memcpy(&entry, auxv.constData() + at, sizeof entry);
        if (entry.a_type == AT_PHDR)
            phdr = entry.a_un.a_val;
        else if (entry.a_type == AT_PHNUM)
            phnum = entry.a_un.a_val;
    }
    if (phdr == 0 || phnum == 0 || phnum > 256)
        return;
    QVector<Elf64_Phdr> headers(static_cast<int>(phnum));
    if (!memory.read(phdr, headers.data(), sizeof(Elf64_Phdr) * phnum))
        return;
    regions.append({phdr, phdr + sizeof(Elf64_Phdr) * phnum});
    std::uint64_t bias = 0;
    for (const Elf64_Phdr &header : headers) {
        if (header.p_type == PT_PHDR)
            bias = phdr - header.p_vaddr;
    }
    std::uint64_t rDebug = 0;
    for (const Elf64_Phdr &header : headers) {
        if (header.p_type != PT_DYNAMIC)
            continue;
        const std::uint64_t dynamic = header.p_vaddr + bias;
        regions.append({dynamic, dynamic + header.p_memsz});
        for (std::uint64_t at = 0; at + sizeof(Elf64_Dyn) <= header.p_memsz; at += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry;
            if (!memory.read(dynamic + at, &entry, sizeof entry) || entry.d_tag == DT_NULL)
                break;
            if (entry.d_tag == DT_DEBUG)
                rDebug = entry.d_un.d_ptr;
        }
    }
    if (rDebug == 0)
        return;
    r_debug debug;
    if (!memory.read(rDebug, &debug, sizeof debug))
        return;
    regions.append({rDebug, rDebug + sizeof debug});
    // Only the public head of each entry: the loader keeps the rest to itself.
    struct Head
    {
        std::uint64_t address;
        std::uint64_t name;
        std::uint64_t dynamic;
        std::uint64_t next;
        std::uint64_t previous;
    };
    std::set<std::uint64_t> seen;
    std::uint64_t entry = std::uint64_t(reinterpret_cast<std::uintptr_t>(debug.r_map));
    for (int count = 0; entry != 0 && count < MaxLibraries && seen.insert(entry).second; ++count) {
        Head head;
        if (!memory.read(entry, &head, sizeof head))
            break;
        regions.append({entry, entry + sizeof head});
        std::size_t length = 0;
        if (head.name != 0 && memory.readText(head.name, length))
            regions.append({head.name, head.name + length + 1});
        entry = head.next;
    }
}

QVector<Region> merged(QVector<Region> regions)
{
    std::sort(regions.begin(), regions.end(), [](const Region &a, const Region &b) { return a.start < b.start; });
    QVector<Region> result;
    for (const Region &region : regions) {
        if (region.end <= region.start)
            continue;
        if (!result.isEmpty() && region.start <= result.last().end)
            result.last().end = std::max(result.last().end, region.end);
        else
            result.append(region);
    }
    return result;
}

void appendNote(QByteArray &notes, std::uint32_t type, const void *data, std::size_t size)
{
    static const char name[] = "CORE";
    Elf64_Nhdr header;
    header.n_namesz = sizeof name;
    header.n_descsz = std::uint32_t(size);
    header.n_type = type;
    notes.append(reinterpret_cast<const char *>(&header), sizeof header);
    notes.append(name, sizeof name);
    notes.append(QByteArray((4 - sizeof name % 4) % 4, '\0'));
    notes.append(static_cast<const char *>(data), int(size));
    notes.append(QByteArray(int((4 - size % 4) % 4), '\0'));
}

QByteArray fileNote(const QVector<Mapping> &mappings)
{
    QByteArray table;
    QByteArray names;
    std::uint64_t count = 0;
    const std::uint64_t page = std::uint64_t(::sysconf(_SC_PAGESIZE));
    for (const Mapping &mapping : mappings) {
        if (!mapping.path.startsWith('/'))
            continue;
        const std::uint64_t entry[3] = {mapping.start, mapping.end, mapping.offset / page};
        table.append(reinterpret_cast<const char *>(entry), sizeof entry);
        names.append(mapping.path).append('\0');
        ++count;
    }
    QByteArray note;
    const std::uint64_t head[2] = {count, page};
    note.append(reinterpret_cast<const char *>(head), sizeof head);
    note.append(table);
    note.append(names);
    return note;
}

QByteArray readProcFile(pid_t pid, const char *name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class Attachment
{
public:
    ~Attachment()
    {
        for (const Thread &thread : threads)
            ::ptrace(PTRACE_DETACH, thread.id, nullptr, nullptr);
    }

    // Stops every thread, also those started while the first ones were being stopped.
    bool attach(pid_t pid, QString *error)
    {
        std::set<pid_t> tried;
        for (int pass = 0; pass < 8; ++pass) {
            bool found = false;
            const QStringList tasks = QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            for (const QString &task : tasks) {
                const pid_t tid = pid_t(task.toInt());
                if (tid <= 0 || !tried.insert(tid).second)
                    continue;
                found = true;
                if (::ptrace(PTRACE_SEIZE, tid, nullptr, nullptr) != 0)
                    continue;
                Thread thread;
                thread.id = tid;
                threads.append(thread);
                ::ptrace(PTRACE_INTERRUPT, tid, nullptr, nullptr);
                int status = 0;
                while (::waitpid(tid, &status, __WALL) < 0 && errno == EINTR) {
                }
            }
            if (!found)
                break;
        }
        if (threads.isEmpty()) {
            if (error)
                *error = QStringLiteral("cannot stop process %1: %2").arg(pid).arg(systemError());
            return false;
        }
        for (Thread &thread : threads) {
            if (::ptrace(PTRACE_GETREGS, thread.id, nullptr, &thread.registers) != 0) {
                if (error)
                    *error = QStringLiteral("cannot read the registers of thread %1: %2").arg(thread.id).arg(systemError());
                return false;
            }
            thread.fpValid = ::ptrace(PTRACE_GETFPREGS, thread.id, nullptr, &thread.fpRegisters) == 0;
        }
        return true;
    }

    QVector<Thread> threads;
};

class Output
{
public:
    explicit Output(const QString &path) : m_path(QFile::encodeName(path))
    {
        m_fd = ::open(m_path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    }
    ~Output()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_kept)
            ::unlink(m_path.constData());
    }
    Output(const Output &) = delete;
    Output &operator=(const Output &) = delete;

    bool isOpen() const { return m_fd >= 0; }

    bool write(const void *data, std::size_t size)
    {
        const char *bytes = static_cast<const char *>(data);
        while (size > 0) {
            const ssize_t written = ::write(m_fd, bytes, size);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            bytes += written;
            size -= std::size_t(written);
        }
        return true;
    }

    bool finish()
    {
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0)
            return false;
        m_kept = true;
        return true;
    }

private:
    QByteArray m_path;
    int m_fd = -1;
    bool m_kept = false;
};

} // namespace

bool write(const Crash &crash, const QString &path, QString *error)
{
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    const pid_t pid = pid_t(crash.processId);
    if (pid <= 0)
        return fail(QStringLiteral("no process to dump"));

    Attachment attachment;
    if (!attachment.attach(pid, error))
        return false;
    // The crashed thread first: a debugger takes the first thread as the one that stopped.
    std::stable_partition(attachment.threads.begin(), attachment.threads.end(),
                          [&crash](const Thread &thread) { return thread.id == pid_t(crash.threadId); });

    const Memory memory(pid);
    if (!memory.isOpen())
        return fail(QStringLiteral("cannot read the memory of process %1: %2").arg(pid).arg(systemError()));
    const QVector<Mapping> mappings = readMappings(pid);
    const QByteArray auxv = readProcFile(pid, "auxv");

    QVector<Region> wanted;
    std::uint64_t crashedThreadPointer = 0;
    for (const Thread &thread : attachment.threads) {
        addStack(wanted, mappings, thread.registers.rsp, thread.registers.fs_base);
        if (thread.id == pid_t(crash.threadId))
            crashedThreadPointer = thread.registers.fs_base;
    }
    if (crash.stackPointer != 0)
        addStack(wanted, mappings, crash.stackPointer, crashedThreadPointer);
    for (const Mapping &mapping : mappings) {
        // The kernel's own code page: small, and a debugger unwinds through it.
        if (mapping.path == "[vdso]")
            wanted.append({mapping.start, mapping.end});
    }
    addLibraryList(wanted, memory, auxv);
    const QVector<Region> regions = merged(wanted);

    // Notes: the process, each thread's registers, then the signal, the auxiliary vector and the
    // mapped files.
    QByteArray notes;
    elf_prpsinfo process{};
    process.pr_state = 0;
    process.pr_sname = 'R';
    process.pr_pid = pid;
    process.pr_ppid = ::getppid();
    process.pr_uid = ::geteuid();
    process.pr_gid = ::getegid();
    const QByteArray command = readProcFile(pid, "comm").trimmed();
    std::strncpy(process.pr_fname, command.constData(), sizeof process.pr_fname - 1);
    QByteArray arguments = readProcFile(pid, "cmdline");
    arguments.replace('\0', ' ');
    std::strncpy(process.pr_psargs, arguments.trimmed().constData(), sizeof process.pr_psargs - 1);
    appendNote(notes, NT_PRPSINFO, &process, sizeof process);
    for (const Thread &thread : attachment.threads) {
        elf_prstatus status{};
        const bool crashed = thread.id == pid_t(crash.threadId);
        // Every thread carries the process's signal, as in the kernel's own dumps: readers take it
        // from any of them.
        status.pr_info.si_signo = crash.signal;
        status.pr_info.si_code = crashed ? crash.code : 0;
        status.pr_cursig = short(crash.signal);
        status.pr_pid = thread.id;
        status.pr_ppid = ::getppid();
        status.pr_pgrp = pid;
        status.pr_sid = pid;
        static_assert(sizeof(status.pr_reg) == sizeof(thread.registers), "the kernel's register layout");
        std::memcpy(&status.pr_reg, &thread.registers, sizeof status.pr_reg);
        status.pr_fpvalid = thread.fpValid ? 1 : 0;
        appendNote(notes, NT_PRSTATUS, &status, sizeof status);
        if (thread.fpValid)
            appendNote(notes, NT_FPREGSET, &thread.fpRegisters, sizeof thread.fpRegisters);
    }
    siginfo_t signal;
    std::memset(&signal, 0, sizeof signal);
    signal.si_signo = crash.signal;
    signal.si_code = crash.code;
    if (crash.signal == SIGSEGV || crash.signal == SIGBUS || crash.signal == SIGILL || crash.signal == SIGFPE)
        signal.si_addr = reinterpret_cast<void *>(std::uintptr_t(crash.address));
    appendNote(notes, NT_SIGINFO, &signal, sizeof signal);
    if (!auxv.isEmpty())
        appendNote(notes, NT_AUXV, auxv.constData(), std::size_t(auxv.size()));
    const QByteArray files = fileNote(mappings);
    appendNote(notes, NT_FILE, files.constData(), std::size_t(files.size()));

    const std::size_t headerCount = std::size_t(regions.size()) + 1;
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

    QVector<Elf64_Phdr> programHeaders;
    std::uint64_t offset = sizeof header + sizeof(Elf64_Phdr) * headerCount;
    Elf64_Phdr noteHeader{};
    noteHeader.p_type = PT_NOTE;
    noteHeader.p_offset = offset;
    noteHeader.p_filesz = std::uint64_t(notes.size());
    noteHeader.p_align = 4;
    programHeaders.append(noteHeader);
    offset += std::uint64_t(notes.size());
    for (const Region &region : regions) {
        offset = (offset + 7) & ~std::uint64_t(7);
        Elf64_Phdr load{};
        load.p_type = PT_LOAD;
        load.p_offset = offset;
        load.p_vaddr = region.start;
        load.p_filesz = region.end - region.start;
        load.p_memsz = load.p_filesz;
        const Mapping *mapping = mappingAt(mappings, region.start);
        load.p_flags = PF_R;
        if (mapping && mapping->permissions.size() >= 3) {
            if (mapping->permissions[1] == 'w')
                load.p_flags |= PF_W;
            if (mapping->permissions[2] == 'x')
                load.p_flags |= PF_X;
        }
        load.p_align = 1;
        programHeaders.append(load);
        offset += load.p_filesz;
    }

    Output output(path);
    if (!output.isOpen())
        return fail(QStringLiteral("cannot create %1: %2").arg(path, systemError()));
    if (!output.write(&header, sizeof header)
        || !output.write(programHeaders.constData(), sizeof(Elf64_Phdr) * std::size_t(programHeaders.size()))
        || !output.write(notes.constData(), std::size_t(notes.size())))
        return fail(QStringLiteral("cannot write %1: %2").arg(path, systemError()));
    std::uint64_t written = sizeof header + sizeof(Elf64_Phdr) * headerCount + std::uint64_t(notes.size());
    QByteArray buffer;
    for (int i = 1; i < programHeaders.size(); ++i) {
        const Elf64_Phdr &load = programHeaders[i];
        const QByteArray padding(int(load.p_offset - written), '\0');
        buffer.resize(int(load.p_filesz));
        // A page that cannot be read is written as zeros, so the file keeps its layout.
        if (!memory.read(load.p_vaddr, buffer.data(), std::size_t(buffer.size())))
            buffer.fill('\0');
        if (!output.write(padding.constData(), std::size_t(padding.size()))
            || !output.write(buffer.constData(), std::size_t(buffer.size())))
            return fail(QStringLiteral("cannot write %1: %2").arg(path, systemError()));
        written = load.p_offset + load.p_filesz;
    }
    if (!output.finish())
        return fail(QStringLiteral("cannot write %1: %2").arg(path, systemError()));
    return true;
}

} // namespace CoreDumpWriter
