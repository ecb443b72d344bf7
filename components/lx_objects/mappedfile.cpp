/*
 * Holds one frame-array file mapped for either a single writer or a number of readers. create()
 * and openForRead() build the path, open the file, map it and set the open count last, so a
 * failure on the way leaves the count at 0. A counted hold ends through release(), which closes
 * the file once the count reaches 0. width() and height() read the header through the view, so
 * they depend on a mapped file.
 */
#include "lx_objects/mappedfile.h"

#include "lx_objects/framearrayfile.h"

#include "utils/debugoutput.h"

#include <QtEndian>

#include <cerrno>

#include <sys/mman.h>

MappedFile::~MappedFile()
{
    close();
}

qint64 MappedFile::fileSize(quint32 width, quint32 height)
{
    // Both factors below 2^32: their product fits in 64 bits, the rest is bounded first.
    const quint64 cells = quint64(width) * quint64(height);
    // The limit is divided instead of multiplying the cells, so the later product by 3 cannot
    // overflow. A width of 100 and a height of 50 give 5000 cells and 15012 bytes.
    if (cells > quint64(MaximumSize - HeaderSize) / 3)
        return -1;
    return qint64(cells * 3) + HeaderSize;
}

quint32 MappedFile::width() const
{
    return m_view ? qFromBigEndian<quint32>(m_view + 4) : 0;
}

quint32 MappedFile::height() const
{
    return m_view ? qFromBigEndian<quint32>(m_view + 8) : 0;
}

bool MappedFile::open(const QString &path, QIODevice::OpenMode mode)
{
    m_file.setFileName(path);
    if (m_file.open(mode))
        return true;
    debugPrint("openFile %s failed\n", path.toLocal8Bit().constData());
    return false;
}

bool MappedFile::map()
{
    m_view = m_file.map(0, m_file.size());
    if (m_view)
        return true;
    debugPrint("MapViewOfFile failed %d\n", errno);
    m_file.close();
    return false;
}

bool MappedFile::create(const QString &folder, const QUuid &uuid, quint32 width, quint32 height)
{
    if (m_openCount != 0)
        return false;
    const qint64 size = fileSize(width, height);
    if (size < 0)
        return false;
    if (!open(frameArrayFileName(folder, uuid), QIODevice::ReadWrite))
        return false;
    if (m_file.size() == size) {
        const QByteArray header = m_file.read(HeaderSize);
        if (header.size() == HeaderSize && qFromLittleEndian<quint32>(header.constData()) == Magic) {
            // The count stays 0 here, so the caller gets a null view() and has no hold to release.
            m_file.close();
            return true;
        }
    }
    // Shrinking to 0 first drops the old contents; growing again then gives cells that are all
    // zero.
    if (!m_file.resize(0) || !m_file.resize(size)) {
        m_file.close();
        return false;
    }
    if (!map())
        return false;
    qToLittleEndian<quint32>(Magic, m_view);
    qToBigEndian<quint32>(width, m_view + 4);
    qToBigEndian<quint32>(height, m_view + 8);
    m_openCount = -1;
    return true;
}

bool MappedFile::openForRead(const QString &folder, const QUuid &uuid)
{
    if (m_openCount < 0)
        return false;
    if (m_openCount > 0) {
        ++m_openCount;
        return true;
    }
    if (!open(frameArrayFileName(folder, uuid), QIODevice::ReadOnly))
        return false;
    if (m_file.size() < HeaderSize) {
        m_file.close();
        return false;
    }
    if (!map())
        return false;
    // The copies index the frames by the header: a file of another size is not read.
    if (qFromLittleEndian<quint32>(m_view) != Magic || fileSize(width(), height()) != m_file.size()) {
        // The count is still 0, where release() does nothing, so the file is closed directly.
        close();
        return false;
    }
    m_openCount = 1;
    return true;
}

void MappedFile::close()
{
    if (!m_file.isOpen())
        return;
    if (m_view) {
        // The flush needs the view, so it comes before unmap(); MS_ASYNC schedules the writing
        // without waiting for it.
        if (m_file.isWritable())
            ::msync(m_view, size_t(m_file.size()), MS_ASYNC);
        m_file.unmap(m_view);
        m_view = nullptr;
    }
    m_file.close();
    m_openCount = 0;
}

void MappedFile::release()
{
    if (m_openCount == 0)
        return;
    // Three readers become two, while a writer goes from -1 to 0 and closes.
    m_openCount += m_openCount > 0 ? -1 : 1;
    if (m_openCount == 0)
        close();
}

MappedFileRef::~MappedFileRef()
{
    m_file->release();
}
