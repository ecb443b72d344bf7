/*
 * Builds the window's menus, tool bar, centre label and progress overlay around actions taken from
 * StrellApp. Texts are set only in retranslate, which runs at the end of construction and on each
 * language change. The decision to close is left to whoever is connected to closeRequested.
 */
#include "locationwindow.h"

#include "progressoverlaywidget.h"
#include "screenscaling.h"
#include "strellapp.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>

LocationWindow::LocationWindow(QWidget *parent) : QMainWindow(parent)
{
    // Menus and tool bar start untitled; retranslate names them.
    m_fileMenu = menuBar()->addMenu(QString());
    m_fileMenu->addAction(StrellApp::newAction());
    m_fileMenu->addAction(StrellApp::openAction());
    m_fileMenu->addAction(StrellApp::saveAction());
    m_fileMenu->addAction(StrellApp::saveAsAction());
    m_fileMenu->addAction(StrellApp::closeAction());
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(StrellApp::preferencesAction());
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(StrellApp::exitAction());
    m_helpMenu = menuBar()->addMenu(QString());
    m_helpMenu->addAction(StrellApp::helpAction());
    m_helpMenu->addAction(StrellApp::aboutAction());

    m_toolBar = addToolBar(QString());
    // QMainWindow's saveState and restoreState recognise tool bars by object name, so this has to
    // stay stable and untranslated.
    m_toolBar->setObjectName(QStringLiteral("fileToolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->addAction(StrellApp::newAction());
    m_toolBar->addAction(StrellApp::openAction());
    m_toolBar->addAction(StrellApp::saveAction());
    m_toolBar->addAction(StrellApp::closeAction());

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    m_locationLabel = new QLabel(central);
    m_locationLabel->setAlignment(Qt::AlignCenter);
    m_locationLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_locationLabel);
    setCentralWidget(central);

    // A child of the window rather than of the central widget, and made last, so that it stacks
    // above the menu bar and tool bar as well.
    m_progressOverlay = new ProgressOverlayWidget(this);
    m_progressOverlay->hide();

    // Uses the menus and the tool bar, so it must come after they are created.
    retranslate();
}

LocationWindow::~LocationWindow() = default;

QSize LocationWindow::sizeHint() const
{
    // The first place of a new window; later it comes back where it was left.
    return QSize(int(dpiScaled(1024)), int(dpiScaled(768)));
}

void LocationWindow::setLocationText(const QString &text)
{
    m_locationLabel->setText(text);
}

void LocationWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QMainWindow::changeEvent(event);
}

void LocationWindow::closeEvent(QCloseEvent *event)
{
    // Starts true, so the window closes when nothing is connected. The slot writes through a
    // pointer to this local, so the connection must be direct: a queued slot would run after the
    // variable is gone.
    bool accepted = true;
    Q_EMIT closeRequested(&accepted);
    if (accepted)
        event->accept();
    else
        event->ignore();
}

void LocationWindow::retranslate()
{
    m_fileMenu->setTitle(tr("&File"));
    m_helpMenu->setTitle(tr("&Help"));
    m_toolBar->setWindowTitle(tr("File"));
}
