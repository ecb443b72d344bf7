#include "panorama/projectcontentsmodel.h"
#include "panorama/projectcontentswidget.h"

#include "panoramafixture.h"

#include <QAction>
#include <QSignalSpy>
#include <QtTest>

using namespace ProjectContents;

namespace {

QStandardItem *findRow(QStandardItem *parent, const QString &text)
{
    for (int i = 0; i < parent->rowCount(); ++i) {
        QStandardItem *row = parent->child(i);
        if (row->text() == text)
            return row;
        if (QStandardItem *below = findRow(row, text))
            return below;
    }
    return nullptr;
}

// The marked rows, depth first.
QStringList marked(QStandardItem *parent)
{
    QStringList out;
    for (int i = 0; i < parent->rowCount(); ++i) {
        QStandardItem *row = parent->child(i);
        if (row->data(OnPanoramaRole).toBool())
            out << row->text();
        out << marked(row);
    }
    return out;
}

QStringList setBits(const bitvector &bits)
{
    QStringList out;
    for (auto bit = bits.find_first(); bit != bitvector::npos; bit = bits.find_next(bit))
        out << QString::number(bit);
    return out;
}

} // namespace

class tst_ProjectContentsDock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void withoutPanoramaNothingIsAdded();
    void addPlacesAtTheOrigin();
    void placedAndUnplacedSelected();
    void groupOrProjectDisablesEditing_data();
    void groupOrProjectDisablesEditing();
    void removing_data();
    void removing();
    void switchingPanoramaRemarks();
    void canvasSelectionIsNotReportedBack();
    void readOnlyDeleteRemovesNothing();
    void reimportedProjectMovesToTheEndWithItsMarks();

private:
    void select(const QStringList &texts);
    void add(const QString &text);
    void makeCurrent(Archive::ObjectId panorama);
    QStandardItem *row(const QString &text) { return findRow(m_dock->itemModel()->invisibleRootItem(), text); }
    QStringList markedRows() { return marked(m_dock->itemModel()->invisibleRootItem()); }
    static QList<bool> editActions(const ProjectContentsWidget &dock);

    PanoramaFixture m_show;
    std::unique_ptr<ProjectContentsWidget> m_dock;
    std::unique_ptr<Archive::ArrayTransponder> m_projects;
    Archive::ObjectId m_panorama = 0;
    Archive::ObjectId m_project = 0;
};

void tst_ProjectContentsDock::initTestCase()
{
    qRegisterMetaType<bitvector>();
    qRegisterMetaType<Archive::ObjectId>("Archive::ObjectId");
}

void tst_ProjectContentsDock::init()
{
    m_show.open();
    // The fixture's own project: no controllers, one pixel matrix; this one is the one shown.
    m_project = m_show.importProject(QStringLiteral("Show"), [](int db) {
        PanoramaFixture::addMatrix(db, 5, QStringLiteral("Roof"), QSize(64, 32));
        const Archive::ObjectId wall = PanoramaFixture::addController(db, 4, 1, QStringLiteral("Wall"));
        PanoramaFixture::addComposition(db, QStringLiteral("Intro"), wall, {{0, QSize(30, 40)}, {3, QSize(10, 20)}});
    });
    m_panorama = PanoramaFixture::addPanorama(QSize(1000, 800));
    m_dock = std::make_unique<ProjectContentsWidget>();
    ProjectContentsWidget *dock = m_dock.get();
    QObject::connect(m_show.contents.get(), &Archive::ArrayTransponder::arrayChanged, dock,
                     [dock](const Archive::ArrayChangeSignal &s) {
                         dock->onPanoramaContentsArrayChange(TypedArrayChange<Vesk::PanoramaContentInstance>(s));
                     });
    m_projects = std::make_unique<Archive::ArrayTransponder>(Vesk::ShowArray::Project, 0);
    QObject::connect(m_projects.get(), &Archive::ArrayTransponder::arrayChanged, dock,
                     [dock](const Archive::ArrayChangeSignal &s) {
                         dock->onProjectsArrayChange(TypedArrayChange<Vesk::Project>(s));
                     });
    m_dock->projectOpened();
    QVERIFY(row(QStringLiteral("Intro - Target 4")));
}

void tst_ProjectContentsDock::cleanup()
{
    m_dock.reset();
    m_projects.reset();
    m_show.close();
}

void tst_ProjectContentsDock::select(const QStringList &texts)
{
    m_dock->selectionModel()->clearSelection();
    for (const QString &text : texts) {
        QStandardItem *r = row(text);
        QVERIFY2(r, qPrintable(text));
        m_dock->selectionModel()->setCurrentIndex(m_dock->filterModel()->mapFromSource(r->index()),
                                                  QItemSelectionModel::Select);
    }
}

void tst_ProjectContentsDock::add(const QString &text)
{
    select({text});
    QVERIFY(m_dock->addToPanoramaAction()->isEnabled());
    m_dock->addToPanoramaAction()->trigger();
}

void tst_ProjectContentsDock::makeCurrent(Archive::ObjectId panorama)
{
    m_show.makeCurrent(panorama);
    const Archive::ObjectPtr<Vesk::PanoramaViewState> state =
        Archive::findObject(Vesk::ShowArray::UserInterfaceState, Vesk::FixedObject::PanoramaViewState, 0);
    m_dock->onUiStateChange(state.get());
}

// Add, Remove, Send to Front, Send to Back.
QList<bool> tst_ProjectContentsDock::editActions(const ProjectContentsWidget &dock)
{
    const PanoramaEditorActions &shared = panoramaEditorActions();
    return {dock.addToPanoramaAction()->isEnabled(), shared.removeFromPanorama->isEnabled(),
            shared.sendToFront->isEnabled(), shared.sendToBack->isEnabled()};
}

void tst_ProjectContentsDock::withoutPanoramaNothingIsAdded()
{
    QCOMPARE(m_dock->currentPanorama(), -1);
    QSignalSpy spy(m_dock.get(), &ProjectContentsWidget::contentSelectionChanged);
    select({QStringLiteral("Roof")});
    QVERIFY(!m_dock->addToPanoramaAction()->isEnabled());
    QVERIFY(!spy.isEmpty());
    QCOMPARE(qint32(spy.last().at(0).value<Archive::ObjectId>()), -1);
    QVERIFY(setBits(spy.last().at(1).value<bitvector>()).isEmpty());
    m_dock->addToPanorama();
    QCOMPARE(PanoramaFixture::stack()->count(), 0);
}

void tst_ProjectContentsDock::addPlacesAtTheOrigin()
{
    makeCurrent(m_panorama);
    add(QStringLiteral("Roof"));
    QCOMPARE(PanoramaFixture::stack()->count(), 1);
    QCOMPARE(PanoramaFixture::stack()->text(0), QStringLiteral("New Panorama Content"));
    const qint64 id = m_dock->instanceIdForRow(row(QStringLiteral("Roof")));
    QVERIFY(id >= 0);
    QCOMPARE(PanoramaFixture::storedRect(Archive::ObjectId(id)), QRect(0, 0, 64, 32));
    QCOMPARE(markedRows(), (QStringList{"Show", "Pixel Matrices", "Roof"}));
    QVERIFY(!m_dock->addToPanoramaAction()->isEnabled());
    QVERIFY(panoramaEditorActions().removeFromPanorama->isEnabled());
    // Undo takes the marks away with the content.
    PanoramaFixture::stack()->undo();
    QVERIFY(markedRows().isEmpty());
    QVERIFY(m_dock->addToPanoramaAction()->isEnabled());
}

void tst_ProjectContentsDock::placedAndUnplacedSelected()
{
    makeCurrent(m_panorama);
    add(QStringLiteral("Intro - Primary"));
    const Archive::ObjectId placed = Archive::ObjectId(m_dock->instanceIdForRow(row(QStringLiteral("Intro - Primary"))));
    m_show.addContent(m_panorama, QRect(5, 5, 10, 10));
    select({QStringLiteral("Intro - Primary"), QStringLiteral("Roof")});
    QCOMPARE(editActions(*m_dock), (QList<bool>{false, false, false, false}));
    const int before = PanoramaFixture::stack()->count();
    m_dock->sendToFront();
    QCOMPARE(PanoramaFixture::stack()->count(), before + 1);
    qint32 highest = std::numeric_limits<qint32>::min();
    Archive::ObjectId front = Archive::NoObject;
    Archive::TypedIterator<Vesk::PanoramaContentInstance> it(Archive::objectIterator(Vesk::ShowArray::PanoramaContent, 0));
    while (it.next())
        if (it.current()->stackingOrder() > highest) {
            highest = it.current()->stackingOrder();
            front = it.current()->objectId();
        }
    QCOMPARE(front, placed);
    m_dock->sendToBack();
    QCOMPARE(PanoramaFixture::stack()->count(), before + 2);
}

void tst_ProjectContentsDock::groupOrProjectDisablesEditing_data()
{
    QTest::addColumn<QString>("other");
    QTest::newRow("group") << QStringLiteral("Pixel Matrices");
    QTest::newRow("project") << QStringLiteral("Show");
    QTest::newRow("controller") << QStringLiteral("1: Wall");
}

void tst_ProjectContentsDock::groupOrProjectDisablesEditing()
{
    QFETCH(QString, other);
    makeCurrent(m_panorama);
    add(QStringLiteral("Roof"));
    select({QStringLiteral("Roof")});
    QCOMPARE(editActions(*m_dock), (QList<bool>{false, true, true, true}));
    select({QStringLiteral("Roof"), other});
    QCOMPARE(editActions(*m_dock), (QList<bool>{false, false, false, false}));
    select({other});
    QCOMPARE(editActions(*m_dock), (QList<bool>{false, false, false, false}));
}

void tst_ProjectContentsDock::removing_data()
{
    QTest::addColumn<QStringList>("placed");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("the only placed row")
        << QStringList{"Intro - Primary"} << QStringList();
    QTest::newRow("one of two")
        << QStringList{"Intro - Primary", "Intro - Target 4"}
        << QStringList{"Show", "Controllers", "1: Wall", "Intro - Target 4"};
}

void tst_ProjectContentsDock::removing()
{
    QFETCH(QStringList, placed);
    QFETCH(QStringList, left);
    makeCurrent(m_panorama);
    for (const QString &text : placed)
        add(text);
    select({QStringLiteral("Intro - Primary")});
    panoramaEditorActions().removeFromPanorama->trigger();
    QCOMPARE(PanoramaFixture::stack()->text(PanoramaFixture::stack()->count() - 1),
             QStringLiteral("Delete Panorama Content Instances"));
    QCOMPARE(markedRows(), left);
    QCOMPARE(m_dock->instanceIdForRow(row(QStringLiteral("Intro - Primary"))), -1);
}

void tst_ProjectContentsDock::switchingPanoramaRemarks()
{
    const Archive::ObjectId second = PanoramaFixture::addPanorama(QSize(500, 500));
    makeCurrent(m_panorama);
    add(QStringLiteral("Roof"));
    QSignalSpy spy(m_dock.get(), &ProjectContentsWidget::contentSelectionChanged);
    makeCurrent(second);
    QVERIFY(markedRows().isEmpty());
    QVERIFY(m_dock->selectionModel()->selectedRows().isEmpty());
    QVERIFY(!spy.isEmpty());
    QCOMPARE(spy.last().at(0).value<Archive::ObjectId>(), second);
    makeCurrent(m_panorama);
    QCOMPARE(markedRows(), (QStringList{"Show", "Pixel Matrices", "Roof"}));
}

void tst_ProjectContentsDock::canvasSelectionIsNotReportedBack()
{
    makeCurrent(m_panorama);
    add(QStringLiteral("Intro - Target 4"));
    add(QStringLiteral("Roof"));
    const qint64 target = m_dock->instanceIdForRow(row(QStringLiteral("Intro - Target 4")));
    m_dock->selectionModel()->clearSelection();
    QSignalSpy spy(m_dock.get(), &ProjectContentsWidget::contentSelectionChanged);
    m_dock->selectContent(m_panorama, ids({Archive::ObjectId(target)}));
    QVERIFY(spy.isEmpty());
    const QModelIndexList selected = m_dock->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().data().toString(), QStringLiteral("Intro - Target 4"));
    QCOMPARE(editActions(*m_dock), (QList<bool>{false, true, true, true}));
    // A selection in the tree is reported.
    select({QStringLiteral("Roof")});
    QVERIFY(!spy.isEmpty());
    QCOMPARE(setBits(spy.last().at(1).value<bitvector>()),
             QStringList{QString::number(m_dock->instanceIdForRow(row(QStringLiteral("Roof"))))});
}

void tst_ProjectContentsDock::readOnlyDeleteRemovesNothing()
{
    makeCurrent(m_panorama);
    add(QStringLiteral("Roof"));
    const qint64 id = m_dock->instanceIdForRow(row(QStringLiteral("Roof")));
    m_dock->setReadOnly(true);
    m_dock->selectContent(m_panorama, ids({Archive::ObjectId(id)}));
    QCOMPARE(editActions(*m_dock), (QList<bool>{false, false, false, false}));
    const int before = PanoramaFixture::stack()->count();
    QTest::keyClick(m_dock.get(), Qt::Key_Delete);
    m_dock->removeFromPanorama();
    m_dock->sendToFront();
    QCOMPARE(PanoramaFixture::stack()->count(), before);
    QVERIFY(PanoramaFixture::storedRect(Archive::ObjectId(id)).isValid());
    QCOMPARE(markedRows(), (QStringList{"Show", "Pixel Matrices", "Roof"}));
}

void tst_ProjectContentsDock::reimportedProjectMovesToTheEndWithItsMarks()
{
    m_show.importProject(QStringLiteral("Later"), [](int db) {
        PanoramaFixture::addMatrix(db, Archive::NoObject, QStringLiteral("Door"), QSize(4, 4));
    });
    makeCurrent(m_panorama);
    add(QStringLiteral("Roof"));
    const int last = m_dock->itemModel()->rowCount() - 1;
    QCOMPARE(m_dock->itemModel()->item(last)->text(), QStringLiteral("Later"));
    ShowTest::edit([&] {
        const Archive::ObjectPtr<Vesk::Project> project = Archive::editObject(Vesk::ShowArray::Project, m_project, 0);
        project->setName(QStringLiteral("Show 2"));
    });
    QCOMPARE(m_dock->itemModel()->item(last)->text(), QStringLiteral("Show 2"));
    QCOMPARE(markedRows(), (QStringList{"Show 2", "Pixel Matrices", "Roof"}));
}

QTEST_MAIN(tst_ProjectContentsDock)
#include "tst_projectcontentsdock.moc"
