#pragma once

class QPainter;
class QStyleOptionViewItem;
class QVariant;

// Draws a ProgressVariant held in an item view cell as a progress bar of the application style,
// inset 4 pixels left and right and centred vertically in the cell.
void paintProgressVariant(const QVariant &value, QPainter *painter, const QStyleOptionViewItem &option);
