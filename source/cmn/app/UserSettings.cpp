// The program-wide user settings record.
#include "cmn/app/UserSettings.h"

UserSettings gUserSettings;
