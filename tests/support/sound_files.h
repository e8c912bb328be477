// Small sound files for the tests: entries of the game's sound archives, RIFF WAV files and
// (where libvorbisenc is linked) Ogg Vorbis streams, all built in memory.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#ifdef TESK_HAVE_VORBISENC
#include <vorbis/vorbisenc.h>
#endif

inline void PutU16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back((uint8_t)v);
  b.push_back((uint8_t)(v >> 8));
}
inline void PutU32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back((uint8_t)(v >> (8 * i)));
}

// 16-bit little-endian sample bytes.
inline std::vector<uint8_t> Pcm16(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> b;
  for (int16_t s : samples) PutU16(b, (uint16_t)s);
  return b;
}

// The 18-byte wave format block of an archive entry.
inline std::vector<uint8_t> WaveFormat(uint16_t channels, uint32_t rate, uint16_t bits, uint16_t tag = 1) {
  std::vector<uint8_t> f;
  uint16_t align = (uint16_t)(channels * bits / 8);
  PutU16(f, tag);
  PutU16(f, channels);
  PutU32(f, rate);
  PutU32(f, rate * align);
  PutU16(f, align);
  PutU16(f, bits);
  PutU16(f, 0);
  return f;
}

// One entry of a sound archive: dataSize, the zero-terminated name, formatSize, format, data.
inline void PutArchiveEntry(std::vector<uint8_t>& archive, const std::string& name,
                            const std::vector<uint8_t>& format, const std::vector<uint8_t>& data) {
  PutU32(archive, (uint32_t)data.size());
  archive.insert(archive.end(), name.begin(), name.end());
  archive.push_back(0);
  PutU32(archive, (uint32_t)format.size());
  archive.insert(archive.end(), format.begin(), format.end());
  archive.insert(archive.end(), data.begin(), data.end());
}

// A RIFF WAV file of PCM samples (interleaved, 'channels' per frame).
inline std::vector<uint8_t> MakeWav(const std::vector<int16_t>& samples, uint16_t channels = 2,
                                    uint32_t rate = 44100) {
  std::vector<uint8_t> w;
  uint32_t data = (uint32_t)samples.size() * 2;
  w.insert(w.end(), {'R', 'I', 'F', 'F'});
  PutU32(w, 36 + data);
  w.insert(w.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutU32(w, 16);
  PutU16(w, 1);
  PutU16(w, channels);
  PutU32(w, rate);
  PutU32(w, rate * channels * 2);
  PutU16(w, (uint16_t)(channels * 2));
  PutU16(w, 16);
  w.insert(w.end(), {'d', 'a', 't', 'a'});
  PutU32(w, data);
  std::vector<uint8_t> pcm = Pcm16(samples);
  w.insert(w.end(), pcm.begin(), pcm.end());
  return w;
}

inline bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return fclose(f) == 0 && ok;
}

// Writes the bytes at an offset of an existing file (the rest stays as it is, or a hole).
inline bool WriteFileAt(const std::string& path, uint64_t offset, const std::vector<uint8_t>& bytes) {
  FILE* f = fopen(path.c_str(), "r+b");
  if (!f) return false;
  bool ok = fseeko(f, (off_t)offset, SEEK_SET) == 0 && fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return fclose(f) == 0 && ok;
}

#ifdef TESK_HAVE_VORBISENC
// An Ogg Vorbis stream of a stereo sine of the given frequency and peak (0 to 1), 'frames' long.
inline std::vector<uint8_t> MakeOggSine(int frames, float hz, float peak, int rate = 44100) {
  std::vector<uint8_t> out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, 2, rate, 0.5f) != 0) return out;
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 1);
  auto put = [&](const ogg_page& og) {
    out.insert(out.end(), og.header, og.header + og.header_len);
    out.insert(out.end(), og.body, og.body + og.body_len);
  };
  ogg_packet header, comment, code;
  vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comment);
  ogg_stream_packetin(&os, &code);
  ogg_page og;
  while (ogg_stream_flush(&os, &og)) put(og);
  int done = 0;
  bool eos = false;
  while (!eos) {
    int n = frames - done < 1024 ? frames - done : 1024;
    if (n > 0) {
      float** buf = vorbis_analysis_buffer(&vd, n);
      for (int i = 0; i < n; ++i) {
        float v = peak * std::sin(2.0f * 3.14159265f * hz * (float)(done + i) / (float)rate);
        buf[0][i] = v;
        buf[1][i] = v;
      }
      done += n;
    }
    vorbis_analysis_wrote(&vd, n > 0 ? n : 0);
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (!eos && ogg_stream_pageout(&os, &og)) {
          put(og);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
    if (n <= 0 && !eos) {
      while (ogg_stream_flush(&os, &og)) {
        put(og);
        if (ogg_page_eos(&og)) eos = true;
      }
      if (!eos) break;
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}
#endif
