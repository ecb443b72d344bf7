/*
 * Opens the picture with BoundedImageReader and takes a valid size as the sign that it can be
 * used; otherwise the reader's error text goes into the message shown.
 */
#include "gui_kit/chosenimage.h"

#include "files/boundedimagereader.h"
#include "utils/messageprompt.h"

#include <QCoreApplication>
#include <QWidget>

namespace ChosenImage {

bool usable(QWidget *parent, const QString &path, const QString &title)
{
    const BoundedImageReader reader(path, BoundedImageReader::Pictures);
    if (reader.size().isValid())
        return true;
    MessagePrompt::show(parent, title, QCoreApplication::translate("ChosenImage", "The image cannot be used."),
                        reader.errorString());
    return false;
}

} // namespace ChosenImage
