// The built-in libraries that behaviour scripts call: for each, the routine
// that registers its module, the one that binds its native code, the one
// that frees that code again and the one that unregisters the module.
#pragma once

#include <cstdint>

namespace YOM {

constexpr std::uint32_t kColourLibraryId = 921;
constexpr std::uint32_t kControlLibraryId = 230;
constexpr std::uint32_t kFloatMathLibraryId = 101;
constexpr std::uint32_t kIntMathLibraryId = 378;
constexpr std::uint32_t kLogicLibraryId = 179;
constexpr std::uint32_t kMiscLibraryId = 689;
constexpr std::uint32_t kNativeLibraryId = 1292;
constexpr std::uint32_t kStringLibraryId = 2044;
constexpr std::uint32_t kTimeLibraryId = 148;
constexpr std::uint32_t kVectorMathLibraryId = 1250;
constexpr std::uint32_t kGlobalLibraryId = 2006;
constexpr std::uint32_t kEventLibraryId = 1031;

// The control module's own type.
constexpr std::uint32_t kTypeEnvelopeKeyFrame = 0x081CC957;

// Each registration routine returns false when its module cannot be
// allocated or registered; binding does nothing then.
bool RegisterColourModule();
void BindColourLibrary();
void UnbindColourLibrary();
void UnregisterColourModule();

bool RegisterControlModule();
void BindControlLibrary();
void UnbindControlLibrary();
void UnregisterControlModule();

bool RegisterFloatMathModule();
void BindFloatMathLibrary();
void UnbindFloatMathLibrary();
void UnregisterFloatMathModule();

bool RegisterIntMathModule();
void BindIntMathLibrary();
void UnbindIntMathLibrary();
void UnregisterIntMathModule();

bool RegisterLogicModule();
void BindLogicLibrary();
void UnbindLogicLibrary();
void UnregisterLogicModule();

bool RegisterMiscModule();
void BindMiscLibrary();
void UnbindMiscLibrary();
void UnregisterMiscModule();

bool RegisterNativeModule();
void BindNativeLibrary();
void UnbindNativeLibrary();
void UnregisterNativeModule();

bool RegisterStringModule();
void BindStringLibrary();
void UnbindStringLibrary();
void UnregisterStringModule();

bool RegisterTimeModule();
void BindTimeLibrary();
void UnbindTimeLibrary();
void UnregisterTimeModule();

bool RegisterVectorMathModule();
void BindVectorMathLibrary();
void UnbindVectorMathLibrary();
void UnregisterVectorMathModule();

bool RegisterGlobalModule();
void BindGlobalLibrary();
void UnbindGlobalLibrary();
void UnregisterGlobalModule();

bool RegisterEventModule();
void BindEventLibrary();
void UnbindEventLibrary();
void UnregisterEventModule();

// The game's behaviour start-up after ScriptEngineInit: for colour, control,
// floatmath, intmath, logic, misc, native, string, time, vectormath, global
// and event in this order, the module is registered and then its library
// bound. False when a module could not be registered (the others are still
// registered and bound).
bool RegisterBehaviourLibraries();
// Unbinds and unregisters all of them, in the reverse order; part of engine
// teardown.
void UnregisterBehaviourLibraries();

} // namespace YOM
