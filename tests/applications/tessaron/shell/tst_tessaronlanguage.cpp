// The real program switched to Chinese the way the user does, through the language control of
// Preferences, and back to English, once with the playlist editor open. Its translation here is
// the program's own .ts with every unfinished text given a stand-in ("译" before the English,
// filltranslation.py), put in place of the built-in one, so that every text shows whether it
// went through the translation. In Chinese the widgets, the Override page, the main menu, a tool
// tip and Qt's own buttons read differently, no text with words but the user's own stays
// English, and the dimmer curves keep their names; back in English every text, tool tip and
// accessible name of every widget, action, item and page item reads as before, and nothing is
// printed.
// One application object per process, in a private home, so main() makes it.
#include "applicationtestrun.h"
#include "location/archiveproject.h"
#include "model/issuetracker.h"
#include "shellwidgets/tessaronviewtabbar.h"
#include "shellwidgets/veskpreferences.h"
#include "shellwidgets/veskpreferenceswidget.h"
#include "shellwidgets/veskwindow.h"
#include "commands/dialogundocontroller.h"
#include "commands/undocontroller.h"
#include "gui_kit/orviktabbar.h"
#include "gui_kit/orviktabbarmodel.h"
#include "lx_objects/curvetables.h"
#include "model/delayplayaction.h"
#include "model/intensityplayaction.h"
#include "model/mediaplayaction.h"
#include "model/playlist.h"
#include "model/playlistdirectory.h"
#include "model/showdatabaselayout.h"
#include "model/timelineplayaction.h"
#include "model/triggerplayaction.h"
#include "commands/view/undodialog.h"
#include "playlists/playlistview.h"
#include "playlists/playlistviewwidget.h"
#include "schedules/scheduleviewwidget.h"
#include "playlists/overrideviewwidget.h"
#include "playlists/playlistoverridewidget.h"
#include "playlists/playlistpagefiltermodel.h"
#include "playlists/playlistarchivemodel.h"
#include "shell/mainwindowsgui.h"
#include "shell/tessaronapp.h"

#include "modaldialogs.h"

#include "archive/editing.h"
#include "archive/edittransaction.h"
#include "archive/objectaccess.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMenu>
#include <QPushButton>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <QRegularExpression>
#include <QResource>
#include <QTabBar>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <algorithm>
#include <functional>

namespace {

const QString Mark = QStringLiteral("\u8bd1");
// The one text the user typed, which no translation changes.
const QString PlaylistName = QStringLiteral("Evening");

QStringList &printed()
{
    static QStringList lines;
    return lines;
}

QtMessageHandler previousHandler = nullptr;

void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // The offscreen platform of the tests says this of every window it cannot size.
    if (type != QtDebugMsg && type != QtInfoMsg && !text.startsWith(QStringLiteral("This plugin does not support")))
        printed().append(text);
    if (previousHandler)
        previousHandler(type, context, text);
}

// Where an object sits: its name (its class without one) and those of its parents, each with
// its place among its siblings of that name. A widget made again in the same place (an editor
// the language change rebuilds) keeps its key.
QString pathOf(const QObject *object)
{
    QStringList parts;
    for (const QObject *at = object; at; at = at->parent()) {
        const QString name =
            at->objectName().isEmpty() ? QString::fromLatin1(at->metaObject()->className()) : at->objectName();
        int place = 0;
        if (const QObject *parent = at->parent()) {
            for (const QObject *sibling : parent->children()) {
                if (sibling == at)
                    break;
                const QString siblingName = sibling->objectName().isEmpty()
                                                ? QString::fromLatin1(sibling->metaObject()->className())
                                                : sibling->objectName();
                if (siblingName == name)
                    ++place;
            }
        }
        parts.prepend(place ? QStringLiteral("%1[%2]").arg(name).arg(place) : name);
    }
    return parts.join(QLatin1Char('/'));
}

// Every text of the program a user can see or hear, by object and what it is; windows of the
// same name share their keys, so each key holds its texts in sorted order.
using Texts = QMap<QString, QStringList>;

void add(Texts &texts, const QObject *object, const QString &what, const QString &text)
{
    if (text.isEmpty())
        return;
    QStringList &held = texts[pathOf(object) + QLatin1Char(' ') + what];
    held.insert(std::lower_bound(held.begin(), held.end(), text), text);
}

void addProperties(Texts &texts, const QObject *object, std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        if (object->metaObject()->indexOfProperty(name) >= 0)
            add(texts, object, QString::fromLatin1(name), object->property(name).toString());
    }
}

// The rows under parent, and a tree's rows under them, a few levels down.
void addRows(Texts &texts, const QObject *view, const QAbstractItemModel *model, const QModelIndex &parent,
             const QString &place, int depth)
{
    const int columns = qMin(model->columnCount(parent), 40);
    const int rows = qMin(model->rowCount(parent), 100);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const QModelIndex index = model->index(row, column, parent);
            const QString at = QStringLiteral("%1%2,%3").arg(place).arg(row).arg(column);
            add(texts, view, at, index.data().toString());
            add(texts, view, at + QStringLiteral(" tip"), index.data(Qt::ToolTipRole).toString());
            if (column == 0 && depth < 3 && model->hasChildren(index))
                addRows(texts, view, model, index, at + QLatin1Char('/'), depth + 1);
        }
    }
}

void addModel(Texts &texts, const QObject *view, const QAbstractItemModel *model)
{
    if (!model)
        return;
    const int columns = qMin(model->columnCount(), 40);
    for (int column = 0; column < columns; ++column)
        add(texts, view, QStringLiteral("header %1").arg(column), model->headerData(column, Qt::Horizontal).toString());
    addRows(texts, view, model, QModelIndex(), QStringLiteral("row "), 0);
}

void addAction(Texts &texts, const QAction *action)
{
    add(texts, action, QStringLiteral("text"), action->text());
    add(texts, action, QStringLiteral("iconText"), action->iconText());
    add(texts, action, QStringLiteral("toolTip"), action->toolTip());
    add(texts, action, QStringLiteral("statusTip"), action->statusTip());
    add(texts, action, QStringLiteral("whatsThis"), action->whatsThis());
}

void addQuickItem(Texts &texts, const QQuickItem *item)
{
    addProperties(texts, item, {"text", "title", "placeholderText"});
    for (const QQuickItem *child : item->childItems())
        addQuickItem(texts, child);
}

// The whole walk: every widget (shown or not), the actions of the program and of every widget,
// the rows and headers of every item view, and the items of every QML page.
Texts allTexts()
{
    Texts texts;
    QSet<const QAction *> actions;
    for (const QAction *action : qApp->findChildren<QAction *>())
        actions.insert(action);
    for (const QWidget *widget : QApplication::allWidgets()) {
        // A spin box's text is its value, and a time's changes by itself.
        const bool value = qobject_cast<const QAbstractSpinBox *>(widget)
                           || qobject_cast<const QAbstractSpinBox *>(widget->parentWidget());
        if (!value)
            addProperties(texts, widget, {"text"});
        addProperties(texts, widget,
                      {"title", "windowTitle", "placeholderText", "toolTip", "statusTip", "whatsThis",
                       "accessibleName", "accessibleDescription", "prefix", "suffix", "specialValueText",
                       "displayFormat"});
        for (const QAction *action : widget->actions())
            actions.insert(action);
        for (const QAction *action : widget->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly))
            actions.insert(action);
        if (const auto *combo = qobject_cast<const QComboBox *>(widget)) {
            for (int item = 0; item < combo->count(); ++item)
                add(texts, combo, QStringLiteral("item %1").arg(item), combo->itemText(item));
        } else if (const auto *tabs = qobject_cast<const QTabBar *>(widget)) {
            for (int tab = 0; tab < tabs->count(); ++tab) {
                add(texts, tabs, QStringLiteral("tab %1").arg(tab), tabs->tabText(tab));
                add(texts, tabs, QStringLiteral("tab %1 tip").arg(tab), tabs->tabToolTip(tab));
            }
        } else if (const auto *bar = qobject_cast<const AbstractViewTabBar *>(widget)) {
            for (int tab = 0; tab < bar->count(); ++tab)
                add(texts, bar, QStringLiteral("tab %1").arg(tab), bar->tab(tab)->text);
        } else if (const auto *bar = qobject_cast<const OrvikTabBar *>(widget)) {
            for (int tab = 0; bar->model() && tab < bar->model()->count(); ++tab)
                add(texts, bar, QStringLiteral("tab %1").arg(tab), bar->model()->tabText(tab));
        } else if (const auto *view = qobject_cast<const QAbstractItemView *>(widget)) {
            addModel(texts, view, view->model());
        } else if (const auto *page = qobject_cast<const QQuickWidget *>(widget)) {
            if (page->rootObject())
                addQuickItem(texts, page->rootObject());
        }
    }
    for (const QAction *action : actions)
        addAction(texts, action);
    return texts;
}

// What differs from before in after, among the texts both hold, one line each.
QStringList differences(const Texts &before, const Texts &after)
{
    QStringList lines;
    for (auto entry = before.cbegin(); entry != before.cend(); ++entry) {
        const auto now = after.constFind(entry.key());
        if (now != after.cend() && now.value() != entry.value())
            lines.append(QStringLiteral("%1: \"%2\" -> \"%3\"")
                             .arg(entry.key(), entry.value().join(QLatin1Char('|')), now.value().join(QLatin1Char('|'))));
    }
    return lines;
}

QStringList menuTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            texts.append(action->text());
    }
    return texts;
}

QStringList pageTexts(const PlaylistOverrideWidget *page)
{
    Texts texts;
    if (page && page->rootObject())
        addQuickItem(texts, page->rootObject());
    QStringList values;
    for (const QStringList &held : qAsConst(texts))
        values += held;
    return values;
}

void settle()
{
    for (int turn = 0; turn < 3; ++turn) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

} // namespace

// Removes the program's built-in translations (Q_CLEANUP_RESOURCE declares it in a function).
int qCleanupResources_languages();

class tst_TessaronLanguage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void chineseAndBack_data();
    void chineseAndBack();
    void screenshots();
    void switchThenCloseAtOnce_data();
    void switchThenCloseAtOnce();

private:
    TessaronApp *app() const { return TessaronApp::instance(); }
    MainWindowsGui *gui() const { return qobject_cast<MainWindowsGui *>(TessaronGui::instance()); }
    PlaylistOverrideWidget *page() const
    {
        auto *view = qobject_cast<OverrideViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Override));
        return view ? view->page() : nullptr;
    }
};

void tst_TessaronLanguage::initTestCase()
{
    QVERIFY(app());
    QVERIFY(gui());
    // The program's own translation goes, so that the one made for the test is found instead.
    // Pictures of the program as it ships are taken with its own translation.
    if (qEnvironmentVariableIsEmpty("LANGUAGE_SCREENSHOT_DIR")) {
        qCleanupResources_languages();
        QVERIFY(QResource::registerResource(QStringLiteral(LANGUAGE_TEST_RCC)));
    }

    QVERIFY(app()->newProject());
    {
        // Enough playlists for two override pages, so that both page buttons are shown.
        Archive::EditTransaction transaction(0);
        Archive::ObjectPtr<Vesk::PlaylistDirectory> directory =
            Archive::editObject(Vesk::ShowArray::Misc, Vesk::FixedObject::PlaylistDirectory, 0);
        for (quint32 n = 0; n < 40; ++n) {
            auto *playlist = new Vesk::Playlist;
            playlist->setNumber(n + 1);
            playlist->setName(n == 0 ? PlaylistName : QString());
            if (n == 0) {
                // A row of each kind for the playlist editor, each naming its kind.
                const Vesk::MediaPlayAction media;
                const Vesk::DelayPlayAction delay;
                const Vesk::TriggerPlayAction trigger;
                const Vesk::IntensityPlayAction intensity;
                Vesk::TimelinePlayAction timeline;
                timeline.setOperation(Vesk::TimelinePlayAction::Toggle);
                const Vesk::PlayAction *actions[] = {&media, &delay, &trigger, &intensity, &timeline};
                for (quint32 at = 0; at < std::size(actions); ++at)
                    playlist->insertAction(*actions[at], Vesk::Playlist::Main, at);
            }
            Archive::ObjectId id = n;
            Archive::addObject(Vesk::ShowArray::Playlist, id, Archive::ObjectPtr<>(playlist), 0);
            directory->insertEntry(n + 1, id);
        }
        transaction.commit();
    }
    // Something to undo and redo, so that both tool tips carry a text and their shortcut.
    QUndoStack *stack = UndoController::instance()->stack();
    stack->push(new QUndoCommand(QStringLiteral("First step")));
    stack->push(new QUndoCommand(QStringLiteral("Second step")));
    stack->undo();
    app()->setModifiedState(false);

    VeskWindow *window = gui()->primaryWindow();
    QVERIFY(window);
    window->resize(1280, 800);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    for (int view : {TessaronViewTabBar::Controllers, TessaronViewTabBar::Panorama, TessaronViewTabBar::Schedule,
                     TessaronViewTabBar::Override}) {
        gui()->activateView(view);
        settle();
    }
    QTRY_VERIFY(page() && page()->rootObject());
}

void tst_TessaronLanguage::cleanupTestCase()
{
    qInstallMessageHandler(previousHandler);
    if (app()->project() && app()->project()->databaseId() != -1) {
        app()->setModifiedState(false);
        app()->closeProject(nullptr);
    }
    UndoController::instance()->clear();
}

void tst_TessaronLanguage::chineseAndBack_data()
{
    QTest::addColumn<int>("view");
    QTest::addColumn<bool>("editing");
    // The Override page hidden behind another view once lost its buttons' data in the switch.
    QTest::newRow("Controllers") << int(TessaronViewTabBar::Controllers) << false;
    QTest::newRow("Panorama") << int(TessaronViewTabBar::Panorama) << false;
    QTest::newRow("Schedule") << int(TessaronViewTabBar::Schedule) << false;
    QTest::newRow("Override") << int(TessaronViewTabBar::Override) << false;
    // The playlist editor kept open through the switch, a row of each kind in it, is not made
    // again: its palette and the rows' kinds once stayed English.
    QTest::newRow("playlist editor") << int(TessaronViewTabBar::Schedule) << true;
}

void tst_TessaronLanguage::chineseAndBack()
{
    QFETCH(int, view);
    QFETCH(bool, editing);
    gui()->activateView(view);
    settle();
    QCOMPARE(VeskPreferences::instance()->value(VeskPreferences::Language).toString(), QString());
    QAction *undo = UndoController::instance()->undoAction();
    QAction *redo = UndoController::instance()->redoAction();
    const QString undoTip = undo->toolTip();
    const QString redoTip = redo->toolTip();
    QCOMPARE(undoTip, QStringLiteral("Undo First step   ") + undo->shortcut().toString(QKeySequence::NativeText));
    QCOMPARE(redoTip, QStringLiteral("Redo Second step   ") + redo->shortcut().toString(QKeySequence::NativeText));
    const QStringList englishMenu = menuTexts(gui()->mainMenu());
    QVERIFY(englishMenu.contains(QStringLiteral("Exit")));
    const QStringList englishPage = pageTexts(page());
    QVERIFY2(englishPage.contains(QStringLiteral("Next Page")), qPrintable(englishPage.join(QLatin1Char('|'))));
    QVERIFY(englishPage.contains(QStringLiteral("Previous Page")));
    QVERIFY(englishPage.contains(QStringLiteral("All controllers are online")));
    const QString englishTab = gui()->primaryWindow()->viewTabBar()->tab(TessaronViewTabBar::Controllers)->text;

    printed().clear();
    previousHandler = qInstallMessageHandler(recordMessage);
    Texts english;
    Texts chinese;
    Texts back;
    QString chineseTitle;
    QStringList chineseMenu;
    QStringList chinesePage;
    QString chineseTab;
    QString chineseUndoTip;
    QString qtCancel;
    QStringList dimmerCurves;
    ModalDialogs::onNextModal<VeskPreferencesWidget>([&](VeskPreferencesWidget *dialog) {
        const int chosen = dialog->languageEdit->findData(QStringLiteral("zh-CN"));
        if (chosen < 0 || dialog->languageEdit->itemText(chosen) != QStringLiteral("中文")) {
            dialog->reject();
            return;
        }
        // The issues the location's edits queued are found before the walk, not during it.
        gui()->issueTracker()->flush();
        english = allTexts();
        dialog->languageEdit->setCurrentIndex(chosen);
        settle();
        chinese = allTexts();
        chineseTitle = dialog->windowTitle();
        chineseMenu = menuTexts(gui()->mainMenu());
        chinesePage = pageTexts(page());
        chineseTab = gui()->primaryWindow()->viewTabBar()->tab(TessaronViewTabBar::Controllers)->text;
        chineseUndoTip = undo->toolTip();
        {
            QDialogButtonBox buttons(QDialogButtonBox::Cancel);
            qtCancel = buttons.button(QDialogButtonBox::Cancel)->text();
        }
        for (int curve = 0; curve < 8; ++curve)
            dimmerCurves.append(CurveTables::dimmerCurveName(curve));
        dialog->languageEdit->setCurrentIndex(dialog->languageEdit->findData(QString()));
        settle();
        back = allTexts();
        dialog->reject();
    });
    if (editing) {
        ModalDialogs::onNextModal<UndoDialog>([](UndoDialog *dialog) {
            StrellApp::preferencesAction()->trigger();
            settle();
            dialog->controller()->discard();
            dialog->done(QDialog::Rejected);
        });
        auto *schedule = qobject_cast<ScheduleViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Schedule));
        QVERIFY(schedule);
        // The location's first playlist, PlaylistName.
        schedule->playlistList()->view()->editPlaylist(0);
    } else {
        StrellApp::preferencesAction()->trigger();
    }
    settle();
    qInstallMessageHandler(previousHandler);
    QCOMPARE(ModalDialogs::missed(), 0);
    // The walk held the editor's palette and its rows' kinds.
    int paletteEntries = 0;
    int kindEdits = 0;
    for (auto entry = english.cbegin(); entry != english.cend(); ++entry) {
        paletteEntries += entry.key().contains(QLatin1String("/actionList row ")) ? 1 : 0;
        kindEdits += entry.key().endsWith(QLatin1String("/typeEdit item 0")) ? 1 : 0;
    }
    QVERIFY2(paletteEntries >= 7, qPrintable(QString::number(paletteEntries)));
    QCOMPARE(kindEdits, editing ? 5 : 0);
    QVERIFY2(!english.isEmpty(), "the language control offers no 中文 with the code zh-CN");

    // In Chinese: a dialog, the view bar, the Override page, every item of the main menu and a
    // tool tip that keeps its shortcut; Qt's own buttons too. The dimmer curves keep their names.
    QVERIFY2(chineseTitle.startsWith(Mark), qPrintable(chineseTitle));
    QCOMPARE(chineseTab, Mark + englishTab);
    QVERIFY2(chinesePage.contains(Mark + QStringLiteral("Next Page")), qPrintable(chinesePage.join(QLatin1Char('|'))));
    QVERIFY(chinesePage.contains(Mark + QStringLiteral("Previous Page")));
    QVERIFY(chinesePage.contains(Mark + QStringLiteral("All controllers are online")));
    // The issues found in English are worded again: the location's playlists have no panorama.
    int issueRows = 0;
    for (auto entry = chinese.cbegin(); entry != chinese.cend(); ++entry) {
        if (!entry.key().contains(QLatin1String("IssuesListView row")))
            continue;
        ++issueRows;
        QVERIFY2(entry.value().join(QString()).startsWith(Mark), qPrintable(entry.key() + entry.value().join(QString())));
    }
    QVERIFY(issueRows > 0);
    QCOMPARE(chineseMenu.size(), englishMenu.size());
    for (int item = 0; item < englishMenu.size(); ++item)
        QVERIFY2(chineseMenu.at(item) != englishMenu.at(item), qPrintable(englishMenu.at(item)));
    QCOMPARE(chineseUndoTip, Mark + QStringLiteral("Undo First step   ") + undo->shortcut().toString(QKeySequence::NativeText));
    QVERIFY(QFileInfo::exists(QLibraryInfo::location(QLibraryInfo::TranslationsPath)
                              + QStringLiteral("/qtbase_zh_CN.qm")));
    QCOMPARE(qtCancel, QStringLiteral("取消"));
    QCOMPARE(dimmerCurves, (QStringList{QStringLiteral("Linear"), QStringLiteral("NonDim"), QStringLiteral("5% Preheat"),
                                        QStringLiteral("10% Preheat"), QStringLiteral("Accelerate"),
                                        QStringLiteral("Brake"), QStringLiteral("Damped"),
                                        QStringLiteral("Square Law")}));
    // No text with words stays English, but for what the user typed (the playlist's name), the
    // languages' own names and the date formats: a text lupdate cannot see never reaches the
    // translation.
    QStringList stayedEnglish;
    static const QRegularExpression words(QStringLiteral("[A-Za-z]{2}"));
    for (auto entry = english.cbegin(); entry != english.cend(); ++entry) {
        const QString text = entry.value().join(QLatin1Char('|'));
        if (chinese.value(entry.key()) != entry.value() || !text.contains(words)
            || entry.key().endsWith(QLatin1String(" displayFormat")) || entry.key().contains(QLatin1String("/languageEdit"))
            || text == PlaylistName)
            continue;
        stayedEnglish.append(entry.key() + QStringLiteral(": ") + text);
    }
    QVERIFY2(stayedEnglish.isEmpty(), qPrintable(stayedEnglish.join(QLatin1Char('\n'))));
    if (qEnvironmentVariableIsSet("LANGUAGE_TEST_UNCHANGED")) {
        // The texts that stayed English: where a text misses the translation.
        for (auto entry = english.cbegin(); entry != english.cend(); ++entry) {
            if (chinese.value(entry.key()) == entry.value())
                qInfo("unchanged %s: %s", qPrintable(entry.key()), qPrintable(entry.value().join(QLatin1Char('|'))));
        }
    }

    // Back in English: every text as it was, and nothing printed on the way.
    QVERIFY2(english.size() > 500, qPrintable(QString::number(english.size())));
    QStringList added;
    for (auto entry = back.cbegin(); entry != back.cend(); ++entry) {
        if (!english.contains(entry.key()))
            added.append(entry.key() + QStringLiteral(": ") + entry.value().join(QLatin1Char('|')));
    }
    for (auto entry = english.cbegin(); entry != english.cend(); ++entry) {
        if (!back.contains(entry.key()))
            added.append(QStringLiteral("gone ") + entry.key() + QStringLiteral(": ") + entry.value().join(QLatin1Char('|')));
    }
    QVERIFY2(added.isEmpty(), qPrintable(added.join(QLatin1Char('\n'))));
    const QStringList changedBack = differences(english, back);
    QVERIFY2(changedBack.isEmpty(), qPrintable(changedBack.join(QLatin1Char('\n'))));
    QVERIFY2(printed().isEmpty(), qPrintable(printed().join(QLatin1Char('\n'))));
    QCOMPARE(undo->toolTip(), undoTip);
    QCOMPARE(redo->toolTip(), redoTip);
    QCOMPARE(menuTexts(gui()->mainMenu()), englishMenu);
}

// Each view in Chinese, written as i18n-<view>.png into LANGUAGE_SCREENSHOT_DIR (with the
// program's own translation), else into a scratch folder so that the grabs still run.
void tst_TessaronLanguage::screenshots()
{
    QTemporaryDir scratch;
    QString folder = qEnvironmentVariable("LANGUAGE_SCREENSHOT_DIR");
    if (folder.isEmpty())
        folder = scratch.path();
    QVERIFY(QDir().mkpath(folder));
    VeskWindow *window = gui()->primaryWindow();
    window->resize(1366, 768);
    VeskPreferences::instance()->setValue(VeskPreferences::Language, QStringLiteral("zh-CN"));
    app()->setLanguage(QStringLiteral("zh-CN"));
    settle();
    const std::pair<int, const char *> views[] = {{TessaronViewTabBar::Controllers, "controllers"},
                                                  {TessaronViewTabBar::Panorama, "panorama"},
                                                  {TessaronViewTabBar::Schedule, "schedule"},
                                                  {TessaronViewTabBar::Override, "override"}};
    for (const auto &[view, name] : views) {
        gui()->activateView(view);
        settle();
        QVERIFY(window->grab().save(QDir(folder).filePath(QStringLiteral("i18n-%1.png").arg(QLatin1String(name)))));
    }
    VeskPreferences::instance()->setValue(VeskPreferences::Language, QString());
    app()->setLanguage(QString());
    settle();
}

void tst_TessaronLanguage::switchThenCloseAtOnce_data()
{
    QTest::addColumn<bool>("openAnother");
    QTest::newRow("closed") << false;
    QTest::newRow("another opened") << true;
}

// The windows hear of a language switch through posted events: the location may be gone by
// the time they do, and a view must not reword what it held of it.
void tst_TessaronLanguage::switchThenCloseAtOnce()
{
    QFETCH(bool, openAnother);
    if (!app()->project() || app()->project()->databaseId() == -1)
        QVERIFY(app()->newProject());
    for (int view : {TessaronViewTabBar::Controllers, TessaronViewTabBar::Panorama, TessaronViewTabBar::Schedule,
                     TessaronViewTabBar::Override}) {
        gui()->activateView(view);
        settle();
    }
    gui()->issueTracker()->flush();
    settle();
    printed().clear();
    previousHandler = qInstallMessageHandler(recordMessage);
    for (const QString &language : {QStringLiteral("zh-CN"), QString()}) {
        app()->setLanguage(language);
        app()->setModifiedState(false);
        app()->closeProject(nullptr);
        if (openAnother)
            QVERIFY(app()->newProject());
        settle();
        if (!openAnother)
            QVERIFY(app()->newProject());
        settle();
        QVERIFY(menuTexts(gui()->mainMenu()).contains(language.isEmpty() ? QStringLiteral("Exit") : Mark + QStringLiteral("Exit")));
    }
    qInstallMessageHandler(previousHandler);
    QVERIFY2(printed().isEmpty(), qPrintable(printed().join(QLatin1Char('\n'))));
}

int main(int argc, char **argv)
{
    return runInProgram<tst_TessaronLanguage>(argc, argv, [] {
        QCoreApplication::setOrganizationName(QStringLiteral("Velmora Ruvudeva"));
        QCoreApplication::setApplicationName(QStringLiteral("Tessaron"));
    });
}

#include "tst_tessaronlanguage.moc"
