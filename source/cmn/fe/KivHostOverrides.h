// The game's overrides in the UI movie runtime's host record. As yet the
// runtime has no host record: the call marks its place in the start-up.
#pragma once

namespace FE {

void InstallKivHostOverrides();

} // namespace FE
