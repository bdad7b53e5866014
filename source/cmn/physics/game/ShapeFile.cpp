// The shape file parser: records checked against the image and turned into
// shape trees, with the name fix-ups of a few named parts.
#include "cmn/physics/game/ShapeFile.h"

#include "cmn/core/ByteOrder.h"
#include "cmn/physics/game/CollisionBox.h"
#include "cmn/physics/game/CollisionCone.h"
#include "cmn/physics/game/CollisionManager.h"
#include "cmn/physics/game/CollisionMesh.h"
#include "cmn/physics/game/CompoundShapes.h"
#include "cmn/physics/game/MeshData.h"
#include "cmn/physics/game/ShapeMath.h"
#include "cmn/physics/game/SphereGroup.h"

#include <cstddef>
#include <cstring>

using ZK::Math::Matrix44;
using ZK::Math::Vector3;

namespace {

// ParseShapeRecord switches on these values. A tag that matches none of them fails its record, and
// every record that contains it fails too.
constexpr std::uint32_t kTagCone = 0x434F4E45;        // "CONE"
constexpr std::uint32_t kTagGroup = 0x47475250;       // "GGRP"
constexpr std::uint32_t kTagHull = 0x48554C4C;        // "HULL"
constexpr std::uint32_t kTagMesh = 0x4D455348;        // "MESH"
constexpr std::uint32_t kTagBox = 0x4F424220;         // "OBB "
constexpr std::uint32_t kTagSkeleton = 0x534B454C;    // "SKEL"
constexpr std::uint32_t kTagSphereGroup = 0x53504847; // "SPHG"
constexpr std::uint32_t kTagShapePair = 0x5350484D;   // "SPHM"

// ParseFile requires all 16 header bytes to be present, though it reads only the words at 8 and
// 12.
constexpr std::size_t kShapeFileHeaderSize = 16;
// Each record claims these 16 bytes from the budget before its payload is looked at.
constexpr std::size_t kShapeRecordHeaderSize = 16;
// The fixed payloads after the record header.
constexpr std::size_t kConePayloadSize = 36;
// Group and skeleton records claim this count word together with their arrays.
constexpr std::size_t kCountFieldSize = 4;
// The sphere-group bytes from 16 to 28 (use count, sphere count and an unread word) that come
// before the spheres.
constexpr std::size_t kSphereGroupFieldsSize = 12;
// The bytes from 16 to 28: an unread word and two child offsets.
constexpr std::size_t kPairPayloadSize = 12;
// One record-relative child offset in a group or pair.
constexpr std::size_t kChildOffsetSize = 4;
// A child offset followed by the pool offset of its bone's name.
constexpr std::size_t kSkeletonPairSize = 8;
// The plane offset at 48 is the last mesh field, so the mesh claims 52 - 16 = 36 payload bytes.
constexpr std::size_t kMeshPayloadEnd = 52;
// Three floats: x, y, z.
constexpr std::size_t kMeshVertexSize = 12;
// A face ends with two signed 16-bit fields, its plane at 36 and its edge count at 38.
constexpr std::size_t kMeshFaceSize = 40;
// A normal of three floats, then d.
constexpr std::size_t kMeshPlaneSize = 16;
// Each edge of a face adds one vertex index and one edge-plane index of this size.
constexpr std::size_t kMeshIndexSize = 2;
// The inner shape's record offset; the box itself claims 96 - 16 = 80 payload bytes.
constexpr std::size_t kBoxInnerRecord = 96;
// A centre of three floats, then the radius.
constexpr std::size_t kFileSphereSize = 16;
// Trees deeper than this are refused: real files nest a few levels, and a
// record that names itself as its child must not recurse for ever.
constexpr int kMostShapeDepth = 32;

// The fix-ups of named parts.
constexpr float kStickShaftLength = 225.0f;
// The angle given to Matrix44::RotationX for the blade, used only when options_.goalieStick is
// set.
constexpr float kGoalieBladeTilt = 0.15707964f;
// Set as the translation of the same matrix, after the rotation has been built.
constexpr Vector3 kGoalieBladeOffset{0.0f, 5.0f, -4.0f};
// The right skate moves by -50 on x, the left by +50.
constexpr float kSkateOffset = 50.0f;

// One parser serves one image. ParseFile sets the pool offset that Text needs. The claim budget
// and depth counter then run across the whole tree, and every read goes through the bounds-checked
// helpers.
class ShapeFileParser {
public:
    // Because unclaimed_ starts at the image size, the claims of the whole tree add up to at most
    // size bytes. For example, a 1000-byte image can hold at most 62 record headers, since 62 x 16
    // = 992.
    ShapeFileParser(const std::uint8_t* image, std::size_t size, const ShapeFileOptions& options)
        : image_(image), size_(size), options_(options), unclaimed_(size)
    {
    }

    // Must be the first call: it sets pool_, which every name lookup uses.
    CollisionShape* ParseFile();

private:
    // The test compares bytes with size_ - at after checking at <= size_, so at + bytes is never
    // formed and cannot wrap. With size 100 and at 96, 4 bytes pass and 5 fail.
    bool Has(std::size_t at, std::size_t bytes) const { return at <= size_ && bytes <= size_ - at; }
    // Each record and array takes its bytes of the image from the budget, so
    // records that share or overlap bytes cannot make the shapes grow faster
    // than the image: in a sound file every byte belongs to one of them.
    bool Claim(std::size_t bytes)
    {
        // A refused claim leaves the budget unchanged, and every caller then returns null.
        if (bytes > unclaimed_) return false;
        unclaimed_ -= bytes;
        return true;
    }
    // Reads a little-endian word; it returns false, and leaves *out alone, when any of the 4 bytes
    // lies outside the image.
    bool Word(std::size_t at, std::uint32_t* out) const;
    // Refuses counts above 0x7FFFFFFF, so the later casts to int keep the value.
    bool Count(std::size_t at, std::size_t* out) const;
    // Copies the word's bits into the float with memcpy, so no pointer is read as the wrong type.
    bool Float(std::size_t at, float* out) const;
    // Short-circuits, so on failure the earlier components may already have been written.
    bool Point(std::size_t at, Vector3* out) const;
    // The pool text at the offset, or null when it is not terminated inside
    // the image.
    const char* Text(std::uint32_t offset) const;
    // The record at the record-relative offset stored in the word at field.
    bool ChildRecord(std::size_t record, std::size_t field, std::size_t* child) const;

    CollisionShape* ParseShapeRecord(std::size_t record);
    CollisionShape* ParseChild(std::size_t record, std::size_t field);
    CollisionShape* ParseCone(std::size_t record, const char* name);
    CollisionShape* ParseGroup(std::size_t record);
    CollisionShape* ParseMesh(std::size_t record, bool hull, const SurfaceMaterial* material);
    CollisionShape* ParseBox(std::size_t record, const char* name);
    CollisionShape* ParseSkeleton(std::size_t record);
    CollisionShape* ParseSphereGroup(std::size_t record, const char* name, std::uint8_t part,
                                     const SurfaceMaterial* material);
    CollisionShape* ParsePair(std::size_t record);
    // Expects data to have been sized by ParseMesh from the same record's counts.
    bool FillMesh(MeshData& data, std::size_t record, bool hull, const SurfaceMaterial* material) const;

    // Not owned; shape names keep pointing into it.
    const std::uint8_t* image_;
    std::size_t size_;
    ShapeFileOptions options_;
    // The absolute file offset of the string pool, 0 until ParseFile stores the header's value.
    std::size_t pool_ = 0;
    // The bytes not yet claimed by any record or array.
    std::size_t unclaimed_;
    // The number of records currently being parsed, raised only around the payload parse in
    // ParseShapeRecord.
    int depth_ = 0;
};

bool ShapeFileParser::Word(std::size_t at, std::uint32_t* out) const
{
    if (!Has(at, 4)) return false;
    *out = LoadLE32(image_ + at);
    return true;
}

bool ShapeFileParser::Count(std::size_t at, std::size_t* out) const
{
    std::uint32_t word = 0;
    if (!Word(at, &word) || word > 0x7FFFFFFFu) return false;
    *out = word;
    return true;
}

bool ShapeFileParser::Float(std::size_t at, float* out) const
{
    std::uint32_t word = 0;
    if (!Word(at, &word)) return false;
    std::memcpy(out, &word, sizeof(*out));
    return true;
}

bool ShapeFileParser::Point(std::size_t at, Vector3* out) const
{
    return Float(at, &out->x) && Float(at + 4, &out->y) && Float(at + 8, &out->z);
}

const char* ShapeFileParser::Text(std::uint32_t offset) const
{
    // The name offset counts from the pool, which itself is a file offset.
    const std::size_t at = pool_ + offset;
    if (at >= size_) return nullptr;
    // The search stops at the image's end. A name that runs off the end yields null rather than a
    // read past it: with size 100, at 98 and no NUL in the last two bytes, the result is null.
    const void* end = std::memchr(image_ + at, '\0', size_ - at);
    return end ? reinterpret_cast<const char*>(image_ + at) : nullptr;
}

bool ShapeFileParser::ChildRecord(std::size_t record, std::size_t field, std::size_t* child) const
{
    std::uint32_t offset = 0;
    if (!Word(field, &offset)) return false;
    *child = record + offset;
    return true;
}

CollisionShape* ShapeFileParser::ParseFile()
{
    std::uint32_t pool = 0;
    std::uint32_t root = 0;
    // Both offsets in the header are absolute; a pool or root past the image fails later, in Text
    // or ParseShapeRecord.
    if (!Has(0, kShapeFileHeaderSize) || !Word(8, &pool) || !Word(12, &root)) return nullptr;
    pool_ = pool;
    return ParseShapeRecord(root);
}

CollisionShape* ShapeFileParser::ParseChild(std::size_t record, std::size_t field)
{
    std::size_t child = 0;
    // A field outside the image gives null, which fails the parent record.
    return ChildRecord(record, field, &child) ? ParseShapeRecord(child) : nullptr;
}

CollisionShape* ShapeFileParser::ParseShapeRecord(std::size_t record)
{
    std::uint32_t tag = 0;
    std::uint32_t nameOffset = 0;
    std::uint32_t materialOffset = 0;
    // The depth test comes first, so a record that names itself stops at 32 levels. Claim follows
    // Has, so a truncated record costs no budget, and the three Words cannot fail after Has.
    if (depth_ >= kMostShapeDepth || !Has(record, kShapeRecordHeaderSize) || !Claim(kShapeRecordHeaderSize) ||
        !Word(record, &tag) || !Word(record + 4, &nameOffset) || !Word(record + 8, &materialOffset))
        return nullptr;
    const char* name = Text(nameOffset);
    const char* materialName = Text(materialOffset);
    // A record whose name or material name is not NUL-terminated inside the image is refused, even
    // when its payload is sound.
    if (!name || !materialName) return nullptr;

    int ignored = 0;
    const SurfaceMaterial* material = nullptr;
    // The resolver's answer is ignored; material stays null unless the resolver writes it.
    options_.resolver(kShapeNameMaterial, materialName, &ignored, &material);
    int part = -1;
    // An unknown name or an answer outside 0 up to kNoBodyPart (for example -1) makes the part
    // kNoBodyPart.
    if (!options_.resolver(kShapeNameBodyPart, name, &part, nullptr) || part < 0 || part >= kNoBodyPart)
        part = kNoBodyPart;

    // Children parsed inside the switch see a depth one higher; the root runs at depth 0.
    ++depth_;
    CollisionShape* shape = nullptr;
    switch (tag) {
    case kTagCone: shape = ParseCone(record, name); break;
    case kTagGroup: shape = ParseGroup(record); break;
    case kTagHull: shape = ParseMesh(record, true, material); break;
    case kTagMesh: shape = ParseMesh(record, false, material); break;
    case kTagBox: shape = ParseBox(record, name); break;
    case kTagSkeleton: shape = ParseSkeleton(record); break;
    case kTagSphereGroup:
        shape = ParseSphereGroup(record, name, static_cast<std::uint8_t>(part), material);
        break;
    case kTagShapePair: shape = ParsePair(record); break;
    // An unknown tag leaves shape null, so the record fails.
    default: break;
    }
    // Lowered before the null test, so a failed child leaves the counter balanced for its
    // siblings.
    --depth_;
    if (!shape) return nullptr;

    // Every parsed shape takes the record's name, part and material here, after its payload has
    // been built.
    shape->SetIdentity(name, static_cast<std::uint8_t>(part), material);
    // Twice, so that the shapes that track motion start at rest.
    const Matrix44 identity = IdentityMatrix44();
    shape->Update(&identity, 1, true);
    shape->Update(&identity, 1, true);
    return shape;
}

CollisionShape* ShapeFileParser::ParseCone(std::size_t record, const char* name)
{
    Vector3 point{};
    Vector3 direction{};
    float length = 0.0f;
    float pointRadius = 0.0f;
    float farRadius = 0.0f;
    // The five fields take bytes 16 to 52, which matches the 36-byte claim made only once all
    // reads have succeeded.
    if (!Point(record + 16, &point) || !Point(record + 28, &direction) || !Float(record + 40, &length) ||
        !Float(record + 44, &pointRadius) || !Float(record + 48, &farRadius) || !Claim(kConePayloadSize))
        return nullptr;
    auto* cone = new (std::nothrow) CollisionCone();
    if (!cone) return nullptr;
    cone->Set(point, direction, length, pointRadius, farRadius);
    // The shaft is held from its far end, at the length of a stick.
    if (std::strcmp(name, "_stickShaft") == 0) cone->Reverse(kStickShaftLength);
    return cone;
}

CollisionShape* ShapeFileParser::ParseGroup(std::size_t record)
{
    std::size_t count = 0;
    // Offsets lie at 20, 24, 28 and so on. For N = 3 the group claims 4 + 12 = 16 bytes.
    if (!Count(record + 16, &count) || !Has(record + 20, kChildOffsetSize * count) ||
        !Claim(kCountFieldSize + kChildOffsetSize * count))
        return nullptr;
    auto* group = new (std::nothrow) ShapeGroup(static_cast<int>(count));
    if (!group) return nullptr;
    // A group whose ChildCount differs from N is refused before any child is parsed.
    bool complete = static_cast<std::size_t>(group->ChildCount()) == count;
    // The loop stops at the first child that fails, and the whole group is then deleted.
    for (std::size_t i = 0; complete && i < count; ++i) {
        CollisionShape* child = ParseChild(record, record + 20 + kChildOffsetSize * i);
        complete = child != nullptr;
        if (child) group->SetChild(static_cast<int>(i), child);
    }
    if (complete) return group;
    delete group;
    return nullptr;
}

CollisionShape* ShapeFileParser::ParseMesh(std::size_t record, bool hull, const SurfaceMaterial* material)
{
    std::size_t vertexCount = 0;
    std::size_t faceCount = 0;
    std::size_t planeCount = 0;
    std::uint32_t vertexOffset = 0;
    std::uint32_t faceOffset = 0;
    std::uint32_t planeOffset = 0;
    // Has(record, 52) covers every field through the plane offset, including the index-array
    // offsets at 36 and 40 that FillMesh reads.
    if (!Has(record, kMeshPayloadEnd) || !Count(record + 20, &vertexCount) || !Word(record + 24, &vertexOffset) ||
        !Count(record + 28, &faceCount) || !Word(record + 32, &faceOffset) || !Count(record + 44, &planeCount) ||
        !Word(record + 48, &planeOffset))
        return nullptr;
    // The arrays lie in the image before anything is allocated for them.
    const std::size_t faces = record + faceOffset;
    // The claim is 36 + 12V + 40F + 16P bytes. A box-like mesh with V = 8, F = 6 and P = 6 claims
    // 36 + 96 + 240 + 96 = 468.
    if (!Has(record + vertexOffset, kMeshVertexSize * vertexCount) || !Has(faces, kMeshFaceSize * faceCount) ||
        !Has(record + planeOffset, kMeshPlaneSize * planeCount) ||
        !Claim(kMeshPayloadEnd - kShapeRecordHeaderSize + kMeshVertexSize * vertexCount + kMeshFaceSize * faceCount +
               kMeshPlaneSize * planeCount))
        return nullptr;

    // The faces' index lists size the payload's index array.
    std::size_t indexCount = 0;
    // The edge counts come from the already-checked face array; a negative count refuses the mesh.
    // Six faces of 4 edges give 48 indices and a 96-byte claim.
    for (std::size_t f = 0; f < faceCount; ++f) {
        const auto edges = static_cast<std::int16_t>(LoadLE16(image_ + faces + kMeshFaceSize * f + 38));
        if (edges < 0) return nullptr;
        indexCount += 2 * static_cast<std::size_t>(edges);
    }
    // Keeps the index count within int for Create.
    if (indexCount > 0x7FFFFFFFu || !Claim(kMeshIndexSize * indexCount)) return nullptr;

    MeshData* data = MeshData::Create(static_cast<int>(vertexCount), static_cast<int>(faceCount),
                                      static_cast<int>(planeCount), static_cast<int>(indexCount));
    if (!data) return nullptr;
    // A mesh object is made only when every face has passed FillMesh's checks.
    auto* mesh = FillMesh(*data, record, hull, material) ? new (std::nothrow) CollisionMesh() : nullptr;
    const Vector3 unit{1.0f, 1.0f, 1.0f};
    if (mesh && mesh->Setup(data, unit)) return mesh;
    delete mesh;
    // Not taken by a mesh: give it back.
    if (!mesh) data->ReleaseUse();
    return nullptr;
}

// The arrays' extents are checked; the faces' indices are checked here.
bool ShapeFileParser::FillMesh(MeshData& data, std::size_t record, bool hull, const SurfaceMaterial* material) const
{
    std::uint32_t vertexOffset = 0;
    std::uint32_t faceOffset = 0;
    std::uint32_t vertexIndexOffset = 0;
    std::uint32_t edgePlaneOffset = 0;
    std::uint32_t planeOffset = 0;
    // Re-reads the offsets; ParseMesh's Has(record, 52) already covered them.
    if (!Word(record + 24, &vertexOffset) || !Word(record + 32, &faceOffset) ||
        !Word(record + 36, &vertexIndexOffset) || !Word(record + 40, &edgePlaneOffset) ||
        !Word(record + 48, &planeOffset))
        return false;
    const std::size_t vertices = record + vertexOffset;
    const std::size_t planes = record + planeOffset;
    // These equal the counts ParseMesh passed to Create.
    const auto vertexCount = static_cast<std::size_t>(data.vertexCount);
    const auto planeCount = static_cast<std::size_t>(data.planeCount);
    // The results are not tested because ParseMesh already checked the vertex and plane arrays
    // against the image.
    for (std::size_t v = 0; v < vertexCount; ++v) Point(vertices + kMeshVertexSize * v, &data.vertices[v]);
    for (std::size_t p = 0; p < planeCount; ++p) {
        Point(planes + kMeshPlaneSize * p, &data.planes[p].n);
        Float(planes + kMeshPlaneSize * p + 12, &data.planes[p].d);
    }

    // The running position in data.indices. Each face takes edgeCount vertex indices followed by
    // edgeCount edge-plane indices: a first face of 4 edges gets vertexStart 0 and edgePlaneStart
    // 4, and the next face starts at 8.
    std::int32_t next = 0;
    for (int f = 0; f < data.faceCount; ++f) {
        const std::size_t at = record + faceOffset + kMeshFaceSize * static_cast<std::size_t>(f);
        CollisionFace& face = data.faces[f];
        std::uint32_t materialName = 0;
        std::uint32_t firstVertex = 0;
        std::uint32_t firstEdgePlane = 0;
        Point(at, &face.bounds.min);
        Point(at + 12, &face.bounds.max);
        Word(at + 24, &materialName);
        Word(at + 28, &firstVertex);
        Word(at + 32, &firstEdgePlane);
        face.plane = static_cast<std::int16_t>(LoadLE16(image_ + at + 36));
        face.edgeCount = static_cast<std::int16_t>(LoadLE16(image_ + at + 38));
        // The face's own plane must index the plane array.
        if (face.plane < 0 || static_cast<std::size_t>(face.plane) >= planeCount) return false;

        face.material = material;
        // Hull faces resolve their own material name; mesh faces keep the record's material.
        if (hull) {
            const char* name = Text(materialName);
            if (!name) return false;
            int ignored = 0;
            options_.resolver(kShapeNameMaterial, name, &ignored, &face.material);
        }

        const auto edges = static_cast<std::size_t>(face.edgeCount);
        // firstVertex counts entries, so it is multiplied by the 2-byte entry size.
        const std::size_t vertexIndices = record + vertexIndexOffset + kMeshIndexSize * firstVertex;
        const std::size_t edgePlaneIndices = record + edgePlaneOffset + kMeshIndexSize * firstEdgePlane;
        // Each face's two slices of the index arrays are checked on their own, since faces may
        // point anywhere in those arrays.
        if (!Has(vertexIndices, kMeshIndexSize * edges) || !Has(edgePlaneIndices, kMeshIndexSize * edges))
            return false;
        face.vertexStart = next;
        face.edgePlaneStart = next + face.edgeCount;
        for (std::size_t e = 0; e < edges; ++e) {
            const std::uint16_t vertex = LoadLE16(image_ + vertexIndices + kMeshIndexSize * e);
            const std::uint16_t edgePlane = LoadLE16(image_ + edgePlaneIndices + kMeshIndexSize * e);
            // Every index must fall within the vertex or plane arrays built above.
            if (vertex >= vertexCount || edgePlane >= planeCount) return false;
            data.indices[face.vertexStart + static_cast<std::int32_t>(e)] = vertex;
            data.indices[face.edgePlaneStart + static_cast<std::int32_t>(e)] = edgePlane;
        }
        // The edge counts are the ones ParseMesh summed, so next ends at indexCount and the writes
        // stay inside data.indices.
        next += 2 * face.edgeCount;
    }
    return true;
}

CollisionShape* ShapeFileParser::ParseBox(std::size_t record, const char* name)
{
    Matrix44 local;
    Vector3 halfExtents{};
    for (int i = 0; i < 16; ++i)
        if (!Float(record + 16 + 4 * static_cast<std::size_t>(i), &local.m[i / 4][i % 4])) return nullptr;
    if (!Point(record + 80, &halfExtents) || !Claim(kBoxInnerRecord - kShapeRecordHeaderSize)) return nullptr;
    // The inner record lies at the fixed offset 96 and claims its own header; it runs one depth
    // level deeper.
    CollisionShape* inner = ParseShapeRecord(record + kBoxInnerRecord);
    if (!inner) return nullptr;
    auto* box = new (std::nothrow) CollisionBox(local, halfExtents, inner);
    if (!box) {
        // No box took the inner shape, so it is freed here.
        delete inner;
        return nullptr;
    }
    // The fix-ups move the box within its own frame, before the file's matrix.
    Matrix44 fix = IdentityMatrix44();
    bool fixed = false;
    // The blade fix applies only to a goalie's stick.
    if (options_.goalieStick && std::strcmp(name, "_stickBlade") == 0) {
        Matrix44::RotationX(kGoalieBladeTilt, &fix);
        Matrix44::SetTranslation(&fix, &kGoalieBladeOffset);
        fixed = true;
    } else if (std::strcmp(name, "_rSkate") == 0 || std::strcmp(name, "_lSkate") == 0) {
        // The character after the underscore tells the skates apart: "_rSkate" moves by -50 and
        // "_lSkate" by +50.
        const Vector3 offset{name[1] == 'r' ? -kSkateOffset : kSkateOffset, 0.0f, 0.0f};
        Matrix44::MakeTranslation(&offset, &fix);
        fixed = true;
    }
    if (fixed) box->PremultiplyLocal(fix);
    return box;
}

CollisionShape* ShapeFileParser::ParseSkeleton(std::size_t record)
{
    std::size_t count = 0;
    // Pairs lie at 20, 28 and so on. For N = 2 the skeleton claims 4 + 16 = 20 bytes.
    if (!Count(record + 16, &count) || !Has(record + 20, kSkeletonPairSize * count) ||
        !Claim(kCountFieldSize + kSkeletonPairSize * count))
        return nullptr;
    auto* skeleton = new (std::nothrow) SkeletonShape(static_cast<int>(count));
    if (!skeleton) return nullptr;
    bool complete = static_cast<std::size_t>(skeleton->ChildCount()) == count && skeleton->HasBones();
    for (std::size_t i = 0; complete && i < count; ++i) {
        const std::size_t pair = record + 20 + kSkeletonPairSize * i;
        std::uint32_t boneName = 0;
        // The pair lies inside the range Has checked, so this read cannot fail.
        Word(pair + 4, &boneName);
        const char* bone = Text(boneName);
        int index = 0;
        // A missing or unresolved bone name gives bone index 0.
        if (!bone || !options_.resolver(kShapeNameBone, bone, &index, nullptr)) index = 0;
        skeleton->SetBone(static_cast<int>(i), index);
        // The child offset is the first word of the pair. A bone name that is not terminated
        // inside the image fails the whole skeleton.
        CollisionShape* child = bone ? ParseChild(record, pair) : nullptr;
        complete = child != nullptr;
        if (child) skeleton->SetChild(static_cast<int>(i), child);
    }
    if (complete) return skeleton;
    delete skeleton;
    return nullptr;
}

CollisionShape* ShapeFileParser::ParseSphereGroup(std::size_t record, const char* name, std::uint8_t part,
                                                  const SurfaceMaterial* material)
{
    std::size_t count = 0;
    const std::size_t spheres = record + 28;
    // The spheres start at 28 and the claim is 12 + 16N bytes.
    if (!Count(record + 20, &count) || !Has(spheres, kFileSphereSize * count) || !Claim(kSphereGroupFieldsSize + kFileSphereSize * count))
        return nullptr;
    SphereGroupData* data = SphereGroupData::Create(static_cast<int>(count));
    if (!data) return nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        // The sphere array was checked above, so these reads are not tested.
        Point(spheres + kFileSphereSize * i, &data->spheres[i].centre);
        Float(spheres + kFileSphereSize * i + 12, &data->spheres[i].radius);
    }
    auto* group = new (std::nothrow) SphereGroup();
    if (!group) {
        data->ReleaseUse();
        return nullptr;
    }
    // The spheres take the group's name and material.
    group->SetIdentity(name, part, material);
    const Vector3 unit{1.0f, 1.0f, 1.0f};
    if (group->Setup(data, unit)) return group;
    delete group;
    return nullptr;
}

CollisionShape* ShapeFileParser::ParsePair(std::size_t record)
{
    // Covers bytes 16 to 28: the unread word and both child offsets.
    if (!Has(record + 16, kPairPayloadSize) || !Claim(kPairPayloadSize)) return nullptr;
    auto* pair = new (std::nothrow) ShapePair();
    if (!pair) return nullptr;
    // The word at 16 is skipped; the children's offsets are at 20 and 24.
    bool complete = pair->ChildCount() == 2;
    for (int i = 0; complete && i < 2; ++i) {
        CollisionShape* child = ParseChild(record, record + 20 + kChildOffsetSize * static_cast<std::size_t>(i));
        complete = child != nullptr;
        if (child) pair->SetChild(i, child);
    }
    if (complete) return pair;
    delete pair;
    return nullptr;
}

} // namespace

CollisionShape* CollisionManager::LoadShape(const std::uint8_t* image, std::size_t size,
                                            const ShapeFileOptions& options)
{
    // The resolver is called for every record, so a null one refuses the load, as does a null
    // image.
    if (!image || !options.resolver) return nullptr;
    // The parser lives only for this call, but the returned tree still points into image for its
    // names.
    ShapeFileParser parser(image, size, options);
    return parser.ParseFile();
}
