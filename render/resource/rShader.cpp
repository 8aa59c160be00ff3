// Shader packages: the whole-package checks, registration with the shader
// system, the technique elements built beside the description blocks (which
// stay as read: their pointers are offsets within the block, byte-code
// pointers offsets within the code block) and save with rebuilt numbering.
#include "render/resource/rShader.h"

#include <algorithm>
#include <cstring>

#include "core/io/ZeStream.h"
#include "core/object/ZePropertyList.h"
#include "render/device/sRender.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransElement.h"
#include "resource/cFileImage.h"

// Loading reads the whole file into an image, checks its layout, then translates the package's own
// table numbers into the shader system's ids. Each technique becomes an element holding copies of
// its two blocks plus shader lists built from them, and installation starts once the system has
// accepted all of them. Saving goes the other way: it walks those lists, gives the ids fresh file
// numbers and patches them into a copy of each block. The steps after the check read offsets
// without testing them, so the check must come first. mTechnique and mParameterCarried link both
// directions, and release empties both.
ZE_DTI_DEFINE(rShader, cResource, 0, 0)

namespace {

// Shader record layouts: where the flag word, the constant-buffer references
// and the parameter references sit.
struct ShaderLayout {
  u32 flags, constants, parameters;
};
// The third number is both the size of the fixed part and the start of the parameter references.
// Sixteen constant-buffer words fit before it: 48 + 16 * 4 = 112 for vertex records, 16 + 16 * 4 =
// 80 for the others.
constexpr ShaderLayout kVertexLayout = {44, 48, rShader::kVertexRecordSize};
constexpr ShaderLayout kOtherLayout = {12, 16, rShader::kOtherRecordSize};
// Head words of a description block.
enum Head : u32 {
  // The order is the file's: word h sits at byte 4 * h, so kSwitchPtr is read at byte 24, and the
  // eleven words fill the 44 bytes of kDescHeadSize.
  kPipelineNum,
  kSwitchNum,
  kVariationNum,
  kPixelNum,
  kVertexNum,
  kGeometryNum,
  kSwitchPtr,
  kPipelinePtr,
  kVertexPtr,
  kPixelPtr,
  kGeometryPtr
};
// Flag word fields of a shader record.
constexpr u32 kFlagCountBits = 0x00FFFE00;
// Five bits from bit 9 and ten bits from bit 14: a flag word of 0xC400 gives (0xC400 >> 9) & 31 =
// 2 constant buffers and 0xC400 >> 14 = 3 parameters.
u32 constantRefNum(u32 flags) { return (flags >> 9) & 31; }
u32 parameterRefNum(u32 flags) { return (flags >> 14) & 0x3FF; }

// One shader kind of a description block: its count, pointer array and layout.
struct ShaderKind {
  Head count, array;
  ShaderLayout layout;
};
// The index here is the kind number that makeTechnique and save pass to shaderList, so both must
// keep the order vertex, pixel, geometry. The head words count pixel shaders before vertex
// shaders, which is why each entry names its own words.
constexpr ShaderKind kShaderKinds[3] = {{kVertexNum, kVertexPtr, kVertexLayout},
                                        {kPixelNum, kPixelPtr, kOtherLayout},
                                        {kGeometryNum, kGeometryPtr, kOtherLayout}};

// A block may start at any byte of the file, so its words are copied out rather than read through
// a u32 pointer that might be misaligned.
u32 blockWord(const u8* block, u32 at) {
  u32 v;
  std::memcpy(&v, block + at, 4);
  return v;
}
void setBlockWord(u8* block, u32 at, u32 v) { std::memcpy(block + at, &v, 4); }

std::vector<cTrans::Technique::Shader>& shaderList(cTrans::Technique& t, u32 kind) {
  return kind == 0 ? t.mVertexShader : kind == 1 ? t.mPixelShader : t.mGeometryShader;
}

}  // namespace

// The package's tables: where they are and what the shader system answered.
struct rShader::Tables {
  u32 constantNum = 0, parameterNum = 0, techniqueNum = 0;
  u32 constantAt = 0, parameterAt = 0, techniqueAt = 0, blocksAt = 0;
  // Filled by registerTables and indexed by the package's own numbers, so entry i belongs to file
  // record i. Duplicate records still add an entry, or the later numbers would shift.
  std::vector<u32> constantId, parameterId;
  std::vector<u8> parameterSampler;  // 0xFF: not a texture
};

// A native file.
rShader::rShader() { mAttr = 0x10; }

rShader::~rShader() { unload(); }

void rShader::registerProperties(ZePropertyList* list) {
  cResource::registerProperties(list);
  list->addMember(this, "mTechniqueNum", ZeProperty::kU32, &mTechniqueNum, 0x01);
}

// Also the way out of a failed load, so it copes with a half-filled list. Without a shader system
// the slots are left alone, but the references to the elements are still dropped.
void rShader::release() {
  sShader* shader = sShader::get();
  for (TechniqueRecord& r : mTechnique) {
    if (!r.mpTechnique) continue;
    if (shader) shader->uninstallTechnique(shader->findOrAddTechnique(r.mHash), r.mpTechnique);
    r.mpTechnique->release();
  }
  mTechnique.clear();
  mTechniqueNum = 0;
  mParameterCarried.clear();
}

void rShader::unload() { release(); }

bool rShader::load(ZeStream* stream) {
  unload();
  cFileImage im;
  Tables t;
  // The order matters: a file that fails the check never reaches the shader system. When
  // registration stops halfway, release clears the carried bytes collected so far.
  if (!im.read(stream, getPath()) || !check(im, &t) || !registerTables(im, &t)) {
    release();
    return false;
  }

  sShader* shader = sShader::get();
  // The blocks follow the technique records with no padding, description then code for each
  // technique in turn, so a running offset finds them. It must advance exactly as the one in check
  // does.
  u32 at = t.blocksAt;
  for (u32 i = 0; i < t.techniqueNum; ++i) {
    const u32 rec = t.techniqueAt + kTechniqueRecordSize * i;
    TechniqueRecord r = {im.get<u32>(rec), im.get<u32>(rec + 4), im.get<u32>(rec + 8), nullptr};
    r.mpTechnique = makeTechnique(im, t, at, r.mDescSize, at + r.mDescSize, r.mCodeSize);
    at += r.mDescSize + r.mCodeSize;
    mTechnique.push_back(r);
  }
  // Every element must pass the shader system's checks before any is
  // installed: a package goes in whole or not at all.
  std::vector<u32> ids;
  for (const TechniqueRecord& r : mTechnique) {
    ids.push_back(shader->findOrAddTechnique(r.mHash));
    if (ids.back() == sShader::kInvalidId || !shader->checkTechnique(r.mpTechnique)) {
      im.fail("technique (refused by the shader system)", r.mHash);
      release();
      return false;
    }
  }
  // ids runs parallel to mTechnique, one entry for each record. The public count is set only after
  // installation, so it stays 0 after a failed load.
  for (size_t i = 0; i < mTechnique.size(); ++i) shader->installTechnique(ids[i], mTechnique[i].mpTechnique);
  mTechniqueNum = t.techniqueNum;
  return true;
}

bool rShader::check(cFileImage& im, Tables* t) {
  u32 magic = 0;
  u16 version = 0;
  if (!im.readU32(0, &magic, "magic") || magic != kMagic) return im.fail("magic");
  if (!im.readU16(4, &version, "version") || version != kVersion) return im.fail("version", version);
  if (!im.checkRange(0, 1, kHeaderSize, 1, "header")) return false;
  // The three counts are 16-bit, so the offsets below stay under six million even at 65535 records
  // each and cannot wrap a u32.
  t->techniqueNum = im.get<u16>(6);
  t->constantNum = im.get<u16>(8);
  t->parameterNum = im.get<u16>(10);
  t->constantAt = kHeaderSize;
  t->parameterAt = t->constantAt + kConstantRecordSize * t->constantNum;
  t->techniqueAt = t->parameterAt + kParameterRecordSize * t->parameterNum;
  t->blocksAt = t->techniqueAt + kTechniqueRecordSize * t->techniqueNum;
  if (!im.checkRange(t->constantAt, t->constantNum, kConstantRecordSize, 4, "constant buffer records") ||
      !im.checkRange(t->parameterAt, t->parameterNum, kParameterRecordSize, 4, "parameter records") ||
      !im.checkRange(t->techniqueAt, t->techniqueNum, kTechniqueRecordSize, 4, "technique records"))
    return false;
  // registerTables hands these names over as C strings straight from the image, so each needs its
  // zero within the 56 bytes.
  for (u32 i = 0; i < t->constantNum; ++i)
    if (!std::memchr(im.getData() + t->constantAt + kConstantRecordSize * i + 8, 0, kConstantNameSize))
      return im.fail("constant buffer name (not terminated)", i);

  u32 at = t->blocksAt;
  for (u32 i = 0; i < t->techniqueNum; ++i) {
    const u32 rec = t->techniqueAt + kTechniqueRecordSize * i;
    const u32 descSize = im.get<u32>(rec + 4), codeSize = im.get<u32>(rec + 8);
    // checkTechnique reads all eleven head words without a test of its own, so a smaller block
    // must be refused here.
    if (descSize < kDescHeadSize) return im.fail("description block size", descSize);
    if (!im.checkRange(at, 1, descSize, 1, "description block")) return false;
    if (!im.checkRange(at + descSize, 1, codeSize, 1, "code block")) return false;
    if (!checkTechnique(im, *t, at, descSize, codeSize)) return false;
    at += descSize + codeSize;
  }
  return true;
}

bool rShader::checkTechnique(cFileImage& im, const Tables& t, u32 desc, u32 size, u32 codeSize) {
  const u8* block = im.getData() + desc;
  auto head = [block](Head h) { return blockWord(block, 4 * h); };
  // Records and arrays: aligned and wholly inside the block.
  auto inBlock = [&](u32 ptr, u64 bytes, const char* field) {
    // ptr > size is tested before size - ptr is formed, so the subtraction cannot wrap. The byte
    // count is 64-bit because a count of 0x40000001 times 4 would shrink to 4 in a u32. An empty
    // array may point at the very end of the block.
    if (ptr % 4 || ptr > size || bytes > size - ptr) return im.fail(field, ptr);
    return true;
  };
  auto terminated = [&](u32 ptr, const char* field) {
    if (ptr >= size || !std::memchr(block + ptr, 0, size - ptr)) return im.fail(field, ptr);
    return true;
  };

  const u32 variations = head(kVariationNum), pipelines = head(kPipelineNum);
  // The pipeline table must divide evenly among the variations: 6 pipelines with 3 variations
  // pass, 6 with 4 are refused. Testing for zero first also keeps the remainder from dividing by
  // zero.
  if (!variations || !pipelines || pipelines % variations) return im.fail("variation count", variations);
  if (!inBlock(head(kSwitchPtr), u64(head(kSwitchNum)) * kSwitchRecordSize, "switch records") ||
      !inBlock(head(kPipelinePtr), u64(pipelines) * 4, "pipeline table"))
    return false;
  for (u32 s = 0; s < head(kSwitchNum); ++s) {
    const u32 rec = head(kSwitchPtr) + kSwitchRecordSize * s;
    const u32 values = blockWord(block, rec + 4) >> 24, array = blockWord(block, rec + 8);
    if (!terminated(blockWord(block, rec), "switch name") ||
        !inBlock(array, u64(values) * 4, "switch values"))
      return false;
    for (u32 v = 0; v < values; ++v)
      if (!terminated(blockWord(block, array + 4 * v), "switch value name")) return false;
  }
  for (const ShaderKind& kind : kShaderKinds) {
    const u32 num = head(kind.count), array = head(kind.array);
    if (!inBlock(array, u64(num) * 4, "shader pointers")) return false;
    for (u32 k = 0; k < num; ++k) {
      const u32 rec = blockWord(block, array + 4 * k);
      // The fixed part is checked first so that the flag word can be read; only then is the number
      // of parameter references known and the full record checked.
      if (!inBlock(rec, kind.layout.parameters, "shader record")) return false;
      const u32 flags = blockWord(block, rec + kind.layout.flags);
      const u32 constants = constantRefNum(flags), parameters = parameterRefNum(flags);
      if (constants > kConstantRefMax) return im.fail("constant buffer references", constants);
      if (!inBlock(rec, kind.layout.parameters + 4 * u64(parameters), "shader record")) return false;
      // Summed in 64 bits: an offset of 0xFFFFFFF0 with a size of 0x20 would wrap to 0x10 in a u32
      // and pass.
      if (u64(blockWord(block, rec + 4)) + blockWord(block, rec + 8) > codeSize)
        return im.fail("shader code", blockWord(block, rec + 4));
      // The low 8 bits of a reference are the buffer's number and index constantId later.
      // Parameter references below use their low 10 bits in the same way for parameterId.
      for (u32 c = 0; c < constants; ++c)
        if ((blockWord(block, rec + kind.layout.constants + 4 * c) & 0xFF) >= t.constantNum)
          return im.fail("constant buffer number",
                         blockWord(block, rec + kind.layout.constants + 4 * c) & 0xFF);
      for (u32 p = 0; p < parameters; ++p)
        if ((blockWord(block, rec + kind.layout.parameters + 4 * p) & 0x3FF) >= t.parameterNum)
          return im.fail("parameter number", blockWord(block, rec + kind.layout.parameters + 4 * p) & 0x3FF);
    }
  }
  return true;
}

bool rShader::registerTables(cFileImage& im, Tables* t) {
  sShader* shader = sShader::get();
  if (!shader) return im.fail("shader system (none running)");
  for (u32 i = 0; i < t->constantNum; ++i) {
    const u32 rec = t->constantAt + kConstantRecordSize * i;
    const char* name = reinterpret_cast<const char*>(im.getData() + rec + 8);
    t->constantId.push_back(shader->getConstantBufferIdByName(name, im.get<u32>(rec + 4)));
    if (t->constantId.back() == sShader::kInvalidId) return im.fail("constant buffer (refused)", i);
  }
  for (u32 i = 0; i < t->parameterNum; ++i) {
    const u32 rec = t->parameterAt + kParameterRecordSize * i;
    const u32 id = shader->findOrAddParameter(im.get<u32>(rec), im.get<u8>(rec + 4), im.get<u8>(rec + 5));
    if (id == sShader::kInvalidId) return im.fail("parameter (refused)", i);
    t->parameterId.push_back(id);
    // A texture takes its sampler state from the system's entry, which the
    // first package to name it decided.
    const sShader::ParameterDesc* p = shader->getParameterDesc(id);
    t->parameterSampler.push_back(p->mType == sShader::kTypeTexture ? p->mSampler : 0xFF);
    // Two records can resolve to the same id. The first one's carried bytes are kept, and save
    // finds a single entry for each id.
    if (std::none_of(mParameterCarried.begin(), mParameterCarried.end(),
                     [id](const auto& c) { return c.first == id; }))
      mParameterCarried.push_back({id, im.get<u16>(rec + 6)});
  }
  return true;
}

// Relies on checkTechnique having passed the same offsets. The new element belongs to the package,
// which gives up its reference in release.
cTrans::Technique* rShader::makeTechnique(const cFileImage& im, const Tables& t, u32 desc, u32 descSize,
                                          u32 code, u32 codeSize) {
  cTrans::Technique* e = new cTrans::Technique;
  if (sRender* render = sRender::get()) e->stamp(render->getFrame());
  const u8* block = im.getData() + desc;
  // The image lives only as long as load, so both blocks are copied. The shaders' code offsets
  // then count from the start of mCode, and save starts from mDescBlock.
  e->mDescBlock.assign(block, block + descSize);
  e->mCode.assign(im.getData() + code, im.getData() + code + codeSize);
  auto head = [block](Head h) { return blockWord(block, 4 * h); };
  auto text = [block](u32 ptr) { return std::string(reinterpret_cast<const char*>(block + ptr)); };

  for (u32 s = 0; s < head(kSwitchNum); ++s) {
    const u32 rec = head(kSwitchPtr) + kSwitchRecordSize * s;
    const u32 word = blockWord(block, rec + 4), array = blockWord(block, rec + 8);
    cTrans::Technique::SwitchText names{text(blockWord(block, rec)), {}};
    for (u32 v = 0; v < cTrans::Technique::switchValues(word); ++v)
      names.mValues.push_back(text(blockWord(block, array + 4 * v)));
    e->mSwitches.push_back(word);
    e->mSwitchText.push_back(std::move(names));
  }
  e->mVariationNum = head(kVariationNum);
  for (u32 i = 0; i < head(kPipelineNum); ++i)
    e->mPipeline.push_back(blockWord(block, head(kPipelinePtr) + 4 * i));

  for (u32 kind = 0; kind < 3; ++kind) {
    const ShaderKind& k = kShaderKinds[kind];
    for (u32 n = 0; n < head(k.count); ++n) {
      const u32 rec = blockWord(block, head(k.array) + 4 * n);
      const u32 flags = blockWord(block, rec + k.layout.flags);
      cTrans::Technique::Shader s;
      s.mCodeOffset = blockWord(block, rec + 4);
      s.mCodeSize = blockWord(block, rec + 8);
      // The two counts are taken out of the flags because the lengths of mConstant and mParameter
      // now carry them.
      s.mFlags = flags & ~kFlagCountBits;
      for (u32 c = 0; c < constantRefNum(flags); ++c)
        s.mConstant.push_back(t.constantId[blockWord(block, rec + k.layout.constants + 4 * c) & 0xFF]);
      for (u32 p = 0; p < parameterRefNum(flags); ++p) {
        // The package's number gives way to the system's id and the upper bits stay. For a texture
        // with reference 0x00012005, id 0x42 and sampler 3, the word becomes 0x00012042 and then
        // 0x00312042.
        const u32 ref = blockWord(block, rec + k.layout.parameters + 4 * p);
        const u32 file = ref & 0x3FF;
        u32 out = (ref & ~0x3FFu) | t.parameterId[file];
        // A texture names its sampler state in bits 20-27; bits 28-31 clear.
        if (t.parameterSampler[file] != 0xFF) out = (out & 0x000FFFFFu) | u32(t.parameterSampler[file]) << 20;
        s.mParameter.push_back(out);
      }
      shaderList(*e, kind).push_back(std::move(s));
    }
  }
  return e;
}

bool rShader::save(ZeStream* stream) {
  sShader* shader = sShader::get();
  if (!stream || !shader || mTechnique.empty()) return false;

  // File numbers in order of first use: vertex, pixel, then geometry shaders
  // of each technique in turn.
  std::vector<u32> constants, parameters;
  // Returns the position of an id and appends it when it is new: ids 7, 3, 7 get numbers 0, 1, 0.
  // Once the pass below has seen every reference, later calls only look numbers up.
  auto number = [](std::vector<u32>& order, u32 id) {
    const auto it = std::find(order.begin(), order.end(), id);
    if (it != order.end()) return u32(it - order.begin());
    order.push_back(id);
    return u32(order.size() - 1);
  };
  // This pass must finish before anything is written, since the header and the tables precede the
  // blocks that refer to them.
  for (const TechniqueRecord& r : mTechnique)
    for (u32 kind = 0; kind < 3; ++kind)
      for (const cTrans::Technique::Shader& s : shaderList(*r.mpTechnique, kind)) {
        for (u32 id : s.mConstant) number(constants, id);
        for (u32 ref : s.mParameter) number(parameters, cTrans::Technique::refParameter(ref));
      }

  std::vector<u8> out(kHeaderSize);
  auto put32 = [&out](u32 v) {
    out.insert(out.end(), reinterpret_cast<u8*>(&v), reinterpret_cast<u8*>(&v) + 4);
  };
  setBlockWord(out.data(), 0, kMagic);
  const u16 counts[] = {kVersion, u16(mTechnique.size()), u16(constants.size()), u16(parameters.size())};
  std::memcpy(out.data() + 4, counts, sizeof counts);
  for (u32 id : constants) {
    const sShader::ConstantDesc* c = shader->getConstantDesc(id);
    put32(0);
    put32(c->mSize);
    // At most 55 characters are copied into the zeroed array, so the name keeps the terminator
    // that check demands.
    char name[kConstantNameSize] = {};
    std::memcpy(name, c->mName, std::min<size_t>(std::strlen(c->mName), kConstantNameSize - 1));
    out.insert(out.end(), name, name + kConstantNameSize);
  }
  for (u32 id : parameters) {
    const sShader::ParameterDesc* p = shader->getParameterDesc(id);
    put32(p->mHash);
    // The two bytes go back in the order they were read, low byte first; an id without an entry
    // gets zeros.
    u16 carried = 0;
    for (const auto& c : mParameterCarried)
      if (c.first == id) carried = c.second;
    const u8 bytes[4] = {p->mType, p->mCount, u8(carried), u8(carried >> 8)};
    out.insert(out.end(), bytes, bytes + 4);
  }
  for (const TechniqueRecord& r : mTechnique) {
    put32(r.mHash);
    // The sizes from loading still hold, because the blocks are patched in place and never grow or
    // shrink.
    put32(r.mDescSize);
    put32(r.mCodeSize);
    put32(0);
  }
  // The blocks as read, with device words cleared and references renumbered.
  for (const TechniqueRecord& r : mTechnique) {
    cTrans::Technique& e = *r.mpTechnique;
    // Patching a copy leaves the loaded element as it was, so the package can be saved again.
    std::vector<u8> block = e.mDescBlock;
    for (u32 kind = 0; kind < 3; ++kind) {
      const ShaderKind& k = kShaderKinds[kind];
      const auto& list = shaderList(e, kind);
      for (u32 n = 0; n < list.size(); ++n) {
        // The lists were built in pointer-array order, so shader n of the list is the record
        // behind pointer n.
        const u32 rec = blockWord(block.data(), blockWord(block.data(), 4 * k.array) + 4 * n);
        setBlockWord(block.data(), rec, 0);
        // Bytes 12 to 43 of a vertex record, ending just before its flag word at 44. The other
        // records have their flag word at 12, so there is nothing to clear.
        if (kind == 0) std::memset(block.data() + rec + 12, 0, 32);
        for (u32 c = 0; c < list[n].mConstant.size(); ++c) {
          const u32 at = rec + k.layout.constants + 4 * c;
          setBlockWord(block.data(), at,
                       (blockWord(block.data(), at) & ~0xFFu) | number(constants, list[n].mConstant[c]));
        }
        for (u32 p = 0; p < list[n].mParameter.size(); ++p) {
          const u32 at = rec + k.layout.parameters + 4 * p;
          // Only the low 10 bits change. The upper bits are those of the block as read, so a
          // sampler number that makeTechnique placed in its own list does not reach the file.
          const u32 file = number(parameters, cTrans::Technique::refParameter(list[n].mParameter[p]));
          setBlockWord(block.data(), at, (blockWord(block.data(), at) & ~0x3FFu) | file);
        }
      }
    }
    out.insert(out.end(), block.begin(), block.end());
    out.insert(out.end(), e.mCode.begin(), e.mCode.end());
  }
  return stream->write(out.data(), u32(out.size())) == out.size();
}
