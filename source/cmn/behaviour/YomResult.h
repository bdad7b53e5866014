// Result codes of the behaviour engine's module and package loading.
#pragma once

namespace YOM {

enum YomResult {
    kYomOk = 0,
    kYomErrBadImage = -1,      // an offset, count or size lies outside the image
    kYomErrUnresolved = -2,     // a script names a class or function no library lists
    kYomErrNoShift = -3,       // no table shift separates the library ids
    kYomErrNotStarted = -4,    // scripts need the registry and the script engine started
    kYomErrAlreadyLinked = -5, // the image was linked before and is not registered now
};

} // namespace YOM
