#pragma once

#include <QIODevice>
#include <QString>

#include <sys/types.h>

// A file that is replaced whole or not at all, and never left half-written under any name but
// one.
//
// The bytes go to a temporary file in the target's folder: an unnamed one (O_TMPFILE) where the
// file system has them, else one under the fixed name temporaryPath(). commit() puts it in place
// only after every write succeeded, the bytes reached the disk (fsync) and the size on disk is
// what was written; an unnamed file gets the fixed name just before the final rename. So a
// process killed at any point leaves at most the file of that one name, and open() removes it
// before anything is written. No other name in the folder is ever touched. The file being
// written is flocked: a second save of the same target meets it and fails (EBUSY) rather than
// take the name from under the first.
//
// Every failure keeps the system error number (systemError()); errorString() is its own text.
// The new file takes the mode, group and (for root) owner of its model: the target while it
// exists, or the file given to setModel(). Where the group cannot be kept, the group's bits are
// dropped, so the file is never open to more users than its model. Without a model it gets the
// bits of setPermissions(), else the usual 0666 less the umask.
class SafeSaveFile : public QIODevice
{
    Q_OBJECT

public:
    // temporary: the fixed name of the file being written; empty for temporaryPathFor(target).
    explicit SafeSaveFile(const QString &target, const QString &temporary = QString());
    ~SafeSaveFile() override;

    QString target() const { return m_target; }
    QString temporaryPath() const { return m_temporary; }
    // The hidden ".<name>.saving" beside the target.
    static QString temporaryPathFor(const QString &target);
    // Removes what a killed save of the target left under temporaryPathFor(target), as open()
    // does, for a reader of the target (the next open of a file). A save still running keeps
    // its file. False when a left file could not be removed.
    static bool removeAbandoned(const QString &target);

    void setPermissions(mode_t mode);
    // A file other than the target whose mode and ownership the new file takes (a copy's source).
    void setModel(const QString &path) { m_model = path; }

    bool open(OpenMode mode) override;
    // Before any write: the new file shares source's bytes (a FICLONE reflink) where the file
    // system can share them. False, with nothing written, where it cannot: copy them instead.
    bool cloneFrom(const QString &source);
    bool commit();
    // Discards what was written; the target stays as it was.
    void cancelWriting();
    bool isSequential() const override { return true; }

    // 0 when nothing failed.
    int systemError() const { return m_systemError; }

    // Test seams: whether the unnamed temporary files are tried, and a call at the points where
    // a test may end the process: after each write, and just before the final rename, with the
    // target being saved.
    enum class TestPoint { Written, Rename };
    static void setUnnamedTemporaryAllowed(bool allowed);
    static void setTestHook(void (*hook)(TestPoint, const QString &target));

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    bool fail(int error);
    void discard();
    bool takeOwnershipAndMode(const struct stat *model, mode_t permissions, bool exact);

    QString m_target;
    QString m_temporary;
    QString m_model;
    int m_fd = -1;
    bool m_named = false;
    bool m_hasPermissions = false;
    mode_t m_permissions = 0;
    qint64 m_written = 0;
    int m_systemError = 0;
};
