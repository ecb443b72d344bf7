/*
 * Builds the feedback form and takes a message from input to mail result. Files enter through
 * addAttachment(), which keeps the path list and the list view's model in step, and leave through
 * removeAttachment(). Finishing the address field runs validateEmail(), which decides whether Send
 * is enabled; send() then checks address, total size and mail settings in that order before it
 * hands the mail to a Mailgun object. The answer comes back in onMailStatus(), which closes the
 * dialog or leaves it open for another try. m_sending spans the time between the two and blocks a
 * second send.
 */
#include "shellwidgets/feedbackwidget.h"

#include "gui_kit/shrinkwrappedlistview.h"
#include "mail/mailgun.h"
#include "settings/filechooser.h"
#include "settings/versionedsettings.h"
#include "shellwidgets/feedbackattachmentsdelegate.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegExpValidator>
#include <QStringListModel>
#include <QVBoxLayout>

// Q_INIT_RESOURCE declares a function and so cannot sit in a namespace.
static void initDialogResources()
{
    Q_INIT_RESOURCE(dialogs);
}

namespace {

// Makes a label without text in column 0 of the given row; retranslateUi() fills in the words, so
// a new label needs a line there too.
QLabel *gridLabel(QDialog *form, QGridLayout *grid, int row, const char *name, Qt::Alignment alignment)
{
    auto *label = new QLabel(form);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(alignment);
    grid->addWidget(label, row, 0);
    return label;
}

const QRegExp &emailPattern()
{
    static const QRegExp pattern(QStringLiteral("[A-Za-z0-9._%-]+@[A-Za-z0-9._%-]+\\.[A-Za-z]{2,}"),
                                 Qt::CaseSensitive, QRegExp::RegExp);
    return pattern;
}

} // namespace

// Grid rows run from 0 to 4: address, subject, attachment button, attachment list, message. The
// list has a row of its own, so hiding it moves no other widget to another cell.
void Ui::FeedbackWidget::setupUi(QDialog *form)
{
    form->setObjectName(QStringLiteral("FeedbackWidget"));
    form->resize(572, 464);
    form->setMinimumSize(0, 0);
    verticalLayout = new QVBoxLayout(form);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    headerLabel = new QLabel(form);
    headerLabel->setObjectName(QStringLiteral("headerLabel"));
    headerLabel->setWordWrap(true);
    verticalLayout->addWidget(headerLabel);

    // Created without a parent; verticalLayout takes it over in addLayout() below, once the grid
    // is filled.
    gridLayout = new QGridLayout;
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setVerticalSpacing(9);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    emailAddressLabel = gridLabel(form, gridLayout, 0, "emailAddressLabel", right);
    emailAddressEdit = new QLineEdit(form);
    emailAddressEdit->setObjectName(QStringLiteral("emailAddressEdit"));
    gridLayout->addWidget(emailAddressEdit, 0, 1);
    subjectLabel = gridLabel(form, gridLayout, 1, "subjectLabel", right);
    subjectEdit = new QLineEdit(form);
    subjectEdit->setObjectName(QStringLiteral("subjectEdit"));
    gridLayout->addWidget(subjectEdit, 1, 1);
    attachmentLabel = gridLabel(form, gridLayout, 2, "attachmentLabel", right);
    horizontalLayout_3 = new QHBoxLayout;
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    // The expanding spacer takes up the spare width and pushes the button to the right edge.
    horizontalLayout_3->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    addAttachmentButton = new QPushButton(form);
    addAttachmentButton->setObjectName(QStringLiteral("addAttachmentButton"));
    // Return in a field sends (once Send may), never opens the file chooser.
    addAttachmentButton->setAutoDefault(false);
    horizontalLayout_3->addWidget(addAttachmentButton);
    gridLayout->addLayout(horizontalLayout_3, 2, 1);
    attachmentsListView = new ShrinkWrappedListView(form);
    attachmentsListView->setObjectName(QStringLiteral("attachmentsListView"));
    gridLayout->addWidget(attachmentsListView, 3, 1);
    messageLabel = gridLabel(form, gridLayout, 4, "messageLabel", Qt::AlignRight | Qt::AlignTop);
    messageEdit = new QPlainTextEdit(form);
    messageEdit->setObjectName(QStringLiteral("messageEdit"));
    // Tab goes on to Send, as in every other field.
    messageEdit->setTabChangesFocus(true);
    gridLayout->addWidget(messageEdit, 4, 1);
    verticalLayout->addLayout(gridLayout);

    horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    sendButton = new QPushButton(form);
    sendButton->setObjectName(QStringLiteral("sendButton"));
    // Return in a line edit triggers the default button, which does nothing as long as it is
    // disabled.
    sendButton->setDefault(true);
    horizontalLayout->addWidget(sendButton);
    cancelButton = new QPushButton(form);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    horizontalLayout->addWidget(cancelButton);
    verticalLayout->addLayout(horizontalLayout);

    // A buddy receives the focus when the label's mnemonic is pressed, so a translation can add a
    // shortcut with an ampersand.
    emailAddressLabel->setBuddy(emailAddressEdit);
    subjectLabel->setBuddy(subjectEdit);
    messageLabel->setBuddy(messageEdit);
    attachmentLabel->setBuddy(attachmentsListView);

    // Each call places the second widget right after the first, so the pairs must stay chained:
    // the second of one is the first of the next.
    QWidget::setTabOrder(emailAddressEdit, subjectEdit);
    QWidget::setTabOrder(subjectEdit, addAttachmentButton);
    QWidget::setTabOrder(addAttachmentButton, attachmentsListView);
    QWidget::setTabOrder(attachmentsListView, messageEdit);
    QWidget::setTabOrder(messageEdit, sendButton);
    QWidget::setTabOrder(sendButton, cancelButton);
    // Comes last because it writes to the labels and buttons made above.
    retranslateUi(form);
}

void Ui::FeedbackWidget::retranslateUi(QDialog *form)
{
    // Spelled out with their class, as lupdate reads them.
    headerLabel->setText(QApplication::translate("FeedbackWidget", "Header text"));
    emailAddressLabel->setText(QApplication::translate("FeedbackWidget", "Email Address"));
    subjectLabel->setText(QApplication::translate("FeedbackWidget", "Subject"));
    attachmentLabel->setText(QApplication::translate("FeedbackWidget", "Attachments"));
    addAttachmentButton->setText(QApplication::translate("FeedbackWidget", "Add Attachment..."));
    messageLabel->setText(QApplication::translate("FeedbackWidget", "Message"));
    sendButton->setText(QApplication::translate("FeedbackWidget", "Send"));
    cancelButton->setText(QApplication::translate("FeedbackWidget", "Cancel"));
}

FeedbackWidget::FeedbackWidget(const QString &productName, const QString &feedbackAddress,
                               const QString &defaultSubject, const QString &initialAttachment, QWidget *parent)
    : TranslatableWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_feedbackAddress(feedbackAddress),
      m_mailConfig(MailServiceConfig::fromSettings(*VersionedSettings::instance()))
{
    initDialogResources();
    setWindowTitle(tr("Send Feedback"));
    headerLabel->setText(tr("Thank you for sending feedback on %1. Please let us know your thoughts on the product.\n"
                            "Please provide an email address so we can contact you about your feedback.\n"
                            "If you don't want to use this built in form, please send email to %2")
                             .arg(productName, feedbackAddress));
    subjectEdit->setText(defaultSubject);

    // The model must exist before the initial attachment is added below, as addAttachment() writes
    // to it at once.
    m_attachmentsModel = new QStringListModel(this);
    m_attachmentsDelegate = new FeedbackAttachmentsDelegate(this);
    attachmentsListView->setModel(m_attachmentsModel);
    attachmentsListView->setItemDelegate(m_attachmentsDelegate);
    attachmentsListView->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    attachmentsListView->setSelectionMode(QAbstractItemView::NoSelection);
    attachmentsListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    attachmentsListView->setFrameShape(QFrame::NoFrame);
    attachmentsListView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // No address has been entered yet; validateEmail() enables the button later.
    sendButton->setEnabled(false);
    // The line edit is only the validator's parent and does not get it through setValidator().
    // QLineEdit holds back editingFinished while an installed validator rejects the text, and
    // validateEmail() would then not run to disable Send after a good address is spoilt.
    m_emailValidator = new QRegExpValidator(emailPattern(), emailAddressEdit);

    if (!initialAttachment.isEmpty())
        addAttachment(initialAttachment);
    // Tests the list rather than the argument, because addAttachment() ignores a path that does
    // not exist.
    if (m_attachments.isEmpty())
        attachmentsListView->hide();

    connect(sendButton, &QPushButton::clicked, this, &FeedbackWidget::send);
    connect(cancelButton, &QPushButton::clicked, this, &QWidget::close);
    connect(addAttachmentButton, &QPushButton::clicked, this, &FeedbackWidget::chooseAttachments);
    connect(emailAddressEdit, &QLineEdit::editingFinished, this, &FeedbackWidget::validateEmail);
    connect(m_attachmentsDelegate, &FeedbackAttachmentsDelegate::buttonPressed, this,
            &FeedbackWidget::removeAttachment);
}

FeedbackWidget::~FeedbackWidget()
{
    // A mail in flight ends with the sender, and its answer must not reach this dialog.
    if (m_mailer) {
        disconnect(m_mailer.data(), nullptr, this, nullptr);
        delete m_mailer.data();
    }
}

QString FeedbackWidget::configuredFeedbackAddress()
{
    // A missing setting reads as an empty string, which fails the pattern just as a malformed one
    // does, so both lead to the built-in address.
    const QString configured = VersionedSettings::instance()->value(feedbackAddressKey()).toString();
    return isValidEmail(configured) ? configured : QStringLiteral("feedback@velmora.example");
}

QString FeedbackWidget::senderAddress(const QString &domain)
{
    return QStringLiteral("Tessaron Feedback <feedback@%1>").arg(domain);
}

bool FeedbackWidget::isValidEmail(const QString &address)
{
    // exactMatch() demands that the whole string fits; an address with text or blanks around it is
    // refused.
    return emailPattern().exactMatch(address);
}

void FeedbackWidget::addAttachment(const QString &path)
{
    // Paths are compared as strings, so the same file reached by two spellings counts as two
    // attachments. Refusing repeats keeps each path unique, which removeAttachment() relies on
    // when it looks an entry up by its text.
    if (!QFileInfo(path).exists() || m_attachments.contains(path))
        return;
    m_attachments.append(path);
    // The new row goes at the end, as in m_attachments, so both keep the same order.
    const int row = m_attachmentsModel->rowCount();
    m_attachmentsModel->insertRows(row, 1);
    m_attachmentsModel->setData(m_attachmentsModel->index(row), path);
    if (!m_attachments.isEmpty())
        attachmentsListView->show();
}

void FeedbackWidget::chooseAttachments()
{
    const QStringList chosen = getOpenFileNamesRemembered(
        this, FileDialogSetting{QStringLiteral("File/LastFeedbackFile"), QStandardPaths::DocumentsLocation, QString()},
        QString(), tr("Choose Attachment"), QStringList(), QString());
    // Goes through addAttachment() one by one, so files already in the list are skipped and an
    // empty choice changes nothing.
    for (const QString &path : chosen)
        addAttachment(path);
}

void FeedbackWidget::removeAttachment(const QModelIndex &index)
{
    // The path is copied out before removeRows() makes the index stale.
    const QString path = index.data(Qt::DisplayRole).toString();
    // If the path is not in the list, as with an invalid index, the model stays untouched too.
    if (!m_attachments.removeOne(path))
        return;
    m_attachmentsModel->removeRows(index.row(), 1);
    if (m_attachments.isEmpty())
        attachmentsListView->hide();
}

// Runs when the address field is finished, and again after a failed send to restore the button.
void FeedbackWidget::validateEmail()
{
    // validate() takes both arguments by non-const reference, hence the local variables.
    QString text = emailAddressEdit->text();
    int position = 0;
    // While a mail is in flight Send waits for its result.
    sendButton->setEnabled(!m_sending && m_emailValidator->validate(text, position) == QValidator::Acceptable);
}

void FeedbackWidget::send()
{
    const QString replyTo = emailAddressEdit->text();
    // Repeats the button's conditions, since send() is public and can be called without the
    // button.
    if (m_sending || !isValidEmail(replyTo))
        return;
    // Sizes are read now and not when the files were attached, so later growth counts. A file that
    // has since vanished adds 0.
    qint64 total = 0;
    for (const QString &path : qAsConst(m_attachments))
        total += QFileInfo(path).size();
    // A total equal to the limit is already refused, in line with "below" in the message. The
    // shift by 20 turns bytes into MiB: 26214400 bytes would read as 25.
    if (total >= Mailgun::AttachmentLimit) {
        QMessageBox::warning(this, tr("Feedback"),
                             tr("The attachments are too large to send: together they must stay below %1 MiB.")
                                 .arg(Mailgun::AttachmentLimit >> 20));
        return;
    }
    if (!m_mailConfig.isSet()) {
        // Said before the message goes anywhere, with what to set, rather than as a failed send.
        QMessageBox box(QMessageBox::Warning, tr("Feedback"), MailServiceConfig::notSetText(), QMessageBox::Ok, this);
        VersionedSettings *settings = VersionedSettings::instance();
        box.setInformativeText(MailServiceConfig::settingsAdvice(settings->fileName(), settings->group()));
        box.exec();
        return;
    }
    // Made at the first send and kept for later tries, so mailStatus is connected once and one
    // answer brings one message box.
    if (!m_mailer) {
        m_mailer = new Mailgun(m_mailConfig, this);
        connect(m_mailer.data(), &Mailgun::mailStatus, this, &FeedbackWidget::onMailStatus);
    }
    // Set before every mail, so a changed timeout applies from the next send on.
    m_mailer->setTransferTimeout(m_transferTimeoutMs);
    // A subject is one header line.
    QString subject = subjectEdit->text();
    // Each character is replaced separately, so a pasted "\r\n" turns into two spaces.
    subject.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    m_mailer->sendMail(senderAddress(m_mailConfig.domain), m_feedbackAddress, subject, messageEdit->toPlainText(),
                       m_attachments, {}, {}, {{QStringLiteral("Reply-To"), replyTo}});
    // Only onMailStatus() clears this again; until then validateEmail() keeps Send disabled even
    // if the address is edited.
    m_sending = true;
    sendButton->setEnabled(false);
}

void FeedbackWidget::onMailStatus(bool ok)
{
    // Must be cleared before validateEmail() runs below, or Send would stay disabled after a
    // failure.
    m_sending = false;
    if (ok) {
        QMessageBox::information(this, tr("Feedback"), tr("Message sent ok"));
        // Emitted before close(), so observers hear of the result while the dialog is still open.
        Q_EMIT mailResult(true);
        close();
        return;
    }
    // The dialog stays open with its text and attachments, so the user can send again.
    QMessageBox::warning(this, tr("Feedback"), tr("Message send failed"));
    validateEmail();
    Q_EMIT mailResult(false);
}
