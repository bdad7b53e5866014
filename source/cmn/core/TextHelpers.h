// Plain text helpers: lengths that accept null, 16-bit copies and comparison,
// rounding of counts, and lists of integers in separated text.
#pragma once

// Length in characters; 0 for null.
int SafeLength(const char* text);
int SafeLength(const char16_t* text);

// Copies src with its terminator; nothing when either is null. The caller
// provides room for the whole text.
void WideCopy(char16_t* dst, const char16_t* src);
// Copies at most count - 1 characters and always terminates; nothing when
// count is 0 or below, or when either text is null.
void WideCopyN(char16_t* dst, const char16_t* src, int count);
// Character-wise equality; null reads as the empty text.
bool WideEquals(const char16_t* a, const char16_t* b);

// Round the value up in place (to a multiple of 4, to an even number) and
// return it.
int RoundUp4(int& n);
int RoundUpEven(int& n);

// Splits text at the separator and converts every piece with atoi into
// values, at most capacity of them; a piece's characters after the 31st are
// ignored. An empty piece gives 0; a separator at the very end starts no
// piece. Returns the number of values stored; null text gives 0.
int ParseIntList(const char* text, int* values, int capacity, char separator);
// Writes the values with "%d", the separator between them, zero-terminated,
// into a buffer of size bytes. Only whole values are written: the first value
// that does not fit ends the list. Returns the number of values written.
int FormatIntList(char* buffer, int size, const int* values, int count, char separator);
