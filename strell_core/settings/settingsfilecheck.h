#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// Reads a settings file before QSettings does, split into sections, keys and values the way Qt's
// INI reader splits it, and finds the values QSettings would build beyond bounds
// (StoredVariantCheck): Qt builds every value of a section the first time any key of it is read,
// so one damaged value anywhere stops the program at its start.
// - A damaged value is taken out of the file, its line and nothing else, and logged with the file
//   and the key; the key then reads as its default.
// - A file that cannot be read at all (not a plain file, larger than MaximumFileBytes, unreadable)
//   is set aside under another name in its folder, so that the program starts with defaults and
//   the user keeps the file.
// Files another program or the system keeps (fallbacks) are only checked, never changed.
class SettingsFileCheck
{
public:
    // The programs' own files hold a few kilobytes.
    static constexpr qint64 MaximumFileBytes = 1024 * 1024;

    struct Damaged
    {
        QString key; // as QSettings names it ("2.7.7/Some/Key")
        QString problem;
        // The key's line in the file's bytes.
        int start = 0;
        int length = 0;
    };

    // Every value of the file's text that would be built beyond bounds.
    static QVector<Damaged> damagedValues(const QByteArray &text);

    enum class State {
        Sound, // absent, or nothing damaged
        Mended, // damaged values were taken out
        Damaged, // damaged values left in place (not mended)
        Unreadable, // cannot be read; set aside when keptAs is not empty
    };
    struct Outcome
    {
        State state = State::Sound;
        QString keptAs;
    };

    // Checks the file at path, logging what it finds; with mend, takes damaged values out or sets
    // an unreadable file aside.
    static Outcome check(const QString &path, bool mend);
};
