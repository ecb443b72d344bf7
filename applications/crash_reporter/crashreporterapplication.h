#pragma once

#include "crash_reporter/crashreportdata.h"

#include <QApplication>
#include <QDateTime>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

class CrashReportDialog;
class Mailgun;
class QTemporaryFile;
class QTranslator;

// velmora_reporter: started by the monitor with [pid, hand-over file] after the main program
// crashed. It attaches the crashed program's shared record, says "connected", reads the
// hand-over file (path checks in HandoverInput), makes the project copy (ProjectCopy) and runs
// the report dialog, whose Save Report and Email Report it handles. When the dialog closes the
// program ends and removes the dump, the copy and any mail report it made.
//
// A report that cannot be built is never mailed. The mail goes from the sending domain's fixed
// address, with the user's address only as Reply-To and only when it validates; the report it
// carries lies in the private dump folder until the sender answers, and is removed then.
//
// GUI thread only. The mail sender's answer comes through the event loop while the dialog runs
// modally; one mail is in flight at a time.
class OrvikCrashReporterApplication : public QApplication
{
    Q_OBJECT

public:
    OrvikCrashReporterApplication(int &argc, char **argv);
    ~OrvikCrashReporterApplication() override;

    bool event(QEvent *event) override;

    // Settings of the report's destination; none holds a secret.
    static QString mailboxKey() { return QStringLiteral("Mail/CrashReportAddress"); }
    static QString namespaceKey() { return QStringLiteral("Mail/CrashReportNamespace"); }
    static QString defaultMailbox() { return QStringLiteral("crashreports@velmora.example"); }
    static QString defaultNamespace() { return QStringLiteral("http://velmora.example/crash-report/1"); }
    // The fixed From address of the sending domain.
    static QString senderAddress(const QString &domain);
    static QString reportFailedText();
    // Names the report that was not saved and why.
    static QString reportNotSavedText(const QString &path, const QString &reason);

    QString crashReportFileName() const;
    // Builds a report of what the dialog holds now; false with the reason (on the debug output,
    // and in the user's language in userReason).
    bool buildCrashReportFile(const QString &destination, QString *error = nullptr, QString *userReason = nullptr);
    // Reads the hand-over file named on the command line (and deletes it when it passed the
    // path checks); the dump is kept only when it passes its own. An offered dump is one a later
    // start of the program found unreported: the record names that program, not the crashed one.
    void loadHandover(const QString &path, bool offered = false);
    // Whether the hand-over loaded leaves this reporter a report to show; the program ends at
    // once without one. None when another reporter holds the dump, nor for an offered file that
    // is no crash dump; a crash just reported is shown even without its dump, for its log lines.
    bool hasReportToShow() const;
    // The copy of the dump's project beside it (CrashHandover::projectCopyPath): one an earlier
    // reporter of the dump left, else, for a crash just reported, one made from the record. An
    // offered dump without one has none, and its log lines say so.
    bool prepareProjectCopy();
    // Makes the copy and the dialog, without running it.
    void createReportDialog();
    // createReportDialog, then runs the dialog and ends the event loop after it.
    void showReportDialog();

    // Where the dialog of the reporter in the slot goes: cascaded from the centre of the
    // available area by the slot, wrapping round, and always wholly inside it.
    static QPoint dialogPosition(const QRect &available, const QSize &frame, int slot);
    // The first place no other running reporter holds (a flock in the private folder), kept
    // until this program ends; 0 when none can be taken.
    int takeScreenSlot();
    // Gives this reporter's place up and removes the place files no reporter holds.
    void releaseScreenSlots();
    // Moves the dialog to its slot's place on its screen.
    void placeDialog();

    void saveCrashReport();
    void emailCrashReport();
    void onCrashMailStatus(bool ok);

    const QString &dumpPath() const { return m_dumpPath; }
    const QDateTime &crashTime() const { return m_crashTime; }
    const QStringList &logLines() const { return m_logLines; }
    const CrashIdentity &identity() const { return m_identity; }
    QString projectCopyPath() const;
    CrashReportDialog *dialog() const { return m_dialog.get(); }
    bool isSending() const { return m_sending; }
    // Whether the user stopped the last build (the progress shown for a large dump).
    bool buildCancelled() const { return m_buildCancelled; }
    // For messages sent from now on (tests wait less than the 60 s).
    void setMailTransferTimeout(int milliseconds) { m_transferTimeoutMs = milliseconds; }

private:
    void startUp();
    void removeMailReport();
    // Loads the translation the main program uses for its language setting.
    void installLanguage();

    qint64 m_processId = 0;
    unsigned char *m_record = nullptr;
    CrashIdentity m_identity;
    QString m_dumpPath;
    // The dump's descriptor with its lock; -1 without a dump.
    int m_dumpLock = -1;
    bool m_dumpTaken = false;
    QDateTime m_crashTime;
    QStringList m_logLines;
    bool m_sending = false;
    bool m_buildCancelled = false;
    bool m_offered = false;
    // Removed with the dump.
    QString m_projectCopy;
    std::unique_ptr<CrashReportDialog> m_dialog;
    QPointer<Mailgun> m_mailer;
    QString m_mailReport;
    int m_transferTimeoutMs = 60000;
    int m_slotLock = -1;
    int m_slot = -1;
    std::unique_ptr<QTranslator> m_translator;
    std::unique_ptr<QTranslator> m_qtTranslator;
};
