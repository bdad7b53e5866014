// Result codes of the behaviour engine's module and package loading.
#pragma once

namespace YOM {

enum YomResult {
    YOM_OK = 0,
    YOM_ERR_BAD_IMAGE = -1,      // an offset, count or size lies outside the image
    YOM_ERR_UNRESOLVED = -2,     // a script names a class or function no library lists
    YOM_ERR_NO_SHIFT = -3,       // no table shift separates the library ids
    YOM_ERR_NOT_STARTED = -4,    // scripts need the registry and the script engine started
    YOM_ERR_ALREADY_LINKED = -5, // the image was linked before and is not registered now
};

} // namespace YOM
