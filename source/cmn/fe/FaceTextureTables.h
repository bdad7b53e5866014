// The face-texture name tables of the player creation zone and the text of a
// lost connection, fixed before the front end runs. Each row pairs a texture
// name format (a program constant, with the layer's numbers to fill in) with
// the registered data-object path that supplies its input. Constant data:
// nothing runs before main.
#pragma once

struct FaceTextureLayer {
    int code;
    const char* nameFormat;
    const char* inputPath;
};

struct FaceTexturePairLayer {
    int codes[2];
    const char* nameFormat;
    const char* inputPath;
};

inline constexpr FaceTextureLayer kFaceTextureLayers[] = {
    {4, "eyes_%d_%03d", "creationzone/createFaceTex/inEyes"},
    {12, "toughguy_blackeyes_%d_%03d", "creationzone/createFaceTex/inToughGuyBlackEyes"},
    {11, "toughguy_scars_%d_%03d", "creationzone/createFaceTex/inToughGuyScars"},
};

inline constexpr FaceTexturePairLayer kFaceTexturePairLayers[] = {
    {{8, 9}, "facial_hair%d_%d_%03d", "creationzone/createFaceTex/inFacialHair"},
    {{1, 2}, "brows%d_%d_%03d", "creationzone/createFaceTex/inBrows"},
    {{6, 7}, "hair%d_%d_%03d", "creationzone/createFaceTex/inHair"},
};

inline constexpr const char* kDisconnectedText = "disconnected";
