// GLSL of the GL tests' techniques, in the blob form tools/shaderpack writes:
// a clear (full-screen triangle, colour from constant-buffer slot 0), a
// coloured-vertex pass, a textured full-screen pass, an integer-attribute
// pass and a stream-output pass with the point pass that draws its capture.
#pragma once

#include <string>
#include <vector>

#include "tools/shaderpack/GlBlobWriter.h"

namespace gltest {

// The last vertex stage ends in D3D clip space; GW_CLIP_FIXUP (defined by the
// backend when the driver has no clip control) turns it into GL's.
inline const char* clipFixup() {
  return "#ifdef GW_CLIP_FIXUP\n"
         "  gl_Position.y = -gl_Position.y;\n"
         "  gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;\n"
         "#endif\n";
}

// Vertices 0-2 make one clockwise triangle over the whole target.
inline std::vector<u8> clearVs() {
  glBlobWriter::Blob b;
  b.stage = glBlobWriter::kVertex;
  b.technique = "tQdScreenClear";
  b.source = std::string("#version 330 core\n"
                         "void main() {\n"
                         "  vec2 corner = vec2(float((gl_VertexID & 2) * 2 - 1), float((gl_VertexID & 1) * 4 - 1));\n"
                         "  gl_Position = vec4(corner, 0.0, 1.0);\n") +
             clipFixup() + "}\n";
  return glBlobWriter::build(b);
}

inline std::vector<u8> clearPs() {
  glBlobWriter::Blob b;
  b.stage = glBlobWriter::kPixel;
  b.technique = "tQdScreenClear";
  b.blocks = {{"cbClear", 0, 16}};
  b.source = "#version 330 core\n"
             "layout(std140) uniform cbClear { vec4 gClearColour; };\n"
             "out vec4 oColour;\n"
             "void main() { oColour = gClearColour; }\n";
  return glBlobWriter::build(b);
}

inline std::vector<u8> colourVs() {
  glBlobWriter::Blob b;
  b.stage = glBlobWriter::kVertex;
  b.technique = "tTestColour";
  b.inputs = {{"POSITION", 0, 0}, {"COLOR", 0, 1}};
  b.source = std::string("#version 330 core\n"
                         "layout(location = 0) in vec3 aPosition;\n"
                         "layout(location = 1) in vec4 aColour;\n"
                         "out vec4 vColour;\n"
                         "void main() {\n"
                         "  vColour = aColour;\n"
                         "  gl_Position = vec4(aPosition, 1.0);\n") +
             clipFixup() + "}\n";
  return glBlobWriter::build(b);
}

inline std::vector<u8> colourPs() {
  glBlobWriter::Blob b;
  b.stage = glBlobWriter::kPixel;
  b.technique = "tTestColour";
  b.source = "#version 330 core\n"
             "in vec4 vColour;\n"
             "out vec4 oColour;\n"
             "void main() { oColour = vColour; }\n";
  return glBlobWriter::build(b);
}

// Unsigned integer attribute: each channel reaches the shader as 0-255.
inline std::vector<u8> integerVs() {
  glBlobWriter::Blob b;
  b.stage = glBlobWriter::kVertex;
  b.technique = "tTestInteger";
  b.inputs = {{"POSITION", 0, 0}, {"BLENDINDICES", 0, 3}};
  b.source = std::string("#version 330 core\n"
                         "layout(location = 0) in vec3 aPosition;\n"
                         "layout(location = 3) in uvec4 aIndices;\n"
                         "out vec4 vColour;\n"
                         "void main() {\n"
                         "  vColour = vec4(aIndices) / 255.0;\n"
                         "  gl_Position = vec4(aPosition, 1.0);\n") +
             clipFixup() + "}\n";
  return glBlobWriter::build(b);
}

inline std::vector<u8> texturedPs() {
  glBlobWriter::Blob b;
  b.stage = glBlobWriter::kPixel;
  b.technique = "tTestTextured";
  b.samplers = {{"gTexture", 2, 5}};
  b.source = "#version 330 core\n"
             "uniform sampler2D gTexture;\n"
             "out vec4 oColour;\n"
             "void main() { oColour = texture(gTexture, vec2(0.5, 0.5)); }\n";
  return glBlobWriter::build(b);
}

// Points i = 0, 1, 2 ... at clip (-0.75 + 0.5 i, 0): the centres of the
// pixels of a four-pixel row. The geometry stage passes each on and captures
// it as oPosition (the last vertex stage: it carries the clip fix-up).
inline std::vector<u8> streamVs() {
  glBlobWriter::Blob b;
  b.stage = glBlobWriter::kVertex;
  b.technique = "tTestStreamOut";
  b.source = "#version 330 core\n"
             "void main() { gl_Position = vec4(-0.75 + 0.5 * float(gl_VertexID), 0.0, 0.0, 1.0); }\n";
  return glBlobWriter::build(b);
}

inline std::vector<u8> streamGs() {
  glBlobWriter::Blob b;
  b.stage = glBlobWriter::kGeometry;
  b.technique = "tTestStreamOut";
  b.varyings = {"oPosition"};
  b.source = std::string("#version 330 core\n"
                         "layout(points) in;\n"
                         "layout(points, max_vertices = 1) out;\n"
                         "out vec4 oPosition;\n"
                         "void main() {\n"
                         "  oPosition = gl_in[0].gl_Position;\n"
                         "  gl_Position = gl_in[0].gl_Position;\n") +
             clipFixup() + "  EmitVertex();\n}\n";
  return glBlobWriter::build(b);
}

// Points from a POSITION float4 stream, drawn white.
inline std::vector<u8> pointVs() {
  glBlobWriter::Blob b;
  b.stage = glBlobWriter::kVertex;
  b.technique = "tTestPoint";
  b.inputs = {{"POSITION", 0, 0}};
  b.source = std::string("#version 330 core\n"
                         "layout(location = 0) in vec4 aPosition;\n"
                         "void main() {\n"
                         "  gl_Position = aPosition;\n") +
             clipFixup() + "}\n";
  return glBlobWriter::build(b);
}

inline std::vector<u8> whitePs() {
  glBlobWriter::Blob b;
  b.stage = glBlobWriter::kPixel;
  b.technique = "tTestPoint";
  b.source = "#version 330 core\n"
             "out vec4 oColour;\n"
             "void main() { oColour = vec4(1.0); }\n";
  return glBlobWriter::build(b);
}

}  // namespace gltest
