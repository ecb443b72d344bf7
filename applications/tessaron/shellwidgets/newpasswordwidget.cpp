/*
 * Checks that two entries hold the same text and turns it into a digest. The constructor builds
 * the entries and the error label through the base class, and validate() reads them.
 */
#include "shellwidgets/newpasswordwidget.h"

#include "model/passworddigest.h"

#include <QLabel>
#include <QLineEdit>

NewPasswordWidget::NewPasswordWidget(QWidget *parent) : AbstractPasswordWidget(parent)
{
    m_entry = addEntry(tr("Enter new password"), QStringLiteral("newPasswordEntry"));
    m_confirmation = addEntry(tr("Re-enter new password"), QStringLiteral("confirmationEntry"));
    m_error = addErrorLabel(QStringLiteral("<font color='red'>Passwords do not match</font>"),
                            QStringLiteral("mismatchLabel"), Qt::AlignCenter);
}

NewPasswordWidget::~NewPasswordWidget() = default;

bool NewPasswordWidget::validate(QByteArray &digest)
{
    // The comparison is exact, so "abc" and "Abc" are refused.
    if (m_entry->text() != m_confirmation->text()) {
        reportMistake(m_error, m_confirmation);
        return false;
    }
    digest = Vesk::hashPassword(m_entry->text());
    return true;
}
