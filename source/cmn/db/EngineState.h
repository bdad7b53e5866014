// The engine's global state, shared by the engine's own sources: the attached
// databases, the open cursors, the current-database stack, the update
// functions, the engine heap with its object pools and the trace hook.
#pragma once

#ifndef QOR_DB_SOURCES
#error "cmn/db/EngineState.h is internal to the database engine"
#endif

#include "cmn/db/ChunkPool.h"
#include "cmn/db/Engine.h"
#include "cmn/db/Records.h"

#include <cstdint>

struct Q7DB_Cursor;

struct Q7DB_UpdateSlot {
    Q7DB_UpdateFunction function;
    std::uint32_t key;
};

constexpr int kDbUpdateSlots = 15;

struct Q7DB_EngineState {
    Q7DB_Database* databases;             // in attach order
    Q7DB_Cursor* cursors;                 // open cursors, newest first
    Q7DB_UseEntry useStack[kDbUseStackSize];
    std::int32_t useCount = -1;           // -1 while the engine is closed
    Q7DB_UpdateSlot updateFunctions[kDbUpdateSlots];
    void* heap;
    Q7DB_ChunkPool expressionNodes;
    Q7DB_ChunkPool cursorRecords;
    Q7DB_ChunkPool joinContexts;
    Q7DB_ChunkPool indexRecords;
    Q7DB_TraceHook traceHook;
};

extern Q7DB_EngineState g_q7db;

// Tells the trace hook, when one is installed, of an allocation to come.
void Q7DB_Trace(std::int32_t kind, std::int32_t database, std::uint32_t table);
