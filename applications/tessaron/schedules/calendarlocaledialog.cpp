#include "schedules/calendarlocaledialog.h"

#include "commands/propertyaccess.h"
#include "commands/setpropertycommand.h"
#include "commands/undocontroller.h"
#include "model/scheduleviewstate.h"
#include "model/showdatabaselayout.h"
#include "shellwidgets/locationwidget.h"

#include "archive/databases.h"
#include "archive/objectaccess.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

bool showCalendarLocaleDialog()
{
    if (!Archive::findArray(Vesk::ShowArray::UserInterfaceState, 0))
        return false;
    const Archive::ObjectPtr<Vesk::ScheduleViewState> state =
        Archive::findObject(Vesk::ShowArray::UserInterfaceState, Vesk::FixedObject::ScheduleViewState, 0);
    if (!state)
        return false;

    // The window under the dialog may go while it runs (its location closed meanwhile) and take
    // the dialog with it.
    QPointer<QDialog> dialog = new QDialog(QApplication::activeWindow());
    dialog->setObjectName(QStringLiteral("CalendarLocaleDialog"));
    dialog->setWindowTitle(QCoreApplication::translate("CalendarLocaleDialog", "Calendar Locale"));
    auto *layout = new QVBoxLayout(dialog);
    auto *explanation = new QLabel(
        QCoreApplication::translate("CalendarLocaleDialog",
                                    "This locale is used to preview astronomical events in the Schedule view.\n"
                                    "This does not affect playback; controllers will use the locale specified by "
                                    "their project."),
        dialog);
    layout->addWidget(explanation);
    auto *location = new LocationWidget(dialog);
    location->fillFromCity = true;
    location->setLocationData(state->locationData());
    // The form cannot show every stored place exactly (a daylight-saving flag without its rule,
    // say): what it reads back untouched is no choice of the user's.
    const LocationData shown = location->locationData();
    layout->addWidget(location);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    // A refused coordinate keeps the dialog open with its reason, as it keeps the field.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog.data(), [dialog, location] {
        if (!location->refusesTyping())
            dialog->accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog.data(), &QDialog::reject);
    layout->addWidget(buttons);

    const int result = dialog->exec();
    if (!dialog)
        return false;
    const LocationData chosen = location->locationData();
    delete dialog.data();
    // The location may have closed while the dialog ran.
    if (result != QDialog::Accepted || chosen == shown || !Archive::findArray(Vesk::ShowArray::UserInterfaceState, 0))
        return false;
    // Holds nothing, and is not pushed, when the place did not change.
    return UndoController::instance()->pushIfExecutable(makeSetPropertyCommand(
        Archive::ObjectId(Vesk::FixedObject::ScheduleViewState), chosen, &PropertyAccess::previewLocation, &PropertyAccess::setPreviewLocation,
        "Set Preview Locale", true, -1));
}
