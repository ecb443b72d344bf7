/*
 * Drives a MediaLibraryWidget through its view, search field, breadcrumb and replace action, and
 * checks the free function wrapItemName by itself. One clip model over a fixture library is built
 * at the start and shared by the tests; it is reloaded before each of them, and each widget test
 * puts its own widget on it, starting at folder 0. Results are read mostly from the rows of the
 * widget's filter model, so filtering and order are checked together. Replace requests end in a
 * vector owned by the test function.
 */
#include "folderfixture.h"
#include "librarystrategy.h"
#include "media/mediacliplibrarymodel.h"
#include "media/medialibrarywidgetmediatype.h"
#include "media/objectfolderfiltermodel.h"
#include "media/view/medialibraryitempainter.h"
#include "media/view/medialibrarywidget.h"

#include "gui_kit/breadcrumbwidget.h"
#include "gui_kit/presetlistview.h"
#include "gui_kit/searchfield.h"
#include "gui_kit/themeinstallation.h"

#include "../../../shared/mediatesthelpers.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using FolderTest::Library;

namespace {

// A media type that records the replacements asked of it.
struct RecordingType : MediaLibraryWidgetMediaType
{
    // Borrowed from the test function, which declares the vector before the widget so that it
    // outlives the type the widget holds.
    std::vector<Archive::ObjectId> *replaced;

    explicit RecordingType(std::vector<Archive::ObjectId> *replaced) : replaced(replaced) {}
    // The copy gets the same pointer, so a request made to a clone lands in the same vector.
    MediaLibraryWidgetMediaType *clone() const override { return new RecordingType(replaced); }
    QString name() const override { return QStringLiteral("Media"); }
    Archive::ObjectId rootFolder() const override { return 0; }
    QAbstractItemModel *sourceModel(QObject *) override { return nullptr; }
    QSortFilterProxyModel *createFilterModel(QAbstractItemModel *, QObject *) override { return nullptr; }
    QItemSelectionModel *createSelectionModel(QAbstractItemModel *) override { return nullptr; }
    void create(Archive::ObjectId, QWidget *) override {}
    // Appends without dropping repeats, so the vector's size is the number of calls.
    void replace(Archive::ObjectId objectId, QWidget *) override { replaced->push_back(objectId); }
};

} // namespace

// The media library's browser over the clip model of a small location, offscreen.
class tst_MediaLibraryWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls initTestCase and cleanupTestCase once, and init before each test function and
    // again before each data row. A slot ending in _data supplies the rows for the slot of the
    // same name without the suffix.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void walksIntoFoldersAndBack();
    void searchesTheSubtree_data();
    void searchesTheSubtree();
    void gridAndList();
    void replaceForOneClip_data();
    void replaceForOneClip();
    void readOnlyOffersNothing();
    void dragHoverOpensAFolder_data();
    void dragHoverOpensAFolder();
    void wrapItemName_data();
    void wrapItemName();

private:
    // Takes the top-level rows in model order and does not descend, so a comparison with a list
    // checks the sorting as well as the filter.
    static QStringList shown(const QAbstractItemModel &model)
    {
        QStringList names;
        for (int row = 0; row < model.rowCount(); ++row)
            names.append(model.index(row, 0).data().toString());
        return names;
    }

    Library m_library;
    QTemporaryDir m_data;
    std::unique_ptr<MediaClipLibraryModel> m_model;
};

void tst_MediaLibraryWidget::initTestCase()
{
    QVERIFY(m_data.isValid());
    // The program's look: its fonts, and where it finds its icons.
    installTheme(false);
    // The location is opened before the fixture is built, and the model is loaded last, so its
    // first load finds the finished library.
    ShowTest::openLocation();
    m_library.build();
    auto strategy = std::make_unique<FolderTest::LibraryStrategy>();
    // Set before the move below, which leaves this pointer null.
    strategy->folder = m_data.path();
    m_model = std::make_unique<MediaClipLibraryModel>(std::move(strategy));
    m_model->reload();
}

void tst_MediaLibraryWidget::cleanupTestCase()
{
    // The model is emptied and destroyed while the location is still open.
    m_model->clear();
    m_model.reset();
    ShowTest::closeLocation();
}

void tst_MediaLibraryWidget::init()
{
    m_model->clear();
    m_model->reload();
}

void tst_MediaLibraryWidget::walksIntoFoldersAndBack()
{
    MediaLibraryWidget widget(m_model.get(), 0);
    QCOMPARE(shown(*widget.filterModel()), (QStringList{"Alpha", "Beta", "clip 9"}));
    QCOMPARE(widget.breadcrumb()->count(), 1);

    // A folder is used (opened) as a read-only view's item is.
    const QModelIndex beta = widget.filterModel()->index(1, 0);
    // Emitting the view's signal stands in for the user's gesture. The row numbers hold only for
    // the folder shown at that moment: row 1 is Beta at the root, but clip 10 once Beta is open.
    Q_EMIT widget.view()->presetPaintRequest(beta);
    QCOMPARE(widget.currentFolder(), m_library["Beta"]);
    QCOMPARE(shown(*widget.filterModel()), (QStringList{"Clips", "clip 10"}));
    QCOMPARE(widget.breadcrumb()->count(), 2);

    // A clip opens nothing.
    Q_EMIT widget.view()->presetPaintRequest(widget.filterModel()->index(1, 0));
    QCOMPARE(widget.currentFolder(), m_library["Beta"]);

    widget.breadcrumb()->emitClick(0);
    QCOMPARE(widget.currentFolder(), 0);
    QCOMPARE(widget.breadcrumb()->count(), 1);
    QCOMPARE(shown(*widget.filterModel()), (QStringList{"Alpha", "Beta", "clip 9"}));
}

void tst_MediaLibraryWidget::searchesTheSubtree_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown");

    // The expected order is numeric, with 9 before 10, which a plain text comparison would
    // reverse. The folder Clips comes last here, though it leads the listing of Beta itself.
    QTest::newRow("every row below, clips first")
        << "clip" << QStringList{"clip 1", "clip 9", "clip 10", "Clips"};
    QTest::newRow("cleared: the folder again") << "" << QStringList{"Alpha", "Beta", "clip 9"};
}

void tst_MediaLibraryWidget::searchesTheSubtree()
{
    QFETCH(QString, text);
    QFETCH(QStringList, shown);
    MediaLibraryWidget widget(m_model.get(), 0);
    // A search is put in force first, so that the empty row really clears one instead of setting
    // an empty text on a fresh field.
    widget.searchField()->setText(QStringLiteral("x"));
    widget.searchField()->setText(text);
    // The local list hides the member function of the same name, hence the explicit this.
    QCOMPARE(this->shown(*widget.filterModel()), shown);
    // Nothing can be dropped while searching.
    QCOMPARE(widget.filterModel()->flags(QModelIndex()).testFlag(Qt::ItemIsDropEnabled), text.isEmpty());
}

// Both layouts; with STRELL_SHOT_DIR set (under Xvfb) the window is grabbed into that folder.
void tst_MediaLibraryWidget::gridAndList()
{
    // Unset, the variable gives an empty string: no media is made and nothing is grabbed, but both
    // layouts are still checked.
    const QString shots = QString::fromLocal8Bit(qgetenv("STRELL_SHOT_DIR"));
    if (!shots.isEmpty()) {
        // Real clips with thumbnails beside the fixture's clips without media.
        auto *strategy = static_cast<FolderTest::LibraryStrategy *>(m_model->strategy());
        const QStringList sources{QStringLiteral("testsrc2=size=640x360:rate=25:duration=2"),
                                  QStringLiteral("mandelbrot=size=640x360:rate=25"),
                                  QStringLiteral("smptebars=size=640x360:rate=25:duration=2")};
        for (int i = 0; i < sources.size(); ++i) {
            const QString path = m_data.filePath(QStringLiteral("clip%1.mp4").arg(i));
            // The two-second limit matters for the mandelbrot source, which names no duration; the
            // other two do.
            MediaTest::makeClip(path, sources[i], {QStringLiteral("-t"), QStringLiteral("2")});
            const QUuid uuid = QUuid::createUuid();
            // The same uuid goes into the strategy's file table and onto the clip below, which
            // ties the clip to its file.
            strategy->files.insert(uuid, path);
            ShowTest::edit([&] {
                const qint32 id = FolderTest::addClip(QStringLiteral("Scene %1").arg(i + 1), 0);
                Archive::ObjectPtr<MediaClip> clip =
                    Archive::editObject(Vesk::ShowArray::MediaClip, Archive::ObjectId(id), 0);
                clip->setResourceUuid(uuid);
            });
        }
        // init loaded the model before these clips existed, so it is loaded again, and the wait
        // comes before any picture is taken.
        m_model->clear();
        m_model->reload();
        m_model->waitForAnalyses();
    }
    MediaLibraryWidget widget(m_model.get(), 0);
    widget.resize(640, 420);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    for (const int option : {0, 1}) {
        widget.setDisplayOption(option);
        QCOMPARE(widget.displayOption(), option);
        // Lets pending events run before the first item's rectangle is asked for in the new
        // layout.
        QCoreApplication::processEvents();
        QVERIFY(widget.view()->visualRect(widget.filterModel()->index(0, 0)).isValid());
        if (!shots.isEmpty()) {
            // The grab reads the screen, so the window gets time to be painted there first.
            QTest::qWait(200);
            const QPixmap shot = widget.screen()->grabWindow(widget.winId());
            QVERIFY(shot.save(shots + (option == 0 ? QStringLiteral("/51-library-grid.png")
                                                   : QStringLiteral("/51-library-list.png"))));
        }
    }
}

void tst_MediaLibraryWidget::replaceForOneClip_data()
{
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<bool>("offered");

    QTest::newRow("one clip") << QStringList{"clip 9"} << true;
    QTest::newRow("a folder") << QStringList{"Alpha"} << false;
    // Holding exactly one clip is not enough: the folder beside it withdraws the offer.
    QTest::newRow("a clip and a folder") << QStringList{"clip 9", "Alpha"} << false;
    QTest::newRow("nothing") << QStringList{} << false;
}

void tst_MediaLibraryWidget::replaceForOneClip()
{
    QFETCH(QStringList, selected);
    QFETCH(bool, offered);
    std::vector<Archive::ObjectId> replaced;
    MediaLibraryWidget widget(m_model.get(), 0);
    QVERIFY(!widget.replaceAction()->isVisible());
    widget.setMediaType(std::make_unique<RecordingType>(&replaced));
    for (int row = 0; row < widget.filterModel()->rowCount(); ++row) {
        const QModelIndex index = widget.filterModel()->index(row, 0);
        // Rows are picked by name, and Select adds to what is already selected, so two names end
        // up selected together.
        if (selected.contains(index.data().toString()))
            widget.view()->selectionModel()->select(index, QItemSelectionModel::Select);
    }
    QCOMPARE(widget.replaceAction()->isVisible(), offered);
    // Triggered even when it is hidden; in that case no request may reach the vector.
    widget.replaceAction()->trigger();
    QCOMPARE(replaced.size(), size_t(offered ? 1 : 0));
    if (offered)
        QCOMPARE(qint32(replaced[0]), m_library["clip 9"]);
}

void tst_MediaLibraryWidget::readOnlyOffersNothing()
{
    std::vector<Archive::ObjectId> replaced;
    MediaLibraryWidget widget(m_model.get(), 0);
    widget.setMediaType(std::make_unique<RecordingType>(&replaced));
    // Row 2 is clip 9 in the root order. The action is seen visible first, so its hiding below is
    // due to the read-only state and not to a missing selection.
    widget.view()->selectionModel()->select(widget.filterModel()->index(2, 0), QItemSelectionModel::Select);
    QVERIFY(widget.replaceAction()->isVisible());
    widget.setReadOnly(true);
    QVERIFY(!widget.replaceAction()->isVisible());
    QVERIFY(!widget.searchField()->isEnabled());
    QVERIFY(!widget.view()->viewport()->acceptDrops());
    // The context menu does not open (it would block here) and the event is taken.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
    QVERIFY(QCoreApplication::sendEvent(widget.view()->viewport(), &menu));
    QVERIFY(menu.isAccepted());
    widget.replaceAction()->trigger();
    QVERIFY(replaced.empty());
    // Nothing is selected anew, so the action's return shows that the selection outlasted the
    // read-only state.
    widget.setReadOnly(false);
    QVERIFY(widget.searchField()->isEnabled());
    QVERIFY(widget.replaceAction()->isVisible());
}

void tst_MediaLibraryWidget::dragHoverOpensAFolder_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("editable") << false;
    QTest::newRow("read-only") << true;
}

// A drag that rests on folder Beta opens it after the spring delay.
void tst_MediaLibraryWidget::dragHoverOpensAFolder()
{
    QFETCH(bool, readOnly);
    MediaLibraryWidget widget(m_model.get(), 0);
    widget.setReadOnly(readOnly);
    // Read-only, the view takes no drag at all.
    QCOMPARE(widget.view()->viewport()->acceptDrops(), !readOnly);
    if (readOnly)
        return;
    widget.resize(640, 420);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    // visualRect is in viewport coordinates, which is why the drag events are sent to the
    // viewport.
    const QPoint beta = widget.view()->visualRect(widget.filterModel()->index(1, 0)).center();
    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"), QByteArray("file:///m/a.mov\r\n"));
    QDragEnterEvent enter(beta, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget.view()->viewport(), &enter);
    QDragMoveEvent move(beta, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget.view()->viewport(), &move);
    // Finds the first timer below the widget; the checks that it is running with the spring delay
    // confirm that it is the right one.
    auto *spring = widget.findChild<QTimer *>();
    QVERIFY(spring);
    QVERIFY(spring->isActive());
    QCOMPARE(spring->interval(), MediaLibraryWidget::SpringDelayMs);
    // Runs the event loop while polling, so the timer can fire. The spring delay has to stay under
    // the macro's timeout, five seconds by default.
    QTRY_COMPARE(widget.currentFolder(), m_library["Beta"]);
    QCOMPARE(widget.breadcrumb()->count(), 2);
}

void tst_MediaLibraryWidget::wrapItemName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("widthOf"); // the cell is this text's width and a bit
    QTest::addColumn<int>("maxLines");    // 0: no limit
    QTest::addColumn<QString>("wrapped"); // empty: only the rules are checked

    QTest::newRow("narrower than the cell: unchanged") << "Clip" << "Clip 1" << 0 << "Clip";
    // At the width of "Summer" the piece "final.mov" does not fit, so it splits before the dot; at
    // the width of "Summer show" in the next row it fits and stays whole.
    QTest::newRow("after spaces, before the extension's dot")
        << "Summer show final.mov" << "Summer" << 0 << "Summer\nshow\nfinal\n.mov";
    QTest::newRow("two words on a line") << "Summer show final.mov" << "Summer show" << 0 << "Summer show\nfinal.mov";
    QTest::newRow("one long word breaks where it overflows") << "Averyveryverylongword" << "Averyvery" << 0 << "";
    QTest::newRow("three lines, the last elided") << "one two three four five six seven" << "three" << 3 << "";
}

void tst_MediaLibraryWidget::wrapItemName()
{
    QFETCH(QString, text);
    QFETCH(QString, widthOf);
    QFETCH(int, maxLines);
    QFETCH(QString, wrapped);

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    // Qt substitutes another font when the family is missing, and other letter widths would move
    // the expected breaks.
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("DejaVu Sans"));
    const QFontMetricsF metrics(font);
    // The half pixel is slack, so the measured text itself still fits on one line.
    const double width = metrics.horizontalAdvance(widthOf) + 0.5;
    // The leading colons reach the free function, which this test's own name hides. The limit is
    // passed as a height: 3 lines become three font heights, and 0 stays 0.
    const QString result = ::wrapItemName(text, width, metrics, maxLines * metrics.height());
    if (!wrapped.isEmpty())
        QCOMPARE(result, wrapped);
    const QStringList lines = result.split(QLatin1Char('\n'));
    for (const QString &line : lines)
        QVERIFY2(metrics.horizontalAdvance(line) <= width, qPrintable(line));
    if (maxLines > 0) {
        QCOMPARE(lines.size(), maxLines);
        // U+2026 is the ellipsis; with a limit the text is cut, so its letters are compared only
        // in the branch without one.
        QVERIFY(lines.last().contains(QChar(0x2026)));
    } else {
        // Only line feeds were added (a space may have become one).
        QCOMPARE(QString(result).replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char(' ')),
                 QString(text).remove(QLatin1Char(' ')));
    }
}

// Creates the QApplication that widgets and fonts need, then runs the test slots. The moc file is
// included below because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(tst_MediaLibraryWidget)
#include "tst_medialibrarywidget.moc"
