#pragma once

#include <QMap>

class SkinSchema;

// The skin schemas by theme kind: buttons 1, sliders 2, colour pickers 3, keypads 4, labels 6
// and clocks 7 (page switchers have none). The fixed schemas are built on first use.
namespace SkinSchemaRegistry {

const QMap<int, const SkinSchema *> &schemas();
const SkinSchema *schema(int kind);

// Used by the schema constructor; stops the program when the kind has a schema already.
void add(int kind, const SkinSchema *schema);

} // namespace SkinSchemaRegistry
