/*
 * An archive object that is only a holder: its single field is streamed whole, and copying the
 * object copies both schedules.
 */
#pragma once

#include "lx_objects/dalitestsettings.h"

#include "archive/objectbase.h"

// The project-wide DALI test settings (misc object 9).
class DaliProjectProperties : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 181;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    DaliProjectProperties *clone() const override;

    DaliTestSettings testSettings;
};
