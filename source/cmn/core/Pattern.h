// Wildcard patterns with boolean operators, and the small path helpers of the
// file manager.
#pragma once

// Longest pattern MatchPattern accepts; longer ones never match.
constexpr int kMaxPatternLength = 1023;

// True when the text matches the pattern. Operators "&" (both), "|" (either),
// "^" (exactly one), "!" and "~" (either) split the pattern at the rightmost
// one, so they group from the left. Within a part: "*" any run of characters,
// "?" any one character, "#" one decimal digit, anything else itself ignoring
// case; the part must cover the whole text.
bool MatchPattern(const char* text, const char* pattern);

// The rightmost position in the text of any of the characters, or null.
const char* FindLastOfAny(const char* characters, const char* text);

// The part of the path after its last "/", ":" or "\\", or the whole path.
const char* PathTail(const char* path);
