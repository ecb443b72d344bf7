// The menu's Send Feedback in the real program: without a mail service in the settings, Send
// says so and names the settings to set before anything goes out, and the dialog keeps what was
// typed; with one, the message reaches the service. The service is a loopback server.
#include "applicationtestrun.h"
#include "shellwidgets/feedbackwidget.h"
#include "mail/mailserviceconfig.h"
#include "settings/versionedsettings.h"
#include "shell/mainwindowsgui.h"
#include "shell/tessaronapp.h"

#include "mailtestserver.h"
#include "modaldialogs.h"

#include <QAction>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

namespace {

struct Box
{
    QString text;
    QString informativeText;
};

} // namespace

class tst_TessaronFeedback : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void sendNamesTheMissingMailService_data();
    void sendNamesTheMissingMailService();

private:
    MainWindowsGui *gui() const { return qobject_cast<MainWindowsGui *>(TessaronGui::instance()); }

    MailTest::TestHttpServer m_server;
};

void tst_TessaronFeedback::initTestCase()
{
    QVERIFY(gui());
    QVERIFY(m_server.listen());
}

void tst_TessaronFeedback::sendNamesTheMissingMailService_data()
{
    QTest::addColumn<QString>("domain");
    QTest::addColumn<QString>("apiKey");
    QTest::newRow("nothing set") << QString() << QString();
    QTest::newRow("no API key") << "mg.example.org" << QString();
    QTest::newRow("no sending domain") << QString() << "key-0123456789abcdef0123456789abcdef";
    QTest::newRow("service set") << "mg.example.org" << "key-0123456789abcdef0123456789abcdef";
}

void tst_TessaronFeedback::sendNamesTheMissingMailService()
{
    QFETCH(QString, domain);
    QFETCH(QString, apiKey);
    const bool set = !domain.isEmpty() && !apiKey.isEmpty();
    VersionedSettings *settings = VersionedSettings::instance();
    settings->setValue(MailServiceConfig::hostKey(), m_server.base());
    const QStringList keys{MailServiceConfig::domainKey(), MailServiceConfig::apiKeyKey()};
    const QStringList values{domain, apiKey};
    for (int n = 0; n < keys.size(); ++n) {
        if (values.at(n).isEmpty())
            settings->remove(keys.at(n), true);
        else
            settings->setValue(keys.at(n), values.at(n));
    }
    m_server.requests.clear();

    QList<Box> boxes;
    QString typedAfter;
    ModalDialogs::onNextModal<FeedbackWidget>([&](FeedbackWidget *dialog) {
        // Whatever fails below, the dialog's loop ends and the test goes on to report it.
        const auto closing = qScopeGuard([dialog] { dialog->close(); });
        // Tab leaves the field, as Return would, without pressing the default button.
        QApplication::setActiveWindow(dialog);
        dialog->emailAddressEdit->setFocus();
        QTest::keyClicks(dialog->emailAddressEdit, QStringLiteral("someone@example.org"));
        QTest::keyClick(dialog->emailAddressEdit, Qt::Key_Tab);
        QTest::keyClicks(dialog->messageEdit, QStringLiteral("The month view reads well."));
        QVERIFY(dialog->sendButton->isEnabled());
        // A send's answer comes over the network, many turns of the event loop later on a loaded
        // machine; the refusal comes at once.
        ModalDialogs::onNextModal<QMessageBox>(
            [&](QMessageBox *box) {
                boxes.append({box->text(), box->informativeText()});
                box->button(QMessageBox::Ok)->click();
            },
            set ? 5000000 : 2000);
        if (set) {
            QSignalSpy result(dialog, &FeedbackWidget::mailResult);
            dialog->sendButton->click();
            QVERIFY(result.wait(60000));
            return;
        }
        dialog->sendButton->click();
        typedAfter = dialog->emailAddressEdit->text() + QLatin1Char('|') + dialog->messageEdit->toPlainText();
        QVERIFY(dialog->sendButton->isEnabled());
    });
    gui()->feedbackAction()->trigger();
    QCOMPARE(ModalDialogs::missed(), 0);
    QCOMPARE(boxes.size(), 1);
    if (set) {
        QCOMPARE(boxes.first().text, QStringLiteral("Message sent ok"));
        QCOMPARE(m_server.requests.size(), 1);
        return;
    }
    QCOMPARE(boxes.first().text, QStringLiteral("No mail service is set, so nothing can be sent."));
    QCOMPARE(boxes.first().informativeText,
             QStringLiteral("Set Mail/SendingDomain and Mail/ApiKey of the mail service's account (and Mail/ApiHost when "
                            "the service is not at api.mailgun.net) in the group [%1] of the settings file %2.")
                 .arg(settings->group(), settings->fileName()));
    QVERIFY(settings->fileName().endsWith(QStringLiteral("/Velmora Ruvudeva/Tessaron.conf")));
    QVERIFY(m_server.requests.isEmpty());
    QCOMPARE(typedAfter, QStringLiteral("someone@example.org|The month view reads well."));
}

int main(int argc, char **argv)
{
    return runInProgram<tst_TessaronFeedback>(argc, argv, [] {
        QCoreApplication::setOrganizationName(QStringLiteral("Velmora Ruvudeva"));
        QCoreApplication::setApplicationName(QStringLiteral("Tessaron"));
    });
}

#include "tst_tessaronfeedback.moc"
