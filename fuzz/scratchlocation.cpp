/*
 * Keeps the folder given at construction and hands it back unchanged as the cache root.
 */
#include "scratchlocation.h"

ScratchLocation::ScratchLocation(const QString &root)
    : TessaronProject(false)
    , m_root(root)
{
}

ScratchLocation::~ScratchLocation() = default;

QString ScratchLocation::cacheRoot() const
{
    return m_root;
}
