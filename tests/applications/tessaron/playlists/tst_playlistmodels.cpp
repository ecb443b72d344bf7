// The shared playlist list with its sort and page models, and the override page's button
// images: names, user order, drop offers, pages, running positions, drags and refused images.
#include "overridelocation.h"

#include "filetesthelpers.h"
#include "hostileimages.h"

#include "commands/propertyaccess.h"
#include "commands/setpropertycommand.h"
#include "model/locationservices.h"
#include "playlists/playlistarchivemodel.h"
#include "playlists/playlistimageprovider.h"
#include "playlists/playlistpagefiltermodel.h"
#include "playlists/playlistsortmodel.h"

#include "files/boundedimagereader.h"

#include <QDataStream>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

namespace {

// A NaN order key stands for a playlist outside the user order; the model is expected to hand it
// out as infinity, which a sort can compare, unlike NaN.
const double NoKey = std::nan("");

// Reads the display text of column 0 from the top row down, so a sort or page model passed here
// gives its own order and its own selection of rows.
QStringList namesInOrder(const QAbstractItemModel &model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.index(row, 0).data().toString();
    return names;
}

} // namespace

// Each test puts its playlists and override properties into the open location first and then calls
// opened() on it, after which the model has its rows. Proxy models are built after that and told
// by hand through projectOpened().
class tst_PlaylistModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void unnamedPlaylistShowsItsNumber();
    void playlistOutsideDirectorySortsLast();
    void dropsOfferedOnlyInUserOrder_data();
    void dropsOfferedOnlyInUserOrder();
    void pages_data();
    void pages();
    void hidingRepaginatesToFirstPage();
    void pageStaysWithinPageCount();
    void positionText_data();
    void positionText();
    void runningPositionFollowsPolls();
    void dragOfOnePlaylist();
    void buttonImage_data();
    void buttonImage();
    void feedbackAfterCloseChangesNothing();

private:
    void fill(int visible, int hidden);

    // Made anew for each test, so neither a clock nor a feedback source set by one test reaches
    // the next.
    std::unique_ptr<PlaylistArchiveModel> m_model;
    // Gets a plain pointer to the model in init(), which is why cleanup() closes the location
    // before it destroys the model.
    OverrideLocation m_location;
};

void tst_PlaylistModels::init()
{
    m_model = std::make_unique<PlaylistArchiveModel>();
    m_location.open(m_model.get());
}

void tst_PlaylistModels::cleanup()
{
    m_location.close();
    m_model.reset();
}

// Adds the visible playlists first and the hidden ones after them. fill(7, 3) makes P00 to P06
// visible and P07 to P09 hidden, with numbers and order keys 1 to 10. The padding to two digits
// makes alphabetical order agree with the order of creation, which pages() relies on.
void tst_PlaylistModels::fill(int visible, int hidden)
{
    for (int n = 0; n < visible + hidden; ++n)
        OverrideLocation::addPlaylist(QStringLiteral("P%1").arg(n, 2, 10, QLatin1Char('0')), quint32(n + 1), n + 1,
                                      n >= visible);
}

void tst_PlaylistModels::unnamedPlaylistShowsItsNumber()
{
    // The number 4 and the order key 1 differ on purpose, so the expected text shows which of them
    // stands in for the empty name.
    OverrideLocation::addPlaylist(QString(), 4, 1);
    m_location.opened();
    QCOMPARE(m_model->rowCount(), 1);
    QCOMPARE(m_model->index(0, 0).data().toString(), QStringLiteral("Playlist 4"));
}

void tst_PlaylistModels::playlistOutsideDirectorySortsLast()
{
    OverrideLocation::addPlaylist(QStringLiteral("Zed"), 1, 1);
    const Archive::ObjectId outside = OverrideLocation::addPlaylist(QStringLiteral("Alpha"), 2, NoKey);
    OverrideLocation::addPlaylist(QStringLiteral("Mid"), 3, 2);
    // By user order the keys 1, 2 and infinity give Zed, Mid, Alpha. By name the result would be
    // the exact reverse, so the final comparison fails if the sort property is not followed.
    OverrideLocation::setProperties([](Vesk::OverrideProperties &p) { p.setPlaylistSort(Vesk::OverrideProperties::User); });
    m_location.opened();

    // The row is looked up by object, since the order of rows in the source model is not what this
    // test fixes.
    const QModelIndex row = m_model->index(m_model->rowOfObject(outside), 0);
    QCOMPARE(row.data(PlaylistArchiveModel::OrderKeyRole).toDouble(), std::numeric_limits<double>::infinity());
    PlaylistSortModel sorted;
    sorted.setSourceModel(m_model.get());
    sorted.setDynamicSortFilter(true);
    sorted.sort(0);
    sorted.projectOpened();
    QCOMPARE(namesInOrder(sorted), (QStringList{"Zed", "Mid", "Alpha"}));
}

void tst_PlaylistModels::dropsOfferedOnlyInUserOrder_data()
{
    QTest::addColumn<int>("sort");
    QTest::addColumn<bool>("drops");
    // The sort order travels as an int and is cast back to the enum where the property is set.
    QTest::newRow("alphabetical") << int(Vesk::OverrideProperties::Alphabetical) << false;
    QTest::newRow("user") << int(Vesk::OverrideProperties::User) << true;
}

void tst_PlaylistModels::dropsOfferedOnlyInUserOrder()
{
    QFETCH(int, sort);
    QFETCH(bool, drops);
    OverrideLocation::addPlaylist(QStringLiteral("A"), 1, 1);
    OverrideLocation::setProperties(
        [sort](Vesk::OverrideProperties &p) { p.setPlaylistSort(Vesk::OverrideProperties::PlaylistSort(sort)); });
    m_location.opened();
    PlaylistSortModel sorted;
    sorted.setSourceModel(m_model.get());
    sorted.projectOpened();
    // Both flags matter to a view: the one of an item covers a drop on that row, the one of the
    // invalid index covers a drop between top-level rows or on the empty area.
    QCOMPARE(sorted.flags(sorted.index(0, 0)).testFlag(Qt::ItemIsDropEnabled), drops);
    QCOMPARE(sorted.flags(QModelIndex()).testFlag(Qt::ItemIsDropEnabled), drops);
}

void tst_PlaylistModels::pages_data()
{
    QTest::addColumn<int>("visible");
    QTest::addColumn<int>("hidden");
    QTest::addColumn<QList<int>>("pageSizes");
    // Three rows of two columns give six buttons to a page, so seven playlists fill one page and
    // leave one for the second.
    QTest::newRow("7 on 3 x 2") << 7 << 0 << QList<int>{6, 1};
    // If the three hidden playlists took a place, the second page would have four rows instead of
    // one.
    QTest::newRow("hidden take no place") << 7 << 3 << QList<int>{6, 1};
    // A full last page must not bring an empty one after it.
    QTest::newRow("exactly one page") << 6 << 0 << QList<int>{6};
    // With nothing to show there is still one page, with no rows; the page count does not go down
    // to 0.
    QTest::newRow("none visible") << 0 << 2 << QList<int>{0};
}

void tst_PlaylistModels::pages()
{
    QFETCH(int, visible);
    QFETCH(int, hidden);
    QFETCH(QList<int>, pageSizes);
    fill(visible, hidden);
    // The grid size is set before opened(), so the pages are first cut with it.
    OverrideLocation::setProperties([](Vesk::OverrideProperties &p) {
        p.setRowCount(3);
        p.setColumnCount(2);
    });
    m_location.opened();
    PlaylistPageFilterModel pages;
    pages.setSourceModel(m_model.get());
    pages.setDynamicSortFilter(true);
    pages.sort(0);
    pages.projectOpened();
    QCOMPARE(pages.pageCount(), pageSizes.size());
    QStringList seen;
    // Pages count from 1, while the list of expected sizes counts from 0. The names are gathered
    // page by page for the check of the whole order below.
    for (int page = 1; page <= pageSizes.size(); ++page) {
        pages.setCurrentPage(uint(page));
        QCOMPARE(pages.rowCount(), pageSizes.at(page - 1));
        seen << namesInOrder(pages);
    }
    // Joined together, the pages must give each visible playlist once and in order; a playlist
    // that is repeated, lost or hidden would break the equality even where the page sizes fit.
    QStringList expected;
    for (int n = 0; n < visible; ++n)
        expected << QStringLiteral("P%1").arg(n, 2, 10, QLatin1Char('0'));
    QCOMPARE(seen, expected);
}

// Hiding a playlist announces its row; once the command is done the pages are cut again, and
// since fewer playlists have a page the page shown is the first.
void tst_PlaylistModels::hidingRepaginatesToFirstPage()
{
    fill(7, 0);
    OverrideLocation::setProperties([](Vesk::OverrideProperties &p) {
        p.setRowCount(3);
        p.setColumnCount(2);
    });
    m_location.opened();
    PlaylistPageFilterModel pages;
    pages.setSourceModel(m_model.get());
    pages.projectOpened();
    // The second page holds the seventh playlist alone. Starting here is what makes the later
    // return to page 1 visible.
    pages.setCurrentPage(2);
    QCOMPARE(pages.rowCount(), 1);

    // The id comes from the source model, not from the page model, whose rows at this point are
    // those of page 2.
    const Archive::ObjectId first = Archive::ObjectId(m_model->index(0, 0).data(ArchiveObjectModel::ObjectIdRole).toUInt());
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
    // The change goes through the undo controller, as a user's edit would, so the model has to
    // learn of it from the archive and not from a direct call.
    QVERIFY(UndoController::instance()->pushIfExecutable(makeSetPropertyCommand(
        first, true, &PropertyAccess::playlistShownOnOverride, &PropertyAccess::setPlaylistShownOnOverride,
        "Set playlist override visibility", true)));
    QVERIFY(!changed.isEmpty());
    QCOMPARE(changed.last().at(0).toModelIndex().row(), 0);
    QVERIFY(m_model->index(0, 0).data(PlaylistArchiveModel::HiddenFromOverrideRole).toBool());
    // The change of visibility only marks the pages as out of date. The cut itself waits for
    // paginateIfDirty(), which also clears the mark.
    QVERIFY(pages.isDirty());
    pages.paginateIfDirty();
    QVERIFY(!pages.isDirty());
    // Six playlists are left for six places: one page, and the page number goes from 2 back to 1.
    QCOMPARE(pages.currentPage(), 1u);
    QCOMPARE(pages.pageCount(), 1);
    QCOMPARE(pages.rowCount(), 6);
}

// With as many buttons as before, the page shown stays, but never beyond the last page.
void tst_PlaylistModels::pageStaysWithinPageCount()
{
    fill(7, 0);
    OverrideLocation::setProperties([](Vesk::OverrideProperties &p) {
        p.setRowCount(3);
        p.setColumnCount(2);
    });
    m_location.opened();
    PlaylistPageFilterModel pages;
    pages.setSourceModel(m_model.get());
    pages.projectOpened();
    pages.setCurrentPage(2);
    // The same seven playlists are cut again, so there is no reason to leave page 2.
    pages.paginate();
    QCOMPARE(pages.currentPage(), 2u);
    // Page 5 of 2 is asked for; the next paginate() brings it back to the last page, which has one
    // row.
    pages.setCurrentPage(5);
    pages.paginate();
    QCOMPARE(pages.currentPage(), 2u);
    QCOMPARE(pages.rowCount(), 1);
}

void tst_PlaylistModels::positionText_data()
{
    QTest::addColumn<qint32>("position");
    QTest::addColumn<qint64>("elapsed");
    QTest::addColumn<QString>("text");
    // Position and elapsed time are in milliseconds: 3600000 + 1000 reads as 01:00:01.
    QTest::newRow("an hour, read a second later") << 3600000 << qint64(1000) << QStringLiteral("01:00:01");
    // 86399500 + 2000 is 86401500, past the 86400000 milliseconds of a day. Such a position has no
    // clock text and comes out empty, while the playlist still counts as running.
    QTest::newRow("beyond the day") << 86399500 << qint64(2000) << QString();
    QTest::newRow("start") << 0 << qint64(0) << QStringLiteral("00:00:00");
}

void tst_PlaylistModels::positionText()
{
    QFETCH(qint32, position);
    QFETCH(qint64, elapsed);
    QFETCH(QString, text);
    const Archive::ObjectId id = OverrideLocation::addPlaylist(QStringLiteral("A"), 1, 1);
    m_location.opened();
    // The clock starts at the same 50000 that the report carries as its time, so the age of the
    // report is exactly the elapsed time added later.
    qint64 now = 50000;
    m_model->setClock([&now] { return now; });
    m_model->setFeedbackSource([&](quint32 playlist) {
        return playlist == id ? PlaylistFeedback{1, position, 50000} : PlaylistFeedback{};
    });
    // No event loop runs between here and the checks, so starting must itself take the first
    // report; a timer alone would be too late.
    m_model->startFeedbackPolling();
    // Only the clock moves and no further poll follows: the position is worked out when the role
    // is read, from the reported position plus the age of the report.
    now += elapsed;
    const QModelIndex row = m_model->index(0, 0);
    QVERIFY(row.data(PlaylistArchiveModel::RunningRole).toBool());
    QCOMPARE(row.data(PlaylistArchiveModel::PositionRole).toString(), text);
    // Stopping forgets the reports as well, so the row is neither running nor has a position
    // afterwards.
    m_model->stopFeedbackPolling();
    QVERIFY(!row.data(PlaylistArchiveModel::RunningRole).toBool());
    QCOMPARE(row.data(PlaylistArchiveModel::PositionRole).toString(), QString());
}

// Without new reports a running playlist's row is announced at every poll, so its position moves
// on; a stopped one is announced only when its report changes.
void tst_PlaylistModels::runningPositionFollowsPolls()
{
    const Archive::ObjectId id = OverrideLocation::addPlaylist(QStringLiteral("A"), 1, 1);
    OverrideLocation::addPlaylist(QStringLiteral("B"), 2, 2);
    m_location.opened();
    qint64 now = 0;
    m_model->setClock([&now] { return now; });
    m_model->setFeedbackSource(
        [&](quint32 playlist) { return playlist == id ? PlaylistFeedback{1, 0, 0} : PlaylistFeedback{}; });
    // The first report is taken before the spy exists, so the signals counted below come from the
    // polls alone.
    m_model->startFeedbackPolling();
    QVERIFY(m_model->isPolling());
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
    const QModelIndex row = m_model->index(m_model->rowOfObject(id), 0);
    // One signal a poll, 1 and then 2 in all, means that A is announced each time and the stopped
    // B not at all. The report stays at position 0 and time 0, so the clock at 2000 gives
    // 00:00:02.
    for (int second = 1; second <= 2; ++second) {
        now = second * 1000;
        m_model->pollFeedback();
        QCOMPARE(changed.size(), second);
        QCOMPARE(changed.last().at(0).toModelIndex(), row);
        QCOMPARE(row.data(PlaylistArchiveModel::PositionRole).toString(), QStringLiteral("00:00:0%1").arg(second));
    }
}

void tst_PlaylistModels::dragOfOnePlaylist()
{
    const Archive::ObjectId a = OverrideLocation::addPlaylist(QStringLiteral("A"), 1, 1);
    OverrideLocation::addPlaylist(QStringLiteral("B"), 2, 2);
    m_location.opened();
    const QModelIndex first = m_model->index(m_model->rowOfObject(a), 0);
    // The caller owns what mimeData() returns, hence the unique_ptr.
    std::unique_ptr<QMimeData> one(m_model->mimeData({first}));
    QVERIFY(one);
    QCOMPARE(one->formats(), QStringList{QString::fromLatin1(PlaylistArchiveModel::MimeType)});
    const QByteArray payload = one->data(QString::fromLatin1(PlaylistArchiveModel::MimeType));
    // 16 bytes of QUuid and 4 of qint32, in the order in which they are read back below. A change
    // to this layout has to be made in payloadPlaylistId() too.
    QCOMPARE(payload.size(), 20);
    QDataStream in(payload);
    QUuid generation;
    qint32 id = -1;
    in >> generation >> id;
    QCOMPARE(generation, LocationServices::instance()->clipboardGeneration());
    QCOMPARE(id, qint32(a));
    // The drop targets' reader takes it back, and only with the generation it carries.
    QCOMPARE(PlaylistArchiveModel::payloadPlaylistId(payload, generation), qint32(a));
    // A generation other than the one in the payload gives -1, the value for no playlist.
    QCOMPARE(PlaylistArchiveModel::payloadPlaylistId(payload, QUuid::createUuid()), -1);
    // A drag carries exactly one playlist; for two rows, as for none, there is no mime data at
    // all.
    QVERIFY(!m_model->mimeData({first, m_model->index(1, 0)}));
    QVERIFY(!m_model->mimeData({}));
    QVERIFY(m_model->flags(first).testFlag(Qt::ItemIsDragEnabled));
}

void tst_PlaylistModels::buttonImage_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QSize>("size");
    QTest::newRow("an image") << "small" << false << QSize(30, 20);
    QTest::newRow("selected image") << "small" << true << QSize(30, 20);
    // With no path there is only the checkerboard, which has a size of its own, 20 x 20.
    QTest::newRow("selected, no image") << "none" << true << QSize(20, 20);
    // An invalid QSize stands for refusal here and in the rows below: the pixmap is null and the
    // reported size is invalid.
    QTest::newRow("wider than allowed") << "wide" << false << QSize();
    QTest::newRow("taller than allowed") << "tall" << false << QSize();
    QTest::newRow("not an image") << "garbage" << false << QSize();
    QTest::newRow("missing") << "missing" << false << QSize();
    // A few bytes that claim gigabytes: refused from the header, within every side limit.
    QTest::newRow("29-byte GIF of a 32768 x 8000 screen") << "gif" << false << QSize();
    // 400 million pixels, at four bytes each, would take 1.6 GB, so the size has to be judged
    // before any pixel is decoded.
    QTest::newRow("PNG header of 20000 x 20000") << "png" << false << QSize();
    QTest::newRow("GIF of 328 x 0") << "empty" << false << QSize();
}

// A button image is read only when its size is allowed; one too large or unreadable gives the
// empty image, and the button keeps its colour and name.
void tst_PlaylistModels::buttonImage()
{
    QFETCH(QString, kind);
    QFETCH(bool, checked);
    QFETCH(QSize, size);
    QTemporaryDir dir;
    // Stays empty for the kind "none", so that the id passed to the provider is the bare prefix.
    QString path;
    if (kind == QLatin1String("small")) {
        path = dir.filePath(QStringLiteral("small.png"));
        QImage image(30, 20, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(path));
    } else if (kind == QLatin1String("wide") || kind == QLatin1String("tall")) {
        path = dir.filePath(kind + QStringLiteral(".png"));
        const bool wide = kind == QLatin1String("wide");
        // One pixel past the limit on one side and a single pixel on the other: the image breaks
        // the side limit while its area stays tiny. One bit a pixel keeps the file small.
        const int over = BoundedImageReader::MaximumImageSide + 1;
        QImage image(wide ? over : 1, wide ? 1 : over, QImage::Format_Mono);
        image.fill(0);
        QVERIFY(image.save(path));
    } else if (kind == QLatin1String("garbage")) {
        path = dir.filePath(QStringLiteral("garbage.png"));
        // The file is closed, and with that flushed, when it goes out of scope at the end of this
        // branch, before the provider reads it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(64, 'x'));
    } else if (kind == QLatin1String("missing")) {
        path = dir.filePath(QStringLiteral("missing.png"));
    } else if (kind == QLatin1String("gif") || kind == QLatin1String("png") || kind == QLatin1String("empty")) {
        path = dir.filePath(kind);
        FileTest::writeFile(path, kind == QLatin1String("gif") ? HostileImages::bareGif(QSize(32768, 8000), QSize(1, 1))
                                  : kind == QLatin1String("png") ? HostileImages::pngHeader(QSize(20000, 20000))
                                                                 : HostileImages::gif(QSize(328, 0), QSize(328, 0)));
    }
    PlaylistImageProvider provider;
    // Neither a real size nor the (-1, -1) of an invalid QSize, so a provider that leaves the size
    // unwritten fails the comparison in the refused cases too.
    QSize reported(-5, -5);
    // The id is the state followed directly by the path, with no separator. The invalid requested
    // size asks for the image in its own size.
    const QPixmap pixmap =
        provider.requestPixmap((checked ? QStringLiteral("checked") : QStringLiteral("not_checked")) + path, &reported, QSize());
    QCOMPARE(pixmap.isNull(), !size.isValid());
    // A null pixmap has the size 0 x 0, not an invalid one, so its size is compared only where an
    // image is expected.
    if (size.isValid())
        QCOMPARE(pixmap.size(), size);
    QCOMPARE(reported, size);
    if (kind == QLatin1String("small")) {
        const QColor centre = pixmap.toImage().pixelColor(15, 10);
        QCOMPARE(centre.alpha(), 255);
        // Selected: the checkerboard shows over the image.
        QCOMPARE(centre == QColor(Qt::red), !checked);
        // The requested size is taken as it is: 30 x 20 becomes 60 x 10, where keeping the
        // proportions would give 15 x 10. The pointer for the reported size may be null.
        const QPixmap scaled = provider.requestPixmap(QStringLiteral("not_checked") + path, nullptr, QSize(60, 10));
        QCOMPARE(scaled.size(), QSize(60, 10));
    }
}

// A report that arrives once the location has closed shows nowhere, nor on the next location.
void tst_PlaylistModels::feedbackAfterCloseChangesNothing()
{
    const Archive::ObjectId id = OverrideLocation::addPlaylist(QStringLiteral("A"), 1, 1);
    m_location.opened();
    // The source captures this by reference, so the assignment further down is what the next poll
    // gets to see.
    PlaylistFeedback report{0, 0, 0};
    m_model->setFeedbackSource([&](quint32 playlist) { return playlist == id ? report : PlaylistFeedback{}; });
    m_model->startFeedbackPolling();
    // Takes the rows away while polling is still on, which is the state a late report meets.
    m_model->clear();
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
    report = {1, 5000, 0};
    m_model->pollFeedback();
    QCOMPARE(changed.size(), 0);
    QCOMPARE(m_model->rowCount(), 0);
    // With no rows the index is invalid and its data an empty QVariant, which reads as false.
    QVERIFY(!m_model->index(0, 0).data(PlaylistArchiveModel::RunningRole).toBool());
    m_model->stopFeedbackPolling();
}

// QPixmap needs a running GUI application, which this macro sets up. The moc file is included
// since the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(tst_PlaylistModels)
#include "tst_playlistmodels.moc"
