#pragma once

class QPainter;
class QRect;
class QWidget;

// The look of the panels laid over a view (progress, login): the whole widget shaded with the
// palette's dark colour at half opacity, and the theme's overlay frame drawn as a nine-slice image
// around the box, which is the contents' rectangle grown by margin on every side.
void paintDialogOverlay(QPainter &painter, const QWidget &widget, const QRect &contents, int margin);
