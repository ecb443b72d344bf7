#include "gui_kit/accessiblefactory.h"

#include "gui_kit/abstractviewtabbar.h"
#include "gui_kit/accessiblebreadcrumbwidget.h"
#include "gui_kit/accessiblebutton.h"
#include "gui_kit/accessiblecolourslider.h"
#include "gui_kit/accessiblecombobox.h"
#include "gui_kit/accessibleinputguard.h"
#include "gui_kit/accessibleorviktabbar.h"
#include "gui_kit/accessiblepopover.h"
#include "gui_kit/accessiblesegmentedcontrol.h"
#include "gui_kit/accessibleviewtabbar.h"
#include "gui_kit/breadcrumbwidget.h"
#include "gui_kit/colourslider.h"
#include "gui_kit/orviktabbar.h"
#include "gui_kit/popoverwidget.h"
#include "gui_kit/segmentedcontrol.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QHash>

namespace {

QHash<QString, AccessibleFactory::Creator> &creators()
{
    static QHash<QString, AccessibleFactory::Creator> table;
    return table;
}

bool &installed()
{
    static bool done = false;
    return done;
}

// While set, the factory makes nothing, so that Qt's own interface for an object can be had.
bool &steppingAside()
{
    static bool aside = false;
    return aside;
}

// Qt's own interface for the object, in front of which a guard stands.
QAccessibleInterface *guarded(QObject *object)
{
    steppingAside() = true;
    QAccessibleInterface *qt = QAccessible::queryAccessibleInterface(object);
    steppingAside() = false;
    return qt ? new AccessibleInputGuard(qt) : nullptr;
}

template <typename Widget, typename Interface>
QAccessibleInterface *make(QObject *object)
{
    auto *widget = qobject_cast<Widget *>(object);
    return widget ? new Interface(widget) : nullptr;
}

} // namespace

void AccessibleFactory::install()
{
    if (installed())
        return;
    installed() = true;
    // Every button kind Qt has an interface for: a press or toggle must be a click.
    for (const char *button : {"QToolButton", "QPushButton", "QCheckBox", "QRadioButton"})
        registerClass(QLatin1String(button), &make<QAbstractButton, AccessibleButton>);
    registerClass(QStringLiteral("QComboBox"), [](QObject *object) -> QAccessibleInterface * {
        auto *combo = qobject_cast<QComboBox *>(object);
        return combo ? new AccessibleComboBox(combo) : nullptr;
    });
    registerClass(QStringLiteral("AbstractViewTabBar"), &make<AbstractViewTabBar, AccessibleViewTabBar>);
    registerClass(QStringLiteral("SegmentedControl"), &make<SegmentedControl, AccessibleSegmentedControl>);
    registerClass(QStringLiteral("ColourSlider"), &make<ColourSlider, AccessibleColourSlider>);
    registerClass(QStringLiteral("PopoverWidget"), &make<PopoverWidget, AccessiblePopover>);
    registerClass(QStringLiteral("OrvikTabBar"), &make<OrvikTabBar, AccessibleOrvikTabBar>);
    registerClass(QStringLiteral("BreadcrumbWidget"), &make<BreadcrumbWidget, AccessibleBreadcrumbWidget>);
    // Qt's interfaces that change a control through the bus whatever its state; a subclass of
    // one reaches its guard as Qt's factory reaches its interface.
    for (const char *editor : {"QLineEdit", "QAbstractSpinBox", "QSpinBox", "QDoubleSpinBox", "QAbstractSlider",
                               "QSlider", "QScrollBar", "QDial", "QTextEdit", "QPlainTextEdit", "QGroupBox",
                               "QAbstractButton"})
        registerClass(QLatin1String(editor), &guarded);
    AccessibleInputGuard::followModalWindows();
    QAccessible::installFactory(&AccessibleFactory::create);
}

void AccessibleFactory::registerClass(const QString &className, Creator creator)
{
    creators().insert(className, creator);
}

bool AccessibleFactory::isInstalled()
{
    return installed();
}

QAccessibleInterface *AccessibleFactory::create(const QString &className, QObject *object)
{
    if (steppingAside())
        return nullptr;
    const Creator creator = creators().value(className);
    return creator ? creator(object) : nullptr;
}
