// Fuzzes the statement language with outside text run through Q7DB_Query on
// a small league. Every placeholder of the text takes one of forty zeroed
// buffers, which are at once valid strings, bytes, variables and cursor
// records; texts with more placeholders than that, or with a prebuilt
// condition (%E, which only code can supply), are passed over.
#include "DbFuzzLeague.h"

#include "cmn/db/StatementLexer.h"

#include <array>
#include <cstdint>
#include <string>

namespace {

constexpr int kStatementFuzzSlots = 40;
constexpr int kStatementFuzzPlaceholders = 32;

std::array<std::array<std::uint64_t, 64>, kStatementFuzzSlots> g_statementFuzzSlots;

bool StatementFuzzUsable(const std::string& text)
{
    Q7DB_LexerState lexer{};
    Q7DB_LexStart(lexer, text.c_str());
    int placeholders = 0;
    for (; lexer.current.type != kTokenEnd; Q7DB_LexAdvance(lexer)) {
        if (lexer.current.type == kTokenExpression) return false;
        if (lexer.current.type >= kTokenD1 && lexer.current.type <= kTokenExpression) ++placeholders;
    }
    return placeholders <= kStatementFuzzPlaceholders;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!StatementFuzzUsable(text.c_str()) || !DbFuzz::OpenLeague()) {
        DbFuzz::CloseLeague();
        return 0;
    }
    for (auto& slot : g_statementFuzzSlots) slot.fill(0);
    auto* s = g_statementFuzzSlots.data();
    Q7DB_ResultBlock block{};
    Q7DB_Query(&block, text.c_str(), s[0].data(), s[1].data(), s[2].data(), s[3].data(), s[4].data(), s[5].data(),
               s[6].data(), s[7].data(), s[8].data(), s[9].data(), s[10].data(), s[11].data(), s[12].data(),
               s[13].data(), s[14].data(), s[15].data(), s[16].data(), s[17].data(), s[18].data(), s[19].data(),
               s[20].data(), s[21].data(), s[22].data(), s[23].data(), s[24].data(), s[25].data(), s[26].data(),
               s[27].data(), s[28].data(), s[29].data(), s[30].data(), s[31].data(), s[32].data(), s[33].data(),
               s[34].data(), s[35].data(), s[36].data(), s[37].data(), s[38].data(), s[39].data(), kDbEndOfArguments);
    // Whatever the statement left open goes with the engine.
    DbFuzz::CloseLeague();
    return 0;
}
