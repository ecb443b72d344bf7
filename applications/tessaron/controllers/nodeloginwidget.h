#pragma once

#include "lx_objects/nodekey.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class NodeController;
class QLabel;
class QPushButton;
class QVBoxLayout;
class ShakingLineEdit;

// The panel that asks for a controller's password. It is no dialog: it lies over its parent view,
// shades all of it and follows its size, and shows a centred box with the controller's name, a
// password field, OK and Cancel. The owner creates it once, then calls setNode and shows it for
// each login. OK (or Return) logs in through the node controller, which waits up to 2000 ms:
// success hides the panel, hands the password to the success callback and emits accepted; a
// refusal of any kind shakes the field and selects its text for retyping; a password the controller
// answered no to is named as refused, unlike a login that got no answer. Cancel and Escape hide
// it and emit rejected; a login answered after that hands on nothing. A yes that comes after the
// wait ran out, while the panel still shows, counts as in time, and a late no reads as one in
// time. OK while another login waits for its controller sends this one once that one is over.
// A password is handed on only when the controller accepted that very password. The panel goes
// when its controller is logged in by other means or goes offline. The field is emptied whenever
// the panel shows or hides, so no password outlives its login attempt here. GUI thread only.
class NodeLoginWidget : public QWidget
{
    Q_OBJECT

public:
    using SuccessCallback = std::function<void(const NodeKey &key, const QString &password)>;

    // Hidden and sized to the parent.
    explicit NodeLoginWidget(QWidget *parent);

    // Chooses the controller and names it in the message; an offline one gets an empty line.
    void setNode(const NodeKey &key);
    NodeKey node() const { return m_key; }

    void setSuccessCallback(SuccessCallback callback) { m_onSuccess = std::move(callback); }

    // The node controller asked; NodeController::instance() unless set.
    void setNodeController(NodeController *controller) { m_controller = controller; }

Q_SIGNALS:
    void accepted();
    void rejected();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void accept();
    void logIn(const QString &password);
    void onLoginEnded();
    void reject();
    NodeController *controller() const;
    void watch(NodeController *controller);
    void onNodeAuthenticated(const NodeKey &key);
    void onNodeLost(const NodeKey &key);
    void onLoginRefused(const NodeKey &key);
    void showRefused();

    NodeKey m_key;
    SuccessCallback m_onSuccess;
    NodeController *m_controller = nullptr;
    bool m_loggingIn = false;
    NodeKey m_loggingInKey;
    QPointer<NodeController> m_watched;
    // The password whose login got no answer in time: a late yes still takes it.
    QString m_unanswered;
    // The password of an OK that came while another login waited: sent once that one is over.
    QString m_following;
    QString m_prompt;

    QLabel *m_title;
    QLabel *m_message;
    ShakingLineEdit *m_password;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QVBoxLayout *m_column;
};
