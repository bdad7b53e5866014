// The registry's hives: reading and writing their files, the keys and values
// they hold.
#include "platform/registry/Registry.h"

#include "platform/fs/FsHostFiles.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace platform {

namespace {

// ParseHive refuses a file unless its first line that is neither blank nor a comment equals this
// text exactly, and HiveText writes it as the first line.
constexpr const char* kHiveHeader = "qorgame registry hive 1";
constexpr const char* kRegistrySubfolder = "/qorgame";
// PutAside tries ".unreadable", then ".unreadable.2" and so on up to ".unreadable.99"; when every
// one of these is taken it gives up.
constexpr int kMaxAsideNumber = 99;
// Keys deeper or longer are refused: the game's own are 4 deep.
constexpr int kMaxKeyDepth = 32;
// Checked against the canonical path built so far plus the component being read, so repeated
// separators in the input do not count toward it.
constexpr std::size_t kMaxKeyPath = 1024;

// word picks which field holds the value: number for a dword, text for a string. HiveText writes
// only the field it picks.
struct RegistryValue {
    std::string name;
    bool word = false;
    std::uint32_t number = 0;
    std::string text;
};

// Names and paths are looked up folded to capitals.
using RegistryIndex = std::map<std::string, std::size_t>;

// valueIndex maps each folded name to its position in values; positions stay valid because values
// are only appended or overwritten in place.
struct RegistryKey {
    std::string path;
    std::vector<RegistryValue> values;   // in the order they were made
    RegistryIndex valueIndex;
};

// read marks a hive whose file has been tried, and file is the path it came from; an empty file
// makes ChangeUserHive refuse every write. keyIndex holds positions in keys, so it must be rebuilt
// with IndexKeys after any removal.
struct Hive {
    bool read = false;
    std::string file;
    std::vector<RegistryKey> keys;       // in the order they were made
    RegistryIndex keyIndex;
};

// Guards both hives, index 0 the user's and 1 the machine's; HiveOf, ReadValue and ChangeUserHive
// expect it to be held by their caller.
std::mutex g_registryLock;
Hive g_hives[2];

// Only ASCII lower-case letters fold, so bytes from 0x80 up compare exactly as stored.
char FoldRegistryCase(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameRegistryName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldRegistryCase(a[i]) != FoldRegistryCase(b[i])) return false;
    return true;
}

// The cast keeps bytes from 0x80 up from counting as negative and so as control bytes. Key paths
// are written unquoted, so a line break in one would split its line.
bool HasControlBytes(const std::string& text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20) return true;
    return false;
}

// Components joined by single "\", none empty; "" for a path too deep or
// too long.
std::string CanonicalKeyPath(const char* key)
{
    // Example: "/Software//Qor\Game/" yields the components Software, Qor and Game, so the result
    // is "Software\Qor\Game" at depth 3. A null key, or one of separators only, also yields "",
    // which every caller treats as invalid.
    std::string path;
    std::string part;
    int depth = 0;
    for (const char* p = key ? key : "";; ++p) {
        if (*p == '\\' || *p == '/' || *p == '\0') {
            if (!part.empty()) {
                path += (path.empty() ? "" : "\\") + part;
                ++depth;
            }
            part.clear();
            if (*p == '\0') break;
        } else {
            part += *p;
        }
        // Checked after each byte, so an overlong component is refused before its separator is
        // reached.
        if (depth > kMaxKeyDepth || path.size() + part.size() > kMaxKeyPath) return "";
    }
    return path;
}

std::string HiveFileOf(RegistryRoot root)
{
    // Both hives live in the same folder; without a settings folder the path is "", and the hive
    // is then neither read nor written.
    const std::string folder = FsUserConfigFolder();
    if (folder.empty()) return "";
    return folder + kRegistrySubfolder + (root == RegistryRoot::CurrentUser ? "/registry-user.txt"
                                                                           : "/registry-machine.txt");
}

std::string FolderOfHiveFile(const std::string& file)
{
    return file.substr(0, file.rfind('/'));
}

std::string FoldedRegistryName(const std::string& name)
{
    std::string folded = name;
    for (char& c : folded) c = FoldRegistryCase(c);
    return folded;
}

// The pointer goes into hive.keys and is invalidated by the next push_back, which is why MakeKey
// looks the key up again at its end.
RegistryKey* FindKey(Hive& hive, const std::string& path)
{
    const auto found = hive.keyIndex.find(FoldedRegistryName(path));
    return found == hive.keyIndex.end() ? nullptr : &hive.keys[found->second];
}

RegistryValue* FindValue(RegistryKey& key, const std::string& name)
{
    const auto found = key.valueIndex.find(FoldedRegistryName(name));
    return found == key.valueIndex.end() ? nullptr : &key.values[found->second];
}

// A value of that name is replaced, name and all.
void SetValue(RegistryKey& key, const RegistryValue& value)
{
    // The stored name takes the spelling of the new write, while its folded index entry stays the
    // same.
    if (RegistryValue* existing = FindValue(key, value.name)) {
        *existing = value;
        return;
    }
    key.valueIndex[FoldedRegistryName(value.name)] = key.values.size();
    key.values.push_back(value);
}

void IndexKeys(Hive& hive)
{
    hive.keyIndex.clear();
    for (std::size_t i = 0; i < hive.keys.size(); ++i) hive.keyIndex[FoldedRegistryName(hive.keys[i].path)] = i;
}

// The key, made with every missing key above it.
RegistryKey& MakeKey(Hive& hive, const std::string& path)
{
    // For "A\B\C" this checks "A", "A\B" and then "A\B\C" (once find gives npos, substr takes the
    // whole path), so parents always precede their children in keys and in the file. The ++at
    // steps past the separator just found.
    for (std::size_t at = 0;; ++at) {
        at = path.find('\\', at);
        const std::string prefix = path.substr(0, at);
        if (!FindKey(hive, prefix)) {
            hive.keyIndex[FoldedRegistryName(prefix)] = hive.keys.size();
            hive.keys.push_back({prefix, {}, {}});
        }
        if (at == std::string::npos) break;
    }
    return *FindKey(hive, path);
}

// ---- The file's text -------------------------------------------------------

void AppendQuoted(std::string& out, const std::string& text)
{
    // A backslash or quote gets a backslash before it, and any byte below 0x20 or from 0x7F up
    // becomes \xHH (a tab is written \x09), so each value fits on one line of printable ASCII that
    // ParseQuoted can reverse.
    static const char kHexDigits[] = "0123456789ABCDEF";
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            out += "\\x";
            out += kHexDigits[byte >> 4];
            out += kHexDigits[byte & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}

std::string HiveText(const Hive& hive)
{
    std::string out = std::string(kHiveHeader) + "\n";
    // Keys are written in creation order, which is parent first, and every key is written even
    // when it holds no values.
    for (const RegistryKey& key : hive.keys) {
        out += "key " + key.path + "\n";
        for (const RegistryValue& value : key.values) {
            out += value.word ? "dword " : "string ";
            AppendQuoted(out, value.name);
            out += ' ';
            if (value.word) out += std::to_string(value.number);
            else AppendQuoted(out, value.text);
            out += '\n';
        }
    }
    return out;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A quoted text at line[at]; at moves past it. False when malformed.
bool ParseQuoted(const std::string& line, std::size_t& at, std::string& text)
{
    // Only the escapes AppendQuoted makes are accepted, with hex digits of either case; a line
    // that ends before the closing quote, or inside an escape, is malformed.
    text.clear();
    if (at >= line.size() || line[at] != '"') return false;
    for (++at; at < line.size(); ++at) {
        const char c = line[at];
        if (c == '"') {
            ++at;
            return true;
        }
        if (c != '\\') {
            text += c;
            continue;
        }
        if (++at >= line.size()) return false;
        if (line[at] == '\\' || line[at] == '"') {
            text += line[at];
        } else if (line[at] == 'x' && at + 2 < line.size() && HexValue(line[at + 1]) >= 0 &&
                   HexValue(line[at + 2]) >= 0) {
            text += static_cast<char>(HexValue(line[at + 1]) * 16 + HexValue(line[at + 2]));
            at += 2;
        } else {
            return false;
        }
    }
    return false;
}

bool ParseNumber(const std::string& digits, std::uint32_t& number)
{
    // At most ten digits keeps the 64-bit sum from overflowing; "4294967296" has ten but exceeds
    // 32 bits and is refused. Signs and spaces are refused, while leading zeros are accepted.
    if (digits.empty() || digits.size() > 10) return false;
    std::uint64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value > 0xFFFFFFFFu) return false;
    number = static_cast<std::uint32_t>(value);
    return true;
}

// A value line after its kind word ("dword " or "string ").
bool ParseValueLine(const std::string& line, std::size_t at, bool word, RegistryValue& value)
{
    value.word = word;
    // After the kind word come a quoted name and one space, then either digits that run to the end
    // of the line or a quoted text that must end it exactly.
    if (!ParseQuoted(line, at, value.name) || at >= line.size() || line[at] != ' ')
        return false;
    ++at;
    if (word) return ParseNumber(line.substr(at), value.number);
    return ParseQuoted(line, at, value.text) && at == line.size();
}

// The hive from the file's text; false (the line in *badLine) when any line
// is not one the writer makes.
bool ParseHive(const std::string& text, Hive& hive, int* badLine)
{
    // Lines are counted from 1, blank and comment lines included. *badLine is set before each
    // check, so a failure leaves it at that line. A file without the header, even an empty one,
    // fails.
    std::size_t start = 0;
    int number = 0;
    bool header = false;
    RegistryKey* current = nullptr;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        *badLine = number;
        if (!header) {
            if (line != kHiveHeader) return false;
            header = true;
            continue;
        }
        // Key lines go through CanonicalKeyPath, so "/" or doubled separators are accepted and
        // normalised, and a repeated key line reopens the same key. A value line before any key
        // line fails, and a repeated value name keeps the later value.
        if (line.compare(0, 4, "key ") == 0) {
            // Key paths hold no control bytes, as no write makes them.
            if (HasControlBytes(line)) return false;
            const std::string path = CanonicalKeyPath(line.c_str() + 4);
            if (path.empty()) return false;
            current = &MakeKey(hive, path);
            continue;
        }
        const bool word = line.compare(0, 6, "dword ") == 0;
        if (!current || (!word && line.compare(0, 7, "string ") != 0)) return false;
        RegistryValue value;
        if (!ParseValueLine(line, word ? 6 : 7, word, value)) return false;
        SetValue(*current, value);
    }
    *badLine = number;
    return header;
}

// Moves the unreadable file aside under a name no other file has.
std::string PutAside(const std::string& file)
{
    // A failed rename returns "" at once, without trying the later names.
    for (int n = 1; n <= kMaxAsideNumber; ++n) {
        const std::string aside = file + ".unreadable" + (n == 1 ? "" : "." + std::to_string(n));
        if (!FsHostFileExists(aside)) return FsRenameHostFile(file, aside) ? aside : "";
    }
    return "";
}

// The root's hive, read from its file when it is not read yet or the
// settings folder changed. Under the lock.
Hive& HiveOf(RegistryRoot root)
{
    // The file name is worked out again on every call, so a change of settings folder leads to a
    // fresh read.
    Hive& hive = g_hives[root == RegistryRoot::CurrentUser ? 0 : 1];
    const std::string file = HiveFileOf(root);
    if (hive.read && hive.file == file) return hive;
    // The hive is reset and marked read before reading: with a missing file it stays empty but
    // keeps its path, so the first write creates the file.
    hive = Hive{true, file, {}, {}};
    std::string text;
    if (file.empty() || !FsReadHostFile(file, text)) return hive;
    // Parsing goes into a separate hive, so a file that fails partway leaves none of its keys
    // behind.
    Hive parsed{true, file, {}, {}};
    int badLine = 0;
    if (ParseHive(text, parsed, &badLine)) {
        hive = parsed;
        return hive;
    }
    if (root == RegistryRoot::CurrentUser) {
        const std::string aside = PutAside(file);
        std::fprintf(stderr, "The settings file %s cannot be read (line %d); %s and the defaults are used.\n",
                     file.c_str(), badLine,
                     aside.empty() ? "it could not be moved aside, is not written over" : ("it is kept as " + aside).c_str());
        // A file that stays in place must not be replaced unread.
        if (aside.empty()) hive.file.clear();
    } else {
        std::fprintf(stderr, "The installation's settings file %s cannot be read (line %d); the defaults are used.\n",
                     file.c_str(), badLine);
    }
    return hive;
}

// Makes the change on a copy of the user hive and keeps it once the file
// holds it.
template <class Change>
bool ChangeUserHive(Change change)
{
    // The change runs on a copy, and the hive in memory takes it only after the folder is made and
    // the file replaced, so a failed write leaves memory matching the file. A change that returns
    // false writes nothing.
    Hive& hive = HiveOf(RegistryRoot::CurrentUser);
    if (hive.file.empty()) return false;
    Hive changed = hive;
    if (!change(changed)) return false;
    const std::string text = HiveText(changed);
    if (!FsMakeHostFolders(FolderOfHiveFile(changed.file)) ||
        !FsReplaceHostFile(changed.file, text.data(), text.size()))
        return false;
    hive = changed;
    return true;
}

bool WriteValue(RegistryRoot root, const char* key, const char* name, const RegistryValue& value)
{
    // The cheap checks run before the lock is taken; the machine hive is refused before its file
    // is ever read.
    const std::string path = CanonicalKeyPath(key);
    if (root != RegistryRoot::CurrentUser || path.empty() || !name || HasControlBytes(path) ||
        HasControlBytes(value.name))
        return false;
    std::lock_guard lock(g_registryLock);
    return ChangeUserHive([&](Hive& hive) {
        SetValue(MakeKey(hive, path), value);
        return true;
    });
}

// The value, or null; under the lock.
const RegistryValue* ReadValue(RegistryRoot root, const char* key, const char* name)
{
    // An invalid key gives "", which no key in the index has, since MakeKey is never given an
    // empty path.
    RegistryKey* found = FindKey(HiveOf(root), CanonicalKeyPath(key));
    return found && name ? FindValue(*found, name) : nullptr;
}

} // namespace

bool RegistryReadDword(RegistryRoot root, const char* key, const char* name, std::uint32_t* value)
{
    std::lock_guard lock(g_registryLock);
    const RegistryValue* found = ReadValue(root, key, name);
    if (!found || !found->word) return false;
    *value = found->number;
    return true;
}

bool RegistryReadString(RegistryRoot root, const char* key, const char* name, char* buffer, std::uint32_t* size)
{
    std::lock_guard lock(g_registryLock);
    const RegistryValue* found = ReadValue(root, key, name);
    if (!found || found->word) return false;
    // The zero counts: "abc" needs 4 bytes, so with *size 3 the call returns false and sets *size
    // to 4. A null buffer works as a query for the size.
    const std::size_t needed = found->text.size() + 1;
    if (!buffer || needed > *size) {
        *size = static_cast<std::uint32_t>(needed);
        return false;
    }
    std::memcpy(buffer, found->text.c_str(), needed);
    *size = static_cast<std::uint32_t>(needed);
    return true;
}

bool RegistryWriteDword(RegistryRoot root, const char* key, const char* name, std::uint32_t value)
{
    // A null name becomes "" here only to build the value, since WriteValue still refuses the
    // call.
    return WriteValue(root, key, name, RegistryValue{name ? name : "", true, value, {}});
}

bool RegistryWriteString(RegistryRoot root, const char* key, const char* name, const char* text)
{
    return text && WriteValue(root, key, name, RegistryValue{name ? name : "", false, 0, text});
}

bool RegistryKeyExists(RegistryRoot root, const char* key)
{
    std::lock_guard lock(g_registryLock);
    const std::string path = CanonicalKeyPath(key);
    return !path.empty() && FindKey(HiveOf(root), path) != nullptr;
}

bool RegistryFlushKey(RegistryRoot root, const char* key)
{
    // Every change is on disk once it is made.
    return RegistryKeyExists(root, key);
}

bool RegistryDeleteKey(RegistryRoot root, const char* key)
{
    const std::string path = CanonicalKeyPath(key);
    if (root != RegistryRoot::CurrentUser || path.empty()) return false;
    std::lock_guard lock(g_registryLock);
    return ChangeUserHive([&](Hive& hive) {
        const std::size_t before = hive.keys.size();
        // Removes the key and each key whose path starts with it followed by "\": deleting "A\B"
        // takes "A\B\C" but leaves "A\BC" and the parent "A". Returning false when nothing went
        // lets ChangeUserHive skip the write.
        std::erase_if(hive.keys, [&](const RegistryKey& k) {
            return SameRegistryName(k.path, path) ||
                   (k.path.size() > path.size() && k.path[path.size()] == '\\' &&
                    SameRegistryName(k.path.substr(0, path.size()), path));
        });
        IndexKeys(hive);
        return hive.keys.size() != before;
    });
}

// Parses into a local hive and touches neither global hive nor the lock. The canonical text drops
// comments and blank lines, normalises key paths and merges repeated keys and values.
bool RegistryCheckHiveText(const std::string& text, int* badLine, std::string* canonical)
{
    Hive hive;
    int line = 0;
    if (!ParseHive(text, hive, &line)) {
        if (badLine) *badLine = line;
        return false;
    }
    if (canonical) *canonical = HiveText(hive);
    return true;
}

std::string RegistryHivePath(RegistryRoot root)
{
    return HiveFileOf(root);
}

void RegistryReload()
{
    std::lock_guard lock(g_registryLock);
    // A default hive is not marked read, so the next HiveOf call reads its file again; nothing is
    // lost, since each change was already written to the file when it was made.
    g_hives[0] = Hive{};
    g_hives[1] = Hive{};
}

} // namespace platform
