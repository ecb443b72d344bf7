#include "sync/zsynccontrolfile.h"

#include "platform/crashclient.h"
#include "platform/processorcount.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <QThread>
#include <QtEndian>

#include <nettle/md4.h>
#include <nettle/sha1.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr qint64 largeFileLength = 100000000;
// A read piece: many blocks (of either size), so the threads meet rarely, and small enough to
// stay in a core's cache between the read and the SHA-1.
constexpr qint64 pieceLength = 1 << 20;
constexpr int rsumLength = 4;
constexpr int md4Length = 16;
constexpr int entryLength = rsumLength + md4Length;
// Threads that compute the block checksums beside the calling thread, which reads and keeps the
// SHA-1. With eight blocks' MD4 at once, one of them takes less time than the SHA-1 even with the
// processor's SHA instructions; more would only cost thread starts.
constexpr int maxBlockThreads = 1;

// The 4-byte rolling checksum of one full (padded) block: a, then b, big-endian.
void rsum(uchar *entry, const uchar *block, int length)
{
    // b = sum of (length - i) * x[i] = length * a - sum of i * x[i]. Only the low 16 bits are
    // kept, so every sum may wrap at 32 bits.
    quint32 a = 0;
    quint32 weighted = 0;
    int i = 0;
#if defined(__SSE2__)
    // 16 bytes at a time: chunk k adds its byte sum S(k) to a and 16 * k * S(k) plus the sum of
    // j * x[16k + j] to the weighted sum. The sum of k * S(k) over n chunks is (n - 1) * a minus
    // the running total of the byte sums before each chunk.
    const __m128i zero = _mm_setzero_si128();
    const __m128i lowWeights = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
    const __m128i highWeights = _mm_setr_epi16(8, 9, 10, 11, 12, 13, 14, 15);
    __m128i sums = zero;
    __m128i before = zero;
    __m128i inner = zero;
    const int chunks = length / 16;
    for (int k = 0; k < chunks; ++k) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(block + 16 * k));
        before = _mm_add_epi32(before, sums);
        sums = _mm_add_epi32(sums, _mm_sad_epu8(x, zero));
        inner = _mm_add_epi32(inner, _mm_madd_epi16(_mm_unpacklo_epi8(x, zero), lowWeights));
        inner = _mm_add_epi32(inner, _mm_madd_epi16(_mm_unpackhi_epi8(x, zero), highWeights));
    }
    alignas(16) quint32 lanes[3][4];
    _mm_store_si128(reinterpret_cast<__m128i *>(lanes[0]), sums);
    _mm_store_si128(reinterpret_cast<__m128i *>(lanes[1]), before);
    _mm_store_si128(reinterpret_cast<__m128i *>(lanes[2]), inner);
    a = lanes[0][0] + lanes[0][2];
    const quint32 chunkWeighted = quint32(chunks > 0 ? chunks - 1 : 0) * a - (lanes[1][0] + lanes[1][2]);
    weighted = 16 * chunkWeighted + lanes[2][0] + lanes[2][1] + lanes[2][2] + lanes[2][3];
    i = chunks * 16;
#endif
    for (; i < length; ++i) {
        a += block[i];
        weighted += quint32(i) * block[i];
    }
    const quint32 b = quint32(length) * a - weighted;
    entry[0] = uchar(a >> 8);
    entry[1] = uchar(a);
    entry[2] = uchar(b >> 8);
    entry[3] = uchar(b);
}

void md4(const uchar *block, int length, uchar *digest)
{
    md4_ctx context;
    md4_init(&context);
    md4_update(&context, size_t(length), block);
    md4_digest(&context, md4Length, digest);
}

#if defined(__GNUC__)
// MD4 of eight blocks of one length at once, one block per 32-bit lane: the blocks are
// independent, and MD4's steps (adds, logic and rotations of 32-bit words) run lane by lane.
namespace Md4Lanes {

constexpr int count = 8;
typedef quint32 Lanes __attribute__((vector_size(4 * count)));

#define ZSYNC_ROTL(s, x) (((x) << (s)) | ((x) >> (32 - (s))))
#define ZSYNC_F(x, y, z) (((x) & (y)) | (~(x) & (z)))
#define ZSYNC_G(x, y, z) (((x) & (y)) | ((x) & (z)) | ((y) & (z)))
#define ZSYNC_H(x, y, z) ((x) ^ (y) ^ (z))
#define ZSYNC_R1(a, b, c, d, k, s) a = ZSYNC_ROTL(s, a + ZSYNC_F(b, c, d) + x[k])
#define ZSYNC_R2(a, b, c, d, k, s) a = ZSYNC_ROTL(s, a + ZSYNC_G(b, c, d) + x[k] + 0x5A827999u)
#define ZSYNC_R3(a, b, c, d, k, s) a = ZSYNC_ROTL(s, a + ZSYNC_H(b, c, d) + x[k] + 0x6ED9EBA1u)

// One 64-byte chunk of every lane (RFC 1320, section 3.4).
void compress(Lanes state[4], const Lanes x[16])
{
    Lanes a = state[0];
    Lanes b = state[1];
    Lanes c = state[2];
    Lanes d = state[3];
    for (int k = 0; k < 16; k += 4) {
        ZSYNC_R1(a, b, c, d, k, 3);
        ZSYNC_R1(d, a, b, c, k + 1, 7);
        ZSYNC_R1(c, d, a, b, k + 2, 11);
        ZSYNC_R1(b, c, d, a, k + 3, 19);
    }
    for (int k = 0; k < 4; ++k) {
        ZSYNC_R2(a, b, c, d, k, 3);
        ZSYNC_R2(d, a, b, c, k + 4, 5);
        ZSYNC_R2(c, d, a, b, k + 8, 9);
        ZSYNC_R2(b, c, d, a, k + 12, 13);
    }
    for (const int k : {0, 2, 1, 3}) {
        ZSYNC_R3(a, b, c, d, k, 3);
        ZSYNC_R3(d, a, b, c, k + 8, 9);
        ZSYNC_R3(c, d, a, b, k + 4, 11);
        ZSYNC_R3(b, c, d, a, k + 12, 15);
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

#undef ZSYNC_ROTL
#undef ZSYNC_F
#undef ZSYNC_G
#undef ZSYNC_H
#undef ZSYNC_R1
#undef ZSYNC_R2
#undef ZSYNC_R3

// The digests of `count` blocks of `length` bytes (a multiple of 64), one after the other,
// md4Length bytes each, written at digests + i * stride.
void digests(const uchar *blocks, int length, uchar *out, int stride)
{
    Lanes state[4] = {Lanes{} + 0x67452301u, Lanes{} + 0xefcdab89u, Lanes{} + 0x98badcfeu, Lanes{} + 0x10325476u};
    Lanes x[16];
    for (int offset = 0; offset < length; offset += 64) {
        for (int k = 0; k < 16; ++k) {
            for (int lane = 0; lane < count; ++lane) {
                quint32 word;
                std::memcpy(&word, blocks + size_t(lane) * size_t(length) + size_t(offset + 4 * k), 4);
                x[k][lane] = qFromLittleEndian(word);
            }
        }
        compress(state, x);
    }
    // The padding chunk is the same for every lane: 0x80, zero bytes, the length in bits.
    for (Lanes &word : x)
        word = Lanes{};
    x[0] = Lanes{} + 0x80u;
    x[14] = Lanes{} + quint32(length) * 8;
    compress(state, x);
    for (int lane = 0; lane < count; ++lane) {
        for (int w = 0; w < 4; ++w)
            qToLittleEndian(quint32(state[w][lane]), out + size_t(lane) * size_t(stride) + size_t(4 * w));
    }
}

} // namespace Md4Lanes
#endif

// The rolling checksum and the MD4 of each block of a piece, entryLength bytes per block; a
// last, shorter block is hashed padded with zero bytes.
void hashBlocks(const uchar *data, qint64 length, int blockSize, uchar *entries)
{
    const qint64 fullBlocks = length / blockSize;
    qint64 block = 0;
#if defined(__GNUC__)
    for (; block + Md4Lanes::count <= fullBlocks; block += Md4Lanes::count)
        Md4Lanes::digests(data + block * blockSize, blockSize, entries + block * entryLength + rsumLength, entryLength);
#endif
    for (; block < fullBlocks; ++block)
        md4(data + block * blockSize, blockSize, entries + block * entryLength + rsumLength);
    for (block = 0; block < fullBlocks; ++block)
        rsum(entries + block * entryLength, data + block * blockSize, blockSize);
    if (fullBlocks * blockSize < length) {
        std::vector<uchar> padded(size_t(blockSize), 0);
        std::copy(data + fullBlocks * blockSize, data + length, padded.begin());
        uchar *entry = entries + fullBlocks * entryLength;
        rsum(entry, padded.data(), blockSize);
        md4(padded.data(), blockSize, entry + rsumLength);
    }
}

qint64 blocksIn(qint64 length, int blockSize)
{
    return (length + blockSize - 1) / blockSize;
}

// Reads the input piece by piece on the calling thread, which also keeps the SHA-1; each
// piece's block checksums are computed on one of the block threads (pieces are dealt to them in
// turn) or, without any, on the calling thread. A piece lives in one of a ring of slots from its
// read until its checksums are copied into the table, in file order, by the calling thread.
// Slot states and the stop flag are shared under the mutex; a slot's bytes and entries belong to
// the reader while it is Free and to one block thread while it is Filled.
class BlockPipeline
{
public:
    // expectedLength sizes the one buffer of an input hashed without threads.
    BlockPipeline(int blockSize, int threads, qint64 expectedLength)
        : m_blockSize(blockSize)
        , m_pieceLength(threads > 0 ? pieceLength
                                    : std::min(pieceLength, (expectedLength / blockSize + 1) * blockSize))
        , m_slots(size_t(threads > 0 ? 2 * threads + 2 : 1))
    {
        for (Slot &slot : m_slots) {
            slot.bytes.reset(new uchar[size_t(m_pieceLength)]);
            slot.entries.reset(new uchar[size_t(m_pieceLength / blockSize * entryLength)]);
        }
        for (int t = 0; t < threads; ++t)
            m_threads.emplace_back([this, t, threads] { run(t, threads); });
    }

    ~BlockPipeline()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        for (std::thread &thread : m_threads)
            thread.join();
    }

    // Pieces are whole blocks, but for the last one.
    qint64 bufferLength() const { return m_pieceLength; }

    // The buffer for the next piece, once the piece that last used it has been taken in.
    uchar *nextBuffer()
    {
        Slot &slot = m_slots[size_t(m_nextPiece % qint64(m_slots.size()))];
        takeIn(slot);
        return slot.bytes.get();
    }

    // Hands the buffer last returned by nextBuffer, holding length bytes, to the block checksums.
    void add(qint64 length)
    {
        Slot &slot = m_slots[size_t(m_nextPiece % qint64(m_slots.size()))];
        if (m_threads.empty()) {
            hashBlocks(slot.bytes.get(), length, m_blockSize, slot.entries.get());
            slot.length = length;
            slot.state = Slot::Hashed;
        } else {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                slot.length = length;
                slot.piece = m_nextPiece;
                slot.state = Slot::Filled;
            }
            m_changed.notify_all();
        }
        ++m_nextPiece;
    }

    // Every piece's entries, in file order.
    const std::vector<uchar> &finish()
    {
        for (qint64 i = 0; i < qint64(m_slots.size()); ++i)
            takeIn(m_slots[size_t((m_nextPiece + i) % qint64(m_slots.size()))]);
        return m_table;
    }

private:
    struct Slot
    {
        enum State { Free, Filled, Hashed };
        State state = Free;
        qint64 piece = -1;
        qint64 length = 0;
        std::unique_ptr<uchar[]> bytes;
        std::unique_ptr<uchar[]> entries;
    };

    // Waits for the slot's checksums and appends them to the table; the reader only.
    void takeIn(Slot &slot)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&slot] { return slot.state != Slot::Filled; });
        if (slot.state != Slot::Hashed)
            return;
        const qint64 n = blocksIn(slot.length, m_blockSize) * entryLength;
        m_table.insert(m_table.end(), slot.entries.get(), slot.entries.get() + n);
        slot.state = Slot::Free;
    }

    // Block thread `index` of `count` takes pieces index, index + count, ... in order.
    void run(int index, int count)
    {
        Platform::CrashClient::prepareThread();
        for (qint64 piece = index;; piece += count) {
            Slot &slot = m_slots[size_t(piece % qint64(m_slots.size()))];
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_changed.wait(lock, [&] { return m_stop || (slot.state == Slot::Filled && slot.piece == piece); });
                if (m_stop)
                    return;
            }
            hashBlocks(slot.bytes.get(), slot.length, m_blockSize, slot.entries.get());
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                slot.state = Slot::Hashed;
            }
            m_changed.notify_all();
        }
    }

    const int m_blockSize;
    const qint64 m_pieceLength;
    std::vector<Slot> m_slots;
    std::vector<uchar> m_table;
    qint64 m_nextPiece = 0;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

// Reads up to length bytes, fewer only at the end of the input; -1 on a read error.
qint64 readPiece(QFile &input, uchar *buffer, qint64 length)
{
    qint64 filled = 0;
    while (filled < length) {
        const qint64 n = input.read(reinterpret_cast<char *>(buffer) + filled, length - filled);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        filled += n;
    }
    return filled;
}

// "Thu, 17 Dec 2026 23:30:16 +0000", in English whatever the locale.
QByteArray mtimeText(const QDateTime &modified)
{
    return QLocale::c().toString(modified.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")).toLatin1()
        + " +0000";
}

bool hasLineBreak(const QByteArray &text)
{
    return text.contains('\n') || text.contains('\r');
}

QByteArray header(const QByteArray &targetName, const QDateTime &modified, int blockSize, qint64 length,
                  const QList<QByteArray> &urls, const QByteArray &sha1)
{
    const Zsync::HashLengths lengths = Zsync::hashLengths(length, blockSize);
    QByteArray text = "zsync: 0.6.2\nFilename: " + targetName + '\n';
    if (modified.isValid())
        text += "MTime: " + mtimeText(modified) + '\n';
    text += "Blocksize: " + QByteArray::number(blockSize) + '\n';
    text += "Length: " + QByteArray::number(length) + '\n';
    text += "Hash-Lengths: " + QByteArray::number(lengths.sequenceMatches) + ','
        + QByteArray::number(lengths.rsumBytes) + ',' + QByteArray::number(lengths.checksumBytes) + '\n';
    for (const QByteArray &url : urls)
        text += "URL: " + url + '\n';
    text += "SHA-1: " + sha1.toHex() + "\n\n";
    return text;
}

// Each entry cut to its stored bytes.
QByteArray storedTable(const std::vector<uchar> &table, const Zsync::HashLengths &lengths)
{
    const char *entries = reinterpret_cast<const char *>(table.data());
    QByteArray stored;
    stored.reserve(int(table.size() / entryLength * size_t(lengths.rsumBytes + lengths.checksumBytes)));
    for (size_t offset = 0; offset < table.size(); offset += entryLength) {
        stored.append(entries + offset + rsumLength - lengths.rsumBytes, lengths.rsumBytes);
        stored.append(entries + offset + rsumLength, lengths.checksumBytes);
    }
    return stored;
}

} // namespace

namespace Zsync {

int blockSize(qint64 length)
{
    return length < largeFileLength ? 2048 : 4096;
}

HashLengths hashLengths(qint64 length, int blockSize)
{
    HashLengths lengths;
    // One sequence match at least: the stock client refuses zero.
    const double s = lengths.sequenceMatches;
    const double len = double(length);
    const double blocksPlusOne = double(length / blockSize + 1);

    const double r = std::ceil(((std::log(double(blockSize)) + std::log(len)) / std::log(2.0) - 8.6) / s / 8);
    lengths.rsumBytes = std::isfinite(r) ? int(std::min(4.0, std::max(2.0, r))) : 2;

    int c = int(std::log(blocksPlusOne) / std::log(2.0) + 20 + 7.9) / 8;
    const double first = std::ceil(((std::log(blocksPlusOne) + std::log(len)) / std::log(2.0) + 20) / s / 8);
    if (std::isfinite(first))
        c = std::max(c, int(first));
    lengths.checksumBytes = std::min(c, md4Length);
    return lengths;
}

int blockThreads(qint64 length)
{
    // Small inputs are hashed on the calling thread alone: starting threads would cost more.
    return length > pieceLength ? std::max(0, std::min(maxBlockThreads, Platform::usableProcessors() - 1)) : 0;
}

} // namespace Zsync

int writeZsyncControlFile(const QByteArray &filePath, const QByteArray &targetName, const QList<QByteArray> &urls)
{
    if (hasLineBreak(targetName) || std::any_of(urls.begin(), urls.end(), hasLineBreak))
        return Zsync::LineBreakInHeader;

    QFile input(QString::fromUtf8(filePath));
    if (!input.open(QIODevice::ReadOnly))
        return Zsync::InputNotReadable;
    const QDateTime modified = input.fileTime(QFileDevice::FileModificationTime);
    const qint64 size = input.size();
    const int blockSize = Zsync::blockSize(size);

    const int threads = Zsync::blockThreads(size);
    QByteArray digest;
    qint64 length = 0;
    std::vector<uchar> table;
    {
        BlockPipeline blocks(blockSize, threads, size);
        sha1_ctx sha1;
        sha1_init(&sha1);
        for (;;) {
            uchar *buffer = blocks.nextBuffer();
            const qint64 n = readPiece(input, buffer, blocks.bufferLength());
            if (n < 0)
                return Zsync::ReadFailed;
            if (n == 0)
                break;
            sha1_update(&sha1, size_t(n), buffer);
            blocks.add(n);
            length += n;
        }
        input.close();
        table = blocks.finish();
        digest.resize(SHA1_DIGEST_SIZE);
        sha1_digest(&sha1, SHA1_DIGEST_SIZE, reinterpret_cast<uint8_t *>(digest.data()));
    }

    QSaveFile output(QString::fromUtf8(filePath + ".zsync"));
    if (!output.open(QIODevice::WriteOnly)) {
        fprintf(stderr, "open: %s\n", qPrintable(output.errorString()));
        return Zsync::ControlFileNotCreated;
    }
    const QByteArray text = header(targetName, modified, blockSize, length, urls, digest);
    const QByteArray stored = storedTable(table, Zsync::hashLengths(length, blockSize));
    if (output.write(text) != text.size() || output.write(stored) != stored.size() || !output.commit())
        return Zsync::WriteFailed;
    return Zsync::Written;
}

bool makeZsyncFile(const QString &filePath, const QString &targetName, const QList<QByteArray> &urls)
{
    return writeZsyncControlFile(filePath.toUtf8(), targetName.toUtf8(), urls) == Zsync::Written;
}
