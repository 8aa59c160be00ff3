// The draw context's family: the device resource elements that draw commands
// refer to are nested in it (cTransElement.h, cTransTexture.h).
#pragma once

class cTrans {
public:
  class Element;
  class VertexDecl;
  class VertexBuffer;
  class IndexBuffer;
  class OcclusionQuery;
  class Technique;
  class ExternalRegion;
  class TextureBase;
  class Texture;
  class ArrayTexture;
  class CubeTexture;
  class VolumeTexture;
};
