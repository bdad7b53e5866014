// What the database engine's tests share: an open engine with one attached
// database, four-character codes, column lists, bindings, condition trees
// built as callers build them, and row access by column code.
#pragma once

#include "cmn/db/Q7DB.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace DbTest {

// The code whose bytes read the four characters in memory.
constexpr std::uint32_t Code(const char (&name)[5])
{
    return static_cast<std::uint8_t>(name[0]) | static_cast<std::uint8_t>(name[1]) << 8 |
           static_cast<std::uint8_t>(name[2]) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(name[3]))
                                                          << 24;
}

constexpr std::int32_t kDb = 1;

// Tables the tests make.
constexpr std::uint32_t kTeam = Code("TEAM");
constexpr std::uint32_t kPlay = Code("PLAY");

inline Q7DB_ColumnDescriptor Column(std::uint32_t type, std::uint32_t code, std::uint32_t width)
{
    return {type, 0, code, width};
}

// A descriptor list with its end marker.
inline std::vector<Q7DB_ColumnDescriptor> Columns(std::vector<Q7DB_ColumnDescriptor> columns)
{
    columns.push_back({0, 0, kDbEndOfList, 0});
    return columns;
}

inline std::uint32_t FloatBits(float f) { return std::bit_cast<std::uint32_t>(f); }

// A binding list with its end marker; text values are kept alive by the list.
class Bindings {
public:
    Bindings& Set(std::uint32_t column, std::uint32_t value)
    {
        list_.push_back({value, nullptr, 0, column, 0});
        return *this;
    }
    Bindings& Text(std::uint32_t column, std::string text)
    {
        texts_.push_back(std::move(text));
        list_.push_back({0, texts_.back().data(), 0, column, 0});
        return *this;
    }
    Q7DB_Binding* Get()
    {
        ended_ = list_;
        ended_.push_back({0, nullptr, 0, kDbEndOfList, 0});
        return ended_.data();
    }

private:
    std::vector<Q7DB_Binding> list_;
    std::vector<Q7DB_Binding> ended_;
    std::deque<std::string> texts_;
};

// Condition trees as callers and the parser build them: columns by code,
// constants, and nodes whose sides are sub-expressions.
class Conditions {
public:
    static Q7DB_Operand Col(std::uint32_t code, std::uint32_t table = kDbEndOfList)
    {
        return {kDbOperandColumn, 0, code, table, nullptr, nullptr};
    }
    static Q7DB_Operand Int(std::int32_t v) { return {kDbOperandSigned, 0, static_cast<std::uint32_t>(v), 0, nullptr, nullptr}; }
    static Q7DB_Operand Uns(std::uint32_t v) { return {kDbOperandUnsigned, 0, v, 0, nullptr, nullptr}; }
    static Q7DB_Operand Flt(float f) { return {kDbOperandFloat, 0, FloatBits(f), 0, nullptr, nullptr}; }
    static Q7DB_Operand Str(const char* s) { return {kDbOperandString, 0, 0, 0, s, nullptr}; }
    static Q7DB_Operand Bytes(const void* b, std::uint32_t n) { return {kDbOperandBytes, n, 0, 0, b, nullptr}; }
    static Q7DB_Operand Range(std::uint32_t kind, std::uint32_t low, std::uint32_t high)
    {
        return {kind, 0, high, low, nullptr, nullptr};
    }

    Q7DB_ConditionNode* Node(std::uint32_t op, Q7DB_Operand left, Q7DB_Operand right = Uns(0))
    {
        nodes_.push_back({left, right, op});
        return &nodes_.back();
    }
    Q7DB_Operand Sub(Q7DB_ConditionNode* node, std::uint32_t kind = kDbOperandExpression)
    {
        return {kind, 0, 0, 0, nullptr, node};
    }
    Q7DB_ConditionNode* And(Q7DB_ConditionNode* a, Q7DB_ConditionNode* b) { return Node(kDbOpAnd, Sub(a), Sub(b)); }
    Q7DB_ConditionNode* Or(Q7DB_ConditionNode* a, Q7DB_ConditionNode* b) { return Node(kDbOpOr, Sub(a), Sub(b)); }
    // The node the parser puts in place of a comparison on a column -1: true,
    // or false under an or.
    Q7DB_ConditionNode* ConstantTrue(bool underOr = false)
    {
        return Node(kDbOpCopy, Uns(underOr ? 0 : 1), Uns(underOr ? 0 : 1));
    }

private:
    std::deque<Q7DB_ConditionNode> nodes_;
};

// An open engine with database kDb attached and current.
class DbFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Q7DB_Config config;
        ASSERT_EQ(Q7DB_Open(Q7DB_GetDefaultConfig(&config)), kDbNone);
        ASSERT_EQ(Q7DB_AttachDatabase(kDb, 0), kDbNone);
        ASSERT_EQ(Q7DB_UseDatabase(kDb, nullptr, nullptr), kDbNone);
    }
    void TearDown() override { Q7DB_Close(); }

    static Q7DB_Table* Table(std::uint32_t code, std::int32_t database = kDb)
    {
        Q7DB_Table* table = nullptr;
        EXPECT_EQ(Q7DB_FindTable(database, code, nullptr, &table), kDbNone);
        return table;
    }

    static const Q7DB_ColumnDescriptor& Describe(const Q7DB_Table* table, std::uint32_t code)
    {
        return table->columns[Q7DB_FindColumn(table, code)];
    }

    static std::uint32_t Number(std::uint32_t code, std::uint32_t column, std::uint16_t row)
    {
        const Q7DB_Table* table = Table(code);
        return Q7DB_ReadNumber(Describe(table, column), Q7DB_RowAddress(table, row));
    }

    static std::string Text(std::uint32_t code, std::uint32_t column, std::uint16_t row)
    {
        const Q7DB_Table* table = Table(code);
        const Q7DB_ColumnDescriptor& descriptor = Describe(table, column);
        const auto* bytes = reinterpret_cast<const char*>(Q7DB_ColumnBytes(descriptor, Q7DB_RowAddress(table, row)));
        return std::string(bytes, ::strnlen(bytes, descriptor.width / 8));
    }

    static std::int32_t Insert(std::uint32_t code, Bindings& values)
    {
        return Q7DB_InsertRow(kDb, code, values.Get(), nullptr);
    }

    static std::uint16_t Count(std::uint32_t code, const Q7DB_ConditionNode* condition = nullptr)
    {
        std::uint16_t count = 0xFFFF;
        EXPECT_EQ(Q7DB_CountRows(kDb, code, condition, &count), kDbNone);
        return count;
    }
};

} // namespace DbTest
