// The walk-mesh document ("mod.xml"): the stage's walk mesh as modelled, its
// geometries' polygons grouped by material with the navigation words of each,
// merged into one geometry when read. The builder operations turn it into the
// triangles, shared sides and groups the navigation-mesh authoring starts from.
#pragma once

#include <string>
#include <vector>

#include "core/math/ZeVector.h"
#include "resource/cResource.h"

class rNavigationMeshDae : public cResource {
  ZE_DTI_DECLARE(rNavigationMeshDae)
public:
  static constexpr const char* kExtension = "mod.xml";
  static constexpr const char* kMergeName = "Merge_Mesh";
  static constexpr u32 kScratchSize = 1048576;  // 16-bit corner values one polygon text may hold
  static constexpr u32 kNameMax = 512;          // names and ids are shorter
  static constexpr u32 kColorMax = 4;
  // Flags of buildTriangles.
  enum : u32 { kBuildSlope = 0x01, kBuildArea = 0x02 };

  struct Material {
    std::string name;
    f32 color[kColorMax] = {};
    u32 colorNum = 0;
    u32 Attr0 = 0, Attr1 = 0, Attr2 = 0, Attr3 = 0, Filter = 0;
  };
  struct Polygon {
    s32 label = -1;  // the connected piece, while clusters are split
    std::vector<u32> corner;
  };
  // The polygons of one "polygons" element.
  struct Cluster {
    s32 material = -1;  // position in the material list, -1 for none
    u32 declared = 0;   // the polygon count the element declared
    std::vector<Polygon> polygon;
  };
  struct Mesh {
    std::string name;
    s32 index = -1;  // the number in the name before "-geometry"; 0 for the merged one
    std::vector<Cluster> cluster;
    std::vector<ZeVector3> position;
  };

  // The builder's records.
  struct Triangle {
    s32 corner[3] = {-1, -1, -1};
    s32 edge[3] = {-1, -1, -1};       // side k runs from corner k to corner k + 1
    s32 neighbour[3] = {-1, -1, -1};  // the triangle across each side
    s32 number = -1;
    ZeVector3 centroid;
    u32 Attr0 = 0, Attr1 = 0, Attr2 = 0, Attr3 = 0, Filter = 0;
    s32 cluster = -1, polygon = -1;
  };
  struct Edge {
    s32 first = -1, second = -1;  // triangles
    s32 v0 = -1, v1 = -1;         // vertices
  };
  struct Group {
    u32 firstTriangle = 0;
    u32 vertexBase = 0;
    u32 firstTriangleAgain = 0;
    ZeVector3 min, max;
  };
  struct Box {
    ZeVector3 min, max;
  };

  rNavigationMeshDae() = default;
  ~rNavigationMeshDae() override = default;

  const char* getExtension() override { return kExtension; }
  // Reads the document and merges its geometries. False, with one diagnostic
  // line, for a document whose sizes, counts, names, values or corners do not
  // hold (the resource is then left empty).
  bool load(ZeStream* stream) override;
  bool save(ZeStream*) override { return true; }
  void unload() override;

  // The number taken from a geometry name ("floor-07-geometry" gives 7), -1 for none.
  static s32 geometryIndex(const char* name);

  // ---- Builder ------------------------------------------------------------------------
  // Vertices, triangles and groups from the geometries, then the shared sides.
  void buildTriangles(f32 maxSlope, f32 minSlope, u32 flags);
  void buildEdges();
  // Every cluster of the first geometry becomes one cluster per connected piece.
  void splitClusters();
  // Delaunay triangulation of the points (in the plane of x and z): three-corner
  // polygons over point numbers offset by `base` (the geometry's position count
  // the points are appended after).
  static std::vector<Polygon> triangulatePoints(const std::vector<ZeVector3>& points, u32 base);
  void cutClusters(u32 mask0, u32 mask1, u32 mask2);
  void cutCluster(u32 target, u32 cutter, u32 mode);
  // True when anything merged.
  bool weldPositions(f32 distance);
  // Each point pairs with the first later unpaired one strictly closer than
  // the distance, and the pair becomes its midpoint; `renumber` maps old
  // positions to new. True when anything merged.
  static bool weldPoints(std::vector<ZeVector3>& points, f32 distance, std::vector<u32>& renumber);

  s32 findVertex(const ZeVector3& point) const;
  Box getClusterBox(u32 cluster) const;
  ZeVector3 getClusterSphere(u32 cluster) const;  // centre, radius in w
  static ZeVector3 quantize(const ZeVector3& v);
  static f32 quantize(f32 value);
  ZeVector3 getPolygonCenter(const Polygon& polygon) const;
  // Sides count as inside.
  static bool isPointInTriangle(const ZeVector3& a, const ZeVector3& b, const ZeVector3& c, const ZeVector3& p);
  // Centre (w: radius) of the circle through the three points in their plane.
  static ZeVector3 getCircumcircle(const ZeVector3& a, const ZeVector3& b, const ZeVector3& c);

  std::vector<Mesh> mMesh;
  std::vector<Material> mMaterial;

  std::vector<Triangle> mTriangle;
  std::vector<Group> mGroup;
  std::vector<Box> mGroupBox;
  std::vector<Edge> mEdge;
  std::vector<ZeVector3> mVertex;

private:
  void merge();
};
