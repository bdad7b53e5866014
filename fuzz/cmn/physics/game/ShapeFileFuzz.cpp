// Fuzzes the collision shape file parser: the input is a shape file image,
// loaded (as the goalie's stick for inputs of odd size), and when it loads
// its tree is instanced at a uniform and a non-uniform scale, moved by one
// matrix and by a skeleton's bone array, searched by name, its bounds
// finished, an instance rescaled from it, and everything freed. Every block
// of the collision layer is a guarded mapping; none may stay allocated.
#include "cmn/physics/game/CollisionManager.h"
#include "cmn/physics/game/CollisionShape.h"
#include "cmn/physics/game/CollisionShapeLibrary.h"
#include "cmn/physics/game/ShapeFile.h"
#include "cmn/physics/game/ShapeMath.h"
#include "support/GuardedCollisionAllocator.h"

#include <cstdint>
#include <cstdlib>

namespace {

GuardedVorAllocator g_fuzzBlocks;
GuardedCollisionAllocator g_fuzzAllocator{g_fuzzBlocks};
int g_blocksBetweenInputs = 0;  // the manager's contact records
constexpr int kFuzzBones = 64;

// Every shape of the tree has its bounds finished, as the pair dispatch
// would.
void FinishBounds(CollisionShape& shape)
{
    shape.UpdateBounds();
    for (int i = 0; i < shape.ChildCount(); ++i)
        if (CollisionShape* child = shape.Child(i)) FinishBounds(*child);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    GetCollisionManager()->Init(&g_fuzzAllocator, 50);
    g_blocksBetweenInputs = g_fuzzBlocks.Live();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CollisionShape* root = GetCollisionManager()->LoadShape(data, size, {ResolveShapeName, (size & 1) != 0});
    if (root) {
        CollisionShape* uniform = root->CreateInstance({2.0f, 2.0f, 2.0f});
        CollisionShape* stretched = root->CreateInstance({1.0f, 3.0f, 3.0f});
        ZK::Math::Matrix44 bones[kFuzzBones];
        for (int b = 0; b < kFuzzBones; ++b) {
            const ZK::Math::Vector3 t{static_cast<float>(b), 1.0f, -2.0f};
            ZK::Math::Matrix44::MakeTranslation(&t, &bones[b]);
        }
        for (CollisionShape* shape : {root, uniform, stretched}) {
            if (!shape) continue;
            shape->Update(bones, 1, true);
            shape->Update(bones, kFuzzBones, true);
            FinishBounds(*shape);
            shape->FindByName("_lSkate");
        }
        if (stretched) stretched->Rescale(*root, {0.5f, 1.0f, 1.0f});
        delete stretched;
        delete uniform;
        delete root;
    }
    if (g_fuzzBlocks.Live() != g_blocksBetweenInputs) std::abort();
    return 0;
}
