#pragma once

#include <QtGlobal>

// The upgrade steps that change touch-panel interface records live with those classes, in the
// interface library above this one, which installs them when it registers its classes. A
// process without that library cannot load interface records, so the steps have nothing to do
// there and are skipped.
struct InterfaceUpgradeSteps
{
    using Step = void (*)(quint16 version, int database);

    Step pageSwitchers = nullptr;
    Step themes = nullptr;
    Step fonts = nullptr;
    // Actions of old projects that named an interface page by reference take its number.
    Step actionPages = nullptr;
    // The new-interface template kept by the interface view state (slot 3 of the view states).
    Step newInterfaceTemplate = nullptr;
};

// Replaces the installed steps; safe from any thread.
void setInterfaceUpgradeSteps(const InterfaceUpgradeSteps &steps);
InterfaceUpgradeSteps interfaceUpgradeSteps();
