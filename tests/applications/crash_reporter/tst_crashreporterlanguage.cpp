// The reporter of a crash in a program set to Chinese: it loads the main program's translation
// for that setting, and every text it shows is in Chinese but the user's own data.

#include "crash_reporter/crashreportdialog.h"
#include "crash_reporter/crashreporterapplication.h"

#include "crashtestidentity.h"

#include "platform/sharedclientrecord.h"
#include "settings/versionedsettings.h"
#include "streams/productconstants.h"

#include <QAbstractButton>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

#include <unistd.h>

namespace {

// The cast is unchecked: it holds because main() builds this application before it runs the tests.
OrvikCrashReporterApplication *app()
{
    return static_cast<OrvikCrashReporterApplication *>(QCoreApplication::instance());
}

// What a widget shows as text, markup taken away.
QStringList shownTexts(const QWidget *widget)
{
    // Takes only the widget's own texts, not those of its children, so the caller has to pass in
    // each widget.
    QStringList texts{widget->windowTitle(), widget->toolTip()};
    auto plain = [](const QString &text) {
        QTextDocument document;
        document.setHtml(text);
        // Text without markup is returned as it was, since a pass through HTML would fold its line
        // breaks and spaces.
        return Qt::mightBeRichText(text) ? document.toPlainText() : text;
    };
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        texts << plain(label->text());
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        texts << button->text();
    if (const auto *box = qobject_cast<const QGroupBox *>(widget))
        texts << box->title();
    // Only the placeholder is taken from the edit fields, not their contents, which belong to the
    // user.
    if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
        texts << edit->placeholderText();
    if (const auto *edit = qobject_cast<const QPlainTextEdit *>(widget))
        texts << edit->placeholderText();
    // Most widgets have no title or tool tip; dropping the empty strings leaves only what can be
    // seen.
    texts.removeAll(QString());
    return texts;
}

} // namespace

// Both tests need the application, settings and record that main() sets up, so the class can't run
// under QTEST_MAIN.
class tst_CrashReporterLanguage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dialogShowsNoEnglish();
    void messagesAreTranslated();
};

void tst_CrashReporterLanguage::dialogShowsNoEnglish()
{
    app()->createReportDialog();
    CrashReportDialog *dialog = app()->dialog();
    QVERIFY(dialog);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    const QString folder = qEnvironmentVariable("STRELL_SHOT_DIR");
    if (!folder.isEmpty())
        QVERIFY(dialog->grab().save(folder + QStringLiteral("/crash-reporter-zh.png")));

    // The user's data: the names the crashed program gave itself; and units.
    const QRegularExpression data(QStringLiteral("Velmora Tessaron|Velmora|\\dMB"));
    // Two letters in a row count as English; a single letter passes.
    const QRegularExpression english(QStringLiteral("[A-Za-z]{2,}"));
    QStringList left;
    QList<QWidget *> widgets = dialog->findChildren<QWidget *>();
    // findChildren() goes through all levels but leaves out the dialog itself, whose window title
    // must be checked too.
    widgets.prepend(dialog);
    int chinese = 0;
    for (const QWidget *widget : qAsConst(widgets)) {
        for (QString text : shownTexts(widget)) {
            // Counts texts, not characters, with at least one ideograph, before the user's data is
            // cut out.
            if (text.contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]"))))
                ++chinese;
            // "Velmora Tessaron 2.7.7" becomes " 2.7.7" and "25MB" becomes "2", so neither is
            // reported. The full name stands before "Velmora" in the pattern, or " Tessaron" would
            // be left over.
            text.remove(data);
            if (text.contains(english))
                left << widget->objectName() + QStringLiteral(": ") + text;
        }
    }
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));
    // Without this a dialog with no texts at all would pass, as nothing English would be found in
    // it.
    QVERIFY(chinese >= 8);
    QCOMPARE(dialog->saveButton->text(), QStringLiteral("保存报告"));
    dialog->hide();
}

// The texts of the boxes and the file dialog, looked up as the reporter shows them.
void tst_CrashReporterLanguage::messagesAreTranslated()
{
    // tr() gives back the English source when it finds no translation, so a missing entry or an
    // unloaded translation fails here.
    QCOMPARE(OrvikCrashReporterApplication::reportFailedText(), QStringLiteral("无法保存崩溃报告。"));
    QCOMPARE(OrvikCrashReporterApplication::tr("Crash Reporter"), QStringLiteral("崩溃报告程序"));
    QCOMPARE(OrvikCrashReporterApplication::tr("Message sent ok"), QStringLiteral("消息已发送"));
    QCOMPARE(OrvikCrashReporterApplication::tr("Message send failed"), QStringLiteral("消息发送失败"));
    QCOMPARE(OrvikCrashReporterApplication::tr("Choose a location for the crash report"), QStringLiteral("选择崩溃报告的保存位置"));
    QCOMPARE(OrvikCrashReporterApplication::tr("Crash report"), QStringLiteral("崩溃报告"));
}

// Environment, stored language and client record must all be in place before the application is
// constructed. The folder is declared first, so it is removed only after the application is
// destroyed.
int main(int argc, char **argv)
{
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    for (const char *name : {"config", "data", "tmp", "run"})
        QDir().mkpath(folder.filePath(QLatin1String(name)));
    QFile::setPermissions(folder.filePath(QStringLiteral("run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", QFile::encodeName(folder.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder.filePath(QStringLiteral("data"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.filePath(QStringLiteral("run"))));
    qputenv("TMPDIR", QFile::encodeName(folder.filePath(QStringLiteral("tmp"))));
    // The shell around the user is English; the program was set to Chinese.
    qputenv("LANG", "en_US.UTF-8");
    // With an English environment, Chinese texts can come only from the stored setting.
    qputenv("LANGUAGE", "en");

    // The main program's setting, in its own store, as its preferences write it.
    QCoreApplication::setOrganizationName(QStringLiteral("Velmora Ruvudeva"));
    QCoreApplication::setApplicationName(crashTestIdentity().shortName);
    {
        VersionedSettings store(Product::softwareVersion());
        store.setValue(QStringLiteral("Preference/Language"), QStringLiteral("zh-CN"));
        // Written out here, so that the application finds the language in the store when it
        // starts.
        store.sync();
    }

    const qint64 pid = ::getpid();
    // The test's own process stands in for the crashed program: the record is made under its pid,
    // and the same pid is passed to the application below.
    unsigned char *record = SharedClientRecord::setSharedClientInfoKey(pid);
    if (!record)
        return 1;
    SharedClientRecord::writeIdentity(record, crashTestIdentity());

    // For pid 4321 the application sees its program name and "4321", with a count of 2. Qt keeps
    // references to the count and the array, so these locals must outlive the application.
    QByteArray pidText = QByteArray::number(pid);
    char *arguments[] = {argv[0], pidText.data(), nullptr};
    int count = 2;
    OrvikCrashReporterApplication application(count, arguments);
    // Delivers what construction has queued before the first test looks at the application.
    QCoreApplication::processEvents();
    tst_CrashReporterLanguage test;
    // The test framework gets the real command line, so its options still work; the application
    // saw only the pid.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crashreporterlanguage.moc"
