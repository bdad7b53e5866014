// The registry's hives in a settings folder of the test's own: typed values
// under case-blind key paths and names, kept across a fresh read of the
// files; the read-only machine hive; key deletion; a write killed before its
// rename; and unreadable files reported, put aside and never written over.
#include "platform/fs/FsHostFiles.h"
#include "platform/registry/Registry.h"
#include "support/ScopedVariable.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using platform::RegistryRoot;
// The user hive is the writable one and lives under the test's own settings folder; the machine
// hive is only ever read.
constexpr RegistryRoot kUser = RegistryRoot::CurrentUser;
constexpr RegistryRoot kMachine = RegistryRoot::LocalMachine;
constexpr const char* kMainKey = "SOFTWARE\\ZK GAMES\\QOR06 DOWNLOAD DEMO";

// Field order matters: config_ is declared before configHome_, so the temporary folder exists by
// the time its path is put into XDG_CONFIG_HOME.
class Registry : public testing::Test {
protected:
    // Reloading on both sides drops whatever hive contents an earlier test left in memory, so each
    // test starts from the files in its own folder.
    void SetUp() override { platform::RegistryReload(); }
    void TearDown() override { platform::RegistryReload(); }

    // Any failed read gives "<missing>": an absent value, a value of the other type or a buffer
    // too small. That keeps it apart from a stored empty string, which reads back as "".
    static std::string ReadText(RegistryRoot root, const char* key, const char* name)
    {
        char buffer[64];
        std::uint32_t size = sizeof buffer;
        return platform::RegistryReadString(root, key, name, buffer, &size) ? std::string(buffer) : "<missing>";
    }
    // Also gives "<missing>" when the file cannot be read, so a test can compare file contents as
    // plain strings.
    static std::string FileText(const std::string& path)
    {
        std::string text;
        return platform::FsReadHostFile(path, text) ? text : "<missing>";
    }
    // The parent folder is created first because the hive's folder need not exist yet. Binary mode
    // writes the text byte for byte, so a "\r\n" in it stays as given.
    static void WriteFile(const std::string& path, const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    TempDir config_;
    ScopedVariable configHome_{"XDG_CONFIG_HOME", config_.Path().string()};
};

TEST_F(Registry, ValuesSurviveAFreshReadOfTheirFile)
{
    // Quotes, backslashes, a newline, a tab and a byte above 0x7F, which the line-based hive text
    // must escape and restore.
    const std::string odd = "say \"hi\"\\ there\n\tQOR\xAE" "06";
    ASSERT_TRUE(platform::RegistryWriteDword(kUser, kMainKey, "Language ID", 2));
    // Forward slashes, other letter case and a trailing backslash still name the same key that the
    // read below reaches through kMainKey plus "\\Sound Settings".
    ASSERT_TRUE(platform::RegistryWriteDword(kUser, "software/zk games/QOR06 DOWNLOAD DEMO\\Sound Settings\\",
                                             "Horn Volume", 0xFFFFFFFFu));
    ASSERT_TRUE(platform::RegistryWriteString(kUser, kMainKey, "Chat Name", odd.c_str()));
    ASSERT_TRUE(platform::RegistryWriteString(kUser, kMainKey, "Empty", ""));
    // With XDG_CONFIG_HOME set, the user hive is <folder>/qorgame/registry-user.txt.
    EXPECT_EQ(platform::RegistryHivePath(kUser), config_.File("qorgame/registry-user.txt"));

    // Drops the values held in memory, so every read after this comes from the file just written.
    platform::RegistryReload();
    std::uint32_t value = 0;
    // Both the key path and the value name are matched case-blind.
    EXPECT_TRUE(platform::RegistryReadDword(kUser, "software\\ZK GAMES\\qor06 download demo", "LANGUAGE id", &value));
    EXPECT_EQ(value, 2u);
    EXPECT_TRUE(platform::RegistryReadDword(kUser, (std::string(kMainKey) + "\\Sound Settings").c_str(),
                                            "Horn Volume", &value));
    // All 32 bits survive the round trip through the text.
    EXPECT_EQ(value, 0xFFFFFFFFu);
    EXPECT_EQ(ReadText(kUser, kMainKey, "chat name"), odd);
    EXPECT_EQ(ReadText(kUser, kMainKey, "Empty"), "");
    // Writing a deep key makes each of its parent keys exist too.
    EXPECT_TRUE(platform::RegistryKeyExists(kUser, "SOFTWARE\\ZK GAMES"));

    // Missing values, values of the other type and a buffer too small.
    EXPECT_FALSE(platform::RegistryReadDword(kUser, kMainKey, "Chat Name", &value));
    // "Language ID" was written as a dword, so reading it as a string fails.
    EXPECT_EQ(ReadText(kUser, kMainKey, "Language ID"), "<missing>");
    EXPECT_EQ(ReadText(kUser, kMainKey, "Absent"), "<missing>");
    EXPECT_EQ(ReadText(kUser, "SOFTWARE\\Absent", "Chat Name"), "<missing>");
    char small[4];
    std::uint32_t size = sizeof small;
    // A buffer that is too small makes the read fail and sets size to the length needed,
    // terminator included: odd.size() + 1.
    EXPECT_FALSE(platform::RegistryReadString(kUser, kMainKey, "Chat Name", small, &size));
    EXPECT_EQ(size, odd.size() + 1);
    // A newline could not be kept in a one-line-per-value text, so such a name is refused.
    EXPECT_FALSE(platform::RegistryWriteDword(kUser, kMainKey, "bad\nname", 1));
    std::string deep;
    // 33 levels, each ending in a backslash; a key this deep is refused.
    for (int i = 0; i < 33; ++i) deep += "k\\";
    EXPECT_FALSE(platform::RegistryWriteDword(kUser, deep.c_str(), "n", 1)) << "a key too deep";
}

TEST_F(Registry, TheMachineHiveIsTheInstallersAndOnlyRead)
{
    // The installer's format: a header line, "#" comments, a "key" line followed by typed values
    // with quoted names, doubled backslashes inside strings, and "\r\n" line endings accepted.
    WriteFile(platform::RegistryHivePath(kMachine),
              "qorgame registry hive 1\n"
              "# written by the installer\n"
              "key SOFTWARE\\ZK GAMES\\QOR06 DOWNLOAD DEMO\n"
              "string \"Language\" \"french\"\n"
              "string \"Install Dir\" \"C:\\\\Games\\\\QOR06\"\r\n"
              "dword \"Install Type\" 0\n");
    EXPECT_EQ(ReadText(kMachine, kMainKey, "Language"), "french");
    EXPECT_EQ(ReadText(kMachine, kMainKey, "Install Dir"), "C:\\Games\\QOR06");
    // Both writes and key deletion are refused on the machine hive.
    EXPECT_FALSE(platform::RegistryWriteDword(kMachine, kMainKey, "Install Type", 1));
    EXPECT_FALSE(platform::RegistryDeleteKey(kMachine, kMainKey));
    EXPECT_EQ(ReadText(kUser, kMainKey, "Language"), "<missing>") << "the hives are apart";
}

TEST_F(Registry, DeletingAKeyTakesEveryKeyBelowIt)
{
    ASSERT_TRUE(platform::RegistryWriteDword(kUser, kMainKey, "Version", 4));
    ASSERT_TRUE(platform::RegistryWriteDword(kUser, (std::string(kMainKey) + "\\Camera Settings").c_str(), "Camera", 1));
    // A sibling whose name only extends kMainKey, so deletion must not take keys by text prefix.
    ASSERT_TRUE(platform::RegistryWriteDword(kUser, "SOFTWARE\\ZK GAMES\\QOR06 DOWNLOAD DEMOX", "Other", 1));
    // Flushing succeeds on a key that exists and fails once it is gone, as checked after the
    // reload.
    EXPECT_TRUE(platform::RegistryFlushKey(kUser, kMainKey));
    // Deletion matches case-blind; deleting the same key a second time fails because it no longer
    // exists.
    EXPECT_TRUE(platform::RegistryDeleteKey(kUser, "software\\zk games\\qor06 download demo"));
    EXPECT_FALSE(platform::RegistryDeleteKey(kUser, kMainKey));
    // The reload shows the deletion reached the file and did not stay in memory only.
    platform::RegistryReload();
    EXPECT_FALSE(platform::RegistryKeyExists(kUser, kMainKey));
    EXPECT_FALSE(platform::RegistryKeyExists(kUser, (std::string(kMainKey) + "\\Camera Settings").c_str()));
    EXPECT_FALSE(platform::RegistryFlushKey(kUser, kMainKey));
    EXPECT_TRUE(platform::RegistryKeyExists(kUser, "SOFTWARE\\ZK GAMES\\QOR06 DOWNLOAD DEMOX"));
}

TEST_F(Registry, AWriteKilledBeforeItsRenameLeavesThePreviousHive)
{
    ASSERT_TRUE(platform::RegistryWriteDword(kUser, kMainKey, "GFX Mode", 1));
    const std::string file = platform::RegistryHivePath(kUser);
    // Snapshot of the good hive, compared again after the reload.
    const std::string before = FileText(file);
    // What a game killed between the temporary file and the rename leaves.
    WriteFile(platform::FsReplacementPath(file), "qorgame registry hive 1\nkey SOFTWARE\ndword \"GFX Mo");
    // The reload must ignore the leftover, read the previous hive and leave the hive file
    // untouched.
    platform::RegistryReload();
    std::uint32_t mode = 0;
    EXPECT_TRUE(platform::RegistryReadDword(kUser, kMainKey, "GFX Mode", &mode));
    EXPECT_EQ(mode, 1u);
    EXPECT_EQ(FileText(file), before);
    ASSERT_TRUE(platform::RegistryWriteDword(kUser, kMainKey, "GFX Mode", 3));
    // A finished write leaves no replacement file behind, including the leftover from before.
    EXPECT_FALSE(platform::FsHostFileExists(platform::FsReplacementPath(file)));
    platform::RegistryReload();
    EXPECT_TRUE(platform::RegistryReadDword(kUser, kMainKey, "GFX Mode", &mode));
    EXPECT_EQ(mode, 3u);
}

TEST_F(Registry, AnUnreadableFileIsReportedPutAsideAndNotWrittenOver)
{
    const std::string file = platform::RegistryHivePath(kUser);
    // Two unreadable texts: one without the header, and one with a value before any key line.
    for (const char* garbage : {"not a hive at all\n", "qorgame registry hive 1\ndword \"No key\" 1\n"}) {
        SCOPED_TRACE(garbage);
        WriteFile(file, garbage);
        platform::RegistryReload();
        // Capture starts after the reload, so the message must be printed when the hive is first
        // used, not during the reload.
        testing::internal::CaptureStderr();
        std::uint32_t value = 0;
        EXPECT_FALSE(platform::RegistryReadDword(kUser, kMainKey, "Version", &value));
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_NE(printed.find("cannot be read"), std::string::npos) << printed;
        // The write still succeeds, because the unreadable file is moved aside and a new hive is
        // started.
        EXPECT_TRUE(platform::RegistryWriteDword(kUser, kMainKey, "Version", 4));
    }
    EXPECT_EQ(FileText(file + ".unreadable"), "not a hive at all\n");
    // The first bad file took the ".unreadable" name, so the second goes to ".unreadable.2".
    EXPECT_EQ(FileText(file + ".unreadable.2"), "qorgame registry hive 1\ndword \"No key\" 1\n");

    WriteFile(platform::RegistryHivePath(kMachine), "qorgame registry hive 1\nstring broken\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(ReadText(kMachine, kMainKey, "Language"), "<missing>");
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("line 2"), std::string::npos) << printed;
    EXPECT_TRUE(platform::FsHostFileExists(platform::RegistryHivePath(kMachine))) << "the installer's file stays";
}

TEST_F(Registry, WithoutASettingsFolderNothingIsKept)
{
    // With neither XDG_CONFIG_HOME nor HOME set there is no hive path, and writes and reads of the
    // user hive fail.
    ScopedVariable noConfig("XDG_CONFIG_HOME", std::nullopt);
    ScopedVariable noHome("HOME", std::nullopt);
    EXPECT_EQ(platform::RegistryHivePath(kUser), "");
    EXPECT_FALSE(platform::RegistryWriteDword(kUser, kMainKey, "Version", 4));
    std::uint32_t value = 0;
    EXPECT_FALSE(platform::RegistryReadDword(kUser, kMainKey, "Version", &value));
}

TEST(RegistryText, TheWrittenTextReadsBackToItself)
{
    int badLine = 0;
    std::string canonical;
    // RegistryCheckHiveText parses the text, sets the first bad line, and fills in the canonical
    // form when given a string.
    ASSERT_TRUE(platform::RegistryCheckHiveText(
        "qorgame registry hive 1\n\nkey A/B\nstring \"x\" \"\\x41\\\\\"\ndword \"n\" 7\nkey a\\b\ndword \"N\" 8\n",
        &badLine, &canonical));
    // The canonical form drops the blank line, turns "/" into "\\", lists parent key A before
    // A\\B, writes the "\\x41" escape as a plain "A" and keeps "\\\\" doubled. The second key
    // "a\\b" merges into the first spelling "A\\B", while the later value "N" 8 replaces "n" 7
    // together with its name's spelling.
    EXPECT_EQ(canonical, "qorgame registry hive 1\nkey A\nkey A\\B\nstring \"x\" \"A\\\\\"\ndword \"N\" 8\n");
    std::string again;
    // The canonical text is a fixed point: parsing it again gives the same text.
    ASSERT_TRUE(platform::RegistryCheckHiveText(canonical, &badLine, &again));
    EXPECT_EQ(again, canonical);
    std::string deep = "qorgame registry hive 1\nkey ";
    for (int i = 0; i < 33; ++i) deep += "k\\";
    // Each refused text with the line expected to be reported: 0 for empty text, 3 for a dword
    // over 32 bits, 3 for an unknown escape, 2 for a carriage return inside a key, and 2 for a key
    // too deep.
    const std::pair<std::string, int> refused[] = {
        {"", 0},
        {"qorgame registry hive 1\nkey A\ndword \"n\" 4294967296\n", 3},
        {"qorgame registry hive 1\nkey A\nstring \"n\" \"\\q\"\n", 3},
        {"qorgame registry hive 1\nkey A\rB\n", 2},
        {deep + "\n", 2},
    };
    for (const auto& [text, line] : refused) {
        // A null canonical pointer is accepted when only the check is wanted.
        EXPECT_FALSE(platform::RegistryCheckHiveText(text, &badLine, nullptr)) << text;
        EXPECT_EQ(badLine, line) << text;
    }
}

} // namespace
