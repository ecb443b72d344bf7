// The reporter's real application object, with its dialog driven by QTest the way a user would,
// for the end-to-end test. The monitor starts it as velmora_reporter. Environment:
//   DRIVEN_REPORT_FOLDER  where Save Report is told to write, under the name it suggests;
//   DRIVEN_NOTES        a file that receives, one per line: the dump path, the project copy path,
//                       the dialog's first line, each message shown, and "closed" once the
//                       application object is gone;
//   DRIVEN_SCREENSHOT   when set, a picture of the filled-in dialog is saved there;
//   DRIVEN_COMMENT      what is typed as the comment, "<b>&" unless set.

#include "crash_reporter/crashreportdialog.h"
#include "crash_reporter/crashreporterapplication.h"

#include "modaldialogs.h"
#include "recordingprompt.h"
#include "settings/filechooser.h"

#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <csignal>

namespace {

void note(const QString &line)
{
    QFile notes(QString::fromLocal8Bit(qgetenv("DRIVEN_NOTES")));
    if (notes.open(QIODevice::Append))
        notes.write(line.toUtf8() + '\n');
}

// The user keeps the suggested name and picks the folder.
class AcceptingChooser : public FileChooser
{
public:
    AcceptingChooser() { FileChooser::setInstance(this); }
    ~AcceptingChooser() override { FileChooser::setInstance(nullptr); }
    QStringList chooseFiles(QObject *, const QString &, const QString &, const QString &, const QString &, bool) override
    {
        return {};
    }
    QString chooseSaveFile(QObject *, const QString &, const QString &startPath, const QString &) override
    {
        return QString::fromLocal8Bit(qgetenv("DRIVEN_REPORT_FOLDER")) + QLatin1Char('/') + QFileInfo(startPath).fileName();
    }
};

} // namespace

int main(int argc, char **argv)
{
    std::signal(SIGXFSZ, SIG_IGN);
    {
        OrvikCrashReporterApplication app(argc, argv);
        AcceptingChooser chooser;
        RecordingPrompt prompt;
        ModalDialogs::onNextModal<CrashReportDialog>([&app, &prompt](CrashReportDialog *dialog) {
            note(app.dumpPath());
            note(app.projectCopyPath());
            note(dialog->infoLabel->text());
            QTest::mouseClick(dialog->enableReportGroupBox, Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
            if (!dialog->enableReportGroupBox->isChecked())
                dialog->enableReportGroupBox->setChecked(true);
            QTest::keyClicks(dialog->commentEdit, qEnvironmentVariable("DRIVEN_COMMENT", QStringLiteral("<b>&")));
            const QString screenshot = QString::fromLocal8Bit(qgetenv("DRIVEN_SCREENSHOT"));
            if (!screenshot.isEmpty())
                dialog->grab().save(screenshot);
            QTest::mouseClick(dialog->saveButton, Qt::LeftButton);
            QTest::mouseClick(dialog->emailButton, Qt::LeftButton);
            // The answer comes through the event loop; then the user closes the dialog.
            auto *wait = new QTimer(dialog);
            QObject::connect(wait, &QTimer::timeout, dialog, [&app, &prompt, dialog, wait] {
                if (app.isSending())
                    return;
                wait->stop();
                for (const RecordingPrompt::Shown &shown : prompt.shown)
                    note(shown.text);
                QTest::mouseClick(dialog->closeButton, Qt::LeftButton);
            });
            wait->start(20);
        });
        app.exec();
    }
    note(QStringLiteral("closed"));
    return 0;
}
