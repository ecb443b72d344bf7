/*
 * Compares two status reports field by field, uninterpreted ones included; a field added to the
 * struct must be added here too, or its changes go unnoticed.
 */
#include "network/nodestatus.h"

bool NodeStatus::operator==(const NodeStatus &other) const
{
    // The clock takes part, so reports with different clock values differ even if all else
    // matches.
    return statusFlags == other.statusFlags && value1 == other.value1 && value2 == other.value2
        && value3 == other.value3 && value4 == other.value4 && utcOffset == other.utcOffset
        && clock == other.clock && value5 == other.value5 && value6 == other.value6 && value7 == other.value7
        && value8 == other.value8 && value9 == other.value9 && value10 == other.value10
        && value11 == other.value11 && projectUuid == other.projectUuid && text == other.text
        && projectRevision == other.projectRevision && lastLoadTime == other.lastLoadTime
        && trailingValues == other.trailingValues;
}
