/*
 * Checks one typed password against a given digest. Unlike ChangePasswordWidget it leaves the
 * digest as it was, so the caller learns just yes or no.
 */
#include "shellwidgets/enterpasswordwidget.h"

#include "model/passworddigest.h"

#include <QLabel>
#include <QLineEdit>

EnterPasswordWidget::EnterPasswordWidget(QWidget *parent) : AbstractPasswordWidget(parent)
{
    m_entry = addEntry(tr("Enter password"), QStringLiteral("passwordEntry"));
    m_error = addErrorLabel(QStringLiteral("<font color='red'>Incorrect password entered</font>"),
                            QStringLiteral("incorrectPasswordLabel"), Qt::AlignCenter);
}

EnterPasswordWidget::~EnterPasswordWidget() = default;

void EnterPasswordWidget::setUserName(const QString &name)
{
    // addEntry returns the entry without its caption, so the caption is found by its buddy; the
    // error line has none and keeps its text.
    for (QLabel *caption : findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
        if (caption->buddy() == m_entry)
            caption->setText(tr("Enter the password of %1").arg(name));
}

bool EnterPasswordWidget::validate(QByteArray &digest)
{
    if (Vesk::digestsEqual(Vesk::hashPassword(m_entry->text()), digest))
        return true;
    // The wrong text is left selected, so the next try types over it.
    reportMistake(m_error, m_entry);
    return false;
}
