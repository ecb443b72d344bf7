#pragma once

#include "lx_interface/skinproperty.h"

#include <QString>

#include <map>
#include <memory>

// The skin properties a skin of one theme kind offers, with their defaults, by key. Registers
// itself under its kind when made; a second schema for a kind is an internal error.
class SkinSchema
{
public:
    explicit SkinSchema(int kind);
    SkinSchema(const SkinSchema &) = delete;
    SkinSchema &operator=(const SkinSchema &) = delete;

    // The first property of a key stays; a later one is discarded.
    void insert(std::unique_ptr<SkinProperty> property);

    int kind() const { return m_kind; }
    const std::map<QString, std::unique_ptr<SkinProperty>> &properties() const { return m_properties; }
    const SkinProperty *property(const QString &key) const;

private:
    int m_kind = 0;
    std::map<QString, std::unique_ptr<SkinProperty>> m_properties;
};
