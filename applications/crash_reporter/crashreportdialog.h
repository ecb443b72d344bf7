#pragma once

#include "gui_kit/translatablewidget.h"

#include <QDialog>

class QCheckBox;
class QFrame;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRegularExpressionValidator;
class QVBoxLayout;

namespace Ui {

class CrashReportDialog
{
public:
    void setupUi(QDialog *form);
    void retranslateUi(QDialog *form);

    QVBoxLayout *verticalLayout_2 = nullptr;
    QLabel *infoLabel = nullptr;
    QLabel *label = nullptr;
    QGroupBox *enableReportGroupBox = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QLabel *info2Label = nullptr;
    QPlainTextEdit *commentEdit = nullptr;
    QCheckBox *saveProjectCheckBox = nullptr;
    QLabel *fileSizeWarningLabel = nullptr;
    QCheckBox *allowContactCheckBox = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QLabel *emailAddressLabel = nullptr;
    QLineEdit *emailAddressEdit = nullptr;
    QHBoxLayout *sendingLayout = nullptr;
    QProgressBar *sendingBar = nullptr;
    QLabel *sendingLabel = nullptr;
    QFrame *line = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QPushButton *saveButton = nullptr;
    QPushButton *emailButton = nullptr;
    QPushButton *closeButton = nullptr;
};

} // namespace Ui

// The reporter's one window: which program crashed, the user's comment, whether the project copy
// goes along, and whether (and at which address) the maker may get in touch. It does no report
// work: Save Report and Email Report are signals the reporter application handles, reading the
// fields below. The user's choices are kept in the versioned settings when it hides.
class CrashReportDialog : public TranslatableWidget<QDialog, Ui::CrashReportDialog>
{
    Q_OBJECT

public:
    // Projects up to this size are offered; larger ones get the warning instead.
    static constexpr qint64 MaximumProjectSize = 5242880;

    // applicationName and brand come from the shared record; empty ones give the defaults.
    explicit CrashReportDialog(const QString &applicationName = QString(), const QString &brand = QString(),
                               QWidget *parent = nullptr);
    ~CrashReportDialog() override;

    void setProjectFile(const QString &path);
    void validate();

    QString emailAddress() const;
    QString comments() const;
    // The address when contact is requested and it validates, else empty.
    QString contactAddress() const;
    bool includeProject() const;
    bool contactRequested() const;

    bool isSending() const { return m_sending; }
    // While a mail is on its way the dialog says so with a moving bar; everything else stays
    // usable, and Close closes at once.
    void setSending(bool sending);

    static QString enableReportsKey() { return QStringLiteral("EnableReports"); }
    static QString supportContactKey() { return QStringLiteral("SupportContact"); }
    static QString emailAddressKey() { return QStringLiteral("CrashReportEmailAddress"); }

Q_SIGNALS:
    void saveButtonClicked();
    void emailButtonClicked();

protected:
    void hideEvent(QHideEvent *event) override;
    void retranslate() override;

private:
    bool addressAcceptable() const;

    QString m_applicationName;
    QString m_brand;
    QRegularExpressionValidator *m_validator = nullptr;
    bool m_sending = false;
};
