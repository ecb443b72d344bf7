/*
 * Draws pages of gui_kit widgets off screen, in a light and a dark theme, and checks the pixels
 * against stored pictures. For each data row, sheet() installs the theme, lets one render function
 * build its page and passes the finished image to compareWithReference(). The render functions put
 * their widgets on a local parent of fixed size and grab it without calling show(). Where a state
 * depends on geometry, such as a hovered crumb, the page is grabbed once to lay it out, then gets
 * a synthetic mouse move and is grabbed again.
 */
#include "gui_kit/abstractviewtabbar.h"
#include "gui_kit/actiongrouplabel.h"
#include "gui_kit/archiveobjectmodel.h"
#include "gui_kit/archiveobjectsortfiltermodel.h"
#include "gui_kit/archivetabbarmodel.h"
#include "gui_kit/autoraisecombobox.h"
#include "gui_kit/breadcrumbwidget.h"
#include "gui_kit/checkerboardbrush.h"
#include "gui_kit/colourbutton.h"
#include "gui_kit/colourlabel.h"
#include "gui_kit/colourpalette.h"
#include "gui_kit/colourpaletteeditorwidget.h"
#include "gui_kit/colourpalettemodel.h"
#include "gui_kit/colourpicker.h"
#include "gui_kit/colourslider.h"
#include "gui_kit/colourswatch.h"
#include "gui_kit/colourswatchwidget.h"
#include "gui_kit/colourvalues.h"
#include "gui_kit/commandbutton.h"
#include "gui_kit/elidedlabel.h"
#include "gui_kit/hspicker.h"
#include "gui_kit/objectmanagementwidget.h"
#include "gui_kit/orvikbreadcrumbdelegate.h"
#include "gui_kit/orvikpopoverwidgetdelegate.h"
#include "gui_kit/orvikstyle.h"
#include "gui_kit/orviktabbar.h"
#include "gui_kit/orviktabbarmodel.h"
#include "gui_kit/orviktabtitle.h"
#include "gui_kit/presetlistview.h"
#include "gui_kit/screenscaling.h"
#include "gui_kit/searchablecombobox.h"
#include "gui_kit/searchablecomboboxpopup.h"
#include "gui_kit/searchfield.h"
#include "gui_kit/segmentedcontrol.h"
#include "gui_kit/shrinkwrappedlistview.h"
#include "gui_kit/strellslider.h"
#include "gui_kit/themeinstallation.h"
#include "gui_kit/viewtabbarpopupbutton.h"
#include "rgbdatahelpers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QTabBar>
#include <QTimer>
#include <QtTest>

#include <initializer_list>
#include <memory>
#include <vector>

// Renders the standard controls as a sheet and compares it with the committed reference. With
// STRELL_UPDATE_REFERENCE_IMAGES=1 the references are rewritten instead (for an intended change
// of the look). Runs under Xvfb at 96 dpi with DejaVu Sans, so that text renders alike
// everywhere.
class tst_Look : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void sheet_data();
    void sheet();

private:
    // A failing check in here returns from this function alone and not from its caller, so the
    // call has to stay the last step of sheet().
    void compareWithReference(const QImage &rendered, const QString &name);
};

namespace {

// Keyboard focus as the style draws it, without needing an active window.
class FocusSample : public QWidget
{
public:
    // The widget has no layout or content to derive a size from, so the grid relies on this hint.
    QSize sizeHint() const override { return QSize(120, 22); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // A QStylePainter draws with the widget's own style, so the frame comes from the theme
        // that sheet() installed.
        QStylePainter painter(this);
        QStyleOptionFocusRect focus;
        // initFrom() overwrites the rectangle and the state, so both are adjusted after it.
        focus.initFrom(this);
        focus.rect = rect().adjusted(2, 2, -2, -2);
        // The sample never gets the focus, so initFrom() does not set State_HasFocus and the two
        // flags are added by hand.
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_HasFocus;
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        painter.drawText(rect(), Qt::AlignCenter, "Keyboard focus");
    }
};

// Returns a bar without a parent; the layout it is added to passes it on to the sheet. A range of
// 0 to 0 makes Qt draw a busy indicator instead of a share. The text is off, so the picture shows
// the groove and the bar alone.
QProgressBar *progressBar(int minimum, int maximum, int value)
{
    auto *bar = new QProgressBar;
    bar->setRange(minimum, maximum);
    bar->setValue(value);
    bar->setTextVisible(false);
    return bar;
}

// Fills a grid of two columns. row++ stands at the last widget of a row, so a new pair has to keep
// it on its second call. The grid makes the sheet the parent of what is added, and the widgets are
// deleted with the sheet.
QImage renderSheet()
{
    QWidget sheet;
    auto *grid = new QGridLayout(&sheet);
    int row = 0;
    grid->addWidget(new ActionGroupLabel("Group label"), row++, 0, 1, 2);
    grid->addWidget(new QPushButton("Push button"), row, 0);
    auto *disabled = new QPushButton("Disabled");
    disabled->setEnabled(false);
    grid->addWidget(disabled, row++, 1);
    auto *check = new QCheckBox("Check box");
    check->setChecked(true);
    grid->addWidget(check, row, 0);
    grid->addWidget(new QRadioButton("Radio button"), row++, 1);
    auto *combo = new QComboBox;
    combo->addItem("Combo box");
    grid->addWidget(combo, row, 0);
    auto *raising = new AutoRaiseComboBox;
    raising->addItem("Auto-raising");
    grid->addWidget(raising, row++, 1);
    grid->addWidget(new QLineEdit("Line edit"), row, 0);
    auto *spin = new QSpinBox;
    spin->setValue(42);
    grid->addWidget(spin, row++, 1);
    auto *slider = new StrellSlider;
    slider->setOrientation(Qt::Horizontal);
    slider->setRange(20, 400);
    // Value and default lie well apart: 300 is (300 - 20) / 380, about 74 %, along the range, and
    // 100 is 80 / 380, about 21 %.
    slider->setValue(300);
    slider->setDefaultValue(100);
    grid->addWidget(slider, row, 0);
    auto *progress = new QProgressBar;
    progress->setValue(60);
    grid->addWidget(progress, row++, 1);
    auto *scroll = new QScrollBar(Qt::Horizontal);
    scroll->setRange(0, 100);
    scroll->setValue(30);
    grid->addWidget(scroll, row, 0);
    auto *group = new QGroupBox("Group box");
    auto *inner = new QVBoxLayout(group);
    inner->addWidget(new QCheckBox("Inside"));
    grid->addWidget(group, row++, 1);
    auto *tabs = new QTabBar;
    tabs->addTab("First");
    tabs->addTab("Second");
    tabs->addTab("Third");
    // With the middle tab current, the picture has an unselected neighbour on either side of it.
    tabs->setCurrentIndex(1);
    grid->addWidget(tabs, row++, 0, 1, 2);
    grid->addWidget(progressBar(0, 100, 0), row, 0);
    grid->addWidget(progressBar(0, 100, 50), row++, 1);
    grid->addWidget(progressBar(0, 100, 100), row, 0);
    // Busy: drawn right away, at the animation's first step.
    grid->addWidget(progressBar(0, 0, 0), row++, 1);
    auto *vertical = new QScrollBar(Qt::Vertical);
    vertical->setRange(0, 90);
    // Qt sizes the handle as page step / (range + page step), here 10 / (90 + 10) or a tenth. Of a
    // bar 60 pixels high that is at most 6 pixels, so a style's minimum handle length can take
    // over.
    vertical->setPageStep(10);
    vertical->setFixedHeight(60);
    grid->addWidget(vertical, row, 0);
    auto *editable = new QComboBox;
    editable->setEditable(true);
    editable->addItem("Editable");
    grid->addWidget(editable, row++, 1);
    auto *flat = new QComboBox;
    flat->addItem("Frameless");
    flat->setFrame(false);
    grid->addWidget(flat, row, 0);
    grid->addWidget(new FocusSample, row++, 1);
    // The size is part of the reference: compareWithReference() fails on an image of another size
    // before it looks at a pixel.
    sheet.setFixedSize(360, 480);
    sheet.ensurePolished();
    // grab() lays out a widget that was not shown before it paints it. RGB32 has no alpha, and the
    // reference is converted to the same format.
    return sheet.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Builds a bar with five crumbs. A null delegate leaves the widget with its default drawing, which
// the "Plain" row shows. The width is fixed, so that 300 and 230 pixels give the same crumbs more
// or less room whatever the grid would assign.
BreadcrumbWidget *breadcrumbs(BreadcrumbWidgetDelegate *delegate, int width)
{
    auto *bar = new BreadcrumbWidget;
    if (delegate)
        bar->setDelegate(delegate);
    bar->setFixedWidth(width);
    for (const char *name : {"Media", "Videos", "Outdoor", "Facade", "Winter"})
        bar->addBreadcrumb(name);
    return bar;
}

QImage renderBreadcrumbs()
{
    // Declared before the sheet and so destroyed after it: the bars hold on to this delegate until
    // the sheet deletes them.
    OrvikBreadcrumbDelegate delegate;
    QWidget sheet;
    auto *grid = new QGridLayout(&sheet);
    int row = 0;
    grid->addWidget(new QLabel("Themed"), row, 0);
    grid->addWidget(breadcrumbs(&delegate, 300), row++, 1);
    grid->addWidget(new QLabel("Elided"), row, 0);
    grid->addWidget(breadcrumbs(&delegate, 230), row++, 1);
    grid->addWidget(new QLabel("Hovered"), row, 0);
    BreadcrumbWidget *hovered = breadcrumbs(&delegate, 230);
    grid->addWidget(hovered, row++, 1);
    grid->addWidget(new QLabel("Plain"), row, 0);
    grid->addWidget(breadcrumbs(nullptr, 300), row++, 1);
    sheet.setFixedSize(360, 140);
    sheet.ensurePolished();
    // The image is thrown away; the call is made for the layout it triggers. Without it
    // breadcrumbRect() and mapToGlobal() would work on the geometry from before the layout.
    sheet.grab();
    // The crumb next to the last one under the pointer, after the layout gave the bar its width.
    const QPoint pos = hovered->breadcrumbRect(hovered->count() - 2).center();
    // Of the five crumbs, index count() - 2 is "Facade". sendEvent() delivers the move before it
    // returns and leaves the real pointer alone, so the hover is in place for the second grab.
    QMouseEvent move(QEvent::MouseMove, pos, hovered->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(hovered, &move);
    return sheet.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void addTabs(OrvikTabBarModel &model, std::initializer_list<const char *> texts)
{
    for (const char *text : texts)
        model.addTab(text);
}

// The themed tab bar in its states (a disabled tab, a hovered close button, scrolled behind its
// arrows, the placeholder, a rename under way) and a page under a tab title.
QImage renderTabs()
{
    // The models are locals declared ahead of the sheet, because the bars get plain pointers to
    // them and must be gone first.
    OrvikTabBarModel plain;
    addTabs(plain, {"Media", "Panoramas", "Disabled"});
    plain.setCurrentIndex(1);
    plain.setTabEnabled(2, false);
    OrvikTabBarModel closable;
    closable.closable = true;
    addTabs(closable, {"Hall", "Foyer", "Facade"});
    OrvikTabBarModel scrolled;
    addTabs(scrolled, {"One", "Two", "Three", "Four", "Five"});
    // Index 3 is "Four", so in the bar narrowed to 200 pixels the current tab is not among the
    // first ones.
    scrolled.setCurrentIndex(3);
    OrvikTabBarModel empty;
    empty.placeholderText = "No panorama selected";
    OrvikTabBarModel renaming;
    renaming.renamable = true;
    addTabs(renaming, {"Hall", "Foyer"});

    QWidget sheet;
    auto *grid = new QGridLayout(&sheet);
    int row = 0;
    // Adds a caption and a bar on one row. row is captured by reference, so each call moves the
    // shared counter on, and the page added after the bars lands below them. The bar is returned
    // for callers that narrow it, hover it or start a rename.
    const auto addBar = [&](const char *label, OrvikTabBarModel &model) {
        auto *bar = new OrvikTabBar;
        bar->setModel(&model);
        grid->addWidget(new QLabel(label), row, 0);
        grid->addWidget(bar, row++, 1);
        return bar;
    };
    addBar("Tabs", plain);
    OrvikTabBar *closing = addBar("Closable", closable);
    OrvikTabBar *narrow = addBar("Scrolled", scrolled);
    narrow->setFixedWidth(200);
    addBar("Empty", empty);
    OrvikTabBar *renamingBar = addBar("Renaming", renaming);
    auto *contents = new QLabel("Page contents");
    contents->setAlignment(Qt::AlignCenter);
    contents->setAutoFillBackground(true);
    grid->addWidget(OrvikTabBar::createTabPage(contents, "Tab title", nullptr), row++, 0, 1, 2);
    sheet.setFixedSize(360, 300);
    sheet.ensurePolished();
    sheet.grab();
    // After the layout gave the bars their widths: the pointer on the second close button, and
    // the second tab being renamed.
    const QRect foyer = closing->tabScreenRect(1);
    // The point is measured by hand from the tab's right edge, 13 pixels in and 17 down, so it has
    // to follow any change in where the close button is drawn. The rectangle is used in the bar's
    // own coordinates, as the mapToGlobal() call below shows.
    const QPoint close(foyer.right() - 13, 17);
    QMouseEvent move(QEvent::MouseMove, close, closing->mapToGlobal(close), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(closing, &move);
    renamingBar->startRename(1);
    return sheet.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The four tabs of the sample column. The 4 given to the base class, the loop bound and the length
// of both arrays have to stay equal.
class LookViewTabBar : public AbstractViewTabBar
{
public:
    explicit LookViewTabBar(QWidget *parent) : AbstractViewTabBar(4, parent) {}

protected:
    void initTabs() override
    {
        const char *const captions[] = {"Media", "Panoramas", "Playlists", "Schedules"};
        const char *const icons[] = {"zoom_in", "zoom_out", "zoom_fit", "minimap"};
        for (int i = 0; i < 4; ++i) {
            tab(i)->text = captions[i];
            // For i = 0 this gives "vlmr:/icons/zoom_in.svg" for the tab "Media".
            tab(i)->icon = QIcon(QString("vlmr:/icons/%1.svg").arg(icons[i]));
        }
    }
};

// The view tab column with its pop-out button shown beside the second tab (the third is open in
// another window), and a popover on each side of its anchor, two of them closable.
QImage renderViewTabsAndPopovers()
{
    QWidget window;
    window.setFixedSize(480, 400);
    window.setAutoFillBackground(true);
    auto *bar = new LookViewTabBar(&window);
    bar->finishTabs();
    // 15 has its four lowest bits set, as many as there are tabs. The third tab is taken out again
    // further down, after this call has covered them all.
    bar->setTabsAvailable(15, true);
    bar->setVisibleTabs(15);
    bar->setCurrentIndex(0);
    bar->setPopOutEnabled(true);
    bar->setTabAvailable(2, false);
    bar->setFixedHeight(400);
    // The middle of the second row, with the rows starting 12 pixels from the top: at a row height
    // of 60 it would be y = 12 + 60 + 30 = 102.
    const QPoint second(bar->width() / 2, 12 + bar->rowHeight() + bar->rowHeight() / 2);
    QMouseEvent move(QEvent::MouseMove, second, bar->mapToGlobal(second), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    // QTimer emits timeout() for a timer event that carries its own id, so this forged event fires
    // the show timer at once and the test need not wait out the delay.
    QTimerEvent rest(bar->showTimer()->timerId());
    QApplication::sendEvent(bar->showTimer(), &rest);
    // Jumping to the end of the fade makes the picture independent of elapsed time. If no button
    // came up, the page is still drawn and the comparison decides.
    if (ViewTabBarPopupButton *button = bar->popupButton())
        button->fadeAnimation()->setCurrentTime(button->fadeAnimation()->duration());

    OrvikPopoverWidgetDelegate delegate;
    // The anchors leave room on the side the popover goes to: the one for "Left of" starts at x =
    // 450 of 480, the one for "Above" at y = 370 of 400.
    const struct
    {
        const char *text;
        QRect anchor;
        int edge;
        bool closable;
    } popovers[] = {
        {"Below", QRect(150, 20, 20, 20), Qt::BottomEdge, true},
        {"Right of", QRect(100, 200, 20, 20), Qt::RightEdge, false},
        {"Left of", QRect(450, 200, 20, 20), Qt::LeftEdge, true},
        {"Above", QRect(150, 370, 20, 20), Qt::TopEdge, false},
    };
    // Owns the labels until the function returns; showPopover() is given a plain pointer to each.
    std::vector<std::unique_ptr<QLabel>> contents;
    for (const auto &popover : popovers) {
        contents.push_back(std::make_unique<QLabel>(popover.text));
        Popover::showPopover(contents.back().get(), &window, popover.anchor, popover.edge, popover.closable, &delegate);
    }
    window.ensurePolished();
    // Grabbed before the popovers are closed, and kept, since the clean-up below has to run before
    // the return.
    const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The delegate and the labels are locals, so the popovers have to go before this function
    // ends. Objects waiting in deleteLater() are destroyed by sending the DeferredDelete events
    // here, without a return to the event loop.
    Popover::closeAllPopovers();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return image;
}

// Half-transparent red over the checkerboard that colour controls paint under it.
class TransparencySample : public QWidget
{
public:
    QSize sizeHint() const override { return QSize(60, 40); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), CheckerboardBrush(10));
        // Covers the left half: of 60 pixels the right edge moves in by 30. The bare checkerboard
        // on the right stays for comparison, and alpha 128 lets about half of it through on the
        // left.
        painter.fillRect(rect().adjusted(0, 0, -width() / 2, 0), QColor(255, 0, 0, 128));
    }
};

// Temperature is the one component that is handed its gradient here. All sliders share one
// reference colour with an alpha of 180 / 255, about 0.71, so they differ in component,
// orientation and level alone. The caller's layout takes the slider over.
ColourSlider *colourSlider(ColourSlider::Component component, Qt::Orientation orientation, float level)
{
    auto *slider = new ColourSlider(component, orientation);
    if (component == ColourSlider::Temperature)
        slider->setGradient(temperatureGradient());
    slider->setReferenceColour(QColor(200, 100, 50, 180));
    slider->setLevel(level);
    return slider;
}

// The wheel with its marker, the vertical sliders beside it, then one horizontal slider per
// component, as the colour picker lays them out.
QImage renderColourPage()
{
    QWidget page;
    auto *grid = new QGridLayout(&page);
    auto *wheel = new HSPicker;
    wheel->setHueSaturation(200, 180);
    grid->addWidget(wheel, 0, 0, 1, 2);
    auto *verticals = new QHBoxLayout;
    verticals->addWidget(colourSlider(ColourSlider::Intensity, Qt::Vertical, 0.8f));
    verticals->addWidget(colourSlider(ColourSlider::Temperature, Qt::Vertical, 0.5f));
    verticals->addWidget(colourSlider(ColourSlider::Alpha, Qt::Vertical, 0.7f));
    grid->addLayout(verticals, 0, 2);
    const ColourSlider::Component components[] = {
        ColourSlider::Red, ColourSlider::Green, ColourSlider::Blue, ColourSlider::Hue,
        ColourSlider::Saturation, ColourSlider::Intensity, ColourSlider::Cyan, ColourSlider::Magenta,
        ColourSlider::Yellow, ColourSlider::Alpha, ColourSlider::Temperature};
    int row = 1;
    for (ColourSlider::Component component : components) {
        // Rows 1 to 11 give levels from 0.09 to 0.99, so the markers stand at different places and
        // stay within the range. A twelfth component would go past 1.
        grid->addWidget(colourSlider(component, Qt::Horizontal, 0.09f * float(row)), row, 0, 1, 3);
        ++row;
    }
    auto *cleared = colourSlider(ColourSlider::Red, Qt::Horizontal, 0.5f);
    // Takes back the 0.5 that colourSlider() set, so that a slider without a level is drawn too.
    // row is 12 here and is shared with the transparency sample.
    cleared->clearLevel();
    grid->addWidget(cleared, row, 0, 1, 2);
    grid->addWidget(new TransparencySample, row++, 2);
    page.setFixedSize(360, 480);
    page.ensurePolished();
    return page.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Colour buttons (opaque, half transparent, incomplete), a label, a swatch row, a palette in edit
// mode and the picker in its four modes, each at a fixed place.
QImage renderColourPickerPage()
{
    ColourPalette palette;
    for (const RGBData &colour :
         {rgba(230, 40, 40), rgba(240, 200, 40), rgba(40, 180, 90), rgba(40, 120, 230),
          rgba(160, 60, 200, 128), rgba(255, 255, 255), rgba(20, 20, 20)})
        palette.addColour(colour);
    // The model is shared and gets a pointer to a local palette. It therefore has to be removed
    // again before the return, which the call after the grab does; otherwise the model would keep
    // a dangling pointer for the rows that follow.
    ColourPaletteModel::instance()->insertPalette(0, &palette);

    QWidget page;
    page.setFixedSize(760, 680);
    page.setAutoFillBackground(true);
    auto *opaque = new ColourButton(&page);
    opaque->setGeometry(10, 10, 80, 32);
    opaque->setColour(rgba(40, 120, 230));
    auto *translucent = new ColourButton(&page);
    translucent->setGeometry(100, 10, 80, 32);
    translucent->setColour(rgba(255, 0, 0, 128));
    auto *incomplete = new ColourButton(&page);
    incomplete->setGeometry(190, 10, 80, 32);
    incomplete->setColour(rgba(255, 0, 0, 255, 128, 0x1e));
    auto *label = new ColourLabel(&page);
    label->setGeometry(280, 6, 40, 40);
    label->setColour(rgba(0, 0, 255, 96));
    ColourSwatch swatch;
    swatch.recordColour(rgba(240, 200, 40));
    swatch.recordColour(rgba(40, 180, 90));
    auto *swatches = new ColourSwatchWidget(&page);
    swatches->setSwatch(&swatch);
    swatches->setGeometry(330, 10, 140, 32);
    auto *editor = new ColourPaletteEditorWidget(&page);
    editor->setPalette(&palette);
    editor->setEditing(true);
    // The height is asked for last, once the palette and the edit mode that can change it are set.
    editor->setGeometry(10, 60, 200, editor->heightForWidth(200));

    // These strings must stay equal to the object names of the picker's actions, because
    // findChild() looks them up by name.
    const char *modes[] = {"hsAction", "rgbAction", "cmyAction", "paletteAction"};
    for (int mode = 0; mode < 4; ++mode) {
        auto *picker = new ColourPicker(&page);
        // The second picker has both options, the first has alpha alone and the last two have
        // neither.
        picker->setOptionEnabled(ColourPicker::AlphaOption, mode < 2);
        picker->setOptionEnabled(ColourPicker::TemperatureOption, mode == 1);
        picker->setColour(rgba(200, 100, 50, 180));
        picker->findChild<QAction *>(modes[mode])->trigger();
        // Two by two: mode 3 lands at x = 10 + 375 = 385 and y = 170 + 255 = 425 and ends at 750
        // by 670, inside the page of 760 by 680.
        picker->setGeometry(10 + (mode % 2) * 375, 170 + (mode / 2) * 255, 365, 245);
    }
    page.ensurePolished();
    // The page places its children by setGeometry() and has no layout that would reach them. The
    // layouts inside the children are activated by hand, so that their contents are in place for
    // the grab.
    for (QWidget *child : page.findChildren<QWidget *>()) {
        if (child->layout())
            child->layout()->activate();
    }
    const QImage image = page.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ColourPaletteModel::instance()->removePalette(0);
    return image;
}

// Builds a control without a parent, for the caller's layout to take over. The current index is
// set after the loop, when the segment it names exists.
SegmentedControl *segments(std::initializer_list<const char *> texts, int current)
{
    auto *control = new SegmentedControl;
    for (const char *text : texts)
        control->addSegment(text);
    control->setCurrentIndex(current);
    return control;
}

// Search fields empty and filled, a searchable combo box with its popup open and filtered, and
// segmented controls: text, icons, a disabled segment, a disabled control and a hovered segment.
QImage renderSearchAndSegments()
{
    QWidget page;
    auto *grid = new QGridLayout(&page);
    int row = 0;
    grid->addWidget(new SearchField, row, 0);
    auto *filled = new SearchField;
    filled->setText("Facade");
    grid->addWidget(filled, row++, 1);
    auto *combo = new SearchableComboBox;
    for (const char *text : {"Hall", "Foyer", "Facade", "Fountain", "Garden"})
        combo->addItem(text);
    combo->setCurrentIndex(2);
    combo->setShrinkWrapPopup(true);
    grid->addWidget(combo, row++, 0);
    grid->addWidget(segments({"Value", "Text"}, 0), row++, 0, 1, 2, Qt::AlignLeft);
    auto *icons = new SegmentedControl;
    icons->addSegment(QIcon("vlmr:/icons/zoom_in.svg"));
    icons->insertSegment(-1, QIcon("vlmr:/icons/zoom_out.svg"), "Out", QVariant());
    icons->insertSegment(-1, QIcon("vlmr:/icons/zoom_fit.svg"), "Fit", QVariant());
    icons->setCurrentIndex(1);
    grid->addWidget(icons, row++, 0, 1, 2, Qt::AlignLeft);
    SegmentedControl *partly = segments({"Day", "Week", "Four weeks", "Month"}, 3);
    // "Week" is disabled while "Month" stays current, so the two states are seen on different
    // segments.
    partly->setSegmentEnabled(1, false);
    grid->addWidget(partly, row++, 0, 1, 2, Qt::AlignLeft);
    SegmentedControl *disabled = segments({"Media", "Panoramas"}, 1);
    disabled->setEnabled(false);
    grid->addWidget(disabled, row++, 0, 1, 2, Qt::AlignLeft);
    SegmentedControl *hovered = segments({"Hovered", "Wide", "Current"}, 2);
    hovered->setMinimumWidth(300);
    grid->addWidget(hovered, row++, 0, 1, 2, Qt::AlignLeft);
    // The empty row below the last control takes up the spare height. This packs the controls at
    // the top and keeps the lower part free for the popup.
    grid->setRowStretch(row, 1);
    page.setFixedSize(360, 380);
    page.ensurePolished();
    // Laid out first, so that segmentRect() below reflects the minimum width of 300.
    page.grab();
    // No enter event is sent, so the attribute that underMouse() reads is set by hand before the
    // move.
    hovered->setAttribute(Qt::WA_UnderMouse);
    const QPoint pos = hovered->segmentRect(0).center();
    QMouseEvent move(QEvent::MouseMove, pos, hovered->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(hovered, &move);
    // Not const, unlike the images of the other pages: the popup is painted into it below.
    QImage image = page.grab().toImage().convertToFormat(QImage::Format_RGB32);

    // The combo box's popup, filtered, drawn into the page's free lower part. It is not shown:
    // a window of its own on the X server would load a GL driver that LeakSanitizer blames.
    SearchableComboBoxPopup popup(combo);
    // The popup is set up by hand here, because opening it through the combo box would show it.
    popup.listView()->setShrinkWrapOrientations(ShrinkWrappedListView::Vertical);
    popup.filterModel()->setSourceModel(combo->model());
    // Of the five texts, "Foyer" alone has no "a".
    popup.searchField()->setText("a");
    // The row counts in the filtered model, so the index is fetched after the text is set; one
    // taken earlier could name another entry.
    popup.listView()->selectionModel()->setCurrentIndex(popup.filterModel()->index(1, 0),
                                                        QItemSelectionModel::ClearAndSelect);
    // adjustSize() finds the height for the filtered list; the second call keeps that height and
    // fixes the width.
    popup.adjustSize();
    popup.resize(200, popup.height());
    {
        // The painter has a block of its own, so that it has finished with the image before the
        // image is returned.
        QPainter painter(&image);
        painter.drawImage(QPoint(10, 250), popup.grab().toImage());
    }
    return image;
}


// Tabs that open and show at once, for a panel with dots.
class LookTabModel : public ArchiveTabBarModel
{
public:
    // Opening an object twice leaves one tab, since a tab is added only when indexOfObject() finds
    // none. The id serves both as the caption and as the tab's value.
    void appendObjectTab(Archive::ObjectId id) override
    {
        if (indexOfObject(id) < 0)
            addTab(QString::number(id), uint(id));
    }
    void setCurrentObject(Archive::ObjectId id) override
    {
        appendObjectTab(id);
        // appendObjectTab() ran first, so the object has a tab to look up. The qualified call goes
        // straight to that class's version, past any override in between.
        OrvikTabBarModel::setCurrentIndex(indexOfObject(id));
    }
};

// The least a panel needs to be drawn: activating and deleting do nothing, and listView() is made
// public so that the page can select rows.
class LookObjectPanel : public ObjectManagementWidget
{
public:
    LookObjectPanel() : ObjectManagementWidget(50) {}
    using ObjectManagementWidget::listView;

protected:
    void activate(const QModelIndex &) override {}
    uint idForIndex(const QModelIndex &index) const override
    {
        // Read through a role and not from the row, so it also works for an index of a sorted or
        // filtered model, where rows and ids do not agree.
        return index.data(ArchiveObjectModel::ObjectIdRole).toUInt();
    }
    void deleteObjects(const bitvector &) override {}
    QString title() const override { return "Panorama"; }
};

// Two object panels: one bound to tabs (a current and an open object, a selection of two) and
// one without, filtered by a search text.
QImage renderObjectPanels()
{
    ArchiveObjectModel objects;
    // The ids are out of order, and "Stairs 2" and "Stairs 10" tell two sort orders apart:
    // compared as plain text, "Stairs 10" would come first.
    objects.appendObjects({{0, "Lobby", {}}, {3, "Facade north", {}}, {1, "Atrium", {}}, {7, "Stairs 2", {}},
                           {4, "Stairs 10", {}}, {2, "Facade south", {}}});
    ArchiveObjectSortFilterModel sorted;
    sorted.setSourceModel(&objects);
    sorted.setDynamicSortFilter(true);
    // A QSortFilterProxyModel keeps the source order until sort() is called; the dynamic setting
    // alone does not start it.
    sorted.sort(0);
    LookTabModel tabs;
    tabs.appendObjectTab(1);
    tabs.appendObjectTab(7);
    // Opens a third tab for object 3, "Facade north", and makes it current; 1 and 7 stay open
    // behind it.
    tabs.setCurrentObject(3);

    QWidget page;
    page.setFixedSize(600, 200);
    page.setAutoFillBackground(true);
    auto *withTabs = new LookObjectPanel;
    withTabs->setParent(&page);
    withTabs->setSourceModel(&sorted);
    withTabs->setTabBarModel(&tabs);
    withTabs->setGeometry(10, 10, 280, 180);
    auto *plain = new LookObjectPanel;
    plain->setParent(&page);
    plain->setSourceModel(&sorted);
    plain->setGeometry(310, 10, 280, 180);
    // Apart from case, "fac" occurs in the two "Facade" names and in no other. Both panels use the
    // same sorted model, so a filter that reached the left panel would show up in the picture.
    plain->findChild<QLineEdit *>()->setText("fac");
    page.ensurePolished();
    for (QWidget *child : page.findChildren<QWidget *>()) {
        if (child->layout())
            child->layout()->activate();
    }
    QListView *list = withTabs->listView();
    // Looked up by id in the panel's own model. Select adds to the selection without clearing it,
    // so the second call leaves two rows selected: one whose object is the current tab and one,
    // "Stairs 10", that has no tab.
    list->selectionModel()->select(indexOfObject(list->model(), 3), QItemSelectionModel::Select);
    list->selectionModel()->select(indexOfObject(list->model(), 4), QItemSelectionModel::Select);
    // Delivers what is waiting in the event queue, so that any update posted by the calls above is
    // in the picture.
    QApplication::processEvents();
    return page.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A square preset picture: a coloured tile with a darker frame.
QPixmap presetPicture(const QColor &colour)
{
    QPixmap pixmap(32, 32);
    // A new pixmap has undefined contents; clearing it keeps the corners outside the rounded tile
    // transparent.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour.darker(160), 2));
    painter.setBrush(colour);
    // The pen is 2 pixels wide and centred on the outline, so the frame reaches from 1 to 31 and
    // is not cut off in a pixmap of 32.
    painter.drawRoundedRect(QRectF(2, 2, 28, 28), 4, 4);
    return pixmap;
}

// Command buttons plain, described, disabled and held down; an elided label; and a preset grid
// whose one selected item shows its whole caption over the cell below.
QImage renderCommandsAndPresets()
{
    QWidget page;
    auto *grid = new QGridLayout(&page);
    auto *create = new CommandButton;
    create->setText("New...");
    create->setDescription("Starts an empty location with one panorama.");
    grid->addWidget(create, 0, 0);
    auto *open = new CommandButton;
    open->setText("Open...");
    open->setDescription("Opens a location saved before.");
    grid->addWidget(open, 0, 1);
    auto *exit = new CommandButton;
    exit->setText("Exit");
    grid->addWidget(exit, 1, 0);
    auto *disabled = new CommandButton;
    disabled->setText("Synchronise");
    disabled->setDescription("No controller is connected.");
    disabled->setEnabled(false);
    grid->addWidget(disabled, 1, 1);
    grid->addWidget(new ElidedLabel("Facade and fountain project, winter programme, final version"), 2, 0);
    grid->addWidget(new ElidedLabel("Garden project"), 2, 1);

    QStandardItemModel model;
    const std::vector<std::pair<const char *, QColor>> presets = {
        {"Warm white", QColor(240, 200, 120)},
        {"A long preset name for the fountain that runs below its cell", QColor(80, 160, 220)},
        {"Sunset", QColor(230, 110, 60)},
        {"Forest", QColor(70, 150, 80)},
        {"Night", QColor(40, 50, 120)},
        {"Snow", QColor(230, 235, 245)},
        {"Amber", QColor(250, 170, 20)},
        {"Violet", QColor(150, 80, 190)}};
    for (const auto &preset : presets)
        model.appendRow(new QStandardItem(QIcon(presetPicture(preset.second)), preset.first));
    auto *presetView = new PresetListView;
    presetView->setModel(&model);
    // 192 by 216 pixels. With four items to a row, the eight presets take two rows, and the
    // selected item 1 with the long name has item 5, "Snow", below it.
    presetView->setFixedSize(4 * 48, 3 * 72);
    presetView->selectionModel()->select(model.index(1, 0), QItemSelectionModel::Select);
    grid->addWidget(presetView, 3, 0, 1, 2, Qt::AlignLeft);
    grid->setRowStretch(4, 1);
    page.setFixedSize(360, 420);
    page.ensurePolished();
    page.grab();
    // setDown() gives the pressed look without a mouse event and without emitting pressed() or
    // clicked().
    exit->setDown(true);
    return page.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Runs once before the data rows. If a check fails here, Qt Test skips the rest, so a wrong setup
// gives one clear message instead of a page of differing pixels for each row.
void tst_Look::initTestCase()
{
    QFont font("DejaVu Sans");
    // A QFont keeps the name it was asked for even when the font is missing; QFontInfo tells which
    // font is really used.
    QVERIFY2(QFontInfo(font).family() == "DejaVu Sans", "the font DejaVu Sans is not installed");
    QApplication::setFont(font);
    QCOMPARE(screenDpi(), 96);
}

// Nine pages, each in both themes. The page string selects the render function in sheet() and also
// goes into the file name, so a new page needs two rows, a branch and two reference images. The
// empty string stands for the sheet of standard controls.
void tst_Look::sheet_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("page");
    QTest::newRow("light") << false << "";
    QTest::newRow("dark") << true << "";
    QTest::newRow("breadcrumbs, light") << false << "breadcrumbs";
    QTest::newRow("breadcrumbs, dark") << true << "breadcrumbs";
    QTest::newRow("view tabs and popovers, light") << false << "viewtabs";
    QTest::newRow("view tabs and popovers, dark") << true << "viewtabs";
    QTest::newRow("colour controls, light") << false << "colours";
    QTest::newRow("colour controls, dark") << true << "colours";
    QTest::newRow("tab bars, light") << false << "tabs";
    QTest::newRow("tab bars, dark") << true << "tabs";
    QTest::newRow("colour picker, light") << false << "colourpicker";
    QTest::newRow("colour picker, dark") << true << "colourpicker";
    QTest::newRow("search and segments, light") << false << "search";
    QTest::newRow("search and segments, dark") << true << "search";
    QTest::newRow("object panels, light") << false << "objects";
    QTest::newRow("object panels, dark") << true << "objects";
    QTest::newRow("command buttons and presets, light") << false << "commands";
    QTest::newRow("command buttons and presets, dark") << true << "commands";
}

// A page string without a branch of its own ends in the last else and draws the colour page. That
// is meant for "colours", so a misspelt name would be compared as a colour page under the wrong
// file name.
void tst_Look::sheet()
{
    QFETCH(bool, dark);
    QFETCH(QString, page);
    // Installed before any widget is made, and for each row anew, since the theme of the row
    // before is still in force.
    installTheme(dark);
    QImage rendered;
    if (page.isEmpty())
        rendered = renderSheet();
    else if (page == "breadcrumbs")
        rendered = renderBreadcrumbs();
    else if (page == "tabs")
        rendered = renderTabs();
    else if (page == "viewtabs")
        rendered = renderViewTabsAndPopovers();
    else if (page == "colourpicker")
        rendered = renderColourPickerPage();
    else if (page == "search")
        rendered = renderSearchAndSegments();
    else if (page == "objects")
        rendered = renderObjectPanels();
    else if (page == "commands")
        rendered = renderCommandsAndPresets();
    else
        rendered = renderColourPage();
    // The empty page in the dark theme gives "look_dark.png", and "tabs" in the light one gives
    // "look_tabs_light.png".
    compareWithReference(rendered, QString("look_%1%2.png").arg(page.isEmpty() ? QString() : page + "_", dark ? "dark" : "light"));
}

// Allows for small rendering differences in two steps: a pixel counts when one of its channels is
// off by more than 16, and the test fails when more than 0.5 % of the pixels count.
void tst_Look::compareWithReference(const QImage &rendered, const QString &name)
{
    const QString referencePath = QString(STRELL_TEST_DATA_DIR) + "/" + name;
    // The value is 0 when the variable is unset or not a number, and the comparison then runs.
    // When rewriting, nothing is compared, and the test passes if the file could be saved.
    if (qEnvironmentVariableIntValue("STRELL_UPDATE_REFERENCE_IMAGES")) {
        QVERIFY(rendered.save(referencePath));
        return;
    }
    // Converting a null image gives a null image, so a file that is absent or cannot be read is
    // caught by the check below.
    const QImage reference = QImage(referencePath).convertToFormat(QImage::Format_RGB32);
    QVERIFY2(!reference.isNull(), qPrintable("no reference image " + referencePath));
    // Has to come before the loops, which read both images at the coordinates of the rendered one.
    QCOMPARE(rendered.size(), reference.size());
    QImage difference(rendered.size(), QImage::Format_RGB32);
    qint64 differing = 0;
    for (int y = 0; y < rendered.height(); ++y) {
        for (int x = 0; x < rendered.width(); ++x) {
            const QRgb a = rendered.pixel(x, y);
            const QRgb b = reference.pixel(x, y);
            // The largest channel difference, not the sum: (200, 100, 50) against (210, 80, 50)
            // gives 20, which counts.
            const int most = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                       std::abs(qBlue(a) - qBlue(b))});
            differing += most > 16;
            // Pixels that count turn red. The others turn a grey of eight times their difference,
            // at most 16 * 8 = 128, so that faint deviations can be seen as well.
            difference.setPixel(x, y, most > 16 ? qRgb(255, 0, 0) : qRgb(most * 8, most * 8, most * 8));
        }
    }
    const qint64 total = qint64(rendered.width()) * rendered.height();
    // Whole numbers instead of a percentage: a page of 360 by 480 has 172800 pixels, so 864
    // differing ones still pass and 865 fail.
    if (differing * 1000 > total * 5) {
        const QString folder = QCoreApplication::applicationDirPath();
        // Both pictures are written before QFAIL, which returns from the function.
        rendered.save(folder + "/rendered_" + name);
        difference.save(folder + "/difference_" + name);
        QFAIL(qPrintable(QString("%1 of %2 pixels differ; see %3").arg(differing).arg(total).arg(folder)));
    }
}

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(tst_Look)
#include "tst_look.moc"
