/*
 * Tests which rows a project yields in the contents tree, what the filter leaves of them, what a
 * drag carries and what relabelling rewrites. init() stacks a new model, filter and view for each
 * data row, so marks and selections do not leak from one case into the next. A test imports a
 * project through the fixture, whose callback fills the project's database, then reads the stored
 * project back and passes it to addProject(). Rows are looked up by text in the source model, but
 * the view works on the filter, so an index has to go through mapFromSource() before it is
 * selected.
 */
#include "panorama/projectcontentsmodel.h"

#include "modeltexts.h"
#include "panoramafixture.h"

#include <QMimeData>
#include <QtTest>

using namespace ProjectContents;

namespace {

// Each value picks one case of the switch in tree(). The values travel through the data table as
// int, so the enum needs no registration as a metatype.
enum Setup {
    OtherControllersOnly,
    MatrixAndOtherController,
    TargetsOfVideoController,
    ControllerWithoutCompositions,
    CompositionOfOtherController,
    LastOfEightTargets,
};

// Searches depth first and tests a row before the rows below it, so of several rows with the same
// text the first in tree order is returned. Without a match the index is invalid, which callers
// have to check.
QModelIndex findText(const QAbstractItemModel &model, const QString &text, const QModelIndex &parent = QModelIndex())
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        if (index.data().toString() == text)
            return index;
        const QModelIndex below = findText(model, text, index);
        if (below.isValid())
            return below;
    }
    return {};
}

} // namespace

class tst_ProjectContents : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void tree_data();
    void tree();
    void payloadIsReadByTheCanvas();
    void noDrag_data();
    void noDrag();
    void filter_data();
    void filter();
    void relabelKeepsContentTypes();

private:
    // A project "Show" with the matrix "Roof" (id 5, 64 x 32), the video controller 1 "Wall"
    // whose composition "Intro" has targets 0 and 3, and the video controller 2 "Side" whose
    // composition "Outro" has target 1; the location knows it as project 2.
    void buildShow();
    void mark(const QString &text);

    // Declared from the bottom layer up: the filter points at the model and the view at the
    // filter, so the implicit destruction order is the same as in cleanup().
    PanoramaFixture m_show;
    std::unique_ptr<ProjectContentsItemModel> m_model;
    std::unique_ptr<ProjectContentsFilterModel> m_filter;
    std::unique_ptr<ProjectContentsItemView> m_view;
};

void tst_ProjectContents::init()
{
    m_show.open();
    m_model = std::make_unique<ProjectContentsItemModel>();
    m_filter = std::make_unique<ProjectContentsFilterModel>();
    m_filter->setSourceModel(m_model.get());
    m_view = std::make_unique<ProjectContentsItemView>();
    m_view->setModel(m_filter.get());
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void tst_ProjectContents::cleanup()
{
    // Neither setModel() nor setSourceModel() takes ownership, so the layers are released from the
    // view down and none is left pointing at a deleted one.
    m_view.reset();
    m_filter.reset();
    m_model.reset();
    m_show.close();
}

void tst_ProjectContents::buildShow()
{
    const Archive::ObjectId project = m_show.importProject(
        QStringLiteral("Show"),
        [](int db) {
            PanoramaFixture::addMatrix(db, 5, QStringLiteral("Roof"), QSize(64, 32));
            const Archive::ObjectId wall = PanoramaFixture::addController(db, 4, 1, QStringLiteral("Wall"));
            const Archive::ObjectId side = PanoramaFixture::addController(db, 5, 2, QStringLiteral("Side"));
            // Target 3 is listed ahead of target 0 on purpose: the tree is expected to sort by
            // index, and filter_data() lists "Intro - Primary" before "Intro - Target 4".
            PanoramaFixture::addComposition(db, QStringLiteral("Intro"), wall, {{3, QSize(10, 20)}, {0, QSize(30, 40)}});
            PanoramaFixture::addComposition(db, QStringLiteral("Outro"), side, {{1, QSize(50, 60)}});
        },
        2);
    // A failed check returns from this helper alone; it is recorded as a failure, but the calling
    // test function continues.
    QCOMPARE(project, Archive::ObjectId(2));
    const Archive::ObjectPtr<Vesk::Project> stored = Archive::findObject(Vesk::ShowArray::Project, project, 0);
    QVERIFY(m_model->addProject(*stored));
}

// Marks the row and its ancestors as placed, as the dock does.
void tst_ProjectContents::mark(const QString &text)
{
    // A text that is not in the tree gives an invalid index, for which itemFromIndex() returns
    // null, so the next check catches a misspelt row.
    QStandardItem *row = m_model->itemFromIndex(findText(*m_model, text));
    QVERIFY(row);
    // parent() of a top-level item is null, so the loop ends after the project row. For "Outro -
    // Secondary" it marks that row, "2: Side", "Controllers" and "Show".
    for (; row; row = row->parent())
        row->setData(true, OnPanoramaRole);
}

// Two spaces of indentation in the expected rows stand for one level of the tree. An empty list
// means that addProject() has to turn the project down.
void tst_ProjectContents::tree_data()
{
    QTest::addColumn<int>("setup");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("no matrices, no video controllers") << int(OtherControllersOnly) << QStringList();
    QTest::newRow("only other controllers") << int(MatrixAndOtherController)
                                            << QStringList{"A", "  Pixel Matrices", "    Roof"};
    // Index 0 is shown as "Primary", index 1 as "Secondary", and later ones by index plus one, so
    // index 3 reads "Target 4".
    QTest::newRow("targets in index order")
        << int(TargetsOfVideoController)
        << QStringList{"A", "  Controllers", "    1: Wall", "      Intro - Primary", "      Intro - Target 4"};
    // The controller is stored with no name and the number 2, so the text falls back to
    // "Controller 2" after the number.
    QTest::newRow("controller without compositions")
        << int(ControllerWithoutCompositions) << QStringList{"A", "  Controllers", "    2: Controller 2"};
    QTest::newRow("composition of another controller")
        << int(CompositionOfOtherController) << QStringList{"A", "  Controllers", "    1: Wall"};
    // Target 7 is the last of a controller's eight.
    QTest::newRow("the last of eight targets")
        << int(LastOfEightTargets)
        << QStringList{"A", "  Controllers", "    1: Wall", "      Intro - Secondary", "      Intro - Target 8"};
}

void tst_ProjectContents::tree()
{
    QFETCH(int, setup);
    QFETCH(QStringList, rows);
    const Archive::ObjectId id = m_show.importProject(QStringLiteral("A"), [setup](int db) {
        switch (setup) {
        // Controllers created with 1, 2 or 6 as the second argument yield no row, while those
        // created with 4 or 5 do. The values 1 and 6 here lie on either side of the accepted pair.
        case OtherControllersOnly:
            PanoramaFixture::addController(db, 1, 1, QString());
            PanoramaFixture::addController(db, 6, 2, QString());
            break;
        case MatrixAndOtherController:
            PanoramaFixture::addMatrix(db, Archive::NoObject, QStringLiteral("Roof"), QSize(8, 8));
            PanoramaFixture::addController(db, 2, 1, QString());
            break;
        case TargetsOfVideoController: {
            const Archive::ObjectId wall = PanoramaFixture::addController(db, 4, 1, QStringLiteral("Wall"));
            PanoramaFixture::addComposition(db, QStringLiteral("Intro"), wall, {{3, QSize(1, 1)}, {0, QSize(2, 2)}});
            break;
        }
        case ControllerWithoutCompositions:
            PanoramaFixture::addController(db, 5, 2, QString());
            break;
        // The composition belongs to the second controller, which has no row itself. It must
        // neither bring that controller in nor turn up below "1: Wall".
        case CompositionOfOtherController: {
            PanoramaFixture::addController(db, 4, 1, QStringLiteral("Wall"));
            const Archive::ObjectId other = PanoramaFixture::addController(db, 2, 2, QString());
            PanoramaFixture::addComposition(db, QStringLiteral("Intro"), other, {{0, QSize(2, 2)}});
            break;
        }
        case LastOfEightTargets: {
            const Archive::ObjectId wall = PanoramaFixture::addController(db, 4, 1, QStringLiteral("Wall"));
            PanoramaFixture::addComposition(db, QStringLiteral("Intro"), wall, {{7, QSize(3, 5)}, {1, QSize(2, 2)}});
            break;
        }
        }
    });
    const Archive::ObjectPtr<Vesk::Project> project = Archive::findObject(Vesk::ShowArray::Project, id, 0);
    // addProject() returns null when the project has nothing to show, and the added row otherwise.
    QCOMPARE(m_model->addProject(*project) != nullptr, !rows.isEmpty());
    QCOMPARE(treeTexts(*m_model), rows);
    if (rows.isEmpty())
        QCOMPARE(m_model->rowCount(), 0);
    if (setup == LastOfEightTargets) {
        // It drags, and the canvas takes it, as any other target.
        m_view->selectionModel()->select(m_filter->mapFromSource(findText(*m_model, QStringLiteral("Intro - Target 8"))),
                                         QItemSelectionModel::Select);
        // The caller owns the returned data, hence the unique_ptr.
        std::unique_ptr<QMimeData> mime(m_view->dragData());
        QVERIFY(mime);
        const std::optional<ProjectContentData> target = placeableProjectContent(mime.get());
        QVERIFY(target);
        // For a target the content type is its index, one less than the number in its text.
        QCOMPARE(target->contentType, 7u);
        QCOMPARE(target->size(), QSize(3, 5));
    }
}

void tst_ProjectContents::payloadIsReadByTheCanvas()
{
    buildShow();
    const QModelIndex roof = m_filter->mapFromSource(findText(*m_model, QStringLiteral("Roof")));
    // Read through the filter's index, so this also covers the role passing through the proxy.
    QCOMPARE(roof.data(KindRole).toInt(), int(PixelMatrixKind));
    m_view->selectionModel()->select(roof, QItemSelectionModel::Select);
    std::unique_ptr<QMimeData> mime(m_view->dragData());
    QVERIFY(mime);
    QCOMPARE(m_model->mimeTypes(), QStringList{ProjectContentData::mimeType()});
    // Pins the raw bytes. A round trip alone would still pass if the writer and the reader changed
    // their layout together.
    QCOMPARE(mime->data(ProjectContentData::mimeType()).toHex(),
             QByteArray("00000002000000fc000000400000002000000005"));
    const std::optional<ProjectContentData> read = placeableProjectContent(mime.get());
    QVERIFY(read);
    QCOMPARE(read->size(), QSize(64, 32));
    QCOMPARE(read->objectId, 5u);

    // A content target carries its composition and index.
    m_view->selectionModel()->clearSelection();
    m_view->selectionModel()->select(m_filter->mapFromSource(findText(*m_model, QStringLiteral("Intro - Target 4"))),
                                     QItemSelectionModel::Select);
    mime.reset(m_view->dragData());
    QVERIFY(mime);
    const std::optional<ProjectContentData> target = placeableProjectContent(mime.get());
    QVERIFY(target);
    QCOMPARE(target->contentType, 3u);
    QCOMPARE(target->size(), QSize(10, 20));
}

void tst_ProjectContents::noDrag_data()
{
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QString>("placed");

    QTest::newRow("two rows") << QStringList{"Roof", "Intro - Primary"} << QString();
    QTest::newRow("group") << QStringList{"Pixel Matrices"} << QString();
    QTest::newRow("controller") << QStringList{"1: Wall"} << QString();
    QTest::newRow("project") << QStringList{"Show"} << QString();
    // "Roof" alone does drag in payloadIsReadByTheCanvas(), so here the mark is what prevents it.
    QTest::newRow("already placed") << QStringList{"Roof"} << QStringLiteral("Roof");
}

void tst_ProjectContents::noDrag()
{
    QFETCH(QStringList, selected);
    QFETCH(QString, placed);
    buildShow();
    if (!placed.isEmpty())
        mark(placed);
    for (const QString &text : selected)
        m_view->selectionModel()->select(m_filter->mapFromSource(findText(*m_model, text)), QItemSelectionModel::Select);
    // Without this check a text that was not found would select nothing, and the missing drag
    // would pass for the wrong reason.
    QCOMPARE(m_view->selectionModel()->selectedIndexes().size(), selected.size());
    QVERIFY(!m_view->dragData());
}

void tst_ProjectContents::filter_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<bool>("hideUnused");
    QTest::addColumn<QStringList>("rows");

    const QStringList all{"Show",        "  Pixel Matrices",        "    Roof",
                          "  Controllers", "    1: Wall",            "      Intro - Primary",
                          "      Intro - Target 4", "    2: Side", "      Outro - Secondary"};
    QTest::newRow("nothing") << QString() << false << all;
    QTest::newRow("search in any case")
        << QStringLiteral("pRIMARY") << false
        << QStringList{"Show", "  Controllers", "    1: Wall", "      Intro - Primary"};
    // Ancestors of a match stay visible, but descendants need a match of their own: "Outro -
    // Secondary" does not contain "side".
    QTest::newRow("search matching a controller keeps it without children")
        << QStringLiteral("side") << false << QStringList{"Show", "  Controllers", "    2: Side"};
    QTest::newRow("no match") << QStringLiteral("nowhere") << false << QStringList();
    QTest::newRow("hide unused") << QString() << true
                                 << QStringList{"Show", "  Controllers", "    2: Side", "      Outro - Secondary"};
    // Both conditions apply together: "intro" matches only the targets of "Intro", and filter()
    // marks nothing but "Outro - Secondary" and its ancestors.
    QTest::newRow("hide unused and search") << QStringLiteral("intro") << true << QStringList();
}

void tst_ProjectContents::filter()
{
    QFETCH(QString, search);
    QFETCH(bool, hideUnused);
    QFETCH(QStringList, rows);
    buildShow();
    mark(QStringLiteral("Outro - Secondary"));
    m_filter->setFilterRegExp(search);
    m_filter->setHideUnused(hideUnused);
    QCOMPARE(treeTexts(*m_filter), rows);
}

void tst_ProjectContents::relabelKeepsContentTypes()
{
    buildShow();
    QStandardItem *target = m_model->itemFromIndex(findText(*m_model, QStringLiteral("Intro - Target 4")));
    QVERIFY(target);
    const QStringList before = treeTexts(*m_model);
    // Overwrites the target, its controller, the "Controllers" group and the project, so relabel()
    // cannot rely on the old texts.
    for (QStandardItem *row = target; row; row = row->parent())
        row->setText(QStringLiteral("old"));
    // The first child is the "Pixel Matrices" group, which is not on the path overwritten above.
    m_model->item(0)->child(0)->setText(QStringLiteral("old"));
    m_model->relabel();
    // Project names are not relabelled: they come from the location.
    QStringList expected = before;
    // treeTexts() lists a project before its contents, so entry 0 is the project row.
    expected[0] = QStringLiteral("old");
    QCOMPARE(treeTexts(*m_model), expected);
    QCOMPARE(target->data(ContentTypeRole).toUInt(), 3u);
}

QTEST_MAIN(tst_ProjectContents)
#include "tst_projectcontents.moc"
