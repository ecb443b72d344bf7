#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

class MainToolbar;
class NoticeBar;
class ProgressOverlayWidget;
class QAccessibleInterface;
class QAction;
class QGridLayout;
class QHBoxLayout;
class TessaronViewTabBar;

// A main window: the view bar down the left; to its right a header row (the current view's
// header bar, then the toolbar at the right end) above the content area holding the view, and
// under it the line of general notices, hidden while there is none. Two
// overlays lie over everything, hidden until used: the progress of long operations, and a dimming
// shown while a modal editor runs. The column right of the view bar is never narrower than 780
// nor lower than 520 (scaled) pixels, the views' own minimum layouts, so that the smallest window
// still fits a 1366 x 768 screen.
//
// The GUI manager builds, names, places and closes windows (its event filter handles closing, so
// this class overrides nothing of QWidget). It makes the window, hands it the bar and toolbar with
// setUpLayout, then moves views in and out with setView and detachView: the view widget and its
// header bar are never owned by a window and are re-parented to nothing before it goes.
// GUI thread only.
class VeskWindow : public QWidget
{
    Q_OBJECT

public:
    // The actions are added to the window so that their shortcuts work while it is active (the
    // global save, save-as, close and exit).
    explicit VeskWindow(QWidget *parent = nullptr, const QList<QAction *> &windowActions = {});

    // Where a main window opens when nothing is stored: centred on the given available area of a
    // screen, at most 1024 by 768 (plain pixels, as screens report their areas).
    static QRect defaultGeometry(const QRect &availableGeometry);

    ProgressOverlayWidget *progressOverlay() const { return m_progressOverlay; }
    QWidget *dimOverlay() const { return m_dimOverlay; }
    // Covers the window as it is now; a later resize is not followed (the dialog it stands for is
    // modal, so the window does not change meanwhile).
    void setDimmed(bool dimmed);

    // Once, right after construction: both become children of the window.
    void setUpLayout(TessaronViewTabBar *viewBar, MainToolbar *toolbar);
    TessaronViewTabBar *viewTabBar() const { return m_viewBar; }
    MainToolbar *toolbar() const { return m_toolbar; }
    QHBoxLayout *headerRow() const { return m_headerRow; }
    QWidget *contentArea() const { return m_contentArea; }
    QGridLayout *contentGrid() const { return m_contentGrid; }
    NoticeBar *noticeBar() const { return m_noticeBar; }

    // Either may be null. A view already shown is detached first.
    void setView(QWidget *headerBar, QWidget *viewWidget);
    // Takes the view and its header bar out, hidden and without parent.
    void detachView();
    QWidget *headerBar() const { return m_headerBar; }
    QWidget *viewWidget() const { return m_viewWidget; }

    // A main window's interface for a screen reader; the program registers it.
    static QAccessibleInterface *accessibleMainWindow(QObject *object);

private:
    ProgressOverlayWidget *m_progressOverlay;
    QWidget *m_dimOverlay;
    TessaronViewTabBar *m_viewBar = nullptr;
    MainToolbar *m_toolbar = nullptr;
    QHBoxLayout *m_headerRow = nullptr;
    QWidget *m_contentArea = nullptr;
    QGridLayout *m_contentGrid = nullptr;
    NoticeBar *m_noticeBar = nullptr;
    // Guarded: the views belong to their owners, which may delete them first.
    QPointer<QWidget> m_headerBar;
    QPointer<QWidget> m_viewWidget;
};
