/*
 * Maps table columns to the keys under which their width and sort are remembered, and converts
 * widths between pixels and points of 1/72 inch.
 */
#include "controllers/projectviewcolumns.h"

#include "controllertable/controllermodel.h"

#include <QtGlobal>

int ProjectViewColumns::keyOfColumn(int column)
{
    if (column < 0 || column >= ControllerModel::ColumnCount)
        return 0;
    return ControllerModel::columnInfo(column).rememberedKey;
}

int ProjectViewColumns::columnOfKey(int key)
{
    if (key < 1)
        return -1;
    for (int column = 0; column < ControllerModel::ColumnCount; ++column) {
        if (ControllerModel::columnInfo(column).rememberedKey == key)
            return column;
    }
    return -1;
}

int ProjectViewColumns::pointsFromPixels(int pixels, int dpi)
{
    // At 96 dpi 100 pixels give 75 points. The 64-bit product cannot overflow before the division.
    return dpi > 0 ? int(qint64(pixels) * 72 / dpi) : pixels;
}

int ProjectViewColumns::pixelsFromPoints(int points, int dpi)
{
    return int(qint64(points) * dpi / 72);
}
