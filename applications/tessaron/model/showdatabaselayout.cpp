/*
 * Defines the table from which a location's database is created, one row for each array with its
 * id, storage form, name and capacity.
 */
#include "model/showdatabaselayout.h"

namespace Vesk {

// Other code sees this array without its length, so the row with id -1 has to stay last. The ids
// must agree with the ShowArray constants.
const ArrayLayout showDatabaseLayout[] = {
    {0, ArrayLayout::BinaryForm, QStringLiteral("misc"), 4},
    {2, ArrayLayout::BinaryForm, QStringLiteral("panorama"), 50},
    {4, ArrayLayout::BinaryForm, QStringLiteral("object_folder"), 256},
    {11, ArrayLayout::BinaryForm, QStringLiteral("user"), 50},
    {1, ArrayLayout::BinaryForm, QStringLiteral("project"), 200},
    {8, ArrayLayout::BinaryForm, QStringLiteral("panorama_content"), 5000},
    {3, ArrayLayout::BinaryForm, QStringLiteral("media_clip"), 200},
    {5, ArrayLayout::BinaryForm, QStringLiteral("playlist"), 200},
    {6, ArrayLayout::BinaryForm, QStringLiteral("schedule"), 200},
    {9, ArrayLayout::BinaryForm, QStringLiteral("media_resources"), 20000},
    {7, ArrayLayout::BinaryForm, QStringLiteral("user_interface_state"), 3},
    {10, ArrayLayout::Transient, QStringLiteral("usage_tracker"), 8},
    {-1, 0, QString(), 0},
};

} // namespace Vesk
