/*
 * Feeds damaged binary records to the reader and counts how often it throws. Each sample object is
 * written under the version of the data row, its bytes are damaged in memory and written back to
 * the same path, and the file is read as a record of unknown class. The CarryOver tables are
 * shared by all reads and so are emptied between them.
 */
#include "lx_interface/interfaceregistry.h"
#include "lx_objects/carryovertables.h"
#include "lx_objects/lxobjectsregistry.h"
#include "samplerecords.h"

#include "streams/binaryinstream.h"
#include "streams/binaryoutstream.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

// Imported project files come from outside. Whatever their damage, and whichever format version
// their header claims, reading a record either succeeds or throws the stream's error: it never
// crashes, reads out of bounds (the suite runs under AddressSanitizer) or hangs.
class tst_DamagedRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void randomDamage_data();
    void randomDamage();
};

void tst_DamagedRecords::initTestCase()
{
    registerLxObjectClasses();
    registerInterfaceClasses();
}

void tst_DamagedRecords::cleanup()
{
    CarryOver::clearAll();
}

void tst_DamagedRecords::randomDamage_data()
{
    QTest::addColumn<int>("version"); // the version the file claims
    for (int version : {20, 61, 71, 100, 150, 197, 254, 275})
        QTest::addRow("version %d", version) << version;
}

void tst_DamagedRecords::randomDamage()
{
    QFETCH(int, version);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("record.tolm"));
    // The version is the seed, so a row repeats the same damage on every run and a failure can be
    // reproduced.
    QRandomGenerator random{quint32(version)};
    int records = 0;
    int failures = 0;
    for (const SampleRecords::Placement &placement : SampleRecords::placements()) {
        std::unique_ptr<Archive::ObjectBase> object(placement.make());
        {
            BinaryOutStream out{quint16(version)};
            out.open(path);
            out.writeObject(object.get());
            out.close();
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray original = file.readAll();
        file.close();
        const int header = 14; // damage the record, not the file header
        for (int round = 0; round < 60; ++round) {
            QByteArray damaged = original;
            if (round == 0) {
                // as written
            } else if (round % 3 == 0) {
                // bounded() stays below its argument, so the header remains whole and at least one
                // byte is cut off.
                damaged.truncate(header + int(random.bounded(damaged.size() - header)));
            } else {
                // Changes one to four bytes: two in round 5, four in round 7.
                for (int flips = 0; flips < 1 + round % 4; ++flips)
                    damaged[header + int(random.bounded(damaged.size() - header))] = char(random.bounded(256));
            }
            QFile target(path);
            QVERIFY(target.open(QIODevice::WriteOnly | QIODevice::Truncate));
            target.write(damaged);
            target.close();
            ++records;
            try {
                BinaryInStream in;
                in.open(path, 275);
                // The reader gets the object id that belongs to the sample.
                in.setContextValue(0, placement.objectId);
                in.readObjectAs<Archive::ObjectBase>();
            } catch (const std::exception &) {
                ++failures;
            }
            // Runs after a throw too, so a half-read record leaves nothing for the next round.
            CarryOver::clearAll();
        }
    }
    // Both outcomes must occur. Without failures the damage missed the records; with nothing but
    // failures even the undamaged round 0 was refused.
    QVERIFY(failures > 0);
    QVERIFY(failures < records);
}

QTEST_GUILESS_MAIN(tst_DamagedRecords)
#include "tst_damagedrecords.moc"
