#pragma once

#include <QString>

#include <functional>

class ProgressReporter;

// Brings a loaded imported project into the shape of the current format version. Everything
// runs in the calling thread's open edit context on the database, so the whole upgrade is
// committed or dropped as one change set. Store failures leave as Archive::archive_exception.
// A project saved after its upgrade opens again without a change: every step has its version
// gate, and derived data (the pixel matrices' cell maps) is built at load, not by an edit.
namespace ImportedProjectUpgrade {

// Receives the one notice the upgrade has for the user (title, text); the caller shows it.
using MessageHandler = std::function<void(const QString &title, const QString &text)>;

// Empties the carry-over tables when it goes out of scope, however the load or upgrade ended,
// so that no later import sees entries parked by this one.
class CarryOverGuard
{
public:
    CarryOverGuard() = default;
    ~CarryOverGuard();
    CarryOverGuard(const CarryOverGuard &) = delete;
    CarryOverGuard &operator=(const CarryOverGuard &) = delete;
};

// Opens one transaction on the loaded database, makes the missing default objects, upgrades
// from savedVersion and commits; an exception drops the transaction and passes on. Empties the
// carry-over tables in every case.
void finishImportedProject(int database, quint16 savedVersion, const MessageHandler &messages = {});

// Loads a project folder or stream file into a new database and finishes it as above. Returns
// the database; on failure the database is deleted again and the exception passes on.
int openImportedProject(const QString &path, const MessageHandler &messages = {},
                        ProgressReporter *progress = nullptr);

} // namespace ImportedProjectUpgrade

// Runs every upgrade step in order inside the caller's open edit context.
void upgradeImportedProject(int database, quint16 savedVersion,
                            const ImportedProjectUpgrade::MessageHandler &messages = {});
