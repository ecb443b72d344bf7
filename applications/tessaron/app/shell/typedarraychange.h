#pragma once

#include "archive/objectptr.h"

#include <utility>
#include <vector>

// The change of one array after a commit, with the objects cast to the stored class T: added
// (no old object), removed (no new object) and changed (both).
template <typename T>
struct TypedArrayChange
{
    qint32 arrayId = -1;
    qint32 databaseId = -1;
    std::vector<Archive::ObjectPtr<T>> added;
    std::vector<Archive::ObjectPtr<T>> removed;
    std::vector<std::pair<Archive::ObjectPtr<T>, Archive::ObjectPtr<T>>> changed;
};
