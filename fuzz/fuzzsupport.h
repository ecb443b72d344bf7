#pragma once

#include <QString>

class QCoreApplication;

#include <cstddef>
#include <cstdint>

// What the fuzz targets share: a quiet Qt application for the whole run and scratch folders
// below one private temporary folder, so that no target ever writes into the user's folders.
namespace FuzzSupport {

// Called from LLVMFuzzerInitialize: makes the application object, silences Qt's messages (a
// damaged input may warn on every run), creates the process's temporary folder and keeps the
// settings store below it; first it sets the locale as every program does at its start. make,
// when given, makes the application (a target that needs widgets).
using ApplicationMaker = QCoreApplication *(*)(int &argc, char **argv);
void initialise(int *argc, char ***argv, ApplicationMaker make = nullptr);

// The process's temporary folder; each run makes its own folder below it and removes it after.
QString temporaryRoot();

// Writes the bytes to the file, replacing it; aborts when the file cannot be written, because
// then every later run would test nothing.
void writeFile(const QString &path, const uint8_t *data, size_t size);

// Makes an empty database to load into, with its classes registered; returns its id.
using DatabaseMaker = int (*)();

// Registers the imported records, the interface records and their metatypes, as the project
// store does before its first load.
void registerImportedClasses();

// An imported project's database (its layout and identity, the record and interface classes
// registered).
int makeImportedDatabase();
// A location's database, made as the program makes it (the show layout and the show model's
// classes, which include the record classes).
int makeShowDatabase();

// A location's database started empty at path, with its root objects, and made the default
// database, as an open location's is; returns its id.
int openShowDatabase(const QString &path);

// Writes the bytes to a stream file of the given form in a fresh folder and loads it with
// loadDatabase twice: as an imported project and as a location's database.
void loadStreamFile(const uint8_t *data, size_t size, bool binary);

// Loads the file or folder (single stream file or database folder) as a whole database made by
// make, through the class registry, saves what was loaded into scratch, and deletes the
// database. The errors a damaged file is reported with are caught; anything else escapes and is
// a finding.
void loadDatabase(const QString &path, DatabaseMaker make, const QString &scratch);

} // namespace FuzzSupport
