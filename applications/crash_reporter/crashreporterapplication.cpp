#include "crash_reporter/crashreporterapplication.h"

#include "crash_reporter/crashreportdialog.h"
#include "crash_reporter/crashreportfile.h"
#include "crash_reporter/handoverinput.h"
#include "crash_reporter/projectcopy.h"

#include "gui_kit/accessiblefactory.h"
#include "gui_kit/themeinstallation.h"
#include "files/progressreporter.h"
#include "mail/mailgun.h"
#include "mail/mailserviceconfig.h"
#include "platform/crashhandover.h"
#include "platform/sharedclientrecord.h"
#include "settings/filechooser.h"
#include "settings/versionedsettings.h"
#include "streams/productconstants.h"
#include "utils/messageprompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTranslator>

#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// Q_INIT_RESOURCE declares a function and so cannot sit in a namespace.
static void initLanguageResources()
{
    Q_INIT_RESOURCE(languages);
}

namespace {

const QEvent::Type StartUpEventType = QEvent::Type(QEvent::registerEventType());

qint64 processIdArgument(const QString &text)
{
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok, 10);
    return ok && value <= 0xffffffffull ? qint64(value) : 0;
}

// The record's short name names the settings store and the working-folder root: a plain name.
bool isPlainApplicationName(const QString &name)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-][A-Za-z0-9 _-]*")));
    return pattern.match(name).hasMatch();
}

// A dump this large takes seconds to pack: the user sees it go and may stop it.
constexpr qint64 LargeDumpBytes = qint64(32) << 20;

void showPackingProgress(qint64 numerator, qint64 denominator, void *context)
{
    // The nested weights make both numbers large: the fraction is taken in floating point.
    const double done = denominator > 0 ? double(numerator) / double(denominator) : 0.0;
    static_cast<QProgressDialog *>(context)->setValue(int(qBound(0.0, done, 1.0) * 1000));
}

// The main program's interface language preference: a language code, empty for English.
QString languageKey()
{
    return QStringLiteral("Preference/Language");
}

} // namespace

OrvikCrashReporterApplication::OrvikCrashReporterApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() >= 2) {
        m_processId = processIdArgument(arguments.at(1));
        m_record = SharedClientRecord::attachSharedClientInfo(m_processId);
    }
    m_identity = CrashIdentity::fromRecord(m_record);
    setOrganizationName(QStringLiteral("Velmora Ruvudeva"));
    // Without a record the crash is still the main program's, whose settings store holds the
    // user's language and mail settings.
    setApplicationName(m_identity.present && isPlainApplicationName(m_identity.shortName) ? m_identity.shortName
                                                                                         : Product::applicationName());
    installTheme();
    installLanguage();
    // A screen reader's presses and texts reach only what the mouse and keys could, as in
    // the main program.
    AccessibleFactory::install();
    // The monitor may exit after this line: the record is attached by now.
    std::fputs("connected\n", stdout);
    std::fflush(stdout);
    postEvent(this, new QEvent(StartUpEventType));
}

void OrvikCrashReporterApplication::installLanguage()
{
    // The main program's own choice, from its settings store (named after the record): its
    // texts are this program's too.
    initLanguageResources();
    const QString language = VersionedSettings::instance()->value(languageKey(), QString()).toString();
    static const QRegularExpression code(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z]{2,3}(-[A-Za-z0-9]{2,8})?")));
    if (language.isEmpty() || !code.match(language).hasMatch())
        return;
    if (language == QLatin1String("zh-CN"))
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::AnyCountry));
    m_qtTranslator = std::make_unique<QTranslator>();
    if (m_qtTranslator->load(QStringLiteral("qtbase_") + QLocale(language).name(),
                             QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
        installTranslator(m_qtTranslator.get());
    m_translator = std::make_unique<QTranslator>();
    if (m_translator->load(QStringLiteral(":/languages/tessaron_%1.qm").arg(language)))
        installTranslator(m_translator.get());
    else
        qDebug("No translation for the language \"%s\"", qPrintable(language));
}

OrvikCrashReporterApplication::~OrvikCrashReporterApplication()
{
    // Only a dump that passed the checks is ours to delete.
    if (!m_dumpPath.isEmpty()) {
        QFile::remove(m_dumpPath);
        QFile::remove(CrashHandover::offeredMarkPath(m_dumpPath));
    }
    if (m_dumpLock >= 0)
        ::close(m_dumpLock);
    releaseScreenSlots();
    m_dialog.reset();
    if (!m_projectCopy.isEmpty())
        QFile::remove(m_projectCopy);
    if (m_mailer)
        delete m_mailer.data();
    removeMailReport();
}

QString OrvikCrashReporterApplication::senderAddress(const QString &domain)
{
    return QStringLiteral("Tessaron Crash Reporter <crashreports@%1>").arg(domain);
}

QString OrvikCrashReporterApplication::reportFailedText()
{
    return tr("Failed to save the crash report.");
}

QString OrvikCrashReporterApplication::reportNotSavedText(const QString &path, const QString &reason)
{
    return tr("%1 could not be saved: %2").arg(QDir::toNativeSeparators(path), reason);
}

bool OrvikCrashReporterApplication::event(QEvent *event)
{
    if (event->type() != StartUpEventType)
        return QApplication::event(event);
    startUp();
    return true;
}

void OrvikCrashReporterApplication::startUp()
{
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3) {
        quit();
        return;
    }
    loadHandover(arguments.at(2), arguments.size() >= 4 && arguments.at(3) == QLatin1String("offered"));
    if (!hasReportToShow()) {
        quit();
        return;
    }
    showReportDialog();
}

bool OrvikCrashReporterApplication::hasReportToShow() const
{
    // Another reporter shows this crash already, or the file offered is no crash dump.
    return !m_dumpTaken && !(m_offered && m_dumpPath.isEmpty());
}

void OrvikCrashReporterApplication::loadHandover(const QString &handover, bool offered)
{
    m_offered = offered;
    m_dumpPath.clear();
    if (m_dumpLock >= 0)
        ::close(m_dumpLock);
    m_dumpLock = -1;
    m_dumpTaken = false;
    m_crashTime = QDateTime();
    m_logLines.clear();
    CrashHandover::HandoverFile file;
    QString error;
    const HandoverInput::Outcome outcome = HandoverInput::readHandover(handover, file, &error);
    if (outcome != HandoverInput::Outcome::Refused)
        QFile::remove(handover);
    if (outcome == HandoverInput::Outcome::Read) {
        // A dump offered at a later start is of an earlier process than the one named.
        m_dumpPath = HandoverInput::checkedDumpPath(file.dumpPath, offered ? 0 : m_processId, &error);
        // Held while this program runs: a later start of the main program offers only dumps
        // that no reporter holds.
        if (!m_dumpPath.isEmpty() && (m_dumpLock = CrashHandover::claimDump(m_dumpPath)) < 0) {
            error = QStringLiteral("%1 is being reported already").arg(m_dumpPath);
            m_dumpPath.clear();
            m_dumpTaken = true;
        }
        m_crashTime = file.crashTime;
        m_logLines = file.logLines;
    }
    if (!error.isEmpty())
        qDebug("%s", qPrintable(error));
}

QString OrvikCrashReporterApplication::projectCopyPath() const
{
    return m_projectCopy;
}

bool OrvikCrashReporterApplication::prepareProjectCopy()
{
    if (!m_projectCopy.isEmpty())
        QFile::remove(m_projectCopy);
    m_projectCopy.clear();
    const QString kept = m_dumpPath.isEmpty() ? QString() : CrashHandover::projectCopyPath(m_dumpPath);
    // An earlier reporter of this dump made it, and ended before it could remove it.
    if (!kept.isEmpty() && CrashHandover::isOwnFile(kept)) {
        m_projectCopy = kept;
        return true;
    }
    if (m_offered) {
        m_logLines.append(QStringLiteral("No project copy: the crash was found at a later start, after the program had ended"));
        return false;
    }
    if (!m_record)
        return false;
    const QString root = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/locations");
    ProjectCopy::Source source;
    QString error;
    if (!ProjectCopy::checkedSource(SharedClientRecord::readTag(m_record), SharedClientRecord::readUuid(m_record),
                                    SharedClientRecord::readText(m_record, SharedClientRecord::ProjectFolder),
                                    SharedClientRecord::readText(m_record, SharedClientRecord::ArchiveMember), root,
                                    source, &error)) {
        qDebug("No project copy: %s", qPrintable(error));
        return false;
    }
    if (!CrashHandover::preparePrivateFolder(CrashHandover::dumpFolder(), &error)) {
        qDebug("No project copy: %s", qPrintable(error));
        return false;
    }
    QTemporaryFile copy(CrashHandover::dumpFolder() + QStringLiteral("/project-XXXXXX"));
    QTemporaryDir scratch(CrashHandover::dumpFolder() + QStringLiteral("/project-scratch-XXXXXX"));
    if (!copy.open() || !scratch.isValid()) {
        qDebug("No project copy: cannot create a temporary file");
        return false;
    }
    if (!ProjectCopy::write(copy, source, scratch.path(), &error) || !copy.flush()) {
        qDebug("No project copy: %s", qPrintable(error));
        return false;
    }
    copy.close();
    // Whole or not at all under the dump's name, where a later start finds it with the dump.
    if (!kept.isEmpty()) {
        if (!copy.rename(kept)) {
            qDebug("No project copy: cannot name it %s", qPrintable(kept));
            return false;
        }
    }
    copy.setAutoRemove(false);
    m_projectCopy = copy.fileName();
    return true;
}

QPoint OrvikCrashReporterApplication::dialogPosition(const QRect &available, const QSize &frame, int slot)
{
    // About a title bar's height: each window's title stays in view above the next.
    constexpr int Step = 36;
    const QPoint centred(available.x() + (available.width() - frame.width()) / 2,
                         available.y() + (available.height() - frame.height()) / 2);
    const int roomX = qMax(0, available.right() + 1 - frame.width() - centred.x());
    const int roomY = qMax(0, available.bottom() + 1 - frame.height() - centred.y());
    const int steps = qMax(1, qMin(roomX, roomY) / Step + 1);
    const int offset = (qMax(0, slot) % steps) * Step;
    const int x = qBound(available.x(), centred.x() + offset, qMax(available.x(), available.right() + 1 - frame.width()));
    const int y = qBound(available.y(), centred.y() + offset, qMax(available.y(), available.bottom() + 1 - frame.height()));
    return QPoint(x, y);
}

namespace {

constexpr int ScreenSlots = 32;

QByteArray screenSlotPath(const QString &folder, int slot)
{
    return QFile::encodeName(folder + QStringLiteral("/reporter-place-%1.lock").arg(slot));
}

// Whether the lock taken on fd is still on the file under path: the last reporter to end
// removes the files no reporter holds, and one that opened it just before holds a lock on
// nothing.
bool stillNamed(int fd, const QByteArray &path)
{
    struct stat held;
    struct stat named;
    return ::fstat(fd, &held) == 0 && ::lstat(path.constData(), &named) == 0 && held.st_dev == named.st_dev
           && held.st_ino == named.st_ino;
}

} // namespace

int OrvikCrashReporterApplication::takeScreenSlot()
{
    if (m_slot >= 0)
        return m_slot;
    const QString folder = CrashHandover::privateFolder();
    int retries = 4;
    for (int slot = 0; !folder.isEmpty() && slot < ScreenSlots; ++slot) {
        const QByteArray path = screenSlotPath(folder, slot);
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && stillNamed(fd, path)) {
            m_slotLock = fd;
            m_slot = slot;
            return slot;
        }
        ::close(fd);
        // Removed under this reporter's hand: the slot is free again.
        if (::access(path.constData(), F_OK) != 0 && retries-- > 0)
            --slot;
    }
    m_slot = 0;
    return m_slot;
}

void OrvikCrashReporterApplication::releaseScreenSlots()
{
    if (m_slotLock < 0)
        return;
    ::close(m_slotLock);
    m_slotLock = -1;
    m_slot = -1;
    // Each reporter removes the places nobody holds, so the last one leaves none.
    const QString folder = CrashHandover::privateFolder();
    for (int slot = 0; !folder.isEmpty() && slot < ScreenSlots; ++slot) {
        const QByteArray path = screenSlotPath(folder, slot);
        const int fd = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && stillNamed(fd, path))
            ::unlink(path.constData());
        ::close(fd);
    }
}

void OrvikCrashReporterApplication::placeDialog()
{
    if (!m_dialog)
        return;
    m_dialog->adjustSize();
    QScreen *screen = m_dialog->screen() ? m_dialog->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame's size once shown; before that the window system's decoration is not known.
    const QSize frame = m_dialog->frameGeometry().size().expandedTo(m_dialog->size());
    const QPoint place = dialogPosition(screen->availableGeometry(), frame, takeScreenSlot());
    m_dialog->move(place);
}

void OrvikCrashReporterApplication::showReportDialog()
{
    createReportDialog();
    placeDialog();
    m_dialog->exec();
    quit();
}

void OrvikCrashReporterApplication::createReportDialog()
{
    prepareProjectCopy();
    m_dialog = std::make_unique<CrashReportDialog>(m_identity.fullName, m_identity.brandName);
    if (!m_projectCopy.isEmpty())
        m_dialog->setProjectFile(m_projectCopy);
    connect(m_dialog.get(), &CrashReportDialog::saveButtonClicked, this, &OrvikCrashReporterApplication::saveCrashReport);
    connect(m_dialog.get(), &CrashReportDialog::emailButtonClicked, this, &OrvikCrashReporterApplication::emailCrashReport);
    connect(m_dialog.get(), &QDialog::finished, this, [this] {
        // Closed while a mail was on its way: it goes no further, and nobody is told.
        if (m_mailer)
            delete m_mailer.data();
        removeMailReport();
        m_sending = false;
    });
}

QString OrvikCrashReporterApplication::crashReportFileName() const
{
    return CrashReport::fileName(m_identity, m_dumpPath);
}

bool OrvikCrashReporterApplication::buildCrashReportFile(const QString &destination, QString *error,
                                                         QString *userReason)
{
    QString reason;
    QString why = tr("The details of the crashed program are missing.");
    bool built = false;
    m_buildCancelled = false;
    // Without a record the report still carries the dump, only with no name of the program.
    if (!m_dialog) {
        reason = QStringLiteral("Error: no report dialog");
    } else {
        CrashReport::FileParts parts;
        parts.dumpPath = m_dumpPath;
        parts.data.crashTime = m_crashTime;
        parts.data.identity = m_identity;
        parts.data.logLines = m_logLines;
        parts.data.emailAddress = m_dialog->contactAddress();
        parts.data.comments = m_dialog->comments();
        parts.namespaceUri = VersionedSettings::instance()->value(namespaceKey(), defaultNamespace()).toString();
        if (m_dialog->includeProject() && !m_projectCopy.isEmpty()) {
            parts.projectCopyPath = m_projectCopy;
            parts.projectEntryName = CrashReport::projectEntryName(m_identity, m_dumpPath);
        }
        std::unique_ptr<QProgressDialog> shown;
        std::unique_ptr<ProgressReporter> progress;
        if (QFileInfo(m_dumpPath).size() >= LargeDumpBytes) {
            // Modal to the report's window: it is repainted while the dump is packed, and no
            // second save or mail starts meanwhile.
            shown = std::make_unique<QProgressDialog>(tr("Putting the crash report together..."), tr("Cancel"), 0,
                                                      1000, m_dialog.get());
            shown->setObjectName(QStringLiteral("packingProgress"));
            shown->setWindowTitle(tr("Crash Reporter"));
            shown->setAccessibleName(tr("Putting the crash report together"));
            shown->setWindowModality(Qt::WindowModal);
            shown->setMinimumDuration(0);
            shown->setAutoClose(false);
            shown->setAutoReset(false);
            progress = std::make_unique<ProgressReporter>(&showPackingProgress, nullptr, shown.get());
            ProgressReporter *cancelled = progress.get();
            connect(shown.get(), &QProgressDialog::canceled, this, [cancelled] { cancelled->cancel(); });
            shown->show();
            parts.progress = progress.get();
        }
        built = CrashReport::buildFile(parts, destination, &reason, &why);
        m_buildCancelled = !built && progress && progress->isCancelled();
    }
    if (!built)
        qDebug("%s", qPrintable(reason));
    if (error)
        *error = reason;
    if (userReason)
        *userReason = built ? QString() : why;
    return built;
}

void OrvikCrashReporterApplication::saveCrashReport()
{
    const FileDialogSetting setting{QStringLiteral("File/LastCrashReport"), QStandardPaths::DocumentsLocation, QString()};
    VersionedSettings *settings = VersionedSettings::instance();
    const QVariant lastSaved = settings->value(setting.key, QVariant(), false);
    int result = SaveFileCancelled;
    const QString path = getSaveFileNameRemembered(activeWindow(), tr("Choose a location for the crash report"),
                                                   tr("Crash report"), QStringLiteral("cdp"), crashReportFileName(),
                                                   setting, AskBeforeOverwriting | CheckReplaceable, &result);
    if (result == SaveFileCancelled || result == SaveFileDeclined)
        return;
    QString reason;
    if (result == SaveFileUsable && !path.isEmpty()
        && (buildCrashReportFile(path, nullptr, &reason) || m_buildCancelled))
        return;
    // The chooser remembered where this one failed: the next opens where a report was saved.
    const QString attempted = path.isEmpty() ? settings->value(setting.key, QVariant(), false).toString() : path;
    if (lastSaved.isValid())
        settings->setValue(setting.key, lastSaved);
    else
        settings->remove(setting.key);
    if (reason.isEmpty())
        reason = tr("Its folder cannot be written to.");
    MessagePrompt::show(activeWindow(), MessagePrompt::Icon::Warning, tr("Crash Reporter"), reportFailedText(),
                        reportNotSavedText(attempted, reason));
}

void OrvikCrashReporterApplication::emailCrashReport()
{
    if (m_sending || !m_dialog)
        return;
    VersionedSettings *settings = VersionedSettings::instance();
    const MailServiceConfig config = MailServiceConfig::fromSettings(*settings);
    if (!config.isSet()) {
        // Nothing is built or sent; the user learns what to set instead of a failed send.
        MessagePrompt::show(activeWindow(), MessagePrompt::Icon::Warning, tr("Crash Reporter"),
                            MailServiceConfig::notSetText(),
                            MailServiceConfig::settingsAdvice(settings->fileName(), settings->group()));
        return;
    }
    m_sending = true;
    m_dialog->setSending(true);

    removeMailReport();
    QString error;
    const QString report = CrashHandover::dumpFolder() + QLatin1Char('/') + crashReportFileName();
    if (!buildCrashReportFile(report, &error)) {
        // Nothing is sent for a report that could not be built; one the user stopped is no
        // failure to tell of.
        if (m_buildCancelled) {
            removeMailReport();
            m_sending = false;
            m_dialog->setSending(false);
            return;
        }
        onCrashMailStatus(false);
        return;
    }
    m_mailReport = report;
    if (!m_mailer) {
        m_mailer = new Mailgun(config, this);
        connect(m_mailer.data(), &Mailgun::mailStatus, this, &OrvikCrashReporterApplication::onCrashMailStatus);
    }
    m_mailer->setTransferTimeout(m_transferTimeoutMs);
    const QString mailbox = settings->value(mailboxKey(), defaultMailbox()).toString();
    QList<Mailgun::Header> headers{
        {QStringLiteral("X-User-Agent"), QStringLiteral("VelmoraDraftel ") + SoftwareVersion::current().toString(true)},
        {QStringLiteral("X-Velmora-Support-Notification"),
         m_dialog->contactRequested() ? QStringLiteral("contact") : QStringLiteral("none")},
    };
    const QString replyTo = m_dialog->contactAddress();
    if (!replyTo.isEmpty())
        headers.append({QStringLiteral("Reply-To"), replyTo});
    m_mailer->sendMail(senderAddress(config.domain), mailbox, CrashReport::mailSubject(m_identity, m_dumpPath),
                       CrashReport::mailBody(m_identity, m_crashTime, m_dumpPath, m_dialog->comments()), {report}, {},
                       {}, headers);
}

void OrvikCrashReporterApplication::onCrashMailStatus(bool ok)
{
    // The sender has read the attachment by the time it answers.
    removeMailReport();
    m_sending = false;
    if (m_dialog)
        m_dialog->setSending(false);
    if (ok)
        MessagePrompt::show(activeWindow(), MessagePrompt::Icon::Information, tr("Crash Reporter"),
                            tr("Message sent ok"), QString());
    else
        MessagePrompt::show(activeWindow(), MessagePrompt::Icon::Warning, tr("Crash Reporter"),
                            tr("Message send failed"), QString());
}

void OrvikCrashReporterApplication::removeMailReport()
{
    if (!m_mailReport.isEmpty())
        QFile::remove(m_mailReport);
    m_mailReport.clear();
}
