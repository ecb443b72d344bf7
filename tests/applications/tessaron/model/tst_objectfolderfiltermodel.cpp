#include "objectfolder.h"
#include "objectfolderfiltermodel.h"
#include "showdatabaselayout.h"
#include "showtesthelpers.h"
#include "usagetracking.h"

#include <QAbstractListModel>
#include <QtTest>

namespace {

// Rows naming media clips by id in role 257; -1 stands for a row without an id.
class ClipRows : public QAbstractListModel
{
public:
    explicit ClipRows(const QList<qint32> &ids) : m_ids(ids) {}

    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : m_ids.size(); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        const qint32 id = m_ids.value(index.row(), -1);
        if (role != ObjectFolderFilterModel::ObjectIdRole || id == -1)
            return QVariant();
        return id;
    }

private:
    QList<qint32> m_ids;
};

} // namespace

class tst_ObjectFolderFilterModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void showsTheSubtree_data();
    void showsTheSubtree();

private:
    // Folder name -> id: root, a (in root), b (in a), c (in root).
    QMap<QString, qint32> m_folders;
};

void tst_ObjectFolderFilterModel::initTestCase()
{
    ShowTest::openLocation();
    m_folders.insert(QStringLiteral("root"), qint32(Vesk::FixedObject::MediaLibraryRoot));
    ShowTest::edit([&] {
        const auto folder = [](qint32 parent) {
            auto *made = new ObjectFolder;
            made->setParent(parent);
            return qint32(ShowTest::add(Vesk::ShowArray::ObjectFolder, made));
        };
        m_folders.insert(QStringLiteral("a"), folder(m_folders.value(QStringLiteral("root"))));
        m_folders.insert(QStringLiteral("b"), folder(m_folders.value(QStringLiteral("a"))));
        m_folders.insert(QStringLiteral("c"), folder(m_folders.value(QStringLiteral("root"))));
        // Clip 1 in root, 2 in a, 3 in b, 4 in c; clip 5 in no folder.
        const QStringList places{QStringLiteral("root"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        for (int clip = 1; clip <= 4; ++clip)
            VeskOperations::setFolderOfObject(clip, m_folders.value(places[clip - 1]));
    });
}

void tst_ObjectFolderFilterModel::cleanupTestCase()
{
    ShowTest::closeLocation();
}

void tst_ObjectFolderFilterModel::showsTheSubtree_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QList<qint32>>("shown");

    QTest::newRow("library root") << QStringLiteral("root") << QList<qint32>{1, 2, 3, 4};
    QTest::newRow("folder with a subfolder") << QStringLiteral("a") << QList<qint32>{2, 3};
    QTest::newRow("innermost folder") << QStringLiteral("b") << QList<qint32>{3};
    QTest::newRow("sibling") << QStringLiteral("c") << QList<qint32>{4};
}

void tst_ObjectFolderFilterModel::showsTheSubtree()
{
    QFETCH(QString, root);
    QFETCH(QList<qint32>, shown);

    ClipRows rows({1, 2, -1, 3, 4, 5});
    ObjectFolderFilterModel filter;
    filter.setSourceModel(&rows);
    filter.setRootFolder(m_folders.value(root));
    QCOMPARE(filter.rootFolder(), m_folders.value(root));
    QList<qint32> ids;
    for (int row = 0; row < filter.rowCount(); ++row)
        ids.append(filter.index(row, 0).data(ObjectFolderFilterModel::ObjectIdRole).toInt());
    QCOMPARE(ids, shown);
}

QTEST_GUILESS_MAIN(tst_ObjectFolderFilterModel)
#include "tst_objectfolderfiltermodel.moc"
