/*
 * Checks which rows two filter models let through from the flat list of the show's folders and
 * clips, in what order, and where drops on them end up. A test puts a filter on top of a
 * LiveModel, sets the root folder, search mode and text, and reads the rows back by name. In the
 * library, root holds Alpha, Beta and clip 9, Alpha holds clip 1, and Beta holds the folder Clips
 * and clip 10. It is built once for the whole run, so a test that edits it has to put it back.
 */
#include "folderfixture.h"
#include "media/mediaclipfiltermodel.h"
#include "media/objectfolderfiltermodel.h"

#include <QtTest>

using FolderTest::Library;
using FolderTest::LiveModel;

class tst_ObjectFolderFilterModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void showsTheFolder_data();
    void showsTheFolder();
    void dropsOnlyWhileBrowsing_data();
    void dropsOnlyWhileBrowsing();
    void clearingTheSearchBrowsesAgain();
    void dropReachesTheFolder_data();
    void dropReachesTheFolder();
    void followsAMovedClip();
    void clipPickerList_data();
    void clipPickerList();

private:
    // Reads the names in the filter's own row order, so comparing the list checks the sorting too.
    static QStringList shown(const QAbstractItemModel &model)
    {
        QStringList names;
        for (int row = 0; row < model.rowCount(); ++row)
            names.append(model.index(row, 0).data().toString());
        return names;
    }

    Library m_library;
};

void tst_ObjectFolderFilterModel::initTestCase()
{
    // The show has to be open before the library is built in it.
    ShowTest::openLocation();
    m_library.build();
}

void tst_ObjectFolderFilterModel::cleanupTestCase()
{
    ShowTest::closeLocation();
}

void tst_ObjectFolderFilterModel::showsTheFolder_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<bool>("searching");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown");

    // Only direct contents appear while browsing: clip 1 is in Alpha and clip 10 in Beta, so
    // neither is listed here.
    QTest::newRow("library root, folders first") << "root" << false << "" << QStringList{"Alpha", "Beta", "clip 9"};
    QTest::newRow("folder lists its direct contents") << "Beta" << false << "" << QStringList{"Clips", "clip 10"};
    // Numbers are sorted by value: clip 9 comes before clip 10, where plain text order would put
    // it after. The folder Clips matches as well, since the test ignores case.
    QTest::newRow("search lists sub-folder matches, folders last")
        << "root" << true << "clip" << QStringList{"clip 1", "clip 9", "clip 10", "Clips"};
    QTest::newRow("search ignores case") << "root" << true << "CLIP 1" << QStringList{"clip 1", "clip 10"};
    // With an empty text everything below Beta matches; clip 1 and clip 9 lie elsewhere and stay
    // out.
    QTest::newRow("search stays in the subtree") << "Beta" << true << "" << QStringList{"clip 10", "Clips"};
    // The text filters while browsing too, but only the direct contents: Alpha and Beta do not
    // contain "clip", and the folder Clips is not looked at inside Beta.
    QTest::newRow("search text outside search mode") << "root" << false << "clip" << QStringList{"clip 9"};
    // This folder is not below the library root, so the source model has no rows for it.
    QTest::newRow("folder beside the root") << "Outside" << true << "" << QStringList{};
}

void tst_ObjectFolderFilterModel::showsTheFolder()
{
    QFETCH(QString, root);
    QFETCH(bool, searching);
    QFETCH(QString, text);
    QFETCH(QStringList, shown);

    LiveModel live;
    ObjectFolderFilterModel filter;
    filter.setSourceModel(&live.model);
    filter.setFilterCaseSensitivity(Qt::CaseInsensitive);
    filter.setRootFolder(m_library[root]);
    filter.setFilterEnabled(searching);
    filter.setFilterFixedString(text);
    QCOMPARE(filter.rootFolder(), m_library[root]);
    // The fetched variable shown hides the method of the same name, hence this->.
    QCOMPARE(this->shown(filter), shown);
}

void tst_ObjectFolderFilterModel::dropsOnlyWhileBrowsing_data()
{
    QTest::addColumn<bool>("searching");
    QTest::addColumn<bool>("drops");

    QTest::newRow("browsing") << false << true;
    QTest::newRow("searching") << true << false;
}

void tst_ObjectFolderFilterModel::dropsOnlyWhileBrowsing()
{
    QFETCH(bool, searching);
    QFETCH(bool, drops);

    LiveModel live;
    ObjectFolderFilterModel filter;
    filter.setSourceModel(&live.model);
    filter.setRootFolder(m_library["root"]);
    filter.setFilterEnabled(searching);
    // Without rows the loop below would check nothing and still pass.
    QVERIFY(filter.rowCount() > 0);
    // The invalid index stands for the empty space of the view, that is, for the shown folder
    // itself.
    QCOMPARE(filter.flags(QModelIndex()).testFlag(Qt::ItemIsDropEnabled), drops);
    for (int row = 0; row < filter.rowCount(); ++row) {
        const Qt::ItemFlags flags = filter.flags(filter.index(row, 0));
        // Clips take drops as well while browsing; such a drop goes to the shown folder, as
        // dropReachesTheFolder() checks.
        QCOMPARE(flags.testFlag(Qt::ItemIsDropEnabled), drops);
        QVERIFY(flags.testFlag(Qt::ItemIsEditable));
        QVERIFY(flags.testFlag(Qt::ItemIsDragEnabled));
    }
}

void tst_ObjectFolderFilterModel::dropReachesTheFolder_data()
{
    QTest::addColumn<QString>("onto"); // a shown row's name; empty: between rows
    QTest::addColumn<bool>("searching");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("folder"); // empty: refused

    QTest::newRow("onto folder Beta") << "Beta" << false << int(Qt::MoveAction) << "Beta";
    QTest::newRow("onto a clip: the shown folder") << "clip 9" << false << int(Qt::CopyAction) << "root";
    QTest::newRow("between rows: the shown folder") << "" << false << int(Qt::CopyAction) << "root";
    QTest::newRow("while searching") << "Beta" << true << int(Qt::MoveAction) << "";
    QTest::newRow("ignore action") << "Beta" << false << int(Qt::IgnoreAction) << "";
}

void tst_ObjectFolderFilterModel::dropReachesTheFolder()
{
    QFETCH(QString, onto);
    QFETCH(bool, searching);
    QFETCH(int, action);
    QFETCH(QString, folder);

    LiveModel live;
    ObjectFolderFilterModel filter;
    filter.setSourceModel(&live.model);
    filter.setRootFolder(m_library["root"]);
    filter.setFilterEnabled(searching);
    // Stays invalid for a drop between rows.
    QModelIndex parent;
    for (int row = 0; row < filter.rowCount(); ++row) {
        if (!onto.isEmpty() && filter.index(row, 0).data().toString() == onto)
            parent = filter.index(row, 0);
    }
    // Catches a row name that the filter does not show, which would otherwise pass as a drop
    // between rows.
    QCOMPARE(parent.isValid(), !onto.isEmpty());
    QMimeData data;
    data.setText(QStringLiteral("x"));
    // Accepted exactly when the table names a folder. The source model records what reaches it in
    // drops.
    QCOMPARE(filter.dropMimeData(&data, Qt::DropAction(action), 0, 0, parent), !folder.isEmpty());
    if (folder.isEmpty()) {
        // A refused drop must not get as far as the source model.
        QVERIFY(live.model.drops.empty());
        return;
    }
    QCOMPARE(live.model.drops.size(), size_t(1));
    QCOMPARE(live.model.drops[0].folder, m_library[folder]);
    // The row 0 passed in above is not handed on: each accepted drop arrives with position -1,
    // whether it fell on a row or between rows.
    QCOMPARE(live.model.drops[0].position, -1);
    QCOMPARE(int(live.model.drops[0].action), action);
}

void tst_ObjectFolderFilterModel::clearingTheSearchBrowsesAgain()
{
    LiveModel live;
    ObjectFolderFilterModel filter;
    filter.setSourceModel(&live.model);
    filter.setRootFolder(m_library["root"]);
    filter.setFilterEnabled(true);
    // Matching is case-sensitive by default, and still both folders match, by the last letter of
    // their names. None of the clips has an "a".
    filter.setFilterFixedString(QStringLiteral("a"));
    QCOMPARE(shown(filter), (QStringList{"Alpha", "Beta"}));

    // Both have to be reset: the text also filters while browsing, so a leftover "a" would keep
    // clip 9 hidden.
    filter.setFilterFixedString(QString());
    filter.setFilterEnabled(false);
    QCOMPARE(shown(filter), (QStringList{"Alpha", "Beta", "clip 9"}));
    QVERIFY(filter.flags(filter.index(0, 0)).testFlag(Qt::ItemIsDropEnabled));
}

void tst_ObjectFolderFilterModel::followsAMovedClip()
{
    LiveModel live;
    ObjectFolderFilterModel filter;
    filter.setSourceModel(&live.model);
    filter.setRootFolder(m_library["root"]);
    // Moves clip 1 within one edit, so the filter is compared only once the clip is in its new
    // folder.
    const auto move = [&](const char *from, const char *to) {
        ShowTest::edit([&] {
            FolderTest::editFolder(m_library[from])->removeObject(FolderTest::clipTag(m_library["clip 1"]));
            FolderTest::editFolder(m_library[to])->insertObject(FolderTest::clipTag(m_library["clip 1"]), 0);
        });
    };
    move("Alpha", "root");
    // Put at place 0 of the root, yet shown after the folders and before clip 9: the filter's
    // sorting decides, not the order in the folder.
    QCOMPARE(shown(filter), (QStringList{"Alpha", "Beta", "clip 1", "clip 9"}));
    // Also puts the library back as it was for the tests that follow.
    move("root", "Alpha");
    QCOMPARE(shown(filter), (QStringList{"Alpha", "Beta", "clip 9"}));
}

void tst_ObjectFolderFilterModel::clipPickerList_data()
{
    QTest::addColumn<bool>("showFolders");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("shown"); // sorted

    // Plain text order, so capitals come first and clip 10 precedes clip 9. This list takes in
    // every level, unlike the browsing filter above.
    QTest::newRow("clips only") << false << "" << QStringList{"clip 1", "clip 10", "clip 9"};
    QTest::newRow("with folders") << true << "" << QStringList{"Alpha", "Beta", "Clips", "clip 1", "clip 10", "clip 9"};
    QTest::newRow("pattern, clips only") << false << "1" << QStringList{"clip 1", "clip 10"};
    // Beta is the only name without an "l".
    QTest::newRow("pattern, with folders") << true << "l" << QStringList{"Alpha", "Clips", "clip 1", "clip 10", "clip 9"};
}

// The clip pickers' flat list of everything below the library root.
void tst_ObjectFolderFilterModel::clipPickerList()
{
    QFETCH(bool, showFolders);
    QFETCH(QString, pattern);
    QFETCH(QStringList, shown);
    LiveModel live;
    MediaClipFilterModel filter;
    QVERIFY(!filter.showFolders());
    filter.setSourceModel(&live.model);
    filter.setFilterFixedString(pattern);
    // Set after the source and the pattern, so the switch has to filter the rows again.
    filter.setShowFolders(showFolders);
    QStringList names = this->shown(filter);
    // Sorted here, so the test does not depend on the order the picker gives.
    names.sort();
    QCOMPARE(names, shown);
}

QTEST_MAIN(tst_ObjectFolderFilterModel)
#include "tst_objectfolderfiltermodel.moc"
