#include "lx_objects/nodekey.h"

#include "streams/binaryinstream.h"
#include "streams/binaryoutstream.h"
#include "streams/registry.h"
#include "streams/streamcontainers.h"
#include "streams/textinstream.h"
#include "streams/textoutstream.h"

#include "filetesthelpers.h"
#include "streamfiletesthelpers.h"

#include <QTemporaryDir>
#include <QtTest>

#include <map>

using namespace FileTest;
using namespace StreamFileTest;

namespace {

// The binary header of a stream without header block: magic, format version, absent block.
const QByteArray binaryHeader = QByteArray::fromHex("5c5cff335c5c33ff 0113 ffffffff");

} // namespace

class tst_NodeKey : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void registration();
    void binaryForm();
    void roundTrips();
    void passwordMapRoundTrip();
    void damagedStreamFails();

private:
    QTemporaryDir m_dir;
};

void tst_NodeKey::initTestCase()
{
    registerNodeKeyType();
    registerNodeKeyType(); // a second call changes nothing and throws nothing
    QVERIFY(m_dir.isValid());
}

void tst_NodeKey::registration()
{
    QCOMPARE(Archive::Registry::nameForCode(380), QStringLiteral("NodeKey"));
    QVERIFY(Archive::Registry::hasFactory(380));
    const std::unique_ptr<NodeKey> made = Archive::Registry::makeAs<NodeKey>(380);
    QVERIFY(made);
    QCOMPARE(int(made->type), 0);
    QVERIFY(made->serial.isEmpty());

    QCOMPARE(QMetaType::type("NodeKey"), qMetaTypeId<NodeKey>());
}

void tst_NodeKey::binaryForm()
{
    const QString path = m_dir.filePath(QStringLiteral("key.tolm"));
    BinaryOutStream out(275);
    out.open(path);
    Archive::writeRecord(out, NodeKey(4, QStringLiteral("AB")));
    out.close();
    // Tag 380, the type as one byte, the serial as a Qt string (byte length, UTF-16).
    QCOMPARE(readFile(path).toHex(' '), (binaryHeader + QByteArray::fromHex("017C 04 00000004 00410042")).toHex(' '));
}

void tst_NodeKey::roundTrips()
{
    const NodeKey key(101, QStringLiteral("SER-\u00E9-77"));
    const auto write = [&](OutStream &out) { Archive::writeRecord(out, key); };
    const auto readAndCompare = [&](InStream &in) {
        NodeKey read;
        Archive::readRecord(in, read);
        QCOMPARE(read, key);
    };
    writeThenRead<BinaryForm>(m_dir.filePath(QStringLiteral("round.tolm")), write, readAndCompare);
    const QString textPath = m_dir.filePath(QStringLiteral("round.tolmt"));
    writeThenRead<TextForm>(textPath, write, readAndCompare);
    QVERIFY(readFile(textPath).contains("NodeKey"));
}

void tst_NodeKey::passwordMapRoundTrip()
{
    const std::map<NodeKey, QString> passwords{{NodeKey(4, QStringLiteral("1")), QStringLiteral("one")},
                                               {NodeKey(1, QStringLiteral("2")), QStringLiteral("two")}};
    const QString path = m_dir.filePath(QStringLiteral("map.tolm"));
    BinaryOutStream out(275);
    out.open(path);
    Archive::writeElement(out, passwords);
    out.close();
    // The map tag and its count, then the keys in order, each followed by its password.
    QVERIFY(readFile(path).startsWith(binaryHeader + QByteArray::fromHex("0008 00000002 017C 01")));

    BinaryInStream in;
    in.open(path, 275);
    std::map<NodeKey, QString> read;
    Archive::readElement(in, read);
    QCOMPARE(read, passwords);
}

void tst_NodeKey::damagedStreamFails()
{
    const QString path = m_dir.filePath(QStringLiteral("damaged.tolm"));
    writeFile(path, binaryHeader + QByteArray::fromHex("017C 04 7FFFFFF0 0041"));
    BinaryInStream in;
    in.open(path, 275);
    NodeKey read;
    // A serial longer than the stream is not taken, and the record's closing tag reports the damage.
    QVERIFY_EXCEPTION_THROWN(Archive::readRecord(in, read), std::runtime_error);
    QVERIFY(read.serial.isEmpty());
}

QTEST_GUILESS_MAIN(tst_NodeKey)
#include "tst_nodekey.moc"
