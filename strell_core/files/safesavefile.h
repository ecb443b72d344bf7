#pragma once

#include <QIODevice>
#include <QString>

#include <sys/types.h>

// A file that is replaced whole or not at all, and never left half-written under a name other
// than its temporaries'.
//
// The bytes go to a temporary file in the target's folder: an unnamed one (O_TMPFILE) where the
// file system has them, else one made under a fresh random name (O_EXCL). commit() puts it in
// place only after every write succeeded, the bytes reached the disk (fsync) and the size on disk
// is what was written; an unnamed file gets a random name just before the final rename. The
// name is ".<name>.<12 random letters and digits>.<kind>", where <name> is the file the
// temporaries belong to (the target's own by default) and <kind> "saving" unless given, so no
// other user can guess it or make it first, even in a shared sticky folder such as /tmp. A
// process killed at any point leaves at most one such file; open() and removeAbandoned() remove
// the user's own ones of that pattern (and the older fixed ".<name>.<kind>"), never another
// user's and no other name. The file being written is flocked from its making to its rename: a
// save still running keeps its file, and a second save of the same target by this user meets it
// and fails (EBUSY) rather than take the target from under the first.
//
// Every failure keeps the system error number (systemError()); errorString() is its own text.
// The new file takes the mode, group and (for root) owner of its model: the target while it
// exists, or the file given to setModel(). Where the group cannot be kept, the group's bits are
// dropped, so the file is never open to more users than its model. Without a model it gets the
// bits of setPermissions(), else the usual 0666 less the umask. setOwnerOnly() narrows whichever
// of these to the owner's read and write bits: 0600 for a new file.
class SafeSaveFile : public QIODevice
{
    Q_OBJECT

public:
    // temporariesOf: the file whose name the temporaries carry, in the target's folder; empty for
    // the target. kind: the last part of their names.
    explicit SafeSaveFile(const QString &target, const QString &temporariesOf = QString(),
                          const QString &kind = defaultKind());
    ~SafeSaveFile() override;

    QString target() const { return m_target; }
    // The name the bytes are written under; empty while the file has none.
    QString temporaryPath() const { return m_named ? m_temporary : QString(); }
    static QString defaultKind() { return QStringLiteral("saving"); }
    // Whether name is one of the temporaries of the file named owner: ".<owner>.<random>.<kind>"
    // or the older fixed ".<owner>.<kind>".
    static bool isTemporaryName(const QString &name, const QString &owner, const QString &kind = defaultKind());
    // Removes this user's temporaries of path that killed saves left, as open() does, for a
    // reader of the file (the next open of a location). A save still running keeps its file.
    // False when a left file could not be removed.
    static bool removeAbandoned(const QString &path, const QString &kind = defaultKind());

    void setPermissions(mode_t mode);
    // A file other than the target whose mode and ownership the new file takes (a copy's source).
    void setModel(const QString &path) { m_model = path; }
    // Readable and writable by the owner alone, whatever the model's or the umask's bits.
    void setOwnerOnly(bool ownerOnly) { m_ownerOnly = ownerOnly; }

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
    QString freshTemporaryPath() const;
    // Gives the unnamed file a fresh random name; 0, or the system error.
    int nameUnnamedFile();

    QString m_target;
    QString m_owner;
    QString m_kind;
    QString m_temporary;
    QString m_model;
    int m_fd = -1;
    bool m_named = false;
    bool m_hasPermissions = false;
    bool m_ownerOnly = false;
    mode_t m_permissions = 0;
    qint64 m_written = 0;
    int m_systemError = 0;
};
