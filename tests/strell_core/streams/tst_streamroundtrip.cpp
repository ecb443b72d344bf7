/*
 * Writes named sample values to a stream file, reads them back and checks that they compare equal,
 * once in binary form and once in text form. Each sample is a pair of closures in one shared
 * table: the first writes the value, the second reads it and checks it. The three build functions
 * fill that table in initTestCase, after the classes are registered, and roundTrip_data then turns
 * each entry into one test row per form. roundTrip looks the entry up by name and runs its
 * closures through the stream helpers. A sample marked as binary only gets no text row.
 */
#include "streamfiletesthelpers.h"
#include "streamtestclasses.h"

#include "archive/objectptr.h"
#include "archive/objecttag.h"
#include "streams/binaryinstream.h"
#include "streams/streamcontainers.h"
#include "utils/bitvector.h"
#include "values/datetime.h"

#include <QColor>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>
#include <map>

using namespace StreamFileTest;
using namespace StreamTest;

// A program type carried in variants through its data-stream operators.
struct Tint
{
    // Streamed first, then the label; both operators below must keep the same order and the same
    // field types, or the label is read from the wrong bytes.
    quint8 level = 0;
    QString label;
    bool operator==(const Tint &other) const { return level == other.level && label == other.label; }
};
// QVariant::fromValue and the registrations in buildValueCases need this declaration, and it has
// to stand at global scope.
Q_DECLARE_METATYPE(Tint)
QDataStream &operator<<(QDataStream &out, const Tint &tint) { return out << tint.level << tint.label; }
QDataStream &operator>>(QDataStream &in, Tint &tint) { return in >> tint.level >> tint.label; }

namespace {

// Passed through the test data as an int, so roundTrip casts it back.
enum class Form { Binary, Text };

// One sample, with its type hidden inside the closures, so that a single table can hold numbers,
// containers and objects alike. The two closures share no state, so the reading side must carry or
// rebuild whatever it compares against.
struct Case
{
    std::function<void(OutStream &)> write;
    std::function<void(InStream &)> readAndCheck;
    // Set where the text form cannot give back an equal value; roundTrip_data then leaves the text
    // row out.
    bool binaryOnly = false;
};

// Returns the single table by reference, so that the build functions and the test work on the same
// entries. Names are the keys: a second case with the same name replaces the first without a
// message, and rows come out sorted by name.
std::map<QString, Case> &cases()
{
    static std::map<QString, Case> table;
    return table;
}

// Builds both closures from one value, each holding its own copy, so they stay valid long after
// the caller's temporary is gone. The comparison is passed in because == is too loose or too
// strict for some types: 0.0 == -0.0 holds, while NaN == NaN does not.
template <typename T, typename Equal>
void addCase(const QString &name, T value, Equal equal)
{
    cases()[name] = Case{[value](OutStream &out) { Archive::writeElement(out, value); },
                         [value, equal, name](InStream &in) {
                             // Value-initialized, so a number starts at 0 and not at random
                             // content.
                             T read{};
                             Archive::readElement(in, read);
                             // The macro returns from this closure only; roundTrip still goes on
                             // to read the sentinel afterwards.
                             QVERIFY2(equal(read, value), qPrintable(name));
                         }};
}

// Shorter form for types whose own == says enough; it passes that comparison on to the overload
// above.
template <typename T>
void addCase(const QString &name, T value)
{
    addCase(name, value, [](const T &a, const T &b) { return a == b; });
}

// Treats two NaNs as equal and tells the two zeros apart, which == does the other way round.
bool sameDouble(double a, double b)
{
    // For 0.0 and -0.0 the values compare equal but signbit gives false and true, so the result is
    // false. Infinities pass through the second half.
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

// QDateTime's == compares moments in time, so 12:00 UTC equals 14:00 at offset +02:00. The spec,
// the offset and, for zoned values, the zone itself are therefore compared as well.
bool sameDateTime(const QDateTime &a, const QDateTime &b)
{
    return a == b && a.timeSpec() == b.timeSpec() && a.offsetFromUtc() == b.offsetFromUtc()
        && (a.timeSpec() != Qt::TimeZone || a.timeZone() == b.timeZone());
}

// QVariant's == may convert between types before it compares, so a number could equal its text;
// the type check rules that out.
bool sameVariant(const QVariant &a, const QVariant &b)
{
    return a.userType() == b.userType() && a == b;
}

// Fills the table with single values: numbers at the limits of their types, texts and bytes that
// strain the escaping, dates, geometry, variants and the program's own records.
void buildValueCases()
{
    // The explicit casts choose the element type. A plain -128 would be deduced as int and would
    // test the 32-bit path instead.
    addCase("int8 min", qint8(-128));
    addCase("int8 -5", qint8(-5));
    addCase("int8 max", qint8(127));
    addCase("uint8 max", quint8(255));
    addCase("int16 min", std::numeric_limits<qint16>::min());
    addCase("uint16 max", std::numeric_limits<quint16>::max());
    addCase("int32 min", std::numeric_limits<qint32>::min());
    addCase("int32 max", std::numeric_limits<qint32>::max());
    addCase("uint32 max", std::numeric_limits<quint32>::max());
    addCase("int64 min", std::numeric_limits<qint64>::min());
    addCase("int64 max", std::numeric_limits<qint64>::max());
    addCase("uint64 max", std::numeric_limits<quint64>::max());
    // int64_t is long on some platforms while qint64 is long long: distinct types of the same
    // size, so this checks that overloads and templates accept both.
    addCase("long from cstdint", int64_t(-1234567890123LL));
    addCase("bool true", true);
    addCase("bool false", false);

    // The finite numbers from here on need at most six significant digits. The text form keeps no
    // more, as 0.1234567 is written as 0.123457, and a longer number would not compare equal.
    addCase("float half", 0.5f);
    addCase("float negative large", -1.25e10f);
    addCase("double zero", 0.0, sameDouble);
    addCase("double negative zero", -0.0, sameDouble);
    // Must follow addCase, which assigns a whole new Case and would set the flag back to false.
    cases()["double negative zero"].binaryOnly = true; // Qt's text form of numbers writes 0
    addCase("double six digits", 123456.0, sameDouble);
    addCase("double small", -3.75e-8, sameDouble);
    addCase("double huge", 1e100, sameDouble);
    addCase("double infinity", std::numeric_limits<double>::infinity(), sameDouble);
    addCase("double minus infinity", -std::numeric_limits<double>::infinity(), sameDouble);
    addCase("double not a number", std::numeric_limits<double>::quiet_NaN(), sameDouble);

    // Empty but not null. QString's == treats the two as equal, so this case does not show which
    // of them comes back.
    addCase("string empty", QString(""));
    addCase("string plain", QStringLiteral("Lobby wall"));
    addCase("string with markup characters", QStringLiteral("A<b>&\"c'"));
    // Holds the escape sequences as plain text, so the ampersands themselves must be escaped, or
    // the reader would turn them into other characters.
    addCase("string looking like an escape", QStringLiteral("&amp;&lt"));
    // The last character lies outside the 16-bit range and takes two QChars, a surrogate pair.
    addCase("string unicode", QString::fromUtf8("Grüße, 東京 😀"));
    addCase("string lines and spaces", QStringLiteral("  first\n\tsecond  \n"));
    // The length is given because a terminator search would stop at the embedded zero and keep
    // only the first letter.
    addCase("string with a nul", QString::fromUtf16(u"a\0b", 3));

    addCase("bytes empty", QByteArray(""));
    addCase("bytes text", QByteArray("hello world"));
    // In the text form a less-than sign makes the writer switch to base64, since the raw character
    // would look like the start of a tag.
    addCase("bytes with less-than", QByteArray("a<b"));
    addCase("bytes binary", QByteArray::fromHex("00ff7f80c0013c263e"));
    addCase("bytes invalid utf-8", QByteArray::fromHex("c328"));
    addCase("bytes carriage return", QByteArray("a\r\nb"));

    addCase("uuid null", QUuid());
    addCase("uuid", QUuid(QStringLiteral("{67c8770b-44f1-410a-ab9a-f9b5446f13ee}")));

    addCase("date null", QDate());
    addCase("date", QDate(2023, 5, 20));
    addCase("date leap day", QDate(2000, 2, 29));
    addCase("time null", QTime());
    addCase("time midnight", QTime(0, 0));
    addCase("time", QTime(12, 34, 56));
    addCase("time with milliseconds", QTime(23, 59, 59, 999));
    addCase("date-time null", QDateTime(), sameDateTime);
    addCase("date-time local", QDateTime(QDate(2020, 6, 15), QTime(13, 20, 9)), sameDateTime);
    addCase("date-time local with milliseconds", QDateTime(QDate(2020, 6, 15), QTime(13, 20, 9, 5)), sameDateTime);
    addCase("date-time utc", QDateTime(QDate(2021, 1, 2), QTime(3, 4, 5), Qt::UTC), sameDateTime);
    // The offset is in seconds: -9000 is two and a half hours west of UTC, so it is not a whole
    // number of hours.
    addCase("date-time offset", QDateTime(QDate(2021, 1, 2), QTime(3, 4, 5), Qt::OffsetFromUTC, -9000), sameDateTime);
    addCase("date-time zone", QDateTime(QDate(2021, 7, 2), QTime(3, 4, 5), QTimeZone("Europe/Berlin")), sameDateTime);
    addCase("date-time zone of an offset", QDateTime(QDate(2021, 7, 2), QTime(3, 4, 5), QTimeZone(-16200)), sameDateTime);
    // The text form keeps a zone as its offset.
    cases()["date-time zone"].binaryOnly = true;
    // Read back from text, this value would have the spec OffsetFromUTC and not TimeZone, which
    // sameDateTime rejects.
    cases()["date-time zone of an offset"].binaryOnly = true;

    addCase("point", QPoint(-3, 7));
    addCase("point f", QPointF(0.5, -2.25));
    addCase("size", QSize(1920, 1080));
    // A default QSize is -1 by -1, so negative extents must survive too.
    addCase("size invalid", QSize());
    addCase("size f", QSizeF(1.5, 2e-3));
    addCase("rect", QRect(10, -20, 300, 400));
    // A null QRect has its left at 0 and its right at -1, because the right edge is left + width -
    // 1.
    addCase("rect null", QRect());
    constexpr int Least = std::numeric_limits<int>::min();
    constexpr int Most = std::numeric_limits<int>::max();
    // The width here is 2^32, more than an int can hold, while the text form writes a rectangle as
    // x, y, width and height. The corners must come back all the same.
    addCase("rect of the extreme corners", QRect(QPoint(Least, Least), QPoint(Most, Most)));
    addCase("rect whose right lies far left of its left", QRect(QPoint(Most, 5), QPoint(Least, -5)));

    addCase("string list empty", QStringList());
    // The null string in the middle must still take up a place, or the list would come back with
    // two elements.
    addCase("string list", QStringList{QStringLiteral("one"), QString(), QStringLiteral("<&>")});

    addCase("variant invalid", QVariant(), sameVariant);
    addCase("variant int", QVariant(42), sameVariant);
    addCase("variant text", QVariant(QStringLiteral("x<y")), sameVariant);
    addCase("variant colour", QVariant(QColor(0, 128, 255, 200)), sameVariant);
    addCase("variant date-time", QVariant(QDateTime(QDate(2020, 1, 1), QTime(1, 2, 3), Qt::UTC)), sameVariant);
    // Gets a text row although the zoned date-time above does not: sameVariant relies on ==, which
    // compares the moment and not the zone.
    addCase("variant date-time in a zone", QVariant(QDateTime(QDate(2020, 1, 1), QTime(1, 2, 3), QTimeZone("Asia/Tokyo"))),
            sameVariant);
    addCase("variant list", QVariant(QVariantList{1, QStringLiteral("two"), QVariantList{3.5}}), sameVariant);
    addCase("variant map", QVariant(QVariantMap{{"a", 1}, {"b", QStringList{"c"}}}), sameVariant);
    addCase("variant bytes", QVariant(QByteArray::fromHex("00ff")), sameVariant);
    // The name and the stream operators must be registered before a variant holding a Tint is
    // streamed, as QVariant saves such a type by name and looks its operators up at run time.
    qRegisterMetaType<Tint>("Tint");
    qRegisterMetaTypeStreamOperators<Tint>("Tint");
    // Without a registered comparator, two variants holding a Tint would not be compared through
    // its operator==, and equal contents could count as different.
    QMetaType::registerEqualsComparator<Tint>();
    addCase("variant of a program type", QVariant::fromValue(Tint{3, QStringLiteral("warm")}), sameVariant);

    addCase("date-time record unset", DateTime());
    addCase("date-time record", DateTime(9, 20, 13, 1, 14, 5, 20));
    addCase("bitvector empty", bitvector());
    // Size 9 with only bit 8 set, the first bit that falls into a second byte.
    addCase("bitvector 9 bits", bitvector(9, 8));
    bitvector pattern(100);
    // Sets bits 0, 3, 6 and so on up to 99, which is 34 bits, the last one at the very end of the
    // vector.
    for (size_t i = 0; i < pattern.size(); i += 3)
        pattern.set(i);
    addCase("bitvector 100 bits", pattern);

    addCase("object tag unset", Archive::ObjectTag());
    addCase("object tag", Archive::ObjectTag(2, 5, 77));
    addCase("record", Record{-9, QStringLiteral("nested <text>")});
}

// Fills the table with containers, both from the standard library and from Qt, including empty,
// nested and fixed-size ones. Their elements are types that buildValueCases also covers on their
// own.
void buildContainerCases()
{
    addCase("vector empty", std::vector<qint32>());
    addCase("vector", std::vector<qint32>{1, -2, 3});
    addCase("qvector of strings", QVector<QString>{QStringLiteral("a"), QStringLiteral("")});
    addCase("list", std::list<QString>{QStringLiteral("x"), QStringLiteral("y")});
    addCase("set", std::set<quint16>{9, 3, 65535});
    addCase("qlist", QList<double>{0.25, -8.0});
    addCase("map", std::map<QString, qint64>{{QStringLiteral("b"), -1}, {QStringLiteral("a"), 1LL << 40}});
    addCase("qmap of records", QMap<quint32, Record>{{7, Record{1, "one"}}, {3, Record{2, "two"}}});
    // QHash promises no iteration order, so the bytes may differ between runs; the comparison does
    // not depend on order.
    addCase("qhash", QHash<QString, bool>{{QStringLiteral("on"), true}, {QStringLiteral("off"), false}});
    addCase("pair", std::make_pair(QStringLiteral("id"), QUuid(QStringLiteral("{00000000-0000-0000-0000-0000000000ab}"))));
    addCase("array", std::array<quint8, 4>{1, 2, 3, 4});
    std::bitset<16> bits;
    // Touches both bytes, with the lowest and the highest bit among the three.
    bits.set(0).set(9).set(15);
    addCase("bitset", bits);
    addCase("nested vectors", std::vector<std::vector<qint32>>{{1}, {}, {2, 3}});
    addCase("vector of records", std::vector<Record>{{1, "a"}, {2, "b"}});
    // The tags differ only in their last argument, so the set holds two entries only if the
    // ordering of tags takes it into account.
    addCase("set of object tags", std::set<Archive::ObjectTag>{Archive::ObjectTag(0, 1, 2), Archive::ObjectTag(0, 1, 3)});
    addCase("vector of date-time records", std::vector<DateTime>{DateTime(), DateTime(0, 0, 0, 0, 0, 0, 0)});
}

// Builds a new chain of three objects on each call. The writing and the checking closure each make
// their own, so the comparison is by content and never by address.
std::unique_ptr<Object> sampleObject()
{
    auto object = std::make_unique<Object>(QStringLiteral("parent"), 1);
    object->child = std::make_unique<Object>(QStringLiteral("child"), 2);
    object->child->child = std::make_unique<Object>(QStringLiteral("grandchild"), 3);
    return object;
}

// Adds samples for objects held by pointer. These are written out by hand, since such a pointer
// cannot be copied into a closure or compared with == the way addCase does it.
void buildObjectCases()
{
    cases()["object null"] = Case{[](OutStream &out) { out.writeObject<Object>(nullptr); },
                                  [](InStream &in) {
                                      // Starts out holding an object, so the check passes only if
                                      // reading a null really clears the pointer.
                                      auto held = std::make_unique<Object>();
                                      in.readObject(held);
                                      QVERIFY(!held);
                                  }};
    // The temporary returned by sampleObject lives until the end of the full expression, so the
    // raw pointer stays valid for the whole write.
    cases()["object nested"] = Case{[](OutStream &out) { out.writeObject(sampleObject().get()); },
                                    [](InStream &in) {
                                        std::unique_ptr<Object> held;
                                        in.readObject(held);
                                        QVERIFY(held && held->sameAs(sampleObject().get()));
                                    }};
    cases()["objects in pointers"] = Case{[](OutStream &out) {
                                              // Index 1 is left unset, so an empty pointer has to
                                              // keep its place between two filled ones.
                                              std::vector<Archive::ObjectPtr<Object>> list(3);
                                              list[0].reset(new Object(QStringLiteral("first"), 1));
                                              list[2].reset(new Object(QStringLiteral("third"), 3));
                                              Archive::writeElement(out, list);
                                          },
                                          [](InStream &in) {
                                              std::vector<Archive::ObjectPtr<Object>> list;
                                              Archive::readElement(in, list);
                                              // Stops the closure when the size is wrong, before
                                              // the indexing below would go out of range.
                                              QCOMPARE(list.size(), size_t(3));
                                              QCOMPARE(list[0]->name, QStringLiteral("first"));
                                              QVERIFY(!list[1].isValid());
                                              QCOMPARE(list[2]->value, 3);
                                          }};
    cases()["object into a shared pointer"] = Case{[](OutStream &out) {
                                                       Archive::ObjectPtr<Object> pointer(new Object(QStringLiteral("shared"), 8));
                                                       out.writeObject(pointer);
                                                   },
                                                   [](InStream &in) {
                                                       // Written through a pointer to a mutable object and
                                                       // read into one to const, so both kinds must go
                                                       // through readObject.
                                                       Archive::ConstObjectPtr<Object> pointer;
                                                       in.readObject(pointer);
                                                       QVERIFY(pointer.isValid());
                                                       QCOMPARE(pointer->name, QStringLiteral("shared"));
                                                   }};
    cases()["objects sharing a name"] = Case{[](OutStream &out) {
                                                 // Two classes stored under one name. The second
                                                 // class goes first, so a reader that went by name
                                                 // alone would create the wrong one.
                                                 SecondShared second;
                                                 second.marker = 4242;
                                                 out.writeObject(&second);
                                                 FirstShared first;
                                                 out.writeObject(&first);
                                             },
                                             [](InStream &in) {
                                                 std::unique_ptr<Archive::ObjectBase> a, b;
                                                 in.readObject(a);
                                                 in.readObject(b);
                                                 QCOMPARE(a->typeId(), SharedNameSecondCode);
                                                 // The cast is valid because the type code was
                                                 // compared just above and a mismatch has already
                                                 // left the closure.
                                                 QCOMPARE(static_cast<SecondShared *>(a.get())->marker, quint16(4242));
                                                 QCOMPARE(b->typeId(), SharedNameFirstCode);
                                             }};
    cases()["archive directory"] = Case{[](OutStream &out) {
                                            TestDirectory directory;
                                            // Inserted out of key order on purpose; the reader's
                                            // two maps are compared with the sorted expectation.
                                            directory.insertEntry(1.0, 17);
                                            directory.insertEntry(0.5, 3);
                                            directory.insertEntry(2.75, 0);
                                            out.writeObject(&directory);
                                        },
                                        [](InStream &in) {
                                            std::unique_ptr<Archive::ObjectBase> held;
                                            in.readObject(held);
                                            auto *directory = dynamic_cast<TestDirectory *>(held.get());
                                            QVERIFY(directory);
                                            QCOMPARE(directory->typeId(), DirectoryCode);
                                            // The same three pairs seen from both sides, key to id
                                            // and id to key, so both maps must be filled again
                                            // after reading.
                                            const DirectoryBase::KeyMap keys{{0.5, 3}, {1.0, 17}, {2.75, 0}};
                                            const DirectoryBase::IdMap ids{{0, 2.75}, {3, 0.5}, {17, 1.0}};
                                            QVERIFY(directory->keyMap() == keys);
                                            QVERIFY(directory->idMap() == ids);
                                        }};
    cases()["archive directory empty"] = Case{[](OutStream &out) {
                                                  TestDirectory directory;
                                                  out.writeObject(&directory);
                                              },
                                              [](InStream &in) {
                                                  std::unique_ptr<Archive::ObjectBase> held;
                                                  in.readObject(held);
                                                  auto *directory = dynamic_cast<TestDirectory *>(held.get());
                                                  // The cast gives null for another class, and the &&
                                                  // keeps isEmpty from being called on it.
                                                  QVERIFY(directory && directory->isEmpty());
                                              }};
}

// Any value would do as long as writer and reader agree on it; a non-zero one differs from the 0
// the reading variable starts with.
constexpr qint32 Sentinel = 0x5a5a5a;

} // namespace

// Runs the table. Qt Test calls initTestCase once before the other slots and roundTrip_data before
// roundTrip, so the table is complete when the rows are made.
class tst_StreamRoundTrip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Both registrations come first, since objects read through a base pointer can only be
        // created from classes that are already known.
        registerClasses();
        registerDirectory();
        buildValueCases();
        buildContainerCases();
        buildObjectCases();
        // A failure in initTestCase makes Qt Test skip the test functions, so none of them runs
        // without a usable directory.
        QVERIFY(m_dir.isValid());
    }

    void roundTrip_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("name");
        for (const Form form : {Form::Binary, Form::Text}) {
            for (const auto &entry : cases()) {
                if (form == Form::Text && entry.second.binaryOnly)
                    continue;
                const QString row = (form == Form::Binary ? QStringLiteral("binary: ") : QStringLiteral("text: ")) + entry.first;
                // The row carries only the form and the case name, as closures would need a
                // metatype of their own. A row is called, for example, "text: uuid null".
                QTest::newRow(qPrintable(row)) << int(form) << entry.first;
            }
        }
    }

    // Each value is followed by a sentinel: reading it back proves the reader consumed exactly
    // what the writer wrote.
    void roundTrip()
    {
        QFETCH(int, form);
        QFETCH(QString, name);
        // at() throws for an unknown name, whereas operator[] would add an empty Case whose
        // closures cannot be called.
        const Case &testCase = cases().at(name);
        const QString path = m_dir.filePath(QStringLiteral("value"));
        const QByteArray header("stamp");
        const auto write = [&](OutStream &out) {
            testCase.write(out);
            out << Sentinel;
        };
        // Takes the base InStream, so the same check serves both forms.
        const auto readAndCheck = [&](InStream &in) {
            testCase.readAndCheck(in);
            qint32 sentinel = 0;
            in >> sentinel;
            QCOMPARE(sentinel, Sentinel);
        };
        if (Form(form) == Form::Binary) {
            writeThenRead<BinaryForm>(path, write, [&](BinaryInStream &in) {
                readAndCheck(in);
                // Only the binary reader is asked for what is left: after value and sentinel the
                // file must be at its end.
                QCOMPARE(in.bytesAvailable(), qint64(0));
                QVERIFY(in.isStatusOk());
            }, header);
        } else {
            writeThenRead<TextForm>(path, write, readAndCheck, header);
        }
    }

private:
    // Removes the directory and the files in it when the test object is destroyed.
    QTemporaryDir m_dir;
};

// Gives the test a QCoreApplication without a window system. The moc include below is needed
// because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(tst_StreamRoundTrip)
#include "tst_streamroundtrip.moc"
