#pragma once

#include "streams/instream.h"

#include <QFile>
#include <QString>

// The text form of InStream; see TextOutStream for the layout. open() reads the header lines;
// the body is then scanned character by character from the decoded text (UTF-8, or UTF-16/32
// when the file starts with a byte-order mark).
//
// Tags are read by name: an element name resolves through the registry to its code (to the
// lowest code of a shared name unless the element carries a code attribute).
class TextInStream final : public InStream
{
public:
    TextInStream();
    ~TextInStream() override;

    // Opens the file and reads its header lines; afterwards version() is the file's format
    // version. A file newer than maximumVersion throws version_exception. header, when given,
    // receives the header block.
    void open(const QString &path, quint16 maximumVersion, QByteArray *header = nullptr);
    void close();

    using InStream::operator>>;

    bool isValid() const override;
    InStream &operator>>(QStringList &value) override;
    InStream &operator>>(QVariant &value) override;
    InStream &operator>>(QSizeF &value) override;
    InStream &operator>>(QSize &value) override;
    InStream &operator>>(QRect &value) override;
    InStream &operator>>(QTime &value) override;
    InStream &operator>>(QDate &value) override;
    InStream &operator>>(QDateTime &value) override;
    InStream &operator>>(QUuid &value) override;
    InStream &operator>>(QByteArray &value) override;
    InStream &operator>>(QPointF &value) override;
    InStream &operator>>(QPoint &value) override;
    InStream &operator>>(QString &value) override;
    InStream &operator>>(bool &value) override;
    InStream &operator>>(double &value) override;
    InStream &operator>>(float &value) override;
    InStream &operator>>(quint8 &value) override;
    InStream &operator>>(quint16 &value) override;
    InStream &operator>>(quint32 &value) override;
    InStream &operator>>(quint64 &value) override;
    InStream &operator>>(qint8 &value) override;
    InStream &operator>>(qint16 &value) override;
    InStream &operator>>(qint32 &value) override;
    InStream &operator>>(qint64 &value) override;
    void readOpeningTag(quint32 code) override;
    void readClosingTag(quint32 code) override;
    qint64 readRaw(char *data, qint64 length) override;
    quint16 peekTag() override;
    qint64 bytesAvailable() const override;

    // "&lt" "&gt" "&quot" "&apos" and last "&amp" back to their characters.
    static QString unescaped(const QString &text);

private:
    QString readLine();
    QChar nextChar();
    void skipToTag();
    void scanTag();
    QString tagName() const;
    QString tagAttribute(const QString &name) const;
    void readOpeningElement(const QString &name, quint32 code);
    void readClosingElement(const QString &name, quint32 code);
    QString readTextToTag();
    void skipSpaces();
    QString numberToken();
    quint64 readUnsigned(quint64 mask);
    qint64 readSigned();
    double readReal();
    template <typename T>
    T readIntegerValue(quint32 code);
    template <typename Reader>
    void readValue(quint32 code, Reader &&readText);

    QFile m_file;
    QString m_text;
    int m_position = 0;
    QString m_tag;
    bool m_inTag = false;
    QString m_lastAttributes;
};
