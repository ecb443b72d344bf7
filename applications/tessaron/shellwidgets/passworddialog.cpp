/*
 * Wraps a password panel in a dialog with two buttons. createPasswordDialog() picks panel and
 * title by kind, and the Ok button lets the panel's validate() decide whether the dialog is
 * accepted; the panel works on the caller's digest through the stored pointer.
 */
#include "shellwidgets/passworddialog.h"

#include "shellwidgets/changepasswordwidget.h"
#include "shellwidgets/enterpasswordwidget.h"
#include "shellwidgets/newpasswordwidget.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

PasswordDialog::PasswordDialog(QByteArray *digest, AbstractPasswordWidget *widget, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_digest(digest), m_widget(widget)
{
    auto *ok = new QPushButton(tr("&Ok"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(tr("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(ok, &QPushButton::clicked, this, &PasswordDialog::onOkPressed);
    // close() on a visible dialog rejects it, so exec() returns Rejected, as with the window's
    // close button.
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    // The layout makes the dialog the panel's parent, so the panel is deleted with it.
    layout->addWidget(m_widget);
    layout->addLayout(buttons);
    // The entries come first, so that typing starts in the first one.
    m_widget->placeInTabOrder(nullptr, ok);
    setTabOrder(ok, cancel);
    m_widget->setFocus();
}

PasswordDialog::~PasswordDialog() = default;

void PasswordDialog::onOkPressed()
{
    // Without a digest the panel is not asked and the click leaves the dialog open.
    if (m_digest && m_widget->validate(*m_digest))
        accept();
}

PasswordDialog *createPasswordDialog(QByteArray *digest, int kind, QWidget *parent)
{
    AbstractPasswordWidget *widget = nullptr;
    QString title;
    switch (kind) {
    case ChangePasswordKind:
        widget = new ChangePasswordWidget;
        title = PasswordDialog::tr("Change Password");
        break;
    case NewPasswordKind:
        widget = new NewPasswordWidget;
        title = PasswordDialog::tr("Enter New Password");
        break;
    case EnterPasswordKind:
        widget = new EnterPasswordWidget;
        title = PasswordDialog::tr("Enter Password");
        break;
    // Nothing has been allocated at this point, so an unknown kind leaves nothing to free.
    default:
        return nullptr;
    }
    auto *dialog = new PasswordDialog(digest, widget, parent);
    dialog->setWindowTitle(title);
    return dialog;
}
