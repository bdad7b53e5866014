// The in-game presentation's values fixed before it starts: two floats, the
// second the first plus 4, and the capacities of its three fixed arrays.
// Constant data: nothing runs before main.
#pragma once

inline constexpr float kPresentFirstValue = 20.0f;
inline constexpr float kPresentSecondValue = kPresentFirstValue + 4.0f;
inline constexpr int kPresentArrayCapacities[3] = {50, 20, 20};
