#include "controllers/nodeloginwidget.h"

#include "controllers/shakinglineedit.h"

#include "gui_kit/dialogoverlay.h"
#include "lx_objects/devicetypenames.h"
#include "model/passworddigest.h"
#include "network/nodecontroller.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int boxMargin = 36;
constexpr int columnSpacing = 12;

} // namespace

NodeLoginWidget::NodeLoginWidget(QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(tr("Login required"), this))
    , m_message(new QLabel(this))
    , m_password(new ShakingLineEdit(this))
    , m_ok(new QPushButton(tr("OK"), this))
    , m_cancel(new QPushButton(tr("Cancel"), this))
    , m_column(new QVBoxLayout)
{
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont titleFont = m_title->font();
    titleFont.setPointSize(static_cast<int>(titleFont.pointSize() * 1.5));
    m_title->setFont(titleFont);

    m_message->setAlignment(Qt::AlignCenter);

    m_password->setEchoMode(QLineEdit::Password);
    m_password->setAccessibleName(tr("Password"));
    connect(m_password, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_ok->setEnabled(!text.isEmpty()); });
    connect(m_password, &QLineEdit::returnPressed, this, &NodeLoginWidget::accept);

    m_ok->setEnabled(false);
    connect(m_ok, &QPushButton::clicked, this, &NodeLoginWidget::accept);
    connect(m_cancel, &QPushButton::clicked, this, &NodeLoginWidget::reject);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    m_column->setSpacing(columnSpacing);
    m_column->addWidget(m_title);
    m_column->addWidget(m_message);
    m_column->addWidget(m_password, 0, Qt::AlignHCenter);
    m_column->addLayout(buttons);

    setUpDialogOverlay(*this, m_column)->setContentsMargins(boxMargin, boxMargin, boxMargin, boxMargin);
}

NodeController *NodeLoginWidget::controller() const
{
    return m_controller ? m_controller : NodeController::instance();
}

void NodeLoginWidget::watch(NodeController *nodes)
{
    if (!nodes || nodes == m_watched)
        return;
    if (m_watched)
        disconnect(m_watched, nullptr, this, nullptr);
    m_watched = nodes;
    connect(nodes, &NodeController::nodeAuthenticated, this, &NodeLoginWidget::onNodeAuthenticated);
    connect(nodes, &NodeController::nodeLost, this, &NodeLoginWidget::onNodeLost);
    connect(nodes, &NodeController::nodeLoginRefused, this, &NodeLoginWidget::onLoginRefused);
    // Queued: the login that ended still unwinds its wait.
    connect(nodes, &NodeController::loginEnded, this, &NodeLoginWidget::onLoginEnded, Qt::QueuedConnection);
}

void NodeLoginWidget::onNodeAuthenticated(const NodeKey &key)
{
    // While OK's own login waits, its answer is handled there.
    if ((m_loggingIn && m_loggingInKey == key) || key != m_key || !isVisible())
        return;
    const QString password = std::exchange(m_unanswered, QString());
    hide();
    // Logged in by other means (another password, too): nothing to ask any more.
    NodeController *nodes = controller();
    if (password.isEmpty() || !nodes || !nodes->acceptedWith(key, Vesk::hashPassword(password)))
        return;
    if (m_onSuccess)
        m_onSuccess(key, password);
    Q_EMIT accepted();
}

void NodeLoginWidget::onNodeLost(const NodeKey &key)
{
    if (key != m_key || !isVisible())
        return;
    reject();
}

void NodeLoginWidget::onLoginRefused(const NodeKey &key)
{
    // Only the no to this panel's own password that came too late; one in time is OK's.
    if ((m_loggingIn && m_loggingInKey == key) || key != m_key || !isVisible() || m_unanswered.isEmpty())
        return;
    m_unanswered.clear();
    showRefused();
}

void NodeLoginWidget::showRefused()
{
    // A refusal must read differently from a controller that is merely slow to answer.
    m_message->setText(tr("The controller refused this password. Please try again."));
    // The longer line widens the column: the box painted around it follows.
    update();
    m_password->shake();
    m_password->selectAll();
}

void NodeLoginWidget::setNode(const NodeKey &key)
{
    m_key = key;
    m_unanswered.clear();
    m_following.clear();
    NodeController *nodes = controller();
    watch(nodes);
    const NodeInfo info = nodes ? nodes->nodeInfo(key) : NodeInfo();
    if (info.replyAddress.ip().isNull())
        m_prompt.clear();
    else
        m_prompt = tr("Please enter the password for %1 %2").arg(typeName(key.type, info.variant), key.serial);
    m_message->setText(m_prompt);
    m_password->clear();
}

void NodeLoginWidget::accept()
{
    // The login below runs a local event loop, where a second Return could arrive; one for
    // another controller (the panel was turned to it meanwhile) follows that login.
    if (m_loggingIn && m_loggingInKey == m_key)
        return;
    m_ok->setEnabled(false);
    logIn(m_password->text());
}

void NodeLoginWidget::onLoginEnded()
{
    if (m_loggingIn || m_following.isEmpty() || !isVisible())
        return;
    m_ok->setEnabled(false);
    logIn(std::exchange(m_following, QString()));
}

void NodeLoginWidget::logIn(const QString &password)
{
    // The answer belongs to the controller asked, whatever setNode does meanwhile.
    const NodeKey key = m_key;
    NodeController *nodes = controller();
    if (m_loggingIn || (nodes && nodes->isWaiting())) {
        // It would fail unsent: it follows the running one.
        m_following = password;
        m_unanswered.clear();
        m_message->setText(tr("Another login is waiting for its controller. This one follows it."));
        update();
        m_ok->setEnabled(!m_password->text().isEmpty());
        return;
    }
    m_loggingIn = true;
    m_loggingInKey = key;
    const QPointer<NodeLoginWidget> self(this);
    bool refused = false;
    const bool loggedIn = nodes && nodes->login(key, password, &refused);
    if (!self)
        return;
    m_loggingIn = false;

    // Cancelled, put away by its owner (a location closing) or turned to another controller,
    // while the answer was awaited: nobody asks for the password any more, so it is neither
    // handed on nor announced.
    if (!isVisible() || key != m_key) {
        m_ok->setEnabled(!m_password->text().isEmpty());
        return;
    }
    if (loggedIn) {
        hide();
        if (m_onSuccess)
            m_onSuccess(key, password);
        Q_EMIT accepted();
    } else {
        // Only a password that went out can have a late answer.
        m_unanswered = !refused && nodes && nodes->awaitsLateAnswer(key, Vesk::hashPassword(password)) ? password
                                                                                                     : QString();
        if (refused) {
            showRefused();
        } else {
            m_message->setText(m_prompt);
            m_password->shake();
            m_password->selectAll();
        }
    }
    m_ok->setEnabled(!m_password->text().isEmpty());
}

void NodeLoginWidget::reject()
{
    hide();
    Q_EMIT rejected();
}

bool NodeLoginWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        resize(static_cast<QResizeEvent *>(event)->size());
    return QWidget::eventFilter(watched, event);
}

void NodeLoginWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintDialogOverlay(painter, *this, m_column->geometry(), boxMargin);
}

void NodeLoginWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_password->clear();
    m_password->setFocus();
}

void NodeLoginWidget::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_unanswered.clear();
    m_following.clear();
    m_password->stopShake();
    m_password->clear();
}

void NodeLoginWidget::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
