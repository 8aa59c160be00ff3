// Writer of stage collision meshes ("SBC1"): triangles grouped into parts in,
// file bytes out, with a bounding-box tree per part and one over the parts,
// built by median splits along the longest axis.
#pragma once

#include <string>
#include <vector>

#include "core/math/ZeVector.h"

class rCollision;

class SbcBuilder {
public:
  struct Triangle {
    u16 mVertex[3] = {};  // counted from the part's first vertex
    u32 mAttr = 0;
    u32 mGround = 0;  // attribute word 0: the ground kind bits footsteps read
  };
  struct Part {
    std::vector<ZeVector3> mVertices;
    std::vector<Triangle> mTriangles;
    u32 mKey = 0;

    // Appends a triangle over three new vertices; the front face is the side
    // (b - a) x (c - a) points to.
    void addTriangle(const ZeVector3& a, const ZeVector3& b, const ZeVector3& c, u32 attr = 0, u32 ground = 0);
    // Two triangles a-b-c and a-c-d.
    void addQuad(const ZeVector3& a, const ZeVector3& b, const ZeVector3& c, const ZeVector3& d, u32 attr = 0,
                 u32 ground = 0);
  };
  struct Mesh {
    std::vector<Part> mParts;
  };

  // The file image; empty when the mesh does not fit the format (more than
  // 65,535 parts, a part with more than 65,536 vertices or whose tree would
  // need more than 65,535 nodes, or a tree deeper than the walks allow).
  static std::vector<u8> build(const Mesh& mesh);
  // Builds and loads the image into `out`.
  static bool buildInto(const Mesh& mesh, rCollision& out);
  static bool writeFile(const Mesh& mesh, const std::string& path);
};
