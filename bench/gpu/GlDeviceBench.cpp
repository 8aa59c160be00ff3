// The GL backend (its GL thread and command ring included) beside a
// hand-written minimal GL loop on its own context doing the same work: 20,000
// draws per frame with a state change on every 20th, and 1024 x 1024 RGBA8 and
// BC1 uploads, into one texture from one source again and again, and (shown
// without a goal) into eight textures in turn from eight sources. The draws are of one-pixel triangles, so that what is measured
// is the cost of a draw to the backend and the driver, not rasterisation. Each
// timed run ends with a fence wait on both sides: work still queued for our GL
// thread is paid for. Before any timing both sides draw a frame and upload once
// and must give the same pixels and texels. Runs on Xvfb with Mesa's llvmpipe.
#include <SDL.h>
#include <GL/glcorearb.h>
#include <GL/glext.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/common/BenchRatio.h"
#include "platform/gpu/GlDevice.h"
#include "tools/shaderpack/GlBlobWriter.h"

namespace {

using namespace gpu;

// 20,000 draws with a change on every 20th give 1,000 blend changes per frame. kUploadSize has to
// stay a multiple of 4, because the BC1 sizes and pitches below are worked out in whole 4 x 4
// blocks.
constexpr u32 kDrawsPerFrame = 20000, kChangeEvery = 20, kTarget = 64, kUploadSize = 1024;
// The streamed uploads: distinct textures, each from its own bytes (32 MiB of
// each in all), as a stage load streams its textures.
constexpr u32 kStreamTextures = 8;

// Both sides build their vertex shader from this one text. It passes the position through without
// a transform, so kTriangle has to be given in clip space already.
const char* const kVertexSource =
    "#version 330 core\n"
    "layout(location = 0) in vec2 aPosition;\n"
    "void main() { gl_Position = vec4(aPosition, 0.0, 1.0); }\n";
// The alpha of 0.5 gives the blended draws real work. Blending this colour over itself changes
// nothing: red is 0.5 * 0.5 + 0.5 * 0.5 = 0.5, so the pixel settles at the shader's own colour.
const char* const kPixelSource =
    "#version 330 core\n"
    "out vec4 oColour;\n"
    "void main() { oColour = vec4(0.5, 0.25, 1.0, 0.5); }\n";
// A triangle over the centre of one pixel of the target (column 16, row 16
// from the top in the device's convention), clockwise: a pixel is 2/64 of the
// clip space; the corner sits 0.4 pixel below and left of the centre, the legs
// are one pixel long.
constexpr f32 kPixel = 2.0f / f32(kTarget), kCentreX = -1.0f + 16.5f * kPixel, kCentreY = 1.0f - 16.5f * kPixel;
// Three x, y pairs, 8 bytes per vertex. In pixels from the centre they are (-0.4, -0.4), (-0.4,
// 0.6) and (0.6, -0.4). The long edge is the line x + y = 0.2, so the centre at (0, 0) lies
// inside, while the neighbouring centres, a whole pixel away, lie outside.
const f32 kTriangle[6] = {kCentreX - 0.4f * kPixel, kCentreY - 0.4f * kPixel, kCentreX - 0.4f * kPixel,
                          kCentreY + 0.6f * kPixel, kCentreX + 0.6f * kPixel, kCentreY - 0.4f * kPixel};
// Both targets start each frame from this colour.
const f32 kClearColour[4] = {0.0f, 0.125f, 0.25f, 1.0f};

// ---- Ours
struct Ours {
  Factory* mpFactory = nullptr;
  Device* mpDevice = nullptr;
  Texture* mpTargetTexture = nullptr;
  RenderTargetView* mpTarget = nullptr;
  // Index 0 leaves blending off and index 1 turns it on; frame() picks between them with the low
  // bit of the group number.
  BlendState* mpBlend[2] = {};
  Texture* mpRgba = nullptr;
  Texture* mpStream[kStreamTextures] = {};
  Texture* mpBc1 = nullptr;
  // An event query used again by every finish(). One wait has to be over before the next begins,
  // which holds because finish() does not return earlier.
  Query* mpFence = nullptr;
  InputLayout* mpLayout = nullptr;
  Buffer* mpVertices = nullptr;
  VertexShader* mpVs = nullptr;
  PixelShader* mpPs = nullptr;

  // Creates what the timed runs use, so that no creation falls inside a timing. It gives up at
  // once if there is no factory or device, or if glControl yields nothing for the device.
  bool start() {
    if (failed(createFactory(&mpFactory)) || failed(mpFactory->createDevice(nullptr, 0, &mpDevice)) ||
        !glControl(mpDevice))
      return false;
    // One descriptor serves all the textures and is changed between the calls, so the order
    // counts: the target, the RGBA8 texture and the streamed ones are made before the format turns
    // to BC1, and the upload size and bind flag carry over to that last one.
    TextureDesc t;
    t.mWidth = t.mHeight = kTarget;
    t.mFormat = kFormatR8G8B8A8Unorm;
    t.mBindFlags = kBindRenderTarget;
    mpDevice->createTexture(Dimension::kTexture2D, t, nullptr, &mpTargetTexture);
    mpDevice->createRenderTargetView(mpTargetTexture, nullptr, &mpTarget);
    t.mWidth = t.mHeight = kUploadSize;
    t.mBindFlags = kBindShaderResource;
    mpDevice->createTexture(Dimension::kTexture2D, t, nullptr, &mpRgba);
    // The loop variable is a reference to the pointer, so each new texture lands in mpStream
    // itself and not in a copy.
    for (Texture*& stream : mpStream) mpDevice->createTexture(Dimension::kTexture2D, t, nullptr, &stream);
    t.mFormat = kFormatBC1Unorm;
    mpDevice->createTexture(Dimension::kTexture2D, t, nullptr, &mpBc1);
    BlendDesc b;
    mpDevice->createBlendState(b, &mpBlend[0]);
    b.mBlendEnable[0] = true;
    // The factors have to do the same as the GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA pair in
    // Reference::frame, or the two sides would no longer draw the same thing.
    b.mSrcBlend = 5, b.mDestBlend = 6;
    mpDevice->createBlendState(b, &mpBlend[1]);
    mpDevice->createQuery(kQueryEvent, &mpFence);
    glBlobWriter::Blob vs;
    vs.stage = glBlobWriter::kVertex;
    vs.technique = "tBenchDraw";
    // The semantic name and index are the ones the InputElement below gives. The layout is created
    // from this blob's bytes, so the two have to be changed together.
    vs.inputs = {{"POSITION", 0, 0}};
    vs.source = kVertexSource;
    const std::vector<u8> vsBytes = glBlobWriter::build(vs);
    glBlobWriter::Blob ps;
    ps.stage = glBlobWriter::kPixel;
    ps.technique = "tBenchDraw";
    ps.source = kPixelSource;
    const std::vector<u8> psBytes = glBlobWriter::build(ps);
    mpDevice->createVertexShader(vsBytes.data(), u32(vsBytes.size()), &mpVs);
    mpDevice->createPixelShader(psBytes.data(), u32(psBytes.size()), &mpPs);
    // Two floats per vertex, which agrees with the vec2 in the shader, the pairs in kTriangle and
    // the stride of 8 in frame().
    const InputElement e = {"POSITION", 0, kFormatR32G32Float, 0, 0, 0, 0};
    mpDevice->createInputLayout(&e, 1, vsBytes.data(), u32(vsBytes.size()), &mpLayout);
    BufferDesc bd;
    bd.mByteWidth = sizeof(kTriangle);
    bd.mBindFlags = kBindVertexBuffer;
    mpDevice->createBuffer(bd, kTriangle, &mpVertices);
    return mpTarget && mpRgba && mpBc1 && mpVs && mpPs && mpLayout && mpVertices;
  }
  // Sets its whole state anew each frame and then issues the draws. The time of a frame runs up to
  // the end of finish(), so it holds the execution of the draws and not just their recording.
  void frame() {
    Context& c = mpDevice->getContext();
    c.setRenderTargets(1, &mpTarget, nullptr);
    c.clearRenderTargetView(mpTarget, kClearColour);
    Viewport vp;
    vp.mWidth = vp.mHeight = kTarget;
    c.setViewports(1, &vp);
    const u32 stride = 8, offset = 0;
    c.setInputLayout(mpLayout);
    c.setVertexBuffers(0, 1, &mpVertices, &stride, &offset);
    c.setVertexShader(mpVs);
    c.setPixelShader(mpPs);
    c.setTopology(kTopologyTriangleList);
    const f32 factor[4] = {1, 1, 1, 1};
    for (u32 i = 0; i < kDrawsPerFrame; ++i) {
      // Draws 0 to 19 use state 0, draws 20 to 39 state 1, draws 40 to 59 state 0 again. The last
      // group is number 999, which is odd, so a frame ends with blending on and the next one
      // begins with a real change.
      if (i % kChangeEvery == 0) c.setBlendState(mpBlend[(i / kChangeEvery) & 1], factor, 0xFFFFFFFFu);
      c.draw(3, 0);
    }
    finish();
  }
  // Ends the event query behind the work issued so far and polls until the device reports it as
  // reached. The loop spins without sleeping, so that no wake-up delay is added to the measured
  // time.
  void finish() {
    Context& c = mpDevice->getContext();
    c.end(mpFence);
    u32 done = 0;
    // The return code decides, not the value written to done; the 4 is the size of done in bytes.
    while (c.getData(mpFence, &done, 4, 0) != kOk) {
    }
  }
  // A texture's first level as the device holds it, through a staging copy.
  std::vector<u8> read(Texture* texture, u32 rowBytes, u32 rows) {
    // Starts from the texture's own descriptor, so size and format match what copyResource is
    // given; just the usage, the binding and the CPU access differ.
    TextureDesc t = texture->getDesc();
    t.mUsage = kUsageStaging;
    t.mBindFlags = 0;
    t.mCpuAccess = kCpuRead;
    Texture* staging = nullptr;
    std::vector<u8> out;
    // A failure here or in map gives an empty vector. The callers compare with data that is not
    // empty, so a failed read counts as a difference.
    if (failed(mpDevice->createTexture(Dimension::kTexture2D, t, nullptr, &staging))) return out;
    Context& c = mpDevice->getContext();
    c.copyResource(staging, texture);
    Mapped m;
    if (c.map(staging, 0, kMapRead, 0, &m) == kOk) {
      for (u32 r = 0; r < rows; ++r) {
        // Mapped rows lie mRowPitch apart, which may be more than rowBytes. Copying row by row
        // drops the padding, so the result can be compared with the tightly packed source. For BC1
        // a row is a row of blocks: 256 rows of 2,048 bytes.
        const u8* row = static_cast<const u8*>(m.mpData) + size_t(r) * m.mRowPitch;
        out.insert(out.end(), row, row + rowBytes);
      }
      c.unmap(staging, 0);
    }
    staging->release();
    return out;
  }
  // Releases the objects made from the device first, then the device, then the factory that made
  // it. Null entries are skipped. The pointers are not cleared, so this is to be called once.
  void stop() {
    Object* all[] = {mpTarget, mpTargetTexture, mpBlend[0], mpBlend[1], mpRgba, mpBc1,
                     mpFence, mpLayout, mpVertices, mpVs, mpPs};
    for (Object* o : all)
      if (o) o->release();
    for (Texture* stream : mpStream)
      if (stream) stream->release();
    if (mpDevice) mpDevice->release();
    if (mpFactory) mpFactory->release();
  }
};

// ---- The reference: plain GL on a context of its own.
struct Reference {
  SDL_Window* mpWindow = nullptr;
  SDL_GLContext mContext = nullptr;
// The list of GL entry points, expanded twice: once into members and once into the loads in
// start(). A function added here gets both. The names leave out the "gl" prefix, which the loader
// puts in front again.
#define GW_BENCH_GL(X)                                                                                              \
  X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers) X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                         \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D) X(PFNGLGENTEXTURESPROC, GenTextures)                       \
  X(PFNGLBINDTEXTUREPROC, BindTexture) X(PFNGLTEXIMAGE2DPROC, TexImage2D) X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)   \
  X(PFNGLCOMPRESSEDTEXIMAGE2DPROC, CompressedTexImage2D)                                                            \
  X(PFNGLCOMPRESSEDTEXSUBIMAGE2DPROC, CompressedTexSubImage2D) X(PFNGLTEXPARAMETERIPROC, TexParameteri)             \
  X(PFNGLVIEWPORTPROC, Viewport) X(PFNGLCREATESHADERPROC, CreateShader) X(PFNGLSHADERSOURCEPROC, ShaderSource)      \
  X(PFNGLCOMPILESHADERPROC, CompileShader) X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                 \
  X(PFNGLATTACHSHADERPROC, AttachShader) X(PFNGLLINKPROGRAMPROC, LinkProgram) X(PFNGLUSEPROGRAMPROC, UseProgram)    \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays) X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                         \
  X(PFNGLGENBUFFERSPROC, GenBuffers) X(PFNGLBINDBUFFERPROC, BindBuffer) X(PFNGLBUFFERDATAPROC, BufferData)          \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                                                              \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray) X(PFNGLENABLEPROC, Enable)                           \
  X(PFNGLDISABLEPROC, Disable) X(PFNGLBLENDFUNCPROC, BlendFunc) X(PFNGLDRAWARRAYSPROC, DrawArrays)                  \
  X(PFNGLFENCESYNCPROC, FenceSync) X(PFNGLCLIENTWAITSYNCPROC, ClientWaitSync) X(PFNGLDELETESYNCPROC, DeleteSync)    \
  X(PFNGLPIXELSTOREIPROC, PixelStorei) X(PFNGLCLEARBUFFERFVPROC, ClearBufferfv) X(PFNGLREADPIXELSPROC, ReadPixels) \
  X(PFNGLGETTEXIMAGEPROC, GetTexImage) X(PFNGLGETCOMPRESSEDTEXIMAGEPROC, GetCompressedTexImage)
#define GW_BENCH_MEMBER(type, name) type name = nullptr;
  GW_BENCH_GL(GW_BENCH_MEMBER)
#undef GW_BENCH_MEMBER
  GLuint mRgba = 0, mBc1 = 0, mStream[kStreamTextures] = {};

  // Leaves the context current on the calling thread, with the framebuffer, viewport, program and
  // vertex array bound. frame() binds none of them again, so code that changes one of these on
  // this context has to restore it.
  bool start() {
    // SDL reads these attributes when the window and the context are created, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
    mpWindow = SDL_CreateWindow("reference", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!mpWindow || !(mContext = SDL_GL_CreateContext(mpWindow))) return false;
    SDL_GL_MakeCurrent(mpWindow, mContext);
// The return sits inside the macro, so the first entry point that cannot be found ends start()
// with false.
#define GW_BENCH_LOAD(type, name)                                                   \
  name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));                 \
  if (!name) return false;
    GW_BENCH_GL(GW_BENCH_LOAD)
#undef GW_BENCH_LOAD
    GLuint target = 0, fbo = 0, vao = 0, vbo = 0;
    GenTextures(1, &target);
    BindTexture(GL_TEXTURE_2D, target);
    TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTarget, kTarget, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The texture has one level, while GL's default maximum level is 1000 and would call for a
    // full mip chain.
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    GenFramebuffers(1, &fbo);
    // GL_FRAMEBUFFER binds for drawing and for reading, so the ReadPixels in readTarget() takes
    // its pixels from this same target.
    BindFramebuffer(GL_FRAMEBUFFER, fbo);
    FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    Viewport(0, 0, kTarget, kTarget);
    const GLuint program = CreateProgram();
    for (auto [type, text] : {std::pair{GL_VERTEX_SHADER, kVertexSource}, std::pair{GL_FRAGMENT_SHADER, kPixelSource}}) {
      const GLuint s = CreateShader(type);
      ShaderSource(s, 1, &text, nullptr);
      CompileShader(s);
      AttachShader(program, s);
    }
    LinkProgram(program);
    UseProgram(program);
    GenVertexArrays(1, &vao);
    // A core profile context has no default vertex array to draw with, so one has to be bound
    // before the attribute is set up.
    BindVertexArray(vao);
    GenBuffers(1, &vbo);
    BindBuffer(GL_ARRAY_BUFFER, vbo);
    BufferData(GL_ARRAY_BUFFER, sizeof(kTriangle), kTriangle, GL_STATIC_DRAW);
    // The attribute remembers the buffer bound to GL_ARRAY_BUFFER at this call, so BindBuffer has
    // to come first. The null pointer means offset 0 in that buffer.
    VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
    EnableVertexAttribArray(0);
    PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GenTextures(1, &mRgba);
    BindTexture(GL_TEXTURE_2D, mRgba);
    // With null data this just allocates the storage. The timed uploads then replace the contents
    // through TexSubImage2D and do not pay for a new allocation.
    TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kUploadSize, kUploadSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    GenTextures(kStreamTextures, mStream);
    for (GLuint stream : mStream) {
      BindTexture(GL_TEXTURE_2D, stream);
      TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kUploadSize, kUploadSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    GenTextures(1, &mBc1);
    BindTexture(GL_TEXTURE_2D, mBc1);
    // A BC1 block takes 8 bytes for 16 texels, half a byte each, so the level is 1024 * 1024 / 2 =
    // 524,288 bytes.
    CompressedTexImage2D(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, kUploadSize, kUploadSize, 0,
                         kUploadSize * kUploadSize / 2, nullptr);
    return true;
  }
  void frame() {
    ClearBufferfv(GL_COLOR, 0, kClearColour);
    for (u32 i = 0; i < kDrawsPerFrame; ++i) {
      if (i % kChangeEvery == 0) {
        // The same grouping as in Ours::frame: odd groups blend, even ones do not. The first draw
        // of a frame always sets the state, so nothing left from the frame before reaches the
        // draws.
        if ((i / kChangeEvery) & 1) {
          Enable(GL_BLEND);
          BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        } else {
          Disable(GL_BLEND);
          BlendFunc(GL_ONE, GL_ZERO);
        }
      }
      DrawArrays(GL_TRIANGLES, 0, 3);
    }
    finish();
  }
  void finish() {
    GLsync fence = FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // The flush bit makes sure the fence is on its way to the GPU; without it the loop could wait
    // for a command that was never submitted. A timeout of 0 makes each call a poll, and any
    // result but a timeout, an error included, ends the loop.
    while (ClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 0) == GL_TIMEOUT_EXPIRED) {
    }
    DeleteSync(fence);
  }
  // The target's pixels with rows top-down, as the device reads them.
  std::vector<u8> readTarget() {
    std::vector<u8> bottomUp(size_t(kTarget) * kTarget * 4), out;
    ReadPixels(0, 0, kTarget, kTarget, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // GL hands over the bottom row first. The test before the decrement runs r from 63 down to 0
    // and stops there, although r is unsigned.
    for (u32 r = kTarget; r-- > 0;)
      out.insert(out.end(), bottomUp.begin() + size_t(r) * kTarget * 4, bottomUp.begin() + size_t(r + 1) * kTarget * 4);
    return out;
  }
  // The caller gives the exact size of the level. No rows are turned round here, since the upload
  // and the read-back use the same row order. The texture stays bound afterwards.
  std::vector<u8> readTexture(GLuint texture, bool compressed, size_t bytes) {
    std::vector<u8> out(bytes);
    BindTexture(GL_TEXTURE_2D, texture);
    if (compressed) GetCompressedTexImage(GL_TEXTURE_2D, 0, out.data());
    else GetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
  }
  void stop() {
    // The context goes before the window it was created for.
    if (mContext) SDL_GL_DeleteContext(mContext);
    if (mpWindow) SDL_DestroyWindow(mpWindow);
  }
};

// Globals, because the benchmark functions receive nothing but their State. main() starts both
// before the first run and stops both after the last.
Ours gOurs;
Reference gReference;
std::vector<u8> gRgbaBytes(size_t(kUploadSize) * kUploadSize * 4), gBc1Bytes(size_t(kUploadSize) * kUploadSize / 2);
std::vector<std::vector<u8>> gStreamBytes(kStreamTextures, std::vector<u8>(size_t(kUploadSize) * kUploadSize * 4));

// Texel and block bytes of a fixed pattern, so that a row or band stored in
// the wrong place shows in the read-back.
void fillUploads() {
  // The seed must not be zero, since this xorshift generator would then give zeros for ever. One
  // state runs on through all the buffers, so each gets bytes of its own and a mix-up of two
  // textures shows.
  u32 x = 0x12345678u;
  std::vector<std::vector<u8>*> all = {&gRgbaBytes, &gBc1Bytes};
  for (std::vector<u8>& stream : gStreamBytes) all.push_back(&stream);
  for (std::vector<u8>* bytes : all)
    for (u8& b : *bytes) {
      x ^= x << 13, x ^= x >> 17, x ^= x << 5;
      b = u8(x);
    }
}

// One frame and one upload of each kind on both sides: the same target
// pixels, and every texture holding exactly the bytes uploaded.
bool sameOutput() {
  gOurs.frame();
  gReference.frame();
  const std::vector<u8> ourPixels = gOurs.read(gOurs.mpTargetTexture, kTarget * 4, kTarget);
  const std::vector<u8> theirPixels = gReference.readTarget();
  Context& c = gOurs.mpDevice->getContext();
  c.updateSubresource(gOurs.mpRgba, 0, nullptr, gRgbaBytes.data(), kUploadSize * 4, 0);
  // The pitch counts a row of blocks: 1024 / 4 = 256 blocks of 8 bytes, or 2,048 bytes.
  c.updateSubresource(gOurs.mpBc1, 0, nullptr, gBc1Bytes.data(), kUploadSize / 4 * 8, 0);
  gReference.BindTexture(GL_TEXTURE_2D, gReference.mRgba);
  gReference.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kUploadSize, kUploadSize, GL_RGBA, GL_UNSIGNED_BYTE, gRgbaBytes.data());
  gReference.BindTexture(GL_TEXTURE_2D, gReference.mBc1);
  gReference.CompressedTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kUploadSize, kUploadSize, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT,
                                     GLsizei(gBc1Bytes.size()), gBc1Bytes.data());
  const bool pixels = !ourPixels.empty() && ourPixels == theirPixels;
  // Exactly one pixel differs from the first one (a cleared one): the draws hit one pixel.
  u32 drawn = 0;
  // Pixel 0 is the yardstick, so the loop starts at byte 4. The pixel drawn is column 16 of row
  // 16, number 16 * 64 + 16 = 1,040, at byte 4,160. Without this count two sides that both drew
  // nothing would pass as equal.
  for (size_t i = 4; i + 4 <= ourPixels.size(); i += 4) drawn += !std::equal(&ourPixels[i], &ourPixels[i + 4], &ourPixels[0]);
  const bool touched = drawn == 1;
  const bool rgba = gOurs.read(gOurs.mpRgba, kUploadSize * 4, kUploadSize) == gRgbaBytes &&
                    gReference.readTexture(gReference.mRgba, false, gRgbaBytes.size()) == gRgbaBytes;
  const bool bc1 = gOurs.read(gOurs.mpBc1, kUploadSize / 4 * 8, kUploadSize / 4) == gBc1Bytes &&
                   gReference.readTexture(gReference.mBc1, true, gBc1Bytes.size()) == gBc1Bytes;
  bool stream = true;
  // All eight uploads are made before the first is read back, so an upload that overwrote another
  // texture would be noticed.
  for (u32 i = 0; i < kStreamTextures; ++i) {
    c.updateSubresource(gOurs.mpStream[i], 0, nullptr, gStreamBytes[i].data(), kUploadSize * 4, 0);
    gReference.BindTexture(GL_TEXTURE_2D, gReference.mStream[i]);
    gReference.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kUploadSize, kUploadSize, GL_RGBA, GL_UNSIGNED_BYTE,
                             gStreamBytes[i].data());
  }
  for (u32 i = 0; i < kStreamTextures; ++i)
    stream = stream && gOurs.read(gOurs.mpStream[i], kUploadSize * 4, kUploadSize) == gStreamBytes[i] &&
             gReference.readTexture(gReference.mStream[i], false, gStreamBytes[i].size()) == gStreamBytes[i];
  if (!pixels || !touched || !rgba || !bc1 || !stream)
    std::fprintf(stderr,
                 "gl bench: outputs differ (target pixels %d, drawn %d, RGBA8 texels %d, BC1 blocks %d, streamed %d)\n",
                 pixels, touched, rgba, bc1, stream);
  return pixels && touched && rgba && bc1 && stream;
}

void BM_OurDraws(benchmark::State& state) {
  for (auto _ : state) gOurs.frame();
  // Counts draws as items, so the report gives draws per second and not frames.
  state.SetItemsProcessed(state.iterations() * kDrawsPerFrame);
}
void BM_GlDraws(benchmark::State& state) {
  for (auto _ : state) gReference.frame();
  state.SetItemsProcessed(state.iterations() * kDrawsPerFrame);
}
// Every upload run ends with a fence wait on the last iteration, inside the
// timing: our uploads return once their bytes are copied and the GL thread may
// still be storing the last of them.
bool lastIteration(benchmark::State& state, benchmark::IterationCount& done) {
  // True once per run, on the last pass: with 100 iterations, on the 100th call. It counts its own
  // calls, so each loop has to call it exactly once per iteration.
  return ++done == state.max_iterations;
}
void BM_OurUploadRgba8(benchmark::State& state) {
  benchmark::IterationCount done = 0;
  for (auto _ : state) {
    gOurs.mpDevice->getContext().updateSubresource(gOurs.mpRgba, 0, nullptr, gRgbaBytes.data(), kUploadSize * 4, 0);
    if (lastIteration(state, done)) gOurs.finish();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(gRgbaBytes.size()));
}
void BM_GlUploadRgba8(benchmark::State& state) {
  benchmark::IterationCount done = 0;
  // The texture is the same for the whole run, so it is bound once, outside the timing.
  gReference.BindTexture(GL_TEXTURE_2D, gReference.mRgba);
  for (auto _ : state) {
    gReference.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kUploadSize, kUploadSize, GL_RGBA, GL_UNSIGNED_BYTE, gRgbaBytes.data());
    if (lastIteration(state, done)) gReference.finish();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(gRgbaBytes.size()));
}
void BM_OurUploadBc1(benchmark::State& state) {
  benchmark::IterationCount done = 0;
  for (auto _ : state) {
    gOurs.mpDevice->getContext().updateSubresource(gOurs.mpBc1, 0, nullptr, gBc1Bytes.data(), kUploadSize / 4 * 8, 0);
    if (lastIteration(state, done)) gOurs.finish();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(gBc1Bytes.size()));
}
void BM_GlUploadBc1(benchmark::State& state) {
  benchmark::IterationCount done = 0;
  gReference.BindTexture(GL_TEXTURE_2D, gReference.mBc1);
  for (auto _ : state) {
    gReference.CompressedTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kUploadSize, kUploadSize, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT,
                                       GLsizei(gBc1Bytes.size()), gBc1Bytes.data());
    if (lastIteration(state, done)) gReference.finish();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(gBc1Bytes.size()));
}
// Distinct textures from distinct bytes in turn: no upload finds its source
// or its texture still in a cache from the one before.
void BM_OurUploadStream(benchmark::State& state) {
  benchmark::IterationCount done = 0;
  u32 next = 0;
  for (auto _ : state) {
    gOurs.mpDevice->getContext().updateSubresource(gOurs.mpStream[next], 0, nullptr, gStreamBytes[next].data(),
                                                   kUploadSize * 4, 0);
    next = (next + 1) % kStreamTextures;
    if (lastIteration(state, done)) gOurs.finish();
  }
  // gRgbaBytes has the size of each stream buffer, 4 MiB, so it stands for the bytes of whichever
  // texture was uploaded.
  state.SetBytesProcessed(state.iterations() * int64_t(gRgbaBytes.size()));
}
void BM_GlUploadStream(benchmark::State& state) {
  benchmark::IterationCount done = 0;
  u32 next = 0;
  for (auto _ : state) {
    // Here the bind belongs to the timed work, because the texture changes with every upload.
    gReference.BindTexture(GL_TEXTURE_2D, gReference.mStream[next]);
    gReference.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kUploadSize, kUploadSize, GL_RGBA, GL_UNSIGNED_BYTE,
                             gStreamBytes[next].data());
    next = (next + 1) % kStreamTextures;
    if (lastIteration(state, done)) gReference.finish();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(gRgbaBytes.size()));
}

// Real time, because the backend does part of its work on its GL thread, which the CPU time of the
// calling thread would leave out. It also adds "/real_time" to the names, which the table in
// main() relies on.
BENCHMARK(BM_OurDraws)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GlDraws)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OurUploadRgba8)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_GlUploadRgba8)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_OurUploadBc1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_GlUploadBc1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_OurUploadStream)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_GlUploadStream)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // The GL backend is chosen by a real video driver (over the benchmarks'
  // null backend); llvmpipe on both sides.
  setenv("SDL_VIDEODRIVER", "x11", 1);
  // The last argument of 0 keeps a value already set in the environment, so another driver can be
  // chosen from outside; the video driver above is forced.
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  setenv("GALLIUM_DRIVER", "llvmpipe", 0);
  benchmark::Initialize(&argc, argv);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !gReference.start() || !gOurs.start()) {
    std::fprintf(stderr, "gl bench: no GL 3.3 device (an X display is needed): %s\n", SDL_GetError());
    return 1;
  }
  // Has to come before sameOutput(), which uploads these buffers and compares the textures with
  // them.
  fillUploads();
  if (!sameOutput()) return 1;
  // The names have to match the registered ones, the "/real_time" suffix included. The last pair
  // carries 0 because it is shown without a goal.
  const int code = runBenchmarksWithRatios({
      {"BM_OurDraws/real_time", "BM_GlDraws/real_time", 0.8, "20,000 one-pixel draws, 5% state changes"},
      {"BM_OurUploadRgba8/real_time", "BM_GlUploadRgba8/real_time", 0.9, "1024x1024 RGBA8 upload"},
      {"BM_OurUploadBc1/real_time", "BM_GlUploadBc1/real_time", 0.9, "1024x1024 BC1 upload"},
      {"BM_OurUploadStream/real_time", "BM_GlUploadStream/real_time", 0,
       "1024x1024 RGBA8 uploads, 8 textures in turn from 8 sources"},
  });
  gOurs.stop();
  gReference.stop();
  return code;
}
