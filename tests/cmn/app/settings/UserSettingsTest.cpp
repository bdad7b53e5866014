// The user settings read from the registry: every value's default from an
// empty hive and what it keeps of values out of range, the language found
// from the installation's name, the installation folders, the defaults of a
// weak or fast machine, and the values written back.
#include "SettingsFixture.h"

#include "cmn/app/settings/UserSettings.h"

#include <cstring>

namespace {

// Copies the key names into strings so the table below can point at them.
const std::string kMain = kSettingsKey;
const std::string kSound = kSoundSettingsKey;
const std::string kDetails = kDetailsSettingsKey;
const std::string kCamera = kCameraSettingsKey;

// A 1400 MHz machine whose graphics pass: detail level 127, graphics mode 1.
const MachineFacts kMidMachine{1400, false};

// Every numeric setting: the field, its default on the middle machine, a
// value written, what that value keeps.
struct SettingCase {
    const std::string* key;
    const char* name;
    // Each field is read back as int32, so every member compares the same way whatever its type.
    std::int32_t (*field)(const UserSettings&);
    std::int32_t byDefault;
    // Unsigned, so values such as 0xFFFFFFFF can be written as registry words.
    std::uint32_t written;
    std::int32_t kept;
};
// A captureless lambda converts to the plain function pointer the table holds.
#define QOR_FIELD(member) [](const UserSettings& s) { return static_cast<std::int32_t>(s.member); }
// The kept column sets each value's rule. 2 for DX Sound becomes 0, 0x163 keeps its low byte 99,
// Horn's 150 stops at 100, Onplay Arena's 0xFFFFFFFF gives 250, and an IP Port of 80 reads as 0.
const SettingCase kSettingCases[] = {
    {&kSound, "DX Sound", QOR_FIELD(dxSound), 1, 2, 0},
    {&kSound, "Speaker Mode", QOR_FIELD(speakerMode), 0, 3, 1},
    {&kSound, "Audio Quality", QOR_FIELD(audioQuality), 1, 5, 2},
    {&kSound, "Music On/Off", QOR_FIELD(musicOn), 1, 0x102, 0},
    {&kSound, "In-Game Music Volume", QOR_FIELD(inGameMusicVolume), 90, 99, 99},
    {&kSound, "Front-End Music Volume", QOR_FIELD(frontEndMusicVolume), 100, 0x163, 99},   // the low byte is 99
    {&kSound, "Sound On/Off", QOR_FIELD(soundOn), 1, 4, 0},
    {&kSound, "Sound Volume", QOR_FIELD(soundVolume), 100, 0, 0},
    {&kSound, "Horn Volume", QOR_FIELD(hornVolume), 60, 150, 100},
    {&kSound, "Rink Speech Volume", QOR_FIELD(rinkSpeechVolume), 100, 100, 100},
    {&kSound, "Frontend Speech Volume", QOR_FIELD(frontEndSpeechVolume), 100, 42, 42},
    {&kSound, "Crowd Volume", QOR_FIELD(crowdVolume), 90, 200, 100},
    {&kSound, "PBP Volume", QOR_FIELD(playByPlayVolume), 100, 7, 7},
    {&kSound, "Colour", QOR_FIELD(colour), 0, 3, 1},
    {&kSound, "Ditties", QOR_FIELD(ditties), 0, 5, 2},
    {&kSound, "Custom Menu Tunes", QOR_FIELD(customMenuTunes), 1, 0, 0},
    {&kSound, "PBP Seed", QOR_FIELD(playByPlaySeed), 0, 123456, 123456},
    {&kMain, "GFX Mode", QOR_FIELD(graphicsMode), 1, 3, 3},
    {&kDetails, "Reflections Enable", QOR_FIELD(reflections), 1, 2, 0},
    {&kDetails, "Ice Texture", QOR_FIELD(iceTexture), 1, 3, 1},
    {&kDetails, "Names", QOR_FIELD(names), 1, 7, 3},
    {&kDetails, "Indicator Display", QOR_FIELD(indicatorDisplay), 0, 3, 2},
    {&kDetails, "Attribute Icon", QOR_FIELD(attributeIcon), 1, 0, 0},
    {&kDetails, "Shot Aiming Targets", QOR_FIELD(shotAimingTargets), 1, 6, 0},
    {&kDetails, "Clock", QOR_FIELD(clock), 1, 1, 1},
    {&kDetails, "Momentum", QOR_FIELD(momentum), 1, 8, 0},
    {&kDetails, "Puck Shadow", QOR_FIELD(puckShadow), 1, 5, 1},
    {&kDetails, "AutoZoom", QOR_FIELD(autoZoom), 1, 0, 0},
    {&kDetails, "Shot Meter", QOR_FIELD(shotMeter), 1, 9, 1},
    {&kDetails, "Offplay Arena", QOR_FIELD(offPlayArena), 127, 249, 249},
    {&kDetails, "Offplay Player", QOR_FIELD(offPlayPlayer), 127, 250, 250},
    {&kDetails, "Onplay Arena", QOR_FIELD(onPlayArena), 127, 0xFFFFFFFFu, 250},
    {&kDetails, "Onplay Player", QOR_FIELD(onPlayPlayer), 127, 0, 0},
    {&kDetails, "Lighting Enable", QOR_FIELD(lighting), 1, 4, 0},
    {&kCamera, "Camera", QOR_FIELD(camera), 1, 7, 7},
    {&kCamera, "Reverse Cam", QOR_FIELD(reverseCamera), 0, 6, 2},
    {&kCamera, "OnPlay Cams", QOR_FIELD(onPlayCameras), 4, 7, 5},
    {&kMain, "Protocol", QOR_FIELD(protocol), 0, 2, 2},
    {&kMain, "Help Text", QOR_FIELD(helpText), 1, 2, 0},
    {&kMain, "Taunt Name", QOR_FIELD(tauntName), 0, 9, 9},
    {&kMain, "IP Port", QOR_FIELD(ipPort), 0, 80, 0},
};
#undef QOR_FIELD

using UserSettingsTest = SettingsTest;

TEST_F(UserSettingsTest, AnEmptyHiveGivesEveryDefault)
{
    UserSettings settings;
    // With nothing stored, the read returns 1. The chat name defaults to QOR06 and both install
    // folders to C:\.
    EXPECT_EQ(ReadUserSettings(&settings, kMidMachine), 1) << "every value is missing";
    for (const SettingCase& c : kSettingCases) EXPECT_EQ(c.field(settings), c.byDefault) << c.name;
    EXPECT_EQ(settings.version, 4);
    EXPECT_EQ(settings.installType, 1);
    EXPECT_EQ(settings.languageId, 0);
    EXPECT_STREQ(settings.chatName, "QOR06");
    EXPECT_STREQ(settings.lastMatchupAddress, "");
    EXPECT_STREQ(settings.lastCommissionerAddress, "");
    EXPECT_STREQ(settings.installFolder, "C:\\");
    EXPECT_STREQ(settings.installedFrom, "C:\\");
    EXPECT_EQ(GetInstallDrive(), 'C');
    EXPECT_FALSE(IsRegionEU());
    EXPECT_STREQ(GetRegistrySubkey(), kSettingsKey);
}

TEST_F(UserSettingsTest, ValuesReadAreKeptToTheirRanges)
{
    for (const SettingCase& c : kSettingCases) UserWord(*c.key, c.name, c.written);
    UserWord(kMain, "Version", 4);
    UserWord(kMain, "Language ID", 3);
    UserText(kMain, "Chat Name", "Skater");
    UserText(kMain, "LastMatchupIP", "10.0.0.1");
    UserText(kMain, "LastCommissionerIP", "10.0.0.2");
    // Machine-hive lines: an "eu" region, an install folder without its trailing backslash (which
    // the read adds), and a German language, which loses to the user's 3.
    MachineValues("string \"Region\" \"eu\"\nstring \"Install Dir\" \"D:\\\\QOR\"\n"
                  "string \"Installed From\" \"E:\\\\\"\nstring \"Language\" \"German\"\n");
    UserSettings settings;
    EXPECT_EQ(ReadUserSettings(&settings, kMidMachine), 0);
    for (const SettingCase& c : kSettingCases) EXPECT_EQ(c.field(settings), c.kept) << c.name;
    EXPECT_EQ(settings.languageId, 3) << "the user's language comes before the installation's";
    EXPECT_EQ(TextManager::GetLanguage(), 3);
    EXPECT_STREQ(settings.chatName, "Skater");
    EXPECT_STREQ(settings.lastMatchupAddress, "10.0.0.1");
    EXPECT_STREQ(settings.lastCommissionerAddress, "10.0.0.2");
    EXPECT_STREQ(settings.installFolder, "D:\\QOR\\");
    EXPECT_STREQ(settings.installedFrom, "E:\\");
    EXPECT_EQ(GetInstallDrive(), 'D');
    EXPECT_TRUE(IsRegionEU());

    // Version 5 makes the read return 1 and settle on version 4.
    UserWord(kMain, "Version", 5);
    platform::RegistryReload();
    EXPECT_EQ(ReadUserSettings(&settings, kMidMachine), 1);
    EXPECT_EQ(settings.version, 4);
    EXPECT_EQ(settings.ipPort, 0);
    // 1024 is kept where 80 was not.
    UserWord(kMain, "IP Port", 1024);
    ReadUserSettings(&settings, kMidMachine);
    EXPECT_EQ(settings.ipPort, 1024);
}

TEST_F(UserSettingsTest, TheLanguageComesFromTheInstallationsNameWhenTheUserHasNone)
{
    const struct {
        const char* name;
        int language;
    } cases[] = {{"french", 4}, {"French", 4}, {"FRENCH", 0}, {"German", 2}, {"swedish", 1},
                 {"Finnish", 3}, {"czech", 5}, {"Czech ", 0}, {"", 0}};
    for (const auto& c : cases) {
        MachineValues(std::string("string \"Language\" \"") + c.name + "\"\n");
        UserSettings settings;
        ReadUserSettings(&settings, kMidMachine);
        EXPECT_EQ(settings.languageId, c.language) << c.name;
        EXPECT_EQ(TextManager::GetLanguage(), c.language) << c.name;
        EXPECT_EQ(ReadLanguageSetting(), c.language) << c.name;
    }
    // The install type is the user's; 0 keeps the installation folder as the
    // folder installed from.
    UserWord(kMain, "Install Type", 0);
    // With install type 0, F: gains its backslash and also becomes installedFrom, overriding E:\.
    MachineValues("string \"Installed From\" \"E:\\\\\"\nstring \"Install Dir\" \"F:\"\n");
    UserSettings settings;
    ReadUserSettings(&settings, kMidMachine);
    EXPECT_EQ(settings.installType, 0);
    EXPECT_STREQ(settings.installFolder, "F:\\");
    EXPECT_STREQ(settings.installedFrom, "F:\\");
}

TEST_F(UserSettingsTest, TheMachineChoosesTheGraphicsAndDetailDefaults)
{
    const struct {
        MachineFacts facts;
        int detail;          // the default detail level
        int kept;            // what the settings keep of it
        int graphicsMode;
    } cases[] = {
        {{999, false}, 0, 0, 0},     {{1000, false}, 0, 0, 0},     {{1200, false}, 63, 63, 0},
        {{1201, false}, 64, 64, 1},  {{1400, false}, 127, 127, 1}, {{1800, false}, 255, 250, 1},
        {{1801, false}, 255, 250, 1}, {{3000, true}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.facts.megahertz);
        EXPECT_EQ(DefaultDetailLevel(c.facts), c.detail);
        UserSettings settings;
        ReadUserSettings(&settings, c.facts);
        EXPECT_EQ(settings.offPlayArena, c.kept);
        EXPECT_EQ(settings.onPlayPlayer, c.kept);
        EXPECT_EQ(settings.graphicsMode, c.graphicsMode);
    }
}

TEST_F(UserSettingsTest, WhatTheFrontEndSavesReadsBack)
{
    UserSettings settings;
    ReadUserSettings(&settings, kMidMachine);
    settings.languageId = 5;
    std::strcpy(settings.chatName, "Goalie");
    std::strcpy(settings.lastMatchupAddress, "192.168.0.7");
    std::strcpy(settings.lastCommissionerAddress, "192.168.0.8");
    settings.graphicsMode = 2;
    settings.offPlayArena = 10;
    settings.offPlayPlayer = 20;
    settings.onPlayArena = 30;
    settings.onPlayPlayer = 40;
    // The horn volume is not written, so it reads back as its default of 60.
    settings.hornVolume = 12;   // not saved
    ASSERT_TRUE(WriteUserSettings(settings));
    platform::RegistryReload();
    UserSettings read;
    ReadUserSettings(&read, kMidMachine);
    EXPECT_EQ(read.languageId, 5);
    EXPECT_STREQ(read.chatName, "Goalie");
    EXPECT_STREQ(read.lastMatchupAddress, "192.168.0.7");
    EXPECT_STREQ(read.lastCommissionerAddress, "192.168.0.8");
    EXPECT_EQ(read.graphicsMode, 2);
    EXPECT_EQ(read.offPlayArena, 10);
    EXPECT_EQ(read.offPlayPlayer, 20);
    EXPECT_EQ(read.onPlayArena, 30);
    EXPECT_EQ(read.onPlayPlayer, 40);
    EXPECT_EQ(read.hornVolume, 60);

    // Only the sound values return to their defaults: horn 60, crowd 90, DX sound 1.
    ResetSoundSettings(&settings);
    EXPECT_EQ(settings.hornVolume, 60);
    EXPECT_EQ(settings.crowdVolume, 90);
    EXPECT_EQ(settings.dxSound, 1);

    // Without XDG_CONFIG_HOME or HOME there is nowhere to write, so the write reports failure.
    ScopedVariable noConfig("XDG_CONFIG_HOME", std::nullopt);
    ScopedVariable noHome("HOME", std::nullopt);
    EXPECT_FALSE(WriteUserSettings(settings));
}

TEST_F(UserSettingsTest, TheProductKeysAreDeletedWithEverythingBelowThem)
{
    UserWord(kSound, "Horn Volume", 10);
    UserWord(kUninstallKey, "Version", 1);
    // Returns 1 when the key existed and 0 once it is gone. DeleteProductKeys does the same for
    // the main and uninstall keys.
    EXPECT_EQ(DeleteUserSubkey(kSoundSettingsKey), 1);
    EXPECT_EQ(DeleteUserSubkey(kSoundSettingsKey), 0);
    EXPECT_EQ(DeleteProductKeys(), 1);
    EXPECT_FALSE(platform::RegistryKeyExists(platform::RegistryRoot::CurrentUser, kSettingsKey));
    EXPECT_EQ(DeleteProductKeys(), 0);
}

} // namespace
