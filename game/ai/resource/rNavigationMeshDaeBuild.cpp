// The walk-mesh builder: triangles from the polygons with their slope and area
// filters, the shared sides and neighbours, the groups, and the reworkings of
// the polygon groups (welding, splitting into connected pieces, the Delaunay
// triangulation of a point set, cutting along the outlines of other groups).
#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "game/ai/resource/rNavigationMeshDae.h"

namespace daeBuild {

constexpr f32 kRadToDeg = 57.295776f;
constexpr f32 kFanArea = 0.01f;
constexpr f32 kKeepArea = 0.001f;
constexpr f32 kThird = 0.33333334f;
constexpr f32 kQuantum = 10000.0f;
constexpr f32 kFindTolerance = 0.0001f;
constexpr f32 kZeroCross = 0.0001f;
constexpr f32 kCutWeld = 2.0f;
// The mode bit of a cut that keeps only the corners below a crossing cutter.
constexpr u32 kCutLowerSide = 0x10;

f32 triangleArea(const ZeVector3& a, const ZeVector3& b, const ZeVector3& c) {
  return 0.5f * (b - a).cross(c - a).length();
}

ZeVector3 normalised(const ZeVector3& v) {
  const f32 length = v.length();
  return length > 0.0f ? v * (1.0f / length) : ZeVector3();
}

void growBox(rNavigationMeshDae::Box& box, const ZeVector3& p, bool first) {
  if (first) {
    box.min = box.max = p;
    return;
  }
  for (int axis = 0; axis < 3; ++axis) {
    box.min[axis] = std::min(box.min[axis], p[axis]);
    box.max[axis] = std::max(box.max[axis], p[axis]);
  }
}

// The fan start of a polygon: the first corner from which every fan triangle
// has some area; 0 when none does.
u32 fanStart(const std::vector<ZeVector3>& position, const std::vector<u32>& corner) {
  const u32 n = u32(corner.size());
  for (u32 s = 0; s < n; ++s) {
    bool good = true;
    for (u32 k = 0; k + 2 < n && good; ++k) {
      const ZeVector3& a = position[corner[s]];
      const ZeVector3& b = position[corner[(s + k + 1) % n]];
      const ZeVector3& c = position[corner[(s + k + 2) % n]];
      good = triangleArea(a, b, c) >= kFanArea;
    }
    if (good) return s;
  }
  return 0;
}

}  // namespace daeBuild

// ---- Triangles, sides and groups -------------------------------------------------------

void rNavigationMeshDae::buildTriangles(f32 maxSlope, f32 minSlope, u32 flags) {
  using namespace daeBuild;
  size_t vertexNum = 0, room = 0;
  for (const Mesh& mesh : mMesh) {
    vertexNum += mesh.position.size();
    for (const Cluster& cluster : mesh.cluster)
      for (const Polygon& polygon : cluster.polygon)
        if (polygon.corner.size() >= 3) room += polygon.corner.size() - 2;
  }
  mVertex.assign(vertexNum, ZeVector3());
  mTriangle.clear();
  mTriangle.reserve(room);
  mGroup.assign(mMesh.size(), Group());
  mGroupBox.assign(mMesh.size(), Box());
  u32 base = 0;
  for (size_t g = 0; g < mMesh.size(); ++g) {
    const Mesh& mesh = mMesh[g];
    for (size_t c = 0; c < mesh.cluster.size(); ++c) {
      const Cluster& cluster = mesh.cluster[c];
      mGroup[g].firstTriangle = mGroup[g].firstTriangleAgain = u32(mTriangle.size());
      mGroup[g].vertexBase = base;
      const Material* material =
          cluster.material >= 0 && size_t(cluster.material) < mMaterial.size() ? &mMaterial[size_t(cluster.material)]
                                                                               : nullptr;
      for (size_t p = 0; p < cluster.polygon.size(); ++p) {
        const std::vector<u32>& corner = cluster.polygon[p].corner;
        const u32 n = u32(corner.size());
        if (n < 3) continue;
        const u32 s = fanStart(mesh.position, corner);
        for (u32 k = 0; k + 2 < n; ++k) {
          const u32 ia = corner[s], ib = corner[(s + k + 1) % n], ic = corner[(s + k + 2) % n];
          const ZeVector3& a = mesh.position[ia];
          const ZeVector3& b = mesh.position[ib];
          const ZeVector3& c3 = mesh.position[ic];
          const ZeVector3 cross = (b - a).cross(c3 - a);
          if (flags & kBuildSlope) {
            const f32 up = std::clamp(normalised(cross).y, -1.0f, 1.0f);
            const f32 slope = std::acos(up) * kRadToDeg;
            if (!(slope >= minSlope && slope <= maxSlope)) continue;
          }
          if ((flags & kBuildArea) && !(0.5f * cross.length() >= kKeepArea)) continue;
          Triangle t;
          t.number = s32(mTriangle.size());
          t.cluster = s32(c);
          t.polygon = s32(p);
          if (material) {
            t.Attr0 = material->Attr0, t.Attr1 = material->Attr1, t.Attr2 = material->Attr2;
            t.Attr3 = material->Attr3, t.Filter = material->Filter;
          }
          t.corner[0] = s32(ia + base), t.corner[1] = s32(ib + base), t.corner[2] = s32(ic + base);
          mTriangle.push_back(t);
        }
        for (u32 v : corner) mVertex[base + v] = mesh.position[v];
      }
    }
    Box box;
    for (size_t i = 0; i < mesh.position.size(); ++i) growBox(box, mesh.position[i], i == 0);
    mGroup[g].min = box.min, mGroup[g].max = box.max;
    mGroupBox[g] = box;
    base += u32(mesh.position.size());
  }
  buildEdges();
}

// Sides are found per vertex: each side is filed under the smaller of its two
// vertices, and a vertex's few sides are searched for the larger one. A later
// triangle on a side that already has two replaces the second.
void rNavigationMeshDae::buildEdges() {
  using namespace daeBuild;
  mEdge.clear();
  mEdge.reserve(mTriangle.size() * 3);
  // Room per vertex for every side that could be filed under it.
  size_t vertexNum = mVertex.size();
  for (const Triangle& t : mTriangle)
    for (s32 c : t.corner) vertexNum = std::max(vertexNum, size_t(c) + 1);
  std::vector<u32> start(vertexNum + 1, 0);
  for (const Triangle& t : mTriangle)
    for (int k = 0; k < 3; ++k) ++start[size_t(std::min(t.corner[k], t.corner[(k + 1) % 3])) + 1];
  for (size_t v = 0; v < vertexNum; ++v) start[v + 1] += start[v];
  std::vector<u32> filed(start.back());
  std::vector<u32> used(vertexNum, 0);
  for (Triangle& t : mTriangle) {
    for (int k = 0; k < 3; ++k) {
      const s32 v = t.corner[k], w = t.corner[(k + 1) % 3];
      const size_t lo = size_t(std::min(v, w));
      const s32 hi = std::max(v, w);
      const u32* bucket = &filed[start[lo]];
      s32 found = -1;
      for (u32 i = 0; i < used[lo] && found < 0; ++i) {
        const Edge& e = mEdge[bucket[i]];
        if (std::max(e.v0, e.v1) == hi) found = s32(bucket[i]);
      }
      if (found < 0) {
        found = s32(mEdge.size());
        Edge e;
        e.first = t.number, e.v0 = v, e.v1 = w;
        mEdge.push_back(e);
        filed[start[lo] + used[lo]++] = u32(found);
      } else {
        mEdge[size_t(found)].second = t.number;
      }
      t.edge[k] = found;
    }
  }
  for (Triangle& t : mTriangle) {
    for (int k = 0; k < 3; ++k) {
      const Edge& e = mEdge[size_t(t.edge[k])];
      t.neighbour[k] = e.first == t.number ? e.second : e.first;
    }
    t.centroid = (mVertex[size_t(t.corner[0])] + mVertex[size_t(t.corner[1])] + mVertex[size_t(t.corner[2])]) * kThird;
  }
}

// ---- Connected pieces --------------------------------------------------------------------

void rNavigationMeshDae::splitClusters() {
  using namespace daeBuild;
  if (mMesh.empty()) return;
  buildTriangles(180.0f, 0.0f, 15);
  Mesh& mesh = mMesh[0];
  std::vector<Cluster> clusters;
  std::vector<Material> materials;
  std::vector<s32> stack;
  for (size_t c = 0; c < mesh.cluster.size(); ++c) {
    Cluster& cluster = mesh.cluster[c];
    for (Polygon& polygon : cluster.polygon) polygon.label = -1;
    // The groups' triangles were made in cluster order; a walk over the
    // neighbours inside the cluster labels each piece once.
    std::vector<u8> seen(mTriangle.size(), 0);
    s32 labels = 0;
    for (const Triangle& start : mTriangle) {
      if (start.cluster != s32(c) || seen[size_t(start.number)]) continue;
      // A polygon reached before keeps its piece; otherwise a new piece starts here.
      const s32 had = cluster.polygon[size_t(start.polygon)].label;
      const s32 label = had >= 0 ? had : labels++;
      stack.push_back(start.number);
      seen[size_t(start.number)] = 1;
      while (!stack.empty()) {
        const Triangle& t = mTriangle[size_t(stack.back())];
        stack.pop_back();
        cluster.polygon[size_t(t.polygon)].label = label;
        for (s32 nb : t.neighbour) {
          if (nb < 0 || seen[size_t(nb)] || mTriangle[size_t(nb)].cluster != s32(c)) continue;
          seen[size_t(nb)] = 1;
          stack.push_back(nb);
        }
      }
    }
    const Material* old =
        cluster.material >= 0 && size_t(cluster.material) < mMaterial.size() ? &mMaterial[size_t(cluster.material)] : nullptr;
    for (s32 label = 0; label < labels; ++label) {
      Cluster piece;
      for (const Polygon& polygon : cluster.polygon)
        if (polygon.label == label) piece.polygon.push_back(polygon);
      piece.declared = u32(piece.polygon.size());
      Material m;
      if (old) {
        m.name = old->name;
        std::copy(old->color, old->color + kColorMax, m.color);
        m.colorNum = old->colorNum;
        m.Attr0 = old->Attr0, m.Attr1 = old->Attr1, m.Attr2 = old->Attr2;
      }
      materials.push_back(m);
      piece.material = s32(materials.size() - 1);
      clusters.push_back(std::move(piece));
    }
  }
  mesh.cluster.swap(clusters);
  mMaterial.swap(materials);
}

// ---- Welding and small helpers -----------------------------------------------------------

// Candidates come from a grid of cells as wide as the distance, so a point
// meets only the points of the 27 cells around it. A cell's list holds its
// points in order, so the first later unpaired one is found as a scan of all
// points would find it.
bool rNavigationMeshDae::weldPoints(std::vector<ZeVector3>& points, f32 distance, std::vector<u32>& renumber) {
  using namespace daeBuild;
  const size_t n = points.size();
  renumber.resize(n);
  for (size_t i = 0; i < n; ++i) renumber[i] = u32(i);
  if (!(distance > 0.0f) || n < 2) return false;
  struct Cell {
    s64 x, y, z;
    bool operator==(const Cell& o) const { return x == o.x && y == o.y && z == o.z; }
  };
  struct CellHash {
    size_t operator()(const Cell& c) const {
      return size_t(u64(c.x) * 0x9E3779B97F4A7C15ull ^ u64(c.y) * 0xC2B2AE3D27D4EB4Full ^ u64(c.z) * 0x165667B19E3779F9ull);
    }
  };
  // Cell numbers are clamped (in order, so points a distance apart stay in
  // neighbouring cells); a point that is not a number meets no other.
  constexpr f64 kCellLimit = 1099511627776.0;  // 2^40
  auto cellOf = [&](const ZeVector3& p, Cell& c) {
    f64 v[3];
    for (int axis = 0; axis < 3; ++axis) {
      const f64 q = std::floor(f64(p[axis]) / f64(distance));
      if (std::isnan(q)) return false;
      v[axis] = std::clamp(q, -kCellLimit, kCellLimit);
    }
    c = {s64(v[0]), s64(v[1]), s64(v[2])};
    return true;
  };
  std::unordered_map<Cell, std::vector<u32>, CellHash> grid;
  grid.reserve(n);
  std::vector<Cell> cell(n);
  std::vector<u8> gridded(n, 0);
  for (size_t i = 0; i < n; ++i)
    if (cellOf(points[i], cell[i])) {
      grid[cell[i]].push_back(u32(i));
      gridded[i] = 1;
    }
  std::vector<u8> consumed(n, 0);
  std::vector<ZeVector3> out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    if (consumed[i]) continue;
    consumed[i] = 1;
    size_t partner = n;
    if (gridded[i])
      for (s64 dx = -1; dx <= 1; ++dx)
        for (s64 dy = -1; dy <= 1; ++dy)
          for (s64 dz = -1; dz <= 1; ++dz) {
            const auto at = grid.find({cell[i].x + dx, cell[i].y + dy, cell[i].z + dz});
            if (at == grid.end()) continue;
            const std::vector<u32>& list = at->second;
            for (auto j = std::upper_bound(list.begin(), list.end(), u32(i)); j != list.end() && *j < partner; ++j)
              if (!consumed[*j] && (points[*j] - points[i]).length() < distance) partner = *j;
          }
    renumber[i] = u32(out.size());
    if (partner == n) {
      out.push_back(points[i]);
      continue;
    }
    consumed[partner] = 1;
    renumber[partner] = u32(out.size());
    out.push_back((points[i] + points[partner]) * 0.5f);
  }
  const bool merged = out.size() != n;
  points.swap(out);
  return merged;
}

bool rNavigationMeshDae::weldPositions(f32 distance) {
  using namespace daeBuild;
  if (mMesh.empty()) return false;
  Mesh& mesh = mMesh[0];
  const size_t n = mesh.position.size();
  std::vector<u32> renumber;
  const bool merged = weldPoints(mesh.position, distance, renumber);
  for (Cluster& cluster : mesh.cluster)
    for (Polygon& polygon : cluster.polygon)
      for (u32& corner : polygon.corner)
        if (corner < n) corner = renumber[corner];
  return merged;
}

s32 rNavigationMeshDae::findVertex(const ZeVector3& point) const {
  using namespace daeBuild;
  if (mMesh.empty()) return -1;
  const std::vector<ZeVector3>& position = mMesh[0].position;
  for (size_t i = 0; i < position.size(); ++i)
    if (std::fabs(position[i].x - point.x) <= kFindTolerance && std::fabs(position[i].y - point.y) <= kFindTolerance &&
        std::fabs(position[i].z - point.z) <= kFindTolerance)
      return s32(i);
  return -1;
}

rNavigationMeshDae::Box rNavigationMeshDae::getClusterBox(u32 cluster) const {
  using namespace daeBuild;
  Box box;
  if (mMesh.empty() || cluster >= mMesh[0].cluster.size()) return box;
  const Mesh& mesh = mMesh[0];
  bool first = true;
  for (const Polygon& polygon : mesh.cluster[cluster].polygon)
    for (u32 corner : polygon.corner) {
      if (corner >= mesh.position.size()) continue;
      growBox(box, mesh.position[corner], first);
      first = false;
    }
  return box;
}

ZeVector3 rNavigationMeshDae::getClusterSphere(u32 cluster) const {
  using namespace daeBuild;
  const Box box = getClusterBox(cluster);
  ZeVector3 centre = (box.min + box.max) * 0.5f;
  f32 radius = 0.0f;
  if (!mMesh.empty() && cluster < mMesh[0].cluster.size())
    for (const Polygon& polygon : mMesh[0].cluster[cluster].polygon)
      for (u32 corner : polygon.corner)
        if (corner < mMesh[0].position.size())
          radius = std::max(radius, (mMesh[0].position[corner] - centre).length());
  centre.w = radius;
  return centre;
}

f32 rNavigationMeshDae::quantize(f32 value) {
  using namespace daeBuild;
  const f32 scaled = value * kQuantum;
  if (!(std::fabs(scaled) < 9.0e18f)) return value;
  return f32(s64(scaled)) * 0.0001f;
}

ZeVector3 rNavigationMeshDae::quantize(const ZeVector3& v) { return {quantize(v.x), quantize(v.y), quantize(v.z)}; }

ZeVector3 rNavigationMeshDae::getPolygonCenter(const Polygon& polygon) const {
  using namespace daeBuild;
  ZeVector3 sum;
  u32 used = 0;
  if (mMesh.empty()) return sum;
  for (u32 corner : polygon.corner)
    if (corner < mMesh[0].position.size()) sum += mMesh[0].position[corner], ++used;
  return used ? sum * (1.0f / f32(used)) : sum;
}

bool rNavigationMeshDae::isPointInTriangle(const ZeVector3& a, const ZeVector3& b, const ZeVector3& c,
                                           const ZeVector3& p) {
  using namespace daeBuild;
  auto snapped = [](ZeVector3 v) {
    for (int axis = 0; axis < 3; ++axis)
      if (std::fabs(v[axis]) < kZeroCross) v[axis] = 0.0f;
    return v;
  };
  const ZeVector3 u = snapped((b - p).cross(c - p));
  const ZeVector3 v = snapped((c - p).cross(a - p));
  const ZeVector3 w = snapped((a - p).cross(b - p));
  return u.dot(v) >= 0.0f && v.dot(w) >= 0.0f && u.dot(w) >= 0.0f;
}

ZeVector3 rNavigationMeshDae::getCircumcircle(const ZeVector3& a, const ZeVector3& b, const ZeVector3& c) {
  using namespace daeBuild;
  // The crossing of the perpendicular bisectors of ab and ac in the triangle's plane.
  const ZeVector3 u = b - a, v = c - a;
  const ZeVector3 n = u.cross(v);
  const f32 den = 2.0f * n.lengthSq();
  if (!(den > 0.0f)) return ZeVector3(a.x, a.y, a.z, 0.0f);
  const ZeVector3 offset = (v.cross(n) * u.lengthSq() + n.cross(u) * v.lengthSq()) * (1.0f / den);
  ZeVector3 centre = a + offset;
  centre.w = offset.length();
  return centre;
}

// ---- Delaunay triangulation -------------------------------------------------------------

namespace daeBuild {

// Bowyer-Watson insertion in the plane of x and z over a triangle around all
// points. Each point finds its triangle by walking towards it from the last
// one made, and the triangles whose circumcircle holds it are found from there
// through the neighbours, so no insertion scans the whole mesh. The tests are
// made in double precision as determinants.
class Delaunay {
public:
  struct Tri {
    u32 v[3];
    s32 n[3];  // across side k, from v[k] to v[k + 1]
    bool alive;
  };

  explicit Delaunay(const std::vector<ZeVector3>& points) {
    const size_t count = points.size();
    mX.resize(count + 3), mZ.resize(count + 3);
    f64 lox = 0, hix = 0, loz = 0, hiz = 0;
    for (size_t i = 0; i < count; ++i) {
      mX[i] = points[i].x, mZ[i] = points[i].z;
      if (i == 0 || mX[i] < lox) lox = mX[i];
      if (i == 0 || mX[i] > hix) hix = mX[i];
      if (i == 0 || mZ[i] < loz) loz = mZ[i];
      if (i == 0 || mZ[i] > hiz) hiz = mZ[i];
    }
    const f64 cx = (lox + hix) * 0.5, cz = (loz + hiz) * 0.5;
    const f64 size = std::max({hix - lox, hiz - loz, 1.0}) * 1000.0;
    mSuper = u32(count);
    mX[count] = cx - 2 * size, mZ[count] = cz - size;
    mX[count + 1] = cx + 2 * size, mZ[count + 1] = cz - size;
    mX[count + 2] = cx, mZ[count + 2] = cz + 2 * size;
    mTri.push_back({{mSuper, mSuper + 1, mSuper + 2}, {-1, -1, -1}, true});
  }

  void insert(u32 p) {
    const s32 found = locate(p);
    if (found < 0) return;
    const Tri& t = mTri[size_t(found)];
    for (u32 v : t.v)
      if (mX[v] == mX[p] && mZ[v] == mZ[p]) return;  // a repeated point adds nothing
    // The cavity: triangles reached through neighbours whose circumcircle holds the point.
    mBad.clear(), mBoundary.clear();
    mBad.push_back(found);
    mTri[size_t(found)].alive = false;
    for (size_t i = 0; i < mBad.size(); ++i) {
      const Tri& bad = mTri[size_t(mBad[i])];
      for (int k = 0; k < 3; ++k) {
        const s32 nb = bad.n[k];
        if (nb >= 0 && mTri[size_t(nb)].alive && inCircle(mTri[size_t(nb)], p)) {
          mTri[size_t(nb)].alive = false;
          mBad.push_back(nb);
        } else if (nb < 0 || mTri[size_t(nb)].alive) {
          mBoundary.push_back({bad.v[k], bad.v[(k + 1) % 3], nb});
        }
      }
    }
    const size_t first = mTri.size();
    for (const Side& side : mBoundary) {
      const s32 made = s32(mTri.size());
      mTri.push_back({{side.a, side.b, p}, {side.outer, -1, -1}, true});
      if (side.outer >= 0) {
        Tri& outer = mTri[size_t(side.outer)];
        for (int k = 0; k < 3; ++k)
          if (outer.v[k] == side.b && outer.v[(k + 1) % 3] == side.a) outer.n[k] = made;
      }
    }
    // The new triangles around the point: side 1 (b to p) meets the one that
    // starts at b, side 2 (p to a) the one that ends at a.
    for (size_t i = first; i < mTri.size(); ++i)
      for (size_t j = first; j < mTri.size(); ++j) {
        if (mTri[j].v[0] == mTri[i].v[1]) mTri[i].n[1] = s32(j);
        if (mTri[j].v[1] == mTri[i].v[0]) mTri[i].n[2] = s32(j);
      }
    mLast = s32(mTri.size() - 1);
  }

  std::vector<rNavigationMeshDae::Polygon> result(u32 base) const {
    std::vector<rNavigationMeshDae::Polygon> out;
    for (const Tri& t : mTri) {
      if (!t.alive || t.v[0] >= mSuper || t.v[1] >= mSuper || t.v[2] >= mSuper) continue;
      rNavigationMeshDae::Polygon polygon;
      polygon.corner = {t.v[0] + base, t.v[1] + base, t.v[2] + base};
      out.push_back(std::move(polygon));
    }
    return out;
  }

private:
  struct Side {
    u32 a, b;
    s32 outer;
  };

  f64 orient(u32 a, u32 b, u32 c) const {
    return (mX[b] - mX[a]) * (mZ[c] - mZ[a]) - (mZ[b] - mZ[a]) * (mX[c] - mX[a]);
  }
  // Strictly inside the circumcircle of a counter-clockwise triangle.
  bool inCircle(const Tri& t, u32 p) const {
    const f64 ax = mX[t.v[0]] - mX[p], az = mZ[t.v[0]] - mZ[p];
    const f64 bx = mX[t.v[1]] - mX[p], bz = mZ[t.v[1]] - mZ[p];
    const f64 cx = mX[t.v[2]] - mX[p], cz = mZ[t.v[2]] - mZ[p];
    const f64 det = (ax * ax + az * az) * (bx * cz - cx * bz) - (bx * bx + bz * bz) * (ax * cz - cx * az) +
                    (cx * cx + cz * cz) * (ax * bz - bx * az);
    return det > 0.0;
  }
  s32 locate(u32 p) {
    s32 t = mLast;
    if (t < 0 || !mTri[size_t(t)].alive) t = firstAlive();
    for (size_t steps = 0; t >= 0 && steps < mTri.size() + 8; ++steps) {
      const Tri& tri = mTri[size_t(t)];
      s32 next = -1;
      for (int k = 0; k < 3 && next < 0; ++k)
        if (orient(tri.v[k], tri.v[(k + 1) % 3], p) < 0.0) next = tri.n[k];
      if (next < 0) {
        bool inside = true;
        for (int k = 0; k < 3; ++k) inside = inside && orient(tri.v[k], tri.v[(k + 1) % 3], p) >= 0.0;
        if (inside) return t;
        break;
      }
      t = next;
    }
    // A walk that went astray: look at every triangle.
    for (size_t i = 0; i < mTri.size(); ++i) {
      const Tri& tri = mTri[i];
      if (!tri.alive) continue;
      bool inside = true;
      for (int k = 0; k < 3; ++k) inside = inside && orient(tri.v[k], tri.v[(k + 1) % 3], p) >= 0.0;
      if (inside) return s32(i);
    }
    return -1;
  }
  s32 firstAlive() const {
    for (size_t i = mTri.size(); i-- > 0;)
      if (mTri[i].alive) return s32(i);
    return -1;
  }

  std::vector<f64> mX, mZ;
  std::vector<Tri> mTri;
  std::vector<s32> mBad;
  std::vector<Side> mBoundary;
  u32 mSuper = 0;
  s32 mLast = 0;
};

}  // namespace daeBuild

std::vector<rNavigationMeshDae::Polygon> rNavigationMeshDae::triangulatePoints(const std::vector<ZeVector3>& points,
                                                                               u32 base) {
  using namespace daeBuild;
  for (const ZeVector3& p : points)
    if (!std::isfinite(p.x) || !std::isfinite(p.z)) return {};
  Delaunay delaunay(points);
  for (u32 i = 0; i < u32(points.size()); ++i) delaunay.insert(i);
  return delaunay.result(base);
}

// ---- Cutting -------------------------------------------------------------------------------

namespace daeBuild {

// One target triangle re-triangulated in the plane that drops the largest
// axis of its normal.
class TriangleCut {
public:
  TriangleCut(const ZeVector3& a, const ZeVector3& b, const ZeVector3& c, const ZeVector3& normal) {
    const f32 ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
    if (ax >= ay && ax >= az) mU = 1, mV = 2;
    else if (ay >= az) mU = 0, mV = 2;
    else mU = 0, mV = 1;
    mCorner[0] = a, mCorner[1] = b, mCorner[2] = c;
  }

  f64 u(const ZeVector3& p) const { return p[mU]; }
  f64 v(const ZeVector3& p) const { return p[mV]; }
  f64 orient(const ZeVector3& a, const ZeVector3& b, const ZeVector3& c) const {
    return (u(b) - u(a)) * (v(c) - v(a)) - (v(b) - v(a)) * (u(c) - u(a));
  }
  // The projected segments cross at a point inside both (touching excluded).
  bool crosses(const ZeVector3& a, const ZeVector3& b, const ZeVector3& c, const ZeVector3& d) const {
    const f64 d1 = orient(a, b, c), d2 = orient(a, b, d), d3 = orient(c, d, a), d4 = orient(c, d, b);
    const f64 eps = kZeroCross;
    return ((d1 > eps && d2 < -eps) || (d1 < -eps && d2 > eps)) && ((d3 > eps && d4 < -eps) || (d3 < -eps && d4 > eps));
  }
  bool inside(const ZeVector3& p) const {
    return rNavigationMeshDae::isPointInTriangle(mCorner[0], mCorner[1], mCorner[2], p);
  }
  // Clips the segment to the triangle: the part inside, as its two ends.
  bool clip(const ZeVector3& s0, const ZeVector3& s1, ZeVector3& out0, ZeVector3& out1) const {
    f64 t0 = 0.0, t1 = 1.0;
    const f64 sign = orient(mCorner[0], mCorner[1], mCorner[2]) >= 0.0 ? 1.0 : -1.0;
    for (int k = 0; k < 3; ++k) {
      const ZeVector3& a = mCorner[k];
      const ZeVector3& b = mCorner[(k + 1) % 3];
      const f64 f0 = sign * orient(a, b, s0), f1 = sign * orient(a, b, s1);
      if (f0 < 0.0 && f1 < 0.0) return false;
      if (f0 < 0.0) t0 = std::max(t0, f0 / (f0 - f1));
      else if (f1 < 0.0) t1 = std::min(t1, f0 / (f0 - f1));
    }
    if (t0 > t1) return false;
    out0 = s0 + (s1 - s0) * f32(t0);
    out1 = s0 + (s1 - s0) * f32(t1);
    return true;
  }

  ZeVector3 mCorner[3];

private:
  int mU = 0, mV = 2;
};

// The segment where a cutter triangle crosses a plane: its sides, lengthened
// by 0.1 at both ends, crossed with the plane; false unless two points result.
bool planeCrossing(const ZeVector3 (&tri)[3], const ZeVector3& normal, f32 distance, ZeVector3& p0, ZeVector3& p1) {
  u32 found = 0;
  for (int k = 0; k < 3 && found < 2; ++k) {
    const ZeVector3 dir = normalised(tri[(k + 1) % 3] - tri[k]);
    const ZeVector3 a = tri[k] - dir * 0.1f, b = tri[(k + 1) % 3] + dir * 0.1f;
    const f32 da = normal.dot(a) - distance, db = normal.dot(b) - distance;
    if (da == db) continue;
    const f32 t = da / (da - db);
    if (t < -0.01f || t > 1.01f) continue;
    const ZeVector3 hit = a + (b - a) * t;
    if (found == 1 && (hit - p0).length() < 0.001f) continue;
    (found == 0 ? p0 : p1) = hit;
    ++found;
  }
  return found == 2;
}

}  // namespace daeBuild

void rNavigationMeshDae::cutClusters(u32 mask0, u32 mask1, u32 mask2) {
  using namespace daeBuild;
  if (mMesh.empty() || mMesh[0].cluster.empty()) return;
  u32 target = 0;
  for (u32 c = 0; c < mMesh[0].cluster.size(); ++c) {
    const s32 m = mMesh[0].cluster[c].material;
    if (m < 0 || size_t(m) >= mMaterial.size()) continue;
    const Material& material = mMaterial[size_t(m)];
    if ((material.Attr2 & mask2) || (material.Attr0 & mask0) || (material.Attr1 & mask1)) target = c;
  }
  for (u32 c = 0; c < mMesh[0].cluster.size(); ++c)
    if (c != target) cutCluster(target, c, 2);
}

void rNavigationMeshDae::cutCluster(u32 target, u32 cutter, u32 mode) {
  using namespace daeBuild;
  if (mMesh.empty() || target >= mMesh[0].cluster.size() || cutter >= mMesh[0].cluster.size() || target == cutter)
    return;
  const Box tb = getClusterBox(target), cb = getClusterBox(cutter);
  for (int axis = 0; axis < 3; ++axis)
    if (tb.max[axis] < cb.min[axis] || cb.max[axis] < tb.min[axis]) return;
  Mesh& mesh = mMesh[0];
  std::vector<Polygon> made;
  for (const Polygon& polygon : mesh.cluster[target].polygon) {
    if (polygon.corner.size() < 3) continue;
    ZeVector3 corner[3];
    for (int k = 0; k < 3; ++k) corner[k] = quantize(mesh.position[polygon.corner[size_t(k)]]);
    const ZeVector3 normal = normalised((corner[1] - corner[0]).cross(corner[2] - corner[0]));
    if (normal.lengthSq() == 0.0f) continue;  // no plane: the polygon goes
    const f32 planeDistance = normal.dot(corner[0]);
    TriangleCut cut(corner[0], corner[1], corner[2], normal);
    // Cut points, each pair from one cutter polygon joined as a segment.
    std::vector<ZeVector3> point(corner, corner + 3);
    // The normal of the cutter polygon that gave each cut point (unused for the corners).
    std::vector<ZeVector3> pointCutter(3);
    std::vector<std::pair<u32, u32>> segment;
    auto addPoint = [&](const ZeVector3& p, const ZeVector3& cutterNormal) {
      for (u32 i = 0; i < point.size(); ++i)
        if ((point[i] - p).length() < 0.001f) return i;
      point.push_back(p);
      pointCutter.push_back(cutterNormal);
      return u32(point.size() - 1);
    };
    for (const Polygon& other : mesh.cluster[cutter].polygon) {
      if (other.corner.size() < 3) continue;
      ZeVector3 tri[3];
      f32 d[3];
      for (int k = 0; k < 3; ++k) {
        tri[k] = mesh.position[other.corner[size_t(k)]];
        d[k] = normal.dot(tri[k]) - planeDistance;
      }
      const bool flat = std::fabs(d[0] - d[1]) <= 0.001f && std::fabs(d[1] - d[2]) <= 0.001f;
      const bool above = d[0] > 0.0f || d[1] > 0.0f || d[2] > 0.0f;
      const bool below = d[0] < 0.001f || d[1] < 0.001f || d[2] < 0.001f;
      if (flat || !above || !below) continue;
      ZeVector3 s0, s1, c0, c1;
      if (!planeCrossing(tri, normal, planeDistance, s0, s1)) continue;
      if (!cut.clip(quantize(s0), quantize(s1), c0, c1)) continue;
      if ((c1 - c0).length() < 0.0001f) continue;
      const ZeVector3 cutterNormal = normalised((tri[1] - tri[0]).cross(tri[2] - tri[0]));
      const u32 i0 = addPoint(quantize(c0), cutterNormal), i1 = addPoint(quantize(c1), cutterNormal);
      if (i0 != i1) segment.push_back({i0, i1});
    }
    if (segment.empty()) {
      made.push_back(polygon);
      continue;
    }
    // The target's sides, split where cut points lie on them. A side that
    // crosses the cut brings both its corners, or with mode bit 0x10 only the
    // one on the lower side of the crossing cutter polygon's plane; a corner no
    // side brings takes no part in the new triangles.
    std::vector<std::pair<f32, u32>> along[3];
    bool brought[3] = {false, false, false};
    for (u32 k = 0; k < 3; ++k) {
      const u32 next = (k + 1) % 3;
      const ZeVector3& a = point[k];
      const ZeVector3& b = point[next];
      for (u32 i = 3; i < point.size(); ++i) {
        const ZeVector3 ab = b - a, ap = point[i] - a;
        const f32 t = ab.dot(ap) / ab.lengthSq();
        if (t > 0.0f && t < 1.0f && (a + ab * t - point[i]).length() < 0.001f) along[k].push_back({t, i});
      }
      std::sort(along[k].begin(), along[k].end());
      if (along[k].empty() || !(mode & kCutLowerSide)) {
        brought[k] = brought[next] = true;
        continue;
      }
      // Both corners measured against the same plane: its offset cancels.
      const ZeVector3& cutterNormal = pointCutter[along[k].front().second];
      (cutterNormal.dot(a) <= cutterNormal.dot(b) ? brought[k] : brought[next]) = true;
    }
    auto isLeftOut = [&](u32 i) { return i < 3 && !brought[i]; };
    for (u32 k = 0; k < 3; ++k) {
      u32 from = k;
      auto join = [&](u32 to) {
        if (!isLeftOut(from) && !isLeftOut(to)) segment.push_back({from, to});
        from = to;
      };
      for (const auto& [t, i] : along[k]) join(i);
      join((k + 1) % 3);
    }
    // Every other pair that crosses no segment joins them, in point order.
    auto isJoined = [&](u32 i, u32 j) {
      for (const auto& s : segment)
        if ((s.first == i && s.second == j) || (s.first == j && s.second == i)) return true;
      return false;
    };
    for (u32 i = 0; i < point.size(); ++i)
      for (u32 j = i + 1; j < point.size(); ++j) {
        if (isLeftOut(i) || isLeftOut(j) || isJoined(i, j) || (point[i] - point[j]).length() < 0.01f) continue;
        bool free = true;
        for (const auto& s : segment) {
          if (s.first == i || s.first == j || s.second == i || s.second == j) continue;
          if (cut.crosses(point[i], point[j], point[s.first], point[s.second])) free = false;
        }
        // A segment through another point would overlap two others.
        for (u32 m = 0; m < point.size() && free; ++m) {
          if (m == i || m == j || isLeftOut(m)) continue;
          const ZeVector3 ab = point[j] - point[i], ap = point[m] - point[i];
          const f32 t = ab.dot(ap) / ab.lengthSq();
          if (t > 0.0f && t < 1.0f && (point[i] + ab * t - point[m]).length() < 0.001f) free = false;
        }
        if (free) segment.push_back({i, j});
      }
    // Triangles: three points joined pairwise, with area, holding no other point.
    std::vector<std::array<u32, 3>> found;
    for (u32 i = 0; i < point.size(); ++i)
      for (u32 j = i + 1; j < point.size(); ++j) {
        if (!isJoined(i, j)) continue;
        for (u32 k = j + 1; k < point.size(); ++k) {
          if (!isJoined(i, k) || !isJoined(j, k) || triangleArea(point[i], point[j], point[k]) < kKeepArea) continue;
          bool empty = true;
          for (u32 m = 0; m < point.size() && empty; ++m) {
            if (m == i || m == j || m == k || isLeftOut(m)) continue;
            if ((point[m] - point[i]).length() <= 0.001f || (point[m] - point[j]).length() <= 0.001f ||
                (point[m] - point[k]).length() <= 0.001f)
              continue;
            if (rNavigationMeshDae::isPointInTriangle(point[i], point[j], point[k], point[m])) empty = false;
          }
          if (!empty) continue;
          // Wound as the target was.
          std::array<u32, 3> tri = {i, j, k};
          if ((point[j] - point[i]).cross(point[k] - point[i]).dot(normal) < 0.0f) std::swap(tri[1], tri[2]);
          found.push_back(tri);
        }
      }
    const u32 offset = u32(mesh.position.size());
    mesh.position.insert(mesh.position.end(), point.begin(), point.end());
    for (const std::array<u32, 3>& tri : found) {
      Polygon piece;
      piece.corner = {tri[0] + offset, tri[1] + offset, tri[2] + offset};
      made.push_back(std::move(piece));
    }
  }
  mesh.cluster[target].polygon.swap(made);
  mesh.cluster[target].declared = u32(mesh.cluster[target].polygon.size());
  while (weldPositions(kCutWeld)) {
  }
}
