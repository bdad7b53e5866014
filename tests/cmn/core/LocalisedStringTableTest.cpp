// Localised string table look-ups: languages, the id map, and tables whose
// offsets and counts point outside the bytes given.
#include "cmn/core/LocalisedStringTable.h"

#include "support/LocalisedStringTableWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Language 0 has three strings and language 1 only two, so the string count and the range of valid
// indices both change with the selected language.
const std::vector<std::vector<std::string>> kTwoLanguages = {
    {"Goal!", "Penalty", "Icing"},
    {"Maali!", "Rangaistus"},
};

// Misses come back as nullptr. Turning them into "(null)" lets EXPECT_EQ compare texts rather than
// pointers and print a readable value when a look-up fails.
std::string TextOrNull(const char* s) { return s ? s : "(null)"; }

} // namespace

TEST(StringTable, WithoutIdMapIdsAreIndicesOfTheCurrentLanguage)
{
    auto image = WriteLocalisedStringTable(kTwoLanguages);
    auto table = StringTable::Attach(image.bytes.data(), image.bytes.size());

    EXPECT_EQ(table.GetInfo(StringTable::kLanguageCount), 2u);
    EXPECT_EQ(table.GetInfo(StringTable::kCurrentLanguage), 0u);
    EXPECT_EQ(table.GetInfo(StringTable::kStringCount), 3u);
    EXPECT_EQ(table.GetInfo(StringTable::kHasIdMap), 0u);
    // Info kind 4 lies past the named kinds and reads as 0.
    EXPECT_EQ(table.GetInfo(4), 0u);

    EXPECT_EQ(TextOrNull(table.GetString(0)), "Goal!");
    EXPECT_EQ(TextOrNull(table.GetString(2)), "Icing");
    // Valid indices run from 0 to count - 1, so index 3 misses with three strings.
    EXPECT_EQ(table.GetString(3), nullptr); // equal to the count
    EXPECT_EQ(table.GetString(-1), nullptr);

    // Mode 1 leaves the current language at 0.
    table.SelectLanguage(1, 1); // only mode 0 selects
    EXPECT_EQ(table.GetInfo(StringTable::kCurrentLanguage), 0u);
    table.SelectLanguage(0, 1);
    // Selecting writes the language number into the attached bytes themselves, as a 16-bit
    // little-endian field at offset 14, so the selection lives in the image and not in the table
    // object.
    EXPECT_EQ(image.bytes[14], 1);
    EXPECT_EQ(image.bytes[15], 0);
    // The count now follows language 1, which has two strings, so index 2 misses even though
    // language 0 had it.
    EXPECT_EQ(table.GetInfo(StringTable::kStringCount), 2u);
    EXPECT_EQ(TextOrNull(table.GetString(1)), "Rangaistus");
    EXPECT_EQ(table.GetString(2), nullptr);
}

TEST(StringTable, IdMapTranslatesTheLow16BitsOfAnId)
{
    // Each pair maps an id to a string index; the last argument turns the id map on. Ids 30 and 50
    // share index 1, and id 40 points at index 7, which does not exist.
    auto image = WriteLocalisedStringTable(kTwoLanguages, {{10, 2}, {20, 0}, {30, 1}, {40, 7}, {50, 1}}, true);
    auto table = StringTable::Attach(image.bytes.data(), image.bytes.size());
    EXPECT_EQ(table.GetInfo(StringTable::kHasIdMap), 1u);

    const struct {
        int id;
        const char* expected;
    } cases[] = {
        {10, "Icing"},   {20, "Goal!"}, {30, "Penalty"}, {50, "Penalty"},
        {0x10014, "Goal!"}, // high bits are ignored
        {0, nullptr},    {15, nullptr}, {60, nullptr},
        {40, nullptr},   // maps to an index past the count
        {2, nullptr},    // a plain index is not an id
    };
    // 0x10014 has 0x14 = 20 in its low 16 bits, and 20 maps to index 0, "Goal!". Id 2 misses
    // because, once a map is present, a number is looked up only as an id and never used as an
    // index.
    for (const auto& c : cases)
        EXPECT_EQ(TextOrNull(table.GetString(c.id)), TextOrNull(c.expected)) << "id " << c.id;
}

TEST(StringTable, FieldsPointingOutsideTheTableAreNeverRead)
{
    // Every look-up goes through id 0 of the id map to string 0. Each damage
    // is checked on a copy exactly as long as the table, so an over-read is
    // caught by the address sanitizer as well as by the result.
    const auto sound = WriteLocalisedStringTable({{"only"}}, {{0, 0}}, true);
    const struct {
        const char* what;
        std::function<void(LocalisedStringTableImage&)> damage;
    } cases[] = {
        {"header cut short", [](LocalisedStringTableImage& t) { t.bytes.resize(15); }},
        {"language offset past the end",
         [](LocalisedStringTableImage& t) { PokeLE(t.bytes, 16, static_cast<std::uint32_t>(t.bytes.size()), 4); }},
        {"current language beyond the offset list",
         [](LocalisedStringTableImage& t) { PokeLE(t.bytes, 12, 0xFFFF, 2); PokeLE(t.bytes, 14, 0x8000, 2); }},
        {"string count beyond the table",
         [](LocalisedStringTableImage& t) { PokeLE(t.bytes, t.languageBlocks[0] + 12, 0xFFFFFFFF, 4); }},
        {"string offset past the end",
         [](LocalisedStringTableImage& t) { PokeLE(t.bytes, t.languageBlocks[0] + 16, 0x7FFFFFFF, 4); }},
        {"id map offset past the end", [](LocalisedStringTableImage& t) { PokeLE(t.bytes, 4, 0xFFFFFFF0, 4); }},
        {"id map count beyond the table",
         [](LocalisedStringTableImage& t) { PokeLE(t.bytes, t.idMap + 8, 0x40000000, 4); }},
    };
    {
        // The undamaged copy must still read "only", so each later failure can only come from its
        // own damage.
        std::vector<unsigned char> exact(sound.bytes);
        EXPECT_EQ(TextOrNull(StringTable::Attach(exact.data(), exact.size()).GetString(0)), "only");
    }
    for (const auto& c : cases) {
        // The whole image is copied, not just its bytes, because the damage lambdas find fields
        // through its languageBlocks and idMap offsets.
        auto image = sound;
        c.damage(image);
        std::vector<unsigned char> exact(image.bytes);
        auto table = StringTable::Attach(exact.data(), exact.size());
        EXPECT_EQ(table.GetString(0), nullptr) << c.what;
    }
}

TEST(StringTable, CountsOutsideTheTableAreReportedAsEmpty)
{
    auto image = WriteLocalisedStringTable({{"a", "b"}});
    // Offset 12 of the language block holds its string count. 1000 strings cannot fit in these
    // bytes, so the table reports 0, and index 1 misses even though that string exists.
    PokeLE(image.bytes, image.languageBlocks[0] + 12, 1000, 4);
    auto table = StringTable::Attach(image.bytes.data(), image.bytes.size());
    EXPECT_EQ(table.GetInfo(StringTable::kStringCount), 0u);
    EXPECT_EQ(table.GetString(1), nullptr);
}

TEST(StringTable, AStringMustEndInsideTheTable)
{
    auto image = WriteLocalisedStringTable({{"first", "last"}});
    // Without its terminator "last" would run off the end, so only that string is refused, while
    // "first" is still found.
    image.bytes.pop_back(); // the terminator of "last"
    auto table = StringTable::Attach(image.bytes.data(), image.bytes.size());
    EXPECT_EQ(TextOrNull(table.GetString(0)), "first");
    EXPECT_EQ(table.GetString(1), nullptr);
}

TEST(StringTable, SelectingALanguageThatDoesNotExistFindsNothing)
{
    auto image = WriteLocalisedStringTable(kTwoLanguages);
    auto table = StringTable::Attach(image.bytes.data(), image.bytes.size());
    // Only two languages exist, so number 2 is recorded but selects nothing: every look-up misses
    // and the count reads 0.
    table.SelectLanguage(0, 2);
    EXPECT_EQ(table.GetInfo(StringTable::kCurrentLanguage), 2u);
    EXPECT_EQ(table.GetString(0), nullptr);
    EXPECT_EQ(table.GetInfo(StringTable::kStringCount), 0u);

    // A null pointer with a nonzero size acts as an empty table.
    auto empty = StringTable::Attach(nullptr, 100);
    EXPECT_EQ(empty.GetString(0), nullptr);
    // No language is written, and the language count stays 0.
    empty.SelectLanguage(0, 1); // nothing to write into
    EXPECT_EQ(empty.GetInfo(StringTable::kLanguageCount), 0u);
}
