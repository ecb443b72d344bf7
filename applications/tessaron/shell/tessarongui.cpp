/*
 * Holds the one GUI manager and passes its reporter's progress on to the subclass. create() and
 * install() fill the same pointer, so whichever comes first decides the instance until
 * destroyInstance() empties it. The reporter gets this object as context, and the static callbacks
 * cast it back to reach the virtual display functions.
 */
#include "shell/tessarongui.h"

#include "shell/mainwindowsgui.h"
#include "shellwidgets/tessaronviewtabbar.h"

#include "files/progressreporter.h"

#include <algorithm>

namespace {
TessaronGui *s_instance = nullptr;
} // namespace

void TessaronGui::create(ProgressReporter *startup)
{
    if (!s_instance)
        s_instance = new MainWindowsGui(startup);
}

TessaronGui *TessaronGui::instance()
{
    return s_instance;
}

void TessaronGui::destroyInstance()
{
    // Without an instance this does nothing. The pointer is cleared after the destructor has run,
    // so instance() still returns the object during its destruction.
    delete s_instance;
    s_instance = nullptr;
}

QString TessaronGui::viewName(int view)
{
    return TessaronViewTabBar::viewName(view);
}

void TessaronGui::setWindowsDimmed(bool dimmed)
{
    if (s_instance)
        s_instance->dimWindows(dimmed);
}

void TessaronGui::install(std::unique_ptr<TessaronGui> gui)
{
    // With an instance already set, gui keeps its ownership and is deleted on return.
    if (!s_instance)
        s_instance = gui.release();
}

TessaronGui::TessaronGui()
    : m_progress(std::make_unique<ProgressReporter>(&TessaronGui::progressCallback, &TessaronGui::textCallback, this))
{
}

TessaronGui::~TessaronGui() = default;

void TessaronGui::destroyProgress()
{
    // Afterwards progress() returns null; a second call does nothing.
    m_progress.reset();
}

void TessaronGui::progressCallback(qint64 numerator, qint64 denominator, void *context)
{
    // A negative denominator becomes 0, which keeps the clamp's bounds in order and the unsigned
    // casts from wrapping: 7 of 5 shows 5 of 5, 3 of -1 shows 0 of 0.
    const qint64 maximum = std::max<qint64>(denominator, 0);
    const qint64 value = std::clamp<qint64>(numerator, 0, maximum);
    static_cast<TessaronGui *>(context)->showProgress(quint64(value), quint64(maximum));
}

void TessaronGui::textCallback(const QString &title, const QString &text, void *context)
{
    static_cast<TessaronGui *>(context)->showProgressText(title, text);
}

void TessaronGui::archiveEdited() {}

void TessaronGui::projectOpened(ProgressReporter *) {}

void TessaronGui::projectClosing() {}

void TessaronGui::setAccessLevel(int) {}

void TessaronGui::objectCreated(QEvent *) {}

void TessaronGui::objectEditRequested(QEvent *) {}

void TessaronGui::mediaCommandExecuted(QEvent *) {}

void TessaronGui::onProjectsArrayChange(const TypedArrayChange<Vesk::Project> &) {}

void TessaronGui::onPanoramaArrayChange(const TypedArrayChange<Vesk::Panorama> &) {}

void TessaronGui::onPanoramaContentsArrayChange(const TypedArrayChange<Vesk::PanoramaContentInstance> &) {}

void TessaronGui::onPlaylistArrayChange(const TypedArrayChange<Vesk::Playlist> &) {}

void TessaronGui::onMediaClipArrayChange(const Archive::ArrayChangeSignal &) {}

void TessaronGui::onObjectFolderArrayChange(const Archive::ArrayChangeSignal &) {}

void TessaronGui::onScheduleArrayChange(const Archive::ArrayChangeSignal &) {}

void TessaronGui::onObjectChange(const Archive::ObjectChangeSignal &) {}

void TessaronGui::onUiStateChange(const Archive::ObjectChangeSignal &) {}

void TessaronGui::onPlaylistDirectoryChange(const Archive::ObjectChangeSignal &) {}

void TessaronGui::checkIssues(const Archive::ArrayChangeSignal &) {}

Vesk::AbstractIssueTracker *TessaronGui::locationIssues() const
{
    return nullptr;
}
