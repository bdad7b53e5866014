// The XML trace of the state archives: numbered dump files, the nesting of
// tags with objects numbered by first sight, buffered writes, the tag limit
// and the comparison of two archives.
#include "cmn/core/archive/DebugArchive.h"
#include "cmn/core/archive/XmlDump.h"
#include "file/cmn/FileLayer.h"
#include "platform/fs/FsDrives.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// Points the file layer at a temporary folder, so dump files land there and Read can open them by
// name. TearDown undoes each step in reverse order.
class XmlDumps : public testing::Test {
protected:
    void SetUp() override
    {
        platform::FsSetInstallFolder(folder_.Path().string());
        platform::FsResetDrives();
        ASSERT_TRUE(FileSystemInit(nullptr, 0));
        XmlDump::Create();
    }
    void TearDown() override
    {
        XmlDump::Destroy();
        FileSystemShutdown();
        platform::FsSetInstallFolder("");
        platform::FsResetDrives();
    }

    // Reads the whole file in binary so the exact newlines can be compared.
    std::string Read(const std::string& name) const
    {
        std::ifstream in(folder_.File(name), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Puts a file in the way so that a new dump must pick another number.
    void Touch(const std::string& name) const { std::ofstream(folder_.File(name)) << "old"; }

    // One snapshot of a team of two skaters inside their team's tag.
    static void ArchiveTeam(DebugArchive& archive, int* team, int* skaters)
    {
        // Each OpenTag makes its object current, and each CloseTag returns to the enclosing tag's
        // object, reaching null after the outermost close.
        XmlDump::OpenTag(&archive, "Team", team);
        XmlDump::OpenTag(&archive, "tSkater", &skaters[0]);
        XmlDump::CloseTag(&archive);
        XmlDump::OpenTag(&archive, "tSkater", &skaters[1]);
        EXPECT_EQ(archive.CurrentObject(), &skaters[1]);
        XmlDump::CloseTag(&archive);
        EXPECT_EQ(archive.CurrentObject(), team);
        XmlDump::CloseTag(&archive);
        EXPECT_EQ(archive.CurrentObject(), nullptr);
    }

    TempDir folder_;
};

} // namespace

// Objects are numbered by first sight within a dump, so the second snapshot reuses 0x1 to 0x3. The
// second dump numbers its own, different addresses 0x1 to 0x3 as well and writes the same text.
TEST_F(XmlDumps, DumpsOfTheSameStateCompareEqualWhereverItsObjectsLie)
{
    int firstTeam = 0, firstSkaters[2] = {};
    int otherTeam = 0, otherSkaters[2] = {};
    DebugArchive archive(64, 0);
    XmlDump& dump = *XmlDump::Instance();
    // The name match.xml gives match0.XML; opening it again gives match1.XML, with the extension
    // replaced and the first free number appended.
    dump.Open("match.xml");
    ArchiveTeam(archive, &firstTeam, firstSkaters);
    ArchiveTeam(archive, &firstTeam, firstSkaters);
    dump.Close();
    dump.Open("match.xml");
    ArchiveTeam(archive, &otherTeam, otherSkaters);
    ArchiveTeam(archive, &otherTeam, otherSkaters);
    dump.Close();

    const std::string once = "<Team this=\"0x1\">\n<tSkater this=\"0x2\">\n</tSkater>\n"
                             "<tSkater this=\"0x3\">\n</tSkater>\n</Team>\n";
    EXPECT_EQ(Read("match0.XML"), once + once);
    EXPECT_EQ(Read("match1.XML"), Read("match0.XML"));
}

TEST_F(XmlDumps, AComparisonTakesTheNextFreeNumberAndSetsBothArchivesApart)
{
    // With DESYNCH0 and DESYNCH1 present the comparison dump goes to DESYNCH2, and the touched
    // files keep their old text.
    Touch("DESYNCH0.XML");
    Touch("DESYNCH1.XML");
    DebugArchive a(16, 0), b(16, 1);
    XmlDump& dump = *XmlDump::Instance();
    // BeginCompare puts both archives in compare mode and makes each the other's partner. It also
    // opens a dump under an ArchiveCompare root tag, which EndCompare closes.
    dump.BeginCompare(&a, &b);
    EXPECT_EQ(a.Mode(), DebugArchive::kModeCompare);
    EXPECT_EQ(b.Mode(), DebugArchive::kModeCompare);
    EXPECT_EQ(a.Partner(), &b);
    EXPECT_EQ(b.Partner(), &a);
    int object = 0;
    XmlDump::OpenTag(&a, "tPuck", &object);
    XmlDump::CloseTag(&a);
    dump.EndCompare();
    EXPECT_FALSE(dump.IsOpen());
    EXPECT_EQ(Read("DESYNCH2.XML"), "<ArchiveCompare>\n<tPuck this=\"0x1\">\n</tPuck>\n</ArchiveCompare>\n");
    EXPECT_EQ(Read("DESYNCH0.XML"), "old");
}

TEST_F(XmlDumps, TextsPastTheBufferAreWrittenAfterAFlushAndNothingWithoutADump)
{
    XmlDump& dump = *XmlDump::Instance();
    // No dump is open yet, so this print, like the one after Close, writes nothing.
    dump.Print("ignored %d\n", 1);
    dump.Open("long.bin");
    ASSERT_TRUE(dump.IsOpen());
    // Each line is 254 characters plus a newline. Forty of them, 10200 bytes in all, must all
    // reach the file.
    const std::string line(254, 'x');
    std::string expected;
    for (int i = 0; i < 40; ++i) {
        dump.Print("%s\n", line.c_str());
        expected += line + "\n";
    }
    const std::string tooLong(300, 'y');
    // A single print is cut to 255 characters, so 300 y's leave 255.
    dump.Print("%s", tooLong.c_str());
    expected += std::string(255, 'y');
    dump.Close();
    EXPECT_EQ(Read("long0.XML"), expected);
    dump.Print("after close\n");
}

TEST_F(XmlDumps, TagsPastThirtyTwoLevelsAreRefusedAndTheirClosesKeepThePairs)
{
    XmlDump& dump = *XmlDump::Instance();
    dump.Open("deep.xml");
    DebugArchive archive(16, 0);
    // Opens 34 nested tags, two more than the stack keeps. The refused tags write nothing but
    // still make their object current.
    int objects[34] = {};
    // Objects are numbered in hexadecimal.
    std::string expected;
    char line[64];
    for (int i = 0; i < 34; ++i) {
        XmlDump::OpenTag(&archive, "T", &objects[i]);
        std::snprintf(line, sizeof line, "<T this=\"0x%x\">\n", i + 1);
        // Only the first kMaxTagDepth opens are written, numbered 0x1 upward.
        if (i < DebugArchive::kMaxTagDepth) expected += line;
    }
    EXPECT_EQ(archive.CurrentObject(), &objects[33]);
    for (int i = 33; i >= 0; --i) {
        // Closing a refused tag writes no end tag and pops nothing. The written opens and closes
        // therefore still pair up, and the depth ends at 0.
        XmlDump::CloseTag(&archive);
        if (i < DebugArchive::kMaxTagDepth) expected += "</T>\n";
        // Past the stack's room the innermost kept tag's object is current.
        EXPECT_EQ(archive.CurrentObject(), i > 0 ? &objects[i - 1 < 31 ? i - 1 : 31] : nullptr) << i;
    }
    dump.Close();
    EXPECT_EQ(Read("deep0.XML"), expected);
    EXPECT_EQ(archive.TagDepth(), 0);
}
