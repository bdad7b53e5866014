// Writes the seed corpus of the shape file fuzzer with the test writer: a
// body with a record of every tag, a stick with the named parts that the
// loader fixes up, and a lone mesh.
#include "support/BigFileWriter.h"
#include "support/ShapeFileWriter.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const GldShape stick =
        GldGroup("stick", {GldCone("_stickShaft", "PStickShaft", {0, 0, 0}, {0, 1, 0}, 50, 2, 2.5f),
                           GldBox("_stickBlade", "PStickBlade", {0, -5, 10}, {1, 3, 12},
                                  GldSpheres("_stickBlade", "PStickBlade", {{0, 0, 0, 2}})),
                           GldBox("_lSkate", "Skate", {0, 0, 0}, {2, 2, 8}, GldSquare(GldTag::Hull, "_lBlade", "Skate", 0, 0, 1, 1))});
    bool ok = SaveBytes(folder + "/body.gld", WriteShapeFile(GldEveryTag()).bytes);
    ok = SaveBytes(folder + "/stick.gld", WriteShapeFile(stick).bytes) && ok;
    std::vector<unsigned char> odd = WriteShapeFile(stick).bytes;
    odd.push_back(0);
    ok = SaveBytes(folder + "/goalie-stick.gld", odd) && ok;
    ok = SaveBytes(folder + "/mesh.gld", WriteShapeFile(GldSquare(GldTag::Mesh, "_cage", "Cage", -1, -1, 1, 1)).bytes) && ok;
    if (!ok) std::fprintf(stderr, "cannot write the seeds into %s\n", folder.c_str());
    return ok ? 0 : 1;
}
