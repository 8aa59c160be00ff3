// Editable navigation mesh writer: the object document's layout.
#include "tools/ai/NavXmlWriter.h"

#include <cmath>
#include <cstdio>

namespace {

// Prints a NavXmlDesc as an XML object document with CRLF line ends, and builds a two-triangle
// sample. The root is followed by the vertices, the group records and the intermediate nodes, each
// list with its count written ahead of it. Object ids run through groups and nodes in one
// sequence. A node's link slots are split by field into four parallel arrays.
std::string f(f32 v) {
  // Just large enough for the longest finite value: a sign, 39 digits, the point, six decimals and
  // the terminator make 48.
  char text[48];
  std::snprintf(text, sizeof text, "%f", double(v));
  return text;
}

// The type serves both as the array's type and as each element's tag, and put turns one element
// into its text, which is not escaped. An empty list still gets its opening and closing lines,
// with count 0.
template <class T, class Put>
void array(std::string& out, const char* indent, const char* name, const char* type, const std::vector<T>& values,
           Put put) {
  out += std::string(indent) + "<array name=\"" + name + "\" type=\"" + type + "\" count=\"" +
         std::to_string(values.size()) + "\">\r\n";
  for (const T& v : values) out += std::string(indent) + "\t<" + type + " value=\"" + put(v) + "\"/>\r\n";
  out += std::string(indent) + "</array>\r\n";
}

}  // namespace

std::string NavXmlWriter::write(const NavXmlDesc& desc) {
  std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";
  out += "<class name=\"rNavigationMeshXml\" type=\"rNavigationMeshXml\" id=\"0\">\r\n";
  // Whole vertices only: 12 floats give 4, and a leftover of one or two floats is dropped from the
  // count and from the list alike.
  const size_t vertexNum = desc.vertices.size() / 3;
  out += "\t<u32 name=\"mNumberOfVertex\" value=\"" + std::to_string(vertexNum) + "\"/>\r\n";
  out += "\t<array name=\"mpVertex\" type=\"vector3\" count=\"" + std::to_string(vertexNum) + "\">\r\n";
  for (size_t i = 0; i < vertexNum; ++i)
    out += "\t\t<vector3 x=\"" + f(desc.vertices[i * 3]) + "\" y=\"" + f(desc.vertices[i * 3 + 1]) + "\" z=\"" +
           f(desc.vertices[i * 3 + 2]) + "\"/>\r\n";
  out += "\t</array>\r\n";
  // The root has id 0, so the rest start at 1 and never restart: with two groups, the first node
  // gets id 3.
  u32 id = 1;
  out += "\t<u32 name=\"mNumberOfNodeInfo\" value=\"" + std::to_string(desc.groups.size()) + "\"/>\r\n";
  out += "\t<array name=\"mpNodeInfo\" type=\"classref\" count=\"" + std::to_string(desc.groups.size()) + "\">\r\n";
  for (const NavXmlDesc::Group& g : desc.groups) {
    out += "\t\t<classref type=\"rNavigationMesh::nodeInfo\" id=\"" + std::to_string(id++) + "\">\r\n";
    out += "\t\t\t<u32 name=\"mNodeOffset\" value=\"" + std::to_string(g.nodeOffset) + "\"/>\r\n";
    out += "\t\t\t<aabb name=\"mAABB\" minx=\"" + f(g.min[0]) + "\" miny=\"" + f(g.min[1]) + "\" minz=\"" + f(g.min[2]) +
           "\" maxx=\"" + f(g.max[0]) + "\" maxy=\"" + f(g.max[1]) + "\" maxz=\"" + f(g.max[2]) + "\"/>\r\n";
    out += "\t\t</classref>\r\n";
  }
  out += "\t</array>\r\n";
  out += "\t<u32 name=\"mNumberOfIntermidiate\" value=\"" + std::to_string(desc.nodes.size()) + "\"/>\r\n";
  out += "\t<array name=\"mpIntermidiate\" type=\"classref\" count=\"" + std::to_string(desc.nodes.size()) + "\">\r\n";
  const char* in = "\t\t\t";
  for (const NavXmlDesc::Node& n : desc.nodes) {
    out += "\t\t<classref type=\"rNavigationMeshXml::IntermidiateNode\" id=\"" + std::to_string(id++) + "\">\r\n";
    out += std::string(in) + "<s32 name=\"mIndex\" value=\"" + std::to_string(n.index) + "\"/>\r\n";
    out += std::string(in) + "<u32 name=\"mNumberOfAttribute\" value=\"" + std::to_string(n.attributes.size()) + "\"/>\r\n";
    array(out, in, "mpAttribute", "u32", n.attributes, [](u32 v) { return std::to_string(v); });
    out += std::string(in) + "<u32 name=\"mNumberOfIndex\" value=\"" + std::to_string(n.corners.size()) + "\"/>\r\n";
    array(out, in, "mVertexIndex", "s32", n.corners, [](s32 v) { return std::to_string(v); });
    // This number comes from linkNum, while the arrays below take their length from slots. A node
    // with linkNum 1 and three slots prints 1 here and three entries in each array.
    out += std::string(in) + "<u32 name=\"mNumberOfLink\" value=\"" + std::to_string(n.linkNum) + "\"/>\r\n";
    // Entry i of all four arrays describes slot i, so they must walk the same list in the same
    // order. An unused slot keeps its place as node -1 with zeros.
    array(out, in, "linkNode", "s32", n.slots, [](const NavXmlDesc::Slot& s) { return std::to_string(s.node); });
    array(out, in, "attribute", "u32", n.slots, [](const NavXmlDesc::Slot& s) { return std::to_string(s.attribute); });
    array(out, in, "portalNumber", "u32", n.slots, [](const NavXmlDesc::Slot& s) { return std::to_string(s.portal); });
    array(out, in, "linkCost", "f32", n.slots, [](const NavXmlDesc::Slot& s) { return f(s.cost); });
    out += "\t\t</classref>\r\n";
  }
  out += "\t</array>\r\n</class>\r\n";
  return out;
}

NavXmlDesc NavXmlWriter::square(f32 size) {
  NavXmlDesc desc;
  desc.vertices = {0, 0, 0, size, 0, 0, size, 0, size, 0, 0, size};
  NavXmlDesc::Group g;
  // The minimum and the y maximum stay 0, which gives a flat box on the ground.
  g.max[0] = size, g.max[2] = size;
  desc.groups.push_back(g);
  // Centroids (2s/3, s/3) and (s/3, 2s/3): sqrt(2) s / 3 apart.
  const f32 cost = 0.01f * std::sqrt(2.0f) * size / 3.0f;
  NavXmlDesc::Node a;
  a.index = 0, a.attributes = {0}, a.corners = {0, 2, 1}, a.linkNum = 1;
  // The portal is the side's position in the corner list: 0-2 is the first side of {0, 2, 1}.
  a.slots = {{1, 0, 0, cost}};
  NavXmlDesc::Node b;
  b.index = 1, b.attributes = {0}, b.corners = {0, 3, 2}, b.linkNum = 1;
  // In {0, 3, 2} the same diagonal is the closing side 2-0, hence portal 2.
  b.slots = {{0, 0, 2, cost}};
  desc.nodes = {a, b};
  return desc;
}
