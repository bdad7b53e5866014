// The game rendering's values fixed before it starts: the matrix the render
// glue starts from, and the text of the crowd's data-structure type name,
// which the rendering code interns (a static text) for the crowd data
// object's handle. Constant data: nothing runs before main.
#pragma once

inline constexpr float kRenderGlueStartMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
inline constexpr char kCrowdStructureTypeName[] = "QORCrowdStructure";
