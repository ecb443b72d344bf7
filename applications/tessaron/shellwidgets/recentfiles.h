#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// The recently used location files, most recent first, at most maximum() of them. Paths are
// kept normalised (canonical when the file exists, else cleaned), so one file is listed once
// however it was named. GUI thread only.
class RecentFiles : public QObject
{
    Q_OBJECT

public:
    explicit RecentFiles(int maximum = 5, QObject *parent = nullptr);
    ~RecentFiles() override;

    QStringList files() const { return m_files; }
    int maximum() const { return m_maximum; }
    Qt::CaseSensitivity caseSensitivity() const { return m_caseSensitivity; }
    void setCaseSensitivity(Qt::CaseSensitivity sensitivity) { m_caseSensitivity = sensitivity; }

    static QString normalisedPath(const QString &path);

public Q_SLOTS:
    // Puts the path at the front (moving it there when listed) and drops the oldest entry beyond
    // the maximum. An empty path is refused: false, nothing changes.
    virtual bool add(const QString &path);
    // False when the path is not listed.
    virtual bool remove(const QString &path);
    virtual void clear();

Q_SIGNALS:
    void changed();
    // A request to open a listed file; the application core opens it.
    void triggered(const QString &path);

protected:
    // For loaders: replaces the list without a signal, cut to the maximum.
    void setFilesQuietly(const QStringList &files);

private:
    int indexOf(const QString &normalised) const;

    QStringList m_files;
    int m_maximum;
    Qt::CaseSensitivity m_caseSensitivity = Qt::CaseSensitive;
};
