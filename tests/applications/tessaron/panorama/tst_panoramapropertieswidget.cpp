// The panorama properties form over a real location, driven as a user would: common and mixed
// values, the edits and their commands (each with the undo/redo round trip), the size limit,
// the background image row and what reaches the file manager.

#include "panoramafixture.h"

#include "commands/undocontroller.h"
#include "gui_kit/actioncheckbox.h"
#include "gui_kit/colourbutton.h"
#include "gui_kit/colourpicker.h"
#include "gui_kit/colourpickerwidget.h"
#include "gui_kit/colourspinbox.h"
#include "gui_kit/hspicker.h"
#include "gui_kit/popover.h"
#include "gui_kit/steppedspinbox.h"
#include "model/locationservices.h"
#include "model/resourcemanager.h"
#include "panorama/panoramapropertieswidget.h"
#include "platform/filemanager.h"
#include "settings/versionedsettings.h"

#include "commandroundtrip.h"
#include "filetesthelpers.h"
#include "hostileimages.h"
#include "mouseevents.h"
#include "recordingprompt.h"
#include "scriptedfilechooser.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Drives the form with real mouse and key events against two stored panoramas, then checks the
// stored values, the widget texts and the undo stack. init() opens a location, adds both
// panoramas, builds the form and forwards the array's change signals to it, so a stored edit finds
// its way back to the widgets. Rows carry closures that set up, choose or act, because the folder
// and the ids they need do not exist while the data functions run. Set-up edits go straight to the
// archive and are expected to leave the undo stack empty, so its count measures the form's
// commands alone. cleanup() destroys the form before it closes the location.
struct QuietServices : LocationServices
{
    void markModified() override {}
};

using Form = PanoramaPropertiesWidget;

// Changes a stored panorama behind the form's back, as set-up. Tests that later expect a stack
// count of 0 rely on this route recording no undo step.
void editPanorama(Archive::ObjectId id, const std::function<void(Vesk::Panorama &)> &f)
{
    ShowTest::edit([&] {
        f(*Archive::ObjectPtr<Vesk::Panorama>(Archive::editObject(Vesk::ShowArray::Panorama, id, 0)));
    });
}

// Looks the panorama up again in the archive, so a check sees what was written and not what a
// widget displays.
Archive::ObjectPtr<Vesk::Panorama> stored(Archive::ObjectId id)
{
    return Archive::findObject(Vesk::ShowArray::Panorama, id, 0);
}

// The id is the position of the bit, so the 50 positions cover the ids 0 to 49. The size of such a
// set says nothing about how many panoramas are selected.
bitvector panoramas(std::initializer_list<Archive::ObjectId> list)
{
    bitvector set(50);
    for (const Archive::ObjectId id : list)
        set.set(id);
    return set;
}

// Replaces the editor's text and finishes the edit with Return. Empty text types nothing, so the
// selected old text would stay; a caller that wants an empty field must delete it first, as
// names() does.
void typeInto(QWidget *editor, const QString &text)
{
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->selectAll();
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(editor))
        spin->selectAll();
    // The keys go in one by one, so an editor that reacts to intermediate text sees "6", "64" and
    // "640" when 640 is typed.
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
}

// On its indicator: a box without text takes clicks nowhere else.
void clickCheckBox(QCheckBox *box)
{
    QStyleOptionButton option;
    // Copies the box's rectangle, state and layout direction into the option; the style works out
    // the indicator's place from these, in the box's own coordinates.
    option.initFrom(box);
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
}

// Tests compare the count of this shared stack with fixed numbers, so it has to be empty when a
// test starts.
QUndoStack *stack()
{
    return UndoController::instance()->stack();
}

} // namespace

// Sets up the form and the panoramas of one row.
using Prepare = std::function<void(class tst_PanoramaPropertiesWidget &)>;
using Gesture = std::function<void(Form &)>;
// Chooses what the form shows, given the second panorama.
using Choose = std::function<void(Form &, Archive::ObjectId)>;
// QTest columns hold their values as QVariants, so the function types must be known to the
// meta-type system. The macro has to stand outside a namespace, which is why these aliases come
// after the anonymous one is closed.
Q_DECLARE_METATYPE(Prepare)
Q_DECLARE_METATYPE(Gesture)
Q_DECLARE_METATYPE(Choose)

class tst_PanoramaPropertiesWidget : public QObject
{
    Q_OBJECT

public:
    // The resource store's folder inside the location's working folder, and a file outside it.
    QString resources() const { return m_dir->filePath(QStringLiteral("resources")); }
    // init() writes this file as a 300 x 200 image. It lies one level above the resource folder,
    // so "resources/../outside.png" leads to it.
    QString outside() const { return m_dir->filePath(QStringLiteral("outside.png")); }
    // An image file of the store under a new uuid.
    QUuid storeImage(const QSize &size);
    // Fills the store as an open does, from the folder and the panoramas as they are now.
    void initialiseStore();
    Archive::ObjectId addPanorama(const QString &name, quint32 number, const QSize &size = QSize(1920, 1080));
    void showForm(const bitvector &selection);

    PanoramaFixture m_show;
    // Held by pointer so that a test can destroy the form while its edits are open, and so that
    // cleanup() can drop it before the location closes.
    std::unique_ptr<Form> m_form;
    // Made anew by init() and dropped by cleanup(). It is null while a data function runs, so
    // resources() and outside() may be called from the tests and their closures, not directly from
    // a data function.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Lives as long as the test object, so the settings share one home across the tests.
    QTemporaryDir m_home;
    // LocationServices holds a pointer to this between init() and cleanup().
    QuietServices m_services;
    // The selection rows fix the second id: a set made for panorama 7 has size 8, and the one for
    // the second panorama has size 2, so its id must be 1.
    Archive::ObjectId m_first = 0;
    Archive::ObjectId m_second = 0;

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void formStartsEmptyAndDisabled();
    void refreshWaitsUntilShown();
    void languageChangeKeepsWhatIsShown();
    void selection_data();
    void selection();
    void removedPanoramaLeavesTheSelection();
    void names_data();
    void names();
    void sizes_data();
    void sizes();
    void gridSpinBoxes_data();
    void gridSpinBoxes();
    void backgroundImage_data();
    void backgroundImage();
    void missingImageTellsWhy();
    void refusedImageTellsWhy_data();
    void refusedImageTellsWhy();
    void mixedValues();
    void colourDragIsOneStep();
    void formGoesWithItsEditsOpen();
    void sizeLimitIsRefused();
    void refusedPictureIsNotTaken();
    void showInFolder_data();
    void showInFolder();
    void roundTrip_data();
    void roundTrip();
};

// Names the file after the uuid without braces, the form in which the tests expect the store to
// find it. The caller still has to give the uuid to a panorama and then call initialiseStore().
QUuid tst_PanoramaPropertiesWidget::storeImage(const QSize &size)
{
    const QUuid uuid = QUuid::createUuid();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString file = resources() + QStringLiteral("/%1.png").arg(uuid.toString(QUuid::WithoutBraces));
    // QVERIFY contains a plain return, which cannot be used in a function that returns a value, so
    // a failed write stops the whole run instead.
    if (!image.save(file))
        qFatal("cannot write %s", qPrintable(file));
    return uuid;
}

// Call this after the image files and the panoramas' references are in place and before the form
// is shown; an image added later is not part of what the store read.
void tst_PanoramaPropertiesWidget::initialiseStore()
{
    ShowTest::edit([&] {
        Archive::ObjectPtr<Vesk::ResourceManager> store =
            Archive::editObject(Vesk::ShowArray::UsageTracker, Vesk::FixedObject::ResourceManager, 0);
        store->initialise(m_dir->path(), 0);
    });
}

// The number matters for unnamed panoramas: number 1 makes the form offer "Panorama 1" as the
// placeholder.
Archive::ObjectId tst_PanoramaPropertiesWidget::addPanorama(const QString &name, quint32 number, const QSize &size)
{
    const Archive::ObjectId id = PanoramaFixture::addPanorama(size);
    editPanorama(id, [&](Vesk::Panorama &p) {
        p.setName(name);
        p.setNumber(number);
    });
    return id;
}

// The selection is set while the form is still hidden, so the values are filled in by the refresh
// that showing brings. On a second call in one test the form is already visible.
void tst_PanoramaPropertiesWidget::showForm(const bitvector &selection)
{
    m_form->setSelection(selection);
    m_form->show();
    // A failure here returns from this helper alone; the calling test is marked as failed but runs
    // on.
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void tst_PanoramaPropertiesWidget::initTestCase()
{
    qRegisterMetaType<RGBData>();
    // The image chooser remembers its folder in the settings: a private home keeps them.
    QVERIFY(m_home.isValid());
    // Must happen before the settings are first used, or they would land in the home of whoever
    // runs the tests.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    // Moves the paths that QStandardPaths reports to separate test locations; the two names below
    // keep paths built from them apart from the application's own.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("VelmoraTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_panoramapropertieswidget"));
}

void tst_PanoramaPropertiesWidget::cleanupTestCase()
{
    // Written out while the home still exists.
    VersionedSettings::releaseInstance();
}

// Runs before each row, not just once per test function, so a row cannot inherit panoramas, files
// or commands from the one before.
void tst_PanoramaPropertiesWidget::init()
{
    LocationServices::setInstance(&m_services);
    m_show.open();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // storeImage() writes into this folder and does not create it.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("resources")));
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(outside()));
    m_first = addPanorama(QStringLiteral("Hall"), 1);
    // A size different from the first panorama's 1920 x 1080 makes both width and height mixed
    // when the two are selected together.
    m_second = addPanorama(QStringLiteral("Foyer"), 2, QSize(1280, 720));
    m_form = std::make_unique<Form>();
    Form *form = m_form.get();
    // The form is the context object, so the connection ends with it. A test that destroys the
    // form early can go on changing panoramas without a call into a dead object.
    connect(m_show.panoramas.get(), &Archive::ArrayTransponder::arrayChanged, form,
            [form](const Archive::ArrayChangeSignal &s) {
                form->onPanoramaArrayChange(TypedArrayChange<Vesk::Panorama>(s));
            });
}

// Also runs after a failed check, so it has to cope with an open picker and with a form that the
// test has already destroyed; resetting an empty pointer does nothing.
void tst_PanoramaPropertiesWidget::cleanup()
{
    Popover::closeAllPopovers();
    m_form.reset();
    // Drops the closures that showInFolder() installed. They refer to that function's local lists,
    // which are gone by now.
    Platform::FileManager::setBackend({});
    m_show.close();
    m_dir.reset();
    LocationServices::setInstance(nullptr);
}

void tst_PanoramaPropertiesWidget::formStartsEmptyAndDisabled()
{
    QVERIFY(!m_form->isEnabled());
    // Size 0 is the state without a selection. It differs from a set of 50 clear bits, which
    // selection() expects to leave the form enabled.
    QCOMPARE(m_form->selection().size(), bitvector::size_type(0));
    // -1 stands for "no common value"; it cannot be mistaken for a real width or height.
    QCOMPARE(m_form->commonWidth(), -1);
    QCOMPARE(m_form->commonHeight(), -1);
    QCOMPARE(m_form->backgroundModeComboBox->count(), 4);
    // The stored scale mode is the entry's data, and the data equals its index, so 0 is Actual
    // Size and 3 is Stretch. Reordering the entries without their data would break this.
    for (int mode = 0; mode < 4; ++mode)
        QCOMPARE(m_form->backgroundModeComboBox->itemData(mode).toInt(), mode);
    QCOMPARE(m_form->backgroundModeComboBox->itemText(0), QStringLiteral("Actual Size"));
    QCOMPARE(m_form->backgroundModeComboBox->itemText(3), QStringLiteral("Stretch"));
    QCOMPARE(m_form->gridSpacingEdit->maximum(), 1000);
    QCOMPARE(m_form->gridSubdivisionsEdit->minimum(), 1);
    // The shared actions, and this form's own.
    QCOMPARE(m_form->cropSizeButton->defaultAction(), panoramaEditorActions().cropToContents.data());
    QCOMPARE(m_form->snapToGridEdit->action(), panoramaEditorActions().snapToGrid.data());
    QCOMPARE(Form::cropToImageAction()->text(), QStringLiteral("Crop Size To Image"));
    QVERIFY(!Form::cropToImageAction()->isEnabled());
    QCOMPARE(m_form->cropToImageButton->defaultAction(), Form::cropToImageAction());
    QCOMPARE(Form::snapToGridAction()->text(), QStringLiteral("Snap To Grid"));
    QCOMPARE(Form::cropToContentsAction()->text(), QStringLiteral("Crop Size to Contents"));
    QCOMPARE(m_form->backgroundImageIssuesButton->toolTip(), QStringLiteral("Image is not found"));
    // Showing the form runs a refresh even with nothing selected; it must neither enable the form
    // nor record a command.
    m_form->show();
    QVERIFY(!m_form->isEnabled());
    QCOMPARE(m_form->backgroundImageLabel->text(), QStringLiteral("No background set"));
    QCOMPARE(stack()->count(), 0);
}

// While hidden, the form only notes that a refresh is due. The test reads the old texts before
// each show and the new ones after it.
void tst_PanoramaPropertiesWidget::refreshWaitsUntilShown()
{
    m_form->setPanorama(qint32(m_second));
    QVERIFY(m_form->isRefreshPending());
    QVERIFY(m_form->nameEdit->text().isEmpty());
    // The show event is handled inside show(), so the refresh is finished when the call returns
    // and no waiting is needed.
    m_form->show();
    QVERIFY(!m_form->isRefreshPending());
    QCOMPARE(m_form->nameEdit->text(), QStringLiteral("Foyer"));
    QCOMPARE(m_form->widthEdit->text(), QStringLiteral("1280"));
    QCOMPARE(m_form->widthEdit->maximum(), 16384);
    QVERIFY(m_form->isEnabled());

    // A change while hidden waits too.
    m_form->hide();
    // The change reaches the hidden form through the connection made in init(), which marks the
    // refresh as pending but leaves "Foyer" in the edit.
    editPanorama(m_second, [](Vesk::Panorama &p) { p.setName(QStringLiteral("Lobby")); });
    QVERIFY(m_form->isRefreshPending());
    QCOMPARE(m_form->nameEdit->text(), QStringLiteral("Foyer"));
    m_form->show();
    QCOMPARE(m_form->nameEdit->text(), QStringLiteral("Lobby"));
}

// Retranslating rewrites labels and combo box entries. That could wipe the image name, reset the
// mode to its first entry, or pass for an edit by the user.
void tst_PanoramaPropertiesWidget::languageChangeKeepsWhatIsShown()
{
    // Each value is one that a careless retranslation would lose: no name, so that the placeholder
    // shows; an image, so that the label is not its default text; and mode 3, which is not the
    // first entry.
    editPanorama(m_first, [&](Vesk::Panorama &p) {
        p.setName(QString());
        p.setBackgroundImagePath(outside());
        p.setBackgroundScaleMode(3);
    });
    showForm(panoramas({m_first}));
    // Made after the form is shown, so it counts just the changes that the language event causes.
    QSignalSpy changes(m_show.panoramas.get(), &Archive::ArrayTransponder::arrayChanged);
    QEvent change(QEvent::LanguageChange);
    // Sent, not posted, so the form has handled it when the call returns.
    QCoreApplication::sendEvent(m_form.get(), &change);

    QCOMPARE(m_form->label->text(), QStringLiteral("Name"));
    QCOMPARE(m_form->backgroundImageLabel->text(), QStringLiteral("outside.png"));
    QCOMPARE(m_form->nameEdit->placeholderText(), QStringLiteral("Panorama 1"));
    QCOMPARE(m_form->backgroundModeComboBox->currentText(), QStringLiteral("Stretch"));
    QCOMPARE(m_form->backgroundImageBrowseButton->toolTip(), QStringLiteral("Browse for background"));
    QCOMPARE(m_form->cropToImageButton->text(), QStringLiteral("Crop Size To Image"));
    QCOMPARE(m_form->cropSizeButton->text(), QStringLiteral("Crop Size to Contents"));
    QCOMPARE(changes.count(), 0);
    QCOMPARE(stack()->count(), 0);
}

void tst_PanoramaPropertiesWidget::selection_data()
{
    QTest::addColumn<Choose>("choose");
    // The length of the form's bit set, not the number of panoramas in it.
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("name");

    QTest::newRow("one panorama") << Choose([](Form &f, Archive::ObjectId id) { f.setPanorama(qint32(id)); }) << 2
                                  << true << QStringLiteral("Foyer");
    // -1 selects nothing: the set becomes empty and the form is disabled.
    QTest::newRow("none") << Choose([](Form &f, Archive::ObjectId) { f.setPanorama(-1); }) << 0 << false << QString();
    // An empty choice in a set that has a length still counts as a selection, so the form stays
    // enabled with its fields blank.
    QTest::newRow("the tab's set without a bit")
        << Choose([](Form &f, Archive::ObjectId) { f.setSelection(bitvector(50)); }) << 50 << true << QString();
    // No panorama has id 7. The set still grows to 8 bits and the form stays enabled, but there is
    // no value to show.
    QTest::newRow("a missing panorama") << Choose([](Form &f, Archive::ObjectId) { f.setPanorama(7); }) << 8 << true
                                        << QString();
    // Writing the tab into the view state is not expected to move the form by itself; the form
    // reads it when reloadFromViewState() is called.
    QTest::newRow("the current tab of the stored view state") << Choose([](Form &f, Archive::ObjectId id) {
        ShowTest::edit([&] {
            Archive::ObjectPtr<Vesk::PanoramaViewState> state = Archive::editObject(
                Vesk::ShowArray::UserInterfaceState, Vesk::FixedObject::PanoramaViewState, 0);
            state->setCurrentTab(qint32(id));
        });
        f.reloadFromViewState();
    }) << 2 << true << QStringLiteral("Foyer");
}

void tst_PanoramaPropertiesWidget::selection()
{
    QFETCH(Choose, choose);
    QFETCH(int, size);
    QFETCH(bool, enabled);
    QFETCH(QString, name);
    // Starting from the first panorama means that a row which fails to replace the selection would
    // still show "Hall".
    showForm(panoramas({m_first}));
    choose(*m_form, m_second);
    QCOMPARE(int(m_form->selection().size()), size);
    QCOMPARE(m_form->isEnabled(), enabled);
    QCOMPARE(m_form->nameEdit->text(), name);
    // Name and width are blank together: a row either shows the second panorama in full or
    // nothing.
    QCOMPARE(m_form->widthEdit->text().isEmpty(), name.isEmpty());
    QCOMPARE(stack()->count(), 0);
}

void tst_PanoramaPropertiesWidget::removedPanoramaLeavesTheSelection()
{
    showForm(panoramas({m_first, m_second}));
    // Blank because 1920 and 1280 differ. Once the first panorama is gone, one width is left and
    // can be shown.
    QVERIFY(m_form->widthEdit->text().isEmpty());
    PanoramaFixture::removeObject(Vesk::ShowArray::Panorama, m_first);
    // The removed panorama's bit is cleared and the set keeps its length, so testing this position
    // is still valid.
    QVERIFY(!m_form->selection().test(m_first));
    QVERIFY(m_form->selection().test(m_second));
    QCOMPARE(m_form->nameEdit->text(), QStringLiteral("Foyer"));
    QCOMPARE(m_form->widthEdit->text(), QStringLiteral("1280"));
}

void tst_PanoramaPropertiesWidget::names_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("both");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("placeholder");
    // Null: the edit is finished without typing.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("placeholderAfter");

    // A default QString is null, while QString("") is empty but not null. names() uses that
    // difference to tell "do not type" from "clear the field".
    const QString untouched;
    // Blank here means that the names differ. Finishing the edit must not take the blank for a new
    // name and wipe both.
    QTest::newRow("two names show empty, an empty finish changes nothing")
        << QStringList{"Hall", "Foyer"} << true << QString() << QString() << untouched
        << QStringList{"Hall", "Foyer"} << QString();
    QTest::newRow("two unnamed show empty, an empty finish changes nothing")
        << QStringList{"", ""} << true << QString() << QString() << untouched << QStringList{"", ""} << QString();
    QTest::newRow("two names, typed, name both")
        << QStringList{"Hall", "Foyer"} << true << QString() << QString() << QStringLiteral("Stage")
        << QStringList{"Stage", "Stage"} << QString();
    // The default name is offered as placeholder text, so finishing the edit does not store
    // "Panorama 1" as a real name.
    QTest::newRow("one unnamed shows its default name as placeholder")
        << QStringList{"", "Foyer"} << false << QString() << QStringLiteral("Panorama 1") << untouched
        << QStringList{"", "Foyer"} << QStringLiteral("Panorama 1");
    // Deleting the text is a real edit, unlike leaving a blank field alone: the stored name
    // becomes empty and the placeholder takes its place.
    QTest::newRow("one emptied clears the stored name")
        << QStringList{"Hall", "Foyer"} << false << QStringLiteral("Hall") << QString() << QString("")
        << QStringList{"", "Foyer"} << QStringLiteral("Panorama 1");
}

void tst_PanoramaPropertiesWidget::names()
{
    QFETCH(QStringList, names);
    QFETCH(bool, both);
    QFETCH(QString, shown);
    QFETCH(QString, placeholder);
    QFETCH(QString, typed);
    QFETCH(QStringList, after);
    QFETCH(QString, placeholderAfter);
    editPanorama(m_first, [&](Vesk::Panorama &p) { p.setName(names[0]); });
    editPanorama(m_second, [&](Vesk::Panorama &p) { p.setName(names[1]); });
    showForm(both ? panoramas({m_first, m_second}) : panoramas({m_first}));
    QCOMPARE(m_form->nameEdit->text(), shown);
    QCOMPARE(m_form->nameEdit->placeholderText(), placeholder);

    m_form->nameEdit->setFocus();
    if (typed.isNull()) {
        QTest::keyClick(m_form->nameEdit, Qt::Key_Return);
    } else {
        m_form->nameEdit->selectAll();
        // typeInto() cannot clear a field when its text is empty, so the old name is removed
        // first.
        QTest::keyClick(m_form->nameEdit, Qt::Key_Delete);
        typeInto(m_form->nameEdit, typed);
    }

    QCOMPARE(stored(m_first)->name(), after[0]);
    // Checked even when the second panorama is not selected, so that an edit which spills over to
    // it is caught.
    QCOMPARE(stored(m_second)->name(), after[1]);
    // Naming two panoramas is one command, and a finish without a change records none.
    QCOMPARE(stack()->count(), after == names ? 0 : 1);
    QCOMPARE(m_form->nameEdit->placeholderText(), placeholderAfter);
}

// A size may not cut off content. The limit is the content's position plus its extent, so a
// rectangle at x 100 with width 600 needs a panorama at least 700 wide.
void tst_PanoramaPropertiesWidget::sizes_data()
{
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<QList<QSize>>("sizes");
    // Content of each panorama; a null rectangle places none.
    QTest::addColumn<QList<QRect>>("content");
    // Null: the edit is finished without typing; "+": one arrow step.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QList<QSize>>("after");
    QTest::addColumn<QString>("shownAfter");

    const QSize hd(1920, 1080);
    const QSize small(1280, 720);
    // The limit applies to each panorama by itself: the first takes 640, while the second has
    // content up to 700 and stops there. The results differ, so the box is blank again afterwards.
    QTest::newRow("two widths show empty, typing 640 sets both, each raised to its content")
        << true << QList<QSize>{hd, small} << QList<QRect>{QRect(), QRect(0, 0, 700, 50)} << QStringLiteral("640")
        << QString() << QList<QSize>{QSize(640, 1080), QSize(700, 720)} << QString();
    // A blank box has no common value to step from, so the arrow key must not start from some
    // hidden number and give it to both.
    QTest::newRow("two widths, an arrow step on the empty box changes nothing")
        << true << QList<QSize>{hd, small} << QList<QRect>{QRect(), QRect()} << QStringLiteral("+") << QString()
        << QList<QSize>{hd, small} << QString();
    // Once 640 is typed there is a value to step from, so both end at 641. The expected stack
    // count is 1, so typing and stepping share one command.
    QTest::newRow("two widths, typed and then stepped")
        << true << QList<QSize>{hd, small} << QList<QRect>{QRect(), QRect()} << QStringLiteral("640+") << QString()
        << QList<QSize>{QSize(641, 1080), QSize(641, 720)} << QStringLiteral("641");
    QTest::newRow("two widths, an empty finish changes nothing")
        << true << QList<QSize>{hd, small} << QList<QRect>{QRect(), QRect()} << QString() << QString()
        << QList<QSize>{hd, small} << QString();
    QTest::newRow("two heights show empty, typing 480 sets both")
        << false << QList<QSize>{hd, small} << QList<QRect>{QRect(), QRect()} << QStringLiteral("480") << QString()
        << QList<QSize>{QSize(1920, 480), QSize(1280, 480)} << QStringLiteral("480");
    QTest::newRow("the same width again pushes nothing")
        << true << QList<QSize>{hd} << QList<QRect>{QRect()} << QStringLiteral("1920") << QStringLiteral("1920")
        << QList<QSize>{hd} << QStringLiteral("1920");
    // 500 would cut the content, which ends at 100 + 600, so 700 is stored and the box shows the
    // corrected value.
    QTest::newRow("a width below the content is raised to its right edge")
        << true << QList<QSize>{hd} << QList<QRect>{QRect(100, 0, 600, 50)} << QStringLiteral("500")
        << QStringLiteral("1920") << QList<QSize>{QSize(700, 1080)} << QStringLiteral("700");
    // The same rule for height: 200 + 300 gives 500, which replaces the typed 400.
    QTest::newRow("a height below the content is raised to its bottom edge")
        << false << QList<QSize>{hd} << QList<QRect>{QRect(0, 200, 50, 300)} << QStringLiteral("400")
        << QStringLiteral("1080") << QList<QSize>{QSize(1920, 500)} << QStringLiteral("500");
    // The limit itself is allowed. Measuring with QRect::right() would be off by one here, as it
    // returns 699 for this rectangle.
    QTest::newRow("a width exactly at the content's right edge is taken")
        << true << QList<QSize>{hd} << QList<QRect>{QRect(100, 0, 600, 50)} << QStringLiteral("700")
        << QStringLiteral("1920") << QList<QSize>{QSize(700, 1080)} << QStringLiteral("700");
    QTest::newRow("an arrow step") << false << QList<QSize>{hd} << QList<QRect>{QRect()} << QStringLiteral("+")
                                   << QStringLiteral("1080") << QList<QSize>{QSize(1920, 1081)}
                                   << QStringLiteral("1081");
}

// The number of sizes decides how many panoramas are selected, so a row with one size leaves the
// second alone.
void tst_PanoramaPropertiesWidget::sizes()
{
    QFETCH(bool, horizontal);
    QFETCH(QList<QSize>, sizes);
    QFETCH(QList<QRect>, content);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QList<QSize>, after);
    QFETCH(QString, shownAfter);
    const Archive::ObjectId ids[] = {m_first, m_second};
    bitvector selection(50);
    for (int i = 0; i < sizes.size(); ++i) {
        editPanorama(ids[i], [&](Vesk::Panorama &p) { p.setSize(sizes[i]); });
        // A default QRect has no width and no height and is therefore null, which marks a panorama
        // without content.
        if (!content[i].isNull())
            m_show.addContent(ids[i], content[i]);
        selection.set(ids[i]);
    }
    showForm(selection);
    SteppedSpinBox *box = horizontal ? m_form->widthEdit : m_form->heightEdit;
    QCOMPARE(box->text(), shown);

    box->setFocus();
    if (typed.isNull())
        QTest::keyClick(box, Qt::Key_Return);
    else if (typed.endsWith(QLatin1Char('+'))) {
        // Chopping the mark off "640+" leaves 640 to type, while a lone "+" leaves nothing, so the
        // arrow key acts on the box as it is. No Return follows, so the step must store its value
        // by itself.
        QTest::keyClicks(box, typed.chopped(1));
        QTest::keyClick(box, Qt::Key_Up);
    } else {
        typeInto(box, typed);
    }

    for (int i = 0; i < sizes.size(); ++i)
        QCOMPARE(PanoramaFixture::storedSize(ids[i]), after[i]);
    // One command covers both panoramas. A row whose sizes do not change expects none, even if the
    // user typed or pressed a key.
    QCOMPARE(stack()->count(), after == sizes ? 0 : 1);
    if (stack()->count())
        QCOMPARE(stack()->text(0),
                 horizontal ? QStringLiteral("Set Panorama Width") : QStringLiteral("Set Panorama Height"));
    QCOMPARE(box->text(), shownAfter);
}

void tst_PanoramaPropertiesWidget::gridSpinBoxes_data()
{
    QTest::addColumn<bool>("spacing");
    QTest::addColumn<QList<int>>("values");
    // "+": one arrow step, then the edit finished.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("after");
    QTest::addColumn<QString>("shownAfter");

    QTest::newRow("two spacings, typing 16 sets both") << true << QList<int>{10, 12} << QStringLiteral("16")
                                                       << QList<int>{16, 16} << QStringLiteral("16");
    // As with the sizes, 10 and 12 have no common value, so a step has no starting point.
    QTest::newRow("two spacings, an arrow step on the empty box changes nothing")
        << true << QList<int>{10, 12} << QStringLiteral("+") << QList<int>{10, 12} << QString();
    // Equal values are shown and can be stepped: 10 becomes 11 in both panoramas.
    QTest::newRow("a common spacing steps") << true << QList<int>{10, 10} << QStringLiteral("+")
                                            << QList<int>{11, 11} << QStringLiteral("11");
    QTest::newRow("two subdivisions, an arrow step on the empty box changes nothing")
        << false << QList<int>{4, 5} << QStringLiteral("+") << QList<int>{4, 5} << QString();
    QTest::newRow("two subdivisions, typing 8 sets both") << false << QList<int>{4, 5} << QStringLiteral("8")
                                                          << QList<int>{8, 8} << QStringLiteral("8");
}

void tst_PanoramaPropertiesWidget::gridSpinBoxes()
{
    QFETCH(bool, spacing);
    QFETCH(QList<int>, values);
    QFETCH(QString, typed);
    QFETCH(QList<int>, after);
    QFETCH(QString, shownAfter);
    const Archive::ObjectId ids[] = {m_first, m_second};
    // Reads the property under test, so the checks at the end are the same for spacing and
    // subdivisions.
    const auto value = [spacing](const Vesk::Panorama &p) {
        return int(spacing ? p.gridSpacing() : p.gridSubdivisions());
    };
    for (int i = 0; i < 2; ++i) {
        editPanorama(ids[i], [&](Vesk::Panorama &p) {
            if (spacing)
                p.setGridSpacing(quint32(values[i]));
            else
                p.setGridSubdivisions(quint32(values[i]));
        });
    }
    showForm(panoramas({m_first, m_second}));
    QSpinBox *box = spacing ? m_form->gridSpacingEdit : m_form->gridSubdivisionsEdit;
    // The box is blank exactly when the two stored values differ.
    QCOMPARE(box->text().isEmpty(), values[0] != values[1]);

    box->setFocus();
    // Return follows the step, unlike in sizes(), so finishing the edit must neither record a
    // second command nor store a value from a blank box.
    if (typed == QLatin1String("+")) {
        QTest::keyClick(box, Qt::Key_Up);
        QTest::keyClick(box, Qt::Key_Return);
    } else {
        typeInto(box, typed);
    }

    QCOMPARE(value(*stored(m_first)), after[0]);
    QCOMPARE(value(*stored(m_second)), after[1]);
    QCOMPARE(stack()->count(), after == values ? 0 : 1);
    QCOMPARE(box->text(), shownAfter);
}

void tst_PanoramaPropertiesWidget::backgroundImage_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QList<int>>("modes");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("common");

    // A mark for outside(), whose path cannot be asked for yet because init() makes the folder
    // after the data function has run. The test replaces it with the real path.
    const QString here = QStringLiteral("<outside>");
    // Modes 2 and 3 have no common value. The combo box falls back to entry 0 instead of going
    // blank, and stays enabled so that a common mode can be chosen.
    QTest::newRow("equal images with different modes show Actual Size")
        << QStringList{here, here} << QList<int>{2, 3} << QStringLiteral("outside.png")
        << QStringLiteral("Actual Size") << true;
    QTest::newRow("equal images and modes") << QStringList{here, here} << QList<int>{2, 2}
                                            << QStringLiteral("outside.png") << QStringLiteral("Fill") << true;
    // One panorama with an image and one without count as different. The shared mode is still
    // displayed, but the controls that need a common image are disabled.
    QTest::newRow("mixed images show -") << QStringList{here, QString()} << QList<int>{2, 2} << QStringLiteral("-")
                                         << QStringLiteral("Fill") << false;
    QTest::newRow("different images show -")
        << QStringList{here, QStringLiteral("/pictures/other.png")} << QList<int>{1, 1} << QStringLiteral("-")
        << QStringLiteral("Fit") << false;
    // Two empty paths are equal, yet they are not a common image: the label says so and the image
    // controls stay disabled.
    QTest::newRow("no image") << QStringList{QString(), QString()} << QList<int>{0, 0}
                              << QStringLiteral("No background set") << QStringLiteral("Actual Size") << false;
}

void tst_PanoramaPropertiesWidget::backgroundImage()
{
    QFETCH(QStringList, paths);
    QFETCH(QList<int>, modes);
    QFETCH(QString, label);
    QFETCH(QString, mode);
    QFETCH(bool, common);
    const Archive::ObjectId ids[] = {m_first, m_second};
    for (int i = 0; i < 2; ++i) {
        const QString path = paths[i] == QLatin1String("<outside>") ? outside() : paths[i];
        editPanorama(ids[i], [&](Vesk::Panorama &p) {
            p.setBackgroundImagePath(path);
            p.setBackgroundScaleMode(modes[i]);
        });
    }
    // After the loop, because the store reads the panoramas' images as they are at this moment.
    initialiseStore();
    showForm(panoramas({m_first, m_second}));

    QCOMPARE(m_form->backgroundImageLabel->text(), label);
    // The label has room for the file name alone, so the tool tip gives the full path, and nothing
    // when there is no common image.
    QCOMPARE(m_form->backgroundImageLabel->toolTip(), common ? outside() : QString());
    QCOMPARE(m_form->backgroundModeComboBox->currentText(), mode);
    QCOMPARE(m_form->backgroundModeComboBox->isEnabled(), common);
    QCOMPARE(m_form->backgroundModeLabel->isEnabled(), common);
    QCOMPARE(m_form->backgroundImageClearButton->isEnabled(), common);
    QCOMPARE(Form::cropToImageAction()->isEnabled(), common);
    QCOMPARE(m_form->cropToImageButton->isEnabled(), common);
    QVERIFY(m_form->backgroundImageIssuesButton->isHidden());
    // Clear without a common image does nothing.
    m_form->backgroundImageClearButton->click();
    QCOMPARE(stack()->count(), 0);
}

// The form keeps a reference to a file that is gone. It names the file, swaps the show button for
// the issue button, and still lets the user clear the reference.
void tst_PanoramaPropertiesWidget::missingImageTellsWhy()
{
    editPanorama(m_first, [](Vesk::Panorama &p) { p.setBackgroundImagePath(QStringLiteral("/nowhere/plan.png")); });
    showForm(panoramas({m_first}));
    QCOMPARE(m_form->backgroundImageLabel->text(), QStringLiteral("plan.png"));
    QCOMPARE(m_form->backgroundImageLabel->toolTip(), QStringLiteral("/nowhere/plan.png"));
    QVERIFY(!m_form->backgroundImageIssuesButton->isHidden());
    QVERIFY(m_form->backgroundImageShowButton->isHidden());
    QVERIFY(m_form->backgroundImageClearButton->isEnabled());

    QTest::mouseClick(m_form->backgroundImageIssuesButton, Qt::LeftButton);
    // The tool tip may appear a little after the click, so this polls until it is there.
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("Image is not found"));
    // The tool tip belongs to the whole application, so one left open could be seen by a later
    // test.
    QToolTip::hideText();
}

void tst_PanoramaPropertiesWidget::refusedImageTellsWhy_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    // Just 80000 pixels in total, so it is the length of one side that gets this image refused,
    // not the amount of data.
    QImage wide(40000, 2, QImage::Format_RGB32);
    wide.fill(Qt::white);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(wide.save(&buffer, "PNG"));
    QTest::newRow("wider than the side bound") << buffer.data() << QStringLiteral("40000");
    // The suffix says PNG and the content starts with a GIF signature. The reason has to name what
    // was found in the content.
    QTest::newRow("a GIF named .png") << QByteArrayLiteral("GIF89a\x01\x00\x01\x00\x00\x00\x00;")
                                     << QStringLiteral("gif");
}

// A stored file the bounded reader refuses draws nothing; the issue button says which and why.
void tst_PanoramaPropertiesWidget::refusedImageTellsWhy()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    // Both rows use the same file name, so the check for it in the tool tip does not depend on the
    // row.
    const QString file = m_dir->filePath(QStringLiteral("refused.png"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QCOMPARE(out.write(content), qint64(content.size()));
    // The bytes must be on disk before the form reads the file, and closing flushes what is still
    // buffered.
    out.close();
    editPanorama(m_first, [&](Vesk::Panorama &p) { p.setBackgroundImagePath(file); });
    showForm(panoramas({m_first}));
    QVERIFY(!m_form->backgroundImageIssuesButton->isHidden());
    const QString tip = m_form->backgroundImageIssuesButton->toolTip();
    QVERIFY2(tip.startsWith(QStringLiteral("The background image is not drawn.")), qPrintable(tip));
    QVERIFY2(tip.contains(QStringLiteral("refused.png")), qPrintable(tip));
    // The message may spell the format as "GIF", while the row gives it in lower case.
    QVERIFY2(tip.contains(reason, Qt::CaseInsensitive), qPrintable(tip));
}

// What a mixed selection shows beside the name, size and image.
void tst_PanoramaPropertiesWidget::mixedValues()
{
    editPanorama(m_first, [](Vesk::Panorama &p) {
        p.setBackgroundColour(0xff102030);
        p.setGridColour(0xff405060);
        p.setGridVisible(true);
        p.setGridSpacing(10);
        p.setGridSubdivisions(4);
    });
    editPanorama(m_second, [](Vesk::Panorama &p) {
        // Differs from the first colour by one step of blue, the smallest difference there can be,
        // and must still count as mixed.
        p.setBackgroundColour(0xff102031);
        p.setGridColour(0xff405060);
        p.setGridVisible(false);
        p.setGridSpacing(10);
        p.setGridSubdivisions(5);
    });
    showForm(panoramas({m_first, m_second}));
    // 0 is what the form returns when the selected panoramas have no common colour.
    QCOMPARE(m_form->commonBackgroundColour(), 0u);
    const RGBData none = m_form->backgroundColourButton->colour();
    QCOMPARE(std::vector<int>({none.r, none.g, none.b, none.a, none.temperature, none.mask}),
             std::vector<int>({0, 0, 0, 0, 128, 31}));
    const RGBData grid = m_form->gridColourButton->colour();
    // 0xff405060 is alpha, red, green and blue from the top byte down, so the button must hold
    // 0x40, 0x50, 0x60 and 0xff.
    QCOMPARE(std::vector<int>({grid.r, grid.g, grid.b, grid.a}), std::vector<int>({0x40, 0x50, 0x60, 0xff}));
    QCOMPARE(m_form->showGridCheckbox->checkState(), Qt::PartiallyChecked);
    QCOMPARE(m_form->gridSpacingEdit->text(), QStringLiteral("10"));
    QVERIFY(m_form->gridSubdivisionsEdit->text().isEmpty());

    // A click on the partly checked box shows the grid of both; it is then a plain box.
    clickCheckBox(m_form->showGridCheckbox);
    QVERIFY(stored(m_first)->isGridVisible());
    QVERIFY(stored(m_second)->isGridVisible());
    QCOMPARE(m_form->showGridCheckbox->checkState(), Qt::Checked);
    // The third state may exist only as long as the values differ. If it stayed, the user's next
    // clicks could reach "partly", which cannot be stored.
    QVERIFY(!m_form->showGridCheckbox->isTristate());
    QCOMPARE(stack()->text(0), QStringLiteral("Set Panorama Grid Visibility"));
}

// During a drag the panoramas follow the mouse, but the undo stack must end up with a single step
// that leads back to the colour before the drag.
void tst_PanoramaPropertiesWidget::colourDragIsOneStep()
{
    showForm(panoramas({m_first, m_second}));
    QSignalSpy changes(m_show.panoramas.get(), &Archive::ArrayTransponder::arrayChanged);
    QTest::mouseClick(m_form->backgroundColourButton, Qt::LeftButton);
    ColourPickerWidget *shared = ColourPickerWidget::instance();
    QVERIFY(shared && shared->isVisible());
    ColourPicker *picker = shared->picker();
    picker->setView(ColourPicker::HueSaturationView);
    // The wheel is found by its object name, so renaming it in the picker breaks this test.
    auto *wheel = picker->findChild<HSPicker *>(QStringLiteral("hsPicker"));
    QVERIFY(wheel && wheel->isVisible());
    const QPoint centre = wheel->rect().center();
    press(wheel, centre);
    // Four moves, each a twelfth of the wheel further right and up, ending a third of its size
    // from the centre. Multiplying before dividing keeps the integer rounding from adding up.
    for (int step = 1; step <= 4; ++step)
        dragTo(wheel, centre + QPoint(step * wheel->width() / 12, -step * wheel->height() / 12));
    release(wheel, centre + QPoint(4 * wheel->width() / 12, -4 * wheel->height() / 12));
    Popover::closeAllPopovers();

    // Proves that the moves were stored as they came; a single write at release would also leave
    // one command on the stack.
    QVERIFY(changes.count() > 2);
    QCOMPARE(stack()->count(), 1);
    QCOMPARE(stack()->text(0), QStringLiteral("Set Panorama Background Colour"));
    const RGBData last = shared->colour();
    // Packs the colour as the panorama stores it. The casts keep the shifts unsigned, since an
    // alpha of 255 moved up by 24 bits does not fit a signed int.
    const quint32 argb = quint32(last.a) << 24 | quint32(last.r) << 16 | quint32(last.g) << 8 | last.b;
    QCOMPARE(stored(m_first)->backgroundColour(), argb);
    QCOMPARE(stored(m_second)->backgroundColour(), argb);
    QCOMPARE(m_form->commonBackgroundColour(), argb);
    // One undo takes back the whole drag, to the opaque white that the panorama had at the start.
    stack()->undo();
    QCOMPARE(stored(m_first)->backgroundColour(), 0xffffffffu);
}

// Going away, as the panorama tab's popover contents do, finishes the focused edit and closes
// the open picker: neither may reach the form or edit the location.
void tst_PanoramaPropertiesWidget::formGoesWithItsEditsOpen()
{
    showForm(panoramas({m_first}));
    m_form->activateWindow();
    // Without an active window the name edit would not get real keyboard focus, and destroying the
    // form would not test the loss of it.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    QTest::mouseClick(m_form->gridColourButton, Qt::LeftButton);
    QVERIFY(ColourPickerWidget::instance()->isVisible());
    m_form->nameEdit->setFocus();
    // No Return follows, so this text is still uncommitted when the form is destroyed.
    QTest::keyClicks(m_form->nameEdit, QStringLiteral("Half typed"));
    QVERIFY(m_form->nameEdit->hasFocus());

    // The form goes first and the picker closes after it, so a signal from the picker would find
    // no form to receive it.
    m_form.reset();
    Popover::closeAllPopovers();

    QCOMPARE(stack()->count(), 0);
    QCOMPARE(stored(m_first)->name(), QStringLiteral("Hall"));
}

// Cropping to an image can ask for more than the size limit allows. The form must refuse the whole
// change, not cut it down to the maximum.
void tst_PanoramaPropertiesWidget::sizeLimitIsRefused()
{
    // One pixel over the limit of 16384 in width and far below it in height, so one side is enough
    // for a refusal.
    const QUuid wide = storeImage(QSize(16385, 10));
    editPanorama(m_first, [&](Vesk::Panorama &p) {
        p.setBackgroundImageResource(wide);
        p.setBackgroundImagePath(QStringLiteral("/pictures/wide.png"));
    });
    initialiseStore();
    showForm(panoramas({m_first}));
    // The button depends on there being an image, not on its size; the limit is checked when it is
    // clicked.
    QVERIFY(m_form->cropToImageButton->isEnabled());
    RecordingPrompt prompt;
    const ShowSnapshot::Snapshot before = ShowSnapshot::take();

    QTest::mouseClick(m_form->cropToImageButton, Qt::LeftButton);

    QCOMPARE(prompt.shown.size(), 1);
    QCOMPARE(prompt.shown[0].title, QStringLiteral("Set Panorama Size To Background Image"));
    QCOMPARE(prompt.shown[0].text, QStringLiteral("The new panorama dimensions are too large."));
    QCOMPARE(prompt.shown[0].informativeText, QStringLiteral("The maximum panorama dimensions are 16384 x 16384"));
    QCOMPARE(stack()->count(), 0);
    // Compares the whole location, so a change to some other object or property would show up as
    // well.
    QCOMPARE(ShowSnapshot::take().content(), before.content());
    QCOMPARE(m_form->widthEdit->text(), QStringLiteral("1920"));
}

// A chosen picture the plan scene would not draw is not made the background: the user is told
// why, and nothing is recorded.
void tst_PanoramaPropertiesWidget::refusedPictureIsNotTaken()
{
    const QString wide = m_dir->filePath(QStringLiteral("wide.png"));
    // The message checked below gives the size as 40000 x 2, so the refusal must rest on the
    // dimensions in this header.
    FileTest::writeFile(wide, HostileImages::pngHeader(QSize(40000, 2)));
    showForm(panoramas({m_first}));
    ScriptedFileChooser chooser;
    // One answer that holds one file, for the single time the chooser is expected to open.
    chooser.answers = {{wide}};
    RecordingPrompt prompt;
    const ShowSnapshot::Snapshot before = ShowSnapshot::take();

    QTest::mouseClick(m_form->backgroundImageBrowseButton, Qt::LeftButton);

    // One chooser and one message: the refusal ends the action and does not ask for another file.
    QCOMPARE(chooser.shown.size(), 1);
    QCOMPARE(prompt.shown.size(), 1);
    QCOMPARE(prompt.shown[0].title, QStringLiteral("Select an image"));
    QCOMPARE(prompt.shown[0].text, QStringLiteral("The image cannot be used."));
    QCOMPARE(prompt.shown[0].informativeText,
             QStringLiteral("The image wide.png (40000 x 2 pixels) is larger than the images that are read here."));
    QCOMPARE(stack()->count(), 0);
    QCOMPARE(ShowSnapshot::take().content(), before.content());
    QCOMPARE(m_form->backgroundImageLabel->text(), QStringLiteral("No background set"));
}

void tst_PanoramaPropertiesWidget::showInFolder_data()
{
    QTest::addColumn<Prepare>("prepare");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("missing");

    // Returns a closure with its own copies of the uuid and the path, because it runs later, when
    // the caller's temporaries are gone.
    const auto image = [](const QUuid &uuid, const QString &path) {
        return [uuid, path](Vesk::Panorama &p) {
            p.setBackgroundImageResource(uuid);
            p.setBackgroundImagePath(path);
        };
    };
    // The panorama's path leads nowhere, but the uuid matches a file in the resource folder. That
    // file is the one to be shown.
    QTest::newRow("the store's file inside the resource folder") << Prepare([image](tst_PanoramaPropertiesWidget &t) {
        editPanorama(t.m_first, image(t.storeImage(QSize(64, 48)), QStringLiteral("/pictures/plan.png")));
    }) << true << false;
    // The file exists, so there is no issue to report, but it is outside the resource folder, so
    // the show button stays hidden.
    QTest::newRow("a file outside it") << Prepare([image](tst_PanoramaPropertiesWidget &t) {
        editPanorama(t.m_first, image(QUuid(), t.outside()));
    }) << false << false;
    // The panorama has a uuid, but the resource folder holds no file for it. A uuid alone must not
    // make an outside file eligible.
    QTest::newRow("a file outside it that the store knows") << Prepare([image](tst_PanoramaPropertiesWidget &t) {
        editPanorama(t.m_first, image(QUuid::createUuid(), t.outside()));
    }) << false << false;
    // The text of this path begins with the resource folder, yet it resolves to a file outside.
    // Comparing the start of the path would accept it, so it has to be resolved first.
    QTest::newRow("a path leaving the resource folder") << Prepare([image](tst_PanoramaPropertiesWidget &t) {
        editPanorama(t.m_first, image(QUuid::createUuid(), t.resources() + QStringLiteral("/../outside.png")));
    }) << false << false;
    // The link has the right name in the right folder, but its target is outside. This row fails
    // if the form judges the link's own location.
    QTest::newRow("a link inside the resource folder") << Prepare([image](tst_PanoramaPropertiesWidget &t) {
        const QUuid uuid = QUuid::createUuid();
        const QString link = t.resources() + QStringLiteral("/%1.png").arg(uuid.toString(QUuid::WithoutBraces));
        QVERIFY(QFile::link(t.outside(), link));
        editPanorama(t.m_first, image(uuid, QStringLiteral("/pictures/plan.png")));
    }) << false << false;
    // The path is inside the resource folder but has no file behind it, so the issue button
    // appears and not the show button.
    QTest::newRow("a missing file") << Prepare([image](tst_PanoramaPropertiesWidget &t) {
        editPanorama(t.m_first, image(QUuid(), t.resources() + QStringLiteral("/gone.png")));
    }) << false << true;
}

void tst_PanoramaPropertiesWidget::showInFolder()
{
    QFETCH(Prepare, prepare);
    QFETCH(bool, shown);
    QFETCH(bool, missing);
    QList<QStringList> calls;
    QList<QUrl> opened;
    // Stands in for the desktop's file manager: both functions note what they were given and
    // report success, so no window opens while the tests run.
    Platform::FileManager::Backend backend;
    backend.showItems = [&calls](const QStringList &uris, const QString &) {
        calls << uris;
        return true;
    };
    backend.openFolder = [&opened](const QUrl &folder) {
        opened << folder;
        return true;
    };
    Platform::FileManager::setBackend(backend);
    // Files and references first, then the store that reads them, then the form that asks the
    // store.
    prepare(*this);
    initialiseStore();
    showForm(panoramas({m_first}));
    QCOMPARE(!m_form->backgroundImageShowButton->isHidden(), shown);
    QCOMPARE(!m_form->backgroundImageIssuesButton->isHidden(), missing);

    // Clicked even while hidden: only the store's own file reaches the file manager.
    m_form->backgroundImageShowButton->click();

    // With showItems reporting success, the form has no reason to fall back to opening a folder.
    // click() works on a hidden button too, so a hidden one must do nothing by itself.
    QVERIFY(opened.isEmpty());
    QCOMPARE(calls.size(), shown ? 1 : 0);
    if (shown) {
        QCOMPARE(calls[0].size(), 1);
        const QString file = QUrl(calls[0][0]).toLocalFile();
        // Both sides are resolved, because the temporary folder may itself be reached through a
        // link and the plain paths could then differ.
        QCOMPARE(QFileInfo(file).canonicalPath(), QFileInfo(resources()).canonicalFilePath());
        QVERIFY(QFileInfo(file).isFile());
    }
}

// Each row is one gesture that must produce exactly one command with the given text. The closures
// run inside the test, after init() has made the panoramas and the form.
void tst_PanoramaPropertiesWidget::roundTrip_data()
{
    QTest::addColumn<Prepare>("prepare");
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<QString>("text");

    // Two panoramas of different size and name, so these rows also cover undo giving each its own
    // old value back.
    const Prepare both = [](tst_PanoramaPropertiesWidget &t) { t.showForm(panoramas({t.m_first, t.m_second})); };
    // The first panorama shows an image of the store.
    const Prepare withImage = [](tst_PanoramaPropertiesWidget &t) {
        const QUuid uuid = t.storeImage(QSize(640, 480));
        editPanorama(t.m_first, [&](Vesk::Panorama &p) {
            p.setBackgroundImageResource(uuid);
            p.setBackgroundImagePath(QStringLiteral("/pictures/plan.png"));
        });
        t.initialiseStore();
        t.showForm(panoramas({t.m_first}));
    };
    // Types 99 into the red field and closes the popover, which ends the colour edit. Closing it
    // belongs to the gesture, so that the command is complete before the round trip goes on.
    const auto pickColour = [](ColourButton *button) {
        QTest::mouseClick(button, Qt::LeftButton);
        auto *red = ColourPickerWidget::instance()->picker()->findChild<ColourSpinBox *>(QStringLiteral("redSpinBox"));
        QVERIFY(red);
        red->selectAll();
        QTest::keyClicks(red, QStringLiteral("99"));
        QTest::keyClick(red, Qt::Key_Return);
        Popover::closeAllPopovers();
    };

    QTest::newRow("name") << both << Gesture([](Form &f) { typeInto(f.nameEdit, QStringLiteral("Stage")); })
                          << QStringLiteral("Set Panorama Name");
    QTest::newRow("width typed") << both << Gesture([](Form &f) { typeInto(f.widthEdit, QStringLiteral("800")); })
                                 << QStringLiteral("Set Panorama Width");
    // Uses the single panorama, because an arrow step on the blank height of two different
    // panoramas changes nothing and would record no command.
    QTest::newRow("height by an arrow step") << withImage << Gesture([](Form &f) {
        f.heightEdit->setFocus();
        QTest::keyClick(f.heightEdit, Qt::Key_Up);
    }) << QStringLiteral("Set Panorama Height");
    // The image is 640 x 480 and the panorama 1920 x 1080, so the crop is a real change and a
    // command is recorded.
    QTest::newRow("crop size to image") << withImage << Gesture([](Form &f) {
        QTest::mouseClick(f.cropToImageButton, Qt::LeftButton);
    }) << QStringLiteral("Set Panorama Size To Background Image");
    QTest::newRow("browse for an image") << Prepare([both](tst_PanoramaPropertiesWidget &t) {
        // The store keeps every file it was given; here it knows this one already.
        ShowTest::edit([&] {
            Archive::ObjectPtr<Vesk::ResourceManager> store =
                Archive::editObject(Vesk::ShowArray::UsageTracker, Vesk::FixedObject::ResourceManager, 0);
            // Undo takes the image off the panorama but not out of the store. If the gesture were
            // the first to register the file, the location after undo would differ from the one
            // before.
            store->uuidForFile(t.outside());
        });
        both(t);
    }) << Gesture([this](Form &f) {
        // Made inside the gesture, so it is in place for this one click and gone afterwards.
        ScriptedFileChooser chooser;
        chooser.answers = {{outside()}};
        QTest::mouseClick(f.backgroundImageBrowseButton, Qt::LeftButton);
        QCOMPARE(chooser.shown.size(), 1);
        QCOMPARE(chooser.shown[0].caption, QStringLiteral("Select an image"));
    }) << QStringLiteral("Set Panorama Background Image");
    QTest::newRow("clear the image") << withImage << Gesture([](Form &f) {
        QTest::mouseClick(f.backgroundImageClearButton, Qt::LeftButton);
    }) << QStringLiteral("Set Panorama Background Image");
    // The combo box is enabled only with a common image, so this row needs the panorama that has
    // one.
    QTest::newRow("scale mode") << withImage << Gesture([](Form &f) {
        QTest::keyClick(f.backgroundModeComboBox, Qt::Key_Down);
    }) << QStringLiteral("Set Panorama Background Image Scale Mode");
    QTest::newRow("background colour") << both << Gesture([pickColour](Form &f) {
        pickColour(f.backgroundColourButton);
    }) << QStringLiteral("Set Panorama Background Colour");
    QTest::newRow("grid colour") << both << Gesture([pickColour](Form &f) { pickColour(f.gridColourButton); })
                                 << QStringLiteral("Set Panorama Grid Colour");
    QTest::newRow("grid spacing typed") << both << Gesture([](Form &f) {
        typeInto(f.gridSpacingEdit, QStringLiteral("16"));
    }) << QStringLiteral("Set Panorama Grid Spacing");
    QTest::newRow("grid subdivisions typed") << both << Gesture([](Form &f) {
        typeInto(f.gridSubdivisionsEdit, QStringLiteral("8"));
    }) << QStringLiteral("Set Panorama Grid Subdivisions");
    QTest::newRow("grid visibility") << both << Gesture([](Form &f) {
        clickCheckBox(f.showGridCheckbox);
    }) << QStringLiteral("Set Panorama Grid Visibility");
}

// The set-up runs before the round trip starts, so its direct edits belong to the starting state
// and are not expected to be undone.
void tst_PanoramaPropertiesWidget::roundTrip()
{
    QFETCH(Prepare, prepare);
    QFETCH(Gesture, gesture);
    QFETCH(QString, text);
    prepare(*this);
    // Catches a set-up that stopped half way, since a failed check inside a closure does not end
    // this test.
    QVERIFY(m_form->isVisible());
    const ShowSnapshot::RoundTrip r = ShowSnapshot::roundTrip(stack(), [&] { gesture(*m_form); });
    ShowSnapshot::verifyRoundTrip(r);
    QCOMPARE(stack()->count(), 1);
    QCOMPARE(stack()->text(0), text);
    // The round trip ends with the redo, so the one command is applied again and the index stands
    // after it.
    QCOMPARE(stack()->index(), 1);
}

// Creates the application object that widgets need and runs the slots. The moc include below is
// required because the class with Q_OBJECT is defined in a source file, not in a header.
QTEST_MAIN(tst_PanoramaPropertiesWidget)
#include "tst_panoramapropertieswidget.moc"
