// The Panorama page as built, before any location opens: its tool bar in order, its headings and
// texts, what a read-only level changes, the class-wide actions of the newest page, and the two
// splitters whose widths the program remembers.

#include "gui_kit/actiongrouplabel.h"
#include "gui_kit/orviktabtitle.h"
#include "gui_kit/plantransformcontroller.h"
#include "gui_kit/popoverwidgetaction.h"
#include "gui_kit/splittergeometrymanager.h"
#include "model/user.h"
#include "panorama/panoramaeditoractions.h"
#include "panorama/panoramaplanviewwidget.h"
#include "panorama/panoramapropertieswidget.h"
#include "panorama/panoramaviewwidget.h"

#include <QLabel>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QtTest>

#include <memory>

// There is no init() here: each test builds its own page and destroys it on return. That matters
// because the tool bar actions are reached through static functions, so a page left over from one
// test could affect the next.
class tst_PanoramaViewWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void toolBarInOrder();
    void withoutALocation();
    void readOnlyLevels_data();
    void readOnlyLevels();
    void classWideActionsAreTheNewestPages();
    void splittersAreRemembered();
};

void tst_PanoramaViewWidget::toolBarInOrder()
{
    PanoramaViewWidget page;
    const QList<QAction *> actions = page.toolBar()->actions();
    // The title, four panorama actions, a separator, four zoom actions, the zoom box and the
    // minimap toggle: 1 + 4 + 1 + 4 + 1 + 1 = 12. The checks below go by position, so a new action
    // shifts the indexes 5 and 10 as well.
    QCOMPARE(actions.size(), 12);
    QCOMPARE(page.toolBar()->widgetForAction(actions.at(0)), page.titleLabel());
    PlanTransformController *zoom = page.transformController();
    // Covers positions 1 to 11. The separator at 5 and the zoom box at 10 are taken from the bar
    // itself, so they match in the comparison whatever they are; the two checks after it tell what
    // they have to be.
    const QList<QAction *> expected{PanoramaViewWidget::newPanoramaAction(),
                                    PanoramaViewWidget::deletePanoramaAction(),
                                    PanoramaViewWidget::managePanoramasAction(),
                                    PanoramaViewWidget::panoramaPropertiesAction(),
                                    actions.at(5),
                                    zoom->zoomInAction(),
                                    zoom->zoomOutAction(),
                                    page.planViewWidget()->zoomToFitAction(),
                                    zoom->zoomActualAction(),
                                    actions.at(10),
                                    page.planViewWidget()->showMinimapAction()};
    QCOMPARE(actions.mid(1), expected);
    QVERIFY(actions.at(5)->isSeparator());
    QCOMPARE(page.toolBar()->widgetForAction(actions.at(10))->objectName(), QStringLiteral("zoomComboBox"));
    QCOMPARE(zoom->minimumZoom(), 1u);
    QCOMPARE(zoom->maximumZoom(), 1600u);
    QCOMPARE(zoom->zoomStep(), 10u);
    // The presets begin at 10 although zooming out goes down to 1, while the largest preset is
    // also the upper limit. The extra parentheses keep the commas in the braces from splitting the
    // macro's arguments.
    QCOMPARE(zoom->zoomPresets(), (std::set<uint>{10, 25, 50, 75, 100, 125, 150, 200, 400, 800, 1600}));
}

void tst_PanoramaViewWidget::withoutALocation()
{
    PanoramaViewWidget page;
    // With no location there is no current panorama, which is written as -1. Creating one is still
    // on offer, while deleting, managing, editing properties and zooming are disabled.
    QCOMPARE(page.currentPanorama(), -1);
    QCOMPARE(page.titleLabel()->text(), QStringLiteral("Panorama"));
    QStringList headings;
    for (int i = 0; i < 4; ++i)
        headings << page.tabTitle(i)->text();
    QCOMPARE(headings, (QStringList{"Project Contents", "Item Properties", "Preview Media", "Media Library"}));
    QCOMPARE(page.itemStack()->currentWidget(), page.emptySelectionLabel());
    QCOMPARE(page.emptySelectionLabel()->text(), QStringLiteral("No item selected"));
    QVERIFY(PanoramaViewWidget::newPanoramaAction()->isEnabled());
    QCOMPARE(PanoramaViewWidget::newPanoramaAction()->iconText(), QStringLiteral("New..."));
    // The manage and properties functions return types of their own; the casts give the braced
    // list the single element type it needs.
    for (QAction *action : {PanoramaViewWidget::deletePanoramaAction(),
                            static_cast<QAction *>(PanoramaViewWidget::managePanoramasAction()),
                            static_cast<QAction *>(PanoramaViewWidget::panoramaPropertiesAction()),
                            page.transformController()->zoomInAction(), page.transformController()->zoomOutAction()})
        QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
    QCOMPARE(PanoramaViewWidget::deletePanoramaAction()->text(), QStringLiteral("Delete Panorama"));
    QVERIFY(PanoramaViewWidget::managePanoramasAction()->toolTip().startsWith(QStringLiteral("Manage Panoramas")));
    // The tool tip shows the shortcut as the platform writes it, so the expected text is built in
    // the same way and not spelled out as "Ctrl+G".
    const QString ctrlG = QKeySequence(Qt::CTRL | Qt::Key_G).toString(QKeySequence::NativeText);
    QVERIFY(PanoramaViewWidget::managePanoramasAction()->toolTip().endsWith(ctrlG));
    QVERIFY(PanoramaViewWidget::panoramaPropertiesAction()->toolTip().startsWith(
        QStringLiteral("Edit the properties of the current panorama")));
    // The page hands out the shared editor action itself and not a copy, so toggling either one is
    // the same thing.
    QCOMPARE(PanoramaViewWidget::snapToContentAction(), panoramaEditorActions().snapToContent.data());
    QCOMPARE(PanoramaViewWidget::snapToContentAction()->text(), QStringLiteral("Snap To Content"));
    QVERIFY(PanoramaViewWidget::snapToContentAction()->isCheckable());
    QVERIFY(page.propertiesWidget()->selection().none());
    // Closing without a location leaves everything as it was.
    page.projectClosed();
    QCOMPARE(page.currentPanorama(), -1);
    QVERIFY(PanoramaViewWidget::newPanoramaAction()->isEnabled());
}

void tst_PanoramaViewWidget::readOnlyLevels_data()
{
    // Of the three levels tried, Admin alone may edit. newEnabled serves as the opposite of read
    // only throughout the test.
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("newEnabled");
    QTest::newRow("admin") << int(Vesk::User::Admin) << QStringLiteral("Panorama") << true;
    QTest::newRow("schedule") << int(Vesk::User::Schedule) << QStringLiteral("Panorama - Read Only") << false;
    QTest::newRow("override") << int(Vesk::User::Override) << QStringLiteral("Panorama - Read Only") << false;
}

void tst_PanoramaViewWidget::readOnlyLevels()
{
    QFETCH(int, level);
    QFETCH(QString, title);
    QFETCH(bool, newEnabled);
    PanoramaViewWidget page;
    page.setAccessLevel(level);
    QCOMPARE(page.isReadOnly(), !newEnabled);
    QCOMPARE(page.titleLabel()->text(), title);
    QCOMPARE(PanoramaViewWidget::newPanoramaAction()->isEnabled(), newEnabled);
    // Disabled in the admin row too: besides the level, it needs a current panorama, and there is
    // none.
    QVERIFY(!PanoramaViewWidget::deletePanoramaAction()->isEnabled());
    // Before any canvas exists the snapping toggles follow the level too.
    QCOMPARE(PanoramaViewWidget::snapToContentAction()->isEnabled(), newEnabled);
    QCOMPARE(PanoramaPropertiesWidget::snapToGridAction()->isEnabled(), newEnabled);
    // Going back to Admin has to lift what the level before had disabled, and the suffix has to
    // leave the title again.
    page.setAccessLevel(Vesk::User::Admin);
    QCOMPARE(page.titleLabel()->text(), QStringLiteral("Panorama"));
    QVERIFY(PanoramaViewWidget::newPanoramaAction()->isEnabled());
    QVERIFY(PanoramaViewWidget::snapToContentAction()->isEnabled());
    QVERIFY(PanoramaPropertiesWidget::snapToGridAction()->isEnabled());
    // A window that took the tool bar may delete it before the page; the level still applies.
    delete page.toolBar();
    // The title label was added to the tool bar and goes with it, so from here on the page must
    // apply a level without touching either. That is why isReadOnly() is checked and not the
    // title.
    page.setAccessLevel(level);
    QCOMPARE(page.isReadOnly(), !newEnabled);
}

void tst_PanoramaViewWidget::classWideActionsAreTheNewestPages()
{
    PanoramaViewWidget first;
    // Built after the first page, so the static functions now return this page's actions. It is
    // held by pointer so that it can go while the first page still stands.
    auto second = std::make_unique<PanoramaViewWidget>();
    QVERIFY(second->toolBar()->actions().contains(PanoramaViewWidget::newPanoramaAction()));
    QVERIFY(second->toolBar()->actions().contains(PanoramaViewWidget::deletePanoramaAction()));
    QVERIFY(second->toolBar()->actions().contains(PanoramaViewWidget::managePanoramasAction()));
    QVERIFY(second->toolBar()->actions().contains(PanoramaViewWidget::panoramaPropertiesAction()));
    second.reset();
    // The static functions do not fall back to the older page: once the newest one is gone they
    // return null although the first still has its actions. Callers have to allow for null.
    QVERIFY(!PanoramaViewWidget::newPanoramaAction());
    QVERIFY(!PanoramaViewWidget::deletePanoramaAction());
    QVERIFY(!PanoramaViewWidget::managePanoramasAction());
    QVERIFY(!PanoramaViewWidget::panoramaPropertiesAction());
    // The shared editor actions are the first page's, which still has them.
    QVERIFY(PanoramaViewWidget::snapToContentAction());
}

void tst_PanoramaViewWidget::splittersAreRemembered()
{
    PanoramaViewWidget page;
    QSplitter *left = page.leftSplitter();
    QSplitter *right = page.rightSplitter();
    QCOMPARE(left->count(), 2);
    // The splitters are nested: the left one holds the left pane and the right splitter, which in
    // turn holds the plan view and the right column. The left one's own panes cannot be dragged
    // shut, while those of the right one can.
    QCOMPARE(left->widget(1), right);
    QVERIFY(!left->childrenCollapsible());
    QCOMPARE(right->count(), 2);
    QCOMPARE(right->widget(0), page.planViewWidget());
    QVERIFY(right->childrenCollapsible());
    // The right column scrolls rather than setting the page's least height.
    auto *column = qobject_cast<QScrollArea *>(right->widget(1));
    QVERIFY(column);
    // The column's content asks for more than 400 pixels in height while the page settles for less
    // than 300. Both hold only because the scroll area does not pass its content's height on;
    // placed directly in the splitter, the content would force the page to be taller.
    QVERIFY(column->widget()->minimumSizeHint().height() > 400);
    QVERIFY(page.minimumSizeHint().height() < 300);
    // Both have to be registered separately, as each keeps widths of its own.
    QVERIFY(SplitterGeometryManager::instance()->isRegistered(left));
    QVERIFY(SplitterGeometryManager::instance()->isRegistered(right));
}

QTEST_MAIN(tst_PanoramaViewWidget)
#include "tst_panoramaviewwidget.moc"
