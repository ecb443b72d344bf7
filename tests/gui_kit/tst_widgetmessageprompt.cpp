// The message boxes behind the message prompt: which answer each way of closing a box gives.
#include "gui_kit/widgetmessageprompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// How the user ends the next box: a button by its text, or Escape.
struct Answer
{
    QString buttonText;
    // When set, Escape is pressed and buttonText is not looked at.
    bool escape = false;
};

// Answers a modal box from inside the box's own event loop. The call that shows the box blocks the
// test, so answerNextBox has to come first and a box has to follow it. The public fields hold what
// the latest answered box showed and can be read once the blocking call has returned.
class BoxAnswerer
{
public:
    // Acts on the box once it is shown; records what it looked like.
    void answerNextBox(const Answer &answer)
    {
        // The timer only fires when an event loop runs, which here is the box's. The lambda keeps
        // a copy of the answer but a bare pointer to this object, so the helper must outlive the
        // pending timer.
        QTimer::singleShot(0, qApp, [this, answer] { act(answer); });
    }

    QString title;
    QString text;
    QString informativeText;
    QString detailedText;
    QStringList buttons;
    QString defaultButton;
    // When false, buttons with ActionRole are left out of the list, such as the one QMessageBox
    // itself adds for showing detailed text.
    bool recordActions = false;

private:
    void act(const Answer &answer)
    {
        // Null while no modal widget is up, and also when the modal widget is not a QMessageBox.
        // In both cases the attempt is queued again, so it goes on for as long as events are
        // processed and no box appears.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(0, qApp, [this, answer] { act(answer); });
            return;
        }
        // Everything is read before the box is answered, because the answer closes it and the
        // prompt may then destroy it.
        title = box->windowTitle();
        text = box->text();
        informativeText = box->informativeText();
        detailedText = box->detailedText();
        // Mnemonic markers are removed, so "&Save" is recorded as "Save". A box without a default
        // button gives an empty string.
        defaultButton = box->defaultButton() ? box->defaultButton()->text().remove(QLatin1Char('&')) : QString();
        buttons.clear();
        for (QAbstractButton *button : box->buttons()) {
            if (box->buttonRole(button) != QMessageBox::ActionRole || recordActions)
                buttons.append(button->text().remove(QLatin1Char('&')));
        }
        if (answer.escape) {
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        for (QAbstractButton *button : box->buttons()) {
            if (button->text().remove(QLatin1Char('&')) == answer.buttonText) {
                // The click is handled at once and can close the box, so neither the box nor its
                // buttons are touched afterwards.
                button->click();
                return;
            }
        }
        // No button has the wanted text. Rejecting the box lets the blocked call return instead of
        // leaving the test hanging.
        box->reject();
    }
};

} // namespace

class tst_WidgetMessagePrompt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void question_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("escape");
        QTest::addColumn<int>("answer");
        QTest::newRow("save") << QStringLiteral("Save") << false << int(MessagePrompt::Save);
        QTest::newRow("discard") << QStringLiteral("Discard") << false << int(MessagePrompt::Discard);
        QTest::newRow("cancel") << QStringLiteral("Cancel") << false << int(MessagePrompt::Cancel);
        // The empty button text is not used here; closing by Escape has to give the same answer as
        // the Cancel button.
        QTest::newRow("escape") << QString() << true << int(MessagePrompt::Cancel);
    }

    void question()
    {
        QFETCH(QString, button);
        QFETCH(bool, escape);
        QFETCH(int, answer);
        WidgetMessagePrompt prompt;
        BoxAnswerer helper;
        // Set up before askQuestion, which does not return until the box is closed.
        helper.answerNextBox({button, escape});
        const int chosen = prompt.askQuestion(nullptr, QStringLiteral("Location is modified"),
                                              QStringLiteral("Save changes?"), QStringLiteral("More"),
                                              MessagePrompt::Save | MessagePrompt::Discard | MessagePrompt::Cancel,
                                              MessagePrompt::Save);
        QCOMPARE(chosen, answer);
        QCOMPARE(helper.title, QStringLiteral("Location is modified"));
        QCOMPARE(helper.informativeText, QStringLiteral("More"));
    }

    void acceptOrCancel_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("escape");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("accept button") << QStringLiteral("Update") << false << true;
        QTest::newRow("cancel button") << QStringLiteral("Cancel") << false << false;
        QTest::newRow("escape") << QString() << true << false;
    }

    void acceptOrCancel()
    {
        QFETCH(QString, button);
        QFETCH(bool, escape);
        QFETCH(bool, accepted);
        WidgetMessagePrompt prompt;
        BoxAnswerer helper;

        helper.answerNextBox({button, escape});
        QCOMPARE(prompt.askWarning(nullptr, QStringLiteral("Title"), QStringLiteral("Text"), QStringLiteral("Update")),
                 accepted);
        // Compared as a whole list, so a missing, extra or reordered button fails, not just a
        // wrong label.
        QCOMPARE(helper.buttons, (QStringList{QStringLiteral("Update"), QStringLiteral("Cancel")}));

        // One call answers one box, so the second prompt needs its own. The recorded fields are
        // overwritten by it.
        helper.answerNextBox({button, escape});
        // The detailed text is empty and the last argument false, so the box must show no details
        // and have Cancel as its default, while the answers stay the same as for askWarning.
        QCOMPARE(prompt.showDetailed(nullptr, QStringLiteral("Project modified"), QStringLiteral("Text"),
                                     QStringLiteral("Informative"), QString(), QStringLiteral("Update"), false),
                 accepted);
        QCOMPARE(helper.informativeText, QStringLiteral("Informative"));
        QVERIFY(helper.detailedText.isEmpty());
        QCOMPARE(helper.defaultButton, QStringLiteral("Cancel"));
    }

    // Return takes the default button: Cancel, unless the caller makes its accept button the default.
    void detailedDefaultButton_data()
    {
        QTest::addColumn<bool>("acceptByDefault");
        QTest::newRow("cancel by default") << false;
        QTest::newRow("accept by default") << true;
    }

    void detailedDefaultButton()
    {
        QFETCH(bool, acceptByDefault);
        WidgetMessagePrompt prompt;
        BoxAnswerer helper;
        // No button is called "none", so the box is recorded and then rejected. Only its looks
        // matter here, and the return value is ignored.
        helper.answerNextBox({QStringLiteral("none"), false});
        prompt.showDetailed(nullptr, QStringLiteral("Import"), QStringLiteral("Some refused."),
                            QStringLiteral("Continue?"), QStringLiteral("a.gif: animated"), QStringLiteral("OK"),
                            acceptByDefault);
        QCOMPARE(helper.defaultButton, acceptByDefault ? QStringLiteral("OK") : QStringLiteral("Cancel"));
        QCOMPARE(helper.detailedText, QStringLiteral("a.gif: animated"));
    }

    void choice_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("escape");
        QTest::addColumn<int>("answer");
        // The expected answer is the position in the list passed to askChoice: "Create New" is 0
        // and "Promote Existing" is 1. Cancel and Escape both give -1, which no position can
        // equal.
        QTest::newRow("first") << QStringLiteral("Create New") << false << 0;
        QTest::newRow("second") << QStringLiteral("Promote Existing") << false << 1;
        QTest::newRow("cancel") << QStringLiteral("Cancel") << false << -1;
        QTest::newRow("escape") << QString() << true << -1;
    }

    void choice()
    {
        QFETCH(QString, button);
        QFETCH(bool, escape);
        QFETCH(int, answer);
        WidgetMessagePrompt prompt;
        BoxAnswerer helper;
        // Records the choice buttons whatever role the prompt gives them; with the default, any
        // that had ActionRole would be missing from the list.
        helper.recordActions = true;
        helper.answerNextBox({button, escape});
        QCOMPARE(prompt.askChoice(nullptr, QStringLiteral("Admin"), QStringLiteral("Text"),
                                  {QStringLiteral("Create New"), QStringLiteral("Promote Existing")}),
                 answer);
        QCOMPARE(helper.title, QStringLiteral("Admin"));
        // Only the presence of each button is checked, so their order and any further button do
        // not matter.
        QVERIFY(helper.buttons.contains(QStringLiteral("Create New")));
        QVERIFY(helper.buttons.contains(QStringLiteral("Promote Existing")));
        QVERIFY(helper.buttons.contains(QStringLiteral("Cancel")));
    }

    void message()
    {
        WidgetMessagePrompt prompt;
        BoxAnswerer helper;
        helper.answerNextBox({QStringLiteral("OK"), false});
        prompt.showMessage(nullptr, QStringLiteral("Error"), QStringLiteral("An instance is running."), QString());
        QCOMPARE(helper.title, QStringLiteral("Error"));
        QCOMPARE(helper.text, QStringLiteral("An instance is running."));
        // An exact comparison: a plain message offers OK and nothing to cancel.
        QCOMPARE(helper.buttons, QStringList{QStringLiteral("OK")});

        helper.answerNextBox({QStringLiteral("OK"), false});
        // With an empty accept text there is nothing to accept, so the call must return false even
        // though the answer asks for OK.
        QVERIFY(!prompt.showDetailed(nullptr, QStringLiteral("Failed"), QStringLiteral("Text"), QString(),
                                     QStringLiteral("Details"), QString(), false));
        QCOMPARE(helper.detailedText, QStringLiteral("Details"));
    }
};

QTEST_MAIN(tst_WidgetMessagePrompt)
#include "tst_widgetmessageprompt.moc"
