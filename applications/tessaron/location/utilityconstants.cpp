/*
 * Builds the dialog flags and the file error texts once, in a constant at namespace scope, and
 * hands them out from there. Static initialisers of other translation units must not call these
 * functions, because the order between them and this constant is unspecified.
 */
#include "location/utilityconstants.h"

#include "files/fileerrortext.h"

#include <QCoreApplication>

namespace {

struct Constants
{
    // CustomizeWindowHint turns off the default title bar hints, so only the buttons listed here
    // appear.
    Qt::WindowFlags dialogFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint
                                  | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint;
    QMap<int, QString> fileErrorTexts = buildFileErrorTexts();

    static QMap<int, QString> buildFileErrorTexts()
    {
        // The position in the array is the error code, so the order must follow
        // QFileDevice::FileError: 0 is NoError, 5 OpenError, 14 CopyError. A text inserted in the
        // middle would shift all later ones. The macro only marks the texts for translation; the
        // lookup happens in the loop below.
        static const char *const texts[] = {
            QT_TRANSLATE_NOOP("FileUtils", "No error occurred"),
            QT_TRANSLATE_NOOP("FileUtils", "An error occurred when reading from the file"),
            QT_TRANSLATE_NOOP("FileUtils", "An error occurred when writing to the file"),
            QT_TRANSLATE_NOOP("FileUtils", "A fatal error occurred"),
            QT_TRANSLATE_NOOP("FileUtils", "Out of resources"),
            QT_TRANSLATE_NOOP("FileUtils", "The file could not be opened"),
            QT_TRANSLATE_NOOP("FileUtils", "The operation was aborted"),
            QT_TRANSLATE_NOOP("FileUtils", "A timeout occurred"),
            QT_TRANSLATE_NOOP("FileUtils", "An unspecified error occurred"),
            QT_TRANSLATE_NOOP("FileUtils", "The file could not be removed"),
            QT_TRANSLATE_NOOP("FileUtils", "The file could not be renamed"),
            QT_TRANSLATE_NOOP("FileUtils", "The position in the file could not be changed"),
            QT_TRANSLATE_NOOP("FileUtils", "The file could not be resized"),
            QT_TRANSLATE_NOOP("FileUtils", "The file could not be accessed"),
            QT_TRANSLATE_NOOP("FileUtils", "The file could not be copied"),
        };
        QMap<int, QString> map;
        for (int code = 0; code < int(sizeof texts / sizeof texts[0]); ++code)
            map.insert(code, QCoreApplication::translate("FileUtils", texts[code]));
        return map;
    }
};

// Built during static initialisation, before the application object exists.
const Constants constants;

} // namespace

namespace UtilityConstants {

Qt::WindowFlags dialogWindowFlags()
{
    return constants.dialogFlags;
}

const QMap<int, QString> &fileErrorTexts()
{
    // The reference stays valid until static destruction, so callers need no copy.
    return constants.fileErrorTexts;
}

void installFileErrorTexts()
{
    setFileErrorTexts(constants.fileErrorTexts);
}

} // namespace UtilityConstants
