// The start-up device checks: the game needs a graphics device and an audio
// device. When one is missing the window is minimised and a box in the
// user's language says so; the game then ends with exit code 1.
#pragma once

enum class StartUpFailure { Audio, Graphics };

// The box's text for the language id (0 English, 1 Swedish, 2 German, 3
// Finnish, 4 French, 5 Czech; any other English), as the game stores it:
// Latin-1, code page 1250 for Czech.
const char* GetStartUpFailureText(StartUpFailure failure, int language);

// Without a graphics device the language is read from the settings into the
// text manager and the graphics box is shown; without an audio device
// (speaker mode 1 cannot be asked about) the audio box in the text
// manager's language. False after a box: the game cannot run.
bool StartAudioDevice();
// The same checks, after the settings are read.
bool FinishAudioStart();
