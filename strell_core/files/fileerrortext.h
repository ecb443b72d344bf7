#pragma once

#include <QMap>
#include <QString>

// The program-wide texts of QFileDevice error codes. The application installs them at start
// (translated in the context "FileUtils"); the core library only looks them up.
void setFileErrorTexts(const QMap<int, QString> &texts);

// The installed text of a code, or "Unknown error" (context "FileUtils") when there is none.
QString fileErrorText(int code);
