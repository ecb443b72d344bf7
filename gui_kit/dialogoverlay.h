#pragma once

class QGridLayout;
class QLayout;
class QPainter;
class QRect;
class QWidget;

// What the panels laid over a view (progress, login) share.

// Centres the box in the overlay with a stretching grid, which it returns; sizes the overlay to its
// parent, which the overlay must then follow through its event filter (installed here), and
// hides it.
QGridLayout *setUpDialogOverlay(QWidget &overlay, QLayout *box);

// The whole widget shaded with the palette's dark colour at half opacity, and the theme's overlay
// frame drawn as a nine-slice image around the box, the contents' rectangle grown by margin on
// every side.
void paintDialogOverlay(QPainter &painter, const QWidget &widget, const QRect &contents, int margin);
