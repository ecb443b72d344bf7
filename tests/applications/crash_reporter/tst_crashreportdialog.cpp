// The crash report dialog: what its inputs enable and mark, the project-copy option by size,
// and the choices it keeps in the settings.

#include "crash_reporter/crashreportdialog.h"

#include "settings/versionedsettings.h"

#include <QAccessible>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Drives CrashReportDialog alone, without the reporter's application object. Each test builds a
// dialog on the stack, sets its public widgets and reads back enabled states, marks, signals or
// the focus order. The dialog takes its starting choices from VersionedSettings, which outlives a
// single dialog, so initTestCase() moves the store into a temporary folder and init() clears the
// dialog's three keys ahead of each test. The tests about keys and focus also show the dialog and
// wait until it has the focus, as key presses need a widget to go to.
const QString AddressMark = QStringLiteral("QLineEdit { color: red;}");
// Both marks are compared as whole strings, so even a changed space in the dialog's style sheets
// has to be repeated here.
const QString CommentMark = QStringLiteral("QAbstractScrollArea { border: 1px solid red }");

// What a reader says for a control: its accessible name, else its class and object name.
QString spoken(QWidget *control)
{
    // QApplication::focusWidget() gives null when no widget of the application has the focus.
    if (!control)
        return QStringLiteral("(nothing)");
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control);
    // A control without a name comes out as its object name in angle brackets, so a failed
    // comparison tells which control lacks one.
    const QString name = iface ? iface->text(QAccessible::Name) : QString();
    return name.isEmpty() ? QStringLiteral("<%1>").arg(control->objectName()) : name;
}

// The Tab chain from the focused control, once round, or "..." when it never comes back.
QStringList tabChain()
{
    QWidget *first = QApplication::focusWidget();
    // The first control is listed once, at the front: coming back to it ends the walk without
    // adding it again.
    QStringList chain{spoken(first)};
    // The longest chain expected here has six stops. Forty presses bound the walk when Tab gets
    // caught in a loop that leaves out the first control, and the added "..." then makes the
    // comparison fail instead of hanging.
    for (int presses = 0; presses < 40; ++presses) {
        // The focus widget is asked for anew at each press, as the press before has moved the
        // focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() == first)
            return chain;
        chain << spoken(QApplication::focusWidget());
    }
    return chain << QStringLiteral("...");
}

} // namespace

class tst_CrashReportDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls initTestCase() once, init() before every test function and every data row, and
    // a slot ending in _data ahead of the test it is named after.
    void initTestCase();
    void init();
    void texts();
    void inputs_data();
    void inputs();
    void addressKeystrokeThatCannotMatchIsNotTaken();
    void uncheckingContactClearsMarksAndKeepsTheAddress();
    void projectCopyBySize_data();
    void projectCopyBySize();
    void buttonsSignal();
    void fieldsHaveNamesOfTheirOwn();
    void tabLeavesTheComment();
    void tabChainFollowsTheScreen_data();
    void tabChainFollowsTheScreen();
    void keysSaveOrClose_data();
    void keysSaveOrClose();

private:
    // Holds the settings store and the file that projectCopyBySize() measures; both go when the
    // test object is destroyed.
    QTemporaryDir m_dir;
};

void tst_CrashReportDialog::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The settings store of this test alone.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("config"))));
    // init() runs after this function, so the folder and both names are in place before a test
    // here touches the settings.
    QCoreApplication::setOrganizationName(QStringLiteral("VelmoraTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_crashreportdialog"));
}

void tst_CrashReportDialog::init()
{
    VersionedSettings *settings = VersionedSettings::instance();
    // Without this, the first-run checks in inputs() could see what an earlier dialog stored:
    // uncheckingContactClearsMarksAndKeepsTheAddress() leaves a checked report choice and an
    // address behind.
    for (const QString &key : {CrashReportDialog::enableReportsKey(), CrashReportDialog::supportContactKey(),
                               CrashReportDialog::emailAddressKey()})
        settings->remove(key, true);
}

void tst_CrashReportDialog::texts()
{
    // The first argument appears in the crash line, the second in the group's title and in the
    // contact box.
    CrashReportDialog named(QStringLiteral("Velmora Tessaron"), QStringLiteral("Velmora"));
    QCOMPARE(named.windowTitle(), QStringLiteral("Crash Reporter"));
    QCOMPARE(named.infoLabel->text(), QStringLiteral("Velmora Tessaron had a problem and crashed."));
    QCOMPARE(named.enableReportGroupBox->title(), QStringLiteral("Tell Velmora about this crash so we can fix it"));
    QCOMPARE(named.allowContactCheckBox->text(), QStringLiteral("Request Velmora contact me about this report"));
    QCOMPARE(named.commentEdit->placeholderText(), QStringLiteral("Enter information about the crash here..."));
    QCOMPARE(named.size(), QSize(512, 509));
    // Without arguments the crash line falls back to "The application", while the group's title
    // still says Velmora.
    CrashReportDialog unnamed;
    QCOMPARE(unnamed.infoLabel->text(), QStringLiteral("The application had a problem and crashed."));
    QCOMPARE(unnamed.enableReportGroupBox->title(), QStringLiteral("Tell Velmora about this crash so we can fix it"));
    // isHidden() tells whether the widget itself was hidden. isVisible() would be false for every
    // child here, as the dialog is never shown.
    QVERIFY(unnamed.saveProjectCheckBox->isHidden());
    QVERIFY(unnamed.fileSizeWarningLabel->isHidden());
}

void tst_CrashReportDialog::inputs_data()
{
    // The first five columns are the inputs, the last four what the dialog must make of them.
    QTest::addColumn<bool>("report");
    QTest::addColumn<bool>("contact");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<bool>("sending");
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("email");
    QTest::addColumn<bool>("addressMarked");
    QTest::addColumn<bool>("commentMarked");

    QTest::newRow("first run: unchecked") << false << false << "" << "" << false << false << false << false << false;
    // An empty comment holds nothing back as long as no contact is asked for.
    QTest::newRow("checked without contact, empty comment") << true << false << "" << "" << false << true << true << false << false;
    QTest::newRow("no contact: a blank comment is not marked") << true << false << "" << " \n " << false << true << true << false << false;
    QTest::newRow("one letter after the last dot") << true << true << "a@b.c" << "x" << false << false << false << true << false;
    QTest::newRow("five letters after the last dot") << true << true << "a@b.abcde" << "x" << false << false << false << true << false;
    QTest::newRow("two letters") << true << true << "a@b.de" << "x" << false << true << true << false << false;
    QTest::newRow("three letters") << true << true << "a.b+c%d@mail.b.org" << "x" << false << true << true << false << false;
    QTest::newRow("four letters, upper case") << true << true << "A@B.INFO" << "x" << false << true << true << false << false;
    // Blanks, line breaks and tabs count as no comment. With a contact request that marks the
    // comment and disables both buttons, although the address is good.
    QTest::newRow("contact: a blank comment is marked") << true << true << "a@b.de" << " \n\t" << false << false << false << false << true;
    // A mail under way blocks only another mail; saving stays possible.
    QTest::newRow("while sending Email waits") << true << false << "" << "" << true << true << false << false << false;
}

void tst_CrashReportDialog::inputs()
{
    QFETCH(bool, report);
    QFETCH(bool, contact);
    QFETCH(QString, address);
    QFETCH(QString, comment);
    QFETCH(bool, sending);
    QFETCH(bool, save);
    QFETCH(bool, email);
    QFETCH(bool, addressMarked);
    QFETCH(bool, commentMarked);

    // The keys are cleared by init(), so this dialog starts as on a first run.
    CrashReportDialog dialog;
    // The first run: nothing stored, nothing checked.
    QVERIFY(!dialog.enableReportGroupBox->isChecked());
    QVERIFY(!dialog.allowContactCheckBox->isChecked());
    QVERIFY(!dialog.saveButton->isEnabled());
    QVERIFY(!dialog.emailButton->isEnabled());

    // Set before the other inputs, so the row for sending also proves that later changes to them
    // do not enable Email again.
    dialog.setSending(sending);
    dialog.enableReportGroupBox->setChecked(report);
    dialog.allowContactCheckBox->setChecked(contact);
    dialog.emailAddressEdit->setText(address);
    dialog.commentEdit->setPlainText(comment);
    QCOMPARE(dialog.emailAddressEdit->text(), address);
    QCOMPARE(dialog.saveButton->isEnabled(), save);
    QCOMPARE(dialog.emailButton->isEnabled(), email);
    // The address field needs both boxes: a contact request counts for nothing while the report
    // itself is off.
    QCOMPARE(dialog.emailAddressEdit->isEnabled(), report && contact);
    QCOMPARE(dialog.emailAddressEdit->styleSheet(), addressMarked ? AddressMark : QString());
    QCOMPARE(dialog.commentEdit->styleSheet(), commentMarked ? CommentMark : QString());
    QCOMPARE(dialog.contactAddress(), report && contact && !addressMarked ? address : QString());
}

void tst_CrashReportDialog::addressKeystrokeThatCannotMatchIsNotTaken()
{
    CrashReportDialog dialog;
    dialog.enableReportGroupBox->setChecked(true);
    dialog.allowContactCheckBox->setChecked(true);
    // Typed key by key, because setText() bypasses a line edit's validator. The space after "some"
    // is refused and the keys after it are still taken.
    QTest::keyClicks(dialog.emailAddressEdit, QStringLiteral("some one@b.de"));
    QCOMPARE(dialog.emailAddressEdit->text(), QStringLiteral("someone@b.de"));
}

void tst_CrashReportDialog::uncheckingContactClearsMarksAndKeepsTheAddress()
{
    {
        // The enclosing block hides and destroys this dialog before the settings are read below,
        // so its choices must have been stored by then.
        CrashReportDialog dialog;
        dialog.show();
        dialog.enableReportGroupBox->setChecked(true);
        dialog.allowContactCheckBox->setChecked(true);
        // One letter after the dot marks the address, and the comment left empty is marked because
        // a contact is asked for.
        dialog.emailAddressEdit->setText(QStringLiteral("a@b.c"));
        QCOMPARE(dialog.emailAddressEdit->styleSheet(), AddressMark);
        QCOMPARE(dialog.commentEdit->styleSheet(), CommentMark);
        dialog.allowContactCheckBox->setChecked(false);
        QCOMPARE(dialog.emailAddressEdit->styleSheet(), QString());
        QCOMPARE(dialog.commentEdit->styleSheet(), QString());
        QVERIFY(!dialog.emailAddressEdit->isEnabled());
        QCOMPARE(dialog.emailAddressEdit->text(), QStringLiteral("a@b.c"));
        // Checked again before the dialog closes, so the stored contact choice is true. The
        // unchecked box in the next dialog then shows that the stored value is not taken over.
        dialog.allowContactCheckBox->setChecked(true);
        dialog.hide();
    }
    VersionedSettings *settings = VersionedSettings::instance();
    QCOMPARE(settings->value(CrashReportDialog::emailAddressKey()).toString(), QStringLiteral("a@b.c"));
    QCOMPARE(settings->value(CrashReportDialog::enableReportsKey()).toBool(), true);
    QCOMPARE(settings->value(CrashReportDialog::supportContactKey()).toBool(), true);
    // The next run keeps the report choice and the address, never the contact request.
    CrashReportDialog next;
    QVERIFY(next.enableReportGroupBox->isChecked());
    QVERIFY(!next.allowContactCheckBox->isChecked());
    // The address is kept even though it was marked as incomplete when the dialog closed.
    QCOMPARE(next.emailAddressEdit->text(), QStringLiteral("a@b.c"));
}

void tst_CrashReportDialog::projectCopyBySize_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<bool>("warned");
    // The limit itself is still allowed; the warning starts one byte above it.
    QTest::newRow("exactly 5 MiB") << CrashReportDialog::MaximumProjectSize << true << false;
    QTest::newRow("one byte more") << CrashReportDialog::MaximumProjectSize + 1 << false << true;
    // A size of -1 makes no file, so the path given to the dialog leads nowhere. Then there is
    // neither an offer nor a warning.
    QTest::newRow("no copy") << qint64(-1) << false << false;
}

void tst_CrashReportDialog::projectCopyBySize()
{
    QFETCH(qint64, size);
    QFETCH(bool, offered);
    QFETCH(bool, warned);
    const QString path = m_dir.filePath(QStringLiteral("copy"));
    // The rows share one path, and without this the "no copy" row would find the file of the row
    // before it.
    QFile::remove(path);
    if (size >= 0) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Only the length matters, so the file is stretched to it and no data is written.
        QVERIFY(file.resize(size));
    }
    CrashReportDialog dialog;
    dialog.setProjectFile(path);
    QCOMPARE(!dialog.saveProjectCheckBox->isHidden(), offered);
    QCOMPARE(dialog.saveProjectCheckBox->isChecked(), offered);
    QCOMPARE(!dialog.fileSizeWarningLabel->isHidden(), warned);
    // includeProject() must follow what is offered: a copy that is too large is not taken along.
    QCOMPARE(dialog.includeProject(), offered);
}

void tst_CrashReportDialog::buttonsSignal()
{
    CrashReportDialog dialog;
    // With the report on and no contact asked for, both buttons are enabled and the clicks below
    // get through.
    dialog.enableReportGroupBox->setChecked(true);
    QSignalSpy saved(&dialog, &CrashReportDialog::saveButtonClicked);
    QSignalSpy mailed(&dialog, &CrashReportDialog::emailButtonClicked);
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    dialog.show();
    QTest::mouseClick(dialog.saveButton, Qt::LeftButton);
    QTest::mouseClick(dialog.emailButton, Qt::LeftButton);
    QCOMPARE(saved.count(), 1);
    QCOMPARE(mailed.count(), 1);
    // Close ends the dialog through QDialog's own rejected() signal, the same one Escape leads to
    // in keysSaveOrClose().
    QTest::mouseClick(dialog.closeButton, Qt::LeftButton);
    QCOMPARE(rejected.count(), 1);
}

// A reader tells the comment from the e-mail address: each has its own name, not the group's.
void tst_CrashReportDialog::fieldsHaveNamesOfTheirOwn()
{
    CrashReportDialog dialog;
    dialog.enableReportGroupBox->setChecked(true);
    dialog.allowContactCheckBox->setChecked(true);
    dialog.show();
    QStringList names;
    for (QWidget *field : {static_cast<QWidget *>(dialog.commentEdit), static_cast<QWidget *>(dialog.emailAddressEdit)}) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(field);
        QVERIFY(iface);
        names << iface->text(QAccessible::Name);
    }
    // The address is named by its label. The comment's text is not fixed here, only that it is
    // neither empty, nor the address's name, nor the group's title.
    QCOMPARE(names.at(1), dialog.emailAddressLabel->text());
    QVERIFY2(!names.at(0).isEmpty() && names.at(0) != names.at(1) && names.at(0) != dialog.enableReportGroupBox->title(),
             qPrintable(names.join(QLatin1Char('|'))));
}

// Tab in the comment moves on instead of typing a tab.
void tst_CrashReportDialog::tabLeavesTheComment()
{
    CrashReportDialog dialog;
    dialog.enableReportGroupBox->setChecked(true);
    dialog.show();
    // A widget has the keyboard focus only while its window is active, hence the activation and
    // the wait below.
    QApplication::setActiveWindow(&dialog);
    dialog.commentEdit->setFocus(Qt::TabFocusReason);
    QVERIFY(QTest::qWaitFor([&] { return dialog.commentEdit->hasFocus(); }));
    // The typed "x" shows that the field does take keys, so a missing tab character cannot come
    // from keys that went nowhere.
    QTest::keyClicks(dialog.commentEdit, QStringLiteral("x"));
    QTest::keyClick(dialog.commentEdit, Qt::Key_Tab);
    QCOMPARE(dialog.commentEdit->toPlainText(), QStringLiteral("x"));
    QVERIFY(!dialog.commentEdit->hasFocus());
}

void tst_CrashReportDialog::tabChainFollowsTheScreen_data()
{
    QTest::addColumn<bool>("reports");
    QTest::addColumn<bool>("contact");
    QTest::addColumn<QStringList>("expected");
    // These are the accessible names that spoken() returns, which need not be texts seen on the
    // screen.
    const QString report = QStringLiteral("Tell Velmora about this crash so we can fix it");
    const QString comment = QStringLiteral("Comments on what you were doing");
    const QString contact = QStringLiteral("Request Velmora contact me about this report");
    // An unchecked group box disables its children, and Tab passes over disabled controls: two
    // stops are left.
    QTest::newRow("no report") << false << false << QStringList{report, "Close"};
    // The project copy shows only with a project to copy.
    QTest::newRow("report") << true << false << QStringList{report, comment, contact, "Save Report", "Email Report", "Close"};
    // Save and Email wait for an address.
    QTest::newRow("report with a contact") << true << true << QStringList{report, comment, contact, "Email Address", "Close"};
}

// The focus starts on the report's switch, and Tab goes through the controls as they show, top
// to bottom, the buttons last.
void tst_CrashReportDialog::tabChainFollowsTheScreen()
{
    QFETCH(bool, reports);
    QFETCH(bool, contact);
    QFETCH(QStringList, expected);
    CrashReportDialog dialog;
    dialog.enableReportGroupBox->setChecked(reports);
    dialog.allowContactCheckBox->setChecked(contact);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // The focus arrives through the event loop after the window is activated. Until then
    // focusWidget() may be null or belong to another window, and the walk would start in the wrong
    // place.
    QVERIFY(QTest::qWaitFor([&] { return QApplication::focusWidget() && QApplication::focusWidget()->window() == &dialog; }));
    // Joined into one string so that a failure prints both whole chains.
    QCOMPARE(tabChain().join(QStringLiteral(" | ")), expected.join(QStringLiteral(" | ")));
}

void tst_CrashReportDialog::keysSaveOrClose_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("closed");
    QTest::newRow("Escape") << int(Qt::Key_Escape) << false << true;
    QTest::newRow("Return") << int(Qt::Key_Return) << true << false;
}

// Escape closes the dialog as Close does; Return where the focus starts saves the report.
void tst_CrashReportDialog::keysSaveOrClose()
{
    QFETCH(int, key);
    QFETCH(bool, saved);
    QFETCH(bool, closed);
    CrashReportDialog dialog;
    // Save is disabled without this, and Return could then save nothing.
    dialog.enableReportGroupBox->setChecked(true);
    QSignalSpy saves(&dialog, &CrashReportDialog::saveButtonClicked);
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitFor([&] { return QApplication::focusWidget() && QApplication::focusWidget()->window() == &dialog; }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    // Both counts are checked for each key: Escape must not save on its way out, and Return must
    // not close the dialog.
    QCOMPARE(saves.count(), saved ? 1 : 0);
    QCOMPARE(rejected.count(), closed ? 1 : 0);
}

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(tst_CrashReportDialog)
#include "tst_crashreportdialog.moc"
