/*
 * Checks a search field on its own and as the filter of a combo box popup. Alone, it has to clear
 * itself, report arrow keys and leave keys it does not need to the window. In the popup, the keys
 * are still sent to the field, yet they move through the list or choose an item; the tests read
 * the outcome from the filter model, the list view and the combo box's signals. A popup must be
 * opened with showPopup() before its field and list are used.
 */
#include "gui_kit/searchablecombobox.h"
#include "gui_kit/searchablecomboboxpopup.h"
#include "gui_kit/searchfield.h"
#include "gui_kit/shrinkwrappedlistview.h"

#include "mouseevents.h"

#include <QAction>
#include <QDialog>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <QtTest>

class tst_SearchField : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clearButtonShownWhenClearable_data();
    void clearButtonShownWhenClearable();
    void escapeClearsText();
    void escapeInEmptyFieldReachesDialog();
    void keysReachWindowShortcuts_data();
    void keysReachWindowShortcuts();
    void arrowsAreReported();
    void filterMatchesAnywhere();
    void arrowsWalkList_data();
    void arrowsWalkList();
    void upOnFirstRowReachesField();
    void choosing_data();
    void choosing();
    void choosingCurrentItemOnlyActivates();
    void popupKeepsMinimumHeightNearScreenBottom();
};

namespace {

void fill(QComboBox &combo, const QStringList &texts)
{
    for (const QString &text : texts)
        combo.addItem(text);
}

QStringList listed(SearchableComboBoxPopup *popup)
{
    QStringList texts;
    // Reads the filtered model rather than the combo box's own, so the result holds just the
    // matching rows in the order shown.
    const QAbstractItemModel *model = popup->filterModel();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, 0).data().toString();
    return texts;
}

void setFlags(QComboBox &combo, int row, Qt::ItemFlags flags)
{
    // The cast relies on the combo box still having its default model, a QStandardItemModel. The
    // flags are replaced, not added to, so a row given only ItemIsSelectable is disabled.
    static_cast<QStandardItemModel *>(combo.model())->item(row)->setFlags(flags);
}

} // namespace

void tst_SearchField::clearButtonShownWhenClearable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("shown");
    QTest::newRow("text") << "lamp" << false << true << true;
    QTest::newRow("empty") << "" << false << true << false;
    QTest::newRow("read-only") << "lamp" << true << true << false;
    QTest::newRow("disabled") << "lamp" << false << false << false;
}

void tst_SearchField::clearButtonShownWhenClearable()
{
    QFETCH(QString, text);
    QFETCH(bool, readOnly);
    QFETCH(bool, enabled);
    QFETCH(bool, shown);
    SearchField field;
    QCOMPARE(field.placeholderText(), QString(" Search"));
    QCOMPARE(field.clearAction()->toolTip(), QString("Clear"));
    field.setReadOnly(readOnly);
    field.setEnabled(enabled);
    // The text comes last, so the change of text has to take the read-only and enabled states into
    // account when it decides about the button.
    field.setText(text);
    QCOMPARE(field.clearAction()->isVisible(), shown);
    if (shown) {
        field.clearAction()->trigger();
        QCOMPARE(field.text(), QString());
        // Clearing empties the field, which in turn has to hide the button that did it.
        QVERIFY(!field.clearAction()->isVisible());
    }
}

void tst_SearchField::escapeClearsText()
{
    QDialog dialog;
    auto *field = new SearchField(&dialog);
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    dialog.show();
    field->setText("lamp");
    QTest::keyClick(field, Qt::Key_Escape);
    QCOMPARE(field->text(), QString());
    // QDialog closes on Escape, so a count of 0 shows that the field consumed the key while it had
    // text to clear.
    QCOMPARE(rejected.count(), 0);
}

void tst_SearchField::escapeInEmptyFieldReachesDialog()
{
    QDialog dialog;
    auto *field = new SearchField(&dialog);
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    dialog.show();
    QTest::keyClick(field, Qt::Key_Escape);
    // With nothing to clear, the field lets the key pass on to its parent, and the dialog rejects
    // as usual.
    QCOMPARE(rejected.count(), 1);
}

void tst_SearchField::keysReachWindowShortcuts_data()
{
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("fired");
    QTest::addColumn<QString>("left");
    QTest::newRow("Escape, empty field") << QKeySequence(Qt::Key_Escape) << "" << 1 << "";
    // Escape serves the field first: it clears the text, and the window's shortcut does not fire
    // for the same key press.
    QTest::newRow("Escape with text") << QKeySequence(Qt::Key_Escape) << "lamp" << 0 << "";
    // The field's own undo and redo would take the keys and change its text instead.
    QTest::newRow("undo") << QKeySequence(QKeySequence::Undo) << "ab" << 1 << "ab";
    QTest::newRow("redo") << QKeySequence(QKeySequence::Redo) << "ab" << 1 << "ab";
}

void tst_SearchField::keysReachWindowShortcuts()
{
    QFETCH(QKeySequence, shortcut);
    QFETCH(QString, typed);
    QFETCH(int, fired);
    QFETCH(QString, left);
    QWidget window;
    auto *field = new SearchField(&window);
    auto *action = new QAction(&window);
    action->setShortcut(shortcut);
    window.addAction(action);
    QSignalSpy triggered(action, &QAction::triggered);
    window.show();
    window.activateWindow();
    // Qt matches shortcuts only in the active window, so the keys have to wait until the window is
    // active.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    QTest::keyClicks(field, typed);
    // Before firing a shortcut, Qt offers the key to the focused widget with a ShortcutOverride
    // event. If the field accepted it, the action would not trigger and the field would handle the
    // key itself.
    QTest::keySequence(field, shortcut);
    QCOMPARE(triggered.count(), fired);
    QCOMPARE(field->text(), left);
}

void tst_SearchField::arrowsAreReported()
{
    SearchField field;
    QSignalSpy up(&field, &SearchField::upPressed);
    QSignalSpy down(&field, &SearchField::downPressed);
    QTest::keyClick(&field, Qt::Key_Up);
    QTest::keyClick(&field, Qt::Key_Down);
    QTest::keyClick(&field, Qt::Key_Down);
    QCOMPARE(up.count(), 1);
    QCOMPARE(down.count(), 2);
}

void tst_SearchField::filterMatchesAnywhere()
{
    SearchableComboBox combo;
    fill(combo, {"Cab", "Abc", "x"});
    combo.showPopup();
    SearchableComboBoxPopup *popup = combo.searchPopup();
    QVERIFY(popup->isVisible());
    QCOMPARE(listed(popup), QStringList({"Cab", "Abc", "x"}));
    // "ab" is found at the end of "Cab" and, regardless of case, at the start of "Abc"; "x" drops
    // out.
    QTest::keyClicks(popup->searchField(), "ab");
    QCOMPARE(listed(popup), QStringList({"Cab", "Abc"}));
    // Closing clears the filter: the popup opens again on the full list.
    QTest::keyClick(popup->searchField(), Qt::Key_Escape);
    QVERIFY(!popup->isVisible());
    combo.showPopup();
    QCOMPARE(popup->searchField()->text(), QString());
    QCOMPARE(listed(popup).size(), 3);
    combo.hidePopup();
}

void tst_SearchField::arrowsWalkList_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<int>("row");
    QTest::newRow("down, none current") << -1 << Qt::Key_Down << 0;
    // With no current row, Up enters the list from the end: row 2 of three. Down enters at row 0.
    QTest::newRow("up, none current") << -1 << Qt::Key_Up << 2;
    QTest::newRow("down from the first") << 0 << Qt::Key_Down << 1;
    QTest::newRow("up from the last") << 2 << Qt::Key_Up << 1;
    // The walk ends at the last row and does not wrap around to the first.
    QTest::newRow("down on the last stays") << 2 << Qt::Key_Down << 2;
}

void tst_SearchField::arrowsWalkList()
{
    QFETCH(int, start);
    QFETCH(Qt::Key, key);
    QFETCH(int, row);
    SearchableComboBox combo;
    fill(combo, {"One", "Two", "Three"});
    // Adding items to an empty combo box makes the first one current, so -1 has to be set
    // explicitly for the cases that start without a current row.
    combo.setCurrentIndex(start);
    combo.showPopup();
    SearchableComboBoxPopup *popup = combo.searchPopup();
    QTest::keyClick(popup->searchField(), key);
    QCOMPARE(popup->listView()->currentIndex().row(), row);
    // The row must also be selected, since the highlight has to move along with the current index.
    QVERIFY(popup->listView()->selectionModel()->isRowSelected(row, QModelIndex()));
    combo.hidePopup();
}

void tst_SearchField::upOnFirstRowReachesField()
{
    SearchableComboBox combo;
    fill(combo, {"One", "Two"});
    combo.showPopup();
    SearchableComboBoxPopup *popup = combo.searchPopup();
    QSignalSpy up(popup->searchField(), &SearchField::upPressed);
    QTest::keyClick(popup->searchField(), Qt::Key_Up);
    // Row 0 is current from the start, because filling the combo box selected it. Up has nowhere
    // to go, so the row stays and the field still reports the key.
    QCOMPARE(popup->listView()->currentIndex().row(), 0);
    QCOMPARE(up.count(), 1);
    combo.hidePopup();
}

void tst_SearchField::choosing_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<bool>("chosen");
    const int enabled = Qt::ItemIsEnabled;
    const int both = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    QTest::newRow("Return, enabled and selectable") << both << true << true;
    // Return needs only an enabled row, while a click also needs a selectable one. This row and
    // the matching click below differ in nothing but the way of choosing.
    QTest::newRow("Return, enabled, unselectable") << enabled << true << true;
    QTest::newRow("Return, disabled") << int(Qt::ItemIsSelectable) << true << false;
    QTest::newRow("click, enabled and selectable") << both << false << true;
    QTest::newRow("click, enabled, unselectable") << enabled << false << false;
    QTest::newRow("click, disabled") << int(Qt::ItemIsSelectable) << false << false;
}

void tst_SearchField::choosing()
{
    QFETCH(int, flags);
    QFETCH(bool, byKey);
    QFETCH(bool, chosen);
    SearchableComboBox combo;
    fill(combo, {"One", "Two", "Three"});
    setFlags(combo, 1, Qt::ItemFlags(flags));
    // Starting from -1 makes both outcomes visible: a choice ends at 1, and a refused one leaves
    // -1.
    combo.setCurrentIndex(-1);
    QSignalSpy activated(&combo, QOverload<int>::of(&QComboBox::activated));
    combo.showPopup();
    SearchableComboBoxPopup *popup = combo.searchPopup();
    ShrinkWrappedListView *list = popup->listView();
    if (byKey) {
        // Makes the row current without selecting it, so Return has to go by the current index.
        // Setting it directly also keeps the test independent of how the arrow keys treat a
        // disabled row.
        list->selectionModel()->setCurrentIndex(popup->filterModel()->index(1, 0), QItemSelectionModel::NoUpdate);
        QTest::keyClick(popup->searchField(), Qt::Key_Return);
    } else {
        // Item rectangles are in viewport coordinates, and the viewport is the widget that
        // receives the mouse events.
        const QPoint centre = list->visualRect(popup->filterModel()->index(1, 0)).center();
        press(list->viewport(), centre);
        release(list->viewport(), centre);
    }
    QCOMPARE(popup->isVisible(), !chosen);
    QCOMPARE(combo.currentIndex(), chosen ? 1 : -1);
    QCOMPARE(activated.count(), chosen ? 1 : 0);
    // After a refused choice the popup is still open and has to be closed here.
    combo.hidePopup();
}

void tst_SearchField::choosingCurrentItemOnlyActivates()
{
    SearchableComboBox combo;
    fill(combo, {"One", "Two"});
    combo.setCurrentIndex(1);
    // The spies start after the index was set to 1, so they see only what the popup causes.
    QSignalSpy changed(&combo, QOverload<int>::of(&QComboBox::currentIndexChanged));
    QSignalSpy activated(&combo, QOverload<int>::of(&QComboBox::activated));
    combo.showPopup();
    // The popup opens on the current row, so Return picks item 1 again. That counts as a choice
    // for activated but changes no index, so currentIndexChanged stays silent.
    QTest::keyClick(combo.searchPopup()->searchField(), Qt::Key_Return);
    QCOMPARE(activated.count(), 1);
    QCOMPARE(activated.at(0).at(0).toInt(), 1);
    QCOMPARE(changed.count(), 0);
}

void tst_SearchField::popupKeepsMinimumHeightNearScreenBottom()
{
    QWidget window;
    auto *combo = new SearchableComboBox(&window);
    QStringList texts;
    // Forty rows need far more height than is left below the combo box.
    for (int row = 0; row < 40; ++row)
        texts << QString("Item %1").arg(row);
    fill(*combo, texts);
    combo->setShrinkWrapPopup(true);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // The window starts 30 pixels above the last screen row and is 30 high, so a single pixel row
    // stays free beneath it.
    window.setGeometry(available.left() + 10, available.bottom() - 30, 200, 30);
    window.show();
    combo->showPopup();
    SearchableComboBoxPopup *popup = combo->searchPopup();
    const QRect placed = popup->geometry();
    QVERIFY2(placed.height() >= popup->minimumSizeHint().height(), qPrintable(QString::number(placed.height())));
    QVERIFY(placed.bottom() <= available.bottom());
    // Keeping both the minimum height and the screen's edge is possible only if the popup begins
    // above the combo box's top.
    QVERIFY(placed.top() < combo->mapToGlobal(QPoint(0, 0)).y());
    combo->hidePopup();
}

QTEST_MAIN(tst_SearchField)
#include "tst_searchfield.moc"
