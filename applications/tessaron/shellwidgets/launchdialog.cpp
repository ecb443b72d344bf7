/*
 * Shows the start window and turns each way of leaving it into a result code for a handler.
 * Buttons, standard keys, recent files and file-open events all end in done(), and run()
 * translates the code from exec() into one handler call, showing the dialog again as long as the
 * handler declines. For Open, the path travels in m_chosenPath. The list is rebuilt from
 * RecentFiles whenever that reports a change, and event filters on the list and its viewport catch
 * keys and mouse events that would not reach the dialog itself.
 */
#include "shellwidgets/launchdialog.h"

#include "gui_kit/commandbutton.h"
#include "shellwidgets/captionedpixmap.h"
#include "shellwidgets/fileopenedevent.h"
#include "shellwidgets/launchdialoghandler.h"
#include "shellwidgets/recentfiledelegate.h"
#include "shellwidgets/recentfiles.h"

#include <QCloseEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {
const QString OpenIcon = QStringLiteral(":/launch_dialog/open.png");
}

LaunchDialog::LaunchDialog(RecentFiles *recentFiles, QWidget *parent)
    : QDialog(parent), m_recentFiles(recentFiles), m_model(new QStandardItemModel(this))
{
    // Must come before buildForm(), which loads icons from this resource.
    Q_INIT_RESOURCE(launch_dialog);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    buildForm();

    connect(m_newButton, &QPushButton::clicked, this, &LaunchDialog::onNewClicked);
    connect(m_openButton, &QPushButton::clicked, this, &LaunchDialog::onOpenClicked);
    connect(m_exitButton, &QPushButton::clicked, this, &LaunchDialog::onExitClicked);
    connect(m_recentFileList, &QListView::activated, this, &LaunchDialog::onRecentFileClicked);
    connect(m_recentFileList, &QListView::doubleClicked, this, &LaunchDialog::onRecentFileClicked);
    // The store may be null; the list then holds just the row for browsing.
    if (m_recentFiles)
        connect(m_recentFiles, &RecentFiles::changed, this, &LaunchDialog::refreshRecentFiles);

    refreshRecentFiles();
    // With the focus in the list, the arrow keys and Return work on the recent files straight
    // away.
    m_recentFileList->setFocus();
}

LaunchDialog::~LaunchDialog() = default;

void LaunchDialog::buildForm()
{
    setObjectName(QStringLiteral("LaunchDialog"));
    resize(660, 424);
    setModal(true);
    setWindowTitle(QString());

    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    m_headerLabel = new CaptionedPixmap(this);
    m_headerLabel->setObjectName(QStringLiteral("headerLabel"));
    verticalLayout->addWidget(m_headerLabel);

    m_recentFileList = new QListView(this);
    m_recentFileList->setObjectName(QStringLiteral("recentFileList"));
    m_recentFileList->setAccessibleName(tr("Recent files"));
    m_recentFileList->setModel(m_model);
    auto *delegate = new RecentFileDelegate(m_recentFileList);
    delegate->setTwoLine(true);
    m_recentFileList->setItemDelegate(delegate);
    m_recentFileList->setMouseTracking(true);
    m_recentFileList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Two filters are needed: mouse and context menu events go to the viewport, key events to the
    // list itself.
    m_recentFileList->viewport()->installEventFilter(this);
    m_recentFileList->installEventFilter(this);
    verticalLayout->addWidget(m_recentFileList);

    auto *buttonLayout = new QHBoxLayout;
    buttonLayout->setObjectName(QStringLiteral("buttonLayout"));
    buttonLayout->setContentsMargins(9, 9, 9, 9);
    m_newButton = makeButton("newButton", tr("New..."), QStringLiteral(":/launch_dialog/new.png"),
                             tr("Create a new file"));
    m_openButton = makeButton("openButton", tr("Open..."), OpenIcon, tr("Browse for an existing file"));
    m_exitButton = makeButton("exitButton", tr("Exit"), QStringLiteral(":/launch_dialog/exit.png"),
                              tr("Close the application"));
    buttonLayout->addWidget(m_newButton);
    buttonLayout->addWidget(m_openButton);
    buttonLayout->addWidget(m_exitButton);
    verticalLayout->addLayout(buttonLayout);
}

CommandButton *LaunchDialog::makeButton(const char *objectName, const QString &text, const QString &icon,
                                        const QString &description)
{
    auto *button = new CommandButton(this);
    button->setObjectName(QLatin1String(objectName));
    button->setText(text);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(32, 32));
    button->setDescription(description);
    // A default button would take Return from the list.
    button->setAutoDefault(false);
    return button;
}

// A value that names none of the three buttons is ignored.
void LaunchDialog::setButtonDescription(int which, const QString &text)
{
    switch (which) {
    case ExitButton:
        m_exitButton->setDescription(text);
        break;
    case NewButton:
        m_newButton->setDescription(text);
        break;
    case OpenButton:
        m_openButton->setDescription(text);
        break;
    default:
        break;
    }
}

void LaunchDialog::setHeaderPixmap(const QPixmap &pixmap)
{
    m_headerLabel->setPixmap(pixmap);
}

// Blocks until a handler call returns true or the dialog is rejected. A false answer, say from a
// file chooser the user cancelled, brings the dialog back.
void LaunchDialog::run(LaunchDialogHandler &handler)
{
    for (;;) {
        const int result = exec();
        bool accepted = false;
        switch (result) {
        // Leaves without asking the handler. Plain Escape and closing the window do not end up
        // here, as both are turned into Exit below.
        case Rejected:
            return;
        case Exit:
            accepted = handler.launchExit();
            break;
        case New:
            accepted = handler.launchNew();
            break;
        case Browse:
            accepted = handler.launchBrowse();
            break;
        case Open:
            // openWithPath() has set the path in the same step that ended exec() with Open.
            accepted = handler.launchOpen(m_chosenPath);
            break;
        // Codes unknown to this class go to the handler with their number.
        default:
            accepted = handler.launchOther(result);
            break;
        }
        if (accepted)
            return;
    }
}

void LaunchDialog::onNewClicked()
{
    done(New);
}

void LaunchDialog::onOpenClicked()
{
    done(Browse);
}

void LaunchDialog::onExitClicked()
{
    done(Exit);
}

void LaunchDialog::onRecentFileClicked(const QModelIndex &index)
{
    // The row for browsing carries no PathRole, so its path reads as empty and it acts like the
    // Open button.
    const QString path = index.data(RecentFileDelegate::PathRole).toString();
    if (path.isEmpty()) {
        done(Browse);
        return;
    }
    openWithPath(path);
}

// Shared by the recent list and both file-open events; run() reads the path after exec() has
// returned.
void LaunchDialog::openWithPath(const QString &path)
{
    m_chosenPath = path;
    done(Open);
}

void LaunchDialog::refreshRecentFiles()
{
    // Deletes the old items, so indexes and items obtained earlier are invalid after a refresh.
    m_model->clear();
    const QStringList files = m_recentFiles ? m_recentFiles->files() : QStringList();
    if (files.isEmpty()) {
        auto *item = new QStandardItem(QIcon(OpenIcon), tr("Browse for an existing file..."));
        item->setEditable(false);
        m_model->appendRow(item);
        return;
    }
    QFileIconProvider icons;
    for (const QString &path : files) {
        const QFileInfo info(path);
        // Only the file name is shown, such as plan.txt for /home/me/plan.txt; the full path goes
        // into PathRole, where the click and the context menu find it.
        auto *item = new QStandardItem(icons.icon(info), info.fileName());
        item->setData(path, RecentFileDelegate::PathRole);
        item->setEditable(false);
        m_model->appendRow(item);
    }
}

// Matches the platform's standard keys for New, Open and Quit. Here -1 means no match, so the
// result codes used must not be negative.
bool LaunchDialog::handleShortcutOverride(QKeyEvent *event)
{
    int result = -1;
    if (event->matches(QKeySequence::New))
        result = New;
    else if (event->matches(QKeySequence::Open))
        result = Browse;
    else if (event->matches(QKeySequence::Quit))
        result = Exit;
    if (result < 0)
        return false;
    // Accepting the override claims the key, so that no shortcut elsewhere is triggered by it.
    event->accept();
    done(result);
    return true;
}

// A file opened from outside while the dialog is up counts as the user's choice and ends it with
// Open. The type of FileOpenedEvent is known only at run time and cannot be a case label, hence
// the chain of ifs.
bool LaunchDialog::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        if (handleShortcutOverride(static_cast<QKeyEvent *>(event)))
            return true;
    } else if (event->type() == QEvent::FileOpen) {
        openWithPath(static_cast<QFileOpenEvent *>(event)->file());
        return true;
    } else if (event->type() == FileOpenedEvent::eventType()) {
        openWithPath(static_cast<FileOpenedEvent *>(event)->path());
        return true;
    }
    return QDialog::event(event);
}

bool LaunchDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_recentFileList->viewport())
        return filterViewportEvent(event);
    // The list has the focus: its shortcut overrides are the dialog's keys.
    if (watched == m_recentFileList && event->type() == QEvent::ShortcutOverride)
        return handleShortcutOverride(static_cast<QKeyEvent *>(event));
    return QDialog::eventFilter(watched, event);
}

// Returning true swallows the event before the list sees it.
bool LaunchDialog::filterViewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // Presses, releases and double-clicks of other buttons are dropped, so a right click
        // neither selects nor opens a row; the context menu arrives as an event of its own.
        return static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton;
    case QEvent::ContextMenu: {
        auto *request = static_cast<QContextMenuEvent *>(event);
        // Beside the rows indexAt() gives an invalid index and on the browsing row there is no
        // path; both read as empty and bring up no menu. The string is a copy, since the model may
        // be rebuilt while the menu is open.
        const QString path =
            m_recentFileList->indexAt(request->pos()).data(RecentFileDelegate::PathRole).toString();
        if (!path.isEmpty()) {
            QMenu menu(this);
            QAction *removeAction = menu.addAction(tr("Remove from list"));
            // exec() returns null when the menu is dismissed, which differs from removeAction, so
            // nothing is removed.
            if (menu.exec(request->globalPos()) == removeAction && m_recentFiles)
                m_recentFiles->remove(path);
        }
        return true;
    }
    default:
        return false;
    }
}

// QDialog would reject on Escape, and run() would return without calling launchExit(); ending with
// Exit lets the handler decide.
void LaunchDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        done(Exit);
        return;
    }
    QDialog::keyPressEvent(event);
}

// Replaces QDialog's handling for the same reason as with Escape: closing the window counts as
// Exit, which the handler can decline.
void LaunchDialog::closeEvent(QCloseEvent *event)
{
    event->accept();
    done(Exit);
}
