/*
 * Checks the defaults, setters, copying and stored form of projects, panoramas and panorama
 * content instances. Layout tests write raw fields by hand and read them as an object, which pins
 * the order and width of the fields, while the round trip writes real objects and reads them back
 * in binary and text form. Both use files in a directory that init() renews for each test and data
 * row, after initTestCase() has registered the classes once.
 */
#include "model/panorama.h"
#include "model/panoramacontentinstance.h"
#include "model/project.h"
#include "model/showmodelregistry.h"

#include "streamfiletesthelpers.h"

#include <QtTest>

#include <functional>

using namespace Vesk;

namespace {

// Written behind the objects; if it reads back unchanged, the readers took exactly as much as was
// written.
constexpr quint32 Sentinel = 0xC0FFEE;

} // namespace

class tst_ProjectsAndPanoramas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void newObjects();
    void controllerTexts();
    void projectCloneIsIndependent();
    void projectReadsTheStoredLayout();
    void roundTrips_data();
    void roundTrips();
    void gridSpacingZeroReadsAsOne();
    void contentInstanceVersions_data();
    void contentInstanceVersions();

private:
    // Writes code's opening tag, fields, closing tag and a sentinel at version; reads it back.
    template <typename T>
    std::unique_ptr<T> readWritten(quint16 version, const std::function<void(OutStream &)> &fields);

    QScopedPointer<QTemporaryDir> m_dir;
};

void tst_ProjectsAndPanoramas::initTestCase()
{
    registerShowModelClasses();
}

// Replacing the pointer deletes the previous directory with its files, so the fixed file names
// below can be used again in each test.
void tst_ProjectsAndPanoramas::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

template <typename T>
std::unique_ptr<T> tst_ProjectsAndPanoramas::readWritten(quint16 version, const std::function<void(OutStream &)> &fields)
{
    return StreamFileTest::readWrittenObject<T>(m_dir->filePath(QStringLiteral("written.tolm")), version, fields);
}

void tst_ProjectsAndPanoramas::newObjects()
{
    const Panorama panorama;
    QCOMPARE(panorama.size(), QSize(1920, 1080));
    QCOMPARE(panorama.backgroundColour(), 0xffffffffu);
    QVERIFY(panorama.isGridVisible());
    QCOMPARE(panorama.gridColour(), 0xffa0a0a4u);
    QCOMPARE(panorama.gridSpacing(), 24u);
    QCOMPARE(panorama.gridSubdivisions(), 4u);
    QVERIFY(panorama.backgroundImageResource().isNull());

    const PanoramaContentInstance instance;
    QCOMPARE(instance.panoramaId(), Archive::NoObject);
    QCOMPARE(instance.projectId(), Archive::NoObject);
    QCOMPARE(instance.compositionId(), quint32(-1));
    QCOMPARE(instance.pixelMatrixId(), quint32(-1));
    QCOMPARE(instance.contentKind(), quint8(254));
    QCOMPARE(instance.position(), QPoint(0, 0));

    const Project project;
    QVERIFY(project.resourceUuid().isNull());
    QVERIFY(project.projectUuid().isNull());
    QVERIFY(project.snapshot().empty());
    QVERIFY(project.controllerTexts().empty());
}

void tst_ProjectsAndPanoramas::controllerTexts()
{
    Project project;
    QVERIFY(project.controllerText(3, 0).isEmpty());
    project.setControllerText(3, 0, QStringLiteral("10.0.0.3"));
    QCOMPARE(project.controllerText(3, 0), QStringLiteral("10.0.0.3"));
    // Both numbers form the key, so the text for 3, 0 is not found under 3, 1.
    QVERIFY(project.controllerText(3, 1).isEmpty());
    project.setControllerText(3, 0, QStringLiteral("10.0.0.4"));
    QCOMPARE(project.controllerText(3, 0), QStringLiteral("10.0.0.4"));
    // Still one entry: the second text replaced the first, and asking for the absent pair 3, 1
    // added none.
    QCOMPARE(project.controllerTexts().size(), size_t(1));
}

void tst_ProjectsAndPanoramas::projectCloneIsIndependent()
{
    Project project;
    project.setControllerText(1, 2, QStringLiteral("a"));
    project.setSnapshot({{2, {{5, 9}}}});
    project.setObjectId(4);
    const std::unique_ptr<Project> copy(project.clone());
    // The copy starts without an object id although the original has 4, so the two do not share an
    // identity in the archive.
    QCOMPARE(copy->objectId(), Archive::NoObject);
    // Changing the copy must leave the original's text at a; shared storage would turn it into b.
    copy->setControllerText(1, 2, QStringLiteral("b"));
    QCOMPARE(project.controllerText(1, 2), QStringLiteral("a"));
    QCOMPARE(copy->snapshot(), project.snapshot());
}

// The inner snapshot maps travel under the set code; the addresses without a pair tag.
void tst_ProjectsAndPanoramas::projectReadsTheStoredLayout()
{
    const QUuid resource = QUuid::createUuid();
    const QUuid uuid = QUuid::createUuid();
    // The order of these writes is the stored order: path, resource uuid, project uuid, revision
    // and name come first without tags, then the snapshot, then the controller texts.
    const std::unique_ptr<Project> project = readWritten<Project>(275, [&](OutStream &out) {
        out << QStringLiteral("D:\\shows\\hall.wq2") << resource << uuid << quint32(17) << QStringLiteral("Hall");
        out.writeOpeningTag(8, true);
        out << quint32(2);
        // The first of two snapshot entries: key 2, then a tagged inner map with a count of 2 and
        // the pairs 0 with 5 and 3 with 8.
        out << quint32(2);
        out.writeOpeningTag(9, true);
        out << quint32(2) << quint32(0) << quint32(5) << quint32(3) << quint32(8);
        out.writeClosingTag(9);
        // Key 19 has an inner count of 0 and must still appear, as an entry with an empty map.
        out << quint32(19);
        out.writeOpeningTag(9, true);
        out << quint32(0);
        out.writeClosingTag(9);
        out.writeClosingTag(8);
        out.writeOpeningTag(8, true);
        // One text; its key 4, 1 is written as two plain numbers directly before it.
        out << quint32(1) << quint32(4) << quint32(1) << QStringLiteral("192.168.1.4");
        out.writeClosingTag(8);
    });
    QVERIFY(project);
    QCOMPARE(project->path(), QStringLiteral("D:\\shows\\hall.wq2"));
    QCOMPARE(project->resourceUuid(), resource);
    QCOMPARE(project->projectUuid(), uuid);
    QCOMPARE(project->revision(), 17u);
    QCOMPARE(project->name(), QStringLiteral("Hall"));
    QCOMPARE(project->snapshot(), (Project::Snapshot{{2, {{0, 5}, {3, 8}}}, {19, {}}}));
    QCOMPARE(project->controllerText(4, 1), QStringLiteral("192.168.1.4"));
}

void tst_ProjectsAndPanoramas::roundTrips_data()
{
    QTest::addColumn<bool>("text");
    QTest::newRow("binary") << false;
    QTest::newRow("text") << true;
}

// The panorama's size, colours and grid values are not those of a new panorama, so a field that
// was left out of writing or reading would show up as its default.
void tst_ProjectsAndPanoramas::roundTrips()
{
    QFETCH(bool, text);
    Project project;
    project.setPath(QStringLiteral("/shows/ünï.wq2"));
    project.setResourceUuid(QUuid::createUuid());
    project.setProjectUuid(QUuid::createUuid());
    // This is above the largest qint32, so the revision has to stay unsigned in both forms.
    project.setRevision(0xfffffff0u);
    // Angle brackets and the ampersand have to survive the text form, as do the letters outside
    // ASCII in the path and the panorama's name.
    project.setName(QStringLiteral("<Hall & Foyer>"));
    project.setSnapshot({{2, {{0, 5}, {0xffffffffu, 1}}}, {36, {{4, 4}}}});
    project.setControllerText(4, 0, QStringLiteral("10.1.1.1"));
    // An empty text under its own key. The whole maps are compared later, so it must come back the
    // way the project held it.
    project.setControllerText(4, 7, QString());

    Panorama panorama;
    panorama.setName(QStringLiteral("Façade"));
    panorama.setNumber(3);
    panorama.setSize(QSize(640, 32));
    panorama.setBackgroundColour(0x00000000);
    panorama.setBackgroundImageResource(QUuid::createUuid());
    panorama.setBackgroundImagePath(QStringLiteral("back.png"));
    panorama.setBackgroundScaleMode(2);
    panorama.setGridVisible(false);
    panorama.setGridColour(0xff010203);
    panorama.setGridSpacing(7);
    panorama.setGridSubdivisions(9);

    PanoramaContentInstance instance;
    instance.setPanoramaId(3);
    instance.setProjectId(1);
    instance.setCompositionId(12);
    instance.setPixelMatrixId(8);
    instance.setProjectUuid(QUuid::createUuid());
    instance.setContentKind(252);
    instance.setPosition(QPoint(-40, 300));
    // 65535 is the largest width a quint16 holds. The position before it and the stacking order
    // after it are negative to show that signs are kept.
    instance.setSize(65535, 1);
    instance.setSourceSize(128, 64);
    instance.setStackingOrder(-3);

    auto write = [&](OutStream &out) {
        out.writeObject(&project);
        out.writeObject(&panorama);
        out.writeObject(&instance);
        out << Sentinel;
    };
    // The objects must be read in the order they were written. A failed QCOMPARE returns from this
    // lambda only, but still marks the test as failed.
    auto read = [&](InStream &in) {
        const auto p = in.readObjectAs<Project>();
        const auto n = in.readObjectAs<Panorama>();
        const auto c = in.readObjectAs<PanoramaContentInstance>();
        quint32 after = 0;
        in >> after;
        QCOMPARE(after, Sentinel);
        QCOMPARE(p->path(), project.path());
        QCOMPARE(p->resourceUuid(), project.resourceUuid());
        QCOMPARE(p->projectUuid(), project.projectUuid());
        QCOMPARE(p->revision(), project.revision());
        QCOMPARE(p->name(), project.name());
        QCOMPARE(p->snapshot(), project.snapshot());
        QCOMPARE(p->controllerTexts(), project.controllerTexts());

        QCOMPARE(n->name(), panorama.name());
        QCOMPARE(n->number(), 3u);
        QCOMPARE(n->size(), QSize(640, 32));
        QCOMPARE(n->backgroundColour(), 0u);
        QCOMPARE(n->backgroundImageResource(), panorama.backgroundImageResource());
        QCOMPARE(n->backgroundImagePath(), panorama.backgroundImagePath());
        QCOMPARE(n->backgroundScaleMode(), 2);
        QVERIFY(!n->isGridVisible());
        QCOMPARE(n->gridColour(), 0xff010203u);
        QCOMPARE(n->gridSpacing(), 7u);
        QCOMPARE(n->gridSubdivisions(), 9u);

        QCOMPARE(c->panoramaId(), 3u);
        QCOMPARE(c->projectId(), 1u);
        QCOMPARE(c->compositionId(), 12u);
        QCOMPARE(c->pixelMatrixId(), 8u);
        QCOMPARE(c->projectUuid(), instance.projectUuid());
        QCOMPARE(c->contentKind(), quint8(252));
        QCOMPARE(c->position(), QPoint(-40, 300));
        QCOMPARE(c->width(), quint16(65535));
        QCOMPARE(c->height(), quint16(1));
        QCOMPARE(c->sourceWidth(), quint16(128));
        QCOMPARE(c->sourceHeight(), quint16(64));
        QCOMPARE(c->stackingOrder(), -3);
    };
    // The text flag chooses the form, not the file name, which is the same for both rows.
    StreamFileTest::writeThenReadIn(text, m_dir->filePath(QStringLiteral("o.tolmt")), write, read);
}

// A spacing of 0 is raised to 1 on both ways into the object, when it is read from a stream and
// when it is set.
void tst_ProjectsAndPanoramas::gridSpacingZeroReadsAsOne()
{
    const std::unique_ptr<Panorama> panorama = readWritten<Panorama>(275, [](OutStream &out) {
        out << QStringLiteral("P") << quint32(1) << QSize(10, 10) << quint32(0xff000000) << QUuid() << QString()
            << quint8(1) << true << quint32(0xff00ff00) << quint32(0) << quint32(2);
    });
    QVERIFY(panorama);
    QCOMPARE(panorama->gridSpacing(), 1u);
    // The value behind the corrected spacing still reads as 2, so the correction does not shift
    // the later fields.
    QCOMPARE(panorama->gridSubdivisions(), 2u);
    QCOMPARE(panorama->backgroundScaleMode(), 1);
    Panorama edited;
    edited.setGridSpacing(0);
    QCOMPARE(edited.gridSpacing(), 1u);
}

// The rows sit on both sides of the layout change: 151 is still without a project uuid and 152 has
// one.
void tst_ProjectsAndPanoramas::contentInstanceVersions_data()
{
    QTest::addColumn<quint16>("version");
    QTest::addColumn<bool>("hasUuid");
    QTest::newRow("150") << quint16(150) << false;
    QTest::newRow("151") << quint16(151) << false;
    QTest::newRow("152") << quint16(152) << true;
}

void tst_ProjectsAndPanoramas::contentInstanceVersions()
{
    QFETCH(quint16, version);
    QFETCH(bool, hasUuid);
    const QUuid uuid = QUuid::createUuid();
    const std::unique_ptr<PanoramaContentInstance> instance =
        readWritten<PanoramaContentInstance>(version, [&](OutStream &out) {
            out << quint32(1) << quint32(2) << quint32(3) << quint32(4);
            // Below 152 the stream goes straight from the pixel matrix id to the content kind. A
            // reader that expected the uuid there would swallow the fields behind it.
            if (hasUuid)
                out << uuid;
            out << quint8(1) << QPoint(5, 6) << quint16(7) << quint16(8) << quint16(9) << quint16(10) << qint32(11);
        });
    QVERIFY(instance);
    QCOMPARE(instance->panoramaId(), 1u);
    QCOMPARE(instance->projectId(), 2u);
    QCOMPARE(instance->compositionId(), 3u);
    QCOMPARE(instance->pixelMatrixId(), 4u);
    QCOMPARE(instance->projectUuid(), hasUuid ? uuid : QUuid());
    QCOMPARE(instance->contentKind(), quint8(1));
    QCOMPARE(instance->position(), QPoint(5, 6));
    QCOMPARE(instance->width(), quint16(7));
    QCOMPARE(instance->height(), quint16(8));
    QCOMPARE(instance->sourceWidth(), quint16(9));
    QCOMPARE(instance->sourceHeight(), quint16(10));
    QCOMPARE(instance->stackingOrder(), 11);
}

QTEST_GUILESS_MAIN(tst_ProjectsAndPanoramas)
#include "tst_projectsandpanoramas.moc"
