/*
 * Opens the preferences dialog for a given access level and drives it as a user would, by typed
 * keys, clicks and signals. Each test then checks three places: what the editors show, what the
 * VeskPreferences singleton holds, and which signals or message boxes came up. That singleton is
 * shared by all tests, so init puts it back to the defaults before each test or data row, and
 * values a dialog is to show at opening are set before the dialog is constructed. Message boxes
 * block in their own event loop, so the code that answers them is put in place before the action
 * that raises them.
 */
#include "gui_kit/actioncheckbox.h"
#include "gui_kit/fieldrefusal.h"
#include "gui_kit/segmentedcontrol.h"
#include "gui_kit/typedtimeedit.h"
#include "gui_kit/widgetmessageprompt.h"
#include "settings/versionedsettings.h"
#include "shellwidgets/veskpreferences.h"
#include "shellwidgets/veskpreferenceswidget.h"

#include "modaldialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTimeEdit>
#include <QTimer>
#include <QtTest>

namespace {

// Goes through the singleton that outlives every dialog, so a value left by one test cannot become
// the starting value of the next. The tests rely on these defaults, for example port 20080, first
// hour 4 and 4 simultaneous syncs.
void resetAll()
{
    VeskPreferences *preferences = VeskPreferences::instance();
    for (quint32 id = 0; id < VeskPreferences::IdCount; ++id)
        preferences->setValue(id, preferences->defaultValue(id));
}

// Asks the preferences object, not the settings file: a test that compares this value shows that
// the dialog handed its edit on, not that it reached the disk.
QVariant stored(quint32 id)
{
    return VeskPreferences::instance()->value(id);
}

// Key by key, as a keyboard sends them; characters beyond ASCII (上午) come as text only, as
// an input method gives them.
void keyClicksAnyText(QWidget *widget, const QString &text)
{
    // For "上午7" the first two characters go out as Key_unknown events that carry the text, and the
    // 7 goes out as an ordinary key click.
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClicks(widget, QString(c));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Types into a spin box's line as a user would, then leaves it.
void typeInto(QSpinBox *box, const QString &text)
{
    box->setFocus();
    // With everything selected, the first key replaces the old number. Without it, "8080" would be
    // typed next to the 20080 already in the line.
    box->selectAll();
    QTest::keyClicks(box, text);
    // Return ends the edit, so that the box takes or refuses the number before the caller looks at
    // the stored value.
    QTest::keyClick(box, Qt::Key_Return);
}

// The message boxes the program's own prompt shows, answered with OK from inside their loop
// while the object lives.
class BoxCloser : public QObject
{
public:
    // A copy of the box's texts, because the tests compare them after the box has been closed.
    struct Box
    {
        QString title;
        QString text;
        QString informativeText;
    };

    // Needs to be constructed before the step that raises a box. The zero-interval timer also
    // fires inside the box's modal loop, the only place from which it can be answered while the
    // test itself waits for that loop to return.
    BoxCloser()
    {
        MessagePrompt::setInstance(&m_prompt);
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // The timer ticks all the time, mostly with no modal widget or one of another kind;
            // the cast then gives null and the tick does nothing.
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            // The texts are read before the click, since the click ends the box's loop and the box
            // may be gone afterwards. The button is used without a check, so only boxes with an OK
            // button may come up while this object lives.
            boxes.append({box->windowTitle(), box->text(), box->informativeText()});
            box->button(QMessageBox::Ok)->click();
        });
        m_timer.start();
    }
    // The body runs before the members are destroyed, so the registered pointer to m_prompt is
    // withdrawn while m_prompt still exists.
    ~BoxCloser() override { MessagePrompt::setInstance(nullptr); }

    // One entry for each box answered, in the order shown. Its size tells a test whether a refusal
    // was announced once, twice or not at all.
    QList<Box> boxes;

private:
    WidgetMessagePrompt m_prompt;
    QTimer m_timer;
};

// Types the whole text of a line edit anew, as a user would, and presses Return.
void retype(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    // Typing an empty text would send no key at all and leave the old text selected but in place,
    // so Backspace deletes the selection instead.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// The object names of the grid's editors, top to bottom: each row's widget that is not a label.
QStringList gridEditors(const VeskPreferencesWidget &dialog)
{
    // Keyed by row, so values() comes out top to bottom whatever order the items were added to the
    // grid. A second editor in the same row would replace the first, so the lists match only while
    // each row has one editor.
    QMap<int, QString> byRow;
    QGridLayout *grid = dialog.gridLayout;
    for (int index = 0; index < grid->count(); ++index) {
        int row = 0;
        int column = 0;
        int rowSpan = 0;
        int columnSpan = 0;
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        QLayoutItem *item = grid->itemAt(index);
        // A cell may hold a nested layout instead of a widget. Its first item then counts as the
        // row's editor, so such a layout must not be empty and must have the editor in front.
        QWidget *widget = item->layout() ? item->layout()->itemAt(0)->widget() : item->widget();
        if (widget && !qobject_cast<QLabel *>(widget))
            byRow.insert(row, widget->objectName());
    }
    return byRow.values();
}

// Call it before clicking restoreDefaultsButton: the click brings up the question box, and the
// answer has to be waiting by then. The button asked for must be one the box has, as it is clicked
// without a check.
void answerRestore(QMessageBox::StandardButton button)
{
    ModalDialogs::onNextModal<QMessageBox>([button](QMessageBox *box) { box->button(button)->click(); });
}

} // namespace

// Qt Test runs the private slots by name: initTestCase once, init before each test and each data
// row, and a slot ending in _data to fill the table of the test it is named after. A new data slot
// must keep that pairing to be used.
class tst_VeskPreferencesWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void editorsFollowTheAccessLevel_data();
    void editorsFollowTheAccessLevel();
    void scheduleUserRestoresOnlyTheSchedulePreferences();
    void weekStartIsStoredAsTheHour();
    void typedTimes_data();
    void typedTimes();
    void weekStartStepsByTheHour();
    void sameLanguageWritesNothing();
    void otherLanguageIsStoredAndAnnounced();
    void adminRestoreShowsTheDefaults();
    void cancelledRestoreChangesNothing();
    void outOfRangeNumbersAreNotStored_data();
    void outOfRangeNumbersAreNotStored();
    void serverAddress_data();
    void serverAddress();
    void refusedAddressIsMendedInPlace();
    void unknownStoredLanguageShowsEnglish();
};

// Test mode and the names decide where settings are kept, so they are set before anything asks for
// VeskPreferences::instance(), which reads the settings at its first use. The first such call
// comes from resetAll in init.
void tst_VeskPreferencesWidget::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("VelmoraTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_veskpreferenceswidget"));
}

void tst_VeskPreferencesWidget::init()
{
    resetAll();
    // Checked before every test, so that a modal answer that went wrong in one test shows at the
    // start of the next instead of passing unnoticed.
    QCOMPARE(ModalDialogs::missed(), 0);
}

void tst_VeskPreferencesWidget::editorsFollowTheAccessLevel_data()
{
    QTest::addColumn<int>("level");
    // The levels whose preferences a user of the level may change.
    QTest::addColumn<QList<int>>("changes");
    // Level 0 and NoUserLevel may change all three kinds. Levels 1 and 2 may each change only
    // their own, so neither includes the other.
    const QList<int> every = {Vesk::User::Admin, Vesk::User::Schedule, Vesk::User::Override};
    QTest::newRow("admin") << 0 << every;
    QTest::newRow("schedule") << 1 << QList<int>{Vesk::User::Schedule};
    QTest::newRow("override") << 2 << QList<int>{Vesk::User::Override};
    QTest::newRow("nobody logged in acts as admin") << Vesk::User::NoUserLevel << every;
}

// Every preference's editor, in the grid's rows in the preferences' order, and its menu action
// where it has one, is enabled just when the user may change the preference's level; the grid
// holds no other editor.
void tst_VeskPreferencesWidget::editorsFollowTheAccessLevel()
{
    QFETCH(int, level);
    QFETCH(QList<int>, changes);
    // The rule is asked directly before any dialog exists, so a wrong rule fails here and a dialog
    // that does not follow the rule fails further down.
    for (const int preferenceLevel : {Vesk::User::Admin, Vesk::User::Schedule, Vesk::User::Override})
        QCOMPARE(VeskPreferences::mayChange(level, Vesk::User::AccessLevel(preferenceLevel)),
                 changes.contains(preferenceLevel));
    VeskPreferencesWidget dialog(level);
    QStringList editors;
    for (const VeskPreferences::Definition &preference : VeskPreferences::definitions()) {
        const bool enabled = changes.contains(preference.level);
        // The definition's editor name has to equal the widget's object name; a renamed widget is
        // not found, and the failure message gives the name.
        auto *editor = dialog.findChild<QWidget *>(QLatin1String(preference.editor));
        QVERIFY2(editor, preference.editor);
        QVERIFY2(editor->isEnabled() == enabled, preference.editor);
        // The action belongs to the preferences object and not to the dialog, so its state
        // outlasts each dialog. Opening one for another level has to set it again, both to enabled
        // and to disabled.
        if (QAction *action = VeskPreferences::instance()->action(preference.id))
            QCOMPARE(action->isEnabled(), enabled);
        editors << QLatin1String(preference.editor);
    }
    // The editors were collected in definition order and the grid is read by rows, so this one
    // comparison fails for a missing row, an extra row or two rows swapped.
    QCOMPARE(gridEditors(dialog), editors);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Preferences"));
    QCOMPARE(dialog.scheduleCreationEdit->segmentText(1), QStringLiteral("Double click"));
    QCOMPARE(dialog.syncAtSendEdit->text(),
             QStringLiteral("Start new programming when all data has been sent to the controllers"));
}

void tst_VeskPreferencesWidget::scheduleUserRestoresOnlyTheSchedulePreferences()
{
    VeskPreferences *preferences = VeskPreferences::instance();
    // Two preferences of the schedule level and two of another level, all moved off their
    // defaults, so that both a missing reset and one that goes too far can be seen.
    preferences->setValue(VeskPreferences::ScheduleColumnStart, 9u);
    preferences->setValue(VeskPreferences::ScheduleCreateOnClick, 1);
    preferences->setValue(VeskPreferences::WebServerPort, 30000);
    preferences->setValue(VeskPreferences::NumBackupsToKeep, 7);
    // Level 1 is the schedule user.
    VeskPreferencesWidget dialog(1);
    dialog.show();
    // The editor starts from the stored 9, so the 4 found after the restore shows that the open
    // dialog was refreshed and not merely opened with the default.
    QCOMPARE(dialog.scheduleStartTimeEdit->time().hour(), 9);
    answerRestore(QMessageBox::Ok);
    dialog.restoreDefaultsButton->click();
    QCOMPARE(stored(VeskPreferences::ScheduleColumnStart).toUInt(), 4u);
    QCOMPARE(stored(VeskPreferences::ScheduleCreateOnClick).toInt(), 0);
    // The schedule user may not change the port or the number of backups, so 30000 and 7 must
    // outlive the restore that took the first hour from 9 back to 4.
    QCOMPARE(stored(VeskPreferences::WebServerPort).toInt(), 30000);
    QCOMPARE(stored(VeskPreferences::NumBackupsToKeep).toInt(), 7);
    QCOMPARE(dialog.scheduleStartTimeEdit->time().hour(), 4);
    QCOMPARE(dialog.scheduleCreationEdit->currentIndex(), 0);
}

void tst_VeskPreferencesWidget::weekStartIsStoredAsTheHour()
{
    {
        // This dialog ends with its block, so the reopened one can only get 19:00 from the stored
        // hour. The value makes the whole round: QTime(19, 0) is stored as 19 and shown again as
        // QTime(19, 0).
        VeskPreferencesWidget dialog(0);
        dialog.show();
        QCOMPARE(dialog.scheduleStartTimeEdit->displayFormat(), QStringLiteral("h a"));
        dialog.scheduleStartTimeEdit->setTime(QTime(19, 0));
        // Setting the time from code does not emit editingFinished as a user's edit does, so the
        // signal is sent by hand.
        Q_EMIT dialog.scheduleStartTimeEdit->editingFinished();
        QCOMPARE(stored(VeskPreferences::ScheduleColumnStart), QVariant(19u));
    }
    VeskPreferencesWidget reopened(0);
    reopened.show();
    QCOMPARE(reopened.scheduleStartTimeEdit->time(), QTime(19, 0));
}

void tst_VeskPreferencesWidget::sameLanguageWritesNothing()
{
    VeskPreferences::instance()->setValue(VeskPreferences::Language, QStringLiteral("zh-CN"));
    VeskPreferencesWidget dialog(0);
    dialog.show();
    // Index 1 is the entry for zh-CN. This makes sure that the text sent below really is the
    // language already stored.
    QCOMPARE(dialog.languageEdit->currentIndex(), 1);
    // Both spies start after the language is stored and the dialog is built, so they count only
    // what the signal below causes.
    QSignalSpy written(VeskPreferences::instance(), &Preferences::valueChanged);
    QSignalSpy switched(&dialog, &VeskPreferencesWidget::languageChanged);
    // A combo box does not report a change when its entry stays the same, so the signal is emitted
    // by hand to reach the dialog's handler with the unchanged language.
    Q_EMIT dialog.languageEdit->currentTextChanged(dialog.languageEdit->currentText());
    QCOMPARE(written.count(), 0);
    QCOMPARE(switched.count(), 0);
}

void tst_VeskPreferencesWidget::otherLanguageIsStoredAndAnnounced()
{
    VeskPreferencesWidget dialog(0);
    dialog.show();
    QSignalSpy switched(&dialog, &VeskPreferencesWidget::languageChanged);
    // init has put the language back to its default, so going to index 1 is a real change and the
    // combo box emits its signals by itself.
    dialog.languageEdit->setCurrentIndex(1);
    QCOMPARE(stored(VeskPreferences::Language).toString(), QStringLiteral("zh-CN"));
    QCOMPARE(switched.count(), 1);
    // The signal carries the same code that is stored, zh-CN, and not the text shown in the combo
    // box.
    QCOMPARE(switched.at(0).at(0).toString(), QStringLiteral("zh-CN"));
}

void tst_VeskPreferencesWidget::adminRestoreShowsTheDefaults()
{
    VeskPreferences *preferences = VeskPreferences::instance();
    preferences->setValue(VeskPreferences::WebServerPort, 30000);
    preferences->setValue(VeskPreferences::NumBackupsToKeep, 9);
    // The first hour has the schedule level, so its return from 11 to 4 shows that an admin's
    // restore reaches beyond the admin's own preferences.
    preferences->setValue(VeskPreferences::ScheduleColumnStart, 11u);
    VeskPreferencesWidget dialog(0);
    dialog.show();
    QCOMPARE(dialog.portEdit->value(), 30000);
    answerRestore(QMessageBox::Ok);
    dialog.restoreDefaultsButton->click();
    QCOMPARE(dialog.portEdit->value(), 20080);
    QCOMPARE(dialog.backupEdit->value(), 1);
    QCOMPARE(stored(VeskPreferences::ScheduleColumnStart).toUInt(), 4u);
}

void tst_VeskPreferencesWidget::cancelledRestoreChangesNothing()
{
    VeskPreferences::instance()->setValue(VeskPreferences::WebServerPort, 30000);
    VeskPreferencesWidget dialog(0);
    dialog.show();
    // Both the stored port and the one in the editor must stay at 30000: a dialog that refreshed
    // its fields before looking at the answer would fail on the second check.
    answerRestore(QMessageBox::Cancel);
    dialog.restoreDefaultsButton->click();
    QCOMPARE(stored(VeskPreferences::WebServerPort).toInt(), 30000);
    QCOMPARE(dialog.portEdit->value(), 30000);
}

void tst_VeskPreferencesWidget::outOfRangeNumbersAreNotStored_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<quint32>("id");
    QTest::addColumn<QString>("typed");
    // The number stored after typing: the typed one if it is taken, otherwise the default that
    // init put there, 20080 for the port and 4 for the syncs. A refused row must not type the
    // default itself, or the test would read it as taken.
    QTest::addColumn<int>("expected");
    QTest::newRow("port 0") << "portEdit" << quint32(VeskPreferences::WebServerPort) << "0" << 20080;
    QTest::newRow("port 65536") << "portEdit" << quint32(VeskPreferences::WebServerPort) << "65536" << 20080;
    QTest::newRow("port 70000") << "portEdit" << quint32(VeskPreferences::WebServerPort) << "70000" << 20080;
    QTest::newRow("port 8080") << "portEdit" << quint32(VeskPreferences::WebServerPort) << "8080" << 8080;
    QTest::newRow("no simultaneous sync") << "simultaneousSyncEdit" << quint32(VeskPreferences::SimultaneousSyncNum)
                                          << "0" << 4;
    QTest::newRow("two simultaneous syncs") << "simultaneousSyncEdit"
                                            << quint32(VeskPreferences::SimultaneousSyncNum) << "2" << 2;
}

void tst_VeskPreferencesWidget::outOfRangeNumbersAreNotStored()
{
    QFETCH(QString, editor);
    QFETCH(quint32, id);
    QFETCH(QString, typed);
    QFETCH(int, expected);
    VeskPreferencesWidget dialog(0);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The column holds object names, so the rows can cover several spin boxes with one test body.
    auto *box = dialog.findChild<QSpinBox *>(editor);
    QVERIFY(box);
    typeInto(box, typed);
    // A refused number stays in the field as typed, with its reason; nothing of it is stored.
    QCOMPARE(stored(id).toInt(), expected);
    QCOMPARE(box->text(), typed);
    // A reason must be there just when the number was refused. For "70000" the expected 20080
    // differs from 70000, so a reason is required; for "8080" both are 8080 and there must be
    // none.
    QCOMPARE(FieldRefusal::reason(box).isEmpty(), expected == typed.toInt());
    // The line may show a refused "0", but the box's own value stays at 1 or more, so code that
    // reads value() does not get the refused number.
    QVERIFY(box->value() >= 1);
}

void tst_VeskPreferencesWidget::serverAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("taken");
    QTest::newRow("host name") << "lights.example.org" << true;
    QTest::newRow("single label") << "showpc" << true;
    QTest::newRow("ipv4") << "192.168.1.20" << true;
    QTest::newRow("bracketed ipv6") << "[fe80::1]" << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("space") << "lights example" << false;
    QTest::newRow("underscore") << "lights_example" << false;
    QTest::newRow("ipv4 out of range") << "192.168.1.300" << false;
    QTest::newRow("bare ipv6") << "fe80::1" << false;
    QTest::newRow("bracketed ipv4") << "[10.0.0.1]" << false;
    QTest::newRow("path") << "host/../x" << false;
    QTest::newRow("port") << "host:80" << false;
    QTest::newRow("leading hyphen") << "-host" << false;
}

// Typed and confirmed: a usable address is stored silently; any other is refused in a box that
// names the field and what it takes, once, and stays in the editor while the stored one is kept.
void tst_VeskPreferencesWidget::serverAddress()
{
    QFETCH(QString, address);
    QFETCH(bool, taken);
    QCOMPARE(VeskPreferencesWidget::isValidServerAddress(address), taken);
    // A known address that no row uses, so that "stored" and "kept" give different results for
    // every row, the empty one included.
    VeskPreferences::instance()->setValue(VeskPreferences::WebServerAddress, QStringLiteral("previous.local"));
    // Declared before the dialog and therefore destroyed after it, so the prompt stays in place
    // for as long as the dialog could raise a box.
    BoxCloser closer;
    VeskPreferencesWidget dialog(0);
    dialog.show();
    // The line edit gets and loses keyboard focus as it does for a user only in an active window,
    // and the step that leaves the field depends on that.
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(dialog.addressEdit->text(), QStringLiteral("previous.local"));
    retype(dialog.addressEdit, address);
    QCOMPARE(dialog.addressEdit->text(), address);
    QCOMPARE(stored(VeskPreferences::WebServerAddress).toString(), taken ? address : QStringLiteral("previous.local"));
    // Leaving the field finishes the edit once more; nothing new was typed.
    dialog.portEdit->setFocus();
    QCOMPARE(dialog.addressEdit->text(), address);
    // Taken after the field has been left, so a refusal repeated by the second finish would count
    // 2 here.
    QCOMPARE(closer.boxes.size(), taken ? 0 : 1);
    if (taken)
        return;
    QCOMPARE(closer.boxes.first().title, QStringLiteral("Preferences"));
    QCOMPARE(closer.boxes.first().text, QStringLiteral("The web server address \"%1\" is not used.").arg(address));
    QCOMPARE(closer.boxes.first().informativeText,
             QStringLiteral("Web server address: enter a host name (letters, digits, inner hyphens and dots), an IPv4 "
                            "address such as 192.168.1.20, an IPv6 address in brackets, or nothing."));
}

// The refused text is the user's to mend: editing it into a usable address stores that.
void tst_VeskPreferencesWidget::refusedAddressIsMendedInPlace()
{
    VeskPreferences::instance()->setValue(VeskPreferences::WebServerAddress, QStringLiteral("previous.local"));
    BoxCloser closer;
    VeskPreferencesWidget dialog(0);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    retype(dialog.addressEdit, QStringLiteral("lights.local:8080"));
    QCOMPARE(closer.boxes.size(), 1);
    QCOMPARE(dialog.addressEdit->text(), QStringLiteral("lights.local:8080"));
    // Focus and cursor are set anew after the box has been closed. end(false) puts the cursor
    // behind the last character and selects nothing, so each Backspace removes one character and
    // not a whole selection.
    dialog.addressEdit->setFocus();
    dialog.addressEdit->end(false);
    // Five characters, ":8080", go, which turns "lights.local:8080" into "lights.local".
    for (int n = 0; n < 5; ++n)
        QTest::keyClick(dialog.addressEdit, Qt::Key_Backspace);
    QTest::keyClick(dialog.addressEdit, Qt::Key_Return);
    // Still the one box from the first attempt: the mended address is stored without another.
    QCOMPARE(closer.boxes.size(), 1);
    QCOMPARE(stored(VeskPreferences::WebServerAddress).toString(), QStringLiteral("lights.local"));
}

void tst_VeskPreferencesWidget::unknownStoredLanguageShowsEnglish()
{
    VeskPreferences::instance()->setValue(VeskPreferences::Language, QStringLiteral("xx"));
    VeskPreferencesWidget dialog(0);
    dialog.show();
    // Index 0 is only what is shown. The stored "xx" must stay as it is, so opening the dialog
    // does not overwrite a language it does not know.
    QCOMPARE(dialog.languageEdit->currentIndex(), 0);
    QCOMPARE(stored(VeskPreferences::Language).toString(), QStringLiteral("xx"));
}

// Both time fields take a time typed key by key, in their own format and the locale's short
// forms; a text they cannot read keeps the stored value and says why.
void tst_VeskPreferencesWidget::typedTimes_data()
{
    QTest::addColumn<bool>("weekStart");
    QTest::addColumn<QString>("locale");
    // -1: no select-all first, the text typed over the field's first section.
    QTest::addColumn<bool>("overSection");
    QTest::addColumn<QString>("text");
    // Invalid: refused.
    QTest::addColumn<QTime>("time");
    // A field left out of a row would be filled with an empty value without an error, so each row
    // gives all six, with QTime() written out where the text is to be refused.
    const struct
    {
        bool weekStart;
        const char *name;
        const char *locale;
        bool overSection;
        const char *text;
        QTime time;
    } rows[] = {
        {true, "6 am", "en_GB", false, "6 am", QTime(6, 0)},
        {true, "6am", "en_GB", false, "6am", QTime(6, 0)},
        {true, "a bare hour", "en_GB", false, "7", QTime(7, 0)},
        {true, "a bare hour over the hour", "en_GB", true, "6", QTime(6, 0)},
        {true, "12-hour afternoon", "en_GB", false, "7 pm", QTime(19, 0)},
        {true, "24-hour clock", "en_GB", false, "19:00", QTime(19, 0)},
        {true, "midnight", "en_GB", false, "12am", QTime(0, 0)},
        {true, "the locale's morning first", "zh_CN", false, "上午7", QTime(7, 0)},
        {true, "the locale's afternoon after", "zh_CN", false, "7 下午", QTime(19, 0)},
        {true, "no hour 24", "en_GB", false, "24", QTime()},
        {true, "no 13 pm", "en_GB", false, "13 pm", QTime()},
        {true, "a word", "en_GB", false, "dawn", QTime()},
        {false, "with seconds", "en_GB", false, "03:00:00", QTime(3, 0)},
        {false, "a bare hour", "en_GB", false, "04", QTime(4, 0)},
        {false, "the field's format", "en_GB", false, "03:45", QTime(3, 45)},
        {false, "over the hour", "en_GB", true, "5", QTime(5, 0)},
        {false, "12-hour form", "en_GB", false, "3:30pm", QTime(15, 30)},
        {false, "the US format", "en_US", false, "3:30 AM", QTime(3, 30)},
        {false, "no 24:00", "en_GB", false, "24:00", QTime()},
        {false, "no minute 60", "en_GB", false, "3:60", QTime()},
        {false, "three digits", "en_GB", false, "300", QTime()},
    };
    // The prefix keeps the row names apart, since "a bare hour" occurs for both fields. The texts
    // are read as UTF-8 because some contain Chinese characters, while the locale names are plain
    // ASCII.
    for (const auto &row : rows)
        QTest::addRow("%s: %s", row.weekStart ? "week start" : "programming start", row.name)
            << row.weekStart << QString::fromLatin1(row.locale) << row.overSection << QString::fromUtf8(row.text) << row.time;
}

void tst_VeskPreferencesWidget::typedTimes()
{
    QFETCH(bool, weekStart);
    QFETCH(QString, locale);
    QFETCH(bool, overSection);
    QFETCH(QString, text);
    QFETCH(QTime, time);
    // Holds the default locale in force until now, to be put back below.
    const QLocale before;
    // Set before the dialog is constructed, so that its time fields are created under the row's
    // locale.
    QLocale::setDefault(QLocale(locale));
    VeskPreferencesWidget dialog(0);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    TypedTimeEdit *edit = weekStart ? dialog.scheduleStartTimeEdit : dialog.syncTimeEdit;
    const quint32 id = weekStart ? VeskPreferences::ScheduleColumnStart : VeskPreferences::SyncScheduleTime;
    // Read before any typing; a refused text has to leave exactly this value behind.
    const QVariant old = stored(id);
    QSignalSpy refused(edit, &TypedTimeEdit::typingRefused);
    edit->setFocus();
    // The two ways a user meets the field: with only the hour selected, so that "6" typed over 4
    // am gives 6 am, or with the whole text selected and replaced.
    if (overSection)
        edit->setSelectedSection(QDateTimeEdit::HourSection);
    else
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    keyClicksAnyText(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    // Put back before the checks, because a failing check returns from the function at once and
    // would leave the row's locale to the tests that follow.
    QLocale::setDefault(before);
    if (time.isValid()) {
        QCOMPARE(refused.count(), 0);
        // The week start keeps only the hour, as an unsigned number, so "7 pm" must be stored as
        // 19. The programming start keeps the whole time, so "3:30pm" must be stored as QTime(15,
        // 30).
        QCOMPARE(stored(id), weekStart ? QVariant(uint(time.hour())) : QVariant(time));
        QCOMPARE(edit->time(), time);
    } else {
        QCOMPARE(refused.count(), 1);
        QVERIFY(!edit->refusal().isEmpty());
        QCOMPARE(stored(id), old);
        // The field goes back to the old value as well. For the week start that time is rebuilt
        // from the stored hour, so 4 is expected as QTime(4, 0).
        QCOMPARE(edit->time(), weekStart ? QTime(int(old.toUInt()), 0) : old.toTime());
    }
}

// The arrows step the hour, also while the cursor stands in "am".
void tst_VeskPreferencesWidget::weekStartStepsByTheHour()
{
    VeskPreferencesWidget dialog(0);
    dialog.show();
    TypedTimeEdit *edit = dialog.scheduleStartTimeEdit;
    QCOMPARE(edit->time(), QTime(4, 0));
    edit->setFocus();
    // Stepping this section in the usual way would switch between morning and afternoon and give
    // 16:00; the check for 5:00 tells the two apart.
    edit->setSelectedSection(QDateTimeEdit::AmPmSection);
    QTest::keyClick(edit, Qt::Key_Up);
    QCOMPARE(edit->time(), QTime(5, 0));
    // Return finishes the edit, and the stepped hour is looked up in the preferences only after
    // that.
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(stored(VeskPreferences::ScheduleColumnStart), QVariant(5u));
}

// Supplies main() with the application object that widgets need. The moc file is included below it
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(tst_VeskPreferencesWidget)
#include "tst_veskpreferenceswidget.moc"
