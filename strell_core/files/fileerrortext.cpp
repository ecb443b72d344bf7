/*
 * Keeps one process-wide map from integer codes to texts behind a mutex. Installing replaces the
 * whole map, and a lookup copies its text out while it holds the lock, so the two may run on
 * different threads.
 */
#include "files/fileerrortext.h"

#include <QCoreApplication>

#include <mutex>

namespace {

struct FileErrorTexts
{
    std::mutex mutex;
    QMap<int, QString> texts;
};

FileErrorTexts &registry()
{
    static FileErrorTexts instance;
    return instance;
}

} // namespace

void setFileErrorTexts(const QMap<int, QString> &texts)
{
    FileErrorTexts &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.texts = texts;
}

QString fileErrorText(int code)
{
    FileErrorTexts &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    const auto it = r.texts.constFind(code);
    if (it != r.texts.constEnd())
        return it.value();
    return QCoreApplication::translate("FileUtils", "Unknown error");
}
