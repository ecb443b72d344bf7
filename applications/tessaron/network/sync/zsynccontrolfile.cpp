#include "network/sync/zsynccontrolfile.h"

#include "platform/crashclient.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace {

constexpr qint64 largeFileLength = 100000000;
// A read piece: many blocks, so the worker threads are handed few pieces.
constexpr qint64 pieceLength = 1 << 20;
constexpr int rsumLength = 4;
constexpr int md4Length = 16;

// Hands every piece to its consumer on a thread of its own, at most a few pieces behind the
// reader. The reader and the worker share only the queue and the done flag, under the mutex;
// the consumer and what it holds belong to the worker until finish() has joined it.
class PieceWorker
{
public:
    explicit PieceWorker(std::function<void(const QByteArray &)> consumer)
        : m_consumer(std::move(consumer))
        , m_thread([this] { run(); })
    {
    }

    ~PieceWorker() { finish(); }

    void add(const QByteArray &piece)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_queue.size() < maxQueued; });
        m_queue.push_back(piece);
        m_changed.notify_all();
    }

    // Returns once every piece added has been consumed.
    void finish()
    {
        if (!m_thread.joinable())
            return;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

private:
    static constexpr size_t maxQueued = 4;

    void run()
    {
        Platform::CrashClient::prepareThread();
        for (;;) {
            QByteArray piece;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_changed.wait(lock, [this] { return !m_queue.empty() || m_done; });
                if (m_queue.empty())
                    return;
                piece = std::move(m_queue.front());
                m_queue.pop_front();
            }
            m_changed.notify_all();
            m_consumer(piece);
        }
    }

    std::function<void(const QByteArray &)> m_consumer;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QByteArray> m_queue;
    bool m_done = false;
    std::thread m_thread;
};

// The 4-byte rolling checksum of one full (padded) block: a, then b, big-endian.
void appendRsum(QByteArray &table, const uchar *block, int length)
{
    // b = sum of (length - i) * x[i] = length * a - sum of i * x[i]; both sums vectorise. Only
    // the low 16 bits are kept, so the 32-bit sums may wrap.
    quint32 a = 0;
    quint32 weighted = 0;
    for (int i = 0; i < length; ++i) {
        a += block[i];
        weighted += quint32(i) * block[i];
    }
    const quint32 b = quint32(length) * a - weighted;
    const char bytes[rsumLength] = {char((a >> 8) & 0xff), char(a & 0xff), char((b >> 8) & 0xff), char(b & 0xff)};
    table.append(bytes, rsumLength);
}

// Checksums of every block of the input, 4 + 16 bytes each, in file order. Pieces may end
// inside a block: the start of an unfinished block waits for the next piece or finish().
class BlockHasher
{
public:
    explicit BlockHasher(int blockSize)
        : m_blockSize(blockSize)
    {
        m_pending.reserve(blockSize);
    }

    void add(const QByteArray &piece)
    {
        const char *data = piece.constData();
        qint64 left = piece.size();
        if (!m_pending.isEmpty()) {
            const qint64 n = std::min<qint64>(left, m_blockSize - m_pending.size());
            m_pending.append(data, int(n));
            data += n;
            left -= n;
            if (m_pending.size() < m_blockSize)
                return;
            hashBlock(m_pending.constData());
            m_pending.clear();
        }
        for (; left >= m_blockSize; left -= m_blockSize, data += m_blockSize)
            hashBlock(data);
        m_pending.append(data, int(left));
    }

    // Pads the last, shorter block with zero bytes.
    void finish()
    {
        if (m_pending.isEmpty())
            return;
        m_pending.append(QByteArray(m_blockSize - m_pending.size(), '\0'));
        hashBlock(m_pending.constData());
        m_pending.clear();
    }

    const QByteArray &table() const { return m_table; }

private:
    void hashBlock(const char *block)
    {
        appendRsum(m_table, reinterpret_cast<const uchar *>(block), m_blockSize);
        m_md4.reset();
        m_md4.addData(block, m_blockSize);
        m_table.append(m_md4.result());
    }

    int m_blockSize;
    QByteArray m_pending;
    QByteArray m_table;
    QCryptographicHash m_md4{QCryptographicHash::Md4};
};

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
QByteArray storedTable(const QByteArray &table, const Zsync::HashLengths &lengths)
{
    const int entry = rsumLength + md4Length;
    QByteArray stored;
    stored.reserve(int(table.size() / entry * (lengths.rsumBytes + lengths.checksumBytes)));
    for (int offset = 0; offset < table.size(); offset += entry) {
        stored.append(table.constData() + offset + rsumLength - lengths.rsumBytes, lengths.rsumBytes);
        stored.append(table.constData() + offset + rsumLength, lengths.checksumBytes);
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

    BlockHasher blocks(blockSize);
    QCryptographicHash sha1(QCryptographicHash::Sha1);
    const auto hashBlocks = [&blocks](const QByteArray &piece) { blocks.add(piece); };
    const auto hashWhole = [&sha1](const QByteArray &piece) { sha1.addData(piece); };
    // Beyond one piece the block checksums and the SHA-1 run on two threads beside the reads.
    std::unique_ptr<PieceWorker> blockWorker;
    std::unique_ptr<PieceWorker> sha1Worker;
    if (size > pieceLength) {
        blockWorker = std::make_unique<PieceWorker>(hashBlocks);
        sha1Worker = std::make_unique<PieceWorker>(hashWhole);
    }
    qint64 length = 0;
    for (;;) {
        const QByteArray piece = input.read(pieceLength);
        if (piece.isEmpty()) {
            if (input.error() != QFileDevice::NoError)
                return Zsync::ReadFailed;
            break;
        }
        if (sha1Worker) {
            blockWorker->add(piece);
            sha1Worker->add(piece);
        } else {
            hashBlocks(piece);
            hashWhole(piece);
        }
        length += piece.size();
    }
    input.close();
    if (sha1Worker) {
        blockWorker->finish();
        sha1Worker->finish();
    }
    blocks.finish();

    QSaveFile output(QString::fromUtf8(filePath + ".zsync"));
    if (!output.open(QIODevice::WriteOnly)) {
        fprintf(stderr, "open: %s\n", qPrintable(output.errorString()));
        return Zsync::ControlFileNotCreated;
    }
    const QByteArray text = header(targetName, modified, blockSize, length, urls, sha1.result());
    const QByteArray table = storedTable(blocks.table(), Zsync::hashLengths(length, blockSize));
    if (output.write(text) != text.size() || output.write(table) != table.size() || !output.commit())
        return Zsync::WriteFailed;
    return Zsync::Written;
}

bool makeZsyncFile(const QString &filePath, const QString &targetName, const QList<QByteArray> &urls)
{
    return writeZsyncControlFile(filePath.toUtf8(), targetName.toUtf8(), urls) == Zsync::Written;
}
