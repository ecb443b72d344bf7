#pragma once

#include "shellwidgets/recentfiles.h"

// The recent files kept in the versioned settings: entry i (from 1) under settingsKey followed
// by i, and no keys beyond the list, in this version's group nor in older ones, so that a
// removed entry is not inherited back. Every change is written at once.
class PersistentRecentFiles : public RecentFiles
{
    Q_OBJECT

public:
    PersistentRecentFiles(const QString &settingsKey, int maximum, QObject *parent = nullptr);
    ~PersistentRecentFiles() override;

    QString settingsKey() const { return m_settingsKey; }
    QString keyFor(int number) const;

    // Replaces the list by the stored entries that still name files, in their order; no signal.
    void load();
    void save();

public Q_SLOTS:
    bool add(const QString &path) override;
    bool remove(const QString &path) override;
    void clear() override;

private:
    QString m_settingsKey;
};
