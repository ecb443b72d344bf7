#pragma once

// The controller table's columns whose sort order and width the location remembers (the keys of
// ControllerModel's column table), and the conversion of their widths to points, so that a width
// survives a move to a denser screen.
class ProjectViewColumns
{
public:
    // The column's remembered key in ControllerModel::columnInfo(); 0 for a column not remembered
    // or none at all.
    static int keyOfColumn(int column);
    // The column of a key from keyOfColumn; -1 for any other number (a damaged view state).
    static int columnOfKey(int key);
    static int pointsFromPixels(int pixels, int dpi);
    static int pixelsFromPoints(int points, int dpi);
};
