// The boot screen.
#include "cmn/render/BootScreen.h"

void ShowBootScreen() {}
