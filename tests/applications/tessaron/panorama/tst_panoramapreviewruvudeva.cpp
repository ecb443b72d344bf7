/*
 * Drives the panorama preview controls as a user would, through the clip picker, the transport
 * buttons and the mode segments, and checks what they ask of the player and which modes they
 * signal. Both kinds of event go into one string list, so a test can compare the order across them
 * as well as the content. init builds two clips, the clip model and the link that reports archive
 * commits; makeControls then adds the controls with a recording player. The last test uses the
 * real player and a generated clip instead. Tests clear the log just before the gesture they
 * measure.
 */
#include "panorama/panoramapreviewruvudeva.h"

#include "gui_kit/searchablecombobox.h"
#include "gui_kit/segmentedcontrol.h"
#include "gui_kit/themeinstallation.h"
#include "media/mediacliplibrarymodel.h"
#include "media/view/previewcontroller.h"
#include "media/view/previewrenderer.h"
#include "media/view/ruvudevawidget.h"
#include "model/mediaclip.h"

#include "../media/folderfixture.h"
#include "../media/librarystrategy.h"
#include "mediatesthelpers.h"
#include "threadtesthelpers.h"

#include "archive/arraytransponder.h"
#include "archive/editing.h"
#include "archive/objectaccess.h"

#include <QLabel>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using MediaWidgets::RuvudevaWidget;

namespace {

// Writes what the transport asks of the player into the log the test shares with the modes sent.
class RecordingPlayer : public MediaWidgets::AbstractController
{
public:
    // The 2000 given to the base is the jump that a click on the forward button later logs as
    // "seek 2000 relative". The log is only borrowed and must outlive the player.
    RecordingPlayer(RuvudevaWidget *transport, QStringList *log) : AbstractController(2000, transport), m_log(log) {}

    // Touches no file, so the tests can name paths such as /media/alpha.mov that need not exist.
    // It succeeds for any path and returns the same 10000.
    qint64 open(const QString &path) override
    {
        *m_log << QStringLiteral("open ") + path;
        return 10000;
    }
    void close() override
    {
        *m_log << QStringLiteral("close");
        m_playing = false;
    }
    void pause() override
    {
        *m_log << QStringLiteral("pause");
        m_playing = false;
    }
    void play() override
    {
        *m_log << QStringLiteral("play");
        m_playing = true;
    }
    // An absolute seek ends after the number and a relative one gets a suffix, so the two cannot
    // be mistaken in a compared log. The position itself is not kept.
    void seek(qint64 position, bool relative) override
    {
        *m_log << QStringLiteral("seek %1%2").arg(position).arg(relative ? QStringLiteral(" relative") : QString());
    }
    // Follows the last of play, pause and close. open and seek leave it alone, so a clip that is
    // open but not started reads as not playing.
    bool isPlaying() const override { return m_playing; }

private:
    QStringList *m_log;
    bool m_playing = false;
};

// Stands in for the canvas: reports each frame it is told of as shown, as the canvas' painting does.
class ShowingTarget : public QWidget
{
public:
    // Given this widget as its target, the renderer has its update events arrive in event() below,
    // which hands them back to it.
    MediaWidgets::BasicPreviewRenderer renderer{5, this};
    int shown = 0;

protected:
    bool event(QEvent *event) override
    {
        // The renderer says whether the event was its own. Those end here with true; everything
        // else must go on to QWidget, or the widget would stop working as one.
        if (renderer.handleUpdateEvent(event)) {
            PreviewFrameSlot &slot = renderer.latestFrame();
            if (slot.onShown) {
                // Counts only frames that carry an onShown callback, so a slot without one neither
                // raises the number nor is reported back.
                ++shown;
                renderer.notifyShown(slot, renderer.size());
            }
            return true;
        }
        return QWidget::event(event);
    }
};

} // namespace

// One instance runs all tests, with init and cleanup around each, so the members below are rebuilt
// per test except for the directory and the real clip in it.
class tst_PanoramaPreviewRuvudeva : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void dualIsSelectedAndSentOnlyAtPlay_data();
    void dualIsSelectedAndSentOnlyAtPlay();
    void modeChange_data();
    void modeChange();
    void anotherClipStopsAndSendsOff();
    void selectClipPlaysFromTheStart_data();
    void selectClipPlaysFromTheStart();
    void removingThePlayingClipEmptiesThePicker();
    void importWhileNoneChosenKeepsThePickerEmpty();
    void clipEdits_data();
    void clipEdits();
    void hidingPauses_data();
    void hidingPauses();
    void clearStopsAndChoosesNothing();
    void clipSortedAboveKeepsPlaying();
    void pickAfterRowsArrivedIsMadeOnce();
    void activatingThePickedClipChoosesItAgain();
    void moveWithoutActivationLeavesNoMark();
    void realPlayerPlaysIntoTheRendererAndStops();

private:
    // The controls with the recording player, or the real one over renderer.
    void makeControls(bool recording = true, AbstractMediaPreviewRenderer *renderer = nullptr);
    // Chooses the clip in the picker as the user does.
    void pick(qint32 clipId);
    qint32 addClip(const QString &name, const QString &path);
    void editClip(qint32 clipId, const std::function<void(MediaClip &)> &change);
    int pickerRowOf(qint32 clipId) const;
    QString pickedText() const { return m_controls->clipPicker()->currentText(); }

    QTemporaryDir m_dir;
    QString m_realClip;
    QStringList m_log;
    // These three depend on each other in this order: the transponder's handler uses the model,
    // and the controls list its clips. Destruction in reverse order, and cleanup, take the
    // controls down first.
    std::unique_ptr<MediaClipLibraryModel> m_model;
    std::unique_ptr<Archive::ArrayTransponder> m_clips;
    std::unique_ptr<PanoramaPreviewRuvudeva> m_controls;
    // Archive ids of the two clips that init adds; -1 is also what currentClip() gives when
    // nothing is chosen.
    qint32 m_alpha = -1;
    qint32 m_beta = -1;
};

void tst_PanoramaPreviewRuvudeva::initTestCase()
{
    QVERIFY(m_dir.isValid());
    installTheme(false);
    m_realClip = m_dir.filePath(QStringLiteral("real.mkv"));
    // Made once for the whole run. The last test relies on its numbers: 10 seconds become a slider
    // maximum of 10000, and 320x180 becomes the renderer's size.
    MediaTest::makeClip(m_realClip, QStringLiteral("testsrc2=size=320x180:rate=25:duration=10"),
                        {QStringLiteral("-c:v"), QStringLiteral("ffv1")});
}

// A location whose library root holds the clips "Alpha" and "Beta", in the program's clip model,
// told of each commit of the clip array before the controls, as the program tells them.
void tst_PanoramaPreviewRuvudeva::init()
{
    ShowTest::openLocation();
    m_alpha = addClip(QStringLiteral("Alpha"), QStringLiteral("/media/alpha.mov"));
    m_beta = addClip(QStringLiteral("Beta"), QStringLiteral("/media/beta.mov"));
    m_model = std::make_unique<MediaClipLibraryModel>(std::make_unique<FolderTest::LibraryStrategy>());
    MediaClipModel::setInstance(m_model.get());
    // Both clips were committed before the transponder below was connected, so the model has to
    // read them here; later changes reach it through the signal.
    m_model->reload();
    m_clips = std::make_unique<Archive::ArrayTransponder>(Vesk::ShowArray::MediaClip, 0);
    // The model must take the change first: the controls look at the picker's rows, and these come
    // from the model.
    connect(m_clips.get(), &Archive::ArrayTransponder::arrayChanged, this, [this](const Archive::ArrayChangeSignal &change) {
        m_model->onMediaClipArrayChange(change);
        // Null until a test calls makeControls, and clips may be added before that, as the real
        // player's test does.
        if (m_controls)
            m_controls->onMediaClipArrayChange(TypedArrayChange<MediaClip>(change));
    });
    // Drops whatever an earlier test's controls wrote, so a test that expects an empty log starts
    // with one.
    m_log.clear();
}

// Takes things down in the reverse order of their use. The transponder goes before the model
// because its handler calls the model without a null check, and the global model pointer is
// withdrawn before the model is destroyed, so it never dangles. The location closes last, when
// nothing built on it is left.
void tst_PanoramaPreviewRuvudeva::cleanup()
{
    m_controls.reset();
    m_clips.reset();
    m_model->waitForAnalyses();
    m_model->clear();
    MediaClipModel::setInstance(nullptr);
    m_model.reset();
    ShowTest::closeLocation();
}

// With recording off, the factory stays empty and the controls make their own player, which the
// last test checks to be a PreviewController. The recording player ignores the renderer it is
// offered, so most tests pass none.
void tst_PanoramaPreviewRuvudeva::makeControls(bool recording, AbstractMediaPreviewRenderer *renderer)
{
    PanoramaPreviewRuvudeva::PlayerFactory factory;
    if (recording)
        factory = [this](AbstractMediaPreviewRenderer *, RuvudevaWidget *transport) {
            return std::make_unique<RecordingPlayer>(transport, &m_log);
        };
    m_controls = std::make_unique<PanoramaPreviewRuvudeva>(renderer, nullptr, factory);
    // Modes are logged as numbers: 0 is Items Only, 1 Panorama Only, 2 Dual, and 3 is what the
    // controls send when the preview stops. The connection follows construction, so a mode sent by
    // the constructor would not be logged.
    connect(m_controls.get(), &PanoramaPreviewRuvudeva::modeChanged, this,
            [this](PanoramaPreviewMode::Mode mode) { m_log << QStringLiteral("mode %1").arg(int(mode)); });
}

// Creates the clip directly under the library root and sets its path within the same edit. The
// path may be empty, which one test uses for a clip that cannot be chosen.
qint32 tst_PanoramaPreviewRuvudeva::addClip(const QString &name, const QString &path)
{
    qint32 id = -1;
    ShowTest::edit([&] {
        id = FolderTest::addClip(name, qint32(Vesk::FixedObject::MediaLibraryRoot));
        Archive::ObjectPtr<MediaClip> clip = Archive::editObject(Vesk::ShowArray::MediaClip, Archive::ObjectId(id), 0);
        clip->setPath(path);
    });
    return id;
}

// change runs inside the edit, on the object opened for writing, so it must do all its work there
// and not keep the reference.
void tst_PanoramaPreviewRuvudeva::editClip(qint32 clipId, const std::function<void(MediaClip &)> &change)
{
    ShowTest::edit([&] {
        Archive::ObjectPtr<MediaClip> clip = Archive::editObject(Vesk::ShowArray::MediaClip, Archive::ObjectId(clipId), 0);
        change(*clip);
    });
}

// Searches by object id and not by text, since names can change. Gives -1 when the clip is not
// listed. Look the row up again after each edit, because a rename or a new clip can move it.
int tst_PanoramaPreviewRuvudeva::pickerRowOf(qint32 clipId) const
{
    return m_controls->clipPicker()->findData(clipId, MediaClipModel::ObjectIdRole, Qt::MatchExactly);
}

// Does both things a user's pick does: the current row moves, then the box reports the activation.
// The controls have to take the pair as one choice, which the tests see as a single "close" and
// "mode 3".
void tst_PanoramaPreviewRuvudeva::pick(qint32 clipId)
{
    SearchableComboBox *picker = m_controls->clipPicker();
    const int row = pickerRowOf(clipId);
    // Ends the helper before a missing clip's -1 reaches setCurrentIndex, which would empty the
    // picker instead of choosing.
    QVERIFY(row >= 0);
    picker->setCurrentIndex(row);
    // QComboBox emits activated only for user interaction, not for setCurrentIndex, so it is
    // emitted by hand.
    Q_EMIT picker->activated(row);
}

// In both rows the mode comes last, after the clip is open and playing. A jump on a stopped
// transport also opens and starts the clip before it seeks.
void tst_PanoramaPreviewRuvudeva::dualIsSelectedAndSentOnlyAtPlay_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("Play") << "play" << QStringList{"open /media/alpha.mov", "play", "mode 2"};
    QTest::newRow("Jump forwards") << "forward"
                                   << QStringList{"open /media/alpha.mov", "play", "seek 2000 relative", "mode 2"};
}

// Walks from fresh controls, with Dual selected, no clip and the transport disabled, to a playing
// clip. The empty log before the pick proves that the selected mode is not sent merely because it
// is selected.
void tst_PanoramaPreviewRuvudeva::dualIsSelectedAndSentOnlyAtPlay()
{
    QFETCH(QString, gesture);
    QFETCH(QStringList, log);
    makeControls();
    SegmentedControl *modes = m_controls->modePicker();
    QCOMPARE(modes->count(), 3);
    QCOMPARE(modes->currentIndex(), 1);
    QCOMPARE(modes->segmentText(1), QStringLiteral("Dual"));
    QCOMPARE(m_controls->selectedMode(), PanoramaPreviewMode::Dual);
    QCOMPARE(m_controls->clipPicker()->currentIndex(), -1);
    QVERIFY(!m_controls->transport()->isEnabled());
    QVERIFY(m_log.isEmpty());

    // Choosing only stops the canvas' preview; the clip opens at Play, and the mode follows it.
    pick(m_alpha);
    QCOMPARE(m_log, (QStringList{"close", "mode 3"}));
    QCOMPARE(m_controls->currentClip(), m_alpha);
    QVERIFY(m_controls->transport()->isEnabled());
    m_log.clear();
    if (gesture == QLatin1String("play"))
        m_controls->transport()->playPauseButton()->click();
    else
        m_controls->transport()->forwardButton()->click();
    QCOMPARE(m_log, log);
    QCOMPARE(m_controls->transport()->state, RuvudevaWidget::Playing);
}

// The segments are not in the order of the mode numbers: segment 0 is mode 0, segment 1 is mode 2
// and segment 2 is mode 1.
void tst_PanoramaPreviewRuvudeva::modeChange_data()
{
    QTest::addColumn<QString>("player");
    QTest::addColumn<int>("segment");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("stopped: nothing") << "stopped" << 0 << QStringList();
    QTest::newRow("paused: Items Only") << "paused" << 0 << QStringList{"mode 0"};
    QTest::newRow("paused: Panorama Only") << "paused" << 2 << QStringList{"mode 1"};
    QTest::newRow("playing: Panorama Only") << "playing" << 2 << QStringList{"mode 1"};
}

// A change of mode is sent while a clip is open, playing or paused, but not while stopped; then it
// is only remembered for the next Play.
void tst_PanoramaPreviewRuvudeva::modeChange()
{
    QFETCH(QString, player);
    QFETCH(int, segment);
    QFETCH(QStringList, log);
    makeControls();
    pick(m_alpha);
    // The first click starts playing. The paused rows need the second click below, since pausing
    // is reached only from playing.
    if (player != QLatin1String("stopped"))
        m_controls->transport()->playPauseButton()->click();
    if (player == QLatin1String("paused")) {
        m_log.clear();
        m_controls->transport()->playPauseButton()->click();
        // Pausing keeps the canvas' mode and its last frame.
        QCOMPARE(m_log, (QStringList{"pause"}));
    }
    m_log.clear();
    m_controls->modePicker()->setCurrentIndex(segment);
    QCOMPARE(m_log, log);
    // Indexed by segment: choosing segment 2 must select mode 1. This also holds in the stopped
    // row, where nothing was sent.
    const QList<int> segmentModes{0, 2, 1};
    QCOMPARE(int(m_controls->selectedMode()), segmentModes.at(segment));
}

void tst_PanoramaPreviewRuvudeva::anotherClipStopsAndSendsOff()
{
    makeControls();
    pick(m_alpha);
    m_controls->transport()->playPauseButton()->click();
    m_log.clear();
    pick(m_beta);
    // The picker's move is the choice, made once.
    QCOMPARE(m_log, (QStringList{"close", "mode 3"}));
    QCOMPARE(m_controls->currentClip(), m_beta);
    // The player already holds the new path although nothing is open; the file is opened only by
    // the Play further down.
    QCOMPARE(m_controls->player()->path(), QStringLiteral("/media/beta.mov"));
    QCOMPARE(m_controls->transport()->state, RuvudevaWidget::Stopped);
    QVERIFY(m_controls->transport()->isEnabled());
    QVERIFY(!m_controls->isOpen());
    m_log.clear();
    m_controls->transport()->playPauseButton()->click();
    QCOMPARE(m_log, (QStringList{"open /media/beta.mov", "play", "mode 2"}));
}

// Even with nothing playing, selectClip first closes and sends mode 3. Only a clip that is listed
// and has a path goes on to open, play and mode 2.
void tst_PanoramaPreviewRuvudeva::selectClipPlaysFromTheStart_data()
{
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("picked");
    QTest::newRow("a listed clip") << "Beta" << QStringList{"close", "mode 3", "open /media/beta.mov", "play", "mode 2"}
                                   << "Beta";
    QTest::newRow("an unknown id chooses none and sends no mode to play")
        << "unknown" << QStringList{"close", "mode 3"} << "";
    QTest::newRow("a clip without a source path chooses none") << "no path" << QStringList{"close", "mode 3"} << "";
}

// An empty picked text stands for no choice, and the checks on the id, the transport's enabled
// state and its playing state all derive from it.
void tst_PanoramaPreviewRuvudeva::selectClipPlaysFromTheStart()
{
    QFETCH(QString, clip);
    QFETCH(QStringList, log);
    QFETCH(QString, picked);
    makeControls();
    // An id that neither clip from init nor the added one is expected to have, for the unknown
    // row.
    qint32 id = 4711;
    if (clip == QLatin1String("Beta"))
        id = m_beta;
    else if (clip == QLatin1String("no path"))
        id = addClip(QStringLiteral("Gamma"), QString());
    // Cleared after Gamma was added, so the log holds only what selectClip causes.
    m_log.clear();
    m_controls->selectClip(quint32(id));
    QCOMPARE(m_log, log);
    QCOMPARE(pickedText(), picked);
    QCOMPARE(m_controls->currentClip(), picked.isEmpty() ? -1 : id);
    QCOMPARE(m_controls->transport()->isEnabled(), !picked.isEmpty());
    QCOMPARE(m_controls->transport()->state, picked.isEmpty() ? RuvudevaWidget::Stopped : RuvudevaWidget::Playing);
}

void tst_PanoramaPreviewRuvudeva::removingThePlayingClipEmptiesThePicker()
{
    makeControls();
    m_controls->selectClip(quint32(m_alpha));
    QVERIFY(m_controls->isOpen());
    m_log.clear();
    ShowTest::edit([&] {
        Archive::removeObject(Vesk::ShowArray::MediaClip,
                              Archive::findObject(Vesk::ShowArray::MediaClip, Archive::ObjectId(m_alpha), 0), 0);
    });
    QCOMPARE(m_controls->clipPicker()->count(), 1);
    // When its current row is removed, QComboBox moves on to a neighbouring row. Here that would
    // be Beta, so the controls have to undo the move; the last check makes sure Beta was not
    // opened on the way.
    QCOMPARE(m_controls->clipPicker()->currentIndex(), -1);
    QCOMPARE(m_controls->currentClip(), -1);
    QVERIFY(!m_controls->isOpen());
    QVERIFY(m_controls->player()->path().isEmpty());
    QVERIFY(!m_controls->transport()->isEnabled());
    QCOMPARE(m_controls->transport()->state, RuvudevaWidget::Stopped);
    // Only the presence of "close" and the final mode are fixed, so the removal may log further
    // entries in between.
    QVERIFY(m_log.contains(QStringLiteral("close")));
    QCOMPARE(m_log.last(), QStringLiteral("mode 3"));
    QVERIFY(!m_log.contains(QStringLiteral("open /media/beta.mov")));
}

// New rows alone must not choose a clip or stop anything: two clips become three, the index stays
// at -1 and the log stays empty.
void tst_PanoramaPreviewRuvudeva::importWhileNoneChosenKeepsThePickerEmpty()
{
    makeControls();
    QCOMPARE(m_controls->clipPicker()->currentIndex(), -1);
    addClip(QStringLiteral("Gamma"), QStringLiteral("/media/gamma.mov"));
    QCOMPARE(m_controls->clipPicker()->count(), 3);
    QCOMPARE(m_controls->clipPicker()->currentIndex(), -1);
    QCOMPARE(m_controls->currentClip(), -1);
    QVERIFY(m_log.isEmpty());
}

// rows gives the picker's texts in their sorted order after the edit. An empty name marks the row
// in which Beta is edited instead of Alpha.
void tst_PanoramaPreviewRuvudeva::clipEdits_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("a rename that moves the clip down the list keeps playing")
        << "Zulu" << "/media/alpha.mov" << QStringList() << QStringList{"Beta", "Zulu"};
    QTest::newRow("a new source path stops and takes it")
        << "Alpha" << "/media/other.mov" << QStringList{"close", "mode 3"} << QStringList{"Alpha", "Beta"};
    QTest::newRow("a rename of another clip keeps playing")
        << "" << "" << QStringList() << QStringList{"Aardvark", "Alpha"};
}

// Alpha plays while a clip is edited. Only a changed source path may stop it, and even then it
// stays chosen, with the new path in the player.
void tst_PanoramaPreviewRuvudeva::clipEdits()
{
    QFETCH(QString, name);
    QFETCH(QString, path);
    QFETCH(QStringList, log);
    QFETCH(QStringList, rows);
    makeControls();
    m_controls->selectClip(quint32(m_alpha));
    m_log.clear();
    if (name.isEmpty()) {
        editClip(m_beta, [](MediaClip &clip) { clip.setName(QStringLiteral("Aardvark")); });
        // Alpha was not touched in this case, so the player must still hold its first path.
        path = QStringLiteral("/media/alpha.mov");
    } else {
        editClip(m_alpha, [&](MediaClip &clip) {
            clip.setName(name);
            clip.setPath(path);
        });
    }
    QCOMPARE(m_log, log);
    QStringList shown;
    for (int row = 0; row < m_controls->clipPicker()->count(); ++row)
        shown << m_controls->clipPicker()->itemText(row);
    QCOMPARE(shown, rows);
    QCOMPARE(m_controls->currentClip(), m_alpha);
    QCOMPARE(m_controls->clipPicker()->currentIndex(), pickerRowOf(m_alpha));
    QCOMPARE(m_controls->player()->path(), path);
    // An empty log means playback was not interrupted, so it also decides whether the clip must
    // still be open and playing.
    QCOMPARE(m_controls->isOpen(), log.isEmpty());
    QCOMPARE(m_controls->transport()->state, log.isEmpty() ? RuvudevaWidget::Playing : RuvudevaWidget::Stopped);
}

void tst_PanoramaPreviewRuvudeva::hidingPauses_data()
{
    QTest::addColumn<bool>("play");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<int>("state");
    QTest::newRow("playing") << true << QStringList{"pause"} << int(RuvudevaWidget::Paused);
    QTest::newRow("stopped stays stopped") << false << QStringList() << int(RuvudevaWidget::Stopped);
}

// Hiding sends a pause but no mode, and the clip stays open. A stopped transport gets no call at
// all.
void tst_PanoramaPreviewRuvudeva::hidingPauses()
{
    QFETCH(bool, play);
    QFETCH(QStringList, log);
    QFETCH(int, state);
    makeControls();
    m_controls->show();
    // hide() has to act on a window that is really on screen, so the test waits for that first.
    QVERIFY(QTest::qWaitForWindowExposed(m_controls.get()));
    pick(m_alpha);
    if (play)
        m_controls->transport()->playPauseButton()->click();
    m_log.clear();
    m_controls->hide();
    QCOMPARE(m_log, log);
    QCOMPARE(int(m_controls->transport()->state), state);
}

// The player closes before mode 3 goes out, as with a change of clip, but here no clip follows and
// the path is emptied.
void tst_PanoramaPreviewRuvudeva::clearStopsAndChoosesNothing()
{
    makeControls();
    m_controls->selectClip(quint32(m_alpha));
    m_log.clear();
    m_controls->clear();
    QCOMPARE(m_log, (QStringList{"close", "mode 3"}));
    QCOMPARE(m_controls->clipPicker()->currentIndex(), -1);
    QCOMPARE(m_controls->currentClip(), -1);
    QVERIFY(m_controls->player()->path().isEmpty());
    QVERIFY(!m_controls->transport()->isEnabled());
}

// A clip that sorts above the playing one moves its row, not the choice.
void tst_PanoramaPreviewRuvudeva::clipSortedAboveKeepsPlaying()
{
    makeControls();
    m_controls->selectClip(quint32(m_beta));
    QVERIFY(m_controls->isOpen());
    m_log.clear();
    // Beta is in row 1, below Alpha. Aardvark sorts to the top and pushes it to row 2, and the
    // picker's index has to follow.
    const int before = pickerRowOf(m_beta);
    addClip(QStringLiteral("Aardvark"), QStringLiteral("/media/aardvark.mov"));
    QCOMPARE(pickerRowOf(m_beta), before + 1);
    QCOMPARE(m_controls->clipPicker()->currentIndex(), before + 1);
    QCOMPARE(m_log, QStringList());
    QCOMPARE(m_controls->currentClip(), m_beta);
    QVERIFY(m_controls->isOpen());
    QCOMPARE(m_controls->transport()->state, RuvudevaWidget::Playing);
}

// Rows that came and went leave the picker's own moves the user's: a pick is still made once.
void tst_PanoramaPreviewRuvudeva::pickAfterRowsArrivedIsMadeOnce()
{
    makeControls();
    const qint32 gamma = addClip(QStringLiteral("Gamma"), QStringLiteral("/media/gamma.mov"));
    ShowTest::edit([&] {
        Archive::removeObject(Vesk::ShowArray::MediaClip,
                              Archive::findObject(Vesk::ShowArray::MediaClip, Archive::ObjectId(gamma), 0), 0);
    });
    // A full reload after the single insertion and removal, so the picker has gone through all
    // three kinds of row change before the pick.
    m_model->reload();
    pick(m_alpha);
    m_controls->transport()->playPauseButton()->click();
    m_log.clear();
    pick(m_beta);
    QCOMPARE(m_log, (QStringList{"close", "mode 3"}));
    QCOMPARE(m_controls->currentClip(), m_beta);
    // And an edit of the clip left before is no reason to drop the new one.
    editClip(m_alpha, [](MediaClip &clip) { clip.setName(QStringLiteral("Alpha 2")); });
    QCOMPARE(m_controls->currentClip(), m_beta);
}

// Only the activation that ends a move is the move's; the next one, on the same clip, chooses it
// again from the start.
void tst_PanoramaPreviewRuvudeva::activatingThePickedClipChoosesItAgain()
{
    makeControls();
    pick(m_alpha);
    m_controls->transport()->playPauseButton()->click();
    QVERIFY(m_controls->isOpen());
    m_log.clear();
    // The index does not move, so activated is the only notice the controls get; the playing clip
    // stops and stays chosen.
    Q_EMIT m_controls->clipPicker()->activated(pickerRowOf(m_alpha));
    QCOMPARE(m_log, (QStringList{"close", "mode 3"}));
    QVERIFY(!m_controls->isOpen());
    QCOMPARE(m_controls->currentClip(), m_alpha);
    m_log.clear();
    // Nothing is open any more, yet the choice is made in full again and logs the same two
    // entries.
    Q_EMIT m_controls->clipPicker()->activated(pickerRowOf(m_alpha));
    QCOMPARE(m_log, (QStringList{"close", "mode 3"}));
    QCOMPARE(m_controls->currentClip(), m_alpha);
}

// A move that no activation followed, then a choice made from outside: the next activation is
// the user's, not the old move's.
void tst_PanoramaPreviewRuvudeva::moveWithoutActivationLeavesNoMark()
{
    makeControls();
    // The move alone already chooses the clip, as the next check shows, while the activation that
    // normally completes it is left out.
    m_controls->clipPicker()->setCurrentIndex(pickerRowOf(m_alpha));
    QCOMPARE(m_controls->currentClip(), m_alpha);
    m_controls->selectClip(quint32(m_beta));
    QVERIFY(m_controls->isOpen());
    m_log.clear();
    // selectClip has put the picker on Beta and started it. If the earlier move were still waiting
    // for its activation, this one would be swallowed and Beta would go on playing.
    Q_EMIT m_controls->clipPicker()->activated(pickerRowOf(m_beta));
    QCOMPARE(m_log, (QStringList{"close", "mode 3"}));
    QVERIFY(!m_controls->isOpen());
}

// Runs the real player from opening to destruction. The target is a local, so the controls are
// reset inside the test, while the renderer they draw into still exists.
void tst_PanoramaPreviewRuvudeva::realPlayerPlaysIntoTheRendererAndStops()
{
    ShowingTarget target;
    const qint32 real = addClip(QStringLiteral("Real"), m_realClip);
    makeControls(false, &target.renderer);
    QCOMPARE(target.renderer.size(), QSize(1920, 1080));
    auto *player = dynamic_cast<MediaWidgets::PreviewController *>(m_controls->player());
    QVERIFY(player);
    // Looping keeps frames coming however long the waits below take against the 10 seconds of
    // clip.
    QVERIFY(player->loop());

    m_controls->selectClip(quint32(real));
    QVERIFY(player->preview()->isOpen());
    QCOMPARE(m_log.last(), QStringLiteral("mode 2"));
    RuvudevaWidget *transport = m_controls->transport();
    QCOMPARE(transport->slider()->maximum(), 10000);
    // Frames reach the renderer, and the shown ones move the slider.
    QTRY_VERIFY_WITH_TIMEOUT(target.shown > 0 && transport->slider()->value() > 0, ThreadTest::StateTimeoutMs);
    QCOMPARE(target.renderer.size(), QSize(320, 180));

    transport->stopButton()->click();
    QCOMPARE(m_log.last(), QStringLiteral("mode 3"));
    QVERIFY(!player->preview()->isOpen());
    // -1 is the emptied renderer, both after Stop and after the controls are destroyed.
    QCOMPARE(target.renderer.writeIndex(), -1);

    // Destroyed while playing: the decoding thread is joined and the renderer emptied first.
    transport->playPauseButton()->click();
    QVERIFY(player->preview()->isOpen());
    // Frames from the first run are already counted, so only a higher number proves that playing
    // started again.
    const int before = target.shown;
    QTRY_VERIFY_WITH_TIMEOUT(target.shown > before, ThreadTest::StateTimeoutMs);
    m_controls.reset();
    QCOMPARE(target.renderer.writeIndex(), -1);
    // Delivers events still queued for the target after the controls are gone; handling them must
    // not reach back into the destroyed player.
    QCoreApplication::processEvents();
}

// Widgets need the QApplication that this macro sets up. The moc file is included because the
// Q_OBJECT class is declared in a source file.
QTEST_MAIN(tst_PanoramaPreviewRuvudeva)
#include "tst_panoramapreviewruvudeva.moc"
