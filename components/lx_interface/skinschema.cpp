/*
 * Builds up one schema: the constructor registers it, insert() fills it and property() looks a
 * default up, giving null for an unknown key.
 */
#include "lx_interface/skinschema.h"

#include "lx_interface/skinschemaregistry.h"

SkinSchema::SkinSchema(int kind)
{
    SkinSchemaRegistry::add(kind, this);
    m_kind = kind;
}

void SkinSchema::insert(std::unique_ptr<SkinProperty> property)
{
    if (!property)
        return;
    // Copied out first, as the property itself is moved in the next call.
    const QString key = property->key;
    m_properties.emplace(key, std::move(property));
}

const SkinProperty *SkinSchema::property(const QString &key) const
{
    const auto found = m_properties.find(key);
    return found == m_properties.end() ? nullptr : found->second.get();
}
