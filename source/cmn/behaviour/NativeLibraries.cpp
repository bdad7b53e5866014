// The start-up and teardown order of the built-in libraries.
#include "cmn/behaviour/NativeLibraries.h"

#include <iterator>

namespace YOM {
namespace {

// One library's routines; an unbind routine is not needed here because each unregister routine
// unbinds before unregistering.
struct LibraryRoutines {
    bool (*registerModule)();
    void (*bind)();
    void (*unregisterModule)();
};

// In start-up order.
const LibraryRoutines kLibraryOrder[] = {
    {RegisterColourModule, BindColourLibrary, UnregisterColourModule},
    {RegisterControlModule, BindControlLibrary, UnregisterControlModule},
    {RegisterFloatMathModule, BindFloatMathLibrary, UnregisterFloatMathModule},
    {RegisterIntMathModule, BindIntMathLibrary, UnregisterIntMathModule},
    {RegisterLogicModule, BindLogicLibrary, UnregisterLogicModule},
    {RegisterMiscModule, BindMiscLibrary, UnregisterMiscModule},
    {RegisterNativeModule, BindNativeLibrary, UnregisterNativeModule},
    {RegisterStringModule, BindStringLibrary, UnregisterStringModule},
    {RegisterTimeModule, BindTimeLibrary, UnregisterTimeModule},
    {RegisterVectorMathModule, BindVectorMathLibrary, UnregisterVectorMathModule},
    {RegisterGlobalModule, BindGlobalLibrary, UnregisterGlobalModule},
    {RegisterEventModule, BindEventLibrary, UnregisterEventModule},
};

} // namespace

// Registers and binds each library in table order; a failed registration skips only that library's
// binding, and the loop goes on with the next one.
bool RegisterBehaviourLibraries()
{
    bool all = true;
    for (const LibraryRoutines& library : kLibraryOrder) {
        // Binding is attempted only after its own module registered, since Bind needs the module's
        // type library.
        if (library.registerModule()) library.bind();
        else all = false;
    }
    return all;
}

// Walks the table from the last entry to the first, so libraries registered later, which may use
// earlier ones, go away before them.
void UnregisterBehaviourLibraries()
{
    for (auto library = std::rbegin(kLibraryOrder); library != std::rend(kLibraryOrder); ++library)
        library->unregisterModule();
}

} // namespace YOM
