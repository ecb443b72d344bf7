#pragma once

// The database of a show location: created from showDatabaseLayout with the show project's
// identity record, saving itself 5000 ms after the last change and at most 60000 ms after the
// first unsaved one; and the fixed objects every location holds.
namespace Vesk::ShowDatabase {

constexpr int AutoSaveDelay = 5000;
constexpr int MaximumAutoSaveDelay = 60000;

// Registers the show model's classes and creates an empty database under id (-1: the lowest
// free id); returns the id.
int create(int id = -1);

// Adds, in one committed edit, every fixed object that the database does not hold yet, each
// default-constructed under its fixed id. Objects a location file already holds are kept.
void ensureFixedObjects(int databaseId);
// The same inside the caller's open edit transaction.
void addMissingFixedObjects(int databaseId);

} // namespace Vesk::ShowDatabase
