// GLSL of the GL tests' techniques, in the blob form tools/shaderpack writes:
// a clear (full-screen triangle, colour from constant-buffer slot 0), a
// coloured-vertex pass, a textured full-screen pass and an integer-attribute
// pass.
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

}  // namespace gltest
