/*
 * Pins down what archive_exception carries and prints, and which text errorText gives for a code.
 * Exceptions are built by hand and their accessors and what() text compared; errorText is driven
 * through a table whose index is the code. The texts are compared literally, so a change of
 * wording or of order fails here.
 */
#include "archive/archive_exception.h"

#include <QtTest>

using Archive::archive_exception;

class tst_ArchiveErrors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void whatText_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("objectId");
        QTest::addColumn<int>("arrayId");
        QTest::addColumn<int>("databaseId");
        QTest::addColumn<QByteArray>("expected");

        // The ids are signed ints but print as unsigned 32-bit numbers: -1 appears as 4294967295,
        // while the accessor still returns -1.
        QTest::newRow("missing ids print unsigned") << 3 << -1 << -1 << 7
                                                    << QByteArray("Archive error 3 (ObjId 4294967295, ArrayId 4294967295, dbId 7)");
        QTest::newRow("all ids set") << 20 << 12 << 5 << 1 << QByteArray("Archive error 20 (ObjId 12, ArrayId 5, dbId 1)");
        // 2147483647 is the largest int and prints the same either way; -2 wraps round to
        // 4294967294.
        QTest::newRow("largest ids") << 32 << 2147483647 << -2 << 0
                                     << QByteArray("Archive error 32 (ObjId 2147483647, ArrayId 4294967294, dbId 0)");
    }

    void whatText()
    {
        QFETCH(int, code);
        QFETCH(int, objectId);
        QFETCH(int, arrayId);
        QFETCH(int, databaseId);
        QFETCH(QByteArray, expected);

        const archive_exception e(code, objectId, arrayId, databaseId);
        QCOMPARE(QByteArray(e.what()), expected);
        QCOMPARE(e.code(), code);
        QCOMPARE(e.objectId(), objectId);
        QCOMPARE(e.arrayId(), arrayId);
        QCOMPARE(e.databaseId(), databaseId);
    }

    void caughtAsRuntimeError()
    {
        try {
            throw archive_exception(8, -1, 4, 2);
        } catch (const std::runtime_error &e) {
            // The full text must be reachable through the base class, for handlers that do not
            // know archive_exception.
            QCOMPARE(QByteArray(e.what()), QByteArray("Archive error 8 (ObjId 4294967295, ArrayId 4, dbId 2)"));
            return;
        }
        QFAIL("not caught as std::runtime_error");
    }

    void copyKeepsEverything()
    {
        const archive_exception original(27, 3, 9, 4);
        const archive_exception copy(original);
        // Starts out with another code and no ids given, so the assignment has to replace each
        // value.
        archive_exception assigned(0);
        assigned = original;
        // The elements of a braced list must share one type for it to be deduced, hence the cast
        // of the non-const object's address.
        for (const archive_exception *e : {&copy, const_cast<const archive_exception *>(&assigned)}) {
            QCOMPARE(e->code(), 27);
            QCOMPARE(e->objectId(), 3);
            QCOMPARE(e->arrayId(), 9);
            QCOMPARE(e->databaseId(), 4);
            QCOMPARE(QByteArray(e->what()), QByteArray(original.what()));
        }
    }

    void errorTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");

        // The position is the error code, so an entry put in the middle would shift the codes
        // after it. A text does not identify its code: 23 and 29 share one, as do 28 and 30.
        const char *const texts[] = {
            "Internal error",
            "Commit failure",
            "Database already present",
            "Database not present",
            "Database not initialised",
            "File open error",
            "Unknown array",
            "File save error",
            "Array not present",
            "Array load error",
            "Recover ID failed",
            "Swap error",
            "Find error",
            "Edit transaction already started",
            "Edit transaction not started",
            "Edit transaction calling transponders",
            "ID allocation failed on add",
            "Added object already exists",
            "Sequence number mismatch on add",
            "Removed invalid object",
            "Sequence number mismatch on remove",
            "Restored object has pending edits",
            "Restored object already esixts",
            "Restored invalid object",
            "ID allocation failed on restore",
            "Replaced object has pending edits",
            "Replaced invalid object",
            "Sequence number mismatch on replace",
            "Directory number already used",
            "Restored invalid object",
            "Directory number already used",
            "Directory number not used",
            "Archive object not already present",
        };
        for (int code = 0; code < int(std::size(texts)); ++code)
            QTest::addRow("code %d", code) << code << QString::fromLatin1(texts[code]);
        // The 33 entries cover codes 0 to 32, so 33 is the first without a text. Codes outside the
        // table, negative ones included, must give the fallback and not read past its ends.
        QTest::newRow("first code past the table") << 33 << QStringLiteral("Unknown error");
        QTest::newRow("negative code") << -1 << QStringLiteral("Unknown error");
        QTest::newRow("large code") << 100000 << QStringLiteral("Unknown error");
    }

    void errorTexts()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(Archive::errorText(code), text);
    }
};

QTEST_GUILESS_MAIN(tst_ArchiveErrors)
#include "tst_archiveerrors.moc"
