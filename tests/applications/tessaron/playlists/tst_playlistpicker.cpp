/*
 * Checks the widget that picks a playlist from a combo box and sums up its actions. The tests
 * build playlists straight in the archive of an open show, list them in a plain item model and put
 * the picker over that model. They then compare the summary model row by row as short strings,
 * count the change signals and read which inputs are enabled. A playlist has to be stored before
 * the picker is opened on it, because the list is made from the ids.
 */
#include "playlists/playlistpickerwidget.h"
#include "playlists/playlistsummary.h"

#include "../commands/showfixture.h"

#include "gui_kit/archiveobjectmodel.h"
#include "model/delayplayaction.h"
#include "model/intensityplayaction.h"
#include "model/playlistoperations.h"

#include "archive/objectaccess.h"

#include <QComboBox>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

#include <functional>
#include <vector>

using namespace Vesk;

namespace {

// Fills a new playlist: it is given with no actions, no start or end section and no loop.
using Fill = std::function<void(Playlist &)>;

// The position quint32(-1) is the largest there is and means the end of the section, so calls one
// after the other give the actions in that order.
void addDelay(Playlist &playlist, qint32 section, qint32 milliseconds)
{
    DelayPlayAction delay;
    delay.setDelay(milliseconds);
    playlist.insertAction(delay, section, quint32(-1));
}

// The edit runs its function before it returns, so the id is set by the time it is handed back.
// The playlist is filled before it is added, and the archive gets it complete.
Archive::ObjectId addPlaylist(const Fill &fill)
{
    Archive::ObjectId id = Archive::NoObject;
    ShowTest::edit([&] {
        Archive::ObjectPtr<Playlist> playlist(new Playlist);
        fill(*playlist);
        id = VeskOperations::addPlaylist(playlist).first;
    });
    return id;
}

// The summary's rows, a header as its text in brackets and an action as its kind and detail.
QStringList summaryRows(const QStandardItemModel &model)
{
    // A start header reads "[- Start - ]", a delay of two seconds "1 2s" and an intensity of 100
    // "5 100%"; the number is the kind of the row.
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 0);
        const uint kind = index.data(PlaylistSummary::KindRole).toUInt();
        const QString detail = index.data(PlaylistSummary::DetailRole).toString();
        rows << (kind == PlaylistSummary::HeaderKind ? QString("[%1]").arg(detail)
                                                      : QString("%1 %2").arg(kind).arg(detail));
    }
    return rows;
}

} // namespace

// Lets the filling function be a column of test data. The macro specialises a Qt template and so
// has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Fill)

class tst_PlaylistPicker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void summary_data();
    void summary();
    void choosingSignalsOnlyANewPlaylist();
    void readOnly();

private:
    // The picker over a combo model listing the given playlists.
    void open(const std::vector<Archive::ObjectId> &playlists);

    ShowFixture m_show;
    // The picker works on this model by pointer; it has to outlive the picker.
    QStandardItemModel m_playlists;
    std::unique_ptr<PlaylistPickerWidget> m_picker;
};

void tst_PlaylistPicker::init()
{
    m_show.open();
}

// The picker goes first, since it still points to the list; the show is closed last.
void tst_PlaylistPicker::cleanup()
{
    m_picker.reset();
    m_playlists.clear();
    ShowFixture::close();
}

// The combo index of a playlist is its place in the given vector. The picker finds a playlist by
// the id stored under ObjectIdRole, not by the text. The model takes ownership of each item
// appended to it.
void tst_PlaylistPicker::open(const std::vector<Archive::ObjectId> &playlists)
{
    for (const Archive::ObjectId id : playlists) {
        auto *item = new QStandardItem(QString("Playlist %1").arg(id));
        item->setData(uint(id), ArchiveObjectModel::ObjectIdRole);
        m_playlists.appendRow(item);
    }
    m_picker = std::make_unique<PlaylistPickerWidget>(&m_playlists);
}

void tst_PlaylistPicker::summary_data()
{
    QTest::addColumn<Fill>("fill");
    QTest::addColumn<QStringList>("rows");

    // The end section is enabled but empty, so it gets no header, while the main header appears
    // because sections are in use.
    QTest::newRow("start and end on, no end action") << Fill([](Playlist &p) {
        p.enableSection(Playlist::Start);
        p.enableSection(Playlist::End);
        addDelay(p, Playlist::Start, 1000);
        for (const qint32 ms : {2000, 3000, 4000})
            addDelay(p, Playlist::Main, ms);
    }) << QStringList{"[- Start - ]", "1 1s", "[- Main -]", "1 2s", "1 3s", "1 4s"};
    QTest::newRow("no sections: no headers") << Fill([](Playlist &p) {
        addDelay(p, Playlist::Main, 2000);
        IntensityPlayAction intensity;
        intensity.setLevel(100);
        p.insertAction(intensity, Playlist::Main, quint32(-1));
    }) << QStringList{"1 2s", "5 100%"};
    QTest::newRow("a loop's jump is not listed") << Fill([](Playlist &p) {
        addDelay(p, Playlist::Main, 2000);
        p.setLoop(true);
    }) << QStringList{"1 2s"};
    // One enabled section is enough to bring the main header, even when that section itself has
    // nothing to list.
    QTest::newRow("an empty enabled end shows no header") << Fill([](Playlist &p) {
        p.enableSection(Playlist::End);
        addDelay(p, Playlist::Main, 2000);
    }) << QStringList{"[- Main -]", "1 2s"};
    // 90400 rounds down to 1m 30s and 90500 up to 1m 31s. A delay of 0 has an empty detail, which
    // leaves only the kind and a space.
    QTest::newRow("delays to the nearest second") << Fill([](Playlist &p) {
        for (const qint32 ms : {90000, 90400, 90500, 0})
            addDelay(p, Playlist::Main, ms);
    }) << QStringList{"1 1m 30s", "1 1m 30s", "1 1m 31s", "1 "};
}

void tst_PlaylistPicker::summary()
{
    QFETCH(Fill, fill);
    QFETCH(QStringList, rows);
    const Archive::ObjectId id = addPlaylist(fill);
    open({id});

    m_picker->setPlaylist(quint32(id));

    QCOMPARE(summaryRows(*m_picker->summaryModel()), rows);
    // The rows paint, headers and actions alike.
    m_picker->resize(626, 337);
    // grab() renders the widget without showing it, which runs the painting of the rows.
    const QPixmap picture = m_picker->grab();
    QVERIFY(!picture.isNull());
    // Setting this variable to a file path keeps the picture of the one data row named below;
    // without it nothing is written.
    const QString screenshot = qEnvironmentVariable("STRELL_PLAYLIST_PICKER_SCREENSHOT");
    if (!screenshot.isEmpty() && QTest::currentDataTag() == QLatin1String("start and end on, no end action"))
        QVERIFY(picture.save(screenshot));
}

void tst_PlaylistPicker::choosingSignalsOnlyANewPlaylist()
{
    const Archive::ObjectId first = addPlaylist([](Playlist &p) { addDelay(p, Playlist::Main, 1000); });
    const Archive::ObjectId second = addPlaylist([](Playlist &p) { addDelay(p, Playlist::Main, 2000); });
    open({first, second});
    QSignalSpy changed(m_picker.get(), &PlaylistPickerWidget::playlistChanged);
    QComboBox *combo = m_picker->findChild<QComboBox *>("playlistPicker");

    // Setting the playlist from code moves the combo box and fills the summary but sends no
    // signal, so an owner can load a value without being told of a change.
    m_picker->setPlaylist(quint32(second));
    QCOMPARE(combo->currentIndex(), 1);
    m_picker->setPlaylist(quint32(first));
    QCOMPARE(changed.count(), 0);

    // The current playlist chosen again.
    Q_EMIT combo->activated(0);
    QCOMPARE(changed.count(), 0);

    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice by the user. Both
    // steps together imitate such a choice.
    combo->setCurrentIndex(1);
    Q_EMIT combo->activated(1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m_picker->playlist(), quint32(second));
    QCOMPARE(summaryRows(*m_picker->summaryModel()), QStringList{"1 2s"});

    // A playlist the combo box does not list stays chosen, with an empty summary.
    m_picker->setPlaylist(9999);
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(m_picker->playlist(), 9999u);
    QCOMPARE(m_picker->summaryModel()->rowCount(), 0);
    QCOMPARE(changed.count(), 1);
}

void tst_PlaylistPicker::readOnly()
{
    const Archive::ObjectId id = addPlaylist([](Playlist &p) { addDelay(p, Playlist::Main, 1000); });
    open({id});
    const QList<QWidget *> inputs{m_picker->findChild<QComboBox *>("playlistPicker"),
                                  m_picker->findChild<QPushButton *>("newButton"),
                                  m_picker->findChild<QPushButton *>("editButton"),
                                  m_picker->findChild<QPushButton *>("duplicateButton")};
    // Gives one digit for each input in the order of the list above, so "1100" is combo and new
    // enabled, edit and duplicate disabled.
    const auto enabled = [&inputs] {
        QString states;
        for (QWidget *input : inputs)
            states += input->isEnabled() ? '1' : '0';
        return states;
    };
    // combo, new, edit, duplicate
    QCOMPARE(enabled(), QString("1100"));
    // Before this no playlist is chosen, and edit and duplicate have nothing to work on. Choosing
    // one while read-only must not enable them.
    m_picker->setReadOnly(true);
    m_picker->setPlaylist(quint32(id));
    QCOMPARE(enabled(), QString("0000"));
    // The choice made while read-only was kept, so now all four are enabled; taking the choice
    // away disables the last two again.
    m_picker->setReadOnly(false);
    QCOMPARE(enabled(), QString("1111"));
    m_picker->setPlaylist(PlaylistPickerWidget::NoPlaylist);
    QCOMPARE(enabled(), QString("1100"));
}

QTEST_MAIN(tst_PlaylistPicker)
#include "tst_playlistpicker.moc"
