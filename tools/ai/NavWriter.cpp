// Navigation mesh writer: the file layout, and the triangle and grid meshes.
#include "tools/ai/NavWriter.h"

#include <cmath>
#include <cstring>

namespace {

// Writes a NavDesc as a flat run of little-endian words and builds two sample meshes. Each
// variable-length list is preceded by its count, so a reader has to take the records in order.
// Indices, links and cells are written as given, without checks against each other. The grid
// builder makes all nodes first and links them in a second pass.
constexpr u32 kNavMagic = 0x0056414E;
constexpr u32 kNavVersion = 2;

// Shifting makes the byte order independent of the host: 1 becomes 01 00 00 00.
void putU32(std::vector<u8>& out, u32 v) {
  for (int b = 0; b < 4; ++b) out.push_back(u8(v >> (8 * b)));
}

void putF32(std::vector<u8>& out, f32 v) {
  u32 bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  putU32(out, bits);
}

// Centre of a triangle of the grid's vertex list.
void centreOf(const NavDesc& desc, const NavDesc::Node& node, f32 out[3]) {
  for (int axis = 0; axis < 3; ++axis) {
    f32 sum = 0.0f;
    // Corners number whole vertices, hence the factor 3. The node needs at least one corner, or
    // the mean below divides by zero.
    for (u32 corner : node.corners) sum += desc.vertices[corner * 3 + u32(axis)];
    out[axis] = sum / f32(node.corners.size());
  }
}

}  // namespace

std::vector<u8> NavWriter::write(const NavDesc& desc) {
  std::vector<u8> out;
  putU32(out, kNavMagic);
  putU32(out, kNavVersion);
  putU32(out, desc.type);
  putU32(out, u32(desc.vertices.size() / 3));
  putU32(out, u32(desc.nodes.size()));
  putU32(out, u32(desc.groups.size()));
  for (f32 v : desc.vertices) putF32(out, v);
  for (const NavDesc::Node& node : desc.nodes) {
    putU32(out, node.index);
    putU32(out, u32(node.attributes.size()));
    for (u32 word : node.attributes) putU32(out, word);
    putU32(out, u32(node.corners.size()));
    for (u32 corner : node.corners) putU32(out, corner);
    putU32(out, u32(node.links.size()));
    for (const NavDesc::Link& link : node.links) {
      putU32(out, link.node);
      putU32(out, link.attribute);
      putU32(out, link.portal);
      putF32(out, link.cost);
    }
  }
  for (const NavDesc::Group& group : desc.groups) {
    putU32(out, group.nodeOffset);
    for (f32 v : group.min) putF32(out, v);
    // A zero word follows each three-float bound, which makes a group record nine words long.
    putU32(out, 0);
    for (f32 v : group.max) putF32(out, v);
    putU32(out, 0);
  }
  // The depth is a single byte, so the words after it no longer start at multiples of four.
  out.push_back(desc.depth);
  putU32(out, u32(desc.cells.size()));
  for (const std::vector<NavDesc::Entry>& cell : desc.cells) {
    putU32(out, u32(cell.size()));
    for (const NavDesc::Entry& entry : cell) {
      putU32(out, entry.node);
      putU32(out, entry.tag);
    }
  }
  return out;
}

NavDesc NavWriter::oneTriangle() {
  NavDesc desc;
  desc.vertices = {0, 0, 0, 100, 0, 0, 0, 0, 100};
  desc.nodes.push_back({0, {}, {0, 1, 2}, {}});
  desc.groups.push_back({0, {0, 0, 0}, {100, 0, 100}});
  desc.depth = 1;
  desc.cells = {{{0, 0}}};
  return desc;
}

NavDesc NavWriter::grid(u32 side, f32 size, u32 attribute) {
  NavDesc desc;
  const u32 row = side + 1;
  for (u32 z = 0; z <= side; ++z)
    for (u32 x = 0; x <= side; ++x) desc.vertices.insert(desc.vertices.end(), {f32(x) * size, 0.0f, f32(z) * size});
  // Square (x, z) gives triangle 2n with sides (a-b, b-c, c-a) = (bottom,
  // diagonal, left) and triangle 2n + 1 with sides (b-d, d-c, c-b) = (right,
  // top, diagonal).
  for (u32 z = 0; z < side; ++z)
    for (u32 x = 0; x < side; ++x) {
      const u32 a = z * row + x, b = a + 1, c = a + row, d = c + 1;
      // Two nodes per square: with side = 2, square (1, 0) has nodes 2 and 3, and square (0, 1)
      // has nodes 4 and 5. A node's index equals its place in the list, which link relies on.
      const u32 n = (z * side + x) * 2;
      desc.nodes.push_back({n, {attribute}, {a, b, c}, {}});
      desc.nodes.push_back({n + 1, {attribute}, {b, d, c}, {}});
    }
  // Reads the corners of both nodes, so it can run only once all of them exist. For size 100 the
  // two halves of a square have centres about 47.14 apart, a cost of about 0.4714.
  auto link = [&](u32 from, u32 portal, u32 to) {
    f32 p[3], q[3];
    centreOf(desc, desc.nodes[from], p);
    centreOf(desc, desc.nodes[to], q);
    const f32 distance = std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                                   (p[2] - q[2]) * (p[2] - q[2]));
    desc.nodes[from].links.push_back({to, 0, portal, 0.01f * distance});
  };
  for (u32 z = 0; z < side; ++z)
    for (u32 x = 0; x < side; ++x) {
      const u32 n = (z * side + x) * 2;
      // The lower triangle meets the upper triangle of the square before it in z: with side = 2,
      // node 4 links to node 1. The conditions here leave the grid's outer sides unlinked, and
      // each link made has its opposite made from the other node.
      if (z > 0) link(n, 0, n - side * 2 + 1);
      link(n, 1, n + 1);
      if (x > 0) link(n, 2, n - 1);
      if (x + 1 < side) link(n + 1, 0, n + 2);
      if (z + 1 < side) link(n + 1, 1, n + side * 2);
      link(n + 1, 2, n);
    }
  desc.groups.push_back({0, {0, 0, 0}, {f32(side) * size, 0, f32(side) * size}});
  desc.depth = 1;
  // One cell with no entries, not an empty list: the file gets a cell count of 1 and then an entry
  // count of 0.
  desc.cells = {{}};
  return desc;
}
