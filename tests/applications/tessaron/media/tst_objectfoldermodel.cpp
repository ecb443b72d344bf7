/*
 * Checks the flat row list that ObjectFolderModel builds from the show's folder tree, and that it
 * stays in step while folders and clips are renamed, added, moved and deleted. Since the tests
 * change the tree, init() opens a new show and builds the library again for each of them, and
 * cleanup() clears the undo stack and closes the show. Edits go through ShowTest::edit, renames
 * through setData() and the undo stack. Signal spies tell a small update from a full reset, which
 * would invalidate the indexes that views hold.
 */
#include "commands/folderrename.h"
#include "commands/undocontroller.h"
#include "folderfixture.h"

#include <QDir>
#include <QIcon>
#include <QUndoStack>
#include <QtTest>

using FolderTest::editFolder;
using FolderTest::Library;
using FolderTest::LiveModel;

class tst_ObjectFolderModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void reloadListsTheTreeDepthFirst();
    void reloadSurvivesDamagedTrees_data();
    void reloadSurvivesDamagedTrees();
    void rename_data();
    void rename();
    void renameUndoesAndRedoes();
    void addedFolder_data();
    void addedFolder();
    void movedClip_data();
    void movedClip();
    void removedAndMovedFolders();
    void clearEmptiesTheModel();
    void rolesAreUnsigned();

private:
    // Reads the name from the stored folder and not from the model, so a rename that changed only
    // the row would be noticed. The id must belong to an existing folder, because the result is
    // used unchecked.
    static QString storedName(qint32 id)
    {
        const Archive::ObjectPtr<ObjectFolder> folder =
            Archive::findObject(Vesk::ShowArray::ObjectFolder, Archive::ObjectId(id), 0);
        return folder->name();
    }

    Library m_library;
};

void tst_ObjectFolderModel::initTestCase()
{
    // movedClip() spies on layoutChanged, and QSignalSpy can record a signal's arguments only if
    // their types are registered.
    qRegisterMetaType<QList<QPersistentModelIndex>>();
    qRegisterMetaType<QAbstractItemModel::LayoutChangeHint>();
    // The model does not rename by itself: setData() hands the new name to this function, which
    // pushes an undo command. It is set on the class, so it serves the models of all tests here
    // and is taken away again at the end.
    ObjectFolderModel::setFolderRenamer(&pushFolderRename);
}

void tst_ObjectFolderModel::cleanupTestCase()
{
    ObjectFolderModel::setFolderRenamer(nullptr);
}

void tst_ObjectFolderModel::init()
{
    ShowTest::openLocation();
    // Drops the ids of the last show before the new one is filled.
    m_library = Library();
    m_library.build();
}

void tst_ObjectFolderModel::cleanup()
{
    // Cleared while the show its commands belong to is still open. Leftover commands would also
    // spoil the next row of rename(), which expects a stack of 0 or 1.
    UndoController::instance()->clear();
    ShowTest::closeLocation();
}

void tst_ObjectFolderModel::reloadListsTheTreeDepthFirst()
{
    LiveModel live;
    const qint32 root = m_library["root"];
    // Each folder is followed at once by its own contents, sub-folders before clips, so clip 9
    // comes last although it lies in the root. The root has no row and appears only as a parent.
    const QList<QPair<QString, qint32>> expected{
        {QStringLiteral("Alpha"), root},  {QStringLiteral("clip 1"), m_library["Alpha"]},
        {QStringLiteral("Beta"), root},   {QStringLiteral("Clips"), m_library["Beta"]},
        {QStringLiteral("clip 10"), m_library["Beta"]}, {QStringLiteral("clip 9"), root}};
    QList<QPair<QString, qint32>> rows;
    for (int row = 0; row < live.model.rowCount(); ++row) {
        const QModelIndex index = live.model.index(row, 0);
        rows.append({index.data().toString(), index.data(ObjectFolderModel::ParentRole).toInt()});
    }
    QCOMPARE(rows, expected);
    QCOMPARE(live.rowOf(m_library["Alpha"]).data(ObjectFolderModel::KindRole).toInt(),
             qint32(Vesk::ShowArray::ObjectFolder));
    QCOMPARE(live.clipRow(m_library["clip 9"]).data(ObjectFolderModel::KindRole).toInt(),
             qint32(Vesk::ShowArray::MediaClip));
    // Only what can be reached from the library root gets a row.
    QVERIFY(!live.rowOf(m_library["Outside"]).isValid());
    QVERIFY(!live.clipRow(m_library["clip 7"]).isValid());
    // An exact comparison: the space outside the rows takes drops and allows nothing else.
    QCOMPARE(live.model.flags(QModelIndex()), Qt::ItemIsDropEnabled);
    // The theme's search path, as the application sets it.
    QDir::setSearchPaths(QStringLiteral("vlmr"), {QStringLiteral(":/light"), QStringLiteral(":/")});
    const QIcon icon = live.rowOf(m_library["Alpha"]).data(Qt::DecorationRole).value<QIcon>();
    // Drawn, because an icon object alone does not prove that its picture was found.
    QVERIFY(!icon.pixmap(32, 32).isNull());
    QVERIFY(!live.clipRow(m_library["clip 9"]).data(Qt::DecorationRole).isValid());
}

void tst_ObjectFolderModel::reloadSurvivesDamagedTrees_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("lists");
    QTest::addColumn<bool>("asFolder");
    QTest::addColumn<int>("rows");

    // The intact tree has 6 rows. Most entries here repeat something that already has a row and so
    // add none. The root has no row, so listing it inside Alpha gives it one: 6 + 1 = 7, without
    // its contents being listed again.
    QTest::newRow("a folder listing itself") << "Clips" << "Clips" << true << 6;
    QTest::newRow("a folder listing its ancestor") << "Clips" << "Beta" << true << 6;
    QTest::newRow("a folder listing the root") << "Alpha" << "root" << true << 7;
    QTest::newRow("a clip filed twice") << "Clips" << "clip 1" << false << 6;
}

void tst_ObjectFolderModel::reloadSurvivesDamagedTrees()
{
    QFETCH(QString, folder);
    QFETCH(QString, lists);
    QFETCH(bool, asFolder);
    QFETCH(int, rows);

    ShowTest::edit([&] {
        if (asFolder)
            editFolder(m_library[folder])->insertSubfolder(m_library[lists], quint32(-1));
        else
            editFolder(m_library[folder])->insertObject(FolderTest::clipTag(m_library[lists]), quint32(-1));
    });
    // Created after the edit, so one reload() has to read the whole damaged tree. For the folder
    // loops the first thing checked is that the call returns at all.
    FolderTest::ClipFolderModel model;
    model.reload();
    QCOMPARE(model.rowCount(), rows);
    // Each object keeps the row of the first folder met.
    QCOMPARE(model.indexForObject(FolderTest::clipTag(m_library["clip 1"])).data(ObjectFolderModel::ParentRole).toInt(),
             m_library["Alpha"]);
}

void tst_ObjectFolderModel::rename_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("text");
    // What setData() returns, while pushed counts the undo commands. The two differ for the
    // current name: it is accepted, but there is nothing to undo.
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("pushed");
    QTest::addColumn<QString>("shown");

    QTest::newRow("new name") << "Alpha" << int(Qt::EditRole) << "Gamma" << true << 1 << "Gamma";
    QTest::newRow("line break becomes a space") << "Alpha" << int(Qt::EditRole) << "Ga\nmma" << true << 1 << "Ga mma";
    QTest::newRow("emptied shows the default name")
        << "Alpha" << int(Qt::EditRole) << "" << true << 1 << "Unnamed Folder";
    // Refused edits: each breaks one rule.
    QTest::newRow("current name") << "Alpha" << int(Qt::EditRole) << "Alpha" << true << 0 << "Alpha";
    QTest::newRow("clip row") << "clip 1" << int(Qt::EditRole) << "Gamma" << false << 0 << "clip 1";
    QTest::newRow("display role") << "Alpha" << int(Qt::DisplayRole) << "Gamma" << false << 0 << "Alpha";
    // The index stays invalid here, so the shown name is not compared.
    QTest::newRow("no row") << "" << int(Qt::EditRole) << "Gamma" << false << 0 << "";
}

void tst_ObjectFolderModel::rename()
{
    QFETCH(QString, row);
    QFETCH(int, role);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(int, pushed);
    QFETCH(QString, shown);

    LiveModel live;
    QModelIndex index;
    for (int r = 0; r < live.model.rowCount(); ++r) {
        if (live.model.index(r, 0).data().toString() == row)
            index = live.model.index(r, 0);
    }
    // Catches a row name missing from the library, which would turn the case into the one without
    // a row.
    QCOMPARE(index.isValid(), !row.isEmpty());
    QSignalSpy changed(&live.model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&live.model, &QAbstractItemModel::modelReset);
    QUndoStack *stack = UndoController::instance()->stack();

    QCOMPARE(live.model.setData(index, text, role), accepted);
    QCOMPARE(stack->count(), pushed);
    // One signal for each rename, not a second one when the model hears of its own edit.
    QCOMPARE(changed.count(), pushed);
    // A reset would also make index, a plain QModelIndex, useless for the checks that follow.
    QCOMPARE(reset.count(), 0);
    if (index.isValid())
        QCOMPARE(index.data().toString(), shown);
    if (pushed) {
        QCOMPARE(stack->text(0), QStringLiteral("Set Folder Name"));
        // An editor opened on an emptied name starts with the default name too, not with an empty
        // text.
        QCOMPARE(index.data(Qt::EditRole).toString(), shown);
    }
}

void tst_ObjectFolderModel::renameUndoesAndRedoes()
{
    LiveModel live;
    const QModelIndex index = live.rowOf(m_library["Beta"]);
    // The role is left out and defaults to Qt::EditRole, the one that renames.
    QVERIFY(live.model.setData(index, QStringLiteral("Gamma")));
    QUndoStack *stack = UndoController::instance()->stack();
    QCOMPARE(storedName(m_library["Beta"]), QStringLiteral("Gamma"));
    // Undo and redo change the stored folder behind the model's back, so the row is checked as
    // well: it has to follow without another setData().
    stack->undo();
    QCOMPARE(storedName(m_library["Beta"]), QStringLiteral("Beta"));
    QCOMPARE(index.data().toString(), QStringLiteral("Beta"));
    stack->redo();
    QCOMPARE(storedName(m_library["Beta"]), QStringLiteral("Gamma"));
    QCOMPARE(index.data().toString(), QStringLiteral("Gamma"));
}

void tst_ObjectFolderModel::addedFolder_data()
{
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("name");
    // The name the new last row shows; empty when the model must ignore the folder.
    QTest::addColumn<QString>("appended");

    QTest::newRow("in the root, unnamed") << "root" << "" << "Unnamed Folder";
    QTest::newRow("in a sub-folder, named") << "Clips" << "Takes" << "Takes";
    QTest::newRow("beside the root") << "none" << "" << "";
    QTest::newRow("below a folder beside the root") << "Outside" << "" << "";
}

void tst_ObjectFolderModel::addedFolder()
{
    QFETCH(QString, parent);
    QFETCH(QString, name);
    QFETCH(QString, appended);

    LiveModel live;
    // Also the index at which the new row is expected.
    const int rows = live.model.rowCount();
    QSignalSpy inserted(&live.model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&live.model, &QAbstractItemModel::modelReset);
    qint32 id = -1;
    ShowTest::edit([&] { id = FolderTest::addFolder(name, m_library[parent]); });

    QCOMPARE(reset.count(), 0);
    if (appended.isEmpty()) {
        QCOMPARE(live.model.rowCount(), rows);
        // A folder outside the library root must leave no trace: no signal, no row, and nothing
        // under its key.
        QCOMPARE(inserted.count(), 0);
        QVERIFY(!live.rowOf(id).isValid());
        return;
    }
    QCOMPARE(live.model.rowCount(), rows + 1);
    QCOMPARE(inserted.count(), 1);
    // New rows go to the end and not to their depth-first place: Takes, added inside Clips, would
    // come right after Clips in a reload, but here it is the last row.
    const QModelIndex row = live.model.index(rows, 0);
    QCOMPARE(live.rowOf(id), row);
    QCOMPARE(row.data().toString(), appended);
    QCOMPARE(row.data(ObjectFolderModel::ParentRole).toInt(), m_library[parent]);
    QCOMPARE(row.data(ObjectFolderModel::IdRole).toInt(), id);
}

void tst_ObjectFolderModel::movedClip_data()
{
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");

    QTest::newRow("into a deeper folder") << "clip 1" << "Alpha" << "Clips";
    QTest::newRow("up to the root") << "clip 10" << "Beta" << "root";
    QTest::newRow("into the parent's sibling") << "clip 9" << "root" << "Alpha";
}

void tst_ObjectFolderModel::movedClip()
{
    QFETCH(QString, clip);
    QFETCH(QString, from);
    QFETCH(QString, to);

    LiveModel live;
    // A persistent index follows its row when the layout changes, as a selection in a view does.
    const QPersistentModelIndex row = live.clipRow(m_library[clip]);
    const int rows = live.model.rowCount();
    QSignalSpy reset(&live.model, &QAbstractItemModel::modelReset);
    QSignalSpy layout(&live.model, &QAbstractItemModel::layoutChanged);
    // Taking out and putting in form one edit, so the model sees a clip with a new parent and not
    // a clip that has gone.
    ShowTest::edit([&] {
        editFolder(m_library[from])->removeObject(FolderTest::clipTag(m_library[clip]));
        editFolder(m_library[to])->insertObject(FolderTest::clipTag(m_library[clip]), quint32(-1));
    });

    QCOMPARE(reset.count(), 0);
    // The move is told as a layout change, with the number of rows unchanged; the index kept from
    // before must still find the clip under its new parent.
    QVERIFY(layout.count() > 0);
    QCOMPARE(live.model.rowCount(), rows);
    QVERIFY(row.isValid());
    QCOMPARE(row.data().toString(), clip);
    QCOMPARE(row.data(ObjectFolderModel::ParentRole).toInt(), m_library[to]);
}

void tst_ObjectFolderModel::removedAndMovedFolders()
{
    LiveModel live;
    const QPersistentModelIndex clips = live.rowOf(m_library["Clips"]);
    // Listed after Clips, so its row number falls by one when Clips is deleted.
    const QPersistentModelIndex clip9 = live.clipRow(m_library["clip 9"]);
    QSignalSpy changed(&live.model, &QAbstractItemModel::dataChanged);
    // A folder also stores its own parent, so moving it takes three changes: the old list, the new
    // list and the parent. A clip needs just the first two.
    ShowTest::edit([&] {
        editFolder(m_library["Beta"])->removeSubfolder(m_library["Clips"]);
        editFolder(m_library["Alpha"])->insertSubfolder(m_library["Clips"], quint32(-1));
        editFolder(m_library["Clips"])->setParent(m_library["Alpha"]);
    });
    // The three changes reach the views as a single update of the row.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(clips.data(ObjectFolderModel::ParentRole).toInt(), m_library["Alpha"]);

    const int rows = live.model.rowCount();
    QSignalSpy removed(&live.model, &QAbstractItemModel::rowsRemoved);
    // Taken out of its parent's list first, then deleted, so Alpha does not go on listing a folder
    // that no longer exists.
    ShowTest::edit([&] {
        editFolder(m_library["Alpha"])->removeSubfolder(m_library["Clips"]);
        Archive::removeObject(Vesk::ShowArray::ObjectFolder,
                              Archive::findObject(Vesk::ShowArray::ObjectFolder, Archive::ObjectId(m_library["Clips"]), 0),
                              0);
    });
    QCOMPARE(removed.count(), 1);
    // Clips is empty in this library, so exactly one row goes.
    QCOMPARE(live.model.rowCount(), rows - 1);
    QVERIFY(!clips.isValid());
    QVERIFY(!live.rowOf(m_library["Clips"]).isValid());
    // The rows after the removed one are still found by their keys.
    QCOMPARE(live.clipRow(m_library["clip 9"]), QModelIndex(clip9));
    // Beta comes before the removed row, so its place must not have shifted.
    QCOMPARE(live.rowOf(m_library["Beta"]).data().toString(), QStringLiteral("Beta"));
}

void tst_ObjectFolderModel::clearEmptiesTheModel()
{
    LiveModel live;
    QSignalSpy reset(&live.model, &QAbstractItemModel::modelReset);
    live.model.clear();
    QCOMPARE(reset.count(), 1);
    QCOMPARE(live.model.rowCount(), 0);
    // The lookup by key has to be emptied along with the rows, or it would point at rows that are
    // gone.
    QVERIFY(!live.rowOf(m_library["Alpha"]).isValid());
    live.model.reload();
    // Clearing touches only the model: the show still has the tree, and a reload brings all 6 rows
    // back.
    QCOMPARE(live.model.rowCount(), 6);
}

void tst_ObjectFolderModel::rolesAreUnsigned()
{
    FolderTest::LiveModel live;
    const QModelIndex alpha = live.rowOf(m_library["Alpha"]);
    // The type itself is checked, because the toInt() used in the other tests converts and would
    // hide a signed value.
    for (const int role : {int(ObjectFolderModel::KindRole), int(ObjectFolderModel::IdRole), int(ObjectFolderModel::ParentRole)})
        QCOMPARE(alpha.data(role).userType(), int(QMetaType::UInt));
    QCOMPARE(alpha.data(ObjectFolderModel::KindRole), QVariant(quint32(Vesk::ShowArray::ObjectFolder)));
    // Alpha lies directly in the library root, whose id is 0.
    QCOMPARE(alpha.data(ObjectFolderModel::ParentRole).toInt(), 0);
}

// Needs a GUI application, since one test draws an icon into a pixmap.
QTEST_MAIN(tst_ObjectFolderModel)
#include "tst_objectfoldermodel.moc"
