/*
 * Checks three ways of taking messages: keeping the last one, keeping all in order, and showing
 * each in a message box. Messages are sent with and without a number, and the result is then read
 * from the handler itself, which serves as a string or a string list. For the box a
 * RecordingPrompt collects what would have been shown.
 */
#include "model/concatenatingmessagehandler.h"
#include "model/lastmessagehandler.h"
#include "model/messageboxmessagehandler.h"
#include "recordingprompt.h"

#include <QtTest>

class tst_MessageHandlers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lastKeepsOnlyTheLast();
    void concatenatingKeepsAllInOrder();
    void messageBoxShowsEachMessage();
    void messageBoxTextFollowsTheOwner();
};

void tst_MessageHandlers::lastKeepsOnlyTheLast()
{
    LastMessageHandler handler;
    MessageHandler &sink = handler;
    sink.message(QStringLiteral("first"));
    sink.message(3, QStringLiteral("second"));
    // The cast lets QCOMPARE see a plain QString. The number 3 sent along leaves no trace in the
    // result.
    QCOMPARE(static_cast<const QString &>(handler), QStringLiteral("second"));
}

void tst_MessageHandlers::concatenatingKeepsAllInOrder()
{
    ConcatenatingMessageHandler handler;
    MessageHandler &sink = handler;
    sink.message(QStringLiteral("first"));
    sink.message(0, QStringLiteral("second"));
    QCOMPARE(static_cast<const QStringList &>(handler), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
}

void tst_MessageHandlers::messageBoxShowsEachMessage()
{
    // Must exist before a message is sent, or the message would not be recorded.
    RecordingPrompt prompt;
    MessageBoxMessageHandler handler(QStringLiteral("Import"), QStringLiteral("The project could not be imported."));
    MessageHandler &sink = handler;
    sink.message(QStringLiteral("Failed to open a.wq2"));
    sink.message(1, QStringLiteral("Failed to open b.wq2"));
    QCOMPARE(prompt.shown.size(), 2);
    for (const RecordingPrompt::Shown &shown : qAsConst(prompt.shown)) {
        QCOMPARE(shown.parent, nullptr);
        QCOMPARE(shown.title, QStringLiteral("Import"));
        QCOMPARE(shown.text, QStringLiteral("The project could not be imported."));
    }
    // The message itself goes into the informative text; title and main text stay those of the
    // handler.
    QCOMPARE(prompt.shown.at(0).informativeText, QStringLiteral("Failed to open a.wq2"));
    QCOMPARE(prompt.shown.at(1).informativeText, QStringLiteral("Failed to open b.wq2"));
}

void tst_MessageHandlers::messageBoxTextFollowsTheOwner()
{
    RecordingPrompt prompt;
    MessageBoxMessageHandler handler(QStringLiteral("Open Location"));
    QCOMPARE(handler.title(), QStringLiteral("Open Location"));
    handler.message(QStringLiteral("before"));
    handler.setText(QStringLiteral("The location could not be opened."));
    handler.message(QStringLiteral("The file header is damaged."));
    QCOMPARE(prompt.shown.size(), 2);
    // The text is read when a message arrives: the first one came before setText, so its box had
    // none, and the later call does not change it.
    QCOMPARE(prompt.shown.at(0).text, QString());
    QCOMPARE(prompt.shown.at(1).title, QStringLiteral("Open Location"));
    QCOMPARE(prompt.shown.at(1).text, QStringLiteral("The location could not be opened."));
    QCOMPARE(prompt.shown.at(1).informativeText, QStringLiteral("The file header is damaged."));
}

// There is no GUI application here, so these tests depend on the prompt being replaced.
QTEST_GUILESS_MAIN(tst_MessageHandlers)
#include "tst_messagehandlers.moc"
