// Small system helpers beside the settings: the web browser, the operating
// system's version and a drive's free space.
#pragma once

#include <cstdint>

// The command that opens web pages in the user's browser ("xdg-open" found
// on $PATH), its length in *length; null (length 0) when there is none.
const char* FindWebBrowser(int* length);
// Opens the page with that command, the address its one argument (never
// read by a shell); false when there is no browser command or it cannot
// start.
bool OpenWebPage(const char* address);

// Platform 4 (the family of systems the game treats as current) and the
// system's version, major << 16 | minor; false when the version cannot be
// read.
bool GetOsVersion(int* platform, int* version);

// The free space of the drive ("%c:\") in kilobytes; 0x1FFFFF when its bytes
// do not fit in 31 bits, 0 when it cannot be read.
std::uint32_t GetFreeDiskSpaceKb(char drive);
