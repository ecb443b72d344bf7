/*
 * Keeps one entry per registered splitter, keyed by its pointer, holding the last known size of
 * the watched pane. restoreSizes fills the entries from the settings and applies them, splitter
 * moves refresh them in memory, and saveSizes or the splitter's destruction writes them back.
 * Splitters therefore have to be registered before restoreSizes to get their stored size.
 */
#include "gui_kit/splittergeometrymanager.h"

#include "settings/versionedsettings.h"

#include <QSplitter>

SplitterGeometryManager::SplitterGeometryManager(QObject *parent)
    : QObject(parent)
{
}

SplitterGeometryManager::~SplitterGeometryManager() = default;

SplitterGeometryManager *SplitterGeometryManager::instance()
{
    // Nothing here deletes the manager, so splitters destroyed late in the run still find it.
    static SplitterGeometryManager *manager = new SplitterGeometryManager;
    return manager;
}

void SplitterGeometryManager::registerSplitter(QSplitter *splitter, int paneIndex, const QString &settingsKey,
                                               int defaultSize)
{
    if (!splitter || m_entries.count(splitter))
        return;
    // The default stands in as the last known size, so saving before a restore or a move writes
    // the default.
    m_entries[splitter] = Entry{paneIndex, settingsKey, defaultSize};
    connect(splitter, &QSplitter::splitterMoved, this, [this, splitter] { splitterMoved(splitter); });
    // The splitter is only half destroyed here: it serves as a key, nothing more.
    connect(splitter, &QObject::destroyed, this, [this, splitter] { splitterDestroyed(splitter); });
}

bool SplitterGeometryManager::isRegistered(QSplitter *splitter) const
{
    return m_entries.count(splitter) != 0;
}

void SplitterGeometryManager::restoreSizes()
{
    VersionedSettings *settings = VersionedSettings::instance();
    for (auto &[splitter, entry] : m_entries) {
        // Stored in the entry as well, so that a later save writes the restored size even if the
        // splitter was not moved.
        entry.paneSize = settings->value(entry.settingsKey, entry.paneSize).toInt();
        if (entry.paneIndex == 0)
            splitter->setSizes({entry.paneSize, 1});
        else
            splitter->setSizes({1, entry.paneSize});
    }
}

void SplitterGeometryManager::saveSizes()
{
    VersionedSettings *settings = VersionedSettings::instance();
    for (const auto &[splitter, entry] : m_entries)
        settings->setValue(entry.settingsKey, entry.paneSize);
}

void SplitterGeometryManager::splitterMoved(QSplitter *splitter)
{
    const auto found = m_entries.find(splitter);
    if (found == m_entries.end())
        return;
    // The pane count is the splitter's own, so an index outside it leaves the remembered size
    // unchanged.
    const QList<int> sizes = splitter->sizes();
    if (found->second.paneIndex >= 0 && found->second.paneIndex < sizes.size())
        found->second.paneSize = sizes.at(found->second.paneIndex);
}

void SplitterGeometryManager::splitterDestroyed(QSplitter *splitter)
{
    const auto found = m_entries.find(splitter);
    if (found == m_entries.end())
        return;
    // Uses the remembered size, as the splitter can no longer be asked, and reads the entry before
    // erase makes the iterator invalid.
    VersionedSettings::instance()->setValue(found->second.settingsKey, found->second.paneSize);
    m_entries.erase(found);
}
