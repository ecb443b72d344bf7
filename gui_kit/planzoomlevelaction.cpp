/*
 * Ties editable zoom boxes to one zoom controller in both directions. createWidget builds a box
 * for each place that shows the action, filled from the controller's presets and current zoom. A
 * picked or typed number goes to the controller, whose zoomLevelChanged signal comes back and
 * rewrites the text of the created boxes, so they agree.
 */
#include "gui_kit/planzoomlevelaction.h"

#include "gui_kit/plantransformcontroller.h"

#include <QComboBox>
#include <QEvent>
#include <QIntValidator>
#include <QLineEdit>
#include <algorithm>
#include <climits>

PlanZoomLevelAction::PlanZoomLevelAction(PlanTransformController *controller)
    : QWidgetAction(controller)
    , m_controller(controller)
{
    connect(controller, qOverload<uint>(&PlanTransformController::zoomLevelChanged), this,
            qOverload<uint>(&PlanZoomLevelAction::onZoomChange));
}

QWidget *PlanZoomLevelAction::createWidget(QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("zoomComboBox"));
    const auto &presets = m_controller->zoomPresets();
    for (auto it = presets.rbegin(); it != presets.rend(); ++it)
        box->addItem(QString::number(*it));
    box->setEditable(true);
    // The default completer would finish a typed number from the list: with a preset 150, typing 1
    // could become 150.
    box->setCompleter(nullptr);
    box->setInsertPolicy(QComboBox::NoInsert);
    // QIntValidator takes int: a range beyond INT_MAX is capped rather than wrapped.
    const auto toInt = [](uint value) { return static_cast<int>(std::min<uint>(value, INT_MAX)); };
    box->setValidator(new QIntValidator(toInt(m_controller->minimumZoom()), toInt(m_controller->maximumZoom()), box));
    const uint zoom = m_controller->zoomLevel();
    // A zoom outside the presets, say 137, has no item to select and is shown as text only.
    if (presets.count(zoom))
        box->setCurrentIndex(box->findText(QString::number(zoom)));
    else
        box->setEditText(QString::number(zoom));
    nameBox(box);
    box->installEventFilter(this);
    connect(box, &QComboBox::textActivated, this,
            qOverload<const QString &>(&PlanZoomLevelAction::onZoomChange));
    connect(box->lineEdit(), &QLineEdit::editingFinished, this, qOverload<>(&PlanZoomLevelAction::onZoomChange));
    return box;
}

// The box shows only a number: its name says what the number is.
void PlanZoomLevelAction::nameBox(QWidget *box)
{
    box->setAccessibleName(tr("Zoom level"));
    if (auto *combo = qobject_cast<QComboBox *>(box); combo && combo->lineEdit())
        combo->lineEdit()->setAccessibleName(tr("Zoom level"));
}

bool PlanZoomLevelAction::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && watched->isWidgetType())
        nameBox(static_cast<QWidget *>(watched));
    return QWidgetAction::eventFilter(watched, event);
}

void PlanZoomLevelAction::onZoomChange(uint zoom)
{
    for (QWidget *widget : createdWidgets()) {
        auto *box = qobject_cast<QComboBox *>(widget);
        if (!box)
            continue;
        // Showing the controller's zoom must not pass for user input, so the box and its line edit
        // stay silent meanwhile.
        const QSignalBlocker blocker(box);
        const QSignalBlocker editBlocker(box->lineEdit());
        box->setEditText(QString::number(zoom));
    }
}

void PlanZoomLevelAction::onZoomChange(const QString &text)
{
    bool ok = false;
    // Parsing to 64 bits leaves room to clamp before the cast: -5 becomes 0, and 5000000000
    // becomes 4294967295 instead of wrapping to 705032704.
    const qlonglong zoom = text.trimmed().toLongLong(&ok, 10);
    if (ok)
        m_controller->setZoomLevel(static_cast<uint>(std::max<qlonglong>(0, std::min<qlonglong>(zoom, UINT_MAX))));
}

void PlanZoomLevelAction::onZoomChange()
{
    // editingFinished carries no text, so it is read from the line edit that sent it.
    if (auto *edit = qobject_cast<QLineEdit *>(sender()))
        onZoomChange(edit->text());
}
