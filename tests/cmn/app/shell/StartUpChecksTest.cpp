// The start-up device checks: the failure boxes' texts in the six languages
// as the window system shows them (the Czech ones from code page 1250), the
// graphics box in the language the settings name when there is no graphics
// device, and a start that goes on when both devices are there.
#include "cmn/app/shell/StartUpChecks.h"

#include "cmn/app/settings/RegistryHelpers.h"
#include "cmn/league/TextManager.h"
#include "cmn/scene/SceneSystem.h"
#include "platform/registry/Registry.h"
#include "platform/window/Window.h"
#include "support/ScopedVariable.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Converts the stored failure text to UTF-8 so it can be compared with the literals below.
// Language 5 is read as code page 1250 and every other index as Latin-1. The std::string is built
// from the buffer up to its first zero byte.
std::string Shown(StartUpFailure failure, int language)
{
    // The longest expected text, the French graphics message, is a few hundred bytes even after
    // UTF-8 expansion, well inside this buffer.
    char text[1024];
    platform::ToUtf8(GetStartUpFailureText(failure, language),
                     language == 5 ? platform::TextEncoding::Cp1250 : platform::TextEncoding::Latin1, text, sizeof text);
    return text;
}

// Languages 0 to 5 each have their own audio and graphics texts. Any index outside that range
// falls back to language 0.
TEST(StartUpChecks, TheBoxesSpeakEachLanguage)
{
    const struct {
        int language;
        const char* audio;
        const char* graphics;
    } cases[] = {
        {0, "QOR®06 could not initialize a\n required audio device",
         "Your 3D accelerator card and/or your video card could not be initialized properly.  Please update the "
         "drivers for your 3D and/or video card.  Contact your manufacturer to obtain the latest drivers.\n"},
        {1, "QOR®06 kunde inte hitta ljudkortet\n",
         "Din 3D accelerator och/eller grafikkort kunde inte initieras korrekt. Var god uppdatera drivrutinerna för "
         "dessa enheter. Kontakta tillverkarna av enheterna för att få tag i de senaste drivrutinerna.\n"},
        {2, "QOR®06 konnte ein benötigtes\n Audiogerät nicht initialisieren",
         "Ihre 3D-Beschleuniger-Karte und/oder Ihre Grafikkarte konnten nicht korrekt initialisiert werden. Bitte "
         "installieren Sie die neuesten Treiber - kontaktieren Sie Ihren Händler, um die neuesten Treiber zu "
         "bekommen.\n"},
        {3, "QOR®06 ei löytänyt äänikorttia\n",
         "3D-korttisi ja/tai näytönohjaimesi alustus ei onnistunut. Päivitä 3D-kortin ja/tai näytönohjaimen ajurit. "
         "Ota yhteyttä valmistajaan saadaksesi uusimmat ajurit.\n"},
        {4, "QOR®06 ne peut pas initialiser un\n péréphérique de son",
         "Votre carte accélératrice 3D et/ou votre carte vidéo ne peut être initialisée correctement. Veuillez "
         "mettre à jour les drivers de votre carte accélératrice et/ou votre carte vidéo. Contactez votre "
         "distributeur afin d'obtenir les derniers drivers\n"},
        {5, "Hra QOR®06 nemohla inicializovat\npožadované zvukové zarízení",
         "Váš 3D akcelerátor prípadne vaše videokarta nemuže být správne inicializována. Prosím aktualizujte "
         "ovladace pro váš 3D akcelerátor anebo videokartu. Kontaktujte výrobce vaší karty, abyse získali "
         "nejnovejší ovladace.\n"},
    };
    for (const auto& c : cases) {
        // Streaming the language index names the failing row when a comparison fails.
        EXPECT_EQ(Shown(StartUpFailure::Audio, c.language), c.audio) << c.language;
        EXPECT_EQ(Shown(StartUpFailure::Graphics, c.language), c.graphics) << c.language;
    }
    // Each out-of-range index, -1, 6 and 99, must give exactly the language 0 audio text. Only the
    // audio text is checked for these.
    for (int other : {-1, 6, 99}) EXPECT_EQ(Shown(StartUpFailure::Audio, other), cases[0].audio) << other;
}

// configHome_ is declared after config_ because its initializer reads config_.Path(), and members
// are built in declaration order. Both exist before SetUp runs, so the registry reload there reads
// the fresh temporary directory.
class StartUpDevices : public testing::Test {
protected:
    void SetUp() override
    {
        // Both display variables are cleared, so the window system starts with no display named.
        // The graphics-box test below then reads the box's text from standard error.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        ASSERT_TRUE(platform::WindowSystemInit());
        // Reloads after XDG_CONFIG_HOME already points at the temporary directory, so each test
        // sees only the settings it writes itself.
        platform::RegistryReload();
    }
    void TearDown() override
    {
        // TearDown runs before the members are destroyed, so this reload still reads the temporary
        // directory.
        platform::RegistryReload();
        // One test switches the text language to 2, and this reset keeps that from reaching later
        // tests.
        TextManager::SetLanguage(0);
        platform::WindowSystemShutdown();
    }

    TempDir config_;
    ScopedVariable configHome_{"XDG_CONFIG_HOME", config_.Path().string()};
};

TEST_F(StartUpDevices, WithoutAGraphicsDeviceTheBoxSpeaksTheSettingsLanguage)
{
    // Language ID 2 selects the German row of the table in the test above.
    ASSERT_TRUE(platform::RegistryWriteDword(platform::RegistryRoot::CurrentUser, kSettingsKey, "Language ID", 2));
    // With no system created, there is no graphics device.
    ASSERT_EQ(Plek::GetSystem(), nullptr);
    testing::internal::CaptureStderr();
    // Despite its name, StartAudioDevice returns false here because the system is missing. The box
    // it shows is the graphics one, prefixed with "QOR®06: " and followed by an extra newline.
    EXPECT_FALSE(StartAudioDevice());
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, "QOR®06: Ihre 3D-Beschleuniger-Karte und/oder Ihre Grafikkarte konnten nicht korrekt "
                       "initialisiert werden. Bitte installieren Sie die neuesten Treiber - kontaktieren Sie Ihren "
                       "Händler, um die neuesten Treiber zu bekommen.\n\n");
    // The language read from the settings stays applied after the failed start.
    EXPECT_EQ(TextManager::GetLanguage(), 2);
}

TEST_F(StartUpDevices, WithBothDevicesTheStartGoesOn)
{
    // Create, then Startup. Teardown mirrors this: Shutdown before Destroy.
    Plek::System::Create();
    ASSERT_TRUE(Plek::GetSystem()->Startup(nullptr, nullptr));
    EXPECT_TRUE(StartAudioDevice());
    // FinishAudioStart is called only after StartAudioDevice has succeeded.
    EXPECT_TRUE(FinishAudioStart());
    Plek::GetSystem()->Shutdown();
    Plek::System::Destroy();
}

} // namespace
