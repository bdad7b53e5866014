// The statement work pools, allocated from the engine's heap.
#include "cmn/db/StatementPools.h"

#include "cmn/db/EngineState.h"
#include "cmn/db/MemoryHooks.h"
#include "cmn/db/ResultCodes.h"
#include "cmn/db/Statement.h"

Q7DB_StatementPools g_statementPools{};

namespace {

template <typename T>
std::int32_t PoolSetUp(Q7DB_WorkPool<T>& pool, std::uint32_t count)
{
    // Each pool set-up is traced under the engine category.
    Q7DB_Trace(kDbTraceEngine, -1, kDbEndOfList);
    void* block = nullptr;
    // A single heap block holds count entries of T. A failed allocation leaves the pool as it was
    // and passes its result back.
    const std::int32_t result = Q7DB_Alloc(g_q7db.heap, sizeof(T) * count, &block);
    if (result != kDbNone) return result;
    pool = {static_cast<T*>(block), count, 0};
    return kDbNone;
}

template <typename T>
void PoolFree(Q7DB_WorkPool<T>& pool)
{
    // A pool that was never set up is reset without a call to free.
    if (pool.base && pool.capacity) Q7DB_Free(g_q7db.heap, pool.base);
    pool = {};
}

} // namespace

std::int32_t Q7DB_Init(std::uint32_t contexts, std::uint32_t bindings, std::uint32_t formats, std::uint32_t tables,
                       std::uint32_t conditions)
{
    // Every pool must have at least one entry.
    if (contexts == 0 || bindings == 0 || formats == 0 || tables == 0 || conditions == 0) return kDbBadArgument;
    // Any earlier pools are freed first, so repeated calls do not leak. After a failure part-way,
    // the pools already set up stay allocated until Q7DB_Shutdown.
    Q7DB_Shutdown();
    Q7DB_StatementPools& pools = g_statementPools;
    std::int32_t result = PoolSetUp(pools.formats, formats);
    if (result == kDbNone) result = PoolSetUp(pools.bindings, bindings);
    if (result == kDbNone) result = PoolSetUp(pools.conditions, conditions);
    if (result == kDbNone) result = PoolSetUp(pools.tables, tables);
    if (result == kDbNone) result = PoolSetUp(pools.contexts, contexts);
    return result;
}

void Q7DB_Shutdown()
{
    Q7DB_StatementPools& pools = g_statementPools;
    PoolFree(pools.formats);
    PoolFree(pools.bindings);
    PoolFree(pools.conditions);
    PoolFree(pools.tables);
    PoolFree(pools.contexts);
}
