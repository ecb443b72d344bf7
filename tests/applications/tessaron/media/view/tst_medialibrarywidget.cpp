/*
 * Drives one browser widget over a real clip model of a small library and checks what it shows,
 * offers and asks for. The location, the model and the call recorder are shared by the whole test
 * object; a test builds its own widget on them, usually through makeWidget(), acts on it by
 * signals, events or actions, then reads the widget's state and the recorded calls. The strategies
 * given to the widget write requests into the recorder instead of carrying them out, so creating,
 * replacing and deleting leave the library as it was. The tests lean on the tree from
 * initTestCase(): the root holds Alpha, Beta and clip 9, Beta holds Clips and clip 10, and Clips
 * holds Deep and forty takes. The model is loaded again before every test row.
 */
#include "../folderfixture.h"
#include "../librarystrategy.h"
#include "media/mediaclipfolderrecord.h"
#include "media/mediacliplibrarymodel.h"
#include "media/medialibrarywidgetmediatype.h"
#include "media/medialibrarywidgetobjectfolderstrategy.h"
#include "media/objectfolderfiltermodel.h"
#include "media/view/medialibraryitempainter.h"
#include "media/view/accessiblemedialibraryview.h"
#include "media/view/medialibrarywidget.h"

#include "gui_kit/accessiblefactory.h"

#include "gui_kit/breadcrumbwidget.h"
#include "gui_kit/orvikbreadcrumbdelegate.h"
#include "gui_kit/presetlistview.h"
#include "gui_kit/screenscaling.h"
#include "gui_kit/searchfield.h"
#include "gui_kit/segmentedcontrol.h"
#include "gui_kit/themeinstallation.h"

#include "../../../../shared/dragevents.h"
#include "../../../../shared/mediatesthelpers.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <set>

using FolderTest::Library;

namespace {

// What the widget asked of its strategies.
struct Calls
{
    // The lists get one entry per request, in the order of the calls, so a test can check both how
    // often something was asked and for what. created and newFolders hold the folder to make
    // something in; replaced, edited and deleted hold the objects acted on, with one set per
    // delete request.
    std::vector<Archive::ObjectId> created;
    std::vector<Archive::ObjectId> replaced;
    std::vector<Archive::ObjectTag> edited;
    std::vector<Archive::ObjectId> newFolders;
    std::vector<std::set<Archive::ObjectTag>> deleted;
    // Counts destroyed RecordingType objects, a clone included. It shows whether the widget keeps
    // or drops a strategy it was handed.
    int typesDeleted = 0;
};

// A media type over the test's clip model, shown through the library's folder filter.
struct RecordingType : MediaLibraryWidgetMediaType
{
    // Not owned. The destructor writes through it, so the recorder must outlive the widget that
    // holds this type; init() resets the recorder in place and so keeps this address good.
    Calls *calls;
    // Not owned either: the test object keeps the model, and several types may point to the same
    // one.
    QAbstractItemModel *model;
    // Returned by name() on each call, so a test can change it on a registered type and see when
    // the widget reads it again.
    QString title;

    RecordingType(Calls *calls, QAbstractItemModel *model, const QString &title = QStringLiteral("Media"))
        : calls(calls), model(model), title(title)
    {
    }
    ~RecordingType() override { ++calls->typesDeleted; }
    // The copy shares the recorder and the model with the original, and the caller owns it.
    MediaLibraryWidgetMediaType *clone() const override { return new RecordingType(calls, model, title); }
    QString name() const override { return title; }
    Archive::ObjectId rootFolder() const override { return 0; }
    // Ignores the parent it is given, since the model already has an owner. All types of one test
    // widget therefore show the same rows and differ by title and by what the widget does for
    // their number.
    QAbstractItemModel *sourceModel(QObject *) override { return model; }
    QSortFilterProxyModel *createFilterModel(QAbstractItemModel *source, QObject *parent) override
    {
        // The filter belongs to the parent passed in. Matching without regard to case is what lets
        // a search for "clip" also find the folder "Clips". Folder 0 is the library's root, the
        // same value rootFolder() gives.
        auto *filter = new ObjectFolderFilterModel(parent);
        filter->setFilterCaseSensitivity(Qt::CaseInsensitive);
        filter->setSourceModel(source);
        filter->setRootFolder(0);
        return filter;
    }
    QItemSelectionModel *createSelectionModel(QAbstractItemModel *filter) override
    {
        // The one-argument constructor makes the filter the parent, so the selection model is
        // destroyed along with the filter it works on.
        return new QItemSelectionModel(filter);
    }
    void create(Archive::ObjectId folderId, QWidget *) override { calls->created.push_back(folderId); }
    void replace(Archive::ObjectId objectId, QWidget *) override { calls->replaced.push_back(objectId); }
    void edit(const Archive::ObjectTag &tag, QWidget *parent) override
    {
        // Edits are expected to come without a parent widget. QVERIFY returns from this function
        // when it fails, so such an edit is also left out of the record.
        QVERIFY(!parent);
        calls->edited.push_back(tag);
    }
};

// Folder requests are noted and not carried out, so a test that clicks New Folder or Delete leaves
// the rows as they are. Names, in contrast, come from the open location, which is why the
// breadcrumb shows real folder names below the type's title.
struct RecordingFolders : MediaLibraryWidgetObjectFolderStrategy
{
    Calls *calls;

    explicit RecordingFolders(Calls *calls) : calls(calls) {}
    void createFolder(Archive::ObjectId parentFolderId) override { calls->newFolders.push_back(parentFolderId); }
    void deleteObjects(const std::set<Archive::ObjectTag> &tags) override { calls->deleted.push_back(tags); }
    QString folderName(Archive::ObjectId folderId) const override { return Vesk::objectFolderName(qint32(folderId)); }
};

// Lists the top-level rows in the model's order, so comparing the result checks sorting as well as
// content. A null model gives an empty list.
QStringList shown(const QAbstractItemModel *model)
{
    QStringList names;
    for (int row = 0; model && row < model->rowCount(); ++row)
        names.append(model->index(row, 0).data().toString());
    return names;
}

// Reads the trail from the root to the folder shown: the first text is the type's name and the
// last one the current folder.
QStringList crumbs(const BreadcrumbWidget *bar)
{
    QStringList texts;
    for (int i = 0; i < bar->count(); ++i)
        texts.append(bar->text(i));
    return texts;
}

} // namespace

// The media library's browser over the clip model of a small location, offscreen.
class tst_MediaLibraryWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls initTestCase() and cleanupTestCase() once, init() before each data row, and
    // the tests in the order declared here. That order matters for the library:
    // searchFindsFoldersMadeSince() adds the folder Later below Alpha and leaves it there, so the
    // tests after it run with it.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void nothingWithoutAType();
    void typesKeepTheirFirstStrategy();
    void typeSettings_data();
    void typeSettings();
    void walksIntoFoldersAndBack();
    void breadcrumbClicks_data();
    void breadcrumbClicks();
    void clicksInABrowseOnlyView();
    void searchesTheSubtree_data();
    void searchesTheSubtree();
    void searchFindsFoldersMadeSince();
    void gridAndList();
    void replaceAndEdit_data();
    void replaceAndEdit();
    void contextMenu_data();
    void contextMenu();
    void restrictions_data();
    void restrictions();
    void useByKeysAndReader_data();
    void useByKeysAndReader();
    void cutAndPasteMoves_data();
    void cutAndPasteMoves();
    void dragHover_data();
    void dragHover();
    void breadcrumbHover_data();
    void breadcrumbHover();
    void languageChangeRereadsTypeNames();
    void wrapItemName_data();
    void wrapItemName();

private:
    // A widget showing the library as type 0 (and the same model as types 1 and 2 when asked).
    std::unique_ptr<MediaLibraryWidget> makeWidget(bool withOtherTypes = false)
    {
        auto widget = std::make_unique<MediaLibraryWidget>(std::make_unique<RecordingFolders>(&m_calls));
        widget->addMediaType(0, std::make_unique<RecordingType>(&m_calls, m_model.get()));
        if (withOtherTypes) {
            // Type 2 is registered before type 1, so the numbers do not follow the order of
            // registration. The type selected below is still 0, as typeSettings() checks.
            widget->addMediaType(2, std::make_unique<RecordingType>(&m_calls, m_model.get(), QStringLiteral("Compact")));
            widget->addMediaType(1, std::make_unique<RecordingType>(&m_calls, m_model.get(), QStringLiteral("Other")));
        }
        widget->selectFirstMediaType();
        return widget;
    }
    // Adds the named rows to the selection without clearing what is selected, so two calls add up.
    // Names not in the current folder are passed over silently. It works on the selection model
    // directly, so the view's selection mode does not hold it back.
    void select(MediaLibraryWidget &widget, const QStringList &names)
    {
        for (int row = 0; row < widget.filterModel()->rowCount(); ++row) {
            const QModelIndex index = widget.filterModel()->index(row, 0);
            if (names.contains(index.data().toString()))
                widget.selectionModel()->select(index, QItemSelectionModel::Select);
        }
    }
    QModelIndex rowNamed(MediaLibraryWidget &widget, const QString &name)
    {
        // The search starts at row 0 and compares whole names, so "clip 1" does not hit "clip 10".
        // Without a hit the list is empty and value(0) gives an invalid index. Use the index at
        // once: walking into a folder or searching changes the rows behind it.
        const QModelIndexList found = widget.filterModel()->match(widget.filterModel()->index(0, 0), Qt::DisplayRole,
                                                                  name, 1, Qt::MatchExactly);
        return found.value(0);
    }

    // Maps names to object ids. Tests also look up "root", which stands for folder 0.
    Library m_library;
    Calls m_calls;
    QTemporaryDir m_data;
    std::unique_ptr<MediaClipLibraryModel> m_model;
    // Points into the strategy that m_model owns, so that tests can read its count of moves. It is
    // good from initTestCase() until cleanupTestCase() destroys the model.
    FolderTest::LibraryStrategy *m_strategy = nullptr;
};

void tst_MediaLibraryWidget::initTestCase()
{
    // The directory is handed to the model's strategy below, so without it there is no point in
    // going on.
    QVERIFY(m_data.isValid());
    // The program's look: its fonts, and where it finds its icons.
    installTheme(false);
    AccessibleFactory::install();
    // The reader tests ask for the view's accessible interface and expect list items with actions
    // such as Press and Cut; this registration ties that interface to the view's class name, and
    // has to be in place before they ask.
    AccessibleFactory::registerClass(QStringLiteral("PresetListView"), &AccessibleMediaLibraryView::create);
    ShowTest::openLocation();
    m_library.build();
    // Enough takes in Beta/Clips to scroll, and a folder below them.
    ShowTest::edit([&] {
        // Needs build() to have run, since it looks up Clips. Entering the new id under its name
        // lets tests write m_library["Deep"] like any folder of the fixture.
        m_library.ids.insert(QStringLiteral("Deep"), FolderTest::addFolder(QStringLiteral("Deep"), m_library["Clips"]));
        // At 40 pixels a row the takes alone are 1600 pixels high before scaling, far more than
        // the 300 pixel window of breadcrumbClicks(). Their names contain neither "clip" nor
        // "late", so they stay out of the search results that tests compare.
        for (int i = 1; i <= 40; ++i)
            FolderTest::addClip(QStringLiteral("take %1").arg(i), m_library["Clips"]);
    });
    auto strategy = std::make_unique<FolderTest::LibraryStrategy>();
    strategy->folder = m_data.path();
    // The plain pointer has to be taken before the strategy is moved into the model, as the
    // unique_ptr is empty afterwards.
    m_strategy = strategy.get();
    m_model = std::make_unique<MediaClipLibraryModel>(std::move(strategy));
    m_model->reload();
}

void tst_MediaLibraryWidget::cleanupTestCase()
{
    // Takes things down in the reverse order of initTestCase(): the model, and the strategy it
    // owns, go while the location is still open.
    m_model->clear();
    m_model.reset();
    ShowTest::closeLocation();
}

void tst_MediaLibraryWidget::init()
{
    // Assigns to the existing object instead of making a new one, because strategies hold its
    // address. Clearing and reloading the model then brings its rows in line with the location,
    // whatever the test before did.
    m_calls = Calls();
    m_model->clear();
    m_model->reload();
}

// Until the host registers a type nothing is shown and nothing answers.
void tst_MediaLibraryWidget::nothingWithoutAType()
{
    // Built by hand, because makeWidget() would register a type.
    MediaLibraryWidget widget(std::make_unique<RecordingFolders>(&m_calls));
    QCOMPARE(widget.currentMediaType(), int(MediaLibraryWidget::NoType));
    QVERIFY(!widget.filterModel());
    // -1 means no folder at all, as opposed to 0, which is the root folder.
    QCOMPARE(widget.currentFolder(), -1);
    for (QPushButton *button : {widget.newButton(), widget.deleteButton(), widget.newFolderButton()})
        QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));
    // From here on the widget is used as if it had a type: a crumb, the search, a delete and both
    // ways to choose a type. None of it may crash on the null filter, reach a strategy or make a
    // type current.
    widget.breadcrumb()->emitClick(0);
    widget.searchField()->setText(QStringLiteral("clip"));
    widget.deleteAction()->trigger();
    widget.selectFirstMediaType();
    widget.setCurrentMediaType(0);
    QCOMPARE(widget.currentMediaType(), int(MediaLibraryWidget::NoType));
    QVERIFY(m_calls.deleted.empty() && m_calls.created.empty());
}

void tst_MediaLibraryWidget::typesKeepTheirFirstStrategy()
{
    {
        auto widget = makeWidget();
        // A second location registers again: the first strategy stays, the new one goes.
        widget->addMediaType(0, std::make_unique<RecordingType>(&m_calls, m_model.get(), QStringLiteral("Second")));
        // The rejected strategy is destroyed inside addMediaType(), not kept until the widget
        // goes. That the trail below still reads "Media" and not "Second" shows which of the two
        // was dropped.
        QCOMPARE(m_calls.typesDeleted, 1);
        widget->selectFirstMediaType();
        QCOMPARE(crumbs(widget->breadcrumb()), QStringList{"Media"});
        // A null strategy for a number already taken is refused too and does not unregister the
        // type.
        widget->addMediaType(0, nullptr);
        QCOMPARE(widget->currentMediaType(), 0);
    }
    // One rejected strategy and the one destroyed with the widget at the end of the scope make
    // two. A higher count would mean that copies had been made on the way.
    QCOMPARE(m_calls.typesDeleted, 2);
}

void tst_MediaLibraryWidget::typeSettings_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("newText");
    QTest::addColumn<int>("painterMode");
    QTest::addColumn<QStringList>("crumbFormats");
    QTest::addColumn<QStringList>("trail");
    // In pixels before screen scaling; the test scales it before comparing.
    QTest::addColumn<int>("rowHeight");

    // The trail ends in Beta because the test walks there in type 0 before it switches away.
    // Coming back has to find the folder again, while types 1 and 2 were not walked and stand at
    // their root.
    QTest::newRow("0: media clips") << 0 << "Import..." << int(MediaLibraryItemPainter::ClipDetails)
                                    << QStringList{MediaClipFolderPayload::MimeType} << QStringList{"Media", "Beta"} << 40;
    QTest::newRow("1: its own trail") << 1 << "New..." << int(MediaLibraryItemPainter::EditableItems)
                                      << QStringList{} << QStringList{"Other"} << 40;
    // Its breadcrumb formats stay as type 1 left them.
    QTest::newRow("2: compact rows") << 2 << "New" << int(MediaLibraryItemPainter::CompactRows)
                                     << QStringList{} << QStringList{"Compact"} << 33;
}

// Each type shows its own trail, button text, item painting and breadcrumb drops.
void tst_MediaLibraryWidget::typeSettings()
{
    QFETCH(int, type);
    QFETCH(QString, newText);
    QFETCH(int, painterMode);
    QFETCH(QStringList, crumbFormats);
    QFETCH(QStringList, trail);
    QFETCH(int, rowHeight);
    auto widget = makeWidget(true);
    QCOMPARE(widget->currentMediaType(), 0);
    // Each row goes the same way: Beta in type 0, over to type 1, a refused number 7, then the
    // type under test. So row 0 checks a return, row 1 selects the type that is already current,
    // and row 2 moves on from type 1 to type 2.
    widget->enterFolder(rowNamed(*widget, QStringLiteral("Beta")));
    widget->setCurrentMediaType(1);
    widget->setCurrentMediaType(7); // not registered: stays
    QCOMPARE(widget->currentMediaType(), 1);
    widget->setCurrentMediaType(type);
    QCOMPARE(widget->currentMediaType(), type);
    QCOMPARE(widget->newButton()->text(), newText);
    QCOMPARE(widget->itemPainter()->mode(), painterMode);
    QCOMPARE(widget->breadcrumbDelegate()->acceptedMimeTypes, crumbFormats);
    QCOMPARE(crumbs(widget->breadcrumb()), trail);
    // The first row's rectangle shows the height the view really lays out, not just the painter's
    // setting.
    QCOMPARE(widget->view()->visualRect(widget->filterModel()->index(0, 0)).height(), int(dpiScaled(rowHeight)));
    QCOMPARE(widget->view()->model(), static_cast<QAbstractItemModel *>(widget->filterModel()));
    QCOMPARE(widget->view()->selectionModel(), widget->selectionModel());
    QCOMPARE(widget->searchField()->placeholderText(), QStringLiteral(" Search in %1").arg(trail.last()));
    // The selection of the type shown is the one heard.
    QSignalSpy selection(widget.get(), &MediaLibraryWidget::selectionChanged);
    // One of the two names exists in each case, so one signal is expected. Type 0 stands in Beta,
    // where clip 10 is, and types 1 and 2 stand at the root, where Alpha is. With both in one
    // folder, select() would change the selection twice.
    select(*widget, {QStringLiteral("clip 10"), QStringLiteral("Alpha")});
    QCOMPARE(selection.size(), 1);
}

void tst_MediaLibraryWidget::walksIntoFoldersAndBack()
{
    auto widget = makeWidget();
    // Outside a search, folders come before clips.
    QCOMPARE(shown(widget->filterModel()), (QStringList{"Alpha", "Beta", "clip 9"}));
    QSignalSpy opened(widget.get(), &MediaLibraryWidget::mediaDoubleClick);
    // A double-clicked folder is entered, a clip goes to the host.
    Q_EMIT widget->view()->doubleClicked(rowNamed(*widget, QStringLiteral("clip 9")));
    QCOMPARE(opened.size(), 1);
    Q_EMIT widget->view()->doubleClicked(rowNamed(*widget, QStringLiteral("Beta")));
    QCOMPARE(widget->currentFolder(), m_library["Beta"]);
    QCOMPARE(shown(widget->filterModel()), (QStringList{"Clips", "clip 10"}));
    QCOMPARE(crumbs(widget->breadcrumb()), (QStringList{"Media", "Beta"}));
    // Still one: walking into Beta did not reach the host as a double click on media.
    QCOMPARE(opened.size(), 1);
    // Deep is two levels below the folder shown. Going there by id has to fill in Clips between
    // them, so the trail is built from the folder's parents and not from the steps taken.
    widget->navigateToFolder(m_library["Deep"]);
    QCOMPARE(crumbs(widget->breadcrumb()), (QStringList{"Media", "Beta", "Clips", "Deep"}));
    widget->navigateToRoot();
    QCOMPARE(widget->currentFolder(), 0);
    QCOMPARE(crumbs(widget->breadcrumb()), QStringList{"Media"});
    QCOMPARE(shown(widget->filterModel()), (QStringList{"Alpha", "Beta", "clip 9"}));
}

void tst_MediaLibraryWidget::breadcrumbClicks_data()
{
    QTest::addColumn<int>("click");
    QTest::addColumn<QStringList>("trail");
    QTest::addColumn<bool>("scrolledBack"); // Clips' saved position comes back

    // The rows start with Deep open, so the crumbs are 0 Media, 1 Beta, 2 Clips and 3 Deep. Number
    // 9 has no crumb.
    QTest::newRow("the last crumb: nothing") << 3 << QStringList{"Media", "Beta", "Clips", "Deep"} << false;
    QTest::newRow("past the end: nothing") << 9 << QStringList{"Media", "Beta", "Clips", "Deep"} << false;
    QTest::newRow("a middle crumb: its scroll position") << 2 << QStringList{"Media", "Beta", "Clips"} << true;
    QTest::newRow("the first crumb: the root") << 0 << QStringList{"Media"} << false;
}

// Walking down remembers where each folder was scrolled to; a crumb brings it back.
void tst_MediaLibraryWidget::breadcrumbClicks()
{
    QFETCH(int, click);
    QFETCH(QStringList, trail);
    QFETCH(bool, scrolledBack);
    auto widget = makeWidget();
    // The small window makes the list of takes scroll, and it has to be exposed for the scroll bar
    // to get its range.
    widget->resize(400, 300);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    widget->enterFolder(rowNamed(*widget, QStringLiteral("Beta")));
    widget->enterFolder(rowNamed(*widget, QStringLiteral("Clips")));
    QScrollBar *bar = widget->view()->verticalScrollBar();
    // A precondition of the test: with a shorter range the scroll bar would clamp the 100 set
    // below, and the later comparison would fail for the wrong reason.
    QVERIFY(bar->maximum() > 100);
    bar->setValue(100);
    widget->enterFolder(rowNamed(*widget, QStringLiteral("Deep")));
    // Deep must not inherit the 100 that belongs to Clips.
    QCOMPARE(bar->value(), 0);
    widget->breadcrumb()->emitClick(click);
    QCOMPARE(crumbs(widget->breadcrumb()), trail);
    QCOMPARE(bar->value(), scrolledBack ? 100 : 0);
    // Back down and up again: the new crumb of Deep starts at the top.
    if (click == 2) {
        widget->enterFolder(rowNamed(*widget, QStringLiteral("Deep")));
        // Crumb 1 is Beta, which was left unscrolled. Going there drops both Clips and Deep from
        // the trail, and the position kept for Clips must not turn up in Beta.
        widget->breadcrumb()->emitClick(1);
        QCOMPARE(bar->value(), 0);
    }
}

// A browse-only view uses items on a click: clips start painting, folders do not.
void tst_MediaLibraryWidget::clicksInABrowseOnlyView()
{
    auto widget = makeWidget();
    widget->setBrowseOnly(true);
    QSignalSpy painting(widget.get(), &MediaLibraryWidget::paintingStarted);
    // Emits the view's own signal in place of a mouse click. For a folder the widget must neither
    // start painting nor walk in, so the current folder stays 0.
    Q_EMIT widget->view()->presetPaintRequest(rowNamed(*widget, QStringLiteral("Beta")));
    QCOMPARE(painting.size(), 0);
    QCOMPARE(widget->currentFolder(), 0);
    Q_EMIT widget->view()->presetPaintRequest(rowNamed(*widget, QStringLiteral("clip 9")));
    QCOMPARE(painting.size(), 1);
    // The host gets the clip as a pair, the array it belongs to and its id in that array.
    QCOMPARE(painting.at(0).at(0).value<Archive::ArrayId>(), Archive::ArrayId(Vesk::ShowArray::MediaClip));
    QCOMPARE(painting.at(0).at(1).value<Archive::ObjectId>(), Archive::ObjectId(m_library["clip 9"]));
}

void tst_MediaLibraryWidget::searchesTheSubtree_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown");

    // While searching the order turns round: clips come before folders. Numbers in names sort by
    // value, so clip 9 stands before clip 10, where plain text order would put it after.
    QTest::newRow("every row below, clips first")
        << "clip" << QStringList{"clip 1", "clip 9", "clip 10", "Clips"};
    QTest::newRow("cleared: the folder again") << "" << QStringList{"Alpha", "Beta", "clip 9"};
}

void tst_MediaLibraryWidget::searchesTheSubtree()
{
    QFETCH(QString, text);
    QFETCH(QStringList, shown);
    auto widget = makeWidget();
    QCOMPARE(widget->searchField()->placeholderText(), QStringLiteral(" Search in Media"));
    // A first search gives the row with the empty text something to clear; setting an empty text
    // on an untouched field would prove nothing.
    widget->searchField()->setText(QStringLiteral("x"));
    widget->searchField()->setText(text);
    // The fetched column named shown hides the helper function, hence the leading colons.
    QCOMPARE(::shown(widget->filterModel()), shown);
    // Nothing can be dropped or made while searching.
    QCOMPARE(widget->filterModel()->flags(QModelIndex()).testFlag(Qt::ItemIsDropEnabled), text.isEmpty());
    QCOMPARE(widget->newButton()->isEnabled(), text.isEmpty());
    QCOMPARE(widget->newFolderButton()->isEnabled(), text.isEmpty());
    QCOMPARE(widget->pasteAction()->isEnabled(), text.isEmpty());
    // Walking into a folder ends the search.
    const QString folder = text.isEmpty() ? QStringLiteral("Beta") : QStringLiteral("Clips");
    // During the search at the root, Clips is listed although it lies inside Beta, so this also
    // enters a folder that is not a direct child of the one shown.
    widget->enterFolder(rowNamed(*widget, folder));
    QCOMPARE(widget->searchField()->text(), QString());
    QCOMPARE(widget->searchField()->placeholderText(), QStringLiteral(" Search in ") + folder);
}

// A folder made below the one shown after the widget showed it is searched too.
void tst_MediaLibraryWidget::searchFindsFoldersMadeSince()
{
    // The widget has to exist before the folder is made: it must not search a list of subfolders
    // gathered when it first showed the root.
    auto widget = makeWidget();
    ShowTest::edit([&] {
        const qint32 later = FolderTest::addFolder(QStringLiteral("Later"), m_library["Alpha"]);
        FolderTest::addClip(QStringLiteral("late take"), later);
    });
    // The edit goes to the location, so the model is loaded again to pick up the new rows, while
    // the widget and its filter stay the same.
    m_model->clear();
    m_model->reload();
    widget->searchField()->setText(QStringLiteral("late"));
    QCOMPARE(shown(widget->filterModel()), (QStringList{"late take", "Later"}));
}

// Both layouts, chosen on the view control or by the host.
void tst_MediaLibraryWidget::gridAndList()
{
    auto widget = makeWidget();
    QSignalSpy views(widget.get(), &MediaLibraryWidget::viewChanged);
    widget->resize(640, 420);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    QCOMPARE(widget->viewMode(), int(MediaLibraryWidget::ListMode));
    // The widget starts as a list, so beginning with the grid makes both clicks a real change of
    // layout.
    for (const int mode : {MediaLibraryWidget::GridMode, MediaLibraryWidget::ListMode}) {
        // As a click on the view control does it.
        Q_EMIT widget->viewControl()->clicked(mode);
        QCOMPARE(views.last().at(0).toInt(), mode);
        QCOMPARE(widget->view()->displayOption(),
                 mode == MediaLibraryWidget::GridMode ? int(PresetListView::Grid) : int(PresetListView::List));
        // Lets any layout the view has put off take place before an item's rectangle is asked for.
        QCoreApplication::processEvents();
        QVERIFY(widget->view()->visualRect(widget->filterModel()->index(0, 0)).isValid());
    }
    // The other direction: a mode set by the host has to move the view control along and is
    // reported like a click. Grid, list and this grid make the three signals.
    widget->setViewMode(MediaLibraryWidget::GridMode);
    QCOMPARE(widget->viewControl()->currentIndex(), int(MediaLibraryWidget::GridMode));
    QCOMPARE(views.size(), 3);
}

void tst_MediaLibraryWidget::replaceAndEdit_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<bool>("edit");

    // Replace belongs to type 0 and needs exactly one clip selected; a folder, alone or beside the
    // clip, takes it away. Edit belongs to type 1 and needs exactly one item.
    QTest::newRow("type 0, one clip: Replace...") << 0 << QStringList{"clip 9"} << true << false;
    QTest::newRow("type 0, a folder") << 0 << QStringList{"Alpha"} << false << false;
    QTest::newRow("type 0, a clip and a folder") << 0 << QStringList{"clip 9", "Alpha"} << false << false;
    QTest::newRow("type 0, nothing") << 0 << QStringList{} << false << false;
    QTest::newRow("type 1, one item: Edit...") << 1 << QStringList{"clip 9"} << false << true;
    QTest::newRow("type 1, two items") << 1 << QStringList{"clip 9", "Alpha"} << false << false;
}

void tst_MediaLibraryWidget::replaceAndEdit()
{
    QFETCH(int, type);
    QFETCH(QStringList, selected);
    QFETCH(bool, replace);
    QFETCH(bool, edit);
    auto widget = makeWidget(true);
    QVERIFY(!widget->replaceAction()->isVisible());
    QVERIFY(!widget->editAction()->isVisible());
    widget->setCurrentMediaType(type);
    select(*widget, selected);
    QCOMPARE(widget->replaceAction()->isVisible(), replace);
    QCOMPARE(widget->editAction()->isVisible(), edit);
    // Both are triggered in each row, also when hidden, so an action that still worked out of
    // sight would show up in the recorded calls.
    widget->replaceAction()->trigger();
    widget->editAction()->trigger();
    QCOMPARE(m_calls.replaced.size(), size_t(replace ? 1 : 0));
    QCOMPARE(m_calls.edited.size(), size_t(edit ? 1 : 0));
    if (replace)
        QCOMPARE(qint32(m_calls.replaced[0]), m_library["clip 9"]);
    // Edit hands over a full tag with the array and the object, whereas replace gets the bare
    // object id.
    if (edit)
        QCOMPARE(m_calls.edited[0], Archive::ObjectTag(-1, Vesk::ShowArray::MediaClip, Archive::ObjectId(m_library["clip 9"])));
}

void tst_MediaLibraryWidget::contextMenu_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("type 0, a clip") << 0 << QStringList{"Replace...", "Rename...", "Cut", "Copy", "Paste", "Delete"};
    QTest::newRow("type 1, an item") << 1 << QStringList{"Edit...", "Rename...", "Cut", "Copy", "Paste", "Delete"};
}

// The menu lists what is offered for the selection, in a fixed order.
void tst_MediaLibraryWidget::contextMenu()
{
    QFETCH(int, type);
    QFETCH(QStringList, entries);
    auto widget = makeWidget(true);
    widget->setCurrentMediaType(type);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    select(*widget, {QStringLiteral("clip 9")});
    QStringList shownEntries;
    // Has to be set up before the event is sent. Opening the menu blocks inside sendEvent(), and
    // this timer fires in the menu's own event loop, notes the entries and closes it so the call
    // can return. If no menu came up, the list stays empty and the comparison fails.
    QTimer::singleShot(0, this, [&] {
        if (QWidget *menu = QApplication::activePopupWidget()) {
            for (QAction *action : menu->actions())
                shownEntries << action->text();
            menu->close();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), widget->view()->viewport()->mapToGlobal(QPoint(5, 5)));
    QVERIFY(QCoreApplication::sendEvent(widget->view()->viewport(), &event));
    QCOMPARE(shownEntries, entries);
}

void tst_MediaLibraryWidget::useByKeysAndReader_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("way");
    // Three ways to use a clip times three states of the browser give nine rows. In the read-only
    // rows the host would accept the clip, so it is the browser alone that prevents the use.
    for (const char *way : {"Return", "Insert", "Press"}) {
        QTest::addRow("%s", way) << false << true << way;
        QTest::addRow("%s, refused by the host", way) << false << false << way;
        QTest::addRow("%s, read-only", way) << true << true << way;
    }
}

// The host's use of a clip: Return, Insert and a reader's Press on it make it the selection
// and trigger the use once, when the host takes its payload; a read-only browser and a payload
// the host refuses trigger nothing, and the clip then offers no Press. A folder never does.
void tst_MediaLibraryWidget::useByKeysAndReader()
{
    QFETCH(bool, readOnly);
    QFETCH(bool, accepted);
    QFETCH(QString, way);
    auto widget = makeWidget();
    QAction use(QStringLiteral("Use it"));
    QStringList used;
    const auto accepts = [accepted](const QMimeData &data) {
        return accepted && data.hasFormat(MediaClipFolderPayload::MimeType);
    };
    widget->setUseAction(&use, accepts);
    // As a host does: the action follows what is selected.
    const auto refresh = [&] {
        // The caller owns the data returned, and the check for null covers a selection that yields
        // none.
        const std::unique_ptr<QMimeData> data(widget->selectedMimeData());
        use.setEnabled(data && accepts(*data));
    };
    connect(widget.get(), &MediaLibraryWidget::selectionChanged, &use, refresh);
    // No selection has been reported yet, so the action's first state has to be set by hand.
    refresh();
    // Notes what is selected at the moment of the trigger. The clip's name alone in the list
    // therefore proves that the widget selected it first and dropped Beta.
    connect(&use, &QAction::triggered, &use, [&] {
        for (const QModelIndex &index : widget->selectionModel()->selectedRows())
            used << index.data().toString();
    });
    widget->setReadOnly(readOnly);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    const QModelIndex clip = rowNamed(*widget, QStringLiteral("clip 9"));
    const QModelIndex folder = rowNamed(*widget, QStringLiteral("Alpha"));
    QVERIFY(clip.isValid() && folder.isValid());
    // Something else selected first: the use takes the clip, not what was selected.
    if (!readOnly)
        select(*widget, {QStringLiteral("Beta")});
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(widget->view());
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Media"));
    // The rows are the last children of the list, so they are counted from the end. Were there one
    // child before the three rows, clip 9 at row 2 would be child 4 - 3 + 2 = 3.
    QAccessibleInterface *clipItem = list->child(list->childCount() - widget->filterModel()->rowCount() + clip.row());
    QAccessibleInterface *folderItem =
        list->child(list->childCount() - widget->filterModel()->rowCount() + folder.row());
    QVERIFY(clipItem && folderItem);
    QCOMPARE(clipItem->text(QAccessible::Name), QStringLiteral("clip 9"));
    QCOMPARE(clipItem->role(), QAccessible::ListItem);
    // Press is offered under the same condition as the use itself, so a reader is not offered
    // something that would do nothing.
    QCOMPARE(clipItem->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()),
             !readOnly && accepted);
    QVERIFY(!folderItem->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    if (way == QLatin1String("Press")) {
        clipItem->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    } else {
        widget->view()->setFocus();
        // NoUpdate makes the clip current and leaves Beta selected. The key then has to act on the
        // current item and make it the selection.
        widget->selectionModel()->setCurrentIndex(clip, QItemSelectionModel::NoUpdate);
        QTest::keyClick(widget->view(), way == QLatin1String("Return") ? Qt::Key_Return : Qt::Key_Insert);
    }
    QCOMPARE(used, !readOnly && accepted ? QStringList{QStringLiteral("clip 9")} : QStringList());
    // Press on a folder is no use of it either.
    folderItem->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The action is called although the folder does not offer it. The count must stay where the
    // clip's use left it.
    QCOMPARE(used.size(), !readOnly && accepted ? 1 : 0);
}

void tst_MediaLibraryWidget::cutAndPasteMoves_data()
{
    QTest::addColumn<QString>("mark");
    QTest::addColumn<bool>("browseOnly");
    QTest::addColumn<int>("moves");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<bool>("reader");
    // The columns after the names are: browse-only, the number of moves expected, whether the
    // clipboard still holds the items after the first Paste, and whether a reader does it instead
    // of the keyboard.
    QTest::newRow("Cut, then Paste in another folder moves") << "Cut" << false << 1 << false << false;
    QTest::newRow("Copy, then Paste moves nothing") << "Copy" << false << 0 << true << false;
    QTest::newRow("browse-only: no Cut") << "Cut" << true << 0 << false << false;
    QTest::newRow("a reader's Cut and Paste moves") << "Cut" << false << 1 << false << true;
    QTest::newRow("browse-only: a reader has no Cut") << "Cut" << true << 0 << false << true;
}

// What Cut marked, Paste in another folder moves there as its drop would, once: the clipboard
// is empty after it. What Copy put there Paste never moves, and it stays for another Paste. A
// browse-only view cuts nothing. A reader's Cut on an item and Paste on the list do the same.
void tst_MediaLibraryWidget::cutAndPasteMoves()
{
    QFETCH(QString, mark);
    QFETCH(bool, browseOnly);
    QFETCH(int, moves);
    QFETCH(bool, kept);
    QFETCH(bool, reader);
    // The clipboard belongs to the whole application, so it is emptied here and again at the end
    // to keep the rows apart.
    QApplication::clipboard()->clear();
    // This count lives in the model's strategy and not in the recorder, so init() does not reset
    // it.
    m_strategy->moves = 0;
    auto widget = makeWidget();
    widget->setBrowseOnly(browseOnly);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    select(*widget, {QStringLiteral("clip 9")});
    QCOMPARE(widget->cutAction()->isEnabled(), !browseOnly);
    // The key sequences below are sent to the view, and it needs the focus for them to reach the
    // widget's actions.
    widget->view()->setFocus();
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(widget->view());
    QVERIFY(list && list->actionInterface());
    const auto paste = [&] {
        if (!reader) {
            QTest::keySequence(widget->view(), QKeySequence::Paste);
            return;
        }
        // Paste is an action of the list, since it goes into the folder shown; Cut is one of the
        // item.
        QCOMPARE(list->actionInterface()->actionNames().contains(QStringLiteral("Paste")), !browseOnly);
        list->actionInterface()->doAction(QStringLiteral("Paste"));
    };
    if (reader) {
        // Another item selected first: the reader's Cut takes the item it is done on.
        widget->selectionModel()->clearSelection();
        select(*widget, {QStringLiteral("Beta")});
        const QModelIndex clip = rowNamed(*widget, QStringLiteral("clip 9"));
        QAccessibleInterface *item = list->child(list->childCount() - widget->filterModel()->rowCount() + clip.row());
        QVERIFY(item && item->actionInterface());
        QCOMPARE(item->text(QAccessible::Name), QStringLiteral("clip 9"));
        QCOMPARE(item->actionInterface()->actionNames().contains(QStringLiteral("Cut")), !browseOnly);
        item->actionInterface()->doAction(QStringLiteral("Cut"));
        if (!browseOnly) {
            // Cut first makes its item the whole selection. Otherwise Beta, selected before, would
            // be cut along with the clip or in its place.
            QVERIFY(widget->selectionModel()->isSelected(clip));
            QVERIFY(!widget->selectionModel()->isSelected(rowNamed(*widget, QStringLiteral("Beta"))));
        }
    } else {
        QTest::keySequence(widget->view(), mark == QLatin1String("Cut") ? QKeySequence::Cut : QKeySequence::Copy);
    }
    widget->enterFolder(rowNamed(*widget, QStringLiteral("Alpha")));
    QCOMPARE(widget->currentFolder(), qint32(m_library["Alpha"]));
    paste();
    QCOMPARE(m_strategy->moves, moves);
    // The clipboard keeps ownership of this data, and it may be null.
    const QMimeData *left = QApplication::clipboard()->mimeData();
    QCOMPARE(left && left->hasFormat(MediaClipFolderPayload::MimeType), kept);
    // A second Paste after a move has nothing left to move.
    paste();
    // The number stays as it was: 1 after a Cut whose clipboard was emptied, and 0 after a Copy,
    // which is still there but does not move.
    QCOMPARE(m_strategy->moves, moves);
    QApplication::clipboard()->clear();
}

void tst_MediaLibraryWidget::restrictions_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("browseOnly");
    QTest::addColumn<int>("selectionMode");

    // Read-only weighs more than browse-only: with both set, nothing can be selected by hand in
    // the view.
    QTest::newRow("neither") << false << false << int(QAbstractItemView::ExtendedSelection);
    QTest::newRow("read-only") << true << false << int(QAbstractItemView::NoSelection);
    QTest::newRow("browse-only") << false << true << int(QAbstractItemView::SingleSelection);
    QTest::newRow("both, as for Override users") << true << true << int(QAbstractItemView::NoSelection);
}

// Read-only offers no edits and no menu; browse-only takes no drops, renames or deletes and
// selects one item at a time.
void tst_MediaLibraryWidget::restrictions()
{
    QFETCH(bool, readOnly);
    QFETCH(bool, browseOnly);
    QFETCH(int, selectionMode);
    const bool editable = !readOnly && !browseOnly;
    auto widget = makeWidget();
    widget->setBrowseOnly(browseOnly);
    widget->setReadOnly(readOnly);
    // Goes past the view's selection mode, so a clip is selected even in the read-only rows, and
    // the actions below are held back by the restriction and not by an empty selection.
    select(*widget, {QStringLiteral("clip 9")});
    QCOMPARE(int(widget->view()->selectionMode()), selectionMode);
    QCOMPARE(widget->view()->viewport()->acceptDrops(), editable);
    QCOMPARE(widget->view()->readOnly(), int(readOnly || browseOnly));
    // The widget is not on screen here, so isVisible() would be false in any case; isVisibleTo()
    // tells whether the button would show with its parent.
    QCOMPARE(widget->deleteButton()->isVisibleTo(widget.get()), !browseOnly);
    QCOMPARE(widget->searchField()->isEnabled(), !readOnly);
    // New, New Folder, Paste and Replace depend on read-only alone: a browse-only view still lets
    // clips and folders be made.
    QCOMPARE(widget->newButton()->isEnabled(), !readOnly);
    QCOMPARE(widget->newFolderButton()->isEnabled(), !readOnly);
    QCOMPARE(widget->pasteAction()->isEnabled(), !readOnly);
    QCOMPARE(widget->replaceAction()->isVisible(), !readOnly);
    // The context menu opens (and would block here) only when not read-only.
    if (readOnly) {
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
        QVERIFY(QCoreApplication::sendEvent(widget->view()->viewport(), &menu));
        // Accepted means handled: the event does not travel on to a parent that might open a menu
        // of its own.
        QVERIFY(menu.isAccepted());
    }
    widget->deleteAction()->trigger();
    widget->deleteButton()->click();
    widget->replaceAction()->trigger();
    widget->newButton()->click();
    widget->newFolderButton()->click();
    // The delete action and the delete button each make a request when editing is allowed, hence
    // two. The other commands are run once each and stay open in a browse-only view.
    QCOMPARE(m_calls.deleted.size(), size_t(editable ? 2 : 0));
    QCOMPARE(m_calls.replaced.size(), size_t(readOnly ? 0 : 1));
    QCOMPARE(m_calls.created.size(), size_t(readOnly ? 0 : 1));
    QCOMPARE(m_calls.newFolders.size(), size_t(readOnly ? 0 : 1));
    // Both restrictions can be lifted again, and the view returns to taking drops and selecting
    // several items.
    widget->setReadOnly(false);
    widget->setBrowseOnly(false);
    QVERIFY(widget->searchField()->isEnabled());
    QVERIFY(widget->view()->viewport()->acceptDrops());
    QCOMPARE(int(widget->view()->selectionMode()), int(QAbstractItemView::ExtendedSelection));
}

void tst_MediaLibraryWidget::dragHover_data()
{
    QTest::addColumn<bool>("ownDrag");  // the drag started in this view (over its first item)
    QTest::addColumn<QStringList>("path"); // items moved over; "leave": the drag leaves
    QTest::addColumn<bool>("resting");
    QTest::addColumn<bool>("lastTaken");
    QTest::addColumn<QString>("opened");

    // Resting tells whether the spring timer runs after the last step, and lastTaken whether that
    // step accepted the drop. For a drag of the view's own, the first item of the path is also the
    // one dragged. "root" as the folder opened means that none was.
    QTest::newRow("rests on a folder: opens it") << false << QStringList{"Beta"} << true << true << "Beta";
    QTest::newRow("moves on to another folder") << false << QStringList{"Beta", "Alpha"} << true << true << "Alpha";
    QTest::newRow("a clip: no drop onto it") << false << QStringList{"Beta", "clip 9"} << false << false << "root";
    QTest::newRow("leaves the view") << false << QStringList{"Beta", "leave"} << false << false << "root";
    QTest::newRow("the dragged folder: neither opens nor takes it") << true << QStringList{"Beta"} << false << false << "root";
    QTest::newRow("from the dragged folder to another") << true << QStringList{"Beta", "Alpha"} << true << true << "Alpha";
    QTest::newRow("back over the dragged folder") << true << QStringList{"Beta", "Alpha", "Beta"} << false << false << "root";
}

// A drag resting on a folder for the spring delay opens it (the timer run out through the
// widget's seam, no waiting).
void tst_MediaLibraryWidget::dragHover()
{
    QFETCH(bool, ownDrag);
    QFETCH(QStringList, path);
    QFETCH(bool, resting);
    QFETCH(bool, lastTaken);
    QFETCH(QString, opened);
    auto widget = makeWidget();
    widget->setViewMode(MediaLibraryWidget::GridMode);
    widget->resize(640, 420);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    QWidget *viewport = widget->view()->viewport();
    bool taken = false;
    const auto run = [&](const QMimeData *data) {
        // Item centres in viewport coordinates, looked up at the time of each event.
        const auto at = [&](const QString &name) { return widget->view()->visualRect(rowNamed(*widget, name)).center(); };
        QDragEnterEvent enter(at(path.first()), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        for (const QString &name : path) {
            // After a leave there is no place to drop, and a timer started over Beta must have
            // been stopped.
            if (name == QLatin1String("leave")) {
                QDragLeaveEvent leave;
                QCoreApplication::sendEvent(viewport, &leave);
                taken = false;
                continue;
            }
            QDragMoveEvent move(at(name), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(viewport, &move);
            taken = move.isAccepted();
        }
        QCOMPARE(widget->springTimer()->isActive(), resting);
        if (resting)
            QCOMPARE(widget->springTimer()->interval(), MediaLibraryWidget::SpringDelayMs);
        // Run out in every row, also when the timer is idle: where nothing rests, the folder must
        // stay as it is.
        widget->runOutSpringTimer();
    };
    if (ownDrag) {
        // As the host runs it: inside the signal, with the dragged item's data.
        select(*widget, {path.first()});
        // The receiver of the signal owns the data and deletes it. The drag has to run inside the
        // handler because the widget remembers the dragged folder for the length of the signal;
        // the two checks after it expect both ids back at -1.
        connect(widget.get(), &MediaLibraryWidget::dragStarted, this, [&](QWidget *, QMimeData *data) {
            run(data);
            delete data;
        });
        Q_EMIT widget->view()->dragStarted(widget->view(), widget->filterModel()->mimeData(widget->selectionModel()->selectedIndexes()));
        QCOMPARE(widget->hoverFolderId(), -1);
        QCOMPARE(widget->draggedFolderId(), -1);
    } else {
        QMimeData data;
        // A drag from outside: a list of files, which no item of the view was picked up for, so
        // each folder may take it.
        data.setData(QStringLiteral("text/uri-list"), QByteArray("file:///m/a.mov\r\n"));
        run(&data);
    }
    QCOMPARE(taken, lastTaken);
    QCOMPARE(widget->currentFolder(), m_library[opened]);
    // The root has the type's crumb alone; an opened folder adds one.
    QCOMPARE(widget->breadcrumb()->count(), opened == QLatin1String("root") ? 1 : 2);
}

void tst_MediaLibraryWidget::breadcrumbHover_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("crumb");
    QTest::addColumn<QStringList>("trail");

    // The last column is the trail after the rest has run out. It is shorter than three crumbs
    // just when the drag rests on a crumb above the current folder and carries library items.
    QTest::newRow("library items resting on the root crumb")
        << MediaClipFolderPayload::MimeType << 0 << QStringList{"Media"};
    QTest::newRow("on a middle crumb") << MediaClipFolderPayload::MimeType << 1 << QStringList{"Media", "Beta"};
    QTest::newRow("on the last crumb: stays")
        << MediaClipFolderPayload::MimeType << 2 << QStringList{"Media", "Beta", "Clips"};
    QTest::newRow("files: the trail takes none") << "text/uri-list" << 0 << QStringList{"Media", "Beta", "Clips"};
}

// A drag resting on a crumb for a second walks back up to it (run out through the delegate's
// seam).
void tst_MediaLibraryWidget::breadcrumbHover()
{
    QFETCH(QString, format);
    QFETCH(int, crumb);
    QFETCH(QStringList, trail);
    auto widget = makeWidget();
    widget->resize(640, 420);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    // Gives the three crumbs 0 Media, 1 Beta and 2 Clips that the rows count on.
    widget->navigateToFolder(m_library["Clips"]);
    BreadcrumbWidget *bar = widget->breadcrumb();
    QCOMPARE(bar->count(), 3);
    QMimeData data;
    // The content is no real payload: hovering over the trail is decided by the format.
    data.setData(format, QByteArray("x"));
    const QPoint at = bar->breadcrumbRect(crumb).center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    deliverDrag(bar, &enter);
    // Move events follow an accepted enter, as they do in a real drag.
    if (enter.isAccepted()) {
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        deliverDrag(bar, &move);
    }
    // A trail that stays at three crumbs means the drag must not be resting. The rest is run out
    // below all the same, to show that it then goes nowhere.
    QCOMPARE(widget->breadcrumbDelegate()->isResting(), trail.size() != 3);
    widget->breadcrumbDelegate()->runOutRest();
    QCOMPARE(crumbs(bar), trail);
    // The first crumb carries the type's title, which is no name in the library, so a trail of one
    // is looked up as "root".
    QCOMPARE(widget->currentFolder(), m_library[trail.size() == 1 ? "root" : trail.last()]);
}

// A language change reads each type's name again and shows the current type afresh, on the
// folder it was on.
void tst_MediaLibraryWidget::languageChangeRereadsTypeNames()
{
    MediaLibraryWidget widget(std::make_unique<RecordingFolders>(&m_calls));
    auto type = std::make_unique<RecordingType>(&m_calls, m_model.get());
    // Kept so the title can be changed after the widget has taken ownership; the pointer is good
    // as long as the widget holds the type.
    RecordingType *media = type.get();
    widget.addMediaType(0, std::move(type));
    widget.selectFirstMediaType();
    widget.enterFolder(rowNamed(widget, QStringLiteral("Beta")));
    // An open search makes sure that the refresh ends it. The row order checked at the end, with
    // the folder before the clip, is that of a folder view and not of a search.
    widget.searchField()->setText(QStringLiteral("clip"));
    media->title = QStringLiteral("Medien");
    // Sent directly, so it is handled before the call returns. The program's own texts read the
    // same afterwards, so the changed title is what shows that the names were read again.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&widget, &change);
    QCOMPARE(crumbs(widget.breadcrumb()), (QStringList{"Medien", "Beta"}));
    QCOMPARE(widget.currentMediaType(), 0);
    QCOMPARE(widget.newButton()->text(), QStringLiteral("Import..."));
    QCOMPARE(widget.renameAction()->text(), QStringLiteral("Rename..."));
    QCOMPARE(widget.searchField()->text(), QString());
    QCOMPARE(shown(widget.filterModel()), (QStringList{"Clips", "clip 10"}));
}

void tst_MediaLibraryWidget::wrapItemName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("widthOf"); // the cell is this text's width and a bit
    QTest::addColumn<int>("maxLines");    // 0: no limit
    QTest::addColumn<QString>("wrapped"); // empty: only the rules are checked

    QTest::newRow("narrower than the cell: unchanged") << "Clip" << "Clip 1" << 0 << "Clip";
    // With room for "Summer", the words take a line each, and "final.mov" is still too wide, so it
    // breaks before the dot. With room for "Summer show" in the next row, "final.mov" fits on one
    // line and stays whole.
    QTest::newRow("after spaces, before the extension's dot")
        << "Summer show final.mov" << "Summer" << 0 << "Summer\nshow\nfinal\n.mov";
    QTest::newRow("two words on a line") << "Summer show final.mov" << "Summer show" << 0 << "Summer show\nfinal.mov";
    // The exact break depends on the letter widths, so no result is given; the lines must fit and
    // no letter may be lost.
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
    // The expected breaks rest on this font's widths. Qt silently uses another font when one is
    // absent, so that is caught here and not in a puzzling comparison later.
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("DejaVu Sans"));
    const QFontMetricsF metrics(font);
    // The extra half pixel keeps rounding from pushing the measuring text itself over the edge.
    const double width = metrics.horizontalAdvance(widthOf) + 0.5;
    // The leading colons reach the function under test past this method of the same name. The
    // limit is a height: 3 lines are three times the font's height, and 0 lines give 0, which
    // means no limit.
    const QString result = ::wrapItemName(text, width, metrics, maxLines * metrics.height());
    if (!wrapped.isEmpty())
        QCOMPARE(result, wrapped);
    const QStringList lines = result.split(QLatin1Char('\n'));
    for (const QString &line : lines)
        QVERIFY2(metrics.horizontalAdvance(line) <= width, qPrintable(line));
    if (maxLines > 0) {
        QCOMPARE(lines.size(), maxLines);
        // The last line has to end the text visibly: U+2026 is the single ellipsis character.
        QVERIFY(lines.last().contains(QChar(0x2026)));
    } else {
        // Only line feeds were added (a space may have become one).
        QCOMPARE(QString(result).replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char(' ')),
                 QString(text).remove(QLatin1Char(' ')));
    }
}

// Supplies main() with a QApplication. The moc output is included below it because the test class,
// with its Q_OBJECT, is declared in this source and not in a header.
QTEST_MAIN(tst_MediaLibraryWidget)
#include "tst_medialibrarywidget.moc"
