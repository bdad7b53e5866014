// The program-wide user settings record.
#include "cmn/app/shell/UserSettings.h"

UserSettings g_userSettings;
