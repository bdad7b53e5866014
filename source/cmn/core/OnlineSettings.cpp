// The online connection settings, which the game never creates.
#include "cmn/core/OnlineSettings.h"

const OnlineSettings* GetOnlineSettings()
{
    return nullptr;
}
