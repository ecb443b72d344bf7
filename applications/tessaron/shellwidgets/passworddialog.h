#pragma once

#include <QDialog>

class AbstractPasswordWidget;
class QByteArray;

enum PasswordDialogKind : int { ChangePasswordKind = 0, NewPasswordKind = 1, EnterPasswordKind = 2 };

// A password panel with "&Ok" and "&Cancel". "&Ok" validates the panel against the caller's
// digest and accepts only when it holds; the panel shows any mistake and the dialog stays.
class PasswordDialog : public QDialog
{
    Q_OBJECT

public:
    // digest stays the caller's and must outlive the dialog; widget becomes the dialog's.
    PasswordDialog(QByteArray *digest, AbstractPasswordWidget *widget, QWidget *parent = nullptr);
    ~PasswordDialog() override;

    AbstractPasswordWidget *passwordWidget() const { return m_widget; }

public Q_SLOTS:
    void onOkPressed();

private:
    QByteArray *m_digest;
    AbstractPasswordWidget *m_widget;
};

// The dialog of a PasswordDialogKind with its title, owned by the caller; null for any other
// kind.
PasswordDialog *createPasswordDialog(QByteArray *digest, int kind, QWidget *parent);
