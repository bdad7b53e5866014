// The program-wide user settings record and the start-up device checks.
#include "cmn/app/shell/UserSettings.h"

UserSettings g_userSettings;

int ReadUserSettings(UserSettings* settings)
{
    *settings = {};
    return 1;
}

bool StartAudioDevice()
{
    return true;
}

bool FinishAudioStart()
{
    return true;
}
