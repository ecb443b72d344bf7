/*
 * Keeps the table of schemas by kind and fills it on the first lookup; an unknown kind gives null.
 */
#include "lx_interface/skinschemaregistry.h"

#include "lx_interface/skinschema.h"
#include "lx_interface/skinschemas.h"

#include "utils/debugoutput.h"

#include <mutex>

namespace {

QMap<int, const SkinSchema *> &lookupTable()
{
    static QMap<int, const SkinSchema *> table;
    return table;
}

} // namespace

void SkinSchemaRegistry::add(int kind, const SkinSchema *schema)
{
    QMap<int, const SkinSchema *> &lookup = lookupTable();
    const auto iElements = lookup.find(kind);
    STRELL_ASSERT(iElements == lookup.end());
    lookup.insert(kind, schema);
}

const QMap<int, const SkinSchema *> &SkinSchemaRegistry::schemas()
{
    static std::once_flag once;
    // Building runs the schema constructors, which call add(). That goes to lookupTable()
    // directly, because calling schemas() from inside this call_once would wait on itself.
    std::call_once(once, [] { SkinSchemas::buildAll(); });
    return lookupTable();
}

const SkinSchema *SkinSchemaRegistry::schema(int kind)
{
    return schemas().value(kind, nullptr);
}
