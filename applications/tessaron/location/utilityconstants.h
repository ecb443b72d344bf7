#pragma once

#include <QMap>
#include <QString>
#include <Qt>

// Process-wide constants of the main program, built before the application object exists and
// never changed afterwards.
namespace UtilityConstants {

// Dialog with title bar, maximise and close buttons (0x0A009003): the launch, feedback, about,
// user and sync dialogs and the editor dialogs with their own undo.
Qt::WindowFlags dialogWindowFlags();

// QFileDevice error code -> text, translated in the context "FileUtils" when the program
// starts (so English unless a translation was installed before).
const QMap<int, QString> &fileErrorTexts();
// Hands the texts to the core library's file-error lookup.
void installFileErrorTexts();

} // namespace UtilityConstants
