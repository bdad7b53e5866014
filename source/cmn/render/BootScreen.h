// The boot screen, shown once while the game starts. As yet there is no
// image to show: the call only marks the place in the start-up.
#pragma once

void ShowBootScreen();
