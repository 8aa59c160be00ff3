// 2D effect drawing: sprites straight into the draw context, or three
// render-target passes (base map, height or normal map, mask) published as
// scene textures.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "core/math/ZeMath.h"
#include "core/math/ZeMatrix.h"
#include "effect/resource/EffectDataBlock.h"
#include "effect/resource/rEffectAnim.h"
#include "effect/system/sEffectVFR.h"
#include "effect/twod/uEffect2D.h"
#include "render/device/sRender.h"
#include "render/filter/uFilter.h"
#include "render/prim/sPrim.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "render/trans/cTransTexture.h"

using namespace effectBytes;

namespace {

constexpr u32 kPassColour = 0x00FFFFFFu;
constexpr u32 kNormalClear = 0xFF8080FFu;  // bytes 255, 128, 128, 255: the flat normal
constexpr u32 kScreenCopyVariant = 0;
constexpr u32 kOpaqueCopyVariant = 22;
constexpr u32 kQuadDepthWord = 0x07C842A0;  // no depth test or write, colour writes on
constexpr u32 kSpriteType = 13;             // the batcher's screen quad

// Texture coordinates are stored signed, so the -1 that a flipped edge reaches for a frame
// starting at texel 0 survives the narrowing.
s16 texel(s32 v) { return s16(v); }

// Turns an offset around the origin by a table index instead of an angle in radians. Index 0
// returns the input untouched, so unrotated sprites keep their exact corner offsets.
void rotate(f32 dx, f32 dy, u32 index, f32* x, f32* y) {
  if ((index & ZeMath::kSinTableMask) == 0) {
    *x = dx, *y = dy;
    return;
  }
  const f32 s = ZeMath::sinTable[index & ZeMath::kSinTableMask];
  // Cosine is the sine a quarter turn ahead in the same table; masking after the addition brings
  // the last quarter back to the table's start.
  const f32 c = ZeMath::sinTable[(index + ZeMath::kQuarterTurn) & ZeMath::kSinTableMask];
  *x = dx * c - dy * s;
  *y = dx * s + dy * c;
}

}  // namespace

// Whole and fractional parts are handled apart, so the remainder is taken in integers. With size
// 640, -10.5 splits into -10 and -0.5 and gives 630 - 0.5 = 629.5, while 1300.25 gives 20.25. Both
// ends count as inside: 640 stays 640. A size of 0 returns v as it is, which also keeps the
// remainder from dividing by zero.
f32 uEffect2D::wrapCoordinate(f32 v, u32 size) {
  if (size == 0 || (v >= 0.0f && v <= f32(size))) return v;
  const f32 whole = std::trunc(v), fraction = v - whole;
  const s64 w = s64(whole);
  if (v < 0.0f) return f32(s64(size) - (-w) % s64(size)) + fraction;
  return fraction + f32(w % s64(size));
}

// Takes the four frame corners relative to the pivot, scales and rotates them as putSprite does,
// and keeps the extremes. A 32x16 frame with pivot (8, 8), scale 1 and no rotation at (100, 50)
// gives 92, 42, 124, 58. The box starts at zero, so it contains the position even when the pivot
// lies outside the frame.
void uEffect2D::spriteBounds(const s32 pivot[2], const u8* frame, f32 scaleX, f32 out[4], f32 x, f32 y,
                             f32 scaleY, u32 rotation) {
  const f32 w = f32(getU16(frame + 4)), h = f32(getU16(frame + 6));
  const f32 px = f32(pivot[0]), py = f32(pivot[1]);
  const f32 dx[4] = {-px, w - px, -px, w - px}, dy[4] = {-py, -py, h - py, h - py};
  f32 box[4] = {0, 0, 0, 0};  // the pivot point itself
  for (u32 i = 0; i < 4; ++i) {
    f32 rx, ry;
    rotate(dx[i] * scaleX, dy[i] * scaleY, rotation, &rx, &ry);
    box[0] = std::min(box[0], rx), box[1] = std::min(box[1], ry);
    box[2] = std::max(box[2], rx), box[3] = std::max(box[3], ry);
  }
  out[0] = x + box[0], out[1] = y + box[1], out[2] = x + box[2], out[3] = y + box[3];
}

namespace {

// The sprite record, inlined into the particle loop: a call of ten
// arguments a sprite costs about as much as the corners.
[[gnu::always_inline]] inline bool putSprite(s32 sortKey, sPrim::Context* batch, const f32 rect[4], f32 depth,
                                             const s32 pivot[2], const u8* frame, u32 colour,
                                             const u32 passWords[2], u32 rotation, s16 alphaValue) {
  // This test has to come before the upper clamp, which would turn 0x8000 into 32767 instead of 0.
  // Negative keys drop the sprite.
  if (sortKey == 0x8000) sortKey = 0;
  if (sortKey < 0) return false;
  if (sortKey > 32766) sortKey = 32767;
  const s32 u = s16(getU16(frame)), v = s16(getU16(frame + 2));
  const s32 fw = getU16(frame + 4), fh = getU16(frame + 6);
  if (fw == 0 || fh == 0) return false;  // a frame of no area draws nothing
  // The record is requested only after the key and frame checks, so a refused sprite takes no room
  // in the batch. It uses the texture set the caller left in the batch.
  sPrim::Record* r = batch->recordPrimitive(sPrim::Param{passWords[0], passWords[1]}, kSpriteType,
                                            batch->mTextureSetNo, 1, 4, sortKey);
  if (!r) return false;
  // Recovers the scale from the on-screen size; the zero-area check above protects both divisions.
  // With cell and frame 32 wide, a width factor of 2, pivot 8 and the particle at x 100, the
  // rectangle starts at 84 and is 64 wide, so a is 2 and cx returns to 100.
  const f32 a = rect[2] / f32(fw), b = rect[3] / f32(fh);
  const f32 px = f32(pivot[0]), py = f32(pivot[1]);
  const f32 cx = rect[0] + px * a, cy = rect[1] + py * b;
  const f32 dx[4] = {-px, f32(fw) - px, -px, f32(fw) - px}, dy[4] = {-py, -py, f32(fh) - py, f32(fh) - py};
  s32 left = u, right = u + fw, top = v, bottom = v + fh;
  const u32 flags = passWords[1];
  // A flip swaps the edges and moves both down by one texel: for u 32 and width 16, left and right
  // go from 32 and 48 to 47 and 31.
  if (flags & 0x2000) left = u + fw - 1, right = u - 1;
  if (flags & 0x4000) top = v + fh - 1, bottom = v - 1;
  // The corner order, top left, top right, bottom left, bottom right, must match dx and dy above,
  // because one index walks both.
  s32 tex[4][2] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
  // Turns the image a quarter counter-clockwise inside an unchanged rectangle: the texture's top
  // right corner goes to the sprite's top left. It reads the edges after the flips, so it combines
  // with them. An unflipped 16x16 frame at 0, 0 gives (15, 0), (16, 16), (0, 0), (1, 16).
  if (flags & 0x8000) {
    const s32 turned[4][2] = {{right - 1, top}, {right, bottom}, {left, top}, {left + 1, bottom}};
    std::memcpy(tex, turned, sizeof tex);
  }
  sPrim::Vertex* out = r->vertices();
  for (u32 i = 0; i < 4; ++i) {
    f32 rx, ry;
    rotate(dx[i] * a, dy[i] * b, rotation, &rx, &ry);
    out[i].mPos[0] = cx + rx;
    out[i].mPos[1] = cy + ry;
    out[i].mPos[2] = depth;
    // The packed colour has alpha in its top byte, while the vertex wants red, green, blue, alpha:
    // 0x80FF4020 becomes 255, 64, 32, 128.
    out[i].mColour[0] = u8(colour >> 16);
    out[i].mColour[1] = u8(colour >> 8);
    out[i].mColour[2] = u8(colour);
    out[i].mColour[3] = u8(colour >> 24);
    out[i].mUV[0] = texel(tex[i][0]);
    out[i].mUV[1] = texel(tex[i][1]);
    out[i].mUV[2] = 0;
    out[i].mUV[3] = alphaValue;
    // Bytes 24-27: s16 256 (positions in pixels, texel coordinates), 0.
    out[i].mTex1[0] = 0, out[i].mTex1[1] = 1, out[i].mTex1[2] = 0, out[i].mTex1[3] = 0;
    out[i].mTex2[0] = 128, out[i].mTex2[1] = 128, out[i].mTex2[2] = 16, out[i].mTex2[3] = 0;
  }
  return true;
}

}  // namespace

// Callable form of putSprite; the particle loop uses the inlined body directly, so a change there
// affects both.
bool uEffect2D::writeSprite(s32 sortKey, sPrim::Context* batch, const f32 rect[4], f32 depth,
                            const s32 pivot[2], const u8* frame, u32 colour, const u32 passWords[2],
                            u32 rotation, s16 alphaValue) {
  return putSprite(sortKey, batch, rect, depth, pivot, frame, colour, passWords, rotation, alphaValue);
}

// Walks the active list and puts one sprite per particle, plus its wrapped copies. The caller must
// have set the batch's texture set for this generator, and the resource must be present, since its
// data is read without a check.
void uEffect2D::drawParticles(Generator& g, cTrans* context, sPrim::Context* batch, u32 pass, bool blend) {
  const rEffectAnim* anim = animOf(g);
  if (!anim || !g.mpBlock[1]) return;
  const u8* screen = mpEffect2D->getData();
  const u8* part = g.mpBlock[1];
  // If either authored wrap dimension is 0, both are replaced by the screen's size.
  u32 size[2] = {getU16(screen + rEffect2D::kScrWrapWidth), getU16(screen + rEffect2D::kScrWrapHeight)};
  if (size[0] == 0 || size[1] == 0) {
    // The viewport in the pixels the sprites are placed in: the batcher's
    // screen quads map its virtual screen onto the viewport, whatever the
    // window's size.
    const sPrim* prim = sPrim::get();
    const s32* view = context->getState()->mViewportRect;
    size[0] = prim ? u32(std::max(0, prim->mScreenSize.mWidth)) : u32(std::max(0, view[2] - view[0]));
    size[1] = prim ? u32(std::max(0, prim->mScreenSize.mHeight)) : u32(std::max(0, view[3] - view[1]));
  }
  const u32 wrap = getU16(screen + rEffect2D::kScrWrapFlags);
  const s32 sortKey = s32(getU32(part + 24));
  const s32 pivot[2] = {s32(getU32(part + 96)), s32(getU32(part + 100))};
  // The rate places the drawn state between the last two steps: positions 10 and 20 at rate 0.25
  // draw at 12.5.
  const f32 f = blend ? mTimeInterpolationRate : 0.0f;
  // Without a blend the previous state is drawn as it is.
  const auto mix = [f, blend](f32 from, f32 to) { return blend ? from + (to - from) * f : from; };
  rEffectAnim::Sequence s;
  u32 sequence = 0x10000;  // none read yet
  bool found = false;
  for (Particle* p = g.mpActiveHead; p; p = p->mpNext) {
    const u32 c = p->cur(), v = p->prev();
    f32 x = mix(p->mPos[v][0], p->mPos[c][0]), y = mix(p->mPos[v][1], p->mPos[c][1]);
    const f32 alpha = mix(p->mAlphaCopy[v], p->mAlphaCopy[c]);
    const f32 width = mix(p->mWidth[v], p->mWidth[c]), height = mix(p->mHeight[v], p->mHeight[c]);
    const f32 rotation = mix(p->mRotation[v], p->mRotation[c]);
    // 4096 index steps make one turn. Going through s32 to u16 keeps negative angles valid,
    // because 65536 is a whole number of turns: a quarter turn back is -1024, stored as 64512,
    // which is the same direction as 3072.
    const u32 index = u16(s32(rotation * 4096.0f / 6.2831855f));
    u32 colour = p->mColor[v];
    if (blend) uEffectVFR::lerpColor(&colour, p->mColor[v], p->mColor[c], f);
    s16 alphaValue = s16(s32(alpha * 256.0f));
    // The height or normal and mask passes drop the particle's tint but keep the alpha byte of its
    // colour. The separate alpha value, where 256 stands for 1.0, is fixed at full.
    if (pass != 0) colour |= 0x00FFFFFFu, alphaValue = 256;
    // Neighbours mostly share their animation: its record is read once.
    if (p->mCounter.mSequence != sequence) {
      sequence = p->mCounter.mSequence;
      // A failed or empty sequence is remembered as well, so following particles with the same
      // number are skipped without another lookup.
      found = anim->getSequence(sequence, &s) && s.mFrameNum != 0;
    }
    if (!found) continue;
    const uEffectVFR::FrameCounter& k = p->mCounter;
    const u32 n = uEffectVFR::calcPatternFrame(k.mFlags, k.mCount, k.mLast, p->mFrame[c], p->mFrame[v], f);
    // A frame record is 8 bytes and must end inside the animation data: frame 3 at offset 256
    // needs 288 bytes. The sum is done in 64 bits so that a large offset cannot overflow past the
    // test.
    if (n >= s.mFrameNum || u64(s.mFrameOffset) + (u64(n) + 1) * 8 > anim->getDataSize()) continue;
    const u8* frame = anim->getData() + s.mFrameOffset + n * 8;
    const f32 onScreen[2] = {f32(s.mCellWidth) * width, f32(s.mCellHeight) * height};
    const f32 pivotOffset[2] = {f32(pivot[0]) * width, f32(pivot[1]) * height};
    f32 xs[2] = {x, x}, ys[2] = {y, y};
    u32 xn = 1, yn = 1;
    if (wrap) {
      // The position is wrapped before the box is measured, so the edge tests below see the place
      // where the sprite will really be drawn.
      if (wrap & 1) x = wrapCoordinate(x, size[0]);
      if (wrap & 2) y = wrapCoordinate(y, size[1]);
      f32 box[4];
      spriteBounds(pivot, frame, width, box, x, y, height, index);
      if (wrap & 1) {
        // A sprite hanging over an edge gets a copy one screen away: on a 640 wide screen, x 630
        // with a box ending at 650 adds a copy at -10. There is at most one copy per axis.
        if (box[0] < 0.0f)
          xs[xn++] = x + f32(size[0]);
        else if (box[2] > f32(size[0]))
          xs[xn++] = x - f32(size[0]);
      }
      if (wrap & 2) {
        if (box[1] < 0.0f)
          ys[yn++] = y + f32(size[1]);
        else if (box[3] > f32(size[1]))
          ys[yn++] = y - f32(size[1]);
      }
    }
    xs[0] = x, ys[0] = y;
    // The copies first, the sprite at its own place last.
    const auto put = [&](f32 px, f32 py) {
      const f32 rect[4] = {px - pivotOffset[0], py - pivotOffset[1], onScreen[0], onScreen[1]};
      putSprite(sortKey, batch, rect, g.mDepth, pivot, frame, colour, p->mPassWords[pass], index, alphaValue);
    };
    for (u32 i = 1; i < xn; ++i) put(xs[i], y);
    for (u32 j = 1; j < yn; ++j) put(x, ys[j]);
    // The diagonal copy exists only when both axes overlap, which makes four sprites for a
    // particle in a corner.
    for (u32 i = 1; i < xn; ++i)
      for (u32 j = 1; j < yn; ++j) put(xs[i], ys[j]);
    put(x, y);
  }
}

// Draws pass 0 only, with each generator's first texture. Generators that are hidden, empty or
// without that texture are skipped before a texture set is registered.
void uEffect2D::drawDirect(cTrans* context) {
  sPrim* prim = sPrim::get();
  if (!prim) return;
  sPrim::Context* batch = prim->begin(context, mPrimGroup, this);
  if (!batch) return;
  for (u32 k = 0; k < mGeneratorNum; ++k) {
    Generator& g = *getGenerator(k);
    if (!(g.mFlags & kGenVisible) || !g.mpActiveHead || !g.mpLinks || !g.mpLinks->mpTexture[0]) continue;
    batch->mTextureSetNo =
        prim->registerTextureSet(static_cast<rTexture*>(g.mpLinks->mpTexture[0]), nullptr, nullptr);
    drawParticles(g, context, batch, 0, mBuilt & kBuiltFraction);
  }
}

void uEffect2D::drawScreenQuad(const u32 size[2], cTrans* context) {
  sRender* render = sRender::get();
  if (!render) return;
  const s32 rect[4] = {0, 0, s32(size[0]), s32(size[1])};
  const s32 source[2] = {s32(size[0]), s32(size[1])};
  render->drawScreenQuad(rect, rect, context, source, 0x00FFFFFFu, kQuadDepthWord);
}

// Runs up to three passes, each one clearing its target, drawing the background, then the sprites,
// then building mipmaps. Pass 1 may draw into the temporary texture first and be copied or
// converted into its real target afterwards.
void uEffect2D::drawTargets(cTrans* context) {
  sRender* render = sRender::get();
  sPrim* prim = sPrim::get();
  if (!render || !prim) return;
  const u8* screen = mpEffect2D->getData();
  const u32 mode = screen[rEffect2D::kScrTempMode];
  f32 scale;
  // Copied bytewise because the resource data is a plain byte block, which need not be aligned for
  // a float.
  std::memcpy(&scale, screen + rEffect2D::kScrTargetScale, 4);
  s32 subScene = render->reserveSubScenes(s32(mpEffect2D->getRenderTargetNum()));
  for (u32 pass = 0; pass < 3; ++pass) {
    auto* target = static_cast<rTexture*>(mpEffect2D->getRenderTarget(pass));
    // A missing target is skipped before the sub-scene number advances, so the passes that do run
    // use consecutive numbers.
    if (!target || !target->mpTexture) continue;
    context->beginPass(u32(subScene++), cTrans::kPassOrdinary, mpEffect2D->getPath(), kPassColour);
    cTrans::PassState& state = *context->getState();
    state.mKey &= ~0x00FFFFFFu;
    const s32 rect[4] = {0, 0, s32(target->mWidth), s32(target->mHeight)};
    context->setViewProjection(ZeMatrix::identity(), ZeMatrix::identity(), rect);
    cTrans::TextureBase* drawTo = target->mpTexture;
    u32 clearColour = mRTBaseMapColor;
    if (pass == 1) {
      clearColour = kNormalClear;
      if (mpTempTexture) {
        drawTo = mpTempTexture;
        // In modes other than 3 the temporary texture holds heights that are converted later, so
        // it starts white instead of as a flat normal.
        if (mode != 3) clearColour = 0xFFFFFFFFu;
      }
    } else if (pass == 2) {
      // Only the low byte of the property is used, as alpha over black: 0x80 clears to 0x80000000.
      clearColour = (mRTMaskMapAlpha & 0xFF) << 24;
    }
    context->setRenderTarget(drawTo, nullptr, 0, 0, 0, -1, -1);
    context->clear(cTransClear::kColour | cTransClear::kDepth, clearColour, 1.0f, 0);
    // The background goes in after the clear and before the batch begins, so the sprites are
    // recorded on top of it.
    if (auto* background = static_cast<rTexture*>(mpEffect2D->getBackground(pass))) {
      uFilter::selectVariation(context, tQdScreenCopy, kScreenCopyVariant);
      context->setTexture(QdBaseSampler, background);
      const u32 size[2] = {target->mWidth, target->mHeight};
      drawScreenQuad(size, context);
    }
    sPrim::Context* batch = prim->begin(context, mPrimGroup, this);
    // Without a batch only the sprites are left out; the conversion, the mipmaps and endPass still
    // run, which keeps the begun pass closed.
    for (u32 k = 0; batch && k < mGeneratorNum; ++k) {
      Generator& g = *getGenerator(k);
      if (!(g.mFlags & kGenVisible) || !g.mpActiveHead || !g.mpLinks || !g.mpLinks->mpTexture[pass]) continue;
      batch->mTextureSetNo =
          prim->registerTextureSet(static_cast<rTexture*>(g.mpLinks->mpTexture[pass]), nullptr, nullptr);
      drawParticles(g, context, batch, pass, mBuilt & kBuiltFraction);
    }
    // Whatever the low 24 bits held, they become 0xE00000, and the top byte stays: 0x12345678
    // turns into 0x12E00000.
    state.mKey = ((state.mKey & ~0x00100000u) | 0x00E00000u) & ~0x000FFFFFu;
    if (pass == 1 && mpTempTexture) {
      // The real target is bound before the temporary texture is sampled, so that texture is not
      // read while it is still being drawn to.
      context->setRenderTarget(target->mpTexture, nullptr, 0, 0, 0, -1, -1);
      if (mode == 3) {
        uFilter::selectVariation(context, tQdScreenCopy, kOpaqueCopyVariant);
        context->setTexture(QdBaseSampler, mpTempTexture);
      } else {
        uFilter::selectVariation(context, tQdTextureConvertHeightMapToNormalMap, mode == 2 ? 1 : 0);
        context->setTexture(QdTextureHeightMapSampler, mpTempTexture);
      }
      const u32 size[2] = {mpTempTexture->getWidth(), mpTempTexture->getHeight()};
      drawScreenQuad(size, context);
    }
    // The authored scale and the normal-map mipmap path apply to pass 1 except in mode 2; the
    // other cases use a scale of 1.
    const bool normal = pass == 1 && mode != 2;
    render->generateMipmaps(context, static_cast<cTrans::Texture*>(target->mpTexture), normal ? scale : 1.0f,
                            false, normal);
    context->endPass();
  }
}

namespace {

// The frame's context for 2D render-target work. The frame hands units to
// its contexts round-robin or to whichever job thread takes them, so no
// fixed number meets a render-target effect every frame: the first
// render-target draw of a frame names the frame's context, and every other
// draw of that frame in another context records nothing. Without a render
// system (no frames) the effect system's number holds.
std::atomic<u64> sTargetContextClaim{~0ull};

u32 frameTargetContext(u32 context) {
  const sRender* render = sRender::get();
  if (!render) {
    const sEffectVFR* effects = sEffectVFR::get();
    return effects ? effects->mEffect2DViewport : 0;
  }
  const u64 frame = render->getFrame();
  // Frame and context share one word so that a single exchange claims both: frame 5 with context 2
  // is 0x500000002.
  const u64 mine = frame << 32 | context;
  u64 seen = sTargetContextClaim.load(std::memory_order_acquire);
  // A failed exchange reloads the stored word. The loop therefore ends either with this context's
  // claim or on another claim for the same frame, whose context number is in the low half.
  while (seen >> 32 != frame)
    if (sTargetContextClaim.compare_exchange_weak(seen, mine, std::memory_order_acq_rel)) return context;
  return u32(seen);
}

}  // namespace

void uEffect2D::draw(cTrans* context) {
  // The drawing methods below rely on these checks and use the context's state and the resource
  // without testing them again.
  if (!context || !context->getState() || (mControl & kSleepMode) || !mpEffect2D || !mGeneratorNum) return;
  if (mpEffect2D->getRenderTargetNum() == 0) {
    drawDirect(context);
    return;
  }
  // The pass kind is tested first because asking for the frame's context may claim it; a draw in
  // another kind of pass must not take the claim and then record nothing.
  if (context->getState()->getPassKind() == cTrans::kPassOrdinary &&
      frameTargetContext(context->mContextNo) == context->mContextNo)
    drawTargets(context);
}
