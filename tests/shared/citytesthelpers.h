#pragma once

// The row of a city in the program's city list, by the text the list shows; -1 when absent.

#include "model/citymodel.h"

#include <QString>

inline int cityRow(const QString &display)
{
    const CityModel *cities = CityModel::instance();
    for (int row = 0; row < cities->rowCount(); ++row) {
        if (cities->index(row).data().toString() == display)
            return row;
    }
    return -1;
}
