#pragma once

#include <QString>

class QWidget;

namespace ChosenImage {

// Whether the picture the user chose at path is one the program's image readers take (format,
// size and bounds of BoundedImageReader::Pictures). When it is not, says why in a message over
// parent under title: a refused picture would be kept and show nothing, without a word.
bool usable(QWidget *parent, const QString &path, const QString &title);

} // namespace ChosenImage
