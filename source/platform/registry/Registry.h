// The registry: two hives of keys and typed values, the current user's and
// the local machine's, each one text file in the user's settings folder
// ($XDG_CONFIG_HOME/qorgame). Key paths are separated by "\" (or "/"); key
// paths and value names match without regard to case; a key is at most 32
// deep and 1024 bytes long. Values are 32-bit
// words ("DWORD") or texts of bytes ending in a zero.
//
// The machine hive is the installer's: the game only reads it. Every write
// to the user hive replaces its file as a whole (FsReplaceHostFile), so a
// game killed while saving leaves the old settings or the new ones. A hive
// file that does not parse is reported on stderr and read as empty; the
// user's is renamed aside first (".unreadable", numbered when taken), so
// that no write replaces it unread.
//
// A hive is read once and kept; it is read again when the settings folder
// changes or after RegistryReload.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

enum class RegistryRoot {
    CurrentUser,
    LocalMachine,
};

// True with the word; false when the key or value is missing or not a word.
bool RegistryReadDword(RegistryRoot root, const char* key, const char* name, std::uint32_t* value);
// With *size the buffer's bytes: true with the text and its zero, *size the
// bytes written. False when the key or value is missing or not a text, or,
// with *size set to the bytes needed, when the buffer is too small.
bool RegistryReadString(RegistryRoot root, const char* key, const char* name, char* buffer, std::uint32_t* size);

// Create the key (and the keys above it) when missing and set the value.
// False for the machine hive, for a name or key that holds bytes below 32,
// and when the file cannot be replaced (the hive then keeps its old values).
bool RegistryWriteDword(RegistryRoot root, const char* key, const char* name, std::uint32_t value);
bool RegistryWriteString(RegistryRoot root, const char* key, const char* name, const char* text);

bool RegistryKeyExists(RegistryRoot root, const char* key);
// True when the key exists and its hive's file holds what the hive holds.
bool RegistryFlushKey(RegistryRoot root, const char* key);
// Deletes the key with every key and value below it; false when there was
// no such key, for the machine hive, or when the file cannot be replaced.
bool RegistryDeleteKey(RegistryRoot root, const char* key);

// Reads a hive file's text as the registry does: true when it parses, with
// the text the registry would write for it in *canonical; false with the
// first line it cannot read in *badLine.
bool RegistryCheckHiveText(const std::string& text, int* badLine, std::string* canonical);

// The hive's file, "" without a settings folder.
std::string RegistryHivePath(RegistryRoot root);
// Forgets both hives; the next call reads their files again.
void RegistryReload();

} // namespace platform
