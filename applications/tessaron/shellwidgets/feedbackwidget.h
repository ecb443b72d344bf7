#pragma once

#include "gui_kit/translatablewidget.h"
#include "mail/mailserviceconfig.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

class FeedbackAttachmentsDelegate;
class Mailgun;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRegExpValidator;
class QStringListModel;
class QVBoxLayout;
class ShrinkWrappedListView;

namespace Ui {

class FeedbackWidget
{
public:
    void setupUi(QDialog *form);
    void retranslateUi(QDialog *form);

    QVBoxLayout *verticalLayout = nullptr;
    QLabel *headerLabel = nullptr;
    QGridLayout *gridLayout = nullptr;
    QLabel *emailAddressLabel = nullptr;
    QLineEdit *emailAddressEdit = nullptr;
    QLabel *subjectLabel = nullptr;
    QLineEdit *subjectEdit = nullptr;
    QLabel *attachmentLabel = nullptr;
    QHBoxLayout *horizontalLayout_3 = nullptr;
    QPushButton *addAttachmentButton = nullptr;
    ShrinkWrappedListView *attachmentsListView = nullptr;
    QLabel *messageLabel = nullptr;
    QPlainTextEdit *messageEdit = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QPushButton *sendButton = nullptr;
    QPushButton *cancelButton = nullptr;
};

} // namespace Ui

// The feedback dialog: the user's address, a subject, a message and attached files, mailed to
// the maker's feedback address through the mail service of the settings (MailServiceConfig).
//
// The mail goes from a fixed address of the sending domain; the user's address, checked against
// the e-mail pattern, travels only in a Reply-To header. Attachments that together reach the
// sender's limit are refused with a message before anything is sent, and so is a mail while the
// settings hold no sending domain and key: the box names the settings to set and their file, as
// the crash reporter's Email Report does. The sender is a child of the dialog: closing the
// dialog while a mail is in flight drops the answer with it.
class FeedbackWidget : public TranslatableWidget<QDialog, Ui::FeedbackWidget>
{
    Q_OBJECT

public:
    FeedbackWidget(const QString &productName, const QString &feedbackAddress, const QString &defaultSubject,
                   const QString &initialAttachment, QWidget *parent = nullptr);
    ~FeedbackWidget() override;

    // The maker's feedback mailbox: the setting of feedbackAddressKey, else the built-in one.
    static QString configuredFeedbackAddress();
    static QString feedbackAddressKey() { return QStringLiteral("Mail/FeedbackAddress"); }
    // The From address of feedback mail for a sending domain.
    static QString senderAddress(const QString &domain);
    static bool isValidEmail(const QString &address);

    // Read from the settings at construction; tests point it at a local service.
    void setMailServiceConfig(const MailServiceConfig &config) { m_mailConfig = config; }
    void setTransferTimeout(int milliseconds) { m_transferTimeoutMs = milliseconds; }

    const QStringList &attachments() const { return m_attachments; }
    void addAttachment(const QString &path);
    void chooseAttachments();
    void removeAttachment(const QModelIndex &index);
    void validateEmail();
    void send();

Q_SIGNALS:
    // After the result's message box, for observers.
    void mailResult(bool sent);

private:
    void onMailStatus(bool ok);

    QString m_feedbackAddress;
    QStringList m_attachments;
    QStringListModel *m_attachmentsModel = nullptr;
    FeedbackAttachmentsDelegate *m_attachmentsDelegate = nullptr;
    QRegExpValidator *m_emailValidator = nullptr;
    QPointer<Mailgun> m_mailer;
    MailServiceConfig m_mailConfig;
    int m_transferTimeoutMs = 60000;
    bool m_sending = false;
};
