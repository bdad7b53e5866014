// The user settings: the registry's values with their defaults and ranges,
// read at start and partly written back.
#include "cmn/app/settings/UserSettings.h"

#include "cmn/app/settings/RegistryHelpers.h"
#include "cmn/core/Cpu.h"
#include "cmn/gfx/rend/Device.h"
#include "cmn/league/TextManager.h"
#include "cmn/scene/SceneSystem.h"
#include "platform/fs/FsDrives.h"

#include <cstring>
#include <iterator>
#include <strings.h>

UserSettings g_userSettings;

namespace {

// A stored version other than this one only counts as a failure; the record's version is set to
// this value anyway, and the other values are still read.
constexpr std::uint32_t kSettingsVersion = 4;
constexpr int kSlowProcessorMegahertz = 1200;
// Room for 12 characters and the zero; a longer "Language" name is cut and then matches none of
// the known names.
constexpr int kLanguageNameSize = 13;
constexpr int kRegionSize = 16;

bool g_regionEU = false;
char g_installDrive = 0;

// How a value read (or its default) is kept.
enum class Keep {
    Value,
    Bit0,
    // Only a sound byte uses this rule, already masked to 0 to 255, so the result is 0 to 2; for
    // example, 5 becomes 2.
    Modulo3,
    Volume,        // 0 to 99 as read, anything else 100
    Ditties,       // 0 and 1 as read, anything else 2
    NonZero,       // 1 when non-zero
    Mask3,
    // Keeps only bit 1, so the result is 0 or 2; for example, 3 becomes 2 and 1 becomes 0.
    Mask2,
    // Keeps bits 0 and 2, so 7 becomes 5 and the default 4 of "OnPlay Cams" stays 4.
    Mask5,
    DetailLevel,   // 0 to 249 as read, anything else 250
    Port,          // below 1024 becomes 0
};

// Fixed uses the entry's fixedDefault; the other two ignore it and compute the default from
// MachineFacts, through DefaultDetailLevel or IsWeakMachine.
enum class Default { Fixed, DetailLevel, GraphicsMode };

// Exactly one of byte and word is set; ReadSettingValue and ResetSoundSettings choose the field by
// whether byte is non-null.
struct SettingValue {
    const char*       key;
    const char*       name;
    std::uint8_t UserSettings::* byte;     // a sound byte, or
    std::int32_t UserSettings::* word;     // a 32-bit value
    std::int32_t      fixedDefault;
    Default           defaultKind;
    Keep              keep;
};

constexpr SettingValue Byte(const char* name, std::uint8_t UserSettings::* field, std::int32_t value, Keep keep)
{
    return {kSoundSettingsKey, name, field, nullptr, value, Default::Fixed, keep};
}

constexpr SettingValue Word(const char* key, const char* name, std::int32_t UserSettings::* field, std::int32_t value,
                            Keep keep, Default kind = Default::Fixed)
{
    return {key, name, nullptr, field, value, kind, keep};
}

// In reading order.
const SettingValue kSettingValues[] = {
    Byte("DX Sound", &UserSettings::dxSound, 1, Keep::Bit0),
    Byte("Speaker Mode", &UserSettings::speakerMode, 0, Keep::Bit0),
    Byte("Audio Quality", &UserSettings::audioQuality, 1, Keep::Modulo3),
    Byte("Music On/Off", &UserSettings::musicOn, 1, Keep::Bit0),
    Byte("In-Game Music Volume", &UserSettings::inGameMusicVolume, 90, Keep::Volume),
    Byte("Front-End Music Volume", &UserSettings::frontEndMusicVolume, 100, Keep::Volume),
    Byte("Sound On/Off", &UserSettings::soundOn, 1, Keep::Bit0),
    Byte("Sound Volume", &UserSettings::soundVolume, 100, Keep::Volume),
    Byte("Horn Volume", &UserSettings::hornVolume, 60, Keep::Volume),
    Byte("Rink Speech Volume", &UserSettings::rinkSpeechVolume, 100, Keep::Volume),
    Byte("Frontend Speech Volume", &UserSettings::frontEndSpeechVolume, 100, Keep::Volume),
    Byte("Crowd Volume", &UserSettings::crowdVolume, 90, Keep::Volume),
    Byte("PBP Volume", &UserSettings::playByPlayVolume, 100, Keep::Volume),
    Byte("Colour", &UserSettings::colour, 0, Keep::Bit0),
    Byte("Ditties", &UserSettings::ditties, 0, Keep::Ditties),
    Byte("Custom Menu Tunes", &UserSettings::customMenuTunes, 1, Keep::NonZero),
    Word(kSoundSettingsKey, "PBP Seed", &UserSettings::playByPlaySeed, 0, Keep::Value),
    Word(kSettingsKey, "GFX Mode", &UserSettings::graphicsMode, 1, Keep::Value, Default::GraphicsMode),
    Word(kDetailsSettingsKey, "Reflections Enable", &UserSettings::reflections, 1, Keep::Bit0),
    Word(kDetailsSettingsKey, "Ice Texture", &UserSettings::iceTexture, 1, Keep::Bit0),
    Word(kDetailsSettingsKey, "Names", &UserSettings::names, 1, Keep::Mask3),
    Word(kDetailsSettingsKey, "Indicator Display", &UserSettings::indicatorDisplay, 1, Keep::Mask2),
    Word(kDetailsSettingsKey, "Attribute Icon", &UserSettings::attributeIcon, 1, Keep::Bit0),
    Word(kDetailsSettingsKey, "Shot Aiming Targets", &UserSettings::shotAimingTargets, 1, Keep::Bit0),
    Word(kDetailsSettingsKey, "Clock", &UserSettings::clock, 1, Keep::Bit0),
    Word(kDetailsSettingsKey, "Momentum", &UserSettings::momentum, 1, Keep::Bit0),
    Word(kDetailsSettingsKey, "Puck Shadow", &UserSettings::puckShadow, 1, Keep::Bit0),
    Word(kDetailsSettingsKey, "AutoZoom", &UserSettings::autoZoom, 1, Keep::Bit0),
    Word(kDetailsSettingsKey, "Shot Meter", &UserSettings::shotMeter, 1, Keep::Bit0),
    Word(kDetailsSettingsKey, "Offplay Arena", &UserSettings::offPlayArena, 0, Keep::DetailLevel, Default::DetailLevel),
    Word(kDetailsSettingsKey, "Offplay Player", &UserSettings::offPlayPlayer, 0, Keep::DetailLevel, Default::DetailLevel),
    Word(kDetailsSettingsKey, "Onplay Arena", &UserSettings::onPlayArena, 0, Keep::DetailLevel, Default::DetailLevel),
    Word(kDetailsSettingsKey, "Onplay Player", &UserSettings::onPlayPlayer, 0, Keep::DetailLevel, Default::DetailLevel),
    Word(kDetailsSettingsKey, "Lighting Enable", &UserSettings::lighting, 1, Keep::Bit0),
    Word(kCameraSettingsKey, "Camera", &UserSettings::camera, 1, Keep::Value),
    Word(kCameraSettingsKey, "Reverse Cam", &UserSettings::reverseCamera, 0, Keep::Mask3),
    Word(kCameraSettingsKey, "OnPlay Cams", &UserSettings::onPlayCameras, 4, Keep::Mask5),
};

// After the texts of the main key.
const SettingValue kNetworkValues[] = {
    Word(kSettingsKey, "Protocol", &UserSettings::protocol, 0, Keep::Value),
    Word(kSettingsKey, "Help Text", &UserSettings::helpText, 1, Keep::Bit0),
    Word(kSettingsKey, "Taunt Name", &UserSettings::tauntName, 0, Keep::Value),
    Word(kSettingsKey, "IP Port", &UserSettings::ipPort, 0, Keep::Port),
};

// Worked values: Volume turns 150 into 100; DetailLevel turns the 255 that DefaultDetailLevel
// gives above 1800 MHz into 250; Port turns 80 into 0 but keeps 8080.
std::int32_t Kept(Keep keep, std::int32_t value)
{
    switch (keep) {
    case Keep::Value: return value;
    case Keep::Bit0: return value & 1;
    case Keep::Modulo3: return value % 3;
    case Keep::Volume: return value >= 0 && value <= 99 ? value : 100;
    case Keep::Ditties: return value == 0 || value == 1 ? value : 2;
    case Keep::NonZero: return value != 0 ? 1 : 0;
    case Keep::Mask3: return value & 3;
    case Keep::Mask2: return value & 2;
    case Keep::Mask5: return value & 5;
    case Keep::DetailLevel: return value >= 0 && value <= 249 ? value : 250;
    case Keep::Port: return value < 1024 ? 0 : value;
    }
    return value;
}

// Reads one value (its key made current) into the record; 1 when it was
// missing or unreadable.
int ReadSettingValue(UserSettings& settings, const SettingValue& value, const MachineFacts& facts)
{
    // The default is chosen before the read, so a missing value leaves it in place; for example,
    // at 1400 MHz a detail level defaults to (1400 - 1000) * 255 / 800 = 127.
    std::int32_t stored = value.fixedDefault;
    if (value.defaultKind == Default::DetailLevel) stored = DefaultDetailLevel(facts);
    if (value.defaultKind == Default::GraphicsMode) stored = IsWeakMachine(facts) ? 0 : 1;
    // This switches the program-wide subkey for each value, which is why ReadUserSettings resets
    // it after each loop.
    SetRegistrySubkey(value.key);
    std::uint32_t read = 0;
    const int failed = ReadRegistryDword(&read, value.name);
    // The DWORD is taken as signed, so 0xFFFFFFFF becomes -1, which DetailLevel then turns into
    // 250.
    if (!failed) stored = static_cast<std::int32_t>(read);
    // Bytes keep only their low 8 bits before their rule, so a stored 300 becomes 44 and passes as
    // a volume of 44.
    if (value.byte) settings.*value.byte = static_cast<std::uint8_t>(Kept(value.keep, stored & 0xFF));
    else settings.*value.word = Kept(value.keep, stored);
    return failed;
}

// A text of the main key into its field; the default stays when missing.
int ReadSettingText(char* field, int size, const char* name)
{
    // The field's size is the read limit, and the text is copied only on success, so a failed read
    // keeps the field's default.
    std::uint32_t bytes = static_cast<std::uint32_t>(size);
    char text[UserSettings::kFolderSize] = {};
    const int failed = ReadRegistryText(text, name, &bytes);
    if (!failed) std::memcpy(field, text, static_cast<std::size_t>(size));
    field[size - 1] = 0;
    return failed;
}

// The text cut to the field, always terminated.
void CopyText(char* field, int size, const char* text)
{
    // strnlen stops at size - 1, so a longer text loses its tail; memmove tolerates a text that
    // overlaps the field.
    const std::size_t length = strnlen(text, static_cast<std::size_t>(size) - 1);
    std::memmove(field, text, length);
    field[length] = 0;
}

// The installation's "Language" name as the language id; 0 for none known.
int LanguageOfInstallation(int* failures)
{
    // The ids match those listed on UserSettings::languageId; English has no entry and falls
    // through to 0.
    static const struct {
        const char* name;
        int id;
    } kLanguageNames[] = {{"French", 4}, {"German", 2}, {"Swedish", 1}, {"Finnish", 3}, {"Czech", 5}};
    char name[kLanguageNameSize] = {};
    std::uint32_t size = sizeof name;
    *failures |= ReadMachineText(name, "Language", &size);
    name[sizeof name - 1] = 0;
    // Only the first letter is upper-cased, so "french" matches but "FRENCH" does not.
    if (name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
    for (const auto& language : kLanguageNames)
        if (std::strcmp(name, language.name) == 0) return language.id;
    return 0;
}

// The registry's "Language ID", else (with the install type read when asked
// for) the installation's "Language".
int LanguageOfRegistry(int* failures, std::int32_t* installType)
{
    // A stored ID is returned as read and "Install Type" is then skipped, so installType keeps
    // whatever the caller preset.
    std::uint32_t id = 0;
    if (ReadRegistryDword(&id, "Language ID") == 0) return static_cast<int>(id);
    *failures |= 1;
    if (installType) {
        std::uint32_t type = 0;
        if (ReadRegistryDword(&type, "Install Type") == 0) *installType = static_cast<std::int32_t>(type);
        else *failures |= 1;
    }
    return LanguageOfInstallation(failures);
}

// Order matters: installedFrom starts as installFolder only after its separator is settled, and
// installType must already be read to decide whether "Installed From" is consulted.
void ReadInstallation(UserSettings& settings, int* failures)
{
    char region[kRegionSize] = {};
    std::uint32_t size = sizeof region;
    *failures |= ReadMachineText(region, "Region", &size);
    region[sizeof region - 1] = 0;
    g_regionEU = strcasecmp(region, "EU") == 0;

    CopyText(settings.installFolder, UserSettings::kFolderSize, platform::FsGetCurrentDirectory().c_str());
    size = UserSettings::kFolderSize;
    char folder[UserSettings::kFolderSize] = {};
    if (ReadMachineText(folder, "Install Dir", &size) == 0) CopyText(settings.installFolder, UserSettings::kFolderSize, folder);
    else *failures |= 1;
    const std::size_t length = std::strlen(settings.installFolder);
    if (length == 0 || settings.installFolder[length - 1] != '\\') {
        // The separator always ends the folder, in place of its last
        // character when there is no room.
        const std::size_t at = length < UserSettings::kFolderSize - 1 ? length : UserSettings::kFolderSize - 2;
        settings.installFolder[at] = '\\';
        settings.installFolder[at + 1] = 0;
    }
    CopyText(settings.installedFrom, UserSettings::kFolderSize, settings.installFolder);
    if (settings.installType != 0) {
        // An empty text stays the installation folder.
        char from[UserSettings::kFolderSize] = {};
        size = UserSettings::kFolderSize;
        if (ReadMachineText(from, "Installed From", &size) != 0) *failures |= 1;
        else if (from[0] != 0) CopyText(settings.installedFrom, UserSettings::kFolderSize, from);
    }
    g_installDrive = settings.installFolder[0];
}

} // namespace

// The speed is in whole MHz, so 2,400,000,000 ticks per second give 2400; without a scene system
// or device the test is skipped and the feature counts as present.
MachineFacts ReadMachineFacts()
{
    MachineFacts facts;
    facts.megahertz = static_cast<int>(GetCpuTicksPerSecond() / 1000000);
    const Plek::System* scene = Plek::GetSystem();
    ZkglRend::Device* device = scene ? scene->GetDevice() : nullptr;
    int result = ZkglRend::kResultOk;
    if (device) device->GraphicsFeatureTest(result);
    // Only kResultNotSupported marks the feature missing; any other result, including the initial
    // kResultOk, counts as present.
    facts.graphicsFeatureMissing = result == ZkglRend::kResultNotSupported;
    return facts;
}

bool IsWeakMachine(const MachineFacts& facts)
{
    return facts.megahertz <= kSlowProcessorMegahertz || facts.graphicsFeatureMissing;
}

int DefaultDetailLevel(const MachineFacts& facts)
{
    // For example, 900 MHz gives 0, 1800 gives 800 * 255 / 800 = 255 through the formula, and 2000
    // gives 255 through the cap.
    if (facts.graphicsFeatureMissing || facts.megahertz < 1000) return 0;
    if (facts.megahertz > 1800) return 255;
    return (facts.megahertz - 1000) * 255 / 800;
}

int ReadUserSettings(UserSettings* settings)
{
    return ReadUserSettings(settings, ReadMachineFacts());
}

// The record is cleared first, so spare fields end at 0. The language is read and handed to the
// text manager before the installation and the value tables. The subkey is reset before the texts
// because the table loop leaves it at the camera key.
int ReadUserSettings(UserSettings* settings, const MachineFacts& facts)
{
    UserSettings& s = *settings;
    ResetRegistrySubkey();
    s = {};
    int failures = 0;
    std::uint32_t version = kSettingsVersion;
    failures |= ReadRegistryDword(&version, "Version");
    if (version != kSettingsVersion) failures |= 1;
    s.version = static_cast<std::int32_t>(kSettingsVersion);
    // This preset of 1 is replaced only when "Language ID" is missing and "Install Type" can be
    // read.
    s.installType = 1;
    s.languageId = LanguageOfRegistry(&failures, &s.installType);
    TextManager::SetLanguage(s.languageId);
    ReadInstallation(s, &failures);
    for (const SettingValue& value : kSettingValues) failures |= ReadSettingValue(s, value, facts);
    ResetRegistrySubkey();
    CopyText(s.chatName, UserSettings::kChatNameSize, "QOR06");
    failures |= ReadSettingText(s.chatName, UserSettings::kChatNameSize, "Chat Name");
    failures |= ReadSettingText(s.lastMatchupAddress, UserSettings::kAddressSize, "LastMatchupIP");
    failures |= ReadSettingText(s.lastCommissionerAddress, UserSettings::kAddressSize, "LastCommissionerIP");
    for (const SettingValue& value : kNetworkValues) failures |= ReadSettingValue(s, value, facts);
    ResetRegistrySubkey();
    return failures;
}

bool WriteUserSettings(const UserSettings& s)
{
    int written = 0;
    ResetRegistrySubkey();
    const std::uint32_t language = static_cast<std::uint32_t>(s.languageId);
    written |= WriteRegistryDword(&language, "Language ID");
    // One buffer serves every text, and CopyText cuts each one to its own field's size, so a field
    // without a zero is still written terminated.
    char text[UserSettings::kFolderSize];
    CopyText(text, UserSettings::kChatNameSize, s.chatName);
    written |= WriteRegistryText(text, "Chat Name");
    CopyText(text, UserSettings::kAddressSize, s.lastMatchupAddress);
    written |= WriteRegistryText(text, "LastMatchupIP");
    CopyText(text, UserSettings::kAddressSize, s.lastCommissionerAddress);
    written |= WriteRegistryText(text, "LastCommissionerIP");
    const std::uint32_t graphicsMode = static_cast<std::uint32_t>(s.graphicsMode);
    written |= WriteRegistryDword(&graphicsMode, "GFX Mode");
    // The flush that follows targets the current subkey, so the subkey must be reset after these
    // writes.
    SetRegistrySubkey(kDetailsSettingsKey);
    const struct {
        const char* name;
        std::int32_t value;
    } levels[] = {{"Offplay Arena", s.offPlayArena}, {"Offplay Player", s.offPlayPlayer},
                  {"Onplay Arena", s.onPlayArena}, {"Onplay Player", s.onPlayPlayer}};
    for (const auto& level : levels) {
        const std::uint32_t value = static_cast<std::uint32_t>(level.value);
        written |= WriteRegistryDword(&value, level.name);
    }
    ResetRegistrySubkey();
    FlushSettingsKey();
    return written != 0;
}

// Only the byte entries are reset, to their raw fixed defaults with no Keep rule applied; the
// 32-bit "PBP Seed" under the sound key is left as it is.
void ResetSoundSettings(UserSettings* settings)
{
    for (const SettingValue& value : kSettingValues)
        if (value.byte) settings->*value.byte = static_cast<std::uint8_t>(value.fixedDefault);
}

// The failures go to a local flag first, so *failures may be null; with no install-type pointer,
// "Install Type" is never read here.
int ReadLanguageSetting(int* failures)
{
    int failed = 0;
    ResetRegistrySubkey();
    const int language = LanguageOfRegistry(&failed, nullptr);
    TextManager::SetLanguage(language);
    if (failures) *failures |= failed;
    return language;
}

bool IsRegionEU()
{
    return g_regionEU;
}

char GetInstallDrive()
{
    return g_installDrive;
}
