// Ogg Vorbis encoding of test fixtures: analysis in blocks of 1,024 frames,
// every page appended to the output.
#include "tools/sound/OggWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vorbis/vorbisenc.h>

namespace {
constexpr u32 kChunk = 1024;

// A page only points into the stream's own memory, which later calls on the stream reuse, so its
// bytes are copied at once.
void appendPage(std::vector<u8>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}
}  // namespace

std::vector<u8> writeOgg(const OggDesc& desc) {
  std::vector<u8> out;
  const u32 ch = desc.channels;
  if (ch == 0 || ch > 8 || desc.samples.size() % ch != 0) return out;
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, long(ch), long(desc.rate), desc.quality) != 0) {
    // Nothing but the info exists yet, so it alone is cleared.
    vorbis_info_clear(&info);
    return out;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  for (const std::string& c : desc.comments) vorbis_comment_add(&comment, c.c_str());
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);
  ogg_packet header, commentPacket, codePacket;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codePacket);
  // Vorbis requires these three headers in this order, ahead of any audio packet.
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentPacket);
  ogg_stream_packetin(&stream, &codePacket);
  // Flushing forces the headers out even on a part-filled page, so that the audio starts on a
  // fresh one.
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) appendPage(out, page);

  const size_t frames = desc.samples.size() / ch;
  size_t at = 0;
  bool done = false;
  while (!done) {
    // 2,500 frames go in as 1,024, 1,024 and 452; the fourth pass gets 0 and ends the input.
    const u32 n = u32(std::min<size_t>(kChunk, frames - at));
    if (n == 0) {
      // A count of zero tells the encoder that the input is over, so that it releases its last
      // blocks and marks the final packet as the end of the stream.
      vorbis_analysis_wrote(&dsp, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&dsp, int(n));
      for (u32 t = 0; t < n; ++t)
        for (u32 c = 0; c < ch; ++c) buffer[c][t] = desc.samples[(at + t) * ch + c];
      vorbis_analysis_wrote(&dsp, int(n));
      at += n;
    }
    // Blocks do not match the chunks fed in: one chunk may complete none or several, so all that
    // are ready are drained before more input.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      // No packet is taken here because the bitrate manager hands them out below.
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          appendPage(out, page);
          if (ogg_page_eos(&page)) done = true;
        }
      }
    }
    // Ends the loop after the closing pass even if no end page came out of it; the flush below
    // collects what is left.
    if (n == 0) done = true;
  }
  while (ogg_stream_flush(&stream, &page) != 0) appendPage(out, page);
  // The info goes last, since the block and the analysis state refer to it.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

// Peaks at half of full scale; at frame 0 channel 0 is 0 and channel 1, a quarter turn ahead, is
// 0.5.
std::vector<f32> makeFloatTone(u32 channels, f64 hz, u32 frames, u32 rate) {
  std::vector<f32> out(size_t(frames) * channels);
  for (u32 f = 0; f < frames; ++f)
    for (u32 c = 0; c < channels; ++c)
      out[size_t(f) * channels + c] =
          f32(0.5 * std::sin(2 * std::numbers::pi * hz * f / rate + c * std::numbers::pi / 2));
  return out;
}
