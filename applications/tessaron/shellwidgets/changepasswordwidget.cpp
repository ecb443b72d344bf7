/*
 * Stacks three entries and two error lines, each line below the entries it speaks of, and turns a
 * correct old password plus a matching pair into a new digest. The digest passed to validate is
 * both the expected value and the result.
 */
#include "shellwidgets/changepasswordwidget.h"

#include "model/passworddigest.h"

#include <QLabel>
#include <QLineEdit>

ChangePasswordWidget::ChangePasswordWidget(QWidget *parent) : AbstractPasswordWidget(parent)
{
    m_oldEntry = addEntry(tr("Enter old password"), QStringLiteral("oldPasswordEntry"));
    m_oldError = addErrorLabel(QStringLiteral("<font color='red'>Incorrect password entered</font>"),
                               QStringLiteral("incorrectPasswordLabel"), Qt::AlignLeft | Qt::AlignVCenter);
    m_newEntry = addEntry(tr("Enter new password"), QStringLiteral("newPasswordEntry"));
    m_confirmation = addEntry(tr("Re-enter new password"), QStringLiteral("confirmationEntry"));
    m_newError = addErrorLabel(QStringLiteral("<font color='red'>New passwords do not match</font>"),
                               QStringLiteral("mismatchLabel"), Qt::AlignLeft | Qt::AlignVCenter);
}

ChangePasswordWidget::~ChangePasswordWidget() = default;

bool ChangePasswordWidget::validate(QByteArray &digest)
{
    if (!Vesk::digestsEqual(Vesk::hashPassword(m_oldEntry->text()), digest)) {
        reportMistake(m_oldError, m_oldEntry);
        return false;
    }
    // Two empty entries agree, so they pass this check.
    if (m_newEntry->text() != m_confirmation->text()) {
        reportMistake(m_newError, m_confirmation);
        return false;
    }
    // Written after both checks, so that another try after a mistake is still compared with the
    // old password's digest.
    digest = Vesk::hashPassword(m_newEntry->text());
    return true;
}
