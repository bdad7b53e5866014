// The calls that keep open cursors valid while rows change. No cursor can be
// opened yet, so the open-cursor list is always empty and none of them has
// anything to do.
#include "cmn/db/Cursor.h"

#include "cmn/db/EngineState.h"

#include <cassert>

bool Q7DB_CursorReadsTable(const Q7DB_Table*)
{
    assert(!g_q7db.cursors);
    return false;
}

void Q7DB_ReleaseDatabaseCursors(Q7DB_Database*) { assert(!g_q7db.cursors); }

void Q7DB_MoveCursorsOffRow(Q7DB_Table*, std::uint16_t) { assert(!g_q7db.cursors); }

void Q7DB_MoveCursorsOffNode(Q7DB_Index*, Q7DB_IndexNode*) { assert(!g_q7db.cursors); }

void Q7DB_RebuildJoinCursors(Q7DB_Table*) { assert(!g_q7db.cursors); }

void Q7DB_NotifyCursors() { assert(!g_q7db.cursors); }
