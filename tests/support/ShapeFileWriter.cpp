// Builds shape files for the tests and the fuzz seeds.
#include "support/ShapeFileWriter.h"

#include "support/BytePoke.h"

#include <cstring>
#include <map>
#include <stdexcept>

namespace {

// Gives the word stored first in each record; a value outside the enum falls through to the throw.
std::uint32_t TagValue(GldTag tag)
{
    switch (tag) {
    case GldTag::Cone: return 0x434F4E45;
    case GldTag::Group: return 0x47475250;
    case GldTag::Hull: return 0x48554C4C;
    case GldTag::Mesh: return 0x4D455348;
    case GldTag::Box: return 0x4F424220;
    case GldTag::Skeleton: return 0x534B454C;
    case GldTag::SphereGroup: return 0x53504847;
    case GldTag::Pair: return 0x5350484D;
    }
    throw std::invalid_argument("unknown shape tag");
}

class GldWriter {
public:
    // The image is a 16-byte header, the records depth-first from the root, then the string pool.
    // Header word 8 is the pool's offset and word 12 is the root's, which is always 16 because the
    // root is emitted first.
    GldImage Write(const GldShape& root)
    {
        Reserve(16);
        const std::size_t rootAt = Emit(root);
        // Text offsets are relative to the pool, so the pool can be appended only after every
        // record is written.
        image_.pool = image_.bytes.size();
        image_.bytes.insert(image_.bytes.end(), pool_.begin(), pool_.end());
        PokeLE(image_.bytes, 8, image_.pool, 4);
        PokeLE(image_.bytes, 12, rootAt, 4);
        return image_;
    }

private:
    // The writer keeps offsets rather than pointers, so growing the buffer here never invalidates
    // a later write.
    std::size_t Reserve(std::size_t bytes)
    {
        const std::size_t at = image_.bytes.size();
        image_.bytes.resize(at + bytes);
        return at;
    }
    void Word(std::size_t at, std::uint64_t value) { PokeLE(image_.bytes, at, value, 4); }
    void Half(std::size_t at, std::uint64_t value) { PokeLE(image_.bytes, at, value, 2); }
    void Float(std::size_t at, float value)
    {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        Word(at, bits);
    }
    void Point(std::size_t at, const GldPoint& p)
    {
        for (int i = 0; i < 3; ++i) Float(at + 4 * static_cast<std::size_t>(i), p[static_cast<std::size_t>(i)]);
    }
    // Equal texts share one pool entry, and each entry ends with a nul; for example, "a" then "bc"
    // gives offsets 0 and 2.
    std::uint32_t Text(const std::string& text)
    {
        const auto found = texts_.find(text);
        if (found != texts_.end()) return found->second;
        const auto offset = static_cast<std::uint32_t>(pool_.size());
        pool_.insert(pool_.end(), text.begin(), text.end());
        pool_.push_back('\0');
        texts_[text] = offset;
        return offset;
    }

    // Every record starts with 16 bytes: the tag, the name and the material, with the word at +12
    // left unwritten. Kind-specific data follows, and children are emitted after their parent's
    // fixed part, so their offsets from the parent are positive.
    std::size_t Emit(const GldShape& shape)
    {
        const std::size_t record = Reserve(16);
        image_.records.push_back(record);
        Word(record, TagValue(shape.tag));
        Word(record + 4, Text(shape.name));
        Word(record + 8, Text(shape.material));
        switch (shape.tag) {
        case GldTag::Cone:
            // Point and direction take 12 bytes each, and the length and both radii 4 each, 36 in
            // all, ending at record + 52.
            Reserve(36);
            Point(record + 16, shape.point);
            Point(record + 28, shape.direction);
            Float(record + 40, shape.length);
            Float(record + 44, shape.pointRadius);
            Float(record + 48, shape.farRadius);
            break;
        case GldTag::Group: EmitChildren(record, shape, 4); break;
        case GldTag::Skeleton: EmitChildren(record, shape, 8); break;
        // Words +20 and +24 hold the children's offsets from the pair, while +16 stays unwritten.
        // The first child's whole subtree is written before the second child.
        case GldTag::Pair:
            if (shape.children.size() != 2) throw std::invalid_argument("a pair has two children");
            Reserve(12);
            for (std::size_t i = 0; i < 2; ++i) Word(record + 20 + 4 * i, Emit(shape.children[i]) - record);
            break;
        case GldTag::Box:
            if (shape.children.size() != 1) throw std::invalid_argument("a box has one inner shape");
            // The matrix fills +16 to +79 and the half extents start at +80. The inner shape is
            // emitted right after, and no offset to it is stored.
            Reserve(80);
            for (std::size_t i = 0; i < 16; ++i) Float(record + 16 + 4 * i, shape.matrix[i]);
            Point(record + 80, shape.halfExtents);
            Emit(shape.children[0]);
            break;
        case GldTag::SphereGroup:
            // The count sits at +20 and the spheres, four floats each, start at +28; words +16 and
            // +24 are not written.
            Reserve(12 + 16 * shape.spheres.size());
            Word(record + 20, shape.spheres.size());
            for (std::size_t i = 0; i < shape.spheres.size(); ++i)
                for (std::size_t j = 0; j < 4; ++j) Float(record + 28 + 16 * i + 4 * j, shape.spheres[i][j]);
            break;
        case GldTag::Hull:
        case GldTag::Mesh: EmitMesh(record, shape); break;
        }
        return record;
    }

    // A count, then an entry per child: its offset (and a skeleton's bone name).
    void EmitChildren(std::size_t record, const GldShape& shape, std::size_t entrySize)
    {
        const bool skeleton = shape.tag == GldTag::Skeleton;
        if (skeleton && shape.bones.size() != shape.children.size())
            throw std::invalid_argument("a skeleton names a bone for each child");
        // The entry table is reserved before any child is emitted, so the children follow the
        // whole table.
        Reserve(4 + entrySize * shape.children.size());
        Word(record + 16, shape.children.size());
        for (std::size_t i = 0; i < shape.children.size(); ++i) {
            const std::size_t entry = record + 20 + entrySize * i;
            if (skeleton) Word(entry + 4, Text(shape.bones[i]));
            // The offset is taken from the parent record; for example, a group at 16 with two
            // 4-byte entries ends its table at 44, so its first child is at 44 and the entry
            // stores 28.
            Word(entry, Emit(shape.children[i]) - record);
        }
    }

    void EmitMesh(std::size_t record, const GldShape& shape)
    {
        // After the 16-byte header come 36 bytes of counts and record-relative offsets, filled at
        // the end. Then follow the vertices, the 40-byte faces, the two 16-bit index arrays,
        // padding and the 16-byte planes.
        Reserve(36);
        const std::size_t vertices = Reserve(12 * shape.vertices.size());
        for (std::size_t i = 0; i < shape.vertices.size(); ++i) Point(vertices + 12 * i, shape.vertices[i]);
        const std::size_t faces = Reserve(40 * shape.faces.size());
        std::vector<std::uint16_t> vertexIndices;
        std::vector<std::uint16_t> edgePlaneIndices;
        for (std::size_t i = 0; i < shape.faces.size(); ++i) {
            const GldFace& face = shape.faces[i];
            const std::size_t at = faces + 40 * i;
            Point(at, face.min);
            Point(at + 12, face.max);
            Word(at + 24, Text(face.material));
            // A face stores where its run starts in each shared index array, counted in indices,
            // not bytes. Its vertex count is not stored.
            Word(at + 28, vertexIndices.size());
            Word(at + 32, edgePlaneIndices.size());
            Half(at + 36, static_cast<std::uint16_t>(face.plane));
            // A non-negative edgeCountOverride replaces the stored edge count, while the
            // edge-plane indices written stay the face's real ones.
            const int edges = face.edgeCountOverride >= 0 ? face.edgeCountOverride
                                                          : static_cast<int>(face.edgePlanes.size());
            Half(at + 38, static_cast<std::uint16_t>(edges));
            vertexIndices.insert(vertexIndices.end(), face.vertices.begin(), face.vertices.end());
            edgePlaneIndices.insert(edgePlaneIndices.end(), face.edgePlanes.begin(), face.edgePlanes.end());
        }
        const std::size_t vertexIndexArray = Reserve(2 * vertexIndices.size());
        for (std::size_t i = 0; i < vertexIndices.size(); ++i) Half(vertexIndexArray + 2 * i, vertexIndices[i]);
        const std::size_t edgePlaneArray = Reserve(2 * edgePlaneIndices.size());
        for (std::size_t i = 0; i < edgePlaneIndices.size(); ++i) Half(edgePlaneArray + 2 * i, edgePlaneIndices[i]);
        // Pads the image, not the record, to a multiple of 4 so the planes start on a word; for
        // example, 5 indices in all (10 bytes) add 2 bytes of padding.
        Reserve((4 - image_.bytes.size() % 4) % 4);
        const std::size_t planes = Reserve(16 * shape.planes.size());
        for (std::size_t i = 0; i < shape.planes.size(); ++i)
            for (std::size_t j = 0; j < 4; ++j) Float(planes + 16 * i + 4 * j, shape.planes[i][j]);
        Word(record + 20, shape.vertices.size());
        Word(record + 24, vertices - record);
        Word(record + 28, shape.faces.size());
        Word(record + 32, faces - record);
        Word(record + 36, vertexIndexArray - record);
        Word(record + 40, edgePlaneArray - record);
        Word(record + 44, shape.planes.size());
        Word(record + 48, planes - record);
    }

    GldImage image_;
    std::vector<char> pool_;
    std::map<std::string, std::uint32_t> texts_;
};

}  // namespace

GldImage WriteShapeFile(const GldShape& root)
{
    return GldWriter().Write(root);
}

GldShape GldCone(const std::string& name, const std::string& material, GldPoint point, GldPoint direction,
                 float length, float pointRadius, float farRadius)
{
    GldShape cone;
    cone.tag = GldTag::Cone;
    cone.name = name;
    cone.material = material;
    cone.point = point;
    cone.direction = direction;
    cone.length = length;
    cone.pointRadius = pointRadius;
    cone.farRadius = farRadius;
    return cone;
}

GldShape GldBox(const std::string& name, const std::string& material, GldPoint centre, GldPoint halfExtents,
                GldShape inner)
{
    GldShape box;
    box.tag = GldTag::Box;
    box.name = name;
    box.material = material;
    // Only matrix elements 12 to 14 are set, to the centre; every other element keeps GldShape's
    // default.
    box.matrix[12] = centre[0];
    box.matrix[13] = centre[1];
    box.matrix[14] = centre[2];
    box.halfExtents = halfExtents;
    box.children.push_back(std::move(inner));
    return box;
}

GldShape GldSpheres(const std::string& name, const std::string& material, std::vector<std::array<float, 4>> spheres)
{
    GldShape group;
    group.tag = GldTag::SphereGroup;
    group.name = name;
    group.material = material;
    group.spheres = std::move(spheres);
    return group;
}

GldShape GldGroup(const std::string& name, std::vector<GldShape> children)
{
    GldShape group;
    group.tag = GldTag::Group;
    group.name = name;
    group.children = std::move(children);
    return group;
}

GldShape GldSkeleton(const std::string& name, std::vector<std::string> bones, std::vector<GldShape> children)
{
    GldShape skeleton;
    skeleton.tag = GldTag::Skeleton;
    skeleton.name = name;
    skeleton.bones = std::move(bones);
    skeleton.children = std::move(children);
    return skeleton;
}

GldShape GldPair(const std::string& name, GldShape first, GldShape second)
{
    GldShape pair;
    pair.tag = GldTag::Pair;
    pair.name = name;
    pair.children.push_back(std::move(first));
    pair.children.push_back(std::move(second));
    return pair;
}

GldShape GldSquare(GldTag tag, const std::string& name, const std::string& material, float x0, float z0, float x1,
                   float z1)
{
    GldShape mesh;
    mesh.tag = tag;
    mesh.name = name;
    mesh.material = material;
    // The square lies in the y = 0 plane. Plane 0 is the face's own, and planes 1 to 4 are its
    // edges, listed in the same order as the vertices.
    mesh.vertices = {{x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}};
    // The face's plane, then the edges: -z, +x, +z and -x sides.
    mesh.planes = {{0, 1, 0, 0}, {0, 0, -1, z0}, {1, 0, 0, -x1}, {0, 0, 1, -z1}, {-1, 0, 0, x0}};
    GldFace face;
    face.min = {x0, 0, z0};
    face.max = {x1, 0, z1};
    face.material = material;
    face.vertices = {0, 1, 2, 3};
    face.edgePlanes = {1, 2, 3, 4};
    face.plane = 0;
    mesh.faces.push_back(face);
    return mesh;
}

// The tree uses every tag: a skeleton whose children are a group of a box (around spheres) and a
// cone, a pair of a hull and a mesh, and a sphere group. The faces' materials differ from their
// meshes' materials.
GldShape GldEveryTag()
{
    GldShape hull = GldSquare(GldTag::Hull, "_mask", "Cage", -5, -5, 5, 5);
    hull.faces[0].material = "Helmet";
    GldShape mesh = GldSquare(GldTag::Mesh, "_cage", "Cage", 0, 0, 2, 2);
    mesh.faces[0].material = "Helmet";
    GldShape chest = GldBox("_chest", "HardPadding", {0, 40, 0}, {10, 20, 5},
                            GldSpheres("_chest", "HardPadding", {{0, 40, 0, 6}, {0, 50, 0, 4}}));
    GldShape arm = GldCone("_lUpArm", "SoftPadding", {0, 60, 0}, {1, 0, 0}, 30, 4, 3);
    // Bones are matched to children by position, so there must be as many names as children, or
    // EmitChildren throws.
    return GldSkeleton("body", {"Hips", "Head", "LHand"},
                       {GldGroup("torso", {chest, arm}), GldPair("head", hull, mesh),
                        GldSpheres("_lLoArm", "NoSuchMaterial", {{1, 2, 3, 4}})});
}
