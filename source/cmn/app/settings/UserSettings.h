// UserSettings: the player's settings, one program-wide record read from the
// registry at start (ReadUserSettings) and partly written back when the
// front end saves (WriteUserSettings), with each value's default and the
// range it is kept to.
#pragma once

#include <cstdint>

struct UserSettings {
    static constexpr int kFolderSize = 260;
    static constexpr int kChatNameSize = 13;
    static constexpr int kAddressSize = 16;

    std::int32_t      version;
    std::int32_t      installType;
    std::int32_t      languageId;          // 0 English, 1 Swedish, 2 German, 3 Finnish, 4 French, 5 Czech
    char              installedFrom[kFolderSize];
    char              installFolder[kFolderSize];   // always ends with "\"
    // Sound settings, one byte each.
    std::uint8_t      dxSound;
    std::uint8_t      speakerMode;
    std::uint8_t      audioQuality;
    std::uint8_t      musicOn;
    std::uint8_t      inGameMusicVolume;
    std::uint8_t      frontEndMusicVolume;
    std::uint8_t      soundOn;
    std::uint8_t      soundVolume;
    std::uint8_t      hornVolume;
    std::uint8_t      rinkSpeechVolume;
    std::uint8_t      frontEndSpeechVolume;
    std::uint8_t      crowdVolume;
    std::uint8_t      playByPlayVolume;
    std::uint8_t      spareSound0;
    std::uint8_t      colour;
    std::uint8_t      spareSound1;
    std::uint8_t      spareSound2;
    std::uint8_t      ditties;
    std::uint8_t      customMenuTunes;
    std::int32_t      playByPlaySeed;
    std::int32_t      graphicsMode;        // the display resolution index: 0 is 640 x 480, 1 is 800 x 600
    // Details settings.
    std::int32_t      reflections;
    std::int32_t      iceTexture;
    std::int32_t      names;
    std::int32_t      indicatorDisplay;
    std::int32_t      shotMeter;
    std::int32_t      clock;
    std::int32_t      momentum;
    std::int32_t      puckShadow;
    std::int32_t      autoZoom;
    std::int32_t      offPlayArena;
    std::int32_t      offPlayPlayer;
    std::int32_t      spareDetail;
    std::int32_t      onPlayArena;
    std::int32_t      onPlayPlayer;
    std::int32_t      lighting;
    std::int32_t      attributeIcon;
    std::int32_t      shotAimingTargets;
    // Camera settings.
    std::int32_t      camera;
    std::int32_t      reverseCamera;
    std::int32_t      onPlayCameras;
    char              chatName[kChatNameSize];
    std::int32_t      protocol;
    std::int32_t      helpText;
    std::int32_t      tauntName;
    std::int32_t      ipPort;
    char              lastMatchupAddress[kAddressSize];
    char              lastCommissionerAddress[kAddressSize];
};

// Cleared until the settings are read.
extern UserSettings g_userSettings;

// What the defaults of a machine depend on: its processor's speed and
// whether its graphics device passes the second capability test.
struct MachineFacts {
    int               megahertz = 0;
    bool              graphicsFeatureMissing = false;
};

// This machine's facts.
MachineFacts ReadMachineFacts();
// A processor of 1200 MHz or less, or a graphics device that fails the test:
// the graphics mode defaults to 0 instead of 1.
bool IsWeakMachine(const MachineFacts& facts);
// The default of the four detail levels: 0 below 1000 MHz, 255 above 1800,
// (MHz - 1000) x 255 / 800 between; 0 when the graphics test fails.
int DefaultDetailLevel(const MachineFacts& facts);

// Clears the record and fills it from the registry, each value missing or
// unreadable kept at its default, every value kept to its range (defaults
// too); sets the text manager's language and the region. 1 when any value
// was missing or unreadable, or the version was not 4, else 0. The current
// registry subkey is the main key afterwards.
int ReadUserSettings(UserSettings* settings, const MachineFacts& facts);
int ReadUserSettings(UserSettings* settings);
// Writes back what the front end saves: the language, chat name, the two
// last addresses and the graphics mode in the main key, the four detail
// levels in "Details Settings"; flushes the main key. True when any value
// was written.
bool WriteUserSettings(const UserSettings& settings);
// The sound settings back to their defaults.
void ResetSoundSettings(UserSettings* settings);

// The language id from the registry's "Language ID", else from the
// installation's "Language" name (0 when neither gives one), set as the text
// manager's language. The read failures go to *failures when given.
int ReadLanguageSetting(int* failures = nullptr);

// Set by ReadUserSettings from the installation's "Region" ("EU", any case).
bool IsRegionEU();
// The drive letter of the installation folder, once the settings are read.
char GetInstallDrive();
