#pragma once

#include <QObject>
#include <QString>

#include <map>

class QSplitter;

// Remembers across runs the size of one pane of each registered two-pane splitter, in the
// settings of the running version. Moves only update the manager; saveSizes writes them out.
// A splitter leaves the manager when it is destroyed, its last size written out then, so
// restoring never reaches a dead splitter. GUI thread only.
class SplitterGeometryManager : public QObject
{
public:
    // Tests make their own managers; the program uses instance().
    explicit SplitterGeometryManager(QObject *parent = nullptr);
    ~SplitterGeometryManager() override;

    // Made on first use, without a parent.
    static SplitterGeometryManager *instance();

    // paneIndex 0 remembers the first pane's size, 1 the second's. A splitter already
    // registered keeps its first registration.
    void registerSplitter(QSplitter *splitter, int paneIndex, const QString &settingsKey, int defaultSize);
    bool isRegistered(QSplitter *splitter) const;

    // Reads every registered splitter's stored size (its last known size when nothing is
    // stored; a stored text that is no number gives 0) and sets it on the splitter.
    void restoreSizes();
    void saveSizes();

private:
    struct Entry
    {
        int paneIndex = 0;
        QString settingsKey;
        int paneSize = 0;
    };

    void splitterMoved(QSplitter *splitter);
    void splitterDestroyed(QSplitter *splitter);

    std::map<QSplitter *, Entry> m_entries;
};
