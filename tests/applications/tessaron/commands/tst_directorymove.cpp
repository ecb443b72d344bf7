#include "commands/moveobjectindirectorycommand.h"
#include "commands/undocontroller.h"
#include "model/playlistdirectory.h"
#include "showfixture.h"

#include "commandroundtrip.h"

#include "archive/editing.h"

#include <QtTest>

#include <cmath>
#include <map>

using namespace Vesk;

namespace {

using MoveCommand = MoveObjectInDirectoryCommand<PlaylistDirectory>;

// Names of the fixture's entries: A and B are the fixture's playlists, C a third one.
struct Entries
{
    std::map<QChar, Archive::ObjectId> ids;

    qint32 id(QChar name) const { return name == QLatin1Char('-') ? -1 : qint32(ids.at(name)); }
    QChar name(Archive::ObjectId id) const
    {
        for (const auto &[n, i] : ids)
            if (i == id)
                return n;
        return QLatin1Char('?');
    }
};

Archive::ObjectPtr<PlaylistDirectory> directory()
{
    return Archive::findObject(ShowArray::Misc, FixedObject::PlaylistDirectory, 0);
}

// Gives the entries their keys, in the order of names.
void setKeys(const Entries &entries, const QString &names, const QList<double> &keys)
{
    ShowTest::edit([&] {
        Archive::ObjectPtr<PlaylistDirectory> d = Archive::editObject(ShowArray::Misc, FixedObject::PlaylistDirectory, 0);
        d->clearEntries();
        for (int i = 0; i < names.size(); ++i)
            QVERIFY(d->insertEntry(keys.at(i), entries.ids.at(names.at(i))));
    });
}

// The order of the entries, as "A1 C1.5 B2".
QString order(const Entries &entries)
{
    QStringList parts;
    for (const auto &[key, id] : directory()->keyMap())
        parts << entries.name(id) + QString::number(key, 'g', 17);
    return parts.join(QLatin1Char(' '));
}

// A move of the entry named first before ('<') or after ('>') the one named last; "C>-" moves C to the end.
MoveCommand *move(const Entries &entries, const QString &step)
{
    return new MoveCommand(ShowArray::Misc, FixedObject::PlaylistDirectory, ShowArray::Playlist,
                           entries.id(step.at(0)), entries.id(step.at(2)), step.at(1) == QLatin1Char('<'));
}

} // namespace

class tst_DirectoryMove : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void keys_data();
    void keys();
    void refused_data();
    void refused();
    void roundTrip_data();
    void roundTrip();
    void renumberingIsReplayed();
    void failedFirstExecution();
    void text();

private:
    QUndoStack *stack() const { return UndoController::instance()->stack(); }

    ShowFixture m_show;
    Entries m_entries;
};

void tst_DirectoryMove::init()
{
    m_show.open();
    Archive::ObjectId third = Archive::NoObject;
    ShowTest::edit([&] { third = m_show.addPlaylist(3, {}); });
    m_entries.ids = {{QLatin1Char('A'), m_show.playlistA}, {QLatin1Char('B'), m_show.playlistB},
                     {QLatin1Char('C'), third}};
    setKeys(m_entries, QStringLiteral("ABC"), {1, 2, 3});
}

void tst_DirectoryMove::cleanup()
{
    ShowFixture::close();
}

void tst_DirectoryMove::keys_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("expected");
    QTest::newRow("before a middle entry") << QStringList{"C<B"} << "A1 C1.5 B2";
    QTest::newRow("after the last entry") << QStringList{"A>C"} << "B2 C3 A4";
    QTest::newRow("after an entry with a next one") << QStringList{"C<B", "A>C"} << "C1.5 A1.75 B2";
    QTest::newRow("before the first entry") << QStringList{"C<A"} << "C0 A1 B2";
    QTest::newRow("below zero") << QStringList{"C<A", "B<C"} << "B-1 C0 A1";
    QTest::newRow("to the end") << QStringList{"A>-"} << "B2 C3 A4";
}

void tst_DirectoryMove::keys()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, expected);
    for (const QString &step : steps)
        QVERIFY2(ShowTest::pushIfExecutable(move(m_entries, step)), qPrintable(step));
    QCOMPARE(order(m_entries), expected);
    QCOMPARE(stack()->count(), steps.size());
}

// Each row is a move that would change nothing or names something that is not there.
void tst_DirectoryMove::refused_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("already before the target") << "B<C";
    QTest::newRow("already after the target") << "C>B";
    QTest::newRow("already last") << "C>-";
    QTest::newRow("next to itself") << "B<B";
    QTest::newRow("target not listed") << "A<D";
    QTest::newRow("moved entry not listed") << "D<A";
}

void tst_DirectoryMove::refused()
{
    QFETCH(QString, step);
    // D is a playlist the directory does not list.
    Archive::ObjectId unlisted = Archive::NoObject;
    ShowTest::edit([&] {
        unlisted = ShowTest::add(ShowArray::Playlist, new Playlist);
    });
    m_entries.ids[QLatin1Char('D')] = unlisted;
    const ShowSnapshot::Snapshot before = ShowSnapshot::take();
    QVERIFY(!ShowTest::pushIfExecutable(move(m_entries, step)));
    QCOMPARE(stack()->count(), 0);
    QCOMPARE(ShowSnapshot::take().content(), before.content());
}

void tst_DirectoryMove::roundTrip_data()
{
    QTest::addColumn<QList<double>>("keys");
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("renumbers");
    QTest::newRow("between two keys") << QList<double>{1, 2, 3} << "C<B" << false;
    QTest::newRow("to the end") << QList<double>{1, 2, 3} << "A>-" << false;
    // No double lies between 1 and the next one: the halving gives 1 again.
    QTest::newRow("renumbering") << QList<double>{1, std::nextafter(1.0, 2.0), 3} << "C<B" << true;
}

void tst_DirectoryMove::roundTrip()
{
    QFETCH(QList<double>, keys);
    QFETCH(QString, step);
    QFETCH(bool, renumbers);
    setKeys(m_entries, QStringLiteral("ABC"), keys);
    const QString keysBefore = order(m_entries);
    MoveCommand *command = move(m_entries, step);
    const ShowSnapshot::RoundTrip r = ShowSnapshot::roundTrip(stack(), [&] {
        QVERIFY(ShowTest::pushIfExecutable(command));
    });
    ShowSnapshot::verifyRoundTrip(r);
    QCOMPARE(command->renumbers(), renumbers);
    stack()->undo();
    QCOMPARE(order(m_entries), keysBefore);
}

// The renumbering is worked out once: every redo gives every entry the keys of the first.
void tst_DirectoryMove::renumberingIsReplayed()
{
    setKeys(m_entries, QStringLiteral("ABC"), {1, std::nextafter(1.0, 2.0), 3});
    QVERIFY(ShowTest::pushIfExecutable(move(m_entries, QStringLiteral("C<B"))));
    const QString renumbered = QStringLiteral("A4 C4.5 B5");
    QCOMPARE(order(m_entries), renumbered);
    stack()->undo();
    QCOMPARE(order(m_entries), QStringLiteral("A1 B1.0000000000000002 C3"));
    stack()->redo();
    QCOMPARE(order(m_entries), renumbered);
}

// The key worked out before the push is taken meanwhile: the move fails, is dropped and
// leaves the directory as it was.
void tst_DirectoryMove::failedFirstExecution()
{
    MoveCommand *command = move(m_entries, QStringLiteral("C<B"));
    QVERIFY(command->canExecute());
    setKeys(m_entries, QStringLiteral("ABC"), {1, 1.5, 3});
    const ShowSnapshot::Snapshot before = ShowSnapshot::take();
    stack()->push(command);
    QCOMPARE(stack()->count(), 0);
    QCOMPARE(ShowSnapshot::take().content(), before.content());
}

void tst_DirectoryMove::text()
{
    std::unique_ptr<MoveCommand> command(move(m_entries, QStringLiteral("C<B")));
    QCOMPARE(command->text(), QStringLiteral("Move playlist"));
}

QTEST_MAIN(tst_DirectoryMove)
#include "tst_directorymove.moc"
