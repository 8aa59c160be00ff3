// Walk-mesh document writer: the element layout and the shape builders.
#include "tools/ai/ModXmlWriter.h"

#include <cstdio>

namespace {

// Prints a ModDesc as a COLLADA document and builds small sample descriptions to print. The writer
// goes through the materials first, then gives each geometry its positions, one shared normal and
// its polygon groups. A polygon group names its material by text and its corners by position
// number, and write checks neither, so whoever fills a ModDesc must keep names and numbers in
// step. The shape builders share floorMaterial, and walls extends the geometry that square
// returns.
void appendNumber(std::string& out, f32 v) {
  char text[32];
  // Six significant digits: 0.5 prints as 0.5, but 1234567 prints as 1.23457e+06, so large
  // coordinates lose their low digits.
  std::snprintf(text, sizeof text, "%.6g", double(v));
  out += text;
}

// Cuts the name at its last "-geometry" and appends the kind: "floor-01-geometry" with "positions"
// gives "floor-01-positions". A name without that ending is kept whole. Geometries need different
// stems, or their source ids collide.
std::string sourceId(const ModDesc::Geometry& g, const char* kind) {
  std::string stem = g.name;
  const size_t cut = stem.rfind("-geometry");
  if (cut != std::string::npos) stem.resize(cut);
  return stem + "-" + kind;
}

ModDesc::Cluster cluster(const char* material, std::vector<std::vector<u32>> polygons) {
  ModDesc::Cluster c;
  c.material = material;
  c.polygons = std::move(polygons);
  return c;
}

}  // namespace

std::string ModXmlWriter::write(const ModDesc& desc) {
  std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<COLLADA>\n <library_materials>\n";
  for (const ModDesc::Material& m : desc.materials) {
    out += "  <material name=\"" + m.name + "\">\n";
    // A material without a colour, such as the one walls adds, gets no DIFFUSE element at all.
    if (!m.color.empty()) {
      out += "   <param name=\"DIFFUSE\">";
      for (size_t i = 0; i < m.color.size(); ++i) {
        if (i) out += ' ';
        appendNumber(out, m.color[i]);
      }
      out += "</param>\n";
    }
    const char* names[] = {"Attr0", "Attr1", "Attr2", "Attr3"};
    for (int i = 0; i < 4; ++i) out += "   <param name=\"" + std::string(names[i]) + "\">" + std::to_string(m.attr[i]) + "</param>\n";
    out += "   <param name=\"Filter\">" + std::to_string(m.filter) + "</param>\n  </material>\n";
  }
  out += " </library_materials>\n <library_geometries>\n";
  for (const ModDesc::Geometry& g : desc.geometries) {
    const std::string positions = sourceId(g, "positions");
    const std::string normals = sourceId(g, "normals");
    out += "  <geometry name=\"" + g.name + "\">\n   <mesh>\n";
    // The count is of single floats, not of positions: a square's four corners give 12.
    out += "    <source id=\"" + positions + "\">\n     <array id=\"" + positions + "-array\" type=\"float\" count=\"" +
           std::to_string(g.positions.size()) + "\">";
    for (size_t i = 0; i < g.positions.size(); ++i) {
      if (i) out += ' ';
      appendNumber(out, g.positions[i]);
    }
    out += "</array>\n    </source>\n";
    // One upward normal serves the whole geometry, and it is written even when no cluster has an
    // input that refers to it.
    out += "    <source id=\"" + normals + "\">\n     <array id=\"" + normals +
           "-array\" type=\"float\" count=\"3\">0 1 0</array>\n    </source>\n";
    for (const ModDesc::Cluster& c : g.clusters) {
      out += "    <polygons count=\"" + std::to_string(c.polygons.size()) + "\" material=\"#" + c.material + "\">\n";
      out += "     <input semantic=\"POSITION\" source=\"#" + positions + "\" offset=\"0\"/>\n";
      // Every extra input points at the same normal source under its own offset: inputs = 3 adds
      // offsets 1 and 2.
      for (u32 extra = 1; extra < c.inputs; ++extra)
        out += "     <input semantic=\"NORMAL\" source=\"#" + normals + "\" offset=\"" + std::to_string(extra) + "\"/>\n";
      for (const std::vector<u32>& polygon : c.polygons) {
        out += "     <p>";
        for (size_t i = 0; i < polygon.size(); ++i) {
          if (i) out += ' ';
          out += std::to_string(polygon[i]);
          // One more index per extra input keeps the corner's stride equal to the number of
          // inputs. The index is 0 because the source holds a single normal: corners 0, 2, 1 with
          // two inputs print as "0 0 2 0 1 0".
          for (u32 extra = 1; extra < c.inputs; ++extra) out += " 0";
        }
        out += "</p>\n";
      }
      out += "    </polygons>\n";
    }
    out += "   </mesh>\n  </geometry>\n";
  }
  out += " </library_geometries>\n</COLLADA>\n";
  return out;
}

// The name must stay equal to the one the builders pass to cluster, since that text is the only
// tie between the two.
ModDesc::Material ModXmlWriter::floorMaterial() {
  ModDesc::Material m;
  m.name = "floor";
  m.color = {0.5f, 0.5f, 0.5f, 1.0f};
  m.attr[0] = 1;
  return m;
}

ModDesc ModXmlWriter::square(f32 size, bool asTriangles) {
  ModDesc desc;
  desc.materials.push_back(floorMaterial());
  ModDesc::Geometry g;
  g.name = "floor-01-geometry";
  g.positions = {0, 0, 0, size, 0, 0, size, 0, size, 0, 0, size};
  // Counter-clockwise seen from above (+y): the normals point up.
  if (asTriangles)
    g.clusters.push_back(cluster("floor", {{0, 2, 1}, {0, 3, 2}}));
  else
    g.clusters.push_back(cluster("floor", {{0, 3, 2, 1}}));
  desc.geometries.push_back(g);
  return desc;
}

// Triangles alternate between the two rows, two per square. With count = 3 there are three
// columns, and the triangles are {0, 3, 1}, {1, 3, 4} and {1, 4, 2}: each pair of neighbours has
// two corner numbers in common.
ModDesc ModXmlWriter::strip(u32 count, f32 size) {
  ModDesc desc;
  desc.materials.push_back(floorMaterial());
  ModDesc::Geometry g;
  g.name = "floor-01-geometry";
  // Bottom row x = 0, size, 2 size ...; top row likewise at z = size.
  const u32 columns = count / 2 + 2;
  for (u32 x = 0; x < columns; ++x) g.positions.insert(g.positions.end(), {f32(x) * size, 0, 0});
  for (u32 x = 0; x < columns; ++x) g.positions.insert(g.positions.end(), {f32(x) * size, 0, size});
  ModDesc::Cluster c = cluster("floor", {});
  for (u32 t = 0; t < count; ++t) {
    const u32 x = t / 2;
    const u32 a = x, b = x + 1, d = columns + x, e = columns + x + 1;
    if (t % 2 == 0)
      c.polygons.push_back({a, d, b});
    else
      c.polygons.push_back({b, d, e});
  }
  g.clusters.push_back(c);
  desc.geometries.push_back(g);
  return desc;
}

// The height depends on x alone, so each column of squares is one inclined plane with slope rise /
// size.
ModDesc ModXmlWriter::terrain(u32 side, f32 size, f32 rise) {
  ModDesc desc;
  desc.materials.push_back(floorMaterial());
  ModDesc::Geometry g;
  g.name = "terrain-01-geometry";
  const u32 row = side + 1;
  for (u32 z = 0; z <= side; ++z)
    for (u32 x = 0; x <= side; ++x) g.positions.insert(g.positions.end(), {f32(x) * size, f32(x) * rise, f32(z) * size});
  ModDesc::Cluster c = cluster("floor", {});
  for (u32 z = 0; z < side; ++z)
    for (u32 x = 0; x < side; ++x) {
      // A line of the grid holds side + 1 positions, one more than its squares. With side = 2,
      // square (1, 1) has a = 4, b = 5, d = 7, e = 8.
      const u32 a = z * row + x, b = a + 1, d = a + row, e = d + 1;
      c.polygons.push_back({a, d, b});
      c.polygons.push_back({b, d, e});
    }
  g.clusters.push_back(c);
  desc.geometries.push_back(g);
  return desc;
}

ModDesc ModXmlWriter::walls(f32 size, f32 height) {
  ModDesc desc = square(size, true);
  ModDesc::Material wall;
  wall.name = "wall";
  wall.attr[1] = 2;
  desc.materials.push_back(wall);
  ModDesc::Geometry& g = desc.geometries[0];
  // Taken before the wall's corners are appended, so that it is the number of the first one: 4
  // after the square's four positions. Both clusters index the same position list.
  const u32 base = u32(g.positions.size() / 3);
  // The wall overshoots the floor by a quarter of its size at both ends: for size 100 it runs from
  // x = -25 to 125 at z = 50.
  const f32 z = size * 0.5f, lo = -size * 0.25f, hi = size * 1.25f;
  g.positions.insert(g.positions.end(), {lo, -height, z, hi, -height, z, hi, height, z, lo, height, z});
  g.clusters.push_back(cluster("wall", {{base, base + 1, base + 2}, {base, base + 2, base + 3}}));
  return desc;
}

ModDesc ModXmlWriter::tJunction(f32 size) {
  ModDesc desc;
  desc.materials.push_back(floorMaterial());
  ModDesc::Geometry g;
  g.name = "floor-01-geometry";
  const f32 h = size * 0.5f, w = size * 1.5f;
  // 0-3 the big square, 4 the middle of its right side, 5-7 the far column.
  g.positions = {0, 0, 0, size, 0, 0, size, 0, size, 0, 0, size, size, 0, h, w, 0, 0, w, 0, h, w, 0, size};
  // The big square's right side is 1-2, while the small squares have 1-4 and 4-2 there. No other
  // polygon holds both 1 and 2, so matching sides by equal corner numbers finds no neighbour
  // across it.
  g.clusters.push_back(cluster("floor", {{0, 3, 2, 1}, {1, 4, 6, 5}, {4, 2, 7, 6}}));
  desc.geometries.push_back(g);
  return desc;
}
