// The statement work pools: five stacks shared by all statements, from
// which a statement takes its context, bindings, formats, table entries and
// condition nodes and to which it gives them back in reverse order.
#pragma once

#include "cmn/db/StatementContext.h"

#include <cassert>
#include <cstdint>

template <typename T>
struct Q7DB_WorkPool {
    T* base;
    std::uint32_t capacity;
    std::uint32_t used;

    // Null when fewer than count entries remain.
    T* Take(std::uint32_t count)
    {
        if (capacity - used < count) return nullptr;
        T* entries = base + used;
        used += count;
        return entries;
    }
    void GiveBack(std::uint32_t count)
    {
        assert(count <= used);
        used -= count;
    }
};

struct Q7DB_StatementPools {
    Q7DB_WorkPool<Q7DB_StatementContext> contexts;
    Q7DB_WorkPool<Q7DB_Binding> bindings;
    Q7DB_WorkPool<Q7DB_Format> formats;
    Q7DB_WorkPool<Q7DB_TableEntry> tables;
    Q7DB_WorkPool<Q7DB_ConditionNode> conditions;
};

extern Q7DB_StatementPools g_statementPools;
