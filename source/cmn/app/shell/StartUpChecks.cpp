// The start-up device checks and their boxes.
#include "cmn/app/shell/StartUpChecks.h"

#include "cmn/app/settings/UserSettings.h"
#include "cmn/app/shell/GameApplication.h"
#include "cmn/league/TextManager.h"
#include "cmn/scene/SceneSystem.h"
#include "cmn/sound/SoundEngine.h"
#include "platform/window/Window.h"

namespace {

// The box's caption, the same for every language.
constexpr const char* kFailureCaption = "QOR\xAE" "06";
// Czech is the highest row of the table and the only language shown in code page 1250.
constexpr int kCzech = 5;

// By language id, the audio failure first.
constexpr const char* kFailureTexts[][2] = {
    {"QOR\xAE" "06 could not initialize a\n required audio device",
     "Your 3D accelerator card and/or your video card could not be initialized properly.  Please update the drivers "
     "for your 3D and/or video card.  Contact your manufacturer to obtain the latest drivers.\n"},
    {"QOR\xAE" "06 kunde inte hitta ljudkortet\n",
     "Din 3D accelerator och/eller grafikkort kunde inte initieras korrekt. Var god uppdatera drivrutinerna f\xF6r "
     "dessa enheter. Kontakta tillverkarna av enheterna f\xF6r att f\xE5 tag i de senaste drivrutinerna.\n"},
    {"QOR\xAE" "06 konnte ein ben\xF6tigtes\n Audioger\xE4t nicht initialisieren",
     "Ihre 3D-Beschleuniger-Karte und/oder Ihre Grafikkarte konnten nicht korrekt initialisiert werden. Bitte "
     "installieren Sie die neuesten Treiber - kontaktieren Sie Ihren H\xE4ndler, um die neuesten Treiber zu "
     "bekommen.\n"},
    {"QOR\xAE" "06 ei l\xF6yt\xE4nyt \xE4\xE4nikorttia\n",
     "3D-korttisi ja/tai n\xE4yt\xF6nohjaimesi alustus ei onnistunut. P\xE4ivit\xE4 3D-kortin ja/tai "
     "n\xE4yt\xF6nohjaimen ajurit. Ota yhteytt\xE4 valmistajaan saadaksesi uusimmat ajurit.\n"},
    {"QOR\xAE" "06 ne peut pas initialiser un\n p\xE9r\xE9ph\xE9rique de son",
     "Votre carte acc\xE9l\xE9ratrice 3D et/ou votre carte vid\xE9o ne peut \xEAtre initialis\xE9" "e "
     "correctement. Veuillez mettre \xE0 jour les drivers de votre carte acc\xE9l\xE9ratrice et/ou votre carte "
     "vid\xE9o. Contactez votre distributeur afin d'obtenir les derniers drivers\n"},
    {"Hra QOR\xAE" "06 nemohla inicializovat\npo\x9E" "adovan\xE9 zvukov\xE9 zar\xEDzen\xED",
     "V\xE1\x9A 3D akceler\xE1tor pr\xEDpadne va\x9A" "e videokarta nemu\x9E" "e b\xFDt spr\xE1vne "
     "inicializov\xE1na. Pros\xEDm aktualizujte ovladace pro v\xE1\x9A 3D akceler\xE1tor anebo videokartu. "
     "Kontaktujte v\xFDrobce va\x9A\xED karty, abyse z\xEDskali nejnovej\x9A\xED ovladace.\n"},
};

void ShowStartUpFailure(StartUpFailure failure, int language)
{
    // The window is minimised first when it is full screen, and then the box is shown.
    MinimizeIfFullScreen();
    platform::ShowMessageBox(kFailureCaption, GetStartUpFailureText(failure, language),
                             platform::MessageBoxKind::Information,
                             language == kCzech ? platform::TextEncoding::Cp1250 : platform::TextEncoding::Latin1);
}

bool CheckStartUpDevices()
{
    const Plek::System* scene = Plek::GetSystem();
    // The graphics check comes first. Its box takes the language read from the settings, not the
    // text manager's.
    if (!scene || !scene->GetDevice()) {
        ShowStartUpFailure(StartUpFailure::Graphics, ReadLanguageSetting());
        return false;
    }
    std::uint8_t supported = 0;
    // Only a negative result from the query fails the check. The audio box then uses the text
    // manager's language.
    if (SND_IsSpeakerModeSupported(kSndSpeakerModeStereo, &supported) < 0) {
        ShowStartUpFailure(StartUpFailure::Audio, TextManager::GetLanguage());
        return false;
    }
    return true;
}

} // namespace

const char* GetStartUpFailureText(StartUpFailure failure, int language)
{
    // Language ids outside 1 to 5 fall back to row 0. For example, id 7 gives row 0 and id 5 gives
    // the Czech row. Audio takes column 0 and graphics column 1.
    const int row = language >= 1 && language <= kCzech ? language : 0;
    return kFailureTexts[row][failure == StartUpFailure::Audio ? 0 : 1];
}

// Both entry points run the full check, graphics included. Each returns false once a box has been
// shown.
bool StartAudioDevice()
{
    return CheckStartUpDevices();
}

bool FinishAudioStart()
{
    return CheckStartUpDevices();
}
