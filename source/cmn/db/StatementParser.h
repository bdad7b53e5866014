// The parser of the statement language: a recursive-descent reader over the
// lexer's two-token window that fills a statement context (bindings with
// their formats, table list, condition trees from the statement pools,
// order list, target and cursor record), taking every value from the
// call's variable arguments as its placeholder says.
#pragma once

#include "cmn/db/StatementContext.h"

#include <cstdint>

// The column code of count(*), which names no column.
constexpr std::uint32_t kDbAnyColumn = 0xFFFFFFFEu;

// Parses the statement the context's lexer was started on. The context
// comes cleared, with its arguments set; its pointers into the work pools
// are set here. Returns 0, 2 when a work pool runs out and 34 for a
// statement that breaks the grammar or outgrows a buffer; a statement
// whose command is none of the language's parses as kind plain with
// command kTokenEnd. On failure the entries taken stay counted in the
// context, so that releasing it gives them back.
std::int32_t Q7DB_ParseStatement(Q7DB_StatementContext& context);
