// The static texts of the registered names, their globals, and the start-up
// registrations of the library's record pools.
#include "cmn/gfx/core/TypeName.h"

#include "cmn/gfx/core/BuiltinVertexFormats.h"
#include "cmn/gfx/core/ObjectPool.h"
#include "cmn/gfx/core/RenderMethodRuntime.h"

#include <cassert>

namespace ZkglCore {
namespace {

constexpr std::size_t kLongestName = 47;

// A text in static data behind an 8-byte zero header, the layout of an
// interned string, so interning it keeps it in place.
struct StaticName {
    alignas(8) unsigned char header[8];
    char text[kLongestName + 1];
};

struct StaticNames {
    StaticName names[kRegisteredNameCount];
};

constexpr StaticNames MakeStaticNames()
{
    StaticNames all{};
    for (int i = 0; i < kRegisteredNameCount; ++i) {
        const std::string_view name = kRegisteredNames[i];
        if (name.size() > kLongestName) throw "registered name too long";
        for (std::size_t c = 0; c < name.size(); ++c) all.names[i].text[c] = name[c];
    }
    return all;
}

// Writable: interning links the headers into the buckets.
constinit StaticNames g_staticNames = MakeStaticNames();
String g_registered[kRegisteredNameCount];

// The size of one list cell of the object tree.
constexpr int kListCellSize = 12;

} // namespace

void RegisterStartupData()
{
    for (int i = 0; i < kRegisteredNameCount; ++i) {
        String::Assign(g_registered[i], String());
        g_registered[i] = String::Intern(g_staticNames.names[i].text, true);
    }
    LibraryPools& pools = GetLibraryPools();
    pools.treeNodes.Init(200, 48, 4);
    pools.dataObjects.Init(1000, 76, 4);
    pools.listCells.Init(100, kListCellSize, 4);
    pools.variableBindings.Init(1000, 8, 4);
    ZkglRend::RegisterBuiltinVertexFormats();
    ZkglRend::RegisterRenderMethodRuntimes();
}

void ReleaseStartupData()
{
    ZkglRend::UnregisterBuiltinVertexFormats();
    for (int i = kRegisteredNameCount - 1; i >= 0; --i) {
        String::Release(g_registered[i]);
        g_registered[i] = String();
    }
}

const String* RegisteredNameAt(int index)
{
    assert(index >= 0 && index < kRegisteredNameCount);
    return &g_registered[index];
}

} // namespace ZkglCore
