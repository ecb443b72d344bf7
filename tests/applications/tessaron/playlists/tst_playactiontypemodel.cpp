/*
 * Checks the palette of play action types: the seven rows and their roles, what each row drags,
 * what a drop of any payload makes, and how Play media and Delay are switched off and on. Each
 * test gets a new location with one clip, a fake shell and a palette model. Payload rows hold
 * functions that take the test object, since palette, clip and generation exist only after init().
 * Actions are compared as short texts from describe(), so one string covers the kind and its
 * fields.
 */
#include "fakeshellservices.h"
#include "gui_kit/themeinstallation.h"
#include "media/mediaclipfolderrecord.h"
#include "model/delayplayaction.h"
#include "model/intensityplayaction.h"
#include "model/mediaclip.h"
#include "model/timelineplayaction.h"
#include "model/triggerplayaction.h"
#include "playlists/playactionicon.h"
#include "playlists/playactionmimedata.h"
#include "playlists/playactiontypemodel.h"

#include "../commands/showfixture.h"

#include "streams/binaryoutstream.h"
#include "streams/productconstants.h"

#include <QListView>
#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Vesk;

// Declared ahead of its definition because MimeMaker names the class, while the class itself comes
// after the helpers.
class tst_PlayActionTypeModel;
using MimeMaker = std::function<std::unique_ptr<QMimeData>(tst_PlayActionTypeModel &)>;
// Needed for the "make" column, whose type QTest::addColumn and QFETCH look up as a meta-type.
Q_DECLARE_METATYPE(MimeMaker)

namespace {

// Turns an action into one line, so that a single comparison checks kind and fields and a failure
// prints both. A toggle timeline without number or name becomes "timeline 2 -1 ''", and a null
// pointer becomes "none".
QString describe(const PlayAction *action)
{
    if (!action)
        return QStringLiteral("none");
    if (const auto *media = dynamic_cast<const MediaPlayAction *>(action))
        return QStringLiteral("media %1").arg(qint32(media->mediaClipId()));
    if (const auto *delay = dynamic_cast<const DelayPlayAction *>(action))
        return QStringLiteral("delay %1").arg(delay->delay());
    // The quotes keep an empty name visible in the text.
    if (const auto *trigger = dynamic_cast<const TriggerPlayAction *>(action))
        return QStringLiteral("trigger %1 '%2'").arg(qint32(trigger->number())).arg(trigger->name());
    if (const auto *timeline = dynamic_cast<const TimelinePlayAction *>(action))
        return QStringLiteral("timeline %1 %2 '%3'")
            .arg(int(timeline->operation()))
            .arg(qint32(timeline->number()))
            .arg(timeline->name());
    if (const auto *intensity = dynamic_cast<const IntensityPlayAction *>(action))
        return QStringLiteral("intensity %1").arg(intensity->level());
    // Reached by an action that is none of the classes above, so an unexpected kind shows up as a
    // mismatch instead of passing for "none".
    return QStringLiteral("kind %1").arg(int(action->kind()));
}

std::unique_ptr<QMimeData> mimeOf(const QString &type, const QByteArray &bytes)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(type, bytes);
    return data;
}

// With inFolder the clips go one level down and the root has none of its own; otherwise the folder
// becomes the root itself. The generation is the caller's choice, so a payload can be made before
// the clipboard changes and used afterwards.
QByteArray mediaPayload(const QUuid &generation, const QList<qint32> &clips, bool inFolder = false)
{
    MediaClipFolderPayload payload;
    payload.generation = generation;
    MediaClipFolderRecord folder;
    for (const qint32 id : clips)
        folder.clips.push_back(MediaClipRecord{QStringLiteral("clip"), QStringLiteral("/m/a.mov"), id});
    if (inFolder)
        payload.root.folders.push_back(folder);
    else
        payload.root = folder;
    return payload.write();
}

} // namespace

class tst_PlayActionTypeModel : public QObject
{
    Q_OBJECT

public:
    // These accessors are public because the row functions, which are not members, call them.
    // QtTest runs only private slots as tests, so it leaves them alone.
    PlayActionTypeModel &palette() { return *m_palette; }
    Archive::ObjectId clip() const { return m_clip; }
    QUuid generation() const { return m_shell->generation; }

    // The location closed and opened again: a new clipboard generation, the clip at the same id.
    void reopen()
    {
        ShowFixture::close();
        openWithClip();
        // The shell stays the same object across the reopening, so its generation has to be moved
        // on here. Without this call an earlier payload would still match in both generation and
        // clip id.
        m_shell->clipboardChanged();
    }

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void rowsInOrder();
    void payloads_data();
    void payloads();
    void entriesMakeDefaultActions_data();
    void entriesMakeDefaultActions();
    void mainOnlyTypesDisabled();
    void typeTextsAndIcons();
    void iconsFollowTheKind();

private:
    // Shared by init() and reopen(), so both leave one clip in the location and m_clip up to date.
    void openWithClip()
    {
        m_show.open();
        ShowTest::edit([&] { m_clip = ShowTest::add(ShowArray::MediaClip, new MediaClip); });
    }

    ShowFixture m_show;
    Archive::ObjectId m_clip = Archive::NoObject;
    std::unique_ptr<FakeShellServices> m_shell;
    std::unique_ptr<PlayActionTypeModel> m_palette;
};

// QtTest runs this once, before the first init(), so the theme stays installed for all tests.
void tst_PlayActionTypeModel::initTestCase()
{
    installTheme(false);
}

// The shell exists before the model is made, and cleanup() releases them in the opposite order,
// with the location closed last.
void tst_PlayActionTypeModel::init()
{
    openWithClip();
    m_shell = std::make_unique<FakeShellServices>();
    m_palette = std::make_unique<PlayActionTypeModel>();
}

void tst_PlayActionTypeModel::cleanup()
{
    m_palette.reset();
    m_shell.reset();
    ShowFixture::close();
}

void tst_PlayActionTypeModel::rowsInOrder()
{
    // Row order is not kind order: Master intensity with kind 5 stands before the three timeline
    // rows with kind 4. The invalid QVariant in sub means that the row has no sub value, which is
    // different from the 0 of Start timeline.
    const struct
    {
        const char *text;
        uint kind;
        QVariant sub;
    } rows[] = {
        {"Play media", 0, {}},      {"Delay", 1, {}},          {"Fire trigger", 3, {}},
        {"Master intensity", 5, {}}, {"Start timeline", 4, 0u}, {"Release timeline", 4, 1u},
        {"Toggle timeline", 4, 2u},
    };
    QCOMPARE(m_palette->rowCount(), 7);
    for (int row = 0; row < 7; ++row) {
        const QModelIndex index = m_palette->index(row, 0);
        QCOMPARE(index.data().toString(), QString::fromLatin1(rows[row].text));
        QCOMPARE(index.data(PlayActionTypeModel::KindRole).toUInt(), rows[row].kind);
        QCOMPARE(index.data(PlayActionTypeModel::SubRole), rows[row].sub);
        // 37 is 1 + 4 + 32, that is Qt::ItemIsSelectable, Qt::ItemIsDragEnabled and
        // Qt::ItemIsEnabled. Drops and editing are not among them.
        QCOMPARE(int(m_palette->flags(index)), 37);
        QVERIFY2(!index.data(Qt::DecorationRole).value<QIcon>().pixmap(16, 16).isNull(), rows[row].text);
    }
    // The palette is a drag source only: entries are copied out and nothing can be dropped on it.
    QCOMPARE(m_palette->supportedDragActions(), Qt::CopyAction);
    QCOMPARE(m_palette->supportedDropActions(), Qt::IgnoreAction);
}

void tst_PlayActionTypeModel::payloads_data()
{
    QTest::addColumn<MimeMaker>("make");
    // The palette's own drags: the exact type and bytes; empty for the other rows.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("action");

    // Only the row number is captured. The model is asked when the test runs, because the palette
    // of that row does not exist while the rows are collected.
    const auto palette = [](int row) {
        return MimeMaker([row](tst_PlayActionTypeModel &t) {
            return std::unique_ptr<QMimeData>(t.palette().mimeData({t.palette().index(row, 0)}));
        });
    };
    const auto raw = [](const QString &type, const QByteArray &bytes) {
        return MimeMaker([type, bytes](tst_PlayActionTypeModel &) { return mimeOf(type, bytes); });
    };
    const QString any = PlayActionMime::anyType();
    const QString main = PlayActionMime::mainType();
    const QString media = PlayActionMime::mediaClipFoldersType();

    // Row 6 has kind 4 and sub 2, so its drag is the two bytes 04 02; entries without a sub value
    // drag the kind byte alone. Only Play media and Delay travel under the main type.
    QTest::newRow("palette: Toggle timeline") << palette(6) << any << QByteArray("\x04\x02", 2) << "timeline 2 -1 ''";
    QTest::newRow("palette: Delay") << palette(1) << main << QByteArray("\x01", 1) << "delay 0";
    // The length is given because a zero byte would otherwise end the string, and the payload
    // would come out empty.
    QTest::newRow("palette: Play media") << palette(0) << main << QByteArray("\x00", 1) << "media -1";
    QTest::newRow("palette: Fire trigger") << palette(2) << any << QByteArray("\x03", 1) << "trigger -1 ''";
    QTest::newRow("palette: Master intensity") << palette(3) << any << QByteArray("\x05", 1) << "intensity 100";
    QTest::newRow("palette: Start timeline") << palette(4) << any << QByteArray("\x04\x00", 2) << "timeline 0 -1 ''";
    QTest::newRow("palette: Release timeline") << palette(5) << any << QByteArray("\x04\x01", 2) << "timeline 1 -1 ''";

    // From here on type and bytes are empty, so the test checks only what a drop makes. 2, 7 and
    // -1 are not kinds the palette offers.
    QTest::newRow("kind 2") << raw(any, QByteArray("\x02", 1)) << QString() << QByteArray() << "none";
    QTest::newRow("kind 7") << raw(any, QByteArray("\x07", 1)) << QString() << QByteArray() << "none";
    QTest::newRow("kind -1") << raw(any, QByteArray("\xff", 1)) << QString() << QByteArray() << "none";
    // Kind 4 needs its second byte, and that byte must be 0, 1 or 2. The other kinds must end
    // after the first byte, as the row with a byte after a delay shows.
    QTest::newRow("a one-byte timeline") << raw(any, QByteArray("\x04", 1)) << QString() << QByteArray() << "none";
    QTest::newRow("timeline operation 3") << raw(any, QByteArray("\x04\x03", 2)) << QString() << QByteArray() << "none";
    QTest::newRow("a byte after a delay") << raw(main, QByteArray("\x01\x00", 2)) << QString() << QByteArray() << "none";
    QTest::newRow("empty") << raw(any, QByteArray()) << QString() << QByteArray() << "none";
    // Byte 03 is dragged by the palette under the other type, yet it is read under the main type
    // as well: the bytes decide the kind.
    QTest::newRow("the type does not restrict the kind")
        << raw(main, QByteArray("\x03", 1)) << QString() << QByteArray() << "trigger -1 ''";
    // The same MIME type, but with an action written by BinaryOutStream instead of the palette's
    // one or two bytes. The palette's reader does not take that form.
    QTest::newRow("the stream form of the landed kind") << MimeMaker([](tst_PlayActionTypeModel &) {
        DelayPlayAction delay;
        delay.setDelay(4500);
        BinaryOutStream stream(Archive::currentFormatVersion);
        stream.openBuffer();
        stream.writeObject(&delay);
        return mimeOf(PlayActionMime::anyType(), stream.takeBuffer());
    }) << QString() << QByteArray() << "none";
    // The text holds the same byte as a Delay drag, so the format is what makes the difference.
    QTest::newRow("plain text") << MimeMaker([](tst_PlayActionTypeModel &) {
        auto data = std::make_unique<QMimeData>();
        data->setText(QStringLiteral("\x01"));
        return data;
    }) << QString() << QByteArray() << "none";

    // The first clip added has id 0, hence "media 0". The media library rows below that are
    // refused give "media -1", a media action without a clip, and not "none".
    QTest::newRow("one clip of the open location") << MimeMaker([media](tst_PlayActionTypeModel &t) {
        return mimeOf(media, mediaPayload(t.generation(), {qint32(t.clip())}));
    }) << QString() << QByteArray() << "media 0";
    // The bytes are made before reopen(), so they hold the old generation while the clip id in
    // them exists again.
    QTest::newRow("the same drag after reopening") << MimeMaker([media](tst_PlayActionTypeModel &t) {
        const QByteArray bytes = mediaPayload(t.generation(), {qint32(t.clip())});
        t.reopen();
        return mimeOf(media, bytes);
    }) << QString() << QByteArray() << "media -1";
    // Naming the same clip twice still counts as two clips, so none is chosen.
    QTest::newRow("two clips") << MimeMaker([media](tst_PlayActionTypeModel &t) {
        return mimeOf(media, mediaPayload(t.generation(), {qint32(t.clip()), qint32(t.clip())}));
    }) << QString() << QByteArray() << "media -1";
    QTest::newRow("one clip in a folder") << MimeMaker([media](tst_PlayActionTypeModel &t) {
        return mimeOf(media, mediaPayload(t.generation(), {qint32(t.clip())}, true));
    }) << QString() << QByteArray() << "media -1";
    QTest::newRow("a clip the location lacks") << MimeMaker([media](tst_PlayActionTypeModel &t) {
        return mimeOf(media, mediaPayload(t.generation(), {42}));
    }) << QString() << QByteArray() << "media -1";
    QTest::newRow("a cut media payload") << MimeMaker([media](tst_PlayActionTypeModel &t) {
        return mimeOf(media, mediaPayload(t.generation(), {qint32(t.clip())}).chopped(1));
    }) << QString() << QByteArray() << "media -1";
    // With both formats present the media library payload wins; if the delay byte were read first,
    // the result would be "delay 0".
    QTest::newRow("media beside a delay") << MimeMaker([media, main](tst_PlayActionTypeModel &t) {
        std::unique_ptr<QMimeData> data = mimeOf(media, mediaPayload(t.generation(), {qint32(t.clip())}));
        data->setData(main, QByteArray("\x01", 1));
        return data;
    }) << QString() << QByteArray() << "media 0";
}

// What the palette drags, and what a drop of any payload makes.
void tst_PlayActionTypeModel::payloads()
{
    QFETCH(MimeMaker, make);
    QFETCH(QString, type);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, action);
    const std::unique_ptr<QMimeData> data = make(*this);
    QVERIFY(data);
    // Set only for the palette's own drags. Comparing the whole format list also proves that no
    // second format is offered, and the hex form keeps zero bytes readable in a failure.
    if (!type.isEmpty()) {
        QCOMPARE(data->formats(), QStringList{type});
        QCOMPARE(data->data(type).toHex(' '), bytes.toHex(' '));
    }
    QCOMPARE(describe(PlayActionTypeModel::actionForMimeData(data.get()).get()), action);
    const bool media = data->hasFormat(PlayActionMime::mediaClipFoldersType());
    // The clip id is expected only when a media library payload was accepted. Play media dragged
    // from the palette has no such format and gives -1, as do the refused payloads.
    QCOMPARE(PlayActionTypeModel::singleMediaClipId(data.get()),
             media && action == "media 0" ? qint32(m_clip) : -1);
}

void tst_PlayActionTypeModel::entriesMakeDefaultActions_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("action");
    // In row order, matching the table in rowsInOrder(). These are the defaults of a new action:
    // no clip, number or name is -1 or empty, the delay is 0 and the intensity 100.
    const char *const actions[] = {"media -1",         "delay 0",          "trigger -1 ''",   "intensity 100",
                                   "timeline 0 -1 ''", "timeline 1 -1 ''", "timeline 2 -1 ''"};
    for (int row = 0; row < 7; ++row)
        QTest::addRow("row %d", row) << row << QString::fromLatin1(actions[row]);
    QTest::newRow("no index") << -1 << "none";
}

void tst_PlayActionTypeModel::entriesMakeDefaultActions()
{
    QFETCH(int, row);
    QFETCH(QString, action);
    // Row -1 stands for an invalid index, for which the model must return no action.
    const QModelIndex index = row < 0 ? QModelIndex() : m_palette->index(row, 0);
    QCOMPARE(describe(m_palette->actionForIndex(index).get()), action);
}

// While the start or end section is shown, Play media and Delay can be neither selected nor
// dragged; the other entries stay as they were.
void tst_PlayActionTypeModel::mainOnlyTypesDisabled()
{
    // The spy has to exist before the first change, or the signals counted below would be missed.
    QSignalSpy changed(m_palette.get(), &QAbstractItemModel::dataChanged);
    m_palette->setMainOnlyTypesDisabled(true);
    QVERIFY(m_palette->mainOnlyTypesDisabled());
    // Two signals for the two rows whose flags change.
    QCOMPARE(changed.count(), 2);
    for (int row = 0; row < 7; ++row) {
        const QModelIndex index = m_palette->index(row, 0);
        // Rows 0 and 1 are Play media and Delay. They lose all flags, while the others keep 37.
        QCOMPARE(int(m_palette->flags(index)), row < 2 ? 0 : 37);
        // Asks the model directly, without a view, so a disabled entry must give no data even if
        // the flags are not consulted first.
        const std::unique_ptr<QMimeData> data(m_palette->mimeData({index}));
        QCOMPARE(bool(data), row >= 2);
    }
    // Real clicks show that the flags take effect in a view: the one on Delay selects nothing, the
    // one on Fire trigger does. The view does not own the model and is destroyed before cleanup()
    // resets it.
    QListView view;
    view.setModel(m_palette.get());
    view.show();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(m_palette->index(1, 0)).center());
    QVERIFY(!view.selectionModel()->hasSelection());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(m_palette->index(2, 0)).center());
    QVERIFY(view.selectionModel()->isSelected(m_palette->index(2, 0)));

    // Setting the value it already has must not emit again, so the count stays at 2. Switching
    // back adds two signals and makes 4.
    m_palette->setMainOnlyTypesDisabled(true);
    QCOMPARE(changed.count(), 2);

    m_palette->setMainOnlyTypesDisabled(false);
    QCOMPARE(changed.count(), 4);
    for (int row = 0; row < 7; ++row)
        QCOMPARE(int(m_palette->flags(m_palette->index(row, 0))), 37);
    const std::unique_ptr<QMimeData> delay(m_palette->mimeData({m_palette->index(1, 0)}));
    QVERIFY(delay);

    // Two entries at once drag nothing.
    const std::unique_ptr<QMimeData> two(m_palette->mimeData({m_palette->index(2, 0), m_palette->index(3, 0)}));
    // Rows 2 and 3 can each be dragged alone, so the number of indexes is what gives null here.
    QVERIFY(!two);
}

void tst_PlayActionTypeModel::typeTextsAndIcons()
{
    // The extra parentheses keep the comma inside the braces from splitting the macro argument.
    QCOMPARE((PlayActionType{4, 1}).text(), QString("Release timeline"));
    QCOMPARE((PlayActionType{0, PlayActionType::NoSub}).text(), QString("Play media"));
    QVERIFY(!(PlayActionType{4, 2}).icon().isNull());
    // A pair that is not in the palette gives an empty text or a null icon. That holds for the
    // kinds 9 and 2, for a timeline with operation 3 and for a timeline without any operation.
    QCOMPARE((PlayActionType{9, PlayActionType::NoSub}).text(), QString());
    QVERIFY((PlayActionType{9, PlayActionType::NoSub}).icon().isNull());
    QVERIFY((PlayActionType{4, 3}).icon().isNull());
    QVERIFY((PlayActionType{4, PlayActionType::NoSub}).icon().isNull());
    QVERIFY((PlayActionType{2, PlayActionType::NoSub}).icon().isNull());

    // Every default action of the palette names its own entry again.
    for (int row = 0; row < m_palette->rowCount(); ++row) {
        // Goes from entry to action and back. Row 5 makes a timeline action with operation 1,
        // which must lead to "Release timeline" and sub 1 again.
        const std::unique_ptr<PlayAction> action = m_palette->actionForIndex(m_palette->index(row, 0));
        const PlayActionType type = PlayActionType::of(*action);
        QCOMPARE(type.text(), m_palette->index(row, 0).data().toString());
        // Compared as well as the text, so that NoSub has to come back for the entries without a
        // sub value.
        QCOMPARE(type.sub, m_palette->typeAt(m_palette->index(row, 0)).sub);
    }
}

void tst_PlayActionTypeModel::iconsFollowTheKind()
{
    QStringList seen;
    // Keys are hashes of the rendered pixels, so two icons count as equal when they look the same,
    // even if they are separate QIcon objects. An icon that renders nothing gives an empty key.
    const auto key = [](const PlayAction &action) {
        const QImage image = playActionIcon(action).pixmap(32, 32).toImage();
        return image.isNull() ? QString() : QString::number(qHashBits(image.constBits(), size_t(image.sizeInBytes())));
    };
    std::vector<std::unique_ptr<PlayAction>> actions;
    actions.emplace_back(new MediaPlayAction);
    actions.emplace_back(new DelayPlayAction);
    actions.emplace_back(new TriggerPlayAction);
    actions.emplace_back(new IntensityPlayAction);
    // The timeline operations go in as separate actions, because each has its own icon although
    // the kind is the same. With the four other kinds this makes seven keys that must all differ.
    for (const auto operation : {TimelinePlayAction::Start, TimelinePlayAction::Release, TimelinePlayAction::Toggle}) {
        auto *timeline = new TimelinePlayAction;
        timeline->setOperation(operation);
        actions.emplace_back(timeline);
    }
    for (const auto &action : actions) {
        const QString k = key(*action);
        QVERIFY2(!k.isEmpty(), "every kind has an icon");
        QVERIFY2(!seen.contains(k), "no two kinds or timeline commands share one");
        seen << k;
    }
}

// Supplies main(). The moc output included after it needs the full class definition, which exists
// only in this .cpp file.
QTEST_MAIN(tst_PlayActionTypeModel)
#include "tst_playactiontypemodel.moc"
