/*
 * Marks each renewal with a fresh UUID, which no earlier payload carries.
 */
#include "shellwidgets/clipboard.h"

Clipboard::Clipboard() = default;

Clipboard::~Clipboard() = default;

void Clipboard::renew()
{
    m_generation = QUuid::createUuid();
}
