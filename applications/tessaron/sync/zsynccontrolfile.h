#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Writes zsync 0.6.2 control files, so that a controller's zsync client fetches only the blocks
// of a file it does not already have.
//
// The control file lies beside its input, named after it with ".zsync" appended: a text header
// ("zsync: 0.6.2", "Filename", "MTime", "Blocksize", "Length", "Hash-Lengths", one "URL" per URL
// given, "SHA-1", an empty line), then one entry per block of the input: the last r bytes of the
// block's rolling checksum (a then b, big-endian 16-bit each) and the first c bytes of its MD4.
// The last block is padded with zero bytes for both block checksums, not for the SHA-1. Every
// file is hashed as plain data (no "Z-URL"/"Z-Map2" lines, as `zsyncmake -Z` writes).
//
// Rules for the texts that go into the header: the target name and the URLs end up as header
// lines, so one holding a line break is refused and nothing is written. The control file is
// written through a safe-save file: a failed write leaves an earlier control file as it was.
//
// The calling thread reads and keeps the SHA-1 (Nettle's, with the processor's SHA instructions);
// for inputs longer than one read piece the block checksums (eight blocks' MD4 at once) run on a
// thread of their own. Each call owns its state, so calls may run on any threads.
namespace Zsync {

struct HashLengths
{
    int sequenceMatches = 1;
    int rsumBytes = 2;
    int checksumBytes = 3;
};

// 2048 below 100000000 bytes, else 4096.
int blockSize(qint64 length);
// The header's Hash-Lengths for a file of length bytes and the given block size.
HashLengths hashLengths(qint64 length, int blockSize);
// The threads that checksum the blocks of a file of length bytes beside the one that reads it,
// out of the processors the calling thread may use.
int blockThreads(qint64 length);

enum WriteResult {
    Written = 0,
    InputNotReadable = -1,
    ReadFailed = 1,
    ControlFileNotCreated = 2,
    WriteFailed = 3,
    LineBreakInHeader = 4,
};

} // namespace Zsync

// Writes filePath + ".zsync"; returns a Zsync::WriteResult. targetName and urls are written as
// given (UTF-8). A control file that cannot be created prints "open: " and the reason to the
// standard error stream.
int writeZsyncControlFile(const QByteArray &filePath, const QByteArray &targetName, const QList<QByteArray> &urls);

// True when the control file of filePath was written.
bool makeZsyncFile(const QString &filePath, const QString &targetName, const QList<QByteArray> &urls);
