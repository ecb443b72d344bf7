/*
 * Checks which rows ObjectFolderFilterModel lets through for a chosen root folder, with and
 * without search mode and text. The folder objects in an open location form the tree, and
 * FolderRows supplies a flat list whose rows name the folder they lie in. The rows do not tell
 * their own ids, so finding a whole subtree depends on the folders in the location, which must be
 * open before the filter is used.
 */
#include "objectfolder.h"
#include "objectfolderfiltermodel.h"
#include "showdatabaselayout.h"
#include "showtesthelpers.h"

#include <QAbstractListModel>
#include <QtTest>

namespace {

// Rows of a folder list: a name and the id of the folder the row lies in (role 259).
class FolderRows : public QAbstractListModel
{
public:
    struct Row
    {
        QString name;
        qint32 parent;
    };

    explicit FolderRows(const QList<Row> &rows) : m_rows(rows) {}

    // A flat list: a valid parent has no children.
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : m_rows.size(); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Needs a valid index; at() accepts no row outside the list.
        const Row &row = m_rows.at(index.row());
        if (role == Qt::DisplayRole)
            return row.name;
        if (role == ObjectFolderFilterModel::ParentRole)
            return row.parent;
        return QVariant();
    }

private:
    QList<Row> m_rows;
};

} // namespace

class tst_ObjectFolderFilterModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void showsTheFolder_data();
    void showsTheFolder();

private:
    // Folder name -> id: root, a (in root), b (in a), c (in root).
    QMap<QString, qint32> m_folders;
};

void tst_ObjectFolderFilterModel::initTestCase()
{
    ShowTest::openLocation();
    // The root is part of the opened location, so only its id is noted.
    m_folders.insert(QStringLiteral("root"), qint32(Vesk::FixedObject::MediaLibraryRoot));
    ShowTest::edit([&] {
        const auto folder = [](qint32 parent) {
            auto *made = new ObjectFolder;
            made->setParent(parent);
            return qint32(ShowTest::add(Vesk::ShowArray::ObjectFolder, made));
        };
        // A parent must be entered before its child: b looks up the id of a in m_folders, and a
        // missing name would silently give 0.
        m_folders.insert(QStringLiteral("a"), folder(m_folders.value(QStringLiteral("root"))));
        m_folders.insert(QStringLiteral("b"), folder(m_folders.value(QStringLiteral("a"))));
        m_folders.insert(QStringLiteral("c"), folder(m_folders.value(QStringLiteral("root"))));
    });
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

    // "clip 5" lies in folder -1 and appears in none of the rows, not even under the library root.
    QTest::newRow("library root") << QStringLiteral("root") << false << QString()
                                  << QStringList{QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("clip 1")};
    QTest::newRow("folder lists its direct contents")
        << QStringLiteral("a") << false << QString() << QStringList{QStringLiteral("b"), QStringLiteral("clip 2")};
    // "clip 3" lies in b, which lies in a, so it shows up only once searching is on.
    QTest::newRow("search covers the subtree")
        << QStringLiteral("a") << true << QString()
        << QStringList{QStringLiteral("b"), QStringLiteral("clip 2"), QStringLiteral("clip 3")};
    // The text applies to folders as well: a, b and c lie in the subtree but do not match "clip".
    QTest::newRow("search text narrows it")
        << QStringLiteral("root") << true << QStringLiteral("clip")
        << QStringList{QStringLiteral("clip 1"), QStringLiteral("clip 2"), QStringLiteral("clip 3"),
                       QStringLiteral("clip 4")};
    // Clips 1 to 3 match the text too, but without search mode the list stays within c.
    QTest::newRow("search text outside search mode") << QStringLiteral("c") << false << QStringLiteral("clip")
                                                     << QStringList{QStringLiteral("clip 4")};
}

void tst_ObjectFolderFilterModel::showsTheFolder()
{
    QFETCH(QString, root);
    QFETCH(bool, searching);
    QFETCH(QString, text);
    QFETCH(QStringList, shown);

    const auto in = [this](const char *folder) { return m_folders.value(QLatin1String(folder)); };
    FolderRows rows({{QStringLiteral("a"), in("root")},
                     {QStringLiteral("b"), in("a")},
                     {QStringLiteral("c"), in("root")},
                     {QStringLiteral("clip 1"), in("root")},
                     {QStringLiteral("clip 2"), in("a")},
                     {QStringLiteral("clip 3"), in("b")},
                     {QStringLiteral("clip 4"), in("c")},
                     {QStringLiteral("clip 5"), -1}});
    ObjectFolderFilterModel filter;
    // The filter keeps a pointer to rows, so rows is declared first and destroyed last.
    filter.setSourceModel(&rows);
    filter.setRootFolder(m_folders.value(root));
    filter.setFilterEnabled(searching);
    filter.setFilterFixedString(text);
    QCOMPARE(filter.rootFolder(), m_folders.value(root));
    QStringList names;
    // Reads the rows in the filter's order, so the comparison also checks that the source order is
    // kept.
    for (int row = 0; row < filter.rowCount(); ++row)
        names.append(filter.index(row, 0).data().toString());
    QCOMPARE(names, shown);
}

QTEST_GUILESS_MAIN(tst_ObjectFolderFilterModel)
#include "tst_objectfolderfiltermodel.moc"
