/*
 * Tests the feedback dialog by working its fields and buttons and looking at the requests that
 * reach a server run by the test. A sending test starts the server, points the dialog at it,
 * enters an address, prepares the answer to the coming message box and only then presses Send.
 * That order matters, because a modal box holds up the code that opened it until it is answered.
 * The result is then awaited through mailResult, and the box's text, the dialog's state and the
 * received form parts are compared. Attachments are real files in one temporary folder that all
 * the tests share.
 */
#include "gui_kit/shrinkwrappedlistview.h"
#include "gui_kit/themeinstallation.h"
#include "mail/mailgun.h"
#include "shellwidgets/feedbackwidget.h"

#include "mailtestserver.h"
#include "modaldialogs.h"
#include "scriptedfilechooser.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace MailTest;

namespace {

const QString FeedbackAddress = QStringLiteral("feedback@maker.example");

MailServiceConfig configFor(const TestHttpServer &server)
{
    return MailServiceConfig{server.base(), QStringLiteral("mg.example.org"),
                             QStringLiteral("key-0123456789abcdef0123456789abcdef")};
}

// Gives the body of the first part with this name. A missing part and an empty one both give an
// empty array; partCount() tells them apart.
QByteArray part(const ReceivedRequest &request, const QByteArray &name)
{
    for (const FormPart &formPart : request.parts) {
        if (formPart.name() == name)
            return formPart.body;
    }
    return QByteArray();
}

// Needed for names that can occur more than once, such as attachment, where part() would stop at
// the first.
int partCount(const ReceivedRequest &request, const QByteArray &name)
{
    int count = 0;
    for (const FormPart &formPart : request.parts)
        count += formPart.name() == name ? 1 : 0;
    return count;
}

// Leaves the address field as a user does.
void enterAddress(FeedbackWidget &dialog, const QString &address)
{
    // setText() does not emit editingFinished(), and the dialog enables Send only on that signal,
    // so it is emitted by hand.
    dialog.emailAddressEdit->setText(address);
    Q_EMIT dialog.emailAddressEdit->editingFinished();
}

// Records the next message box's text and presses its OK. The box may wait for a transfer
// time-out, so the bound on event-loop turns is wide.
void answerMessage(QString *text)
{
    // Has to be called before the step that opens the box. The text is stored only when the box is
    // up, so the string must live until then and be read only afterwards.
    ModalDialogs::onNextModal<QMessageBox>(
        [text](QMessageBox *box) {
            *text = box->text();
            // The click closes the box, so its text is taken first.
            box->button(QMessageBox::Ok)->click();
        },
        5000000);
}

} // namespace

class tst_FeedbackWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void header();
    void sendNeedsAFinishedValidAddress_data();
    void sendNeedsAFinishedValidAddress();
    void oneAttachmentPerFile();
    void removeButtonIsTheRight19Pixels();
    void chosenFilesAreAttached();
    void attachmentsBeyondTheLimitAreRefused();
    void sentMailClosesTheDialog();
    void returnInAFieldSends_data();
    void returnInAFieldSends();
    void failedMailEnablesSendAgain_data();
    void failedMailEnablesSendAgain();
    void closingWhileInFlightEndsCleanly();

private:
    // Shared by all the tests, so a file name used twice means the same file.
    QTemporaryDir m_dir;
    QString writeFile(const QString &name, qint64 size);
};

QString tst_FeedbackWidget::writeFile(const QString &name, qint64 size)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    // Opening for writing empties a file left under the same name, and resize() then sets the
    // length without the test having to build the content, which matters for the files near the
    // attachment limit. A failure gives an empty path.
    if (!file.open(QIODevice::WriteOnly) || !file.resize(size))
        return QString();
    return path;
}

void tst_FeedbackWidget::initTestCase()
{
    // Makes QStandardPaths answer with test locations, so that files kept there do not mix with
    // the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("VelmoraTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_feedbackwidget"));
    // A failure in initTestCase() keeps all the tests from running, so none of them works without
    // its folder.
    QVERIFY(m_dir.isValid());
    installTheme(); // the remove button's picture is a theme picture
}

void tst_FeedbackWidget::init()
{
    // Runs before each test; a count other than 0 fails the coming test without running it.
    QCOMPARE(ModalDialogs::missed(), 0);
}

void tst_FeedbackWidget::header()
{
    FeedbackWidget dialog(QStringLiteral("Velmora Tessaron"), FeedbackAddress, QStringLiteral("Feedback on Tessaron"),
                          QString());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Send Feedback"));
    QVERIFY(dialog.headerLabel->text().startsWith(QStringLiteral("Thank you for sending feedback on Velmora Tessaron.")));
    QVERIFY(dialog.headerLabel->text().endsWith(QStringLiteral("please send email to ") + FeedbackAddress));
    QCOMPARE(dialog.subjectEdit->text(), QStringLiteral("Feedback on Tessaron"));
    QVERIFY(!dialog.sendButton->isEnabled());
    // The dialog has not been shown, so isVisible() would be false for any child. isHidden() tells
    // that the list itself was hidden.
    QVERIFY(dialog.attachmentsListView->isHidden());
}

void tst_FeedbackWidget::sendNeedsAFinishedValidAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "someone@example.org" << true;
    QTest::newRow("dots and plus-free marks") << "a.b_c%d-e@mail.example.co" << true;
    // The part after the last dot needs at least two letters: "c" is refused here, while "co"
    // passes in the row above.
    QTest::newRow("one letter after the dot") << "a@b.c" << false;
    QTest::newRow("no at sign") << "someone.example.org" << false;
    QTest::newRow("blank") << "some one@example.org" << false;
    // The first line alone would be a valid address, so this row holds only if the whole string is
    // matched and not just one line of it.
    QTest::newRow("line break") << "a@example.org\nBcc: x@y.org" << false;
    QTest::newRow("digits after the dot") << "a@example.12" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_FeedbackWidget::sendNeedsAFinishedValidAddress()
{
    QFETCH(QString, address);
    QFETCH(bool, valid);
    FeedbackWidget dialog(QStringLiteral("Velmora Tessaron"), FeedbackAddress, QString(), QString());
    dialog.emailAddressEdit->setText(address);
    // Even a valid address leaves Send disabled while it is still being typed.
    QVERIFY(!dialog.sendButton->isEnabled());
    Q_EMIT dialog.emailAddressEdit->editingFinished();
    QCOMPARE(dialog.sendButton->isEnabled(), valid);
    QCOMPARE(FeedbackWidget::isValidEmail(address), valid);
    // A later invalid address disables it again.
    enterAddress(dialog, QStringLiteral("nobody"));
    QVERIFY(!dialog.sendButton->isEnabled());
}

void tst_FeedbackWidget::oneAttachmentPerFile()
{
    const QString first = writeFile(QStringLiteral("log.txt"), 10);
    const QString second = writeFile(QStringLiteral("shot.png"), 20);
    FeedbackWidget dialog(QStringLiteral("Velmora Tessaron"), FeedbackAddress, QString(), first);
    dialog.show();
    QVERIFY(dialog.attachmentsListView->isVisible());
    // The constructor has already attached this file. Of the four files offered, the repeated one
    // and the missing one are dropped, which leaves two.
    dialog.addAttachment(first);
    dialog.addAttachment(second);
    dialog.addAttachment(m_dir.filePath(QStringLiteral("missing.txt")));
    QCOMPARE(dialog.attachments(), (QStringList{first, second}));
    QCOMPARE(dialog.attachmentsListView->model()->rowCount(), 2);
    dialog.removeAttachment(dialog.attachmentsListView->model()->index(0, 0));
    QVERIFY(dialog.attachmentsListView->isVisible());
    // Row 0 again, because the second file has moved up. The index is asked for anew, as one taken
    // before the removal would be out of date. The list hides only with its last file.
    dialog.removeAttachment(dialog.attachmentsListView->model()->index(0, 0));
    QVERIFY(dialog.attachments().isEmpty());
    QVERIFY(!dialog.attachmentsListView->isVisible());
}

void tst_FeedbackWidget::removeButtonIsTheRight19Pixels()
{
    FeedbackWidget dialog(QStringLiteral("Velmora Tessaron"), FeedbackAddress, QString(),
                          writeFile(QStringLiteral("a.txt"), 1));
    dialog.addAttachment(writeFile(QStringLiteral("b.txt"), 1));
    dialog.show();
    // The row's place is read below, so the window must have been laid out and shown first.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    ShrinkWrappedListView *list = dialog.attachmentsListView;
    const QRect row = list->visualRect(list->model()->index(1, 0));
    // The clicks need room to fall on different parts of the row: in a row 41 pixels wide that
    // starts at 0 they are at x = 10, 21 and 31.
    QVERIFY(row.width() > 40);
    // On the text: nothing.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(row.left() + 10, row.center().y()));
    QCOMPARE(dialog.attachments().size(), 2);
    // One pixel left of the button: in a row 200 wide the right 19 pixels are 181 to 199, and this
    // click is at 180. The next one, at 190, is inside and removes the second file only.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(row.width() - 20, row.top() + 5));
    QCOMPARE(dialog.attachments().size(), 2);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(row.width() - 10, row.top() + 5));
    QCOMPARE(dialog.attachments(), QStringList{m_dir.filePath(QStringLiteral("a.txt"))});
}

void tst_FeedbackWidget::chosenFilesAreAttached()
{
    const QString first = writeFile(QStringLiteral("c.txt"), 1);
    const QString second = writeFile(QStringLiteral("d.txt"), 1);
    ScriptedFileChooser chooser;
    // The answer is queued before the click, because the click opens the chooser at once and the
    // files are checked right after it.
    chooser.answers.append({first, second});
    FeedbackWidget dialog(QStringLiteral("Velmora Tessaron"), FeedbackAddress, QString(), QString());
    dialog.addAttachmentButton->click();
    QCOMPARE(chooser.shown.size(), 1);
    QCOMPARE(chooser.shown.first().caption, QStringLiteral("Choose Attachment"));
    QVERIFY(chooser.shown.first().multiple);
    QCOMPARE(dialog.attachments(), (QStringList{first, second}));
}

void tst_FeedbackWidget::attachmentsBeyondTheLimitAreRefused()
{
    TestHttpServer server;
    QVERIFY(server.listen());
    // Neither file is over the limit alone. Together they come to AttachmentLimit, or one byte
    // less if it is odd, so the dialog has to refuse files that only just reach it.
    FeedbackWidget dialog(QStringLiteral("Velmora Tessaron"), FeedbackAddress, QString(),
                          writeFile(QStringLiteral("big1.bin"), Mailgun::AttachmentLimit / 2));
    dialog.addAttachment(writeFile(QStringLiteral("big2.bin"), Mailgun::AttachmentLimit / 2));
    dialog.setMailServiceConfig(configFor(server));
    dialog.show();
    enterAddress(dialog, QStringLiteral("someone@example.org"));
    QString message;
    answerMessage(&message);
    dialog.sendButton->click();
    // Checked without waiting: the refusal comes before anything is sent, so its box has been
    // answered when click() returns.
    QCOMPARE(ModalDialogs::missed(), 0);
    QVERIFY2(message.startsWith(QStringLiteral("The attachments are too large to send")), qPrintable(message));
    QVERIFY(dialog.sendButton->isEnabled());
    QVERIFY(dialog.isVisible());
    // A mail sent after it, from another dialog, is the first and only one the service gets.
    FeedbackWidget later(QStringLiteral("Velmora Tessaron"), FeedbackAddress, QString(), QString());
    later.setMailServiceConfig(configFor(server));
    later.show();
    enterAddress(later, QStringLiteral("later@example.org"));
    // The spy has to exist before Send is pressed, or it could miss the result.
    QSignalSpy result(&later, &FeedbackWidget::mailResult);
    QString sent;
    answerMessage(&sent);
    later.sendButton->click();
    QVERIFY(result.wait(20000));
    QCOMPARE(sent, QStringLiteral("Message sent ok"));
    QCOMPARE(server.requests.size(), 1);
    QCOMPARE(part(server.requests.first(), "h:Reply-To"), QByteArray("later@example.org"));
    QCOMPARE(server.requests.size(), 1);
}

void tst_FeedbackWidget::sentMailClosesTheDialog()
{
    TestHttpServer server;
    QVERIFY(server.listen());
    const QString log = writeFile(QStringLiteral("log2.txt"), 5);
    FeedbackWidget dialog(QStringLiteral("Velmora Tessaron"), FeedbackAddress, QStringLiteral("Feedback on Tessaron"),
                          log);
    dialog.setMailServiceConfig(configFor(server));
    dialog.show();
    enterAddress(dialog, QStringLiteral("someone@example.org"));
    // The line break must come out as a space, "Two lines", since a mail subject is a single
    // header line.
    dialog.subjectEdit->setText(QStringLiteral("Two\nlines"));
    dialog.messageEdit->setPlainText(QStringLiteral("Works well."));
    QSignalSpy result(&dialog, &FeedbackWidget::mailResult);
    QString message;
    answerMessage(&message);
    dialog.sendButton->click();
    // Disabled as soon as the mail is on its way, so that a second click cannot send it twice.
    QVERIFY(!dialog.sendButton->isEnabled());
    QVERIFY(result.wait(20000));
    QCOMPARE(message, QStringLiteral("Message sent ok"));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(server.requests.size(), 1);
    const ReceivedRequest &request = server.requests.first();
    // The user's address only as the answer address, never as the sender.
    QCOMPARE(part(request, "from"), QByteArray("Tessaron Feedback <feedback@mg.example.org>"));
    QCOMPARE(part(request, "h:Reply-To"), QByteArray("someone@example.org"));
    QCOMPARE(part(request, "to"), FeedbackAddress.toUtf8());
    QCOMPARE(part(request, "subject"), QByteArray("Two lines"));
    QCOMPARE(part(request, "text"), QByteArray("Works well."));
    QCOMPARE(partCount(request, "attachment"), 1);
}

void tst_FeedbackWidget::returnInAFieldSends_data()
{
    // The rows hold object names, which findChild() looks up in the dialog, so the fields must
    // carry exactly these names.
    QTest::addColumn<QString>("field");
    QTest::newRow("e-mail address") << "emailAddressEdit";
    QTest::newRow("subject") << "subjectEdit";
}

// Return in a line of the form presses Send, the dialog's default, and chooses no attachment.
void tst_FeedbackWidget::returnInAFieldSends()
{
    QFETCH(QString, field);
    TestHttpServer server;
    QVERIFY(server.listen());
    // Given no answers, as it is only there to show whether Return opened a chooser. In a QDialog,
    // Return can press another button that is an auto-default, such as one for attachments.
    ScriptedFileChooser chooser;
    FeedbackWidget dialog(QStringLiteral("Velmora Tessaron"), FeedbackAddress, QStringLiteral("Feedback on Tessaron"),
                          QString());
    dialog.setMailServiceConfig(configFor(server));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    // A field gets the keyboard focus only in the active window, and the key press is meant for
    // the focused line.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    enterAddress(dialog, QStringLiteral("someone@example.org"));
    dialog.messageEdit->setPlainText(QStringLiteral("Works well."));
    auto *line = dialog.findChild<QLineEdit *>(field);
    QVERIFY(line);
    line->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(line->hasFocus());
    QSignalSpy result(&dialog, &FeedbackWidget::mailResult);
    QString message;
    answerMessage(&message);
    QTest::keyClick(line, Qt::Key_Return);
    QCOMPARE(chooser.shown.size(), 0);
    QVERIFY(result.wait(20000));
    QCOMPARE(message, QStringLiteral("Message sent ok"));
    QCOMPARE(server.requests.size(), 1);
}

void tst_FeedbackWidget::failedMailEnablesSendAgain_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("silent");
    QTest::newRow("500") << 500 << false;
    // The status would be a success, but no answer comes, so only the transfer time-out can end
    // this mail.
    QTest::newRow("no answer") << 200 << true;
}

void tst_FeedbackWidget::failedMailEnablesSendAgain()
{
    QFETCH(int, status);
    QFETCH(bool, silent);
    TestHttpServer server;
    server.status = status;
    server.silent = silent;
    QVERIFY(server.listen());
    FeedbackWidget dialog(QStringLiteral("Velmora Tessaron"), FeedbackAddress, QString(), QString());
    dialog.setMailServiceConfig(configFor(server));
    // Short, so that the row without an answer fails well within the 20000 ms that wait() allows.
    dialog.setTransferTimeout(300);
    dialog.show();
    enterAddress(dialog, QStringLiteral("someone@example.org"));
    dialog.messageEdit->setPlainText(QStringLiteral("Kept."));
    QSignalSpy result(&dialog, &FeedbackWidget::mailResult);
    QString message;
    answerMessage(&message);
    dialog.sendButton->click();
    QVERIFY(!dialog.sendButton->isEnabled());
    // Leaving the address field again does not allow a second mail meanwhile.
    Q_EMIT dialog.emailAddressEdit->editingFinished();
    QVERIFY(!dialog.sendButton->isEnabled());
    QVERIFY(result.wait(20000));
    QCOMPARE(result.first().first().toBool(), false);
    QCOMPARE(message, QStringLiteral("Message send failed"));
    // After a failure the dialog stays open with its message kept, so the user can press Send
    // again without retyping.
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.sendButton->isEnabled());
    QCOMPARE(dialog.messageEdit->toPlainText(), QStringLiteral("Kept."));
}

// The sender goes with the dialog; the answer that arrives later finds nobody.
void tst_FeedbackWidget::closingWhileInFlightEndsCleanly()
{
    // Held by pointer so that the server can be destroyed in the middle of the test, after the
    // dialog.
    auto server = std::make_unique<TestHttpServer>();
    server->silent = true;
    QVERIFY(server->listen());
    // Turns null if the dialog is deleted on closing, and the delete further down then does
    // nothing.
    QPointer<FeedbackWidget> dialog =
        new FeedbackWidget(QStringLiteral("Velmora Tessaron"), FeedbackAddress, QString(), QString());
    dialog->setMailServiceConfig(configFor(*server));
    dialog->show();
    enterAddress(*dialog, QStringLiteral("someone@example.org"));
    dialog->sendButton->click();
    // Waits until the request has reached the server, so that Cancel really falls between request
    // and answer.
    QTRY_COMPARE_WITH_TIMEOUT(server->requests.size(), 1, 20000);
    dialog->cancelButton->click();
    QVERIFY(!dialog->isVisible());
    delete dialog.data();
    // The connection goes too; nothing may reach the deleted dialog once what the closing
    // queued is handled.
    server.reset();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // Objects given to deleteLater() may not be deleted by processEvents() when it is called
    // outside their event loop, so these deletions are asked for by name.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A mail that was cancelled has to end without a message box.
    QVERIFY(!QApplication::activeModalWidget());
}

QTEST_MAIN(tst_FeedbackWidget)
#include "tst_feedbackwidget.moc"
