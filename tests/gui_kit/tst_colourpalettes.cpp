/*
 * Checks the colour palettes from the stored list up to the widgets. A ColourPalette holds an
 * ordered list of colours, the single ColourPaletteModel lists palettes by row,
 * ColourPaletteLibraryWidget keeps one editor per row, and an editor draws its palette as a grid
 * in which colours are picked, dragged or deleted. Changes travel from palette and model to the
 * widgets by signals, while picked colours travel the other way. The model is shared by the tests
 * in this program, so a test that inserts palettes has to leave it empty again.
 */
#include "gui_kit/colourpalette.h"
#include "gui_kit/colourpaletteeditorwidget.h"
#include "gui_kit/colourpalettelibrarywidget.h"
#include "gui_kit/colourpalettemodel.h"
#include "gui_kit/colourvalues.h"
#include "mouseevents.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Six clearly different opaque colours; colour i of a test palette.
RGBData testColour(int i)
{
    // Neither the index nor its range is checked, so i must be 0 to 5.
    static const QRgb rgbs[] = {qRgb(255, 0, 0), qRgb(0, 255, 0),   qRgb(0, 0, 255),
                                qRgb(255, 255, 0), qRgb(0, 255, 255), qRgb(255, 0, 255)};
    RGBData colour;
    colour.r = quint8(qRed(rgbs[i]));
    colour.g = quint8(qGreen(rgbs[i]));
    colour.b = quint8(qBlue(rgbs[i]));
    colour.a = 255;
    colour.temperature = 128;
    // With the components complete and alpha at 255 the editor paints the plain colour, so pixels
    // can be compared exactly.
    colour.mask = RGBData::AllComponents;
    return colour;
}

// Drops alpha, temperature and mask. qRgb() sets alpha to 255, which matches pixels read from a
// Format_RGB32 image.
QRgb rgbOf(const RGBData &colour)
{
    return qRgb(colour.r, colour.g, colour.b);
}

std::unique_ptr<ColourPalette> paletteOfSix()
{
    // The caller owns the palette. Tests declare it before the editor that shows it, so the editor
    // is destroyed first.
    auto palette = std::make_unique<ColourPalette>();
    for (int i = 0; i < 6; ++i)
        palette->addColour(testColour(i));
    return palette;
}

void hover(QWidget *widget, const QPoint &pos)
{
    // A move with no button held, as a real pointer makes on its way to a cell before pressing
    // there.
    mouse(widget, QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton);
}

// An editor exactly three columns wide, showing the palette.
std::unique_ptr<ColourPaletteEditorWidget> threeColumns(ColourPalette *palette)
{
    auto editor = std::make_unique<ColourPaletteEditorWidget>();
    editor->setPalette(palette);
    const QRect first = editor->cellRect(0);
    const QRect second = editor->cellRect(1);
    // The distance from one cell to the next, gap included. Cells 0 and 1 must share a row at the
    // editor's default width, or this would be 0.
    const int pitch = second.left() - first.left();
    // Three and a half pitches after the left edge leave room for three cells but not for a
    // fourth. With a left edge of 5 and a pitch of 35 the width would be 5 + 105 + 17 = 127.
    editor->resize(first.left() + 3 * pitch + pitch / 2, editor->heightForWidth(first.left() + 3 * pitch + pitch / 2));
    return editor;
}

// What the grid shows at each cell: the colour at the cell's centre.
QList<QRgb> shownColours(ColourPaletteEditorWidget &editor, int cells)
{
    const QImage image = editor.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QList<QRgb> shown;
    for (int i = 0; i < cells; ++i)
        shown << image.pixel(editor.cellRect(i).center());
    return shown;
}

// Lets a test write an expected order as indexes into the original six colours.
QList<QRgb> rgbsOf(const QList<int> &indexes)
{
    QList<QRgb> rgbs;
    for (int i : indexes)
        rgbs << rgbOf(testColour(i));
    return rgbs;
}

QList<QRgb> paletteOrder(const ColourPalette &palette)
{
    QList<QRgb> rgbs;
    for (int i = 0; i < palette.count(); ++i)
        rgbs << rgbOf(palette.colourAt(i));
    return rgbs;
}

} // namespace

class tst_ColourPalettes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void colourAtOutside_data();
    void colourAtOutside();
    void paletteEdits();
    void modelRows();
    void modelDropsADestroyedPalette();
    void gridGeometry();
    void narrowGridHasOneColumn();
    void heightForWidth();
    void dragPaintsTheNewOrder();
    void dragPastTheLastTargetsTheLast();
    void paletteShrinksDuringADrag();
    void badgesDeleteInEditModeOnly();
    void clickSelects();
    void pressThenReleaseElsewhereStillSelects();
    void tooltipNamesTheHoveredColour();
    void libraryFollowsTheModel();
    void libraryEditModeResetsCursors();
    void saveColour();
    void scrollAreaLaysOutAlongItsDirection();
};

void tst_ColourPalettes::initTestCase()
{
    qRegisterMetaType<RGBData>();
}

void tst_ColourPalettes::colourAtOutside_data()
{
    QTest::addColumn<int>("index");
    // Valid indexes are 0 to 5, so the count itself is the first one beyond the end.
    QTest::newRow("count") << 6;
    QTest::newRow("-1") << -1;
    QTest::newRow("far beyond") << 1000;
    QTest::newRow("most negative") << std::numeric_limits<int>::min();
}

void tst_ColourPalettes::colourAtOutside()
{
    QFETCH(int, index);
    const auto palette = paletteOfSix();
    QCOMPARE(palette->colourAt(index), blankColour());
    QCOMPARE(palette->colourAt(5), testColour(5));
}

void tst_ColourPalettes::paletteEdits()
{
    const auto palette = paletteOfSix();
    QSignalSpy changed(palette.get(), &ColourPalette::changed);
    // None of these five calls may signal: the first moves a colour onto its own place, and the
    // others name an index outside 0 to 5.
    palette->moveColour(2, 2);
    palette->moveColour(1, 6);
    palette->moveColour(-1, 2);
    palette->removeColour(6);
    palette->removeColour(-1);
    QCOMPARE(changed.count(), 0);
    // The target is the index the colour has afterwards: taking 1 out leaves 0, 2, 3, 4, 5, and
    // putting it in at index 4 gives 0, 2, 3, 4, 1, 5.
    palette->moveColour(1, 4);
    QCOMPARE(paletteOrder(*palette), rgbsOf({0, 2, 3, 4, 1, 5}));
    // Colour 1 is at index 4 by now, so this takes it to the front.
    palette->moveColour(4, 0);
    QCOMPARE(paletteOrder(*palette), rgbsOf({1, 0, 2, 3, 4, 5}));
    palette->removeColour(0);
    QCOMPARE(paletteOrder(*palette), rgbsOf({0, 2, 3, 4, 5}));
    // One signal for each edit that had an effect: two moves and one removal.
    QCOMPARE(changed.count(), 3);
}

void tst_ColourPalettes::modelRows()
{
    ColourPaletteModel *model = ColourPaletteModel::instance();
    QCOMPARE(model, ColourPaletteModel::instance());
    // Holds only while the tests that ran before have taken their palettes out of the shared
    // model.
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(model->columnCount(), 1);
    ColourPalette first;
    ColourPalette second;
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    QVERIFY(model->insertPalette(0, &first));
    QVERIFY(model->insertPalette(0, &second));
    // A palette can be listed only once, and null is refused. Neither attempt announces a row, so
    // the spy stays at two.
    QVERIFY(!model->insertPalette(1, &first));
    QVERIFY(!model->insertPalette(0, nullptr));
    QCOMPARE(inserted.count(), 2);
    // rowsInserted carries parent, first row and last row, so argument 1 of the second signal is
    // the row where the second palette went in.
    QCOMPARE(inserted.at(1).at(1).toInt(), 0);
    QCOMPARE(model->paletteAt(model->index(0, 0)), &second);
    QCOMPARE(model->paletteAt(model->index(1, 0)), &first);
    QVERIFY(!model->index(2, 0).isValid());
    QVERIFY(!model->index(-1, 0).isValid());
    QVERIFY(!model->index(0, 1).isValid());
    QVERIFY(!model->paletteAt(QModelIndex()));
    // There is no text to display for a row; the palette itself is reached through paletteAt().
    QVERIFY(!model->data(model->index(0, 0), Qt::DisplayRole).isValid());
    QVERIFY(!model->parent(model->index(0, 0)).isValid());
    QVERIFY(!model->removePalette(2));
    QVERIFY(model->removePalette(0));
    // Removing row 0 moves the other palette up from row 1, so the same row is removed twice.
    QVERIFY(model->removePalette(0));
    QCOMPARE(removed.count(), 2);
    QCOMPARE(model->rowCount(), 0);
}

void tst_ColourPalettes::modelDropsADestroyedPalette()
{
    ColourPaletteModel *model = ColourPaletteModel::instance();
    ColourPalette kept;
    auto gone = std::make_unique<ColourPalette>();
    model->insertPalette(0, &kept);
    model->insertPalette(1, gone.get());
    // Made after both insertions, so it has to build its editors from the rows that are already
    // there.
    ColourPaletteLibraryWidget library;
    QCOMPARE(library.editorCount(), 2);
    // Destroying the palette must take its row out of the model, and with it the editor, so that
    // neither keeps a dangling pointer.
    gone.reset();
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(library.editorCount(), 1);
    QCOMPARE(library.editorAt(0)->palette(), &kept);
    // The model does not own its palettes: this one is on the stack and only leaves the list.
    model->removePalette(0);
    QCOMPARE(library.editorCount(), 0);
}

void tst_ColourPalettes::gridGeometry()
{
    const auto palette = paletteOfSix();
    const auto editor = threeColumns(palette.get());
    QCOMPARE(editor->columns(), 3);
    const QRect first = editor->cellRect(0);
    QCOMPARE(first.size(), QSize(30, 30));
    // Cell 3 begins the second row, directly below cell 0.
    QCOMPARE(editor->cellRect(3).left(), first.left());
    QVERIFY(editor->cellRect(3).top() > first.bottom());
    // QRect::right() is the last column inside the rectangle. For a cell at x = 0 it is 29, so the
    // badge covers 18 to 29 and ends flush with the cell.
    QCOMPARE(editor->deleteBadgeRect(0), QRect(first.right() - 11, first.top(), 12, 12));
}

void tst_ColourPalettes::narrowGridHasOneColumn()
{
    const auto palette = paletteOfSix();
    ColourPaletteEditorWidget editor;
    editor.setPalette(palette.get());
    editor.resize(10, 400);
    // A width of 10 does not hold even one cell of 30, but the count stays at 1, so rows can still
    // be worked out from it.
    QCOMPARE(editor.columns(), 1);
    QCOMPARE(editor.cellRect(5).left(), editor.cellRect(0).left());
}

void tst_ColourPalettes::heightForWidth()
{
    ColourPaletteEditorWidget editor;
    QVERIFY(editor.hasHeightForWidth());
    // With no palette set the height is 0, the same as for an empty palette.
    QCOMPARE(editor.heightForWidth(300), 0);
    ColourPalette empty;
    editor.setPalette(&empty);
    QCOMPARE(editor.heightForWidth(300), 0);
    const auto palette = paletteOfSix();
    const auto three = threeColumns(palette.get());
    // Two rows of three: the second row's bottom plus the spacing below it.
    const int twoRows = three->heightForWidth(three->width());
    QVERIFY(twoRows > three->cellRect(3).bottom());
    // Index 6 is one past the last colour, yet cellRect() still gives its place: the start of a
    // third row, which the height must not reach into.
    QVERIFY(twoRows <= three->cellRect(6).top());
}

void tst_ColourPalettes::dragPaintsTheNewOrder()
{
    const auto palette = paletteOfSix();
    const auto editor = threeColumns(palette.get());
    // Dragging works only in edit mode; otherwise a press on a cell selects its colour.
    editor->setEditing(true);
    QCOMPARE(shownColours(*editor, 6), rgbsOf({0, 1, 2, 3, 4, 5}));
    const QPoint from = editor->cellRect(1).center();
    const QPoint to = editor->cellRect(4).center();
    hover(editor.get(), from);
    QCOMPARE(editor->cursor().shape(), Qt::OpenHandCursor);
    press(editor.get(), from);
    QCOMPARE(editor->cursor().shape(), Qt::ClosedHandCursor);
    dragTo(editor.get(), to);
    // 2, 3, 4 one place earlier, the dragged colour at cell 4.
    QCOMPARE(shownColours(*editor, 6), rgbsOf({0, 2, 3, 4, 1, 5}));
    // Drawn enlarged: a pixel just outside cell 4 shows it too.
    const QImage image = editor->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect cell4 = editor->cellRect(4);
    QCOMPARE(image.pixel(cell4.center().x(), cell4.top() + 2), rgbOf(testColour(1)));
    // The drag so far is only a preview in the editor. The palette keeps its order until the
    // button is released.
    QCOMPARE(paletteOrder(*palette), rgbsOf({0, 1, 2, 3, 4, 5}));
    release(editor.get(), to);
    QCOMPARE(paletteOrder(*palette), rgbsOf({0, 2, 3, 4, 1, 5}));
    // The picture is now drawn from the palette itself and must match the preview shown before the
    // release.
    QCOMPARE(shownColours(*editor, 6), rgbsOf({0, 2, 3, 4, 1, 5}));
    QVERIFY(editor->cursor().shape() != Qt::ClosedHandCursor);
}

void tst_ColourPalettes::dragPastTheLastTargetsTheLast()
{
    const auto palette = paletteOfSix();
    palette->removeColour(5); // 0-4: the sixth cell is empty
    const auto editor = threeColumns(palette.get());
    editor->setEditing(true);
    hover(editor.get(), editor->cellRect(0).center());
    press(editor.get(), editor->cellRect(0).center());
    // Cell 5 has no colour, so the target is limited to index 4, the last one in use.
    dragTo(editor.get(), editor->cellRect(5).center());
    QCOMPARE(shownColours(*editor, 5), rgbsOf({1, 2, 3, 4, 0}));
    // Outside every cell the last target stays.
    dragTo(editor.get(), QPoint(editor->width() + 50, 5));
    // Releasing outside the grid still completes the move, with the target the drag had last.
    release(editor.get(), QPoint(editor->width() + 50, 5));
    QCOMPARE(paletteOrder(*palette), rgbsOf({1, 2, 3, 4, 0}));
}

void tst_ColourPalettes::paletteShrinksDuringADrag()
{
    const auto palette = paletteOfSix();
    const auto editor = threeColumns(palette.get());
    editor->setEditing(true);
    hover(editor.get(), editor->cellRect(5).center());
    press(editor.get(), editor->cellRect(5).center());
    // Colour 5 is being dragged with cell 4 as its target, so the two removals below take away
    // first the dragged index and then the target.
    dragTo(editor.get(), editor->cellRect(4).center());
    palette->removeColour(5);
    palette->removeColour(4);
    // The dragged colour is gone: the drag ends and the release moves nothing.
    QVERIFY(editor->cursor().shape() != Qt::ClosedHandCursor);
    // Painting now would read past the four remaining colours if the drag state were still in use.
    editor->grab();
    // Over cell 0 a drag that was still alive would move a colour to the front, which the order
    // below would show.
    release(editor.get(), editor->cellRect(0).center());
    QCOMPARE(paletteOrder(*palette), rgbsOf({0, 1, 2, 3}));
}

void tst_ColourPalettes::badgesDeleteInEditModeOnly()
{
    const auto palette = paletteOfSix();
    const auto editor = threeColumns(palette.get());
    QSignalSpy selected(editor.get(), &ColourPaletteEditorWidget::colourSelected);
    // The badge's rectangle can be asked for outside edit mode too, although it does nothing
    // there.
    const QPoint badge = editor->deleteBadgeRect(2).center();
    // Outside edit mode the badge's place is part of the cell: a click selects.
    hover(editor.get(), badge);
    press(editor.get(), badge);
    release(editor.get(), badge);
    QCOMPARE(palette->count(), 6);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.at(0).at(0).value<RGBData>(), testColour(2));

    editor->setEditing(true);
    hover(editor.get(), badge);
    // The badge is not a place to drag from, so the open hand does not appear over it.
    QVERIFY(editor->cursor().shape() != Qt::OpenHandCursor);
    press(editor.get(), badge);
    // Checked before the release, because the press is what deletes.
    QCOMPARE(paletteOrder(*palette), rgbsOf({0, 1, 3, 4, 5}));
    release(editor.get(), badge);
    // After the deletion colour 3 has moved under the pointer. The release must not select it, so
    // the count is still the 1 from before edit mode.
    QCOMPARE(selected.count(), 1);
    // In edit mode the cell itself drags instead of selecting.
    hover(editor.get(), editor->cellRect(0).center());
    press(editor.get(), editor->cellRect(0).center());
    // Released where it was pressed, the colour keeps its place and nothing is reported.
    release(editor.get(), editor->cellRect(0).center());
    QCOMPARE(selected.count(), 1);
    QCOMPARE(palette->count(), 5);
}

void tst_ColourPalettes::clickSelects()
{
    const auto palette = paletteOfSix();
    const auto editor = threeColumns(palette.get());
    QSignalSpy selected(editor.get(), &ColourPaletteEditorWidget::colourSelected);
    // right() is still inside the cell, so + 2 is the second pixel of the gap between cells 0 and
    // 1; the gap must be at least that wide.
    const QPoint gap(editor->cellRect(0).right() + 2, editor->cellRect(0).center().y());
    hover(editor.get(), gap);
    press(editor.get(), gap);
    release(editor.get(), gap);
    QCOMPARE(selected.count(), 0);
    hover(editor.get(), editor->cellRect(4).center());
    // Only the left button selects; the right one on the same cell has no effect.
    press(editor.get(), editor->cellRect(4).center(), Qt::RightButton);
    release(editor.get(), editor->cellRect(4).center(), Qt::RightButton);
    QCOMPARE(selected.count(), 0);
    // The pointer has not left cell 4, so no new hover is needed.
    press(editor.get(), editor->cellRect(4).center());
    release(editor.get(), editor->cellRect(4).center());
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.at(0).at(0).value<RGBData>(), testColour(4));
}

void tst_ColourPalettes::pressThenReleaseElsewhereStillSelects()
{
    const auto palette = paletteOfSix();
    const auto editor = threeColumns(palette.get());
    QSignalSpy selected(editor.get(), &ColourPaletteEditorWidget::colourSelected);
    hover(editor.get(), editor->cellRect(1).center());
    press(editor.get(), editor->cellRect(1).center());
    release(editor.get(), editor->cellRect(5).center());
    QCOMPARE(selected.count(), 1);
    // The pressed cell decides, not the one under the release, so colour 1 is reported and not 5.
    QCOMPARE(selected.at(0).at(0).value<RGBData>(), testColour(1));
}

void tst_ColourPalettes::tooltipNamesTheHoveredColour()
{
    const auto palette = paletteOfSix();
    const auto editor = threeColumns(palette.get());
    hover(editor.get(), editor->cellRect(3).center());
    // Renders the editor after the hover, so the tooltip is read only once a paint has taken
    // place.
    editor->grab();
    QCOMPARE(editor->toolTip(), QString("rgb(255,255,0)"));
}

void tst_ColourPalettes::libraryFollowsTheModel()
{
    ColourPaletteModel *model = ColourPaletteModel::instance();
    ColourPaletteLibraryWidget library;
    QCOMPARE(library.editorCount(), 0);
    ColourPalette a;
    ColourPalette b;
    ColourPalette c;
    model->insertPalette(0, &a);
    model->insertPalette(1, &c);
    // Going in at row 1 pushes c to row 2, so the library has to place the new editor between the
    // others and not at the end.
    model->insertPalette(1, &b);
    QCOMPARE(library.editorCount(), 3);
    QCOMPARE(library.editorAt(0)->palette(), &a);
    QCOMPARE(library.editorAt(1)->palette(), &b);
    QCOMPARE(library.editorAt(2)->palette(), &c);
    // A library made later starts with every palette.
    ColourPaletteLibraryWidget later;
    QCOMPARE(later.editorCount(), 3);
    // Colours picked in any editor come out of the library.
    QSignalSpy selected(&library, &ColourPaletteLibraryWidget::colourSelected);
    b.addColour(testColour(3));
    // Emits the editor's signal directly, which needs no visible window or mouse event; the
    // library is expected to pass it on.
    Q_EMIT library.editorAt(1)->colourSelected(testColour(3));
    QCOMPARE(selected.count(), 1);
    model->removePalette(1);
    QCOMPARE(library.editorCount(), 2);
    // With b gone its editor has to be the one removed, and c moves up to index 1.
    QCOMPARE(library.editorAt(1)->palette(), &c);
    model->removePalette(0);
    model->removePalette(0);
    QCOMPARE(library.editorCount(), 0);
}

void tst_ColourPalettes::libraryEditModeResetsCursors()
{
    ColourPaletteModel *model = ColourPaletteModel::instance();
    const auto palette = paletteOfSix();
    model->insertPalette(0, palette.get());
    ColourPaletteLibraryWidget library;
    library.resize(200, 300);
    library.show();
    QVERIFY(QTest::qWaitForWindowExposed(&library));
    library.setEditEnabled(true);
    // The editor belongs to the library, so this pointer must not be used once the row is removed
    // at the end.
    ColourPaletteEditorWidget *editor = library.editorAt(0);
    QVERIFY(editor->isEditing());
    hover(editor, editor->cellRect(0).center());
    QCOMPARE(editor->cursor().shape(), Qt::OpenHandCursor);
    library.setEditEnabled(false);
    QVERIFY(!editor->isEditing());
    // Qt sets this attribute in setCursor() and clears it in unsetCursor(). False means the editor
    // takes its parent's cursor again and was not merely given an arrow of its own.
    QVERIFY(!editor->testAttribute(Qt::WA_SetCursor));
    model->removePalette(0);
}

void tst_ColourPalettes::saveColour()
{
    ColourPaletteModel *model = ColourPaletteModel::instance();
    ColourPaletteLibraryWidget library;
    library.saveColour(testColour(2)); // no palettes: nothing
    ColourPalette first;
    ColourPalette second;
    model->insertPalette(0, &first);
    model->insertPalette(1, &second);
    library.saveColour(testColour(2));
    // The colour goes to the palette in row 0 and to no other.
    QCOMPARE(first.count(), 1);
    QCOMPARE(first.colourAt(0), testColour(2));
    QCOMPARE(second.count(), 0);
    model->removePalette(0);
    model->removePalette(0);
}

void tst_ColourPalettes::scrollAreaLaysOutAlongItsDirection()
{
    SemiScrollArea area(Qt::Vertical);
    QCOMPARE(area.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(area.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    area.resize(200, 100);
    // Has no parent yet; the scroll area takes it over in setWidget() and deletes it when another
    // widget replaces it.
    auto *contents = new QWidget;
    contents->setMinimumSize(50, 400);
    area.setWidget(contents);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    // Across the scroll direction the contents are stretched to the viewport, well over their
    // minimum of 50. Along it they keep their own 400 and the scroll bar covers the rest.
    QCOMPARE(contents->width(), area.viewport()->width());
    QCOMPARE(contents->height(), 400);
    QScrollBar *bar = area.verticalScrollBar();
    // The bar's range is the part that does not fit: a viewport 98 high, for example, would leave
    // 400 - 98 = 302.
    QCOMPARE(bar->maximum(), 400 - area.viewport()->height());
    bar->setValue(50);
    // Scrolling down by 50 shifts the contents up by the same amount.
    QCOMPARE(contents->pos(), QPoint(0, -50));
    // Short content fills the viewport when asked.
    contents->setMinimumSize(50, 20);
    area.setFillViewport(true);
    // The minimum height of 20 is less than the viewport's, so the contents grow to the viewport.
    QCOMPARE(contents->height(), area.viewport()->height());
    QPointer<QWidget> old = contents;
    area.setWidget(new QWidget);
    // The old contents are deleted at once, before any event loop runs.
    QVERIFY(!old);
}

QTEST_MAIN(tst_ColourPalettes)
#include "tst_colourpalettes.moc"
