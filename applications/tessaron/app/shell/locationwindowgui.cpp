/*
 * Keeps one LocationWindow in step with the current project. setCurrentProject creates or retires
 * the window, and path and language changes refresh its title and label. A close request runs the
 * application's close action with m_closing set, which makes retireWindow postpone the deletion,
 * because the window's own event handler is still on the stack. The other methods do nothing to
 * the window when none exists.
 */
#include "locationwindowgui.h"

#include "archiveproject.h"
#include "locationwindow.h"
#include "progressoverlaywidget.h"
#include "strellapp.h"
#include "windowgeometry.h"

#include "files/progressreporter.h"
#include "settings/versionedsettings.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {
// Serves as the key of the stored geometry and as the end of the window's object name; another
// value would no longer find the saved place.
const QString primaryWindowName = QStringLiteral("1");
} // namespace

LocationWindowGui::LocationWindowGui(ProgressReporter *startup)
{
    // startup may be null; when given, the stage pushed here is popped before the constructor
    // ends.
    if (startup)
        startup->pushStage(1);
    if (StrellApp *app = StrellApp::instance())
        connect(app, &StrellApp::projectPathChanged, this, &LocationWindowGui::updateWindowTitles);
    connect(StrellApp::helpAction(), &QAction::triggered, this, &LocationWindowGui::showHelp);
    if (startup)
        startup->popStage();
}

LocationWindowGui::~LocationWindowGui()
{
    destroyProgress();
    retireWindow();
    // Windows the event loop has already deleted left a null QPointer, and deleting null does
    // nothing.
    for (const QPointer<LocationWindow> &window : m_retired)
        delete window.data();
}

QString LocationWindowGui::baseWindowTitle()
{
    const QString application = QStringLiteral("Tessaron");
    StrellApp *app = StrellApp::instance();
    if (!app)
        return application;
    const QString path = app->filePath();
    // "[*]" is Qt's placeholder for the modified mark, shown while setWindowModified is true:
    // /home/a/tour.x gives "tour.x[*] - Tessaron".
    if (!path.isEmpty())
        return QFileInfo(QDir::fromNativeSeparators(path)).fileName() + QStringLiteral("[*] - ") + application;
    if (app->project() && app->project()->databaseId() != -1)
        return tr("Unsaved") + QStringLiteral("[*] - ") + application;
    return application;
}

void LocationWindowGui::setWindowsModified(bool modified)
{
    if (m_window)
        m_window->setWindowModified(modified);
}

void LocationWindowGui::setCurrentProject(int databaseId)
{
    // Going from one project straight to another keeps the window and only changes its titles.
    if (databaseId == -1) {
        retireWindow();
    } else if (!m_window) {
        createWindow();
    }
    updateWindowTitles();
}

QWidget *LocationWindowGui::dialogParent() const
{
    // Prefers the active window, so that a dialog opened from another dialog lies over it; the
    // result is null when neither window exists.
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return m_window;
}

void LocationWindowGui::updateWindowTitles()
{
    if (!m_window)
        return;
    m_window->setWindowTitle(baseWindowTitle());
    StrellApp *app = StrellApp::instance();
    const QString path = app ? app->filePath() : QString();
    m_window->setLocationText(path.isEmpty() ? tr("This location has not been saved yet.")
                                             : QDir::toNativeSeparators(path));
}

void LocationWindowGui::showProgress(quint64 value, quint64 maximum)
{
    if (m_window)
        m_window->progressOverlay()->setProgress(value, maximum);
}

void LocationWindowGui::showProgressText(const QString &title, const QString &text)
{
    if (m_window)
        m_window->progressOverlay()->setText(title, text);
}

bool LocationWindowGui::eventFilter(QObject *watched, QEvent *event)
{
    // The title and label hold translated text that the window's own retranslate does not touch.
    if (event->type() == QEvent::LanguageChange && watched == m_window)
        updateWindowTitles();
    return TessaronGui::eventFilter(watched, event);
}

void LocationWindowGui::createWindow()
{
    // Has no parent, so this class must delete it, which retireWindow does.
    m_window = new LocationWindow;
    m_window->setObjectName(QStringLiteral("locationWindow") + primaryWindowName);
    connect(m_window, &LocationWindow::closeRequested, this, &LocationWindowGui::onCloseRequested);
    m_window->installEventFilter(this);
    // Done before show, so the window appears in its restored place.
    restoreWindowGeometry(VersionedSettings::instance(), m_window, primaryWindowName, QRect(), nullptr);
    StrellApp *app = StrellApp::instance();
    m_window->setWindowModified(app && app->project() && app->project()->isModified());
    m_window->show();
}

void LocationWindowGui::retireWindow()
{
    if (!m_window)
        return;
    LocationWindow *window = m_window;
    // Cleared first, so that calls arriving during the teardown find no window.
    m_window = nullptr;
    saveWindowGeometry(VersionedSettings::instance(), window, primaryWindowName);
    window->disconnect(this);
    window->removeEventFilter(this);
    window->hide();
    // Here the call comes from within the window's closeEvent, by way of onCloseRequested.
    // Deleting at once would return into a destroyed object, so the window is deleted later and
    // remembered for the destructor.
    if (m_closing) {
        window->deleteLater();
        m_retired.emplace_back(window);
    } else {
        delete window;
    }
}

void LocationWindowGui::onCloseRequested(bool *accepted)
{
    StrellApp *app = StrellApp::instance();
    // Keeps a second request from entering closeProjectAction while the first is still running.
    if (!app || m_closing)
        return;
    // Set around the close action, during which a setCurrentProject(-1) retires the window that is
    // asking.
    m_closing = true;
    *accepted = app->closeProjectAction();
    m_closing = false;
}

void LocationWindowGui::showHelp()
{
    const QString path = StrellApp::helpFilePath(QStringLiteral("help/Default.htm"));
    if (!path.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
