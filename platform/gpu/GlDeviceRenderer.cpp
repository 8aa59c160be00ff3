// The GL thread's side of the GL backend: the context, the state the device
// has bound (applied at the next draw, only what changed) and every GL call.
// Render targets hold rows top-down as in D3D: glClipControl(GL_UPPER_LEFT,
// GL_ZERO_TO_ONE) where offered, else the vertex stage flips y and remaps z.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/gpu/GlDeviceInternal.h"
#include "platform/os/Report.h"

namespace gpu::gl {

namespace {

#ifdef GW_GL_DEBUG
// With this on, start() installs the debug callback where the driver has one, and afterCommand()
// polls for errors only when that callback is not in use. With it off, present() polls once a
// frame.
constexpr bool kCheckEveryCall = true;
#else
constexpr bool kCheckEveryCall = false;
#endif
// debugMessage() and checkError() share one counter for this limit. Errors past the sixteenth
// still raise mErrors but are no longer reported, so an error that repeats in every draw cannot
// flood the report.
constexpr u32 kMaxReportedErrors = 16;
constexpr size_t kFboCacheSize = 128;
constexpr const char kClipFixupDefine[] = "#define GW_CLIP_FIXUP 1\n";

// Relies on GL numbering its comparisons consecutively from GL_NEVER to GL_ALWAYS in D3D's order.
// D3D's 4 (less or equal) becomes GL_NEVER + 3, which is GL_LEQUAL. A value outside 1 to 8, such
// as the 0 of an unset description, lets everything pass.
GLenum compareGl(u32 func) { return func >= 1 && func <= 8 ? GL_NEVER + (func - 1) : GL_ALWAYS; }

// The cases are D3D10's blend numbers, which have a gap at 12 and 13. Cases 16 to 19 read the
// pixel shader's second colour output. A number without a case blends as GL_ONE.
GLenum blendFactorGl(u32 f) {
  switch (f) {
    case 1: return GL_ZERO;
    case 2: return GL_ONE;
    case 3: return GL_SRC_COLOR;
    case 4: return GL_ONE_MINUS_SRC_COLOR;
    case 5: return GL_SRC_ALPHA;
    case 6: return GL_ONE_MINUS_SRC_ALPHA;
    case 7: return GL_DST_ALPHA;
    case 8: return GL_ONE_MINUS_DST_ALPHA;
    case 9: return GL_DST_COLOR;
    case 10: return GL_ONE_MINUS_DST_COLOR;
    case 11: return GL_SRC_ALPHA_SATURATE;
    case 14: return GL_CONSTANT_COLOR;
    case 15: return GL_ONE_MINUS_CONSTANT_COLOR;
    case 16: return GL_SRC1_COLOR;
    case 17: return GL_ONE_MINUS_SRC1_COLOR;
    case 18: return GL_SRC1_ALPHA;
    case 19: return GL_ONE_MINUS_SRC1_ALPHA;
    default: return GL_ONE;
  }
}

GLenum blendOpGl(u32 op) {
  switch (op) {
    case 2: return GL_FUNC_SUBTRACT;
    case 3: return GL_FUNC_REVERSE_SUBTRACT;
    case 4: return GL_MIN;
    case 5: return GL_MAX;
    default: return GL_FUNC_ADD;
  }
}

// D3D's saturating increments clamp (GL_INCR); its plain ones wrap.
GLenum stencilOpGl(u32 op) {
  // Indexed by op - 1, since D3D counts these operations from 1: op 4 picks GL_INCR and op 7 picks
  // GL_INCR_WRAP. The order of the table is therefore part of the mapping.
  constexpr GLenum kOps[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
  return op >= 1 && op <= 8 ? kOps[op - 1] : GL_KEEP;
}

// A topology without a case draws as a triangle list. That includes the 0 which clearState()
// leaves behind.
GLenum topologyGl(u32 t) {
  switch (t) {
    case kTopologyPointList: return GL_POINTS;
    case kTopologyLineList: return GL_LINES;
    case kTopologyLineStrip: return GL_LINE_STRIP;
    case kTopologyTriangleStrip: return GL_TRIANGLE_STRIP;
    case 10: return GL_LINES_ADJACENCY;
    case 11: return GL_LINE_STRIP_ADJACENCY;
    case 12: return GL_TRIANGLES_ADJACENCY;
    case 13: return GL_TRIANGLE_STRIP_ADJACENCY;
    default: return GL_TRIANGLES;
  }
}

GLenum addressGl(u32 a) {
  switch (a) {
    case 2: return GL_MIRRORED_REPEAT;
    case 3: return GL_CLAMP_TO_EDGE;
    case 4: return GL_CLAMP_TO_BORDER;
    case 5: return GL_MIRRORED_REPEAT;  // mirror once: the nearest GL 3.3 has
    default: return GL_REPEAT;
  }
}

// These targets have their framebuffer image picked by a layer number through
// glFramebufferTextureLayer. For a 3D texture the layer is the depth slice. A cube map is not
// among them, because fboFor() attaches its faces by face target.
bool isArrayTarget(GLenum target) {
  return target == GL_TEXTURE_2D_ARRAY || target == GL_TEXTURE_3D || target == GL_TEXTURE_2D_MULTISAMPLE_ARRAY;
}

// A format with stencil has to be attached at the combined point. Attached as depth alone, its
// stencil half would be missing from the framebuffer, and stencil tests and clears would have
// nothing to work on.
GLenum attachmentFor(const TextureRec& t) {
  if (t.mpFormat->mKind != Kind::kDepth) return GL_COLOR_ATTACHMENT0;
  return t.mpFormat->mClient == GL_DEPTH_STENCIL ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
}

}  // namespace

Renderer::~Renderer() = default;

// Compile errors arrive here too; they are the shader's, counted and
// reported with their technique where the compile is checked.
void APIENTRY Renderer::debugMessage(GLenum source, GLenum type, GLuint, GLenum, GLsizei, const GLchar* message,
                                     const void* user) {
  // The user pointer is the renderer that start() registered. GL hands it back as const, hence the
  // cast.
  auto* r = static_cast<Renderer*>(const_cast<void*>(user));
  if (type != GL_DEBUG_TYPE_ERROR || source == GL_DEBUG_SOURCE_SHADER_COMPILER) return;
  if (r->mCounters.mErrors++ < kMaxReportedErrors) os::report(os::ReportKind::kError, "gl: %s", message);
}

void Renderer::checkError(const char* what) {
  // GL can hold several error flags at once and each call returns and clears one, so the loop runs
  // until none is left. A single call would leave the rest to be blamed on a later command.
  for (GLenum e = mGl.GetError(); e != GL_NO_ERROR; e = mGl.GetError())
    if (mCounters.mErrors++ < kMaxReportedErrors) os::report(os::ReportKind::kError, "gl: error 0x%x %s", e, what);
}

void Renderer::afterCommand() {
  ++mCounters.mCommands;
  // The synchronous callback has already reported the command's errors when mDebugOutput is set.
  // The test of mpContext keeps a renderer whose start was refused from calling through a table
  // that was never fully loaded.
  if (kCheckEveryCall && !mDebugOutput && mpContext) checkError("after a command");
}

// Makes a context, loads the entry points, checks the version, picks the optional features and
// sets the state that stays fixed from then on. On false, *error holds the reason and mpContext is
// null, which turns stop() into a no-op.
bool Renderer::start(std::string* error) {
  auto* window = static_cast<SDL_Window*>(mShared.mpWindow);
  mpContext = SDL_GL_CreateContext(window);
  if (!mpContext) {
    *error = std::string("no GL 3.3 core context: ") + SDL_GetError();
    return false;
  }
  // The context has to be current before entry points are asked for, because on some platforms the
  // addresses belong to the current context.
  SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(mpContext));
  // A refused context is deleted here: the table is half loaded, and the
  // checks after each command and stop() look at mpContext alone.
  auto refuse = [this, window, error](std::string why) {
    SDL_GL_MakeCurrent(window, nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(mpContext));
    mpContext = nullptr;
    *error = std::move(why);
    return false;
  };
  const GlConfig& config = mShared.mConfig;
  auto entryPoint = [&config](const char* name) -> void* {
    // The entry point named in the configuration reads as absent even where the driver has it,
    // which makes it possible to drive the refusal and fallback paths below.
    return name == config.mMissingEntryPoint ? nullptr : SDL_GL_GetProcAddress(name);
  };
#define GW_GL_LOAD(type, name)                                                      \
  mGl.name = reinterpret_cast<type>(entryPoint("gl" #name));                        \
  if (!mGl.name) return refuse("missing GL entry point gl" #name);
  // Expands to one load and one check for each core function, and the first that is absent leaves
  // start() through refuse(). The optional ones may stay null, so their users test the pointer
  // first, as ClipControl and DebugMessageCallback are tested below.
  GW_GL_CORE_FUNCTIONS(GW_GL_LOAD)
#undef GW_GL_LOAD
#define GW_GL_LOAD_OPTIONAL(type, name) mGl.name = reinterpret_cast<type>(entryPoint("gl" #name));
  GW_GL_OPTIONAL_FUNCTIONS(GW_GL_LOAD_OPTIONAL)
#undef GW_GL_LOAD_OPTIONAL
  GLint major = 0, minor = 0;
  mGl.GetIntegerv(GL_MAJOR_VERSION, &major);
  mGl.GetIntegerv(GL_MINOR_VERSION, &minor);
  // A configured version replaces the driver's answer for the 3.3 gate and the feature tests
  // below, while the context itself stays as it is. A configured 3.2 is refused even on a newer
  // driver.
  if (config.mVersionMajor) major = GLint(config.mVersionMajor), minor = GLint(config.mVersionMinor);
  if (major < 3 || (major == 3 && minor < 3))
    return refuse("GL " + std::to_string(major) + "." + std::to_string(minor) + " is below 3.3");
  // Clip control is core from GL 4.5 and debug output from 4.3, so the version alone can grant
  // those two. A lower version may still list them as extensions, which the loop below picks up.
  // S3TC compression is granted by its extension alone.
  bool clip = major > 4 || (major == 4 && minor >= 5), s3tc = false, debug = major > 4 || (major == 4 && minor >= 3);
  GLint extensions = 0;
  mGl.GetIntegerv(GL_NUM_EXTENSIONS, &extensions);
  // A core profile no longer answers glGetString(GL_EXTENSIONS), so the names are read one at a
  // time by index.
  for (GLint i = 0; i < extensions; ++i) {
    const char* e = reinterpret_cast<const char*>(mGl.GetStringi(GL_EXTENSIONS, GLuint(i)));
    if (!e) continue;
    const std::string name(e);
    clip = clip || name == "GL_ARB_clip_control";
    s3tc = s3tc || name == "GL_EXT_texture_compression_s3tc";
    debug = debug || name == "GL_KHR_debug";
  }
  // The choice holds for the life of the context and three places must agree on it: the
  // glClipControl call below, the define that compile() inserts, and the winding in applyRaster().
  mClipControl = clip && mGl.ClipControl && mShared.mConfig.mUseClipControl;
  mS3tc = s3tc && mShared.mConfig.mUseS3tc;
  // Errors reach a synchronous callback in test and debug builds; release
  // builds look once a frame (at present).
  if (kCheckEveryCall && debug && mGl.DebugMessageCallback) {
    mGl.Enable(GL_DEBUG_OUTPUT);
    // Synchronous output runs the callback on this thread inside the call that caused the error,
    // so a stack trace taken there points at the offender.
    mGl.Enable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    mGl.DebugMessageCallback(&Renderer::debugMessage, this);
    mDebugOutput = true;
  }
  if (mClipControl) mGl.ClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
  mGl.GetIntegerv(GL_MAX_SAMPLES, &mMaxSamples);
  GLint units = 48;
  mGl.GetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units);
  // Takes the highest unit the driver has, kept as far as possible from the units that draws use.
  // With 192 units it is 191; with 48, the least GL 3.3 allows, it is 47.
  mScratchUnit = std::max<GLint>(units - 1, 47);
  if (const GLubyte* name = mGl.GetString(GL_RENDERER)) mRendererName = reinterpret_cast<const char*>(name);
  // Rows go in and out without padding. Under GL's default alignment of 4, a row of three one-byte
  // texels would be taken as four bytes long and each following row would shift.
  mGl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  mGl.PixelStorei(GL_PACK_ALIGNMENT, 1);
  // With this on, GL encodes writes to sRGB formats and leaves linear formats alone, so the format
  // of the target decides, as in D3D. present() turns it off around its blit and on again
  // afterwards.
  mGl.Enable(GL_FRAMEBUFFER_SRGB);
  mGl.Enable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
  // A core profile cannot draw with no vertex array bound. This empty one stands in when there is
  // no layout, for draws whose vertex shader needs no vertex input.
  mGl.GenVertexArrays(1, &mEmptyVao);
  mGl.BindVertexArray(mEmptyVao);
  checkError("at start");
  return true;
}

// Deletes what the renderer made for itself: cached framebuffers, linked programs, the empty
// vertex array and the stream query. The GL calls have to come before the context is released, and
// the context is released before it is deleted. A second call finds mpContext null and returns.
void Renderer::stop() {
  if (!mpContext) return;
  for (Fbo& f : mFbos) mGl.DeleteFramebuffers(1, &f.mName);
  mFbos.clear();
  for (auto& p : mPrograms)
    if (p->mName) mGl.DeleteProgram(p->mName);
  mPrograms.clear();
  if (mEmptyVao) mGl.DeleteVertexArrays(1, &mEmptyVao);
  if (mStreamQuery) mGl.DeleteQueries(1, &mStreamQuery);
  SDL_GL_MakeCurrent(static_cast<SDL_Window*>(mShared.mpWindow), nullptr);
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(mpContext));
  mpContext = nullptr;
}

// ---- Objects

void Renderer::createBuffer(BufferRec* b, const void* init) {
  // The name stays 0, and that is how the rest of the code recognises a staging buffer:
  // updateBuffer(), readBuffer() and copyBuffer() use mShadow when mName is 0.
  if (b->mDesc.mUsage == kUsageStaging) return;  // CPU memory only
  mGl.GenBuffers(1, &b->mName);
  // The copy target is used because it takes no part in drawing. Binding to
  // GL_ELEMENT_ARRAY_BUFFER instead would change the index buffer recorded in whatever vertex
  // array is bound.
  mGl.BindBuffer(GL_COPY_WRITE_BUFFER, b->mName);
  mGl.BufferData(GL_COPY_WRITE_BUFFER, b->mDesc.mByteWidth, init,
                 b->mDesc.mUsage == kUsageDynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
}

// Clears every slot that still points at the record before freeing it, so no later draw follows a
// dead pointer. Vertex and index slots also mark the input dirty, because the layout's vertex
// array refers to the buffer by name.
void Renderer::deleteBuffer(BufferRec* b) {
  for (auto& slot : mpVertexBuffers)
    if (slot == b) slot = nullptr, mInputDirty = true;
  if (mpIndexBuffer == b) mpIndexBuffer = nullptr, mInputDirty = true;
  for (auto& stage : mpConstants)
    for (auto& slot : stage)
      if (slot == b) slot = nullptr;
  for (GLuint& applied : mAppliedUniforms)
    if (applied == b->mName) applied = 0;  // deleting unbinds it
  for (auto& target : mpStreamOut)
    if (target == b) target = nullptr;
  if (b->mName) mGl.DeleteBuffers(1, &b->mName);
  delete b;
}

// Initial data is one block holding the subresources in D3D's order: all mips of layer 0, then all
// mips of layer 1, each without gaps. A null pointer leaves staging memory zeroed and a GL texture
// with undefined contents.
void Renderer::createTexture(TextureRec* t, const void* init) {
  const TextureDesc& d = t->mDesc;
  const u8* bytes = static_cast<const u8*>(init);
  if (d.mUsage == kUsageStaging) {
    t->mCpu.resize(t->subCount());
    for (u32 sub = 0; sub < t->subCount(); ++sub) {
      // A subresource number is layer * mipLevels + mip. With 3 mip levels, subresource 4 is mip 1
      // of layer 1. The same split recurs in readSub(), fboForSub() and the copies.
      const u32 mip = sub % d.mMipLevels;
      t->mCpu[sub].assign(size_t(t->rowPitch(mip)) * t->rowCount(mip) * t->depth(mip), 0);
      if (bytes) {
        std::memcpy(t->mCpu[sub].data(), bytes, t->mCpu[sub].size());
        bytes += t->mCpu[sub].size();
      }
    }
    return;
  }
  const FormatGl& f = *t->mpFormat;
  // The cube flag counts only with exactly six slices. With another slice count the texture takes
  // one of the other targets.
  const bool cube = (d.mMiscFlags & kMiscTextureCube) && d.mArraySize == 6;
  if (t->mDimension == Dimension::kTexture3D) t->mTarget = GL_TEXTURE_3D;
  else if (d.mSampleCount > 1) t->mTarget = d.mArraySize > 1 ? GL_TEXTURE_2D_MULTISAMPLE_ARRAY : GL_TEXTURE_2D_MULTISAMPLE;
  else if (cube) t->mTarget = GL_TEXTURE_CUBE_MAP;
  else if (d.mArraySize > 1) t->mTarget = GL_TEXTURE_2D_ARRAY;
  else t->mTarget = GL_TEXTURE_2D;
  // Without S3TC the BC1 to BC3 formats are stored as RGBA8, and uploadSub() decodes each block on
  // its way in. The range test relies on those formats being numbered consecutively. Other block
  // formats stay compressed.
  t->mDecoded = f.mKind == Kind::kCompressed && !mS3tc && f.mFormat >= kFormatBC1Unorm && f.mFormat <= kFormatBC3UnormSrgb;
  const bool srgb = f.mFormat == kFormatBC1UnormSrgb || f.mFormat == kFormatBC2UnormSrgb || f.mFormat == kFormatBC3UnormSrgb;
  // The sRGB variants decode into an sRGB format, so sampling still converts to linear. Plain
  // RGBA8 would show them too bright.
  const GLenum internal = t->mDecoded ? (srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8) : f.mInternal;

  mGl.GenTextures(1, &t->mName);
  // Goes through the scratch unit so the textures bound for drawing, and the record of them in
  // mAppliedTexture, stay as they are.
  bindScratch(t->mTarget, t->mName);
  if (t->mTarget == GL_TEXTURE_2D_MULTISAMPLE) {
    mGl.TexImage2DMultisample(t->mTarget, GLsizei(d.mSampleCount), internal, GLsizei(d.mWidth), GLsizei(d.mHeight),
                              GL_TRUE);
  } else {
    for (u32 mip = 0; mip < d.mMipLevels; ++mip) {
      const GLsizei w = GLsizei(t->width(mip)), h = GLsizei(t->height(mip));
      // The depth of a 3D texture shrinks with each mip level, whereas an array keeps its full
      // number of layers at every level.
      const GLsizei depth = GLsizei(t->mTarget == GL_TEXTURE_3D ? t->depth(mip) : d.mArraySize);
      const bool compressed = f.mKind == Kind::kCompressed && !t->mDecoded;
      // Size of one slice of this level. For block formats the rows are rows of blocks, so an 8x8
      // level with 8-byte blocks has 2 rows of 16 bytes, 32 in all. The 3D call multiplies it by
      // the depth or layer count.
      const GLsizei blockBytes = GLsizei(t->rowPitch(mip) * t->rowCount(mip));
      if (t->mTarget == GL_TEXTURE_2D) {
        if (compressed) mGl.CompressedTexImage2D(t->mTarget, GLint(mip), internal, w, h, 0, blockBytes, nullptr);
        else if (t->mDecoded) mGl.TexImage2D(t->mTarget, GLint(mip), GLint(internal), w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        else mGl.TexImage2D(t->mTarget, GLint(mip), GLint(internal), w, h, 0, f.mClient, f.mType, nullptr);
      } else if (t->mTarget == GL_TEXTURE_CUBE_MAP) {
        // GL numbers the six face targets consecutively in D3D's face order (+X, -X, +Y, -Y, +Z,
        // -Z), so a slice number can be added straight to the first.
        for (GLenum face = 0; face < 6; ++face) {
          if (compressed)
            mGl.CompressedTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, GLint(mip), internal, w, h, 0, blockBytes, nullptr);
          else
            mGl.TexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, GLint(mip), GLint(internal), w, h, 0,
                           t->mDecoded ? GL_RGBA : f.mClient, t->mDecoded ? GL_UNSIGNED_BYTE : f.mType, nullptr);
        }
      } else {
        if (compressed)
          mGl.CompressedTexImage3D(t->mTarget, GLint(mip), internal, w, h, depth, 0, blockBytes * depth, nullptr);
        else
          mGl.TexImage3D(t->mTarget, GLint(mip), GLint(internal), w, h, depth, 0, t->mDecoded ? GL_RGBA : f.mClient,
                         t->mDecoded ? GL_UNSIGNED_BYTE : f.mType, nullptr);
      }
    }
    // Without it GL treats a texture of fewer levels than the full chain as
    // incomplete and samples black.
    mGl.TexParameteri(t->mTarget, GL_TEXTURE_BASE_LEVEL, 0);
    mGl.TexParameteri(t->mTarget, GL_TEXTURE_MAX_LEVEL, GLint(d.mMipLevels - 1));
    if (f.mAlphaOnly) {
      // An alpha-only format is kept in the red channel. The swizzle lets shaders read it as (0,
      // 0, 0, a), and clearTargetNow() does the matching move when it clears such a target.
      const GLint swizzle[4] = {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED};
      mGl.TexParameteriv(t->mTarget, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    } else if (f.mOpaque) {
      // The format has no meaningful alpha, so shaders are given 1 whatever is stored.
      mGl.TexParameteri(t->mTarget, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    }
  }
  // Makes one empty slot per subresource beside the GL texture. A filled mCpu therefore does not
  // mark a texture as staging; the code tests mName for that.
  if (d.mUsage == kUsageDynamic) t->mCpu.resize(t->subCount());
  if (bytes) {
    for (u32 sub = 0; sub < t->subCount(); ++sub) {
      // Walks the packed data one subresource at a time. With a pitch of 32 and 8 rows, mip 1
      // begins 256 bytes after mip 0; a 3D level advances by its slice size times its depth.
      const u32 mip = sub % d.mMipLevels, layer = sub / d.mMipLevels;
      const u32 pitch = t->rowPitch(mip), slice = pitch * t->rowCount(mip);
      uploadSub(t, mip, layer, 0, 0, 0, t->width(mip), t->height(mip), t->depth(mip), bytes, pitch, slice);
      bytes += size_t(slice) * t->depth(mip);
    }
  }
}

// Must run before the texture's name or record goes away. The cached framebuffers are matched by
// record pointer, and a new record could be given the same address and so match a framebuffer that
// holds the old texture.
void Renderer::forgetTexture(TextureRec* t) {
  for (size_t i = 0; i < mFbos.size();) {
    const Fbo& f = mFbos[i];
    bool uses = f.mDepth.mpTexture == t;
    for (const Attachment& a : f.mColour) uses = uses || a.mpTexture == t;
    if (uses) {
      mGl.DeleteFramebuffers(1, &mFbos[i].mName);
      mFbos.erase(mFbos.begin() + std::ptrdiff_t(i));
      // The framebuffer just deleted may have been the bound one, in which case GL falls back to
      // the window's. The next draw has to bind its targets again.
      mTargetsDirty = true;
    } else {
      ++i;
    }
  }
  // GL may hand a freed name to the next texture, and a record still holding that name would make
  // applyTextures() skip a bind it needs. ~0u means unknown and matches no texture, whereas 0
  // would claim that nothing is bound.
  for (GLuint& applied : mAppliedTexture)
    if (applied == t->mName) applied = ~0u;
  if (mScratchTexture == t->mName) mScratchTexture = ~0u;
}

// Forgets first, since forgetTexture() compares against mName. Views of the texture are not
// searched for here: draw() follows a bound view to its texture, so such views must be unbound or
// deleted before this.
void Renderer::deleteTexture(TextureRec* t) {
  forgetTexture(t);
  if (t->mName) mGl.DeleteTextures(1, &t->mName);
  delete t;
}

// Unbinds the view wherever it is set. Sampled slots need no dirty flag, because applyTextures()
// reads them at each draw. Cached framebuffers stay, since they are keyed by texture, mip and
// slice and not by view.
void Renderer::deleteView(ViewRec* v) {
  for (auto& stage : mpViews)
    for (auto& slot : stage)
      if (slot == v) slot = nullptr;
  for (auto& target : mpTargets)
    if (target == v) target = nullptr, mTargetsDirty = true;
  if (mpDepth == v) mpDepth = nullptr, mTargetsDirty = true;
  delete v;
}

bool Renderer::compile(ShaderRec* s, u32 stage) {
  const GLenum type = stage == kStageVertex ? GL_VERTEX_SHADER : stage == kStagePixel ? GL_FRAGMENT_SHADER : GL_GEOMETRY_SHADER;
  // Works on a copy, so the blob's source stays as it was loaded. createShader() reads it again
  // after this.
  std::string source = s->mBlob.mSource;
  // Without clip control the last vertex stage ends in GL's clip space
  // itself: the tool's shaders flip y and remap z under this define (written
  // in the last stage only, so a vertex stage before a geometry stage keeps
  // D3D's clip space).
  if (!mClipControl && stage != kStagePixel) {
    // GLSL requires #version to come before anything but comments and blank space, so the define
    // goes in after the first line break. A source of one line without a break gets it at the end.
    const size_t line = source.find('\n');
    source.insert(line == std::string::npos ? source.size() : line + 1, kClipFixupDefine);
  }
  const GLuint name = mGl.CreateShader(type);
  const GLchar* text = source.c_str();
  mGl.ShaderSource(name, 1, &text, nullptr);
  mGl.CompileShader(name);
  GLint ok = 0;
  mGl.GetShaderiv(name, GL_COMPILE_STATUS, &ok);
  // On failure mName is left unset, and createShader() records the result in mFailed.
  // linkProgram() refuses a program holding such a shader, so its draws are skipped and counted.
  if (!ok) {
    char log[1024] = {};
    mGl.GetShaderInfoLog(name, sizeof(log) - 1, nullptr, log);
    os::report(os::ReportKind::kError, "gl: shader of technique %s did not compile: %s",
               s->mBlob.mTechnique.c_str(), log);
    mGl.DeleteShader(name);
    ++mCounters.mShaderFailures;
    return false;
  }
  s->mName = name;
  return true;
}

void Renderer::createShader(ShaderRec* s, u32 stage) {
  s->mFailed = !compile(s, stage);
  // Transform feedback counts what the last stage emits: its output layout.
  const std::string& source = s->mBlob.mSource;
  // Found by searching the source text for the geometry stage's output layout. Input layouts are
  // spelled "triangles" or "lines", without "_strip", so they do not match. Strips are captured as
  // separate triangles or lines, which is why the GL mode is the plain one.
  if (stage == kStageGeometry)
    s->mStreamPrimitive = source.find("triangle_strip") != std::string::npos ? GL_TRIANGLES
                          : source.find("line_strip") != std::string::npos   ? GL_LINES
                                                                               : GL_POINTS;
}

// Removes every program linked from this shader as well. programFor() matches programs by shader
// pointer, so an entry left behind could match a new shader created at the same address. The index
// stays put after an erase, because the next entry has moved into its place.
void Renderer::deleteShader(ShaderRec* s) {
  for (auto& bound : mpShaders)
    if (bound == s) bound = nullptr, mProgramDirty = true;
  for (size_t i = 0; i < mPrograms.size();) {
    Program& p = *mPrograms[i];
    if (p.mpShaders[0] == s || p.mpShaders[1] == s || p.mpShaders[2] == s) {
      if (p.mName) mGl.DeleteProgram(p.mName);
      if (mpAppliedProgram == &p) mpAppliedProgram = nullptr;
      mPrograms.erase(mPrograms.begin() + std::ptrdiff_t(i));
      mProgramDirty = true;
    } else {
      ++i;
    }
  }
  if (s->mName) mGl.DeleteShader(s->mName);
  delete s;
}

// Each layout owns a vertex array, which keeps its attribute setup. applyVertexInput() fills it in
// at a draw, once the buffers are known.
void Renderer::createLayout(LayoutRec* l) { mGl.GenVertexArrays(1, &l->mVao); }

void Renderer::deleteLayout(LayoutRec* l) {
  if (mpLayout == l) mpLayout = nullptr;
  // Deleting the bound vertex array would leave GL with none, and a core profile cannot draw like
  // that, so the empty one is bound first.
  if (mpAppliedLayout == l) {
    mpAppliedLayout = nullptr;
    mGl.BindVertexArray(mEmptyVao);
  }
  mInputDirty = true;
  mGl.DeleteVertexArrays(1, &l->mVao);
  delete l;
}

void Renderer::createSampler(SamplerRec* s) {
  const SamplerDesc& d = s->mDesc;
  mGl.GenSamplers(1, &s->mName);
  // D3D10 filter bits: mip linear 0x1, mag linear 0x4, min linear 0x10,
  // anisotropic 0x40, comparison 0x80.
  const bool aniso = d.mFilter & 0x40;
  const bool minLinear = aniso || (d.mFilter & 0x10), magLinear = aniso || (d.mFilter & 0x4);
  const bool mipLinear = aniso || (d.mFilter & 0x1);
  const GLenum minFilter = minLinear ? (mipLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                                     : (mipLinear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
  mGl.SamplerParameteri(s->mName, GL_TEXTURE_MIN_FILTER, GLint(minFilter));
  mGl.SamplerParameteri(s->mName, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
  mGl.SamplerParameteri(s->mName, GL_TEXTURE_WRAP_S, GLint(addressGl(d.mAddressU)));
  mGl.SamplerParameteri(s->mName, GL_TEXTURE_WRAP_T, GLint(addressGl(d.mAddressV)));
  mGl.SamplerParameteri(s->mName, GL_TEXTURE_WRAP_R, GLint(addressGl(d.mAddressW)));
  mGl.SamplerParameterf(s->mName, GL_TEXTURE_LOD_BIAS, d.mMipLodBias);
  mGl.SamplerParameterf(s->mName, GL_TEXTURE_MIN_LOD, d.mMinLod);
  // D3D programs often pass a huge maximum to mean no limit. 1000 is GL's own default for this
  // value and lies far beyond any real mip chain.
  mGl.SamplerParameterf(s->mName, GL_TEXTURE_MAX_LOD, std::min(d.mMaxLod, 1000.0f));
  mGl.SamplerParameterfv(s->mName, GL_TEXTURE_BORDER_COLOR, d.mBorderColor);
  // Without the comparison bit the sampler keeps GL's default of no comparison and returns the
  // stored depth itself.
  if (d.mFilter & 0x80) {
    mGl.SamplerParameteri(s->mName, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    mGl.SamplerParameteri(s->mName, GL_TEXTURE_COMPARE_FUNC, GLint(compareGl(d.mComparisonFunc)));
  }
  // GL rejects an anisotropy below 1, so a description that asks for 0 is raised to 1.
  if (aniso) mGl.SamplerParameterf(s->mName, GL_TEXTURE_MAX_ANISOTROPY, f32(std::max(1u, d.mMaxAnisotropy)));
}

void Renderer::deleteSampler(SamplerRec* s) {
  for (auto& stage : mpSamplers)
    for (auto& slot : stage)
      if (slot == s) slot = nullptr;
  // As with textures, a freed name can come back for another sampler, so each unit that held it is
  // marked unknown and is bound again when next used.
  for (GLuint& applied : mAppliedSampler)
    if (applied == s->mName) applied = ~0u;
  mGl.DeleteSamplers(1, &s->mName);
  delete s;
}

// The pointer is compared by address only, so one function serves all three kinds of state. The
// record is not freed here. A slot that held it falls back to the default description at the next
// draw.
void Renderer::deleteState(const void* state) {
  if (mpBlend == state) mpBlend = nullptr, mBlendDirty = true;
  if (mpDepthState == state) mpDepthState = nullptr, mDepthDirty = true;
  if (mpRaster == state) mpRaster = nullptr, mRasterDirty = true;
}

void Renderer::createQuery(QueryRec* q) {
  // Other query types have no GL query object. endQuery() gives them a fence instead.
  if (q->mType == kQueryOcclusion) mGl.GenQueries(1, &q->mName);
}

void Renderer::deleteQuery(QueryRec* q) {
  // GL allows one samples-passed query to be active at a time. If this one stayed open, the next
  // beginQuery() would fail, so it is ended before its name is deleted.
  if (q->mBegun && !q->mEnded) mGl.EndQuery(GL_SAMPLES_PASSED);
  if (mpCountingQuery == q) mpCountingQuery = nullptr;
  if (q->mName) mGl.DeleteQueries(1, &q->mName);
  if (q->mFence) mGl.DeleteSync(q->mFence);
  delete q;
}

// ---- State

void Renderer::setLayout(LayoutRec* l) {
  if (mpLayout != l) mInputDirty = true;
  mpLayout = l;
}
void Renderer::setVertexBuffer(u32 slot, BufferRec* b, u32 stride, u32 offset) {
  // The vertex array stores buffer, stride and offset together for each attribute, so a change to
  // any of the three means the pointers must be set again.
  if (mpVertexBuffers[slot] != b || mStrides[slot] != stride || mOffsets[slot] != offset) mInputDirty = true;
  mpVertexBuffers[slot] = b;
  mStrides[slot] = stride;
  mOffsets[slot] = offset;
}
void Renderer::setIndexBuffer(BufferRec* b, u32 format, u32 offset) {
  // Only the buffer itself is recorded in the vertex array. Format and offset go straight into the
  // draw call, so changing them alone leaves nothing to apply.
  if (mpIndexBuffer != b) mInputDirty = true;
  mpIndexBuffer = b;
  mIndexFormat = format;
  mIndexOffset = offset;
}
void Renderer::setShader(u32 stage, ShaderRec* s) {
  if (mpShaders[stage] != s) mProgramDirty = true;
  mpShaders[stage] = s;
}
// Views and samplers carry no dirty flag: applyTextures() compares the slots the program uses with
// what each unit holds, at every draw that gets that far.
void Renderer::setView(u32 stage, u32 slot, ViewRec* v) { mpViews[stage][slot] = v; }
void Renderer::setSampler(u32 stage, u32 slot, SamplerRec* s) { mpSamplers[stage][slot] = s; }
// Unlike most setters, this one binds at once and not at the next draw. The binding point, stage *
// kMaxBlocks + slot, has to match the one linkProgram() gives the program's blocks.
void Renderer::setConstantBuffer(u32 stage, u32 slot, BufferRec* b) {
  mpConstants[stage][slot] = b;
  // Slots past kMaxBlocks are remembered but have no GL binding point. Going on would write into
  // the next stage's range.
  if (slot >= kMaxBlocks) return;
  const GLuint name = b && b->mName ? b->mName : 0;
  GLuint& applied = mAppliedUniforms[stage * kMaxBlocks + slot];
  if (applied != name) mGl.BindBufferBase(GL_UNIFORM_BUFFER, stage * kMaxBlocks + slot, name);
  applied = name;
}
void Renderer::setTargets(ViewRec* const* targets, ViewRec* depth) {
  for (u32 i = 0; i < kRenderTargetCount; ++i) mpTargets[i] = targets[i];
  mpDepth = depth;
  // Marked dirty even when the targets are the same. A repeat costs little: fboFor() finds the
  // framebuffer in its cache and it is bound again.
  mTargetsDirty = true;
}
void Renderer::setBlend(BlendRec* b, const f32 factor[4], u32 mask) {
  mpBlend = b;
  std::memcpy(mBlendFactor, factor, sizeof(mBlendFactor));
  mSampleMask = mask;
  mBlendDirty = true;
}
void Renderer::setDepthState(DepthRec* d, u32 ref) {
  mpDepthState = d;
  mStencilRef = ref;
  mDepthDirty = true;
}
void Renderer::setRaster(RasterRec* r) {
  mpRaster = r;
  mRasterDirty = true;
}
void Renderer::setViewport(const Viewport& v) {
  mViewport = v;
  mViewportDirty = true;
}
void Renderer::setScissor(const Rect& r) {
  mScissor = r;
  // Viewport and scissor share one flag and are sent together by applyState().
  mViewportDirty = true;
}
void Renderer::setStreamOut(BufferRec* const* targets, const u32* offsets) {
  for (u32 i = 0; i < kStreamOutSlots; ++i) {
    mpStreamOut[i] = targets[i];
    // An offset of ~0u means append: beginStreamOut() then starts at the buffer's filled size.
    mStreamOffsets[i] = offsets[i];
  }
}
// Goes through the setters where they keep a GL binding or a flag in step. Constant buffers are
// the case that matters most, since setConstantBuffer() unbinds them in GL right here. Where a
// pointer is written directly, the flags set at the end make up for it.
void Renderer::clearState() {
  BufferRec* const noTargets[kStreamOutSlots] = {};
  const u32 noOffsets[kStreamOutSlots] = {};
  setStreamOut(noTargets, noOffsets);
  mpLayout = nullptr;
  for (u32 i = 0; i < kSlotCount; ++i) setVertexBuffer(i, nullptr, 0, 0);
  mpIndexBuffer = nullptr;
  mTopology = 0;
  for (auto& s : mpShaders) s = nullptr;
  for (u32 s = 0; s < kStageCount; ++s)
    for (u32 i = 0; i < kSlotCount; ++i) {
      mpViews[s][i] = nullptr;
      mpSamplers[s][i] = nullptr;
      setConstantBuffer(s, i, nullptr);
    }
  ViewRec* none[kRenderTargetCount] = {};
  setTargets(none, nullptr);
  const f32 ones[4] = {1, 1, 1, 1};
  setBlend(nullptr, ones, 0xFFFFFFFFu);
  setDepthState(nullptr, 0);
  setRaster(nullptr);
  setViewport(Viewport{});
  setScissor(Rect{0, 0, 0, 0});
  mInputDirty = mProgramDirty = true;
}

// ---- Framebuffers

// The cache is kept in the order of use, the latest last: a full cache gives
// up the framebuffer used longest ago, never one a copy has just taken for
// its other side.
GLuint Renderer::fboFor(const Attachment* colour, u32 count, const Attachment& depth) {
  for (auto f = mFbos.begin(); f != mFbos.end(); ++f) {
    bool same = f->mDepth == depth;
    // Slots at or past count are compared with an empty attachment, so two requests that differ
    // only in trailing empty slots share one framebuffer.
    for (u32 i = 0; same && i < kRenderTargetCount; ++i) same = f->mColour[i] == (i < count ? colour[i] : Attachment{});
    if (!same) continue;
    // Moves the hit to the end: A B C D with a hit on B becomes A C D B. After this f refers to
    // another entry, so the name is read from the back.
    std::rotate(f, f + 1, mFbos.end());
    return mFbos.back().mName;
  }
  // The front entry is the one unused for longest. A new entry is made after this, so the cache
  // holds at most kFboCacheSize framebuffers.
  if (mFbos.size() >= kFboCacheSize) {
    mGl.DeleteFramebuffers(1, &mFbos.front().mName);
    mFbos.erase(mFbos.begin());
  }
  Fbo f;
  for (u32 i = 0; i < count; ++i) f.mColour[i] = colour[i];
  f.mDepth = depth;
  mGl.GenFramebuffers(1, &f.mName);
  // Draw and read bindings both: glReadBuffer applies to the read one.
  mGl.BindFramebuffer(GL_FRAMEBUFFER, f.mName);
  auto attach = [&](GLenum point, const Attachment& a) {
    const TextureRec& t = *a.mpTexture;
    // A layer number selects the slice of an array or 3D texture, a face target selects the side
    // of a cube, and other targets have one image per level. Each attachment is thus a single 2D
    // image.
    if (isArrayTarget(t.mTarget))
      mGl.FramebufferTextureLayer(GL_DRAW_FRAMEBUFFER, point, t.mName, GLint(a.mLevel), GLint(a.mLayer));
    else if (t.mTarget == GL_TEXTURE_CUBE_MAP)
      mGl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, point, GL_TEXTURE_CUBE_MAP_POSITIVE_X + a.mLayer, t.mName,
                               GLint(a.mLevel));
    else
      mGl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, point, t.mTarget, t.mName, GLint(a.mLevel));
  };
  GLenum buffers[kRenderTargetCount];
  for (u32 i = 0; i < kRenderTargetCount; ++i) {
    // An empty slot keeps its place as GL_NONE. With targets in slots 0 and 2 only, shader output
    // 2 still goes to attachment 2 and output 1 is dropped.
    buffers[i] = GL_NONE;
    if (i < count && colour[i].mpTexture) {
      attach(GL_COLOR_ATTACHMENT0 + i, colour[i]);
      buffers[i] = GL_COLOR_ATTACHMENT0 + i;
    }
  }
  if (depth.mpTexture) attach(attachmentFor(*depth.mpTexture), depth);
  mGl.DrawBuffers(GLsizei(std::max(count, 1u)), buffers);
  // A framebuffer without a first colour target must not name one to read from, or GL 3.3 may
  // treat it as incomplete. Depth-only framebuffers therefore read from GL_NONE.
  mGl.ReadBuffer(count && colour[0].mpTexture ? GL_COLOR_ATTACHMENT0 : GL_NONE);
  mFbos.push_back(f);
  // Making the framebuffer has bound it for both drawing and reading, so what the draw state
  // assumes is no longer true. applyState() calls this function too and clears the flag after it
  // has bound the result.
  mTargetsDirty = true;
  return f.mName;
}

GLuint Renderer::fboForView(ViewRec* v, bool depth) {
  const Attachment a{v->mpTexture, v->mDesc.mMostDetailedMip, v->mDesc.mFirstArraySlice};
  return depth ? fboFor(nullptr, 0, a) : fboFor(&a, 1, Attachment{});
}

GLuint Renderer::fboForSub(TextureRec* t, u32 sub) {
  // Splits the subresource number into mip and layer: with 4 mip levels, subresource 6 is mip 2 of
  // layer 1. The format decides whether the image is attached as depth or as colour.
  const Attachment a{t, sub % t->mDesc.mMipLevels, sub / t->mDesc.mMipLevels};
  return t->mpFormat->mKind == Kind::kDepth ? fboFor(nullptr, 0, a) : fboFor(&a, 1, Attachment{});
}

// ---- Programs

Renderer::Program* Renderer::programFor() {
  // One program exists per combination of the three shaders, looked up by pointer, with null
  // standing for an absent stage. The programs are held by unique_ptr, so the address returned
  // stays valid as the vector grows.
  for (auto& p : mPrograms)
    if (p->mpShaders[0] == mpShaders[0] && p->mpShaders[1] == mpShaders[1] && p->mpShaders[2] == mpShaders[2])
      return p.get();
  auto p = std::make_unique<Program>();
  for (u32 s = 0; s < kStageCount; ++s) p->mpShaders[s] = mpShaders[s];
  // A failed link is cached as well. The combination is then not linked and reported again at each
  // draw, and draw() just skips it.
  p->mFailed = !linkProgram(*p);
  mPrograms.push_back(std::move(p));
  return mPrograms.back().get();
}

bool Renderer::linkProgram(Program& p) {
  // A vertex shader is required. A missing pixel shader is allowed, for depth-only passes and for
  // draws that only capture, and so is a missing geometry shader.
  if (!p.mpShaders[kStageVertex]) return false;
  for (ShaderRec* s : p.mpShaders)
    if (s && s->mFailed) return false;
  p.mName = mGl.CreateProgram();
  for (ShaderRec* s : p.mpShaders)
    if (s) mGl.AttachShader(p.mName, s->mName);
  // Stream output: the geometry stage's varyings are captured in the order
  // of its declaration.
  if (const ShaderRec* g = p.mpShaders[kStageGeometry]; g && g->mStreamOut) {
    std::vector<const GLchar*> names;
    for (const std::string& v : g->mBlob.mVaryings) names.push_back(v.c_str());
    // The captured varyings take effect at the next link, so this must come before glLinkProgram.
    // The name pointers refer to strings in the shader's blob, which outlive the call.
    mGl.TransformFeedbackVaryings(p.mName, GLsizei(names.size()), names.data(),
                                  g->mSeparateStreams ? GL_SEPARATE_ATTRIBS : GL_INTERLEAVED_ATTRIBS);
    p.mpStreamOut = g;
  }
  mGl.LinkProgram(p.mName);
  GLint ok = 0;
  mGl.GetProgramiv(p.mName, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    mGl.GetProgramInfoLog(p.mName, sizeof(log) - 1, nullptr, log);
    os::report(os::ReportKind::kError, "gl: program of technique %s did not link: %s",
               p.mpShaders[kStageVertex]->mBlob.mTechnique.c_str(), log);
    ++mCounters.mShaderFailures;
    mGl.DeleteProgram(p.mName);
    p.mName = 0;
    return false;
  }
  // glUniform1i writes to the current program, so this one is made current for the setup below.
  // The one that was current comes back at the end, since draw() relies on mpAppliedProgram being
  // what GL uses.
  mGl.UseProgram(p.mName);
  for (u32 stage = 0; stage < kStageCount; ++stage) {
    const ShaderRec* s = p.mpShaders[stage];
    if (!s) continue;
    for (const BlobBlock& b : s->mBlob.mBlocks) {
      const GLuint index = mGl.GetUniformBlockIndex(p.mName, b.mName.c_str());
      // A block that no shader in the program uses may have been dropped by GL and then has no
      // index. The others get the binding point that setConstantBuffer() uses for the same stage
      // and slot.
      if (index != GL_INVALID_INDEX) mGl.UniformBlockBinding(p.mName, index, stage * kMaxBlocks + b.mSlot);
    }
    for (const BlobSampler& smp : s->mBlob.mSamplers) {
      const GLint location = mGl.GetUniformLocation(p.mName, smp.mName.c_str());
      if (location < 0) continue;
      // The texture slot alone picks the unit: with 16 slots a stage, slot 2 of stage 1 is unit
      // 18. D3D numbers textures and samplers separately, so the sampler slot is kept beside it,
      // and applyTextures() binds that sampler to the same unit.
      mGl.Uniform1i(location, GLint(stage * kSlotCount + smp.mTextureSlot));
      // Only samplers that GL kept are listed. The list decides which textures are bound for a
      // draw and which pending clears are made before it.
      p.mSamplers.push_back({stage, smp.mTextureSlot, smp.mSamplerSlot});
    }
  }
  mGl.UseProgram(mpAppliedProgram ? mpAppliedProgram->mName : 0);
  return true;
}

bool Renderer::blockOffsets(ShaderRec* vs, ShaderRec* ps, const char* block,
                            std::vector<std::pair<std::string, u32>>* out, ShaderRec* gs) {
  ShaderRec* saved[kStageCount] = {mpShaders[0], mpShaders[1], mpShaders[2]};
  // programFor() reads the bound shaders, so the requested ones are put in their place for the one
  // call and the saved ones restored straight after. The program stays in the cache, ready for a
  // draw with the same shaders.
  mpShaders[0] = vs, mpShaders[1] = ps, mpShaders[2] = gs;
  Program* p = programFor();
  std::copy(saved, saved + kStageCount, mpShaders);
  mProgramDirty = true;
  if (p->mFailed) return false;
  const GLuint index = mGl.GetUniformBlockIndex(p->mName, block);
  if (index == GL_INVALID_INDEX) return false;
  GLint count = 0;
  mGl.GetActiveUniformBlockiv(p->mName, index, GL_UNIFORM_BLOCK_ACTIVE_UNIFORMS, &count);
  std::vector<GLint> indices(size_t(std::max(count, 0)));
  mGl.GetActiveUniformBlockiv(p->mName, index, GL_UNIFORM_BLOCK_ACTIVE_UNIFORM_INDICES, indices.data());
  out->clear();
  for (GLint u : indices) {
    char name[128] = {};
    mGl.GetActiveUniformName(p->mName, GLuint(u), sizeof(name) - 1, nullptr, name);
    GLint offset = 0;
    const GLuint ui = GLuint(u);
    mGl.GetActiveUniformsiv(p->mName, 1, &ui, GL_UNIFORM_OFFSET, &offset);
    out->emplace_back(name, u32(offset));
  }
  // The pairs sort by name and then by offset, so the result does not depend on the order in which
  // the driver lists the uniforms.
  std::sort(out->begin(), out->end());
  return true;
}

// ---- Applying state at a draw

// Sets what differs from the blend state GL has (all of it when that is not
// known): a state change every few draws then costs a call or two.
void Renderer::applyBlend() {
  // No blend state means the default description. It is copied by value and kept so in
  // mAppliedBlend, which leaves nothing pointing at a state that is deleted later.
  const BlendDesc d = mpBlend ? mpBlend->mDesc : BlendDesc{};
  const BlendDesc& a = mAppliedBlend;
  const bool all = !mBlendKnown;
  if (all || d.mSrcBlend != a.mSrcBlend || d.mDestBlend != a.mDestBlend || d.mSrcBlendAlpha != a.mSrcBlendAlpha ||
      d.mDestBlendAlpha != a.mDestBlendAlpha)
    mGl.BlendFuncSeparate(blendFactorGl(d.mSrcBlend), blendFactorGl(d.mDestBlend), blendFactorGl(d.mSrcBlendAlpha),
                          blendFactorGl(d.mDestBlendAlpha));
  if (all || d.mBlendOp != a.mBlendOp || d.mBlendOpAlpha != a.mBlendOpAlpha)
    mGl.BlendEquationSeparate(blendOpGl(d.mBlendOp), blendOpGl(d.mBlendOpAlpha));
  if (all || std::memcmp(mBlendFactor, mAppliedFactor, sizeof(mBlendFactor)) != 0)
    mGl.BlendColor(mBlendFactor[0], mBlendFactor[1], mBlendFactor[2], mBlendFactor[3]);
  for (u32 i = 0; i < kRenderTargetCount; ++i) {
    if (all || d.mBlendEnable[i] != a.mBlendEnable[i]) {
      if (d.mBlendEnable[i]) mGl.Enablei(GL_BLEND, i);
      else mGl.Disablei(GL_BLEND, i);
    }
    // The mask has one bit per channel from red in bit 0 to alpha in bit 3. A mask of 7 writes
    // red, green and blue and keeps the target's alpha.
    const u8 m = d.mWriteMask[i];
    if (all || m != a.mWriteMask[i]) mGl.ColorMaski(i, m & 1, (m >> 1) & 1, (m >> 2) & 1, (m >> 3) & 1);
  }
  if (all || d.mAlphaToCoverage != a.mAlphaToCoverage) {
    if (d.mAlphaToCoverage) mGl.Enable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    else mGl.Disable(GL_SAMPLE_ALPHA_TO_COVERAGE);
  }
  if (all || mSampleMask != mAppliedSampleMask) {
    // All bits set covers every sample, which is the same as having no mask, so the feature is
    // switched off.
    if (mSampleMask != 0xFFFFFFFFu) {
      mGl.Enable(GL_SAMPLE_MASK);
      mGl.SampleMaski(0, mSampleMask);
    } else {
      mGl.Disable(GL_SAMPLE_MASK);
    }
  }
  mAppliedBlend = d;
  std::memcpy(mAppliedFactor, mBlendFactor, sizeof(mAppliedFactor));
  mAppliedSampleMask = mSampleMask;
  // From here on mAppliedBlend describes what GL has. restoreAfterClear() takes that back, because
  // clears and copies change the colour mask of target 0 without going through this function.
  mBlendKnown = true;
  mBlendDirty = false;
}

// Sends the whole state each time, without comparing as applyBlend() does, so clears may change
// the depth and stencil masks freely as long as they set mDepthDirty.
void Renderer::applyDepth() {
  const DepthStencilDesc d = mpDepthState ? mpDepthState->mDesc : DepthStencilDesc{};
  if (d.mDepthEnable) mGl.Enable(GL_DEPTH_TEST);
  else mGl.Disable(GL_DEPTH_TEST);
  mGl.DepthMask(d.mDepthWriteMask ? GL_TRUE : GL_FALSE);
  mGl.DepthFunc(compareGl(d.mDepthFunc));
  if (d.mStencilEnable) mGl.Enable(GL_STENCIL_TEST);
  else mGl.Disable(GL_STENCIL_TEST);
  // The two faces have their own functions and operations, while the reference value and the read
  // and write masks are shared, as in D3D10.
  const struct { GLenum face; const DepthStencilOp& op; } faces[] = {{GL_FRONT, d.mFront}, {GL_BACK, d.mBack}};
  for (const auto& f : faces) {
    mGl.StencilFuncSeparate(f.face, compareGl(f.op.mFunc), GLint(mStencilRef), d.mStencilReadMask);
    mGl.StencilOpSeparate(f.face, stencilOpGl(f.op.mFail), stencilOpGl(f.op.mDepthFail), stencilOpGl(f.op.mPass));
    mGl.StencilMaskSeparate(f.face, d.mStencilWriteMask);
  }
  mDepthDirty = false;
}

void Renderer::applyRaster() {
  const RasterizerDesc d = mpRaster ? mpRaster->mDesc : RasterizerDesc{};
  mGl.PolygonMode(GL_FRONT_AND_BACK, d.mFillMode == 2 ? GL_LINE : GL_FILL);
  // D3D counts 1 as no culling and 2 as front; other values cull the back faces.
  if (d.mCullMode == 1) {
    mGl.Disable(GL_CULL_FACE);
  } else {
    mGl.Enable(GL_CULL_FACE);
    mGl.CullFace(d.mCullMode == 2 ? GL_FRONT : GL_BACK);
  }
  // With the upper-left origin GL sees D3D's winding; with the flip done in
  // the shader the image is mirrored in GL's window space, and so is winding.
  const bool clockwiseFront = !d.mFrontCounterClockwise;
  // Clockwise is passed on unchanged when clip control is in use and reversed when it is not. A
  // clockwise front gives GL_CW with clip control and GL_CCW without; a counter-clockwise front
  // gives the opposite of each.
  mGl.FrontFace(clockwiseFront == mClipControl ? GL_CW : GL_CCW);
  if (d.mDepthBias || d.mSlopeScaledDepthBias) {
    mGl.Enable(GL_POLYGON_OFFSET_FILL);
    mGl.Enable(GL_POLYGON_OFFSET_LINE);
    // GL takes the slope factor first and the constant second, the reverse of how D3D's
    // description lists them. Fill and line offset are both switched so that wireframe is biased
    // too.
    mGl.PolygonOffset(d.mSlopeScaledDepthBias, f32(d.mDepthBias));
  } else {
    mGl.Disable(GL_POLYGON_OFFSET_FILL);
    mGl.Disable(GL_POLYGON_OFFSET_LINE);
  }
  // The two APIs put this the other way round: clipping at the near and far planes in D3D is the
  // absence of depth clamping in GL.
  if (d.mDepthClip) mGl.Disable(GL_DEPTH_CLAMP);
  else mGl.Enable(GL_DEPTH_CLAMP);
  if (d.mScissor) mGl.Enable(GL_SCISSOR_TEST);
  else mGl.Disable(GL_SCISSOR_TEST);
  mRasterDirty = false;
}

void Renderer::applyVertexInput() {
  // The vertex array has to be bound first, since the attribute calls and the index buffer bind
  // below are recorded in whichever one is current.
  if (mpAppliedLayout != mpLayout) {
    mGl.BindVertexArray(mpLayout ? mpLayout->mVao : mEmptyVao);
    mpAppliedLayout = mpLayout;
  }
  if (mpLayout) {
    for (const LayoutElement& e : mpLayout->mElements) {
      const BufferRec* b = mpVertexBuffers[e.mSlot];
      const VertexFormatGl* f = findVertexFormat(e.mFormat);
      // An attribute with no usable buffer or format is switched off, and the shader then reads a
      // constant value in its place. streamCapacity() leaves out the same elements, so the two
      // tests have to stay alike.
      if (!b || !b->mName || !f) {
        mGl.DisableVertexAttribArray(e.mLocation);
        continue;
      }
      // glVertexAttribPointer captures the buffer bound here, so the bind has to come before the
      // pointer call for each element.
      mGl.BindBuffer(GL_ARRAY_BUFFER, b->mName);
      const auto* pointer = reinterpret_cast<const void*>(uintptr_t(mOffsets[e.mSlot]) + e.mOffset);
      // Integer formats reach the shader as integers only through the I form.
      if (f->mInteger)
        mGl.VertexAttribIPointer(e.mLocation, f->mComponents, f->mType, GLsizei(mStrides[e.mSlot]), pointer);
      else
        mGl.VertexAttribPointer(e.mLocation, f->mComponents, f->mType, f->mNormalised ? GL_TRUE : GL_FALSE,
                                GLsizei(mStrides[e.mSlot]), pointer);
      // A divisor of 0 advances the attribute per vertex. An instanced element needs at least 1,
      // so a step rate of 0 is taken as 1, as in streamCapacity().
      mGl.VertexAttribDivisor(e.mLocation, e.mInstanced ? std::max(1u, e.mStepRate) : 0);
      mGl.EnableVertexAttribArray(e.mLocation);
    }
  }
  // This binding is part of the vertex array, which is why the index buffer is applied along with
  // the layout. Without a layout the shared empty array is current and is kept free of an index
  // buffer; draw() skips indexed draws in that case.
  mGl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, mpIndexBuffer && mpLayout ? mpIndexBuffer->mName : 0);
  mInputDirty = false;
}

void Renderer::applyTextures(const Program& p) {
  // Visits only the samplers the program uses, so views left in other slots cost nothing and stay
  // bound where they are.
  for (const Program::Sampler& s : p.mSamplers) {
    const u32 unit = s.mStage * kSlotCount + s.mTextureSlot;
    const ViewRec* v = mpViews[s.mStage][s.mTextureSlot];
    const GLuint texture = v && v->mpTexture->mName ? v->mpTexture->mName : 0;
    if (mAppliedTexture[unit] != texture) {
      if (mActiveUnit != GLint(unit)) mGl.ActiveTexture(GL_TEXTURE0 + unit);
      mActiveUnit = GLint(unit);
      mGl.BindTexture(v ? v->mpTexture->mTarget : GL_TEXTURE_2D, texture);
      mAppliedTexture[unit] = texture;
      // On a driver with few units the scratch unit may also be a draw unit. The bind just made
      // has replaced the scratch texture, so bindScratch() must not trust its record.
      if (GLint(unit) == mScratchUnit) mScratchTexture = ~0u;
    }
    const SamplerRec* smp = mpSamplers[s.mStage][s.mSamplerSlot];
    const GLuint sampler = smp ? smp->mName : 0;
    // Sampler 0 leaves the unit with the texture's own filtering parameters.
    if (mAppliedSampler[unit] != sampler) {
      mGl.BindSampler(unit, sampler);
      mAppliedSampler[unit] = sampler;
    }
  }
}

void Renderer::applyState() {
  if (mTargetsDirty) {
    Attachment colour[kRenderTargetCount];
    u32 count = 0;
    for (u32 i = 0; i < kRenderTargetCount; ++i)
      if (mpTargets[i]) {
        colour[i] = {mpTargets[i]->mpTexture, mpTargets[i]->mDesc.mMostDetailedMip, mpTargets[i]->mDesc.mFirstArraySlice};
        // Ends as the highest filled slot plus one, not the number of targets. With slots 0 and 2
        // filled it is 3, and slot 1 stays an empty attachment.
        count = i + 1;
      }
    Attachment depth;
    if (mpDepth) depth = {mpDepth->mpTexture, mpDepth->mDesc.mMostDetailedMip, mpDepth->mDesc.mFirstArraySlice};
    // With no target at all the window's framebuffer is bound. draw() lets only stream-output
    // draws get this far without targets, and it discards their rasterisation.
    mGl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, count || mpDepth ? fboFor(colour, count, depth) : 0);
    mTargetsDirty = false;
  }
  if (mViewportDirty) {
    // The y values pass unchanged, because rows are held top-down whether clip control or the
    // shader's flip brings that about.
    mGl.Viewport(mViewport.mX, mViewport.mY, GLsizei(mViewport.mWidth), GLsizei(mViewport.mHeight));
    mGl.DepthRange(mViewport.mMinDepth, mViewport.mMaxDepth);
    // GL takes a size where D3D gives edges and rejects a negative one, so an inverted rectangle
    // becomes empty.
    mGl.Scissor(mScissor.mLeft, mScissor.mTop, std::max(0, mScissor.mRight - mScissor.mLeft),
                std::max(0, mScissor.mBottom - mScissor.mTop));
    mViewportDirty = false;
  }
  if (mBlendDirty) applyBlend();
  if (mDepthDirty) applyDepth();
  if (mRasterDirty) applyRaster();
  if (mInputDirty) applyVertexInput();
}

namespace {
// Bytes one vertex element of the format takes in its stream.
u32 elementBytes(const VertexFormatGl& f) {
  switch (f.mType) {
    case GL_UNSIGNED_BYTE:
    // GL_BGRA in place of a component count is a large enum value and not 4, so it has to be
    // caught before it is used as a number.
    case GL_BYTE: return f.mComponents == GL_BGRA ? 4 : u32(f.mComponents);
    case GL_UNSIGNED_SHORT:
    case GL_SHORT:
    case GL_HALF_FLOAT: return 2 * u32(f.mComponents);
    case GL_UNSIGNED_INT_2_10_10_10_REV: return 4;
    default: return 4 * u32(f.mComponents);
  }
}
}  // namespace

// Returns how many vertices, or instances when asked, the bound buffers can supply: the smallest
// capacity among the elements that step that way. ~0u means no limit, which is the answer when
// there is no layout or no matching element.
u32 Renderer::streamCapacity(bool instanced) const {
  u32 capacity = ~0u;
  if (!mpLayout) return capacity;
  for (const LayoutElement& e : mpLayout->mElements) {
    if (e.mInstanced != instanced) continue;
    const BufferRec* b = mpVertexBuffers[e.mSlot];
    const VertexFormatGl* f = findVertexFormat(e.mFormat);
    if (!b || !b->mName || !f) continue;
    const u64 first = u64(mOffsets[e.mSlot]) + e.mOffset, size = elementBytes(*f), width = b->mDesc.mByteWidth;
    // The last element needs only its own bytes and not a full stride. With width 100, stride 16,
    // first 0 and size 12 this gives 88 / 16 + 1 = 6, and element 5 does end at byte 92. A stride
    // of 0 reads the same bytes over and over and so has no limit.
    u64 held = first + size > width ? 0 : mStrides[e.mSlot] ? (width - first - size) / mStrides[e.mSlot] + 1 : ~0u;
    // An instanced element steps once every mStepRate instances.
    if (instanced) held *= std::max(1u, e.mStepRate);
    capacity = u32(std::min<u64>(capacity, held));
  }
  return capacity;
}

// Here kind 0 is a plain draw, 1 indexed, 2 instanced and 3 automatic. Kind 3 gets no limit, as
// draw() has already worked its count out from the buffer. Returns false when nothing is left to
// draw.
bool Renderer::clampToBuffers(u32 kind, u32& count, u32& instances, u32 start) {
  u64 countLimit = ~0u, instanceLimit = ~0u;
  if (kind == 1) {
    // Format 42 is D3D's 32-bit index; other formats are read as 16-bit. In a buffer of 100 bytes
    // with offset 20 and start 10, 16-bit indices begin at byte 40 and leave room for 30. The
    // caller has made sure that an index buffer is set.
    const u64 size = mIndexFormat == 42 ? 4 : 2, first = u64(mIndexOffset) + u64(start) * size;
    const u64 width = mpIndexBuffer->mDesc.mByteWidth;
    countLimit = first >= width ? 0 : (width - first) / size;
  } else if (kind == 0 || kind == 2) {
    const u64 vertices = streamCapacity(false);
    // The capacity counts from vertex 0, so the vertices before start come off it. A start past
    // the end gives 0, not a wrapped subtraction.
    countLimit = vertices > start ? vertices - start : 0;
    if (kind == 2) instanceLimit = streamCapacity(true);
  }
  if (count <= countLimit && instances <= instanceLimit) return true;
  // A count from data that reaches past its buffer would have the driver
  // read past it: the draw keeps what the buffers hold.
  ++mCounters.mClampedDraws;
  count = u32(std::min<u64>(count, countLimit));
  instances = u32(std::min<u64>(instances, instanceLimit));
  return count > 0 && instances > 0;
}

// The order matters here: choose the program, skip what cannot be drawn, clamp the counts, make
// the pending clears, apply the state and only then draw. The steps before the clears leave the
// bound state alone, so a skipped draw costs little.
void Renderer::draw(u32 kind, u32 count, u32 instances, u32 start, s32 baseVertex) {
  if (mProgramDirty) {
    Program* p = mpShaders[kStageVertex] ? programFor() : nullptr;
    if (p && !p->mFailed && p != mpAppliedProgram) mGl.UseProgram(p->mName);
    // A failed program counts as none, so the draw is skipped below and never runs with the
    // shaders of the draw before it.
    mpAppliedProgram = p && !p->mFailed ? p : nullptr;
    mProgramDirty = false;
  }
  const ShaderRec* stream = mpAppliedProgram ? mpAppliedProgram->mpStreamOut : nullptr;
  // A program that can capture draws as an ordinary one when no stream target is bound.
  if (stream && std::none_of(std::begin(mpStreamOut), std::end(mpStreamOut), [](BufferRec* b) { return b; }))
    stream = nullptr;
  const bool noTargets = !mpDepth && std::none_of(std::begin(mpTargets), std::end(mpTargets), [](ViewRec* v) { return v; });
  // drawAuto draws what stream output wrote into the buffer of input slot 0.
  if (kind == 3) {
    const BufferRec* b = mpVertexBuffers[0];
    // Only whole vertices after the bound offset count: 96 bytes filled, offset 0 and stride 32
    // give 3. No buffer, a stride of 0 or nothing written past the offset gives 0.
    count = b && mStrides[0] && b->mStreamFilled > mOffsets[0] ? (b->mStreamFilled - mOffsets[0]) / mStrides[0] : 0;
    start = 0;
  }
  if (!mpAppliedProgram || (noTargets && !stream) || (kind == 1 && (!mpIndexBuffer || !mpLayout)) ||
      (kind == 3 && !mpLayout)) {
    ++mCounters.mSkippedDraws;
    // Keeps the program marked for another look, so a later draw tries again and does not take the
    // empty result as settled.
    mProgramDirty = mProgramDirty || !mpAppliedProgram;
    return;
  }
  // With rasterising off the draw is only counted. Capturing draws still run, because later draws
  // may read the vertices they write. An open occlusion query is marked, since its sample count
  // would otherwise come out too low.
  if (!mRasterising && !stream) {
    ++mCounters.mUnrasterisedDraws;
    mUnrasterisedSincePresent = true;
    if (mpCountingQuery) mpCountingQuery->mUncounted = true;
    return;
  }
  if (!clampToBuffers(kind, count, instances, start)) return;
  // Pending clears must be made before applyState(): they bind other framebuffers and change the
  // masks and the scissor, then mark that state dirty so it is applied again for this draw.
  for (ViewRec* v : mpTargets)
    if (v) settle(v->mpTexture);
  if (mpDepth) settle(mpDepth->mpTexture);
  for (const Program::Sampler& smp : mpAppliedProgram->mSamplers)
    if (const ViewRec* v = mpViews[smp.mStage][smp.mTextureSlot]) settle(v->mpTexture);
  applyState();
  applyTextures(*mpAppliedProgram);
  if (stream) {
    // Made at the first capturing draw and kept until stop(), as many runs use no stream output.
    if (!mStreamQuery) mGl.GenQueries(1, &mStreamQuery);
    if (!beginStreamOut(*stream, mStreamQuery)) {
      ++mCounters.mSkippedDraws;
      return;
    }
    // Only captured: nothing to rasterise into.
    if (noTargets || !mpShaders[kStagePixel]) mGl.Enable(GL_RASTERIZER_DISCARD);
  }
  const GLenum mode = topologyGl(mTopology);
  switch (kind) {
    case 0:
    case 3: mGl.DrawArrays(mode, GLint(start), GLsizei(count)); break;
    case 1: {
      const bool wide = mIndexFormat == 42;
      // The start index is turned into bytes and added to the buffer offset. With 16-bit indices,
      // offset 20 and start 10 give byte 40, the same position clampToBuffers() worked from.
      const uintptr_t offset = uintptr_t(mIndexOffset) + uintptr_t(start) * (wide ? 4 : 2);
      mGl.DrawElementsBaseVertex(mode, GLsizei(count), wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                                 reinterpret_cast<const void*>(offset), baseVertex);
      break;
    }
    default: mGl.DrawArraysInstanced(mode, GLint(start), GLsizei(count), GLsizei(instances)); break;
  }
  if (stream) {
    // Switched off without asking whether it was on. Left on, it would make later draws produce no
    // pixels.
    mGl.Disable(GL_RASTERIZER_DISCARD);
    endStreamOut(*stream, mStreamQuery);
  }
}

// Binds each target from its offset (~0u: after what it holds) to its end
// and starts capturing; false when a target has no room left.
bool Renderer::beginStreamOut(const ShaderRec& s, GLuint query) {
  for (u32 i = 0; i < kStreamOutSlots; ++i) {
    BufferRec* b = mpStreamOut[i];
    if (!b) continue;
    const u32 offset = mStreamOffsets[i] == ~0u ? b->mStreamFilled : mStreamOffsets[i];
    // GL wants feedback offsets in multiples of 4 and a range larger than zero, so an offset equal
    // to the buffer's size is refused too.
    if (!b->mName || offset % 4 || offset >= b->mDesc.mByteWidth) return false;
    mGl.BindBufferRange(GL_TRANSFORM_FEEDBACK_BUFFER, i, b->mName, GLintptr(offset),
                        GLsizeiptr(b->mDesc.mByteWidth - offset));
    // Records where writing starts, so endStreamOut() can add what was written. An explicit offset
    // of 0 thus discards the earlier fill.
    b->mStreamFilled = offset;
  }
  mGl.BeginQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN, query);
  mGl.BeginTransformFeedback(s.mStreamPrimitive);
  return true;
}

// The buffers' filled sizes grow by what was written (the count is read at
// once: drawAuto and appending draws need it, and stream output is rare).
void Renderer::endStreamOut(const ShaderRec& s, GLuint query) {
  mGl.EndTransformFeedback();
  mGl.EndQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN);
  GLuint primitives = 0;
  // Waits until the GPU has finished the draw, because the result is asked for without testing
  // whether it is available.
  mGl.GetQueryObjectuiv(query, GL_QUERY_RESULT, &primitives);
  const u32 perPrimitive = s.mStreamPrimitive == GL_TRIANGLES ? 3 : s.mStreamPrimitive == GL_LINES ? 2 : 1;
  for (u32 i = 0; i < kStreamOutSlots; ++i)
    if (BufferRec* b = mpStreamOut[i]) {
      // Turns primitives into bytes: 10 triangles at a stride of 32 are 10 * 3 * 32 = 960.
      // Interleaved capture uses the first stride for its target. The sum is formed in 64 bits and
      // then held to the buffer's size.
      const u64 written = u64(primitives) * perPrimitive * s.mStreamStrides[s.mSeparateStreams ? i : 0];
      b->mStreamFilled = u32(std::min<u64>(b->mDesc.mByteWidth, b->mStreamFilled + written));
    }
  // The next draw appends unless the targets are set again.
  for (u32& offset : mStreamOffsets) offset = ~0u;
}

// ---- Clears, copies, uploads

void Renderer::restoreAfterClear() {
  mTargetsDirty = mBlendDirty = mDepthDirty = mRasterDirty = true;
  mBlendKnown = false;
}

// A clear of a whole texture waits for the texture's next use: a frame
// clears targets it never draws into, and clears some twice before drawing,
// and a software driver fills every cleared target in memory at the next
// change of target. The later clear of the whole replaces the pending one;
// anything else that reads or writes the texture (a draw into it or from
// it, a copy, an upload, a read, a present) makes the pending clear first
// (settle), so nothing can see the difference.
bool Renderer::wholeTexture(const ViewRec* v) {
  // True only for a view that covers the entire texture: one mip, one slice, not 3D. Any other
  // clear would leave part of the texture untouched and could not replace a pending clear of the
  // whole.
  const TextureRec& t = *v->mpTexture;
  return t.mDimension != Dimension::kTexture3D && t.mDesc.mMipLevels == 1 && t.slices() == 1 &&
         v->mDesc.mMostDetailedMip == 0 && v->mDesc.mFirstArraySlice == 0;
}

void Renderer::clearTarget(ViewRec* v, const f32 colour[4]) {
  TextureRec::PendingClear& p = v->mpTexture->mPending;
  // When the clear cannot be held back, the pending one is made first and this one follows at
  // once, which keeps the order the caller asked for.
  if (!wholeTexture(v) || p.mKind == TextureRec::PendingClear::kDepth) {
    settle(v->mpTexture);
    return clearTargetNow(v, colour);
  }
  p.mKind = TextureRec::PendingClear::kColour;
  // Nothing has reached GL yet. An earlier pending colour is simply overwritten, and the last
  // colour is the one that settleClear() uses.
  std::memcpy(p.mValue, colour, sizeof(p.mValue));
}

void Renderer::clearDepth(ViewRec* v, u32 flags, f32 depth, u8 stencil) {
  TextureRec::PendingClear& p = v->mpTexture->mPending;
  const bool hasStencil = v->mpTexture->mpFormat->mClient == GL_DEPTH_STENCIL;
  // Only a clear of all the texture holds replaces what was pending.
  const bool all = (flags & kClearDepth) && (!hasStencil || (flags & kClearStencil));
  // A clear of depth alone on a format with stencil has to leave the stencil as it is, so it
  // cannot take the place of a pending clear of both.
  if (!wholeTexture(v) || !all || p.mKind == TextureRec::PendingClear::kColour) {
    settle(v->mpTexture);
    return clearDepthNow(v, flags, depth, stencil);
  }
  p.mKind = TextureRec::PendingClear::kDepth;
  p.mFlags = flags;
  p.mValue[0] = depth;
  p.mStencil = stencil;
}

void Renderer::settleClear(TextureRec* t) {
  const TextureRec::PendingClear p = t->mPending;
  // The record is emptied before the clear runs, so the texture no longer counts as pending while
  // it is being cleared. The values needed are in the local copy.
  t->mPending = {};
  // A temporary view of mip 0 and slice 0. That covers everything, because a clear is held back
  // only for textures that pass wholeTexture().
  ViewRec whole{t, ViewDesc{}};
  whole.mDesc.mFormat = t->mDesc.mFormat;
  if (p.mKind == TextureRec::PendingClear::kColour) clearTargetNow(&whole, p.mValue);
  else clearDepthNow(&whole, p.mFlags, p.mValue[0], p.mStencil);
}

void Renderer::clearTargetNow(ViewRec* v, const f32 colour[4]) {
  // D3D's clears ignore the scissor and the write masks, but GL's obey both, so both are opened
  // here. restoreAfterClear() has them set again at the next draw.
  mGl.Disable(GL_SCISSOR_TEST);
  mGl.ColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  const FormatGl& f = *v->mpTexture->mpFormat;
  // A framebuffer holds one slice per attachment, so a view of an array is cleared slice by slice.
  // An array size of 0 counts as one slice.
  for (u32 slice = 0; slice < std::max(1u, v->mDesc.mArraySize); ++slice) {
    const Attachment a{v->mpTexture, v->mDesc.mMostDetailedMip, v->mDesc.mFirstArraySlice + slice};
    mGl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, fboFor(&a, 1, Attachment{}));
    if (f.mKind == Kind::kInteger) {
      GLint values[4];
      // Integer targets need the integer clear, and the colour arrives as floats, so fractions are
      // cut off: 2.9 clears to 2.
      for (u32 i = 0; i < 4; ++i) values[i] = GLint(colour[i]);
      mGl.ClearBufferiv(GL_COLOR, 0, values);
    } else if (f.mAlphaOnly) {
      // The format's alpha lives in the red channel, so the alpha to clear to is moved there, in
      // step with the swizzle set by createTexture().
      const f32 alpha[4] = {colour[3], 0, 0, 0};
      mGl.ClearBufferfv(GL_COLOR, 0, alpha);
    } else {
      mGl.ClearBufferfv(GL_COLOR, 0, colour);
    }
  }
  restoreAfterClear();
}

void Renderer::clearDepthNow(ViewRec* v, u32 flags, f32 depth, u8 stencil) {
  mGl.Disable(GL_SCISSOR_TEST);
  mGl.DepthMask(GL_TRUE);
  // The masks are opened for the same reason as in clearTargetNow(): a stencil write mask of 0
  // left by the last draw would otherwise make the clear do nothing.
  mGl.StencilMaskSeparate(GL_FRONT_AND_BACK, 0xFF);
  const bool hasStencil = v->mpTexture->mpFormat->mClient == GL_DEPTH_STENCIL;
  for (u32 slice = 0; slice < std::max(1u, v->mDesc.mArraySize); ++slice) {
    const Attachment a{v->mpTexture, v->mDesc.mMostDetailedMip, v->mDesc.mFirstArraySlice + slice};
    mGl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, fboFor(nullptr, 0, a));
    const GLint s = stencil;
    // Depth and stencil are cleared in one call when both are asked for and present. With both
    // flags on a format without stencil only depth is cleared.
    if ((flags & kClearDepth) && (flags & kClearStencil) && hasStencil) mGl.ClearBufferfi(GL_DEPTH_STENCIL, 0, depth, s);
    else if (flags & kClearDepth) mGl.ClearBufferfv(GL_DEPTH, 0, &depth);
    else if (hasStencil) mGl.ClearBufferiv(GL_STENCIL, 0, &s);
  }
  restoreAfterClear();
}

void Renderer::updateBuffer(BufferRec* b, u32 offset, const void* data, u32 size) {
  if (!b->mName) {
    // The range is not checked here or in copyBuffer(), so callers must pass an offset and size
    // that lie within the buffer.
    std::memcpy(b->mShadow.data() + offset, data, size);
    return;
  }
  mGl.BindBuffer(GL_COPY_WRITE_BUFFER, b->mName);
  mGl.BufferSubData(GL_COPY_WRITE_BUFFER, offset, size, data);
}

bool Renderer::readBuffer(BufferRec* b, std::vector<u8>* out) {
  if (!b->mName) {  // staging memory
    *out = b->mShadow;
    return true;
  }
  out->assign(b->mDesc.mByteWidth, 0);
  mGl.BindBuffer(GL_COPY_READ_BUFFER, b->mName);
  mGl.GetBufferSubData(GL_COPY_READ_BUFFER, 0, b->mDesc.mByteWidth, out->data());
  return true;
}

void Renderer::copyBuffer(BufferRec* dest, u32 destOffset, BufferRec* source, u32 sourceOffset, u32 size) {
  if (dest->mName && source->mName) {
    mGl.BindBuffer(GL_COPY_READ_BUFFER, source->mName);
    mGl.BindBuffer(GL_COPY_WRITE_BUFFER, dest->mName);
    // Three routes: between two GL buffers the copy stays on the GPU, from GL to staging it is
    // read back, and from staging updateBuffer() handles either kind of destination. The read back
    // waits for the GPU.
    mGl.CopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, sourceOffset, destOffset, size);
  } else if (source->mName) {
    mGl.BindBuffer(GL_COPY_READ_BUFFER, source->mName);
    mGl.GetBufferSubData(GL_COPY_READ_BUFFER, sourceOffset, size, dest->mShadow.data() + destOffset);
  } else {
    updateBuffer(dest, destOffset, source->mShadow.data() + sourceOffset, size);
  }
}

// Writes a box of texels into one mip and layer. x, y, w and h are in texels even for block
// formats, where x and y must lie on block edges. The pitches describe the caller's data, not the
// texture.
void Renderer::uploadSub(TextureRec* t, u32 mip, u32 layer, u32 x, u32 y, u32 z, u32 w, u32 h, u32 d, const u8* data,
                         u32 rowPitch, u32 depthPitch) {
  settle(t);
  const FormatGl& f = *t->mpFormat;
  if (!t->mName) {  // staging memory
    const bool block = f.mKind == Kind::kCompressed;
    // Block formats are addressed in blocks of 4x4 texels, and a partial block counts as a whole
    // one: x 8 and w 10 become first block 2 and 3 blocks across.
    const u32 size = f.mSize, x0 = block ? x / 4 : x, y0 = block ? y / 4 : y;
    const u32 cols = block ? (w + 3) / 4 : w, rows = block ? (h + 3) / 4 : h;
    std::vector<u8>& mem = t->mCpu[layer * t->mDesc.mMipLevels + mip];
    const u32 pitch = t->rowPitch(mip), slice = pitch * t->rowCount(mip);
    for (u32 k = 0; k < d; ++k)
      for (u32 r = 0; r < rows; ++r)
        std::memcpy(&mem[size_t(z + k) * slice + size_t(y0 + r) * pitch + size_t(x0) * size],
                    data + size_t(k) * depthPitch + size_t(r) * rowPitch, size_t(cols) * size);
    return;
  }
  bindScratch(t->mTarget, t->mName);
  const bool layered = t->mTarget != GL_TEXTURE_2D && t->mTarget != GL_TEXTURE_CUBE_MAP;
  const GLenum target2D = t->mTarget == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + layer : t->mTarget;
  // GL uses one coordinate for both the depth of a 3D texture and the layer of an array.
  const GLint zOffset = GLint(t->mTarget == GL_TEXTURE_3D ? z : layer);
  std::vector<u8> packed;
  if (f.mKind == Kind::kCompressed) {
    const u32 cols = (w + 3) / 4, rows = (h + 3) / 4;
    if (t->mDecoded) {
      // Without S3TC: decoded to RGBA8 here, texel rows of the whole blocks.
      const u32 pw = cols * 4, ph = rows * 4;
      // Room for whole blocks: a 6x6 level decodes into 8x8 texels. The row length set below tells
      // GL the rows are 8 texels wide, and it takes the first 6 of each.
      packed.resize(size_t(pw) * ph * 4 * d);
      for (u32 k = 0; k < d; ++k)
        for (u32 by = 0; by < rows; ++by)
          for (u32 bx = 0; bx < cols; ++bx) {
            u8 texels[64];
            decodeBlock(f.mFormat, data + size_t(k) * depthPitch + size_t(by) * rowPitch + size_t(bx) * f.mSize, texels);
            // A block decodes to 16 texels of 4 bytes, so each of its four rows is 16 bytes,
            // copied to its place in the wide image.
            for (u32 ty = 0; ty < 4; ++ty)
              std::memcpy(&packed[((size_t(k) * ph + by * 4 + ty) * pw + bx * 4) * 4], texels + 16 * ty, 16);
          }
      setUnpack(GLint(pw), GLint(ph));
      if (layered)
        mGl.TexSubImage3D(t->mTarget, GLint(mip), GLint(x), GLint(y), zOffset, GLsizei(w), GLsizei(h), GLsizei(d),
                          GL_RGBA, GL_UNSIGNED_BYTE, packed.data());
      else
        mGl.TexSubImage2D(target2D, GLint(mip), GLint(x), GLint(y), GLsizei(w), GLsizei(h), GL_RGBA, GL_UNSIGNED_BYTE,
                          packed.data());
      return;
    }
    // GL 3.3 has no row length for compressed uploads: rows are repacked.
    const u32 rowBytes = cols * f.mSize;
    const u8* src = data;
    // Data that already lies without gaps is passed on as it is. The slice pitch matters only when
    // there is more than one slice.
    if (rowPitch != rowBytes || (d > 1 && depthPitch != rowBytes * rows)) {
      packed.resize(size_t(rowBytes) * rows * d);
      for (u32 k = 0; k < d; ++k)
        for (u32 r = 0; r < rows; ++r)
          std::memcpy(&packed[(size_t(k) * rows + r) * rowBytes], data + size_t(k) * depthPitch + size_t(r) * rowPitch,
                      rowBytes);
      src = packed.data();
    }
    const GLsizei bytes = GLsizei(rowBytes * rows * d);
    if (layered)
      mGl.CompressedTexSubImage3D(t->mTarget, GLint(mip), GLint(x), GLint(y), zOffset, GLsizei(w), GLsizei(h),
                                  GLsizei(d), f.mInternal, bytes, src);
    else
      mGl.CompressedTexSubImage2D(target2D, GLint(mip), GLint(x), GLint(y), GLsizei(w), GLsizei(h), f.mInternal, bytes, src);
    return;
  }
  const u8* src = data;
  u32 pitch = rowPitch, slicePitch = depthPitch;
  const bool depthStencil = f.mClient == GL_DEPTH_STENCIL;
  // GL gives the row length in whole texels and the image height in whole rows. With 4-byte texels
  // a pitch of 64 is a row length of 16, while a pitch of 42 cannot be expressed and is repacked.
  if (rowPitch % f.mSize || (d > 1 && depthPitch % rowPitch) || depthStencil) {
    // Pitches GL cannot express, and 24_8 texels, are repacked.
    pitch = w * f.mSize;
    slicePitch = pitch * h;
    packed.resize(size_t(slicePitch) * d);
    for (u32 k = 0; k < d; ++k)
      for (u32 r = 0; r < h; ++r)
        std::memcpy(&packed[size_t(k) * slicePitch + size_t(r) * pitch], data + size_t(k) * depthPitch + size_t(r) * rowPitch,
                    pitch);
    if (depthStencil)
      for (size_t i = 0; i + 4 <= packed.size(); i += 4) {
        u32 v;
        std::memcpy(&v, &packed[i], 4);
        v = depthStencilToGl(v);
        std::memcpy(&packed[i], &v, 4);
      }
    src = packed.data();
  }
  // A row length of its own only when the rows are not packed (the packed
  // path is the driver's fast one).
  setUnpack(pitch == w * f.mSize ? 0 : GLint(pitch / f.mSize), d > 1 ? GLint(slicePitch / pitch) : 0);
  if (layered)
    mGl.TexSubImage3D(t->mTarget, GLint(mip), GLint(x), GLint(y), zOffset, GLsizei(w), GLsizei(h), GLsizei(d), f.mClient,
                      f.mType, src);
  else
    mGl.TexSubImage2D(target2D, GLint(mip), GLint(x), GLint(y), GLsizei(w), GLsizei(h), f.mClient, f.mType, src);
}

// The scratch unit is 47 or above: on a driver with just 48 units it is also
// the last draw unit, and a bind here makes that unit's bind unknown.
void Renderer::bindScratch(GLenum target, GLuint name) {
  if (mActiveUnit != mScratchUnit) mGl.ActiveTexture(GL_TEXTURE0 + GLenum(mScratchUnit));
  mActiveUnit = mScratchUnit;
  // A texture already bound on the unit is not bound again, which saves a call when several levels
  // of one texture are uploaded in a row.
  if (mScratchTexture != name || mScratchTarget != target) mGl.BindTexture(target, name);
  mScratchTexture = name;
  mScratchTarget = target;
  // When the scratch unit lies in the range that draws use, its record there is marked unknown, so
  // the next draw that needs the unit binds its own texture.
  if (mScratchUnit < GLint(kStageCount * kSlotCount)) mAppliedTexture[mScratchUnit] = ~0u;
}

// Left as the last upload set it: only uploads read the unpack layout
// (compressed ones ignore the row length without a block size), and a row
// length of 0 is set again by the next upload of packed rows.
void Renderer::setUnpack(GLint rowLength, GLint imageHeight) {
  // The two members mirror GL's unpack state. A change to these parameters made elsewhere would
  // leave the mirror wrong and later uploads with the wrong layout.
  if (rowLength != mUnpackRowLength) mGl.PixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
  if (imageHeight != mUnpackImageHeight) mGl.PixelStorei(GL_UNPACK_IMAGE_HEIGHT, imageHeight);
  mUnpackRowLength = rowLength;
  mUnpackImageHeight = imageHeight;
}

// A whole subresource in D3D's packed layout.
void Renderer::readSub(TextureRec* t, u32 sub, std::vector<u8>* out) {
  settle(t);
  const u32 mip = sub % t->mDesc.mMipLevels, layer = sub / t->mDesc.mMipLevels;
  const size_t slice = size_t(t->rowPitch(mip)) * t->rowCount(mip);
  if (!t->mName) {
    *out = t->mCpu[sub];
    return;
  }
  const FormatGl& f = *t->mpFormat;
  // glGetTexImage returns all layers of an array at once, so the whole level is read and the
  // wanted layer cut out. Cube faces can be read one at a time through their own target.
  const bool layered = t->mTarget == GL_TEXTURE_2D_ARRAY;
  const size_t layers = layered ? t->mDesc.mArraySize : 1;
  std::vector<u8> all(slice * t->depth(mip) * layers);
  bindScratch(t->mTarget, t->mName);
  const GLenum target = t->mTarget == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + layer : t->mTarget;
  if (f.mKind == Kind::kCompressed && !t->mDecoded) mGl.GetCompressedTexImage(target, GLint(mip), all.data());
  else if (!t->mDecoded) mGl.GetTexImage(target, GLint(mip), f.mClient, f.mType, all.data());
  // With a slice of 256 bytes, layer 3 starts at byte 768. For other targets the data read is the
  // answer itself.
  const size_t first = layered ? layer * slice : 0;
  out->assign(all.begin() + std::ptrdiff_t(first), all.begin() + std::ptrdiff_t(first + slice * t->depth(mip)));
  if (f.mClient == GL_DEPTH_STENCIL)
    for (size_t i = 0; i + 4 <= out->size(); i += 4) {
      u32 v;
      std::memcpy(&v, &(*out)[i], 4);
      // Turns each texel back into D3D's layout, undoing what uploadSub() did with
      // depthStencilToGl().
      v = depthStencilFromGl(v);
      std::memcpy(&(*out)[i], &v, 4);
    }
}

void Renderer::copyTexture(TextureRec* dest, u32 destSub, u32 x, u32 y, u32 z, TextureRec* source, u32 sourceSub,
                           const Box& box) {
  // Both sides are settled. The destination needs it too, since a copy may cover only part of it
  // and the rest has to show the cleared value.
  settle(dest);
  settle(source);
  const u32 dMip = destSub % dest->mDesc.mMipLevels, dLayer = destSub / dest->mDesc.mMipLevels;
  const u32 sMip = sourceSub % source->mDesc.mMipLevels;
  const u32 w = box.mRight - box.mLeft, h = box.mBottom - box.mTop, d = box.mBack - box.mFront;
  const FormatGl& f = *source->mpFormat;
  // A blit needs both sides in GL with the same internal format, uncompressed, and a single slice
  // outside any 3D texture. Staging textures have no GL name and so take the route through memory.
  const bool blit = dest->mName && source->mName && f.mKind != Kind::kCompressed && d == 1 &&
                    source->mTarget != GL_TEXTURE_3D && dest->mTarget != GL_TEXTURE_3D &&
                    dest->mpFormat->mInternal == f.mInternal;
  if (blit) {
    mGl.Disable(GL_SCISSOR_TEST);
    mGl.ColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    mGl.DepthMask(GL_TRUE);
    mGl.StencilMaskSeparate(GL_FRONT_AND_BACK, 0xFF);
    // Both framebuffers are fetched before either is bound, because fboFor() binds a newly made
    // one for reading and drawing and would undo an earlier bind.
    const GLuint read = fboForSub(source, sourceSub);
    const GLuint draw = fboForSub(dest, destSub);
    mGl.BindFramebuffer(GL_READ_FRAMEBUFFER, read);
    mGl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, draw);
    const GLbitfield mask = f.mKind == Kind::kDepth
                                ? (f.mClient == GL_DEPTH_STENCIL ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : GL_DEPTH_BUFFER_BIT)
                                : GL_COLOR_BUFFER_BIT;
    // Source and destination rectangles are the same size, so nothing is scaled. GL also requires
    // GL_NEAREST for depth and stencil.
    mGl.BlitFramebuffer(GLint(box.mLeft), GLint(box.mTop), GLint(box.mRight), GLint(box.mBottom), GLint(x), GLint(y),
                        GLint(x + w), GLint(y + h), mask, GL_NEAREST);
    restoreAfterClear();
    return;
  }
  // Everything else goes through memory: read the source, write the region.
  std::vector<u8> bytes;
  readSub(source, sourceSub, &bytes);
  const bool block = f.mKind == Kind::kCompressed;
  const u32 pitch = source->rowPitch(sMip), slice = pitch * source->rowCount(sMip);
  // Byte position of the box's first texel or block. With 8-byte blocks and a pitch of 128, a box
  // at left 8 and top 4 starts at 1 * 128 + 2 * 8 = 144.
  const size_t at = size_t(box.mFront) * slice + size_t(block ? box.mTop / 4 : box.mTop) * pitch +
                    size_t(block ? box.mLeft / 4 : box.mLeft) * f.mSize;
  // The source's own pitches are passed, so only the box's part of each row is taken. uploadSub()
  // writes to staging memory or to GL, whichever the destination is.
  uploadSub(dest, dMip, dLayer, x, y, z, w, h, d, bytes.data() + at, pitch, slice);
}

void Renderer::updateTexture(TextureRec* t, u32 sub, const Box& box, const void* data, u32 rowPitch, u32 depthPitch) {
  settle(t);
  const u32 mip = sub % t->mDesc.mMipLevels, layer = sub / t->mDesc.mMipLevels;
  uploadSub(t, mip, layer, box.mLeft, box.mTop, box.mFront, box.mRight - box.mLeft, box.mBottom - box.mTop,
            box.mBack - box.mFront, static_cast<const u8*>(data), rowPitch, depthPitch);
}

void Renderer::resolve(TextureRec* dest, u32 destSub, TextureRec* source, u32 sourceSub) {
  settle(dest);
  settle(source);
  mGl.Disable(GL_SCISSOR_TEST);
  mGl.ColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // Fetched in pairs before binding, for the same reason as in copyTexture().
  const GLuint read = fboForSub(source, sourceSub);
  const GLuint draw = fboForSub(dest, destSub);
  mGl.BindFramebuffer(GL_READ_FRAMEBUFFER, read);
  mGl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, draw);
  const GLint w = GLint(source->width(0)), h = GLint(source->height(0));
  // Blitting from a multisampled framebuffer to a single-sampled one is what makes GL combine the
  // samples. That works only between rectangles of equal size, so the same one is given for both
  // sides.
  mGl.BlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  restoreAfterClear();
}

// ---- Queries and present

void Renderer::beginQuery(QueryRec* q) {
  // Other query types have no beginning. They mark a point in the command stream, which endQuery()
  // sets.
  if (q->mType != kQueryOcclusion) return;
  mGl.BeginQuery(GL_SAMPLES_PASSED, q->mName);
  q->mBegun = true;
  q->mEnded = false;
  q->mUncounted = false;
  // Lets draw() mark the query when it leaves a draw unrasterised, and lets deleteQuery() and
  // endQuery() drop the pointer again.
  mpCountingQuery = q;
}

void Renderer::endQuery(QueryRec* q) {
  if (q->mType == kQueryOcclusion) {
    if (q->mBegun) mGl.EndQuery(GL_SAMPLES_PASSED);
    if (mpCountingQuery == q) mpCountingQuery = nullptr;
  } else {
    // A query can be ended again without its result having been read, so the old fence is released
    // before a new one takes its place.
    if (q->mFence) mGl.DeleteSync(q->mFence);
    q->mFence = mGl.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  }
  q->mBegun = false;
  q->mEnded = true;
}

Result Renderer::queryData(QueryRec* q, void* data, u32 size) {
  // A result of 1 means no answer yet. It is returned both for a query that has not been ended and
  // for one the GPU is still working on, and the caller is expected to ask again.
  if (!q->mEnded) return 1;
  if (q->mType == kQueryOcclusion) {
    GLint ready = 0;
    mGl.GetQueryObjectiv(q->mName, GL_QUERY_RESULT_AVAILABLE, &ready);
    if (!ready) {
      mGl.Flush();  // as GetData without its do-not-flush flag: the answer comes
      return 1;
    }
    GLuint64 samples = 0;
    mGl.GetQueryObjectui64v(q->mName, GL_QUERY_RESULT, &samples);
    // A count of skipped draws answers as no count at all (every bit of the
    // low word set, which a reader of the count passes over).
    if (q->mUncounted) samples = 0xFFFFFFFFu;
    // The answer is written only when the caller's size matches exactly. With a null pointer or
    // another size the call still says whether the result is ready.
    if (data && size == 8) std::memcpy(data, &samples, 8);
    return kOk;
  }
  // A timeout of 0 makes this a poll and not a wait. The flush bit sends the fence to the GPU,
  // without which repeated polls might never see it signalled.
  const GLenum status = mGl.ClientWaitSync(q->mFence, GL_SYNC_FLUSH_COMMANDS_BIT, 0);
  if (status != GL_ALREADY_SIGNALED && status != GL_CONDITION_SATISFIED) return 1;
  if (data && size == 4) {
    const u32 yes = 1;
    std::memcpy(data, &yes, 4);
  }
  return kOk;
}

// A synced present shows at most one frame per `interval` refreshes. A driver
// with no vertical blank to wait for (a software one, a virtual display)
// returns from the swap at once: the rest of the period is slept here, so
// that the "VSYNC" setting holds there too. Where the swap waited for the
// blank, nothing is left to sleep.
void Renderer::paceSwap(void* window, u32 interval) {
  const u64 now = u64(std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count());
  if (interval == 0) {
    // Forgets the last swap, so the first synced present after an unsynced stretch is not held
    // back by an old time.
    mLastSwapNanos = 0;
    return;
  }
  SDL_DisplayMode mode = {};
  const int index = SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(window));
  // 60 stands in when the display or its rate cannot be found, which also keeps the division below
  // from dividing by zero.
  const int hz = index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0 && mode.refresh_rate > 0
                     ? mode.refresh_rate
                     : 60;
  // One refresh at 60 Hz is 16,666,666 ns and an interval of 2 doubles the wait. Multiplying
  // before dividing keeps the precision.
  const u64 period = u64(interval) * 1'000'000'000ull / u64(hz);
  const u64 due = mLastSwapNanos + period;
  if (mLastSwapNanos && now < due && due - now <= period) {
    std::this_thread::sleep_for(std::chrono::nanoseconds(due - now));
    // Records the time the frame was due and not the time the sleep ended, so an overlong sleep
    // does not push back every later frame. A frame that comes late restarts the schedule at its
    // own time, and no run of short frames follows to catch up.
    mLastSwapNanos = due;
  } else {
    mLastSwapNanos = now;
  }
}

Result Renderer::present(TextureRec* backBuffer, u32 interval, bool capture, std::vector<u8>* captured) {
  settle(backBuffer);
  auto* window = static_cast<SDL_Window*>(mShared.mpWindow);
  const GLint w = GLint(backBuffer->width(0)), h = GLint(backBuffer->height(0));
  mGl.BindFramebuffer(GL_READ_FRAMEBUFFER, fboForSub(backBuffer, 0));
  if (capture) {
    // The capture is taken from the back buffer at its own size, before any scaling to the window,
    // as RGBA bytes with the top row first.
    captured->resize(size_t(w) * size_t(h) * 4);
    mGl.ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, captured->data());
  }
  int dw = 0, dh = 0;
  // The size in pixels, which can differ from the window's size in points on a high-density
  // display.
  SDL_GL_GetDrawableSize(window, &dw, &dh);
  mGl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  mGl.Disable(GL_SCISSOR_TEST);
  // The back buffer's values go to the window as they are stored. With conversion left on, the
  // blit could encode them for an sRGB window framebuffer.
  mGl.Disable(GL_FRAMEBUFFER_SRGB);
  mGl.ColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // Targets hold rows top-down; the window's first row is its bottom one.
  mGl.BlitFramebuffer(0, 0, w, h, 0, dh, dw, 0, GL_COLOR_BUFFER_BIT, dw == w && dh == h ? GL_NEAREST : GL_LINEAR);
  mGl.Enable(GL_FRAMEBUFFER_SRGB);
  if (interval != mSwapInterval) {
    mSwapInterval = interval;
    // The driver is asked for one refresh at most, and paceSwap() adds the wait for longer
    // intervals. A refusal is only counted, since paceSwap() holds the rate in that case too.
    if (SDL_GL_SetSwapInterval(interval ? 1 : 0) != 0) ++mCounters.mSwapIntervalRefused;
  }
  SDL_GL_SwapWindow(window);
  // True when no draw since the last present was left out because rasterising was off. The flag is
  // cleared for the next frame.
  mCounters.mPresentedWhole = !mUnrasterisedSincePresent;
  mUnrasterisedSincePresent = false;
  paceSwap(window, interval);
  if (!kCheckEveryCall) checkError("in the frame");
  restoreAfterClear();
  return kOk;
}

void Renderer::flush() { mGl.Flush(); }

}  // namespace gpu::gl
