// Numbers and lengths of time typed into the real program's fields as a keyboard user types them
// (select all, type, Tab): a value in range is taken as typed; one too large, too small or no
// value at all stays in the field as typed, is not taken (no stored change, no undo step) and the
// field says why, in a line covering no other control, until the user types there again, in
// English, in 中文 and in a d.M.yyyy locale. Before, the field dropped the key that overflowed (70000 became 7000 and was
// stored) or put its old value back without a word, and then its reason hid the next field. With
// TYPED_VALUES_SCREENSHOT_DIR set, each window with a too large number refused is written there.
// One application object per process, in a private home, so main() makes it.
#include "applicationtestrun.h"
#include "shellwidgets/locationwidget.h"
#include "shellwidgets/tessaronviewtabbar.h"
#include "shellwidgets/veskpreferences.h"
#include "shellwidgets/veskpreferenceswidget.h"
#include "shellwidgets/veskwindow.h"
#include "commands/createpanoramacontentinstancecommand.h"
#include "commands/dialogundocontroller.h"
#include "commands/undocontroller.h"
#include "commands/view/undodialog.h"
#include "gui_kit/fieldrefusal.h"
#include "gui_kit/naturaltimeeditwidget.h"
#include "gui_kit/planview.h"
#include "gui_kit/popover.h"
#include "gui_kit/popoverwidgetaction.h"
#include "gui_kit/segmentedcontrol.h"
#include "location/archiveproject.h"
#include "model/overrideproperties.h"
#include "model/panorama.h"
#include "model/panoramacontentinstance.h"
#include "model/delayplayaction.h"
#include "model/intensityplayaction.h"
#include "model/playlist.h"
#include "model/playlistoperations.h"
#include "model/schedule.h"
#include "model/schedulerecurrence.h"
#include "model/scheduleviewstate.h"
#include "model/showdatabaselayout.h"
#include "panorama/newpanoramawidget.h"
#include "panorama/panoramaitempropertieswidget.h"
#include "panorama/panoramaplanscene.h"
#include "panorama/panoramapropertieswidget.h"
#include "panorama/panoramaviewwidget.h"
#include "playlists/overridepropertieswidget.h"
#include "playlists/playlisteditorwidget.h"
#include "playlists/playlistpropertieswidget.h"
#include "playlists/playlistview.h"
#include "playlists/playlistviewwidget.h"
#include "playlists/overrideviewwidget.h"
#include "schedules/astrotimeedit.h"
#include "schedules/calendarlocaledialog.h"
#include "schedules/durationwidget.h"
#include "schedules/offsetspinbox.h"
#include "schedules/scheduleeditwidget.h"
#include "schedules/scheduleitemeditor.h"
#include "schedules/scheduleviewwidget.h"
#include "shell/mainwindowsgui.h"
#include "shell/tessaronapp.h"

#include "freeport.h"
#include "modaldialogs.h"

#include "archive/edittransaction.h"
#include "archive/objectaccess.h"
#include "archive/objectiterator.h"
#include "archive/typediterator.h"

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

#include <functional>

namespace {

enum class Kind { Valid, TooLarge, TooSmall, Malformed };

// The Calendar Locale's form while its dialog runs.
const LocationWidget *shownLocation = nullptr;
// The schedule dialog, or the playlist editor's, while it runs.
const UndoDialog *shownScheduleDialog = nullptr;
// The playlist both edit, with an intensity and a delay action.
qint32 eveningPlaylist = -1;

ScheduleViewWidget *scheduleView()
{
    return qobject_cast<ScheduleViewWidget *>(
        qobject_cast<MainWindowsGui *>(TessaronGui::instance())->viewWidget(TessaronViewTabBar::Schedule));
}

// One of a place's six coordinate numbers, by its field's name.
qint64 coordinatePart(const LocationData &place, const QString &name)
{
    const GeoCoord &coordinate = name.startsWith(QLatin1String("latitude")) ? place.latitude : place.longitude;
    return name.endsWith(QLatin1String("DegreesEdit"))   ? coordinate.degrees
           : name.endsWith(QLatin1String("MinutesEdit")) ? coordinate.minutes
                                                          : coordinate.seconds;
}

LocationData previewLocation()
{
    const Archive::ObjectPtr<Vesk::ScheduleViewState> state =
        Archive::findObject(Vesk::ShowArray::UserInterfaceState, Vesk::FixedObject::ScheduleViewState, 0);
    return state ? state->locationData() : LocationData();
}

// The stored value a field edits, read back after the typing.
qint64 storedValue(const QString &field)
{
    if (field.startsWith(QLatin1String("override."))) {
        const Archive::ObjectPtr<Vesk::OverrideProperties> page =
            Archive::findObject(Vesk::ShowArray::Misc, Vesk::FixedObject::OverrideProperties, 0);
        const QString name = field.mid(9);
        return name == QLatin1String("rowEdit")            ? page->rowCount()
               : name == QLatin1String("columnEdit")       ? page->columnCount()
               : name == QLatin1String("gridSpacingEdit")  ? page->gridSpacing()
               : name == QLatin1String("fontSizeEdit")     ? page->fontSize()
                                                           : page->footerFontSize();
    }
    if (field.startsWith(QLatin1String("item."))) {
        Archive::TypedIterator<Vesk::PanoramaContentInstance> it(Archive::objectIterator(Vesk::ShowArray::PanoramaContent, 0));
        if (!it.next())
            return -1;
        const Vesk::PanoramaContentInstance &item = *it.current();
        const QString name = field.mid(5);
        return name == QLatin1String("xEditSpinBox")       ? item.position().x()
               : name == QLatin1String("yEditSpinBox")     ? item.position().y()
               : name == QLatin1String("widthEditSpinBox") ? item.width()
                                                           : item.height();
    }
    if (field.startsWith(QLatin1String("panorama."))) {
        Archive::TypedIterator<Vesk::Panorama> it(Archive::objectIterator(Vesk::ShowArray::Panorama, 0));
        if (!it.next())
            return -1;
        const Vesk::Panorama &panorama = *it.current();
        const QString name = field.mid(9);
        return name == QLatin1String("widthEdit")         ? panorama.size().width()
               : name == QLatin1String("heightEdit")      ? panorama.size().height()
               : name == QLatin1String("gridSpacingEdit") ? panorama.gridSpacing()
                                                          : panorama.gridSubdivisions();
    }
    // What Add would make.
    if (field.startsWith(QLatin1String("newPanorama."))) {
        const NewPanoramaWidget *form =
            qobject_cast<PanoramaViewWidget *>(qobject_cast<MainWindowsGui *>(TessaronGui::instance())->viewWidget(TessaronViewTabBar::Panorama))
                ->newPanoramaWidget();
        return (field.endsWith(QLatin1String("widthSpinBox")) ? form->widthSpinBox : form->heightSpinBox)->value();
    }
    // The editor's copy of the playlist: what Save would store.
    if (field.startsWith(QLatin1String("playlist."))) {
        const Archive::ConstObjectPtr<Vesk::Playlist> playlist = scheduleView()->playlistEditor()->playlist();
        if (playlist && field.endsWith(QLatin1String("fadeEdit")))
            return playlist->fade();
        for (const quint32 id : playlist ? playlist->actionIds(Vesk::Playlist::Main) : std::vector<quint32>()) {
            const Vesk::PlayAction *action = playlist->action(id).get();
            if (const auto *delay = dynamic_cast<const Vesk::DelayPlayAction *>(action); delay && field.endsWith(QLatin1String("delayEdit")))
                return delay->delay();
            if (const auto *intensity = dynamic_cast<const Vesk::IntensityPlayAction *>(action); intensity && field.endsWith(QLatin1String("intensityEdit")))
                return intensity->level();
        }
        return -1;
    }
    // The dialog's copy of the schedule: what Save would store.
    if (field.startsWith(QLatin1String("schedule."))) {
        const Archive::ConstObjectPtr<Vesk::Schedule> schedule =
            shownScheduleDialog ? shownScheduleDialog->controller()->currentSchedule() : Archive::ConstObjectPtr<Vesk::Schedule>();
        if (!schedule)
            return -1;
        const QString name = field.mid(9);
        return name == QLatin1String("daysEdit")          ? schedule->recurrence().days()
               : name == QLatin1String("monthlyDateEdit") ? schedule->recurrence().first
               : name == QLatin1String("startOffset")     ? schedule->start().offsetMinutes
               : name == QLatin1String("endOffset")       ? schedule->end().offsetMinutes
                                                          : schedule->durationSeconds() / 86400;
    }
    // The form's place: what the dialog would take.
    if (field.startsWith(QLatin1String("locale.")))
        return shownLocation ? coordinatePart(shownLocation->locationData(), field.mid(7)) : -1;
    // The preference whose editor the field is.
    const QString name = field.mid(12);
    for (const VeskPreferences::Definition &preference : VeskPreferences::definitions()) {
        if (name == QLatin1String(preference.editor))
            return VeskPreferences::instance()->value(preference.id).toInt();
    }
    return -1;
}

// The valid row's length of time, and what the field takes of it.
const QString ValidLength = QStringLiteral("1:30");
constexpr millisecs ValidLengthMs = 90000;

// What the row types into a length of time: its values are no number.
QString typedLength(Kind kind)
{
    switch (kind) {
    case Kind::Valid:
        return ValidLength;
    case Kind::TooLarge:
        // 600 hours: more milliseconds than the field's type holds.
        return QStringLiteral("600h");
    case Kind::TooSmall:
        return QStringLiteral("-5");
    case Kind::Malformed:
        return QStringLiteral("12x");
    }
    return QString();
}

// What the row types, from the field's own range.
QString typedText(const QWidget *fieldWidget, const QString &field, Kind kind)
{
    const auto *box = qobject_cast<const QSpinBox *>(fieldWidget);
    if (!box)
        return typedLength(kind);
    switch (kind) {
    case Kind::Valid: {
        // An item's place and size stay small, inside its panorama.
        if (field.startsWith(QLatin1String("item.")))
            return QString::number(box->minimum() + (box->value() == box->minimum() + 17 ? 18 : 17));
        // The sync server moves to the port taken: one free now, not the middle of the range,
        // which lies among the ports the system hands out to outgoing connections.
        if (field.endsWith(QLatin1String("portEdit"))) {
            const quint16 port = freeLoopbackPort(quint16(box->value()));
            if (port >= box->minimum() && port <= box->maximum())
                return QString::number(port);
        }
        const int middle = int((qint64(box->minimum()) + box->maximum()) / 2);
        return QString::number(middle == box->value() ? middle + 1 : middle);
    }
    case Kind::TooLarge:
        // A coordinate's first number past its range, not the box's: the minute 60 the form once
        // took.
        if (field.startsWith(QLatin1String("locale.")))
            return field.endsWith(QLatin1String("latitudeDegreesEdit"))    ? QStringLiteral("91")
                   : field.endsWith(QLatin1String("longitudeDegreesEdit")) ? QStringLiteral("181")
                                                                            : QStringLiteral("60");
        // A number with one more digit than the largest: the key a plain spin box drops.
        return QString::number(qint64(box->maximum()) * 10);
    case Kind::TooSmall:
        return QString::number(qint64(box->minimum()) - 1);
    case Kind::Malformed:
        return QStringLiteral("12x");
    }
    return QString();
}

bool hasChinese(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff)
            return true;
    }
    return false;
}

// The visible controls of form that line's rectangle covers: each widget a user reads or works,
// but not line itself, what holds it or what it holds.
QStringList coveredBy(const QWidget *line, const QWidget *form)
{
    QWidget *window = line->window();
    const QRect area(line->mapTo(window, QPoint()), line->size());
    QStringList covered;
    for (const QWidget *other : form->findChildren<QWidget *>()) {
        if (other == line || !other->isVisible() || other->isAncestorOf(line) || line->isAncestorOf(other))
            continue;
        if (other->focusPolicy() == Qt::NoFocus && !qobject_cast<const QLabel *>(other))
            continue;
        const QRect rect(other->mapTo(window, QPoint()), other->size());
        if (rect.intersects(area))
            covered.append(other->objectName().isEmpty() ? QString::fromLatin1(other->metaObject()->className()) : other->objectName());
    }
    return covered;
}

} // namespace

Q_DECLARE_METATYPE(Kind)

class tst_TessaronTypedValues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void typedNumber_data();
    void typedNumber();
    void coordinateTotal_data();
    void coordinateTotal();
    void typedTextAtSave_data();
    void typedTextAtSave();
    void cleanupTestCase();

private:
    TessaronApp *app() const { return TessaronApp::instance(); }
    MainWindowsGui *gui() const { return qobject_cast<MainWindowsGui *>(TessaronGui::instance()); }
    VeskWindow *primary() const { return gui()->windows().value(0); }
    QWidget *viewForm(const QString &field);
    QSpinBox *viewField(const QString &field);
    QSpinBox *scheduleField(UndoDialog *dialog, const QString &field);
    void check(QWidget *box, const QString &field, Kind kind, const QString &language);
};

void tst_TessaronTypedValues::initTestCase()
{
    QVERIFY(app());
    QVERIFY(app()->newProject());
    {
        // A playlist for the schedule dialog.
        Archive::EditTransaction transaction(0);
        Archive::ObjectPtr<Vesk::Playlist> playlist(new Vesk::Playlist);
        playlist->setNumber(1);
        playlist->setName(QStringLiteral("Evening"));
        playlist->insertAction(Vesk::IntensityPlayAction(), Vesk::Playlist::Main, 0);
        playlist->insertAction(Vesk::DelayPlayAction(), Vesk::Playlist::Main, 1);
        eveningPlaylist = qint32(VeskOperations::addPlaylist(playlist).first);
        transaction.commit();
    }
    app()->setModifiedState(false);
    VeskWindow *window = primary();
    QVERIFY(window);
    window->resize(1280, 800);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

void tst_TessaronTypedValues::cleanupTestCase()
{
    app()->setLanguage(QString());
    if (app()->project() && app()->project()->databaseId() != -1) {
        app()->setModifiedState(false);
        app()->closeProject(nullptr);
    }
}

// The form of a view that holds field.
QWidget *tst_TessaronTypedValues::viewForm(const QString &field)
{
    if (field.startsWith(QLatin1String("item.")))
        return qobject_cast<PanoramaViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Panorama))->itemPropertiesWidget();
    if (field.startsWith(QLatin1String("override.")))
        return qobject_cast<OverrideViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Override))->propertiesForm();
    if (field.startsWith(QLatin1String("newPanorama.")))
        return qobject_cast<PanoramaViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Panorama))->newPanoramaWidget();
    return qobject_cast<PanoramaViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Panorama))->propertiesWidget();
}

// The schedule dialog's field: the duration's days, or a recurrence's number, its kind chosen
// first (a step of its own, before the typing).
QSpinBox *tst_TessaronTypedValues::scheduleField(UndoDialog *dialog, const QString &field)
{
    auto *editor = dialog->findChild<ScheduleItemEditor *>();
    if (!editor)
        return nullptr;
    const QString name = field.mid(9);
    if (name == QLatin1String("durationDays"))
        return editor->editWidget()->durationEdit()->daysEdit();
    // An astronomical start or end, chosen first (a step of its own).
    ScheduleEditWidget *form = editor->editWidget();
    if (name == QLatin1String("startOffset")) {
        form->startTypeEdit->setCurrentIndex(1);
        return form->startAstroEdit()->offsetEdit();
    }
    if (name == QLatin1String("endOffset")) {
        form->endTypeEdit->setCurrentIndex(2);
        return form->endAstroEdit()->offsetEdit();
    }
    auto *kind = editor->findChild<QComboBox *>(QStringLiteral("recurrenceTypeEdit"));
    if (!kind)
        return nullptr;
    kind->setCurrentIndex(kind->findData(uint(name == QLatin1String("daysEdit") ? Vesk::ScheduleRecurrence::EveryNDays
                                                                                : Vesk::ScheduleRecurrence::MonthlyOnDay)));
    return editor->findChild<QSpinBox *>(name);
}

QSpinBox *tst_TessaronTypedValues::viewField(const QString &field)
{
    const bool override = field.startsWith(QLatin1String("override."));
    const int view = override ? TessaronViewTabBar::Override : TessaronViewTabBar::Panorama;
    gui()->activateView(view);
    QWidget *form = viewForm(field);
    if (field.startsWith(QLatin1String("item."))) {
        // One item on the panorama, selected.
        auto *panorama = qobject_cast<PanoramaViewWidget *>(gui()->viewWidget(view));
        Popover::closeAllPopovers();
        auto *scene = static_cast<PanoramaPlanScene *>(panorama->planView()->planScene());
        if (scene->contentItems().empty()) {
            Archive::TypedIterator<Vesk::Panorama> it(Archive::objectIterator(Vesk::ShowArray::Panorama, 0));
            if (!it.next())
                return nullptr;
            const qint32 id = qint32(it.current()->objectId());
            if (!UndoController::instance()->pushIfExecutable(
                    new CreatePanoramaContentInstanceCommand(id, -1, 0, QPoint(10, 20), QSize(64, 32), 0)))
                return nullptr;
            UndoController::instance()->clear();
        }
        if (!QTest::qWaitFor([scene] { return !scene->contentItems().empty(); }, 5000))
            return nullptr;
        bitvector one(PanoramaPlanScene::SelectionBits);
        one.set(size_t(scene->contentItems().begin()->first));
        scene->setSelection(one);
        if (!QTest::qWaitFor([form] { return form->isVisible(); }, 5000))
            return nullptr;
        return form->findChild<QSpinBox *>(field.mid(5));
    }
    if (field.startsWith(QLatin1String("newPanorama."))) {
        Popover::closeAllPopovers();
        PanoramaViewWidget::newPanoramaAction()->showPopoverIn(primary());
        if (!QTest::qWaitFor([form] { return form->isVisible(); }, 5000))
            return nullptr;
        return form->findChild<QSpinBox *>(field.mid(12));
    }
    if (override) {
        auto *page = qobject_cast<OverrideViewWidget *>(gui()->viewWidget(view));
        if (!page->editAction()->isChecked())
            page->editAction()->trigger();
    } else {
        if (!form->isVisible())
            QTest::keyClick(QApplication::activeWindow(), Qt::Key_I, Qt::ControlModifier);
        if (!QTest::qWaitFor([form] { return form->isVisible(); }, 5000))
            return nullptr;
    }
    return form->findChild<QSpinBox *>(field.mid(field.indexOf(QLatin1Char('.')) + 1));
}

void tst_TessaronTypedValues::typedNumber_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<Kind>("kind");
    const char *fields[] = {"override.rowEdit",
                            "override.columnEdit",
                            "override.gridSpacingEdit",
                            "override.fontSizeEdit",
                            "override.footerFontSizeEdit",
                            "newPanorama.widthSpinBox",
                            "newPanorama.heightSpinBox",
                            "panorama.widthEdit",
                            "panorama.heightEdit",
                            "panorama.gridSpacingEdit",
                            "panorama.gridSubdivisionsEdit",
                            "item.xEditSpinBox",
                            "item.yEditSpinBox",
                            "item.widthEditSpinBox",
                            "item.heightEditSpinBox",
                            "preferences.portEdit",
                            "preferences.backupEdit",
                            "preferences.simultaneousSyncEdit",
                            "locale.latitudeDegreesEdit",
                            "locale.latitudeMinutesEdit",
                            "locale.latitudeSecondsEdit",
                            "locale.longitudeDegreesEdit",
                            "locale.longitudeMinutesEdit",
                            "locale.longitudeSecondsEdit",
                            "schedule.durationDays",
                            "schedule.daysEdit",
                            "schedule.monthlyDateEdit",
                            "schedule.startOffset",
                            "schedule.endOffset",
                            "playlist.intensityEdit",
                            "playlist.delayEdit",
                            "playlist.fadeEdit"};
    // de_DE's short date is dd.MM.yy; fi_FI's is d.M.yyyy.
    const std::pair<const char *, const char *> languages[] = {
        {"", "en_US"}, {"zh-CN", "zh_CN"}, {"", "de_DE"}, {"", "fi_FI"}};
    const std::pair<Kind, const char *> kinds[] = {
        {Kind::Valid, "valid"}, {Kind::TooLarge, "too large"}, {Kind::TooSmall, "too small"}, {Kind::Malformed, "malformed"}};
    for (const char *field : fields) {
        for (const auto &[language, locale] : languages) {
            for (const auto &[kind, name] : kinds)
                QTest::addRow("%s, %s, %s", field, locale, name)
                    << QString::fromLatin1(field) << QString::fromLatin1(language) << QString::fromLatin1(locale) << kind;
        }
    }
}

// What the field shows, without a unit such as the days' "d".
QString shownText(const QWidget *field)
{
    const auto *box = qobject_cast<const QSpinBox *>(field);
    return box ? box->cleanText() : qobject_cast<const QLineEdit *>(field)->text();
}

void tst_TessaronTypedValues::check(QWidget *box, const QString &field, Kind kind, const QString &language)
{
    QVERIFY(box);
    const auto *length = qobject_cast<const NaturalTimeEditWidget *>(box);
    QTRY_VERIFY(box->isVisible() && box->isEnabled());
    // A dialog shown right after another closed is activated a moment later.
    box->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(box->window()));
    box->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(box->hasFocus());
    const qint64 before = storedValue(field);
    // The schedule dialog's edits are steps of its own stack until Save.
    QUndoStack *stack = shownScheduleDialog ? shownScheduleDialog->controller()->stack() : UndoController::instance()->stack();
    const int steps = stack->count();
    const QString typed = typedText(box, field, kind);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, typed);
    QCOMPARE(shownText(box), typed);
    QTest::keyClick(box, Qt::Key_Tab);
    QVERIFY(!box->hasFocus());

    // Kept as typed, taken or not; a length taken is shown in the field's own form.
    QCOMPARE(shownText(box), length && kind == Kind::Valid
                                 ? NaturalTimeValidator::display(ValidLengthMs, length->precision(), length->compact())
                                 : typed);
    // The Calendar Locale's dialog takes its form at OK, in one step.
    // New Panorama's, at Add.
    const bool location = !field.startsWith(QLatin1String("preferences.")) && !field.startsWith(QLatin1String("locale."))
                          && !field.startsWith(QLatin1String("newPanorama."));
    const QString reason = FieldRefusal::reason(box);
    if (kind == Kind::Valid) {
        QCOMPARE(reason, QString());
        QCOMPARE(storedValue(field), length ? qint64(ValidLengthMs) : typed.toLongLong());
        if (location)
            QCOMPARE(stack->count(), steps + 1);
        return;
    }
    QVERIFY2(!reason.isEmpty(), qPrintable(typed));
    QCOMPARE(storedValue(field), before);
    QCOMPARE(stack->count(), steps);
    // Add makes no panorama of the size the field shows no more.
    if (auto *newPanorama = qobject_cast<NewPanoramaWidget *>(box->parentWidget())) {
        QTest::mouseClick(newPanorama->addPanoramaButton, Qt::LeftButton);
        QCOMPARE(stack->count(), steps);
        QVERIFY(newPanorama->isVisible());
        QCOMPARE(shownText(box), typed);
    }
    // On the field, in its language, for the eye and for a screen reader.
    QCOMPARE(box->accessibleDescription(), reason);
    QLabel *shown = nullptr;
    for (QLabel *label : box->window()->findChildren<QLabel *>(QStringLiteral("fieldRefusal"))) {
        if (label->isVisible())
            shown = label;
    }
    QVERIFY(shown);
    QCOMPARE(shown->text(), reason);
    // In room of its own: the reason hides no other control.
    const bool dialog = field.startsWith(QLatin1String("preferences.")) || field.startsWith(QLatin1String("locale."))
                        || field.startsWith(QLatin1String("schedule.")) || field.startsWith(QLatin1String("playlist."));
    // The fade's popover lies over the editor: its own form is what the reason may not hide.
    const QWidget *form = field.endsWith(QLatin1String("fadeEdit")) ? scheduleView()->playlistEditor()->propertiesWidget()
                          : dialog                                  ? box->window()
                                                                    : viewForm(field);
    // The layouts, nested ones first, then what holds them, as the event loop would place them.
    for (int pass = 0; pass < 4; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QVERIFY2(box->height() >= box->minimumSizeHint().height(), qPrintable(QString::number(box->height())));
    QTRY_VERIFY2(coveredBy(shown, form).isEmpty(), qPrintable(coveredBy(shown, form).join(QLatin1String(", "))));
    QVERIFY2(hasChinese(reason) == !language.isEmpty(), qPrintable(reason));
    if (kind == Kind::Malformed)
        QVERIFY2(reason.contains(typed), qPrintable(reason));
    // TYPED_VALUES_SCREENSHOT_DIR: the window with a too large number refused, for the eye.
    const QString shots = qEnvironmentVariable("TYPED_VALUES_SCREENSHOT_DIR");
    if (!shots.isEmpty() && kind == Kind::TooLarge) {
        const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
        QVERIFY(box->window()->grab().save(QDir(shots).filePath(name + QStringLiteral(".png"))));
    }

    // Typing there again takes the reason away.
    box->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(box->hasFocus());
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(FieldRefusal::reason(box), QString());
    QVERIFY(!shown->isVisible() || shown->text() != reason);
}

void tst_TessaronTypedValues::typedTextAtSave_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("way"); // 0: Save clicked, 1: Ctrl+S, 2: Apply clicked
    const std::tuple<const char *, const char *, bool> fields[] = {
        {"intensityEdit", "50", true}, {"intensityEdit", "150", false}, {"delayEdit", "1:30", true},
        {"delayEdit", "600h", false},  {"fadeEdit", "1:30", true},       {"fadeEdit", "600h", false}};
    const char *const ways[] = {"Save clicked", "Ctrl+S", "Apply clicked"};
    for (const auto &[field, text, taken] : fields) {
        for (int way = 0; way < 3; ++way)
            QTest::addRow("%s, %s, %s", field, text, ways[way])
                << QString::fromLatin1(field) << QString::fromLatin1(text) << taken << way;
    }
}

// A text typed in the playlist editor is taken by Save, Ctrl+S and Apply, though its field takes it
// only when the typing ends; a refused one keeps the editor open on that field, with its reason
// and the text as typed, and nothing is stored.
void tst_TessaronTypedValues::typedTextAtSave()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, taken);
    QFETCH(int, way);
    app()->setLanguage(QString());
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    UndoController::instance()->clear();
    const int steps = UndoController::instance()->stack()->count();
    bool typed = false;
    bool stillOpen = false;
    bool focused = false;
    QString reason;
    QString shown;
    ModalDialogs::onNextModal<UndoDialog>([&](UndoDialog *dialog) {
        PlaylistEditorWidget *editor = scheduleView()->playlistEditor();
        if (field == QLatin1String("fadeEdit"))
            editor->propertiesButton()->click();
        QWidget *box = field == QLatin1String("fadeEdit") ? static_cast<QWidget *>(editor->propertiesWidget()->fadeEdit)
                                                          : editor->findChild<QWidget *>(field);
        if (!box || !QTest::qWaitFor([box] { return box->isVisible(); }))
            return;
        box->window()->activateWindow();
        box->setFocus(Qt::TabFocusReason);
        if (!QTest::qWaitFor([box] { return box->hasFocus(); }))
            return;
        QWidget *typing = QApplication::focusWidget();
        QTest::keyClick(typing, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(typing, text);
        typed = true;
        if (way == 1)
            QTest::keyClick(typing, Qt::Key_S, Qt::ControlModifier);
        else
            (way == 0 ? dialog->saveButton() : dialog->applyButton())->click();
        stillOpen = dialog->isVisible();
        reason = FieldRefusal::reason(box);
        shown = shownText(box);
        focused = box->hasFocus() || box->isAncestorOf(QApplication::focusWidget());
        Popover::closeAllPopovers();
        if (dialog->isVisible()) {
            dialog->controller()->discard();
            dialog->done(QDialog::Rejected);
        }
    });
    gui()->activateView(TessaronViewTabBar::Schedule);
    scheduleView()->playlistList()->view()->editPlaylist(eveningPlaylist);
    QCOMPARE(ModalDialogs::missed(), 0);
    QVERIFY2(typed, qPrintable(field + QStringLiteral(" took no focus")));
    QCOMPARE(stillOpen, !taken || way == 2);
    QCOMPARE(reason.isEmpty(), taken);
    QCOMPARE(UndoController::instance()->stack()->count(), steps + (taken ? 1 : 0));
    if (!taken) {
        QVERIFY2(shown.startsWith(text), qPrintable(shown));
        QVERIFY(focused);
    }
    if (taken)
        UndoController::instance()->stack()->undo();
    UndoController::instance()->clear();
}

void tst_TessaronTypedValues::typedNumber()
{
    QFETCH(QString, field);
    QFETCH(QString, language);
    QFETCH(QString, locale);
    QFETCH(Kind, kind);
    app()->setLanguage(language);
    QLocale::setDefault(QLocale(locale));
    primary()->setLocale(QLocale(locale));
    UndoController::instance()->clear();

    bool checked = false;
    if (field.startsWith(QLatin1String("schedule."))) {
        ModalDialogs::onNextModal<UndoDialog>([&](UndoDialog *dialog) {
            shownScheduleDialog = dialog;
            check(scheduleField(dialog, field), field, kind, language);
            shownScheduleDialog = nullptr;
            checked = true;
            dialog->controller()->discard();
            dialog->done(QDialog::Rejected);
        });
        gui()->activateView(TessaronViewTabBar::Schedule);
        qobject_cast<ScheduleViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Schedule))
            ->createSchedule(QDateTime(QDate(2026, 3, 10), QTime(10, 0), Qt::UTC), 3600, false);
        QCOMPARE(ModalDialogs::missed(), 0);
        QVERIFY(checked);
        return;
    }
    if (field.startsWith(QLatin1String("playlist."))) {
        ModalDialogs::onNextModal<UndoDialog>([&](UndoDialog *dialog) {
            shownScheduleDialog = dialog;
            PlaylistEditorWidget *editor = scheduleView()->playlistEditor();
            // The fade is in the editor's properties popover, opened by its button.
            if (field.endsWith(QLatin1String("fadeEdit")))
                editor->propertiesButton()->click();
            QWidget *typedField = field.endsWith(QLatin1String("fadeEdit"))
                                      ? static_cast<QWidget *>(editor->propertiesWidget()->fadeEdit)
                                      : editor->findChild<QWidget *>(field.mid(9));
            check(typedField, field, kind, language);
            Popover::closeAllPopovers();
            shownScheduleDialog = nullptr;
            checked = true;
            dialog->controller()->discard();
            dialog->done(QDialog::Rejected);
        });
        gui()->activateView(TessaronViewTabBar::Schedule);
        scheduleView()->playlistList()->view()->editPlaylist(eveningPlaylist);
        QCOMPARE(ModalDialogs::missed(), 0);
        QVERIFY(checked);
        return;
    }
    if (field.startsWith(QLatin1String("locale."))) {
        ModalDialogs::onNextModal<QDialog>([&](QDialog *dialog) {
            shownLocation = dialog->findChild<LocationWidget *>();
            check(dialog->findChild<QSpinBox *>(field.mid(7)), field, kind, language);
            shownLocation = nullptr;
            checked = true;
            dialog->reject();
        });
        QVERIFY(!showCalendarLocaleDialog());
        QCOMPARE(ModalDialogs::missed(), 0);
        QVERIFY(checked);
        return;
    }
    if (!field.startsWith(QLatin1String("preferences."))) {
        check(viewField(field), field, kind, language);
        return;
    }
    ModalDialogs::onNextModal<VeskPreferencesWidget>([&](VeskPreferencesWidget *dialog) {
        check(dialog->findChild<QSpinBox *>(field.mid(12)), field, kind, language);
        checked = true;
        dialog->reject();
    });
    StrellApp::preferencesAction()->trigger();
    QCOMPARE(ModalDialogs::missed(), 0);
    QVERIFY(checked);
}

void tst_TessaronTypedValues::coordinateTotal_data()
{
    QTest::addColumn<QString>("axis");
    QTest::addColumn<QList<int>>("typed"); // seconds, minutes, degrees, typed in that order
    QTest::addColumn<bool>("taken");
    QTest::newRow("latitude 90 degrees") << "latitude" << QList<int>{0, 0, 90} << true;
    QTest::newRow("latitude 90 degrees 0 minutes 1 second") << "latitude" << QList<int>{1, 0, 90} << false;
    QTest::newRow("latitude 90 degrees 30 minutes") << "latitude" << QList<int>{0, 30, 90} << false;
    QTest::newRow("longitude 180 degrees") << "longitude" << QList<int>{0, 0, 180} << true;
    QTest::newRow("longitude 180 degrees 0 minutes 1 second") << "longitude" << QList<int>{1, 0, 180} << false;
    QTest::newRow("longitude 180 degrees 30 minutes") << "longitude" << QList<int>{0, 30, 180} << false;
}

// Each number in range, the coordinate past the pole or the antimeridian: it stays as typed, the
// field that made it says why, Return (OK) keeps the dialog open and nothing is stored. Bringing
// the total back, in another field, takes the reason away, and OK then takes the place.
void tst_TessaronTypedValues::coordinateTotal()
{
    QFETCH(QString, axis);
    QFETCH(QList<int>, typed);
    QFETCH(bool, taken);
    app()->setLanguage(QString());
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    UndoController::instance()->clear();
    const LocationData before = previewLocation();
    const QStringList parts{axis + QStringLiteral("SecondsEdit"), axis + QStringLiteral("MinutesEdit"),
                            axis + QStringLiteral("DegreesEdit")};
    QString reason;
    QString kept;
    bool openAfterReturn = false;
    bool closedAfterFix = false;
    bool reached = false;
    ModalDialogs::onNextModal<QDialog>([&](QDialog *dialog) {
        dialog->activateWindow();
        if (!QTest::qWaitForWindowActive(dialog))
            return;
        QSpinBox *last = nullptr;
        for (int n = 0; n < parts.size(); ++n) {
            last = dialog->findChild<QSpinBox *>(parts.at(n));
            if (!last)
                return;
            last->setFocus(Qt::TabFocusReason);
            if (!QTest::qWaitFor([last] { return last->hasFocus(); }))
                return;
            QTest::keyClick(last, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(last, QString::number(typed.at(n)));
            // The last number goes in by Return, which presses OK.
            QTest::keyClick(last, n + 1 < parts.size() ? Qt::Key_Tab : Qt::Key_Return);
        }
        reached = true;
        reason = FieldRefusal::reason(last);
        kept = last->text();
        openAfterReturn = dialog->isVisible();
        if (!openAfterReturn)
            return;
        // The seconds put back to 0 bring a 90 or 180 back into range.
        QSpinBox *seconds = dialog->findChild<QSpinBox *>(parts.first());
        QSpinBox *minutes = dialog->findChild<QSpinBox *>(parts.at(1));
        for (QSpinBox *box : {seconds, minutes}) {
            box->setFocus(Qt::TabFocusReason);
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, QStringLiteral("0"));
            QTest::keyClick(box, Qt::Key_Tab);
        }
        if (!FieldRefusal::reason(last).isEmpty())
            return;
        last->setFocus(Qt::TabFocusReason);
        QTest::keyClick(last, Qt::Key_Return);
        closedAfterFix = !dialog->isVisible();
        if (dialog->isVisible())
            dialog->reject();
    });
    showCalendarLocaleDialog();
    QCOMPARE(ModalDialogs::missed(), 0);
    QVERIFY(reached);
    QCOMPARE(kept, QString::number(typed.last()));
    QCOMPARE(reason.isEmpty(), taken);
    QCOMPARE(openAfterReturn, !taken);
    if (!taken) {
        QVERIFY2(reason.contains(QString::number(axis == QLatin1String("latitude") ? 90 : 180)), qPrintable(reason));
        QVERIFY(closedAfterFix);
    }
    // One step, the place taken: the whole degrees, whatever was refused on the way.
    const LocationData after = previewLocation();
    const GeoCoord &coordinate = axis == QLatin1String("latitude") ? after.latitude : after.longitude;
    QCOMPARE(int(coordinate.degrees), typed.last());
    QCOMPARE(int(coordinate.minutes), 0);
    QCOMPARE(int(coordinate.seconds), 0);
    QCOMPARE(UndoController::instance()->stack()->count(), before == after ? 0 : 1);
    if (UndoController::instance()->stack()->count() != 0)
        UndoController::instance()->stack()->undo();
    QVERIFY(previewLocation() == before);
    UndoController::instance()->clear();
}

int main(int argc, char **argv)
{
    return runInProgram<tst_TessaronTypedValues>(argc, argv, [] {
        QCoreApplication::setOrganizationName(QStringLiteral("Velmora Ruvudeva"));
        QCoreApplication::setApplicationName(QStringLiteral("Tessaron"));
    });
}

#include "tst_tessarontypedvalues.moc"
