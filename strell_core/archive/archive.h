#pragma once

// The object store in one include: databases, arrays, object pointers, editing, reading and
// change notification.
#include "archive/archive_exception.h"
#include "archive/archivearray.h"
#include "archive/arraychangesignal.h"
#include "archive/arraylayout.h"
#include "archive/arraytransponder.h"
#include "archive/database.h"
#include "archive/databaseinfo.h"
#include "archive/databases.h"
#include "archive/editing.h"
#include "archive/edittransaction.h"
#include "archive/objectaccess.h"
#include "archive/objectchangesignal.h"
#include "archive/objectiterator.h"
#include "archive/objectptr.h"
#include "archive/objecttag.h"
#include "archive/objecttransponder.h"
#include "archive/typediterator.h"
