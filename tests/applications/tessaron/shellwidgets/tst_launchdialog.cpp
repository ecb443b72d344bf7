/*
 * Plays user input against the launch dialog and checks its result code, chosen path, recent rows
 * and the loop that hands choices to a handler. Small factories build Action closures, which a
 * data table can store before any dialog exists. Because exec() and run() block, ShowScript
 * watches for the dialog's Show event and plays one action from inside the event loop, with a
 * fallback that rejects a dialog left open. For run(), RecordingHandler logs each choice and
 * answers from a prepared list, and the calls and number of shows are compared afterwards. The
 * files used are created once in a temporary directory.
 */
#include "gui_kit/commandbutton.h"
#include "shellwidgets/captionedpixmap.h"
#include "shellwidgets/fileopenedevent.h"
#include "shellwidgets/launchdialog.h"
#include "shellwidgets/launchdialoghandler.h"
#include "shellwidgets/recentfiledelegate.h"
#include "shellwidgets/recentfiles.h"

#include "recordingprompt.h"

#include <QFileOpenEvent>
#include <QListView>
#include <QMenu>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

using Action = std::function<void(LaunchDialog &)>;

// Found by object name and type; the result is null if no child fits, and the helpers below use it
// unchecked.
QListView *recentList(LaunchDialog &dialog)
{
    return dialog.findChild<QListView *>(QStringLiteral("recentFileList"));
}

CommandButton *button(LaunchDialog &dialog, const char *name)
{
    return dialog.findChild<CommandButton *>(QLatin1String(name));
}

Action click(const char *name)
{
    // The button is looked up when the action runs, since the dialog does not exist yet when the
    // table is filled. Only the pointer to the name is captured, so pass a string literal or
    // something else that outlives the action.
    return [name](LaunchDialog &dialog) { QTest::mouseClick(button(dialog, name), Qt::LeftButton); };
}

Action key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The key goes to the recent list, which has the focus in a freshly shown dialog, and so takes
    // the path of a real key press.
    return [key, modifiers](LaunchDialog &dialog) { QTest::keyClick(recentList(dialog), key, modifiers); };
}

Action activateRow(int row)
{
    return [row](LaunchDialog &dialog) {
        QListView *list = recentList(dialog);
        // Emitting the signal directly tests the dialog's reaction alone, whatever mouse or key
        // gesture activates an item on the platform.
        Q_EMIT list->activated(list->model()->index(row, 0));
    };
}

Action doubleClickRow(int row)
{
    return [row](LaunchDialog &dialog) {
        QListView *list = recentList(dialog);
        Q_EMIT list->doubleClicked(list->model()->index(row, 0));
    };
}

// As the guide says to open a recent location: a double click with the mouse on its row.
Action mouseDoubleClickRow(int row)
{
    return [row](LaunchDialog &dialog) {
        QListView *list = recentList(dialog);
        const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
        // The view ties a double click to the row pressed before it; without this click the second
        // event would be taken as a mere press.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    };
}

// Or the row selected and Return pressed.
Action returnOnRow(int row)
{
    return [row](LaunchDialog &dialog) {
        QListView *list = recentList(dialog);
        list->setFocus();
        // Return acts on the current row, so that has to be set before the key is sent.
        list->setCurrentIndex(list->model()->index(row, 0));
        QTest::keyClick(list, Qt::Key_Return);
    };
}

// The standard key of an action on this platform, as a key event's key and modifiers.
Action standardKey(QKeySequence::StandardKey which)
{
    return [which](LaunchDialog &dialog) {
        // value(0) takes the first binding and gives an empty sequence where the platform has
        // none. Use this only for keys that are bound on the test platform.
        const int combined = QKeySequence(QKeySequence::keyBindings(which).value(0))[0];
        // The number holds the modifiers in its high bits and the key below them. Ctrl+N is
        // 0x04000000 | 0x4E, which the two masks split into Key_N and ControlModifier.
        QTest::keyClick(recentList(dialog), Qt::Key(combined & ~Qt::KeyboardModifierMask),
                        Qt::KeyboardModifiers(combined & Qt::KeyboardModifierMask));
    };
}

// Records each choice and answers from a list (false when it runs out).
class RecordingHandler : public LaunchDialogHandler
{
public:
    bool launchNew() override { return answer(QStringLiteral("new")); }
    bool launchOpen(const QString &path) override { return answer(QStringLiteral("open:") + path); }
    bool launchBrowse() override { return answer(QStringLiteral("browse")); }
    bool launchExit() override { return answer(QStringLiteral("exit")); }
    bool launchOther(int result) override { return answer(QStringLiteral("other:%1").arg(result)); }

    QStringList calls;
    QList<bool> answers;

private:
    bool answer(const QString &call)
    {
        calls.append(call);
        // Answers are used up in the order of the calls. The default of false means "not done",
        // which makes run() show the dialog again.
        return answers.isEmpty() ? false : answers.takeFirst();
    }
};

// Plays one action each time the dialog is shown; rejects it when the script has run out, so a
// loop that shows the dialog too often ends and is seen in the show count.
class ShowScript : public QObject
{
public:
    // The queued actions use this object, so it has to live while the dialog's event loop runs.
    // Create it after the dialog and before exec() or run().
    ShowScript(LaunchDialog &dialog, QList<Action> actions) : m_dialog(dialog), m_actions(std::move(actions))
    {
        dialog.installEventFilter(this);
    }

    int shows = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_dialog && event->type() == QEvent::Show) {
            ++shows;
            Action action = m_actions.isEmpty() ? Action([](LaunchDialog &d) { d.reject(); }) : m_actions.takeFirst();
            // A copy for the timers below, as the member moves on with the next show.
            const int show = shows;
            // The Show event arrives before exec() starts waiting. The zero timer puts the action
            // off until that event loop runs, so that ending the dialog also ends the wait.
            QTimer::singleShot(0, &m_dialog, [this, action, show] {
                action(m_dialog);
                // An action that failed to end the dialog would leave exec() waiting for ever:
                // reject instead, so the test fails on the result.
                QTimer::singleShot(0, &m_dialog, [this, show] {
                    // An action may have ended this show and the loop may have opened the next one
                    // already. Then shows is 2 while show is still 1, and the new showing is left
                    // to its own action.
                    if (shows == show && m_dialog.isVisible())
                        m_dialog.reject();
                });
            });
        }
        // The event is only observed; the dialog still has to handle it.
        return false;
    }

private:
    LaunchDialog &m_dialog;
    QList<Action> m_actions;
};

} // namespace

// Lets QVariant, and with it addColumn and QFETCH, carry an Action. The macro has to stand outside
// the unnamed namespace and before the first use in a table.
Q_DECLARE_METATYPE(Action)

class tst_LaunchDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void form();
    void buttonsShowTheirIcons();
    void rows_data();
    void rows();
    void results_data();
    void results();
    void loop_data();
    void loop();
    void otherMouseButtonsAreSwallowed();
    void contextMenuRemovesFromList();
    void contextMenuOnPlaceholderShowsNothing();
    void listFollowsRecentFiles();
    void captionedPixmapSize_data();
    void captionedPixmapSize();
    void delegateIconFallback();

private:
    // canonicalFilePath returns an empty string for a file that does not exist, so this works only
    // for the two files made in initTestCase. Added and expected paths both come from here, so
    // links in the temporary path make no difference.
    QString file(const QString &name) const { return QFileInfo(m_dir.filePath(name)).canonicalFilePath(); }
    // "two.tsn" ends up first.
    void addBothFiles(RecentFiles &recent) const
    {
        recent.add(file(QStringLiteral("one.tsn")));
        recent.add(file(QStringLiteral("two.tsn")));
    }

    QTemporaryDir m_dir;
};

void tst_LaunchDialog::initTestCase()
{
    QVERIFY(m_dir.isValid());
    for (const char *name : {"one.tsn", "two.tsn"}) {
        QFile out(m_dir.filePath(QLatin1String(name)));
        // Opening for writing creates the file. It stays empty, as it only needs to exist.
        QVERIFY(out.open(QIODevice::WriteOnly));
    }
}

// Each button draws its icon at 32 x 32 at its left, centred vertically: a corner of the picture
// shows on the laid-out button.
void tst_LaunchDialog::buttonsShowTheirIcons()
{
    RecentFiles recent;
    LaunchDialog dialog(&recent);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    for (const char *name : {"newButton", "openButton", "exitButton"}) {
        CommandButton *b = button(dialog, name);
        QVERIFY2(b, name);
        const QImage icon = b->icon().pixmap(32, 32).toImage();
        QCOMPARE(icon.size(), QSize(32, 32));
        const QImage drawn = b->grab().toImage();
        // At least 52 pixels, which leaves 10 or more above and below the icon.
        QVERIFY2(drawn.height() >= 32 + 20, name);
        // With a height of 60 the icon starts at (10, 14), so the two probes below read (14, 18)
        // and (37, 41) of the button.
        const QPoint corner(10, (drawn.height() - 32) / 2);
        // The probes sit 4 pixels in from opposite corners of the picture (4 and 27 of 0 to 31),
        // so both its position and its extent are covered.
        QCOMPARE(drawn.pixelColor(corner + QPoint(4, 4)), icon.pixelColor(4, 4));
        QCOMPARE(drawn.pixelColor(corner + QPoint(27, 27)), icon.pixelColor(27, 27));
    }
}

void tst_LaunchDialog::form()
{
    RecentFiles recent;
    LaunchDialog dialog(&recent);
    // Checked before show(), so the size is the dialog's own and not one given by the window
    // system.
    QCOMPARE(dialog.size(), QSize(660, 424));
    QVERIFY(dialog.isModal());
    QVERIFY(dialog.windowTitle().isEmpty());
    QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
    QVERIFY(dialog.windowFlags() & Qt::WindowCloseButtonHint);

    const QList<std::tuple<const char *, QString, QString>> buttons{
        {"newButton", "New...", "Create a new file"},
        {"openButton", "Open...", "Browse for an existing file"},
        {"exitButton", "Exit", "Close the application"}};
    for (const auto &[name, text, description] : buttons) {
        CommandButton *b = button(dialog, name);
        QVERIFY2(b, name);
        QCOMPARE(b->text(), text);
        QCOMPARE(b->description(), description);
        QCOMPARE(b->iconSize(), QSize(32, 32));
        QVERIFY(!b->icon().isNull());
    }
    // The texts set here differ from the defaults above, and each must reach the button of its own
    // identifier.
    dialog.setButtonDescription(LaunchDialog::NewButton, QStringLiteral("Create a new location"));
    dialog.setButtonDescription(LaunchDialog::OpenButton, QStringLiteral("Browse for an existing location"));
    dialog.setButtonDescription(LaunchDialog::ExitButton, QStringLiteral("Leave"));
    QCOMPARE(button(dialog, "newButton")->description(), QStringLiteral("Create a new location"));
    QCOMPARE(button(dialog, "openButton")->description(), QStringLiteral("Browse for an existing location"));
    QCOMPARE(button(dialog, "exitButton")->description(), QStringLiteral("Leave"));
    QVERIFY(recentList(dialog)->hasMouseTracking());
    QVERIFY(dialog.findChild<CaptionedPixmap *>(QStringLiteral("headerLabel")));

    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The focus widget is known only once the window is up and active, hence this check comes
    // after the wait.
    QCOMPARE(QApplication::focusWidget(), recentList(dialog));
}

void tst_LaunchDialog::rows_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("placeholder");
    QTest::addColumn<bool>("withList");

    QTest::newRow("empty list shows the browse row") << QStringList() << QStringList{"Browse for an existing file..."}
                                                     << true << true;
    // Files are added from left to right and listed in reverse, so the last one added comes first.
    QTest::newRow("files, most recent first") << QStringList{"one.tsn", "two.tsn"}
                                              << QStringList{"two.tsn", "one.tsn"} << false << true;
    // Here the dialog gets a null pointer instead of an empty list, and must show the same single
    // row.
    QTest::newRow("no list shows the browse row") << QStringList() << QStringList{"Browse for an existing file..."}
                                                  << true << false;
}

void tst_LaunchDialog::rows()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, texts);
    QFETCH(bool, placeholder);
    QFETCH(bool, withList);

    RecentFiles recent;
    for (const QString &name : files)
        recent.add(file(name));
    LaunchDialog dialog(withList ? &recent : nullptr);
    QAbstractItemModel *model = recentList(dialog)->model();
    QCOMPARE(model->rowCount(), texts.size());
    for (int row = 0; row < texts.size(); ++row) {
        const QModelIndex index = model->index(row, 0);
        QCOMPARE(index.data(Qt::DisplayRole).toString(), texts.at(row));
        // This role holds the full path while the visible text is just the file name. The browse
        // row has no path, which tells it from a file.
        QCOMPARE(index.data(Qt::UserRole + 1).toString(), placeholder ? QString() : file(texts.at(row)));
        QVERIFY(!index.data(Qt::DecorationRole).value<QIcon>().isNull());
    }
    // Paints these rows without fault.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(!dialog.grab().isNull());
}

void tst_LaunchDialog::results_data()
{
    QTest::addColumn<bool>("withFiles");
    QTest::addColumn<Action>("action");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("path");

    // The codes in this table are 1 for exit, 2 for new, 3 for browse and 4 for a chosen file, the
    // only one that comes with a path.
    QTest::newRow("new button") << true << click("newButton") << 2 << QString();
    QTest::newRow("open button") << true << click("openButton") << 3 << QString();
    QTest::newRow("exit button") << true << click("exitButton") << 1 << QString();
    // "two.tsn" was added last and is row 0, so row 1 is "one.tsn".
    QTest::newRow("recent row activated") << true << activateRow(1) << 4 << "one.tsn";
    QTest::newRow("recent row double-clicked") << true << doubleClickRow(0) << 4 << "two.tsn";
    // Without files row 0 is the browse row, and it must end with the same code as the open
    // button.
    QTest::newRow("browse row activated") << false << activateRow(0) << 3 << QString();
    QTest::newRow("recent row double-clicked with the mouse") << true << mouseDoubleClickRow(1) << 4 << "one.tsn";
    QTest::newRow("Return on a recent row") << true << returnOnRow(0) << 4 << "two.tsn";
    QTest::newRow("new key") << true << standardKey(QKeySequence::New) << 2 << QString();
    QTest::newRow("open key") << true << standardKey(QKeySequence::Open) << 3 << QString();
    // No Quit row: the offscreen platform, like Windows, binds no standard Quit key.
    QTest::newRow("escape") << true << key(Qt::Key_Escape) << 1 << QString();
    QTest::newRow("window closed") << true << Action([](LaunchDialog &d) { d.close(); }) << 1 << QString();
    QTest::newRow("rejected") << true << Action([](LaunchDialog &d) { d.reject(); }) << 0 << QString();
    QTest::newRow("file-opened event") << true << Action([](LaunchDialog &d) {
        FileOpenedEvent event(QStringLiteral("/elsewhere/show.tsn"));
        // sendEvent delivers before it returns, so an event on the stack is fine here. The dialog
        // has to take the path and end by itself.
        QCoreApplication::sendEvent(&d, &event);
    }) << 4 << "/elsewhere/show.tsn";
    QTest::newRow("system file-open event") << true << Action([](LaunchDialog &d) {
        QFileOpenEvent event(QStringLiteral("/elsewhere/other.tsn"));
        QCoreApplication::sendEvent(&d, &event);
    }) << 4 << "/elsewhere/other.tsn";
}

void tst_LaunchDialog::results()
{
    QFETCH(bool, withFiles);
    QFETCH(Action, action);
    QFETCH(int, result);
    QFETCH(QString, path);

    RecentFiles recent;
    if (withFiles)
        addBothFiles(recent);
    LaunchDialog dialog(&recent);
    ShowScript script(dialog, {action});
    QCOMPARE(dialog.exec(), result);
    QCOMPARE(script.shows, 1);
    // A bare name such as "one.tsn" is turned into its full path. Empty and absolute paths are
    // compared as given, because the files under "/elsewhere" are not created and file() would
    // lose their path.
    QCOMPARE(dialog.chosenPath(), path.startsWith(QLatin1Char('/')) || path.isEmpty() ? path : file(path));
}

void tst_LaunchDialog::loop_data()
{
    QTest::addColumn<bool>("withFiles");
    QTest::addColumn<QList<Action>>("actions");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<int>("shows");

    // A handler answer of true ends the loop, and false shows the dialog again.
    QTest::newRow("exit accepted") << true << QList<Action>{click("exitButton")} << QList<bool>{true}
                                   << QStringList{"exit"} << 1;
    QTest::newRow("new accepted") << true << QList<Action>{click("newButton")} << QList<bool>{true}
                                  << QStringList{"new"} << 1;
    // Browsing is answered with false, so a second show follows; there row 0, "two.tsn", is opened
    // and accepted. That makes two calls and two shows.
    QTest::newRow("browse cancelled, then open accepted")
        << true << QList<Action>{click("openButton"), activateRow(0)} << QList<bool>{false, true}
        << QStringList{"browse", "open:two.tsn"} << 2;
    QTest::newRow("failed open shows the dialog again")
        << true << QList<Action>{activateRow(1), key(Qt::Key_Escape)} << QList<bool>{false, true}
        << QStringList{"open:one.tsn", "exit"} << 2;
    QTest::newRow("browse row like the open button") << false << QList<Action>{activateRow(0)} << QList<bool>{true}
                                                     << QStringList{"browse"} << 1;
    // A rejected dialog ends the loop without asking the handler, so there is no call at all.
    QTest::newRow("rejected ends without a choice")
        << true << QList<Action>{Action([](LaunchDialog &d) { d.reject(); })} << QList<bool>() << QStringList() << 1;
    // 7 is none of the dialog's own codes. The answer false brings a second show, for which the
    // script has no action left, so it rejects: two shows but one call.
    QTest::newRow("unknown result goes to launchOther")
        << true << QList<Action>{Action([](LaunchDialog &d) { d.done(7); })} << QList<bool>{false}
        << QStringList{"other:7"} << 2;
}

void tst_LaunchDialog::loop()
{
    QFETCH(bool, withFiles);
    QFETCH(QList<Action>, actions);
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, calls);
    QFETCH(int, shows);

    RecentFiles recent;
    if (withFiles)
        addBothFiles(recent);
    for (QString &call : calls) {
        // The table holds short names; the expected call carries the full path. mid(5) drops the
        // five characters of "open:".
        if (call.startsWith(QLatin1String("open:")))
            call = QStringLiteral("open:") + file(call.mid(5));
    }
    LaunchDialog dialog(&recent);
    ShowScript script(dialog, actions);
    RecordingHandler handler;
    // Must be set before run(), which returns only when the loop has ended.
    handler.answers = answers;
    dialog.run(handler);
    QCOMPARE(handler.calls, calls);
    // One more show than the script means the loop went on after it should have ended.
    QCOMPARE(script.shows, shows);
}

void tst_LaunchDialog::otherMouseButtonsAreSwallowed()
{
    RecentFiles recent;
    recent.add(file(QStringLiteral("one.tsn")));
    LaunchDialog dialog(&recent);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QListView *list = recentList(dialog);
    const QPoint row = list->visualRect(list->model()->index(0, 0)).center();
    // The list reports every press it sees, whatever the button.
    QSignalSpy pressed(list, &QAbstractItemView::pressed);
    QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier, row);
    QTest::mouseClick(list->viewport(), Qt::MiddleButton, Qt::NoModifier, row);
    QTest::mouseDClick(list->viewport(), Qt::RightButton, Qt::NoModifier, row);
    // Neither the two clicks nor the double click may reach the list as a press.
    QCOMPARE(pressed.count(), 0);
    QVERIFY(dialog.isVisible());
    // A counter-check: the same spot does report a left press, so the zero above comes from the
    // button and not from a missed row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row);
    QCOMPARE(pressed.count(), 1);
}

void tst_LaunchDialog::contextMenuRemovesFromList()
{
    RecentFiles recent;
    recent.add(file(QStringLiteral("one.tsn")));
    recent.add(file(QStringLiteral("two.tsn")));
    LaunchDialog dialog(&recent);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QListView *list = recentList(dialog);

    QString menuText;
    // Queued before the event is sent, because the menu runs its own event loop inside sendEvent.
    // The timer fires in there, chooses the entry and so lets the call return.
    QTimer::singleShot(0, &dialog, [&menuText] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // With no menu open the text stays empty, and the comparison below reports the failure.
        if (!menu)
            return;
        menuText = menu->actions().value(0)->text();
        // Return triggers the active entry, so one has to be made active first.
        menu->setActiveAction(menu->actions().value(0));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    const QPoint row = list->visualRect(list->model()->index(0, 0)).center();
    QContextMenuEvent request(QContextMenuEvent::Mouse, row, list->viewport()->mapToGlobal(row));
    QCoreApplication::sendEvent(list->viewport(), &request);

    QCOMPARE(menuText, QStringLiteral("Remove from list"));
    // Row 0 was "two.tsn". It must be gone from the recent files themselves and not merely from
    // the view, whose model then follows.
    QCOMPARE(recent.files(), QStringList{file(QStringLiteral("one.tsn"))});
    QCOMPARE(list->model()->rowCount(), 1);
    QCOMPARE(list->model()->index(0, 0).data().toString(), QStringLiteral("one.tsn"));
}

void tst_LaunchDialog::contextMenuOnPlaceholderShowsNothing()
{
    RecentFiles recent;
    LaunchDialog dialog(&recent);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QListView *list = recentList(dialog);

    // A menu would block here; the timer closes it and records that it appeared.
    bool menuShown = false;
    QTimer::singleShot(0, &dialog, [&menuShown] {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            menuShown = true;
            popup->close();
        }
    });
    const QPoint row = list->visualRect(list->model()->index(0, 0)).center();
    QContextMenuEvent request(QContextMenuEvent::Mouse, row, list->viewport()->mapToGlobal(row));
    // True means the request was handled, even though there is nothing to remove on this row.
    QCOMPARE(QCoreApplication::sendEvent(list->viewport(), &request), true);
    // If no menu opens, nothing runs the event loop before this check, so the timer has not fired
    // and the flag is still false.
    QVERIFY(!menuShown);
    QCOMPARE(list->model()->rowCount(), 1);
}

void tst_LaunchDialog::listFollowsRecentFiles()
{
    RecentFiles recent;
    LaunchDialog dialog(&recent);
    // Fetched once and kept, so the dialog has to update this model in place when the recent files
    // change.
    QAbstractItemModel *model = recentList(dialog)->model();
    recent.add(file(QStringLiteral("one.tsn")));
    // The count is 1 before and after, since the file replaces the browse row; the path below
    // shows which of the two it is.
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->index(0, 0).data(Qt::UserRole + 1).toString(), file(QStringLiteral("one.tsn")));
    // An emptied list must bring the browse row back.
    recent.clear();
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("Browse for an existing file..."));
}

void tst_LaunchDialog::captionedPixmapSize_data()
{
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QSize>("hint");

    QTest::newRow("ratio 1") << QSize(660, 120) << qreal(1) << QSize(660, 120);
    // The hint is in device-independent pixels: 1321 / 2 = 660.5 becomes 661, where cutting off
    // would give 660 and lose part of the last column.
    QTest::newRow("ratio 2, odd width rounds") << QSize(1321, 240) << qreal(2) << QSize(661, 120);
}

void tst_LaunchDialog::captionedPixmapSize()
{
    QFETCH(QSize, pixels);
    QFETCH(qreal, ratio);
    QFETCH(QSize, hint);

    // The pixels are left unfilled, as only the size is looked at.
    QPixmap pixmap(pixels);
    pixmap.setDevicePixelRatio(ratio);
    CaptionedPixmap label;
    label.setPixmap(pixmap);
    QCOMPARE(label.sizeHint(), hint);
    // A fixed policy in both directions keeps a layout from stretching or shrinking the label away
    // from its hint.
    QCOMPARE(label.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(label.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
}

void tst_LaunchDialog::delegateIconFallback()
{
    QStandardItemModel model;
    auto *withPath = new QStandardItem(QStringLiteral("one.tsn"));
    withPath->setData(file(QStringLiteral("one.tsn")), RecentFileDelegate::PathRole);
    model.appendRow(withPath);
    // This item has neither a path nor an icon, so the delegate has to come up with an icon by
    // itself.
    model.appendRow(new QStandardItem(QStringLiteral("no path, no icon")));
    RecentFileDelegate delegate;
    for (int row = 0; row < model.rowCount(); ++row)
        QVERIFY(!delegate.rowIcon(model.index(row, 0)).isNull());
    // The option is a default one with no rectangle, so the width of 100 does not come from the
    // view.
    QCOMPARE(delegate.sizeHint(QStyleOptionViewItem(), model.index(0, 0)).width(), 100);
}

QTEST_MAIN(tst_LaunchDialog)
#include "tst_launchdialog.moc"
