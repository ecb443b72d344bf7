/*
 * Builds the crash report window and keeps its controls in step with each other. The widgets are
 * created first, then the constructor fills in names, stored choices and the address validator,
 * and connects the controls. From then on validate() decides, from the current state of the
 * controls and m_sending, which buttons may be pressed and which fields are marked red. The
 * getters read the widgets directly, so there is no second copy of the user's input to keep up to
 * date. Stored choices are read in the constructor and written back in hideEvent().
 */
#include "crash_reporter/crashreportdialog.h"

#include "settings/versionedsettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

// Must have run before the constructor's body, which uses these widgets at once. Widgets get the
// form or the group box as parent, so Qt deletes them with the dialog. Layouts created without a
// parent are adopted by addLayout().
void Ui::CrashReportDialog::setupUi(QDialog *form)
{
    form->setObjectName(QStringLiteral("CrashReportDialog"));
    form->resize(512, 509);
    verticalLayout_2 = new QVBoxLayout(form);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    infoLabel = new QLabel(form);
    infoLabel->setObjectName(QStringLiteral("infoLabel"));
    infoLabel->setWordWrap(true);
    verticalLayout_2->addWidget(infoLabel);
    label = new QLabel(form);
    label->setObjectName(QStringLiteral("label"));
    verticalLayout_2->addWidget(label);

    // A checkable group box disables its children while unchecked, so declining to report greys
    // out the comment and all options in one step.
    enableReportGroupBox = new QGroupBox(form);
    enableReportGroupBox->setObjectName(QStringLiteral("enableReportGroupBox"));
    enableReportGroupBox->setFlat(true);
    enableReportGroupBox->setCheckable(true);
    verticalLayout = new QVBoxLayout(enableReportGroupBox);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(0, 9, 0, 0);
    info2Label = new QLabel(enableReportGroupBox);
    info2Label->setObjectName(QStringLiteral("info2Label"));
    info2Label->setWordWrap(true);
    verticalLayout->addWidget(info2Label);
    commentEdit = new QPlainTextEdit(enableReportGroupBox);
    commentEdit->setObjectName(QStringLiteral("commentEdit"));
    // Tab leaves the comment for the next control, as in every other field.
    commentEdit->setTabChangesFocus(true);
    verticalLayout->addWidget(commentEdit);
    saveProjectCheckBox = new QCheckBox(enableReportGroupBox);
    saveProjectCheckBox->setObjectName(QStringLiteral("saveProjectCheckBox"));
    verticalLayout->addWidget(saveProjectCheckBox);
    fileSizeWarningLabel = new QLabel(enableReportGroupBox);
    fileSizeWarningLabel->setObjectName(QStringLiteral("fileSizeWarningLabel"));
    fileSizeWarningLabel->setWordWrap(true);
    verticalLayout->addWidget(fileSizeWarningLabel);
    allowContactCheckBox = new QCheckBox(enableReportGroupBox);
    allowContactCheckBox->setObjectName(QStringLiteral("allowContactCheckBox"));
    verticalLayout->addWidget(allowContactCheckBox);
    horizontalLayout_2 = new QHBoxLayout;
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    // The fixed 40 pixel spacer indents the address row below the contact check box it depends on.
    horizontalLayout_2->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    emailAddressLabel = new QLabel(enableReportGroupBox);
    emailAddressLabel->setObjectName(QStringLiteral("emailAddressLabel"));
    horizontalLayout_2->addWidget(emailAddressLabel);
    emailAddressEdit = new QLineEdit(enableReportGroupBox);
    emailAddressEdit->setObjectName(QStringLiteral("emailAddressEdit"));
    horizontalLayout_2->addWidget(emailAddressEdit);
    verticalLayout->addLayout(horizontalLayout_2);
    verticalLayout_2->addWidget(enableReportGroupBox);

    // The sending row belongs to the form, not the group box, so unchecking the box during a send
    // does not grey it out.
    sendingLayout = new QHBoxLayout;
    sendingLayout->setObjectName(QStringLiteral("sendingLayout"));
    sendingBar = new QProgressBar(form);
    sendingBar->setObjectName(QStringLiteral("sendingBar"));
    // No steps to count: the bar only moves.
    sendingBar->setRange(0, 0);
    sendingBar->setTextVisible(false);
    sendingBar->setMaximumWidth(120);
    sendingLayout->addWidget(sendingBar);
    sendingLabel = new QLabel(form);
    sendingLabel->setObjectName(QStringLiteral("sendingLabel"));
    sendingLayout->addWidget(sendingLabel, 1);
    verticalLayout_2->addLayout(sendingLayout);

    line = new QFrame(form);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    verticalLayout_2->addWidget(line);
    horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    saveButton = new QPushButton(form);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    horizontalLayout->addWidget(saveButton);
    emailButton = new QPushButton(form);
    emailButton->setObjectName(QStringLiteral("emailButton"));
    horizontalLayout->addWidget(emailButton);
    closeButton = new QPushButton(form);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    horizontalLayout->addWidget(closeButton);
    verticalLayout_2->addLayout(horizontalLayout);

    // Rejecting ends exec() and hides the dialog, so the choices are stored by hideEvent() on this
    // path too.
    QObject::connect(closeButton, &QPushButton::clicked, form, &QDialog::reject);
    // Last, because it writes to widgets created throughout this method.
    retranslateUi(form);
}

// Puts the raw texts back, with "%1" still in three of them. CrashReportDialog::retranslate() has
// to follow to fill in the names, or the user would see the placeholders.
void Ui::CrashReportDialog::retranslateUi(QDialog *form)
{
    // Spelled out with their class, as lupdate reads them.
    form->setWindowTitle(QApplication::translate("CrashReportDialog", "Crash Reporter"));
    infoLabel->setText(QApplication::translate("CrashReportDialog", "%1 had a problem and crashed."));
    label->setText(QApplication::translate(
        "CrashReportDialog", "To help us diagnose and fix the problem, you can send us a crash report.\n"
                             "This will contain information on where it went wrong and a copy of the project."));
    enableReportGroupBox->setTitle(
        QApplication::translate("CrashReportDialog", "Tell %1 about this crash so we can fix it"));
    info2Label->setText(QApplication::translate(
        "CrashReportDialog", "<html><head/><body><p>Add a comments about what you were doing when the applications "
                             "crashed, and it will be included in the crash report.</p></body></html>"));
    saveProjectCheckBox->setText(
        QApplication::translate("CrashReportDialog", "Include a copy of the project file in the crash report"));
    // The 5MB named here is MaximumProjectSize, 5 * 1024 * 1024 = 5242880 bytes. Change both
    // together.
    fileSizeWarningLabel->setText(QApplication::translate(
        "CrashReportDialog", "<html><head/><body><p>The project file size exceeds 5MB. It may be helpful to share a "
                             "copy with Support via a file-sharing service to enable us to reproduce your "
                             "problem.</p></body></html>"));
    allowContactCheckBox->setText(
        QApplication::translate("CrashReportDialog", "Request %1 contact me about this report"));
    emailAddressLabel->setText(QApplication::translate("CrashReportDialog", "Email Address"));
    // Both are inside the group box, whose title a reader would give them both.
    commentEdit->setAccessibleName(QApplication::translate("CrashReportDialog", "Comments on what you were doing"));
    // Copies the label's text, so it has to come after the label is set.
    emailAddressEdit->setAccessibleName(emailAddressLabel->text());
    sendingLabel->setText(QApplication::translate("CrashReportDialog", "Sending the crash report..."));
    sendingBar->setAccessibleName(QApplication::translate("CrashReportDialog", "Sending the crash report"));
    saveButton->setText(QApplication::translate("CrashReportDialog", "Save Report"));
    emailButton->setText(QApplication::translate("CrashReportDialog", "Email Report"));
    closeButton->setText(QApplication::translate("CrashReportDialog", "Close"));
}

CrashReportDialog::CrashReportDialog(const QString &applicationName, const QString &brand, QWidget *parent)
    : TranslatableWidget(parent)
{
    m_applicationName = applicationName;
    m_brand = brand.isEmpty() ? QStringLiteral("Velmora") : brand;
    retranslate();

    m_validator = new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]{2,4}"),
                           QRegularExpression::CaseInsensitiveOption),
        emailAddressEdit);
    emailAddressEdit->setValidator(m_validator);
    // Hidden until setProjectFile() finds a file. If it is not called, includeProject() stays
    // false.
    saveProjectCheckBox->hide();
    fileSizeWarningLabel->hide();
    sendingBar->hide();
    sendingLabel->hide();

    VersionedSettings *settings = VersionedSettings::instance();
    enableReportGroupBox->setChecked(settings->value(enableReportsKey(), false, true).toBool());
    emailAddressEdit->setText(settings->value(emailAddressKey(), QString(), true).toString());
    // Contact has to be requested anew in each window, whatever hideEvent() stored last time.
    allowContactCheckBox->setChecked(false);
    enableReportGroupBox->setFocus();
    // Needed once by hand: the signals are connected only below, so the values set above have not
    // updated the buttons.
    validate();

    connect(enableReportGroupBox, &QGroupBox::toggled, this, &CrashReportDialog::validate);
    connect(allowContactCheckBox, &QCheckBox::toggled, this, &CrashReportDialog::validate);
    connect(commentEdit, &QPlainTextEdit::textChanged, this, &CrashReportDialog::validate);
    connect(emailAddressEdit, &QLineEdit::textChanged, this, &CrashReportDialog::validate);
    connect(saveButton, &QPushButton::clicked, this, &CrashReportDialog::saveButtonClicked);
    connect(emailButton, &QPushButton::clicked, this, &CrashReportDialog::emailButtonClicked);

    // Each call continues from the widget the previous one ended with, so the order of these lines
    // matters.
    setTabOrder(enableReportGroupBox, commentEdit);
    setTabOrder(commentEdit, saveProjectCheckBox);
    setTabOrder(saveProjectCheckBox, allowContactCheckBox);
    setTabOrder(allowContactCheckBox, emailAddressEdit);
    setTabOrder(emailAddressEdit, saveButton);
    setTabOrder(saveButton, emailButton);
    setTabOrder(emailButton, closeButton);
}

CrashReportDialog::~CrashReportDialog() = default;

// Works on the texts retranslateUi() has just set. arg() uses up the "%1", so a second run without
// retranslateUi() in between would find no placeholder and keep the old names. With no application
// name the first line reads "The application had a problem and crashed."
void CrashReportDialog::retranslate()
{
    const QString name = m_applicationName.isEmpty() ? tr("The application") : m_applicationName;
    infoLabel->setText(infoLabel->text().arg(name));
    enableReportGroupBox->setTitle(enableReportGroupBox->title().arg(m_brand));
    allowContactCheckBox->setText(allowContactCheckBox->text().arg(m_brand));
    commentEdit->setPlaceholderText(tr("Enter information about the crash here..."));
}

// The field lets unfinished input such as "a@b" stand, so its content has to be tested again here.
// validate() takes its arguments by reference and may change them, hence the local copy.
bool CrashReportDialog::addressAcceptable() const
{
    QString text = emailAddressEdit->text();
    int position = 0;
    return m_validator->validate(text, position) == QValidator::Acceptable;
}

// Works everything out afresh on each call, so it may be called at any time. Without a contact
// request, the checked group box is enough and the comment may be blank. With one, a valid address
// and a comment are both needed: "a@b" with a comment of two spaces marks both fields and disables
// both buttons.
void CrashReportDialog::validate()
{
    const bool report = enableReportGroupBox->isChecked();
    const bool contact = allowContactCheckBox->isChecked();
    emailAddressEdit->setEnabled(report && contact);
    bool ready = report;
    bool markAddress = false;
    bool markComment = false;
    if (report && contact) {
        const bool valid = addressAcceptable();
        const bool blank = commentEdit->toPlainText().trimmed().isEmpty();
        ready = valid && !blank;
        markAddress = !valid;
        markComment = blank;
    }
    // An empty style sheet takes the red mark off again.
    emailAddressEdit->setStyleSheet(markAddress ? QStringLiteral("QLineEdit { color: red;}") : QString());
    commentEdit->setStyleSheet(markComment ? QStringLiteral("QAbstractScrollArea { border: 1px solid red }") : QString());
    saveButton->setEnabled(ready);
    // Only mailing is blocked during a send; saving stays possible.
    emailButton->setEnabled(ready && !m_sending);
}

// m_sending has to be set before validate(), which reads it. When sending ends, the email button
// comes back only if the input still qualifies.
void CrashReportDialog::setSending(bool sending)
{
    m_sending = sending;
    sendingBar->setVisible(sending);
    sendingLabel->setVisible(sending);
    validate();
}

void CrashReportDialog::setProjectFile(const QString &path)
{
    const QFileInfo info(path);
    // The limit itself is included: 5242880 bytes are offered, 5242881 give the warning. A missing
    // path or a folder is not a file and shows neither.
    if (info.isFile() && info.size() <= MaximumProjectSize) {
        // Ticked beforehand, so the copy goes along unless the user unticks it.
        saveProjectCheckBox->setChecked(true);
        saveProjectCheckBox->show();
        fileSizeWarningLabel->hide();
    } else if (info.isFile()) {
        saveProjectCheckBox->hide();
        fileSizeWarningLabel->show();
    } else {
        saveProjectCheckBox->hide();
        fileSizeWarningLabel->hide();
    }
}

// The text as typed, valid or not. Reports use contactAddress() instead.
QString CrashReportDialog::emailAddress() const
{
    return emailAddressEdit->text();
}

QString CrashReportDialog::comments() const
{
    return commentEdit->toPlainText();
}

QString CrashReportDialog::contactAddress() const
{
    return contactRequested() && addressAcceptable() ? emailAddressEdit->text() : QString();
}

// isHidden() is true only for an explicit hide, while isVisible() would also be false before the
// dialog itself is shown.
bool CrashReportDialog::includeProject() const
{
    // A hidden option (no copy, or one too large) never sends the project.
    return saveProjectCheckBox->isChecked() && !saveProjectCheckBox->isHidden();
}

bool CrashReportDialog::contactRequested() const
{
    return allowContactCheckBox->isChecked();
}

// Runs however the window is closed, and again on any later hide, which just overwrites the
// values. The address is stored as typed, so an unfinished one returns in the next window, where
// validate() judges it again.
void CrashReportDialog::hideEvent(QHideEvent *event)
{
    VersionedSettings *settings = VersionedSettings::instance();
    settings->setValue(enableReportsKey(), enableReportGroupBox->isChecked());
    settings->setValue(supportContactKey(), allowContactCheckBox->isChecked());
    settings->setValue(emailAddressKey(), emailAddressEdit->text());
    TranslatableWidget::hideEvent(event);
}
