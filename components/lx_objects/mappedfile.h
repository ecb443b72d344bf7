#pragma once

#include <QFile>
#include <QString>
#include <QUuid>

#include <memory>

// One frame-array file (".fa") opened and mapped into memory whole.
//
// Layout: the magic 0x6669555a little-endian (bytes 5A 55 69 66), the width (cells per frame)
// and the height (frames), both unsigned 32-bit big-endian, then width × height cells of three
// bytes, frame-major. A file is never larger than MaximumSize.
//
// The open count: 0 closed, n > 0 readers sharing one read-only view, -1 one writer; release()
// steps it towards 0 and closes the file there. The object is not locked: creation and the
// controller copies run under the frame-array mutex, and a writer's view belongs to one job.
class MappedFile
{
public:
    static constexpr quint32 Magic = 0x6669555a;
    static constexpr qint64 HeaderSize = 12;
    static constexpr qint64 MaximumSize = 0x40000000;

    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile &) = delete;
    MappedFile &operator=(const MappedFile &) = delete;

    // Makes and maps a new file for writing. An existing file of exactly the size with the magic
    // is kept as it is: success with nothing mapped.
    bool create(const QString &folder, const QUuid &uuid, quint32 width, quint32 height);
    // Maps the file read-only, or joins the readers already there. Refuses a file without the
    // magic or whose size is not the one its header gives.
    bool openForRead(const QString &folder, const QUuid &uuid);
    // Flushes a writable view, unmaps and closes.
    void close();
    // One step of the open count towards 0; closes at 0.
    void release();

    uchar *view() const { return m_view; }
    int openCount() const { return m_openCount; }
    // From the mapped header; 0 without a view.
    quint32 width() const;
    quint32 height() const;

    // The file size for a width and height, or -1 when it would exceed MaximumSize.
    static qint64 fileSize(quint32 width, quint32 height);

private:
    bool open(const QString &path, QIODevice::OpenMode mode);
    bool map();

    uchar *m_view = nullptr;
    int m_openCount = 0;
    QFile m_file;
};

// One more hold on a MappedFile: destroying it releases one open count.
class MappedFileRef
{
public:
    explicit MappedFileRef(std::shared_ptr<MappedFile> file) : m_file(std::move(file)) {}
    ~MappedFileRef();
    MappedFileRef(const MappedFileRef &) = delete;
    MappedFileRef &operator=(const MappedFileRef &) = delete;

    MappedFile &file() const { return *m_file; }

private:
    std::shared_ptr<MappedFile> m_file;
};
