// The two registered data objects that the animation code requests before
// the behaviour engine starts: "Int" values with the range 0 to 1 and the
// initial value 0, requested with no flags, no storage and the default
// factory, so they wait in the engine's queue of early requests until it
// starts. Constant data: the animation set-up makes the requests.
#pragma once

inline constexpr const char* kAnimStartDataObjectPaths[2] = {"motion/MotionDefault/MemoryLeakFix1",
                                                              "motion/multiActor/MemoryLeakFix2"};
inline constexpr int kAnimStartDataObjectMinimum = 0;
inline constexpr int kAnimStartDataObjectMaximum = 1;
inline constexpr int kAnimStartDataObjectInitial = 0;
