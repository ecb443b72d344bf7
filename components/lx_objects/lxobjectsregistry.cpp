#include "lxobjectsregistry.h"

#include "framearray.h"
#include "objectfolder.h"

#include <mutex>

void registerLxObjectClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        FrameArray::registerClass();
        ObjectFolder::registerClass();
    });
}
