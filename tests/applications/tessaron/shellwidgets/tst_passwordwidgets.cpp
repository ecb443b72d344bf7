/*
 * Drives the password panels both through the dialog that createPasswordDialog builds and on their
 * own, against a stored digest of "secret". The kind number passed to the factory selects the
 * panel, and validate on that panel decides whether the input is accepted and what the caller's
 * digest becomes. Widgets are found by object name, so those names are part of what the tests
 * depend on. The last test covers the digest comparison by itself, without any widget.
 */
#include "model/passworddigest.h"
#include "shellwidgets/changepasswordwidget.h"
#include "shellwidgets/enterpasswordwidget.h"
#include "shellwidgets/newpasswordwidget.h"
#include "shellwidgets/passworddialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

// The search is recursive, so either a panel or the dialog around it can be passed. An unknown
// name gives null, which callers dereference unchecked.
QLineEdit *entry(QWidget *widget, const char *name)
{
    return widget->findChild<QLineEdit *>(QLatin1String(name));
}

QLabel *label(QWidget *widget, const char *name)
{
    return widget->findChild<QLabel *>(QLatin1String(name));
}

// Not a global: the salts it needs are a static of another file, which may not exist yet
// while this file's globals are built.
QByteArray stored()
{
    return Vesk::hashPassword(QStringLiteral("secret"));
}

} // namespace

class tst_PasswordWidgets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dialogKinds_data();
    void dialogKinds();
    void keyboardStartsInTheFirstEntry_data();
    void keyboardStartsInTheFirstEntry();
    void validate_data();
    void validate();
    void errorLinesKeepTheirSpace();
    void okAcceptsOnlyWhatValidates();
    void digestsEqual_data();
    void digestsEqual();
};

void tst_PasswordWidgets::dialogKinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("widgetClass");
    // Kinds are plain ints here so that values outside the known ones can be passed too. Empty
    // strings mark the kinds for which no dialog may be made.
    QTest::newRow("change") << 0 << "Change Password" << "ChangePasswordWidget";
    QTest::newRow("new") << 1 << "Enter New Password" << "NewPasswordWidget";
    QTest::newRow("enter") << 2 << "Enter Password" << "EnterPasswordWidget";
    QTest::newRow("unknown 3") << 3 << QString() << QString();
    QTest::newRow("unknown -1") << -1 << QString() << QString();
}

void tst_PasswordWidgets::dialogKinds()
{
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(QString, widgetClass);
    QByteArray digest;
    const std::unique_ptr<PasswordDialog> dialog(createPasswordDialog(&digest, kind, nullptr));
    if (widgetClass.isEmpty()) {
        QVERIFY(!dialog);
        return;
    }
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), title);
    // The class name is compared as text from the meta-object, which tells the exact class and not
    // just a base it could be cast to.
    QCOMPARE(QString::fromLatin1(dialog->passwordWidget()->metaObject()->className()), widgetClass);
    QVERIFY(!(dialog->windowFlags() & Qt::WindowContextHelpButtonHint));
    QVERIFY(dialog->windowFlags() & Qt::WindowCloseButtonHint);
}

void tst_PasswordWidgets::keyboardStartsInTheFirstEntry_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("change") << 0
                            << QStringList{"oldPasswordEntry", "newPasswordEntry", "confirmationEntry", "okButton",
                                           "cancelButton"};
    QTest::newRow("new") << 1 << QStringList{"newPasswordEntry", "confirmationEntry", "okButton", "cancelButton"};
    QTest::newRow("enter") << 2 << QStringList{"passwordEntry", "okButton", "cancelButton"};
}

// The panel is added after the buttons are made; typing still starts in its first entry and Tab
// reaches the buttons last.
void tst_PasswordWidgets::keyboardStartsInTheFirstEntry()
{
    QFETCH(int, kind);
    QFETCH(QStringList, order);
    QByteArray digest;
    const std::unique_ptr<PasswordDialog> dialog(createPasswordDialog(&digest, kind, nullptr));
    dialog->show();
    // QApplication::focusWidget gives null unless a window of the application is active, so the
    // dialog has to be activated and waited for before the walk begins.
    QApplication::setActiveWindow(dialog.get());
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));

    QStringList walked;
    // Notes the focused widget before pressing Tab, so the first name is where typing starts. For
    // "enter" the walk is passwordEntry, Tab, okButton, Tab, cancelButton; where the final Tab
    // leads is not looked at.
    for (int i = 0; i < order.size(); ++i) {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        walked << focus->objectName();
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    QCOMPARE(walked, order);
}

// Each row types into the entries of one panel against the stored digest of "secret".
void tst_PasswordWidgets::validate_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("typed"); // in the order of the panel's entries
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("newPassword"); // whose digest the caller's digest becomes
    QTest::addColumn<QString>("errorLabel");  // the red line shown
    QTest::addColumn<QString>("selectedEntry");

    // Entering a password changes nothing, so the expected digest is still that of "secret".
    QTest::newRow("enter: right") << 2 << QStringList{"secret"} << true << "secret" << QString() << QString();
    QTest::newRow("enter: wrong") << 2 << QStringList{"Secret"} << false << QString() << "incorrectPasswordLabel"
                                  << "passwordEntry";
    QTest::newRow("enter: empty") << 2 << QStringList{""} << false << QString() << "incorrectPasswordLabel"
                                  << "passwordEntry";
    QTest::newRow("new: equal") << 1 << QStringList{"open", "open"} << true << "open" << QString() << QString();
    // An empty new password is accepted as long as the confirmation is empty as well.
    QTest::newRow("new: both empty") << 1 << QStringList{"", ""} << true << "" << QString() << QString();
    QTest::newRow("new: different") << 1 << QStringList{"open", "opem"} << false << QString() << "mismatchLabel"
                                    << "confirmationEntry";
    QTest::newRow("change: right old, equal new")
        << 0 << QStringList{"secret", "open", "open"} << true << "open" << QString() << QString();
    QTest::newRow("change: right old, both new empty")
        << 0 << QStringList{"secret", "", ""} << true << "" << QString() << QString();
    QTest::newRow("change: wrong old") << 0 << QStringList{"secreT", "open", "open"} << false << QString()
                                       << "incorrectPasswordLabel" << "oldPasswordEntry";
    // The old password is right here, so the mistake lies in the confirmation, and that entry is
    // the one selected.
    QTest::newRow("change: new differ") << 0 << QStringList{"secret", "open", "opem"} << false << QString()
                                        << "mismatchLabel" << "confirmationEntry";
}

void tst_PasswordWidgets::validate()
{
    QFETCH(int, kind);
    QFETCH(QStringList, typed);
    QFETCH(bool, valid);
    QFETCH(QString, newPassword);
    QFETCH(QString, errorLabel);
    QFETCH(QString, selectedEntry);

    QByteArray digest = stored();
    const std::unique_ptr<PasswordDialog> dialog(createPasswordDialog(&digest, kind, nullptr));
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    // findChildren returns the entries in child order, which has to agree with the order of the
    // typed column. The size check guards the indexing into typed in the loop below.
    const QList<QLineEdit *> entries = dialog->findChildren<QLineEdit *>();
    QCOMPARE(entries.size(), typed.size());
    for (int i = 0; i < entries.size(); ++i) {
        QCOMPARE(entries.at(i)->echoMode(), QLineEdit::Password);
        entries.at(i)->setText(typed.at(i));
    }
    // validate takes its argument by reference and may overwrite it. Working on a copy keeps the
    // digest whose address the dialog was given unchanged.
    QByteArray result = digest;
    QCOMPARE(dialog->passwordWidget()->validate(result), valid);
    if (valid) {
        // Relies on hashPassword giving the same bytes each time for the same text. For "change:
        // right old, equal new" the result must therefore equal a newly made digest of "open".
        QCOMPARE(result, Vesk::hashPassword(newPassword));
        // The error lines are recognised by the red colour in their rich text, so this covers
        // whichever of them the panel has without naming them.
        for (QLabel *l : dialog->findChildren<QLabel *>())
            QVERIFY(!l->text().contains(QLatin1String("red")) || !l->isVisible());
        return;
    }
    // A refused input must leave the digest as it was, even when the old password was right and
    // only the new ones differ.
    QCOMPARE(result, stored());
    QVERIFY(label(dialog.get(), qPrintable(errorLabel))->isVisible());
    QLineEdit *selected = entry(dialog.get(), qPrintable(selectedEntry));
    // The whole text has to be selected so that the next keystroke replaces it. In the empty row
    // both sides are empty, and the focus check carries the case.
    QCOMPARE(selected->selectedText(), selected->text());
    QCOMPARE(QApplication::focusWidget(), selected);
    // Only the red line of this mistake shows.
    for (QLabel *l : dialog->findChildren<QLabel *>())
        if (l->objectName() != errorLabel && l->text().contains(QLatin1String("red")))
            QVERIFY(!l->isVisible());
}

// The red lines are hidden at first but hold their place, and stay once shown.
void tst_PasswordWidgets::errorLinesKeepTheirSpace()
{
    ChangePasswordWidget widget;
    QLabel *old = label(&widget, "incorrectPasswordLabel");
    QLabel *mismatch = label(&widget, "mismatchLabel");
    QCOMPARE(old->text(), QStringLiteral("<font color='red'>Incorrect password entered</font>"));
    QCOMPARE(mismatch->text(), QStringLiteral("<font color='red'>New passwords do not match</font>"));
    QVERIFY(old->sizePolicy().retainSizeWhenHidden());
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QVERIFY(!old->isVisible());
    // Measured while both lines are hidden; the same hint after one appears shows that the panel
    // does not grow and shift its entries.
    const QSize size = widget.sizeHint();
    QByteArray digest = stored();
    // Nothing has been typed, so the empty old password fails against the digest of "secret".
    QVERIFY(!widget.validate(digest));
    QVERIFY(old->isVisible());
    QCOMPARE(widget.sizeHint(), size);
    // Now the old password is right, but "a" meets an empty confirmation. The mismatch line joins
    // the earlier one, which a later attempt does not hide.
    entry(&widget, "oldPasswordEntry")->setText(QStringLiteral("secret"));
    entry(&widget, "newPasswordEntry")->setText(QStringLiteral("a"));
    QVERIFY(!widget.validate(digest));
    QVERIFY(old->isVisible());
    QVERIFY(mismatch->isVisible());

    NewPasswordWidget fresh;
    QCOMPARE(label(&fresh, "mismatchLabel")->text(), QStringLiteral("<font color='red'>Passwords do not match</font>"));
}

// A wrong password keeps the dialog open; Cancel rejects it.
void tst_PasswordWidgets::okAcceptsOnlyWhatValidates()
{
    // Must outlive the dialog, which is given its address; being declared first, it is destroyed
    // last.
    QByteArray digest = stored();
    const std::unique_ptr<PasswordDialog> dialog(createPasswordDialog(&digest, EnterPasswordKind, nullptr));
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("okButton"));
    entry(dialog.get(), "passwordEntry")->setText(QStringLiteral("guess"));
    ok->click();
    QVERIFY(dialog->isVisible());
    // Rejected is also the result a QDialog starts with, so this shows that the failed attempt did
    // not set Accepted.
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    entry(dialog.get(), "passwordEntry")->setText(QStringLiteral("secret"));
    ok->click();
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(digest, stored());

    // The same dialog, last closed as Accepted, is shown again, so the Rejected below has to come
    // from Cancel.
    dialog->show();
    dialog->findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
}

void tst_PasswordWidgets::digestsEqual_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<bool>("equal");
    QTest::newRow("same") << stored() << stored() << true;
    QTest::newRow("both empty") << QByteArray() << QByteArray() << true;
    // Keeps bytes 0 to 30 and flips the lowest bit of byte 31, so the lengths agree and only the
    // end differs. The digest must have at least 32 bytes for at(31) to be valid. The cast is
    // needed because the XOR yields an int.
    QTest::newRow("last byte differs") << stored() << (stored().left(31) + char(stored().at(31) ^ 1)) << false;
    // Flips the top bit of byte 0 and keeps the rest, the counterpart that differs at the very
    // start.
    QTest::newRow("first byte differs") << stored() << (char(stored().at(0) ^ 0x80) + stored().mid(1)) << false;
    // Each byte the two share is equal, so only the length can tell them apart.
    QTest::newRow("prefix") << stored() << stored().left(31) << false;
    QTest::newRow("empty against digest") << QByteArray() << stored() << false;
}

void tst_PasswordWidgets::digestsEqual()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(bool, equal);
    QCOMPARE(Vesk::digestsEqual(a, b), equal);
    // Swapped operands must give the same answer, which also puts the shorter array on each side
    // once.
    QCOMPARE(Vesk::digestsEqual(b, a), equal);
}

QTEST_MAIN(tst_PasswordWidgets)
#include "tst_passwordwidgets.moc"
