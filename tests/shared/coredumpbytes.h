#pragma once

// The smallest file the reporter takes for a crash dump: an ELF core of this machine's kind with
// one note segment that holds the process note, then padding bytes. The reporter's refusals are
// this file with one thing wrong.

#include <QByteArray>

#include <cstring>
#include <elf.h>
#include <sys/procfs.h>
#include <unistd.h>

namespace CoreDumpBytes {

struct Shape
{
    unsigned owner = ::geteuid();
    // The process and the program it ran, as the system names it (15 bytes at most).
    int processId = int(::getpid());
    const char *program = "velmora_tessaro";
    quint16 type = ET_CORE;
    quint16 machine = EM_X86_64;
    bool processNote = true;
    // Bytes of the file cut from its end (before the padding).
    int cut = 0;
    qint64 padding = 0;
};

inline QByteArray bytes(const Shape &shape = Shape())
{
    Elf64_Ehdr header{};
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = ELFCLASS64;
    header.e_ident[EI_DATA] = ELFDATA2LSB;
    header.e_ident[EI_VERSION] = EV_CURRENT;
    header.e_type = shape.type;
    header.e_machine = shape.machine;
    header.e_version = EV_CURRENT;
    header.e_phoff = sizeof header;
    header.e_ehsize = sizeof header;
    header.e_phentsize = sizeof(Elf64_Phdr);
    header.e_phnum = 1;

    elf_prpsinfo process{};
    process.pr_uid = shape.owner;
    process.pr_pid = shape.processId;
    std::strncpy(process.pr_fname, shape.program, sizeof process.pr_fname - 1);
    Elf64_Nhdr note{};
    note.n_namesz = 5;
    note.n_descsz = sizeof process;
    note.n_type = shape.processNote ? NT_PRPSINFO : NT_AUXV;
    QByteArray notes(reinterpret_cast<const char *>(&note), sizeof note);
    notes.append("CORE\0\0\0\0", 8);
    notes.append(reinterpret_cast<const char *>(&process), sizeof process);

    Elf64_Phdr segment{};
    segment.p_type = PT_NOTE;
    segment.p_offset = sizeof header + sizeof segment;
    segment.p_filesz = quint64(notes.size());

    QByteArray file(reinterpret_cast<const char *>(&header), sizeof header);
    file.append(reinterpret_cast<const char *>(&segment), sizeof segment);
    file.append(notes);
    file.chop(shape.cut);
    file.append(QByteArray(int(shape.padding), '\0'));
    return file;
}

} // namespace CoreDumpBytes
