// The database engine's interface in one include: result codes, records,
// the engine and its databases, tables, conditions and indexes, cursors,
// statements, and database files with their I/O tables.
#pragma once

#include "cmn/db/Condition.h"
#include "cmn/db/Cursor.h"
#include "cmn/db/DatabaseFile.h"
#include "cmn/db/DatabaseMemoryIo.h"
#include "cmn/db/Engine.h"
#include "cmn/db/Index.h"
#include "cmn/db/MemoryHooks.h"
#include "cmn/db/Records.h"
#include "cmn/db/ResultCodes.h"
#include "cmn/db/Statement.h"
#include "cmn/db/Table.h"
