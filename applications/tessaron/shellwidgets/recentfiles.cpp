/*
 * Keeps the list unique and ordered by taking a path out before putting it in front. add() and
 * remove() normalise the path first, so indexOf() compares like with like, and announce a real
 * change with changed(); setFilesQuietly() stores what it is given without normalising it.
 */
#include "shellwidgets/recentfiles.h"

#include <QDir>
#include <QFileInfo>

RecentFiles::RecentFiles(int maximum, QObject *parent) : QObject(parent), m_maximum(qMax(0, maximum)) {}

RecentFiles::~RecentFiles() = default;

QString RecentFiles::normalisedPath(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

int RecentFiles::indexOf(const QString &normalised) const
{
    for (int i = 0; i < m_files.size(); ++i) {
        if (m_files.at(i).compare(normalised, m_caseSensitivity) == 0)
            return i;
    }
    return -1;
}

bool RecentFiles::add(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString normalised = normalisedPath(path);
    const int existing = indexOf(normalised);
    if (existing >= 0)
        m_files.removeAt(existing);
    m_files.prepend(normalised);
    // With a maximum of 5, a sixth entry pushes out the last. With a maximum of 0 the new path
    // itself goes again, yet the call still signals and returns true.
    while (m_files.size() > m_maximum)
        m_files.removeLast();
    Q_EMIT changed();
    return true;
}

bool RecentFiles::remove(const QString &path)
{
    const int existing = indexOf(normalisedPath(path));
    if (existing < 0)
        return false;
    m_files.removeAt(existing);
    Q_EMIT changed();
    return true;
}

void RecentFiles::clear()
{
    if (m_files.isEmpty())
        return;
    m_files.clear();
    Q_EMIT changed();
}

void RecentFiles::setFilesQuietly(const QStringList &files)
{
    m_files = files.mid(0, m_maximum);
}
