// The placeholder data set: the pack writer against a decoder written from the file format, and
// the make_data program run into a temporary folder, checked file by file against the table.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/data_set_table.h"
#include "tools/data_writer.h"

// Checks the data writer and the make_data program against readers written here, so that a mistake
// in the writer is not hidden by its own code. Unpack and ReadPack decode packs for both the
// writer tests and the checks of the finished set. The program tests run make_data through RunTool
// in a TempDir, then hand the folder to the Check functions, which compare its files with the
// tables. Snapshot records the files' state so that later runs can be shown to leave existing
// files alone. Expected names go through the writer's own spelling functions, which have tests of
// their own.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Neither reader checks its range; callers make sure that the bytes are there first.
uint32_t U32(const Bytes& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t U16(const Bytes& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

// A file that cannot be opened comes back empty, which the callers notice from the content:
// ReadPack, for one, then reports a missing magic.
Bytes ReadFile(const fs::path& p) {
  Bytes b;
  FILE* f = fopen(p.c_str(), "rb");
  if (!f) return b;
  uint8_t buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) b.insert(b.end(), buf, buf + n);
  fclose(f);
  return b;
}

// The loader's LZSS: a zeroed 4096-byte ring written from 0xFF0, a flag byte for every eight
// tokens (low bit first; set = literal), references of a 12-bit absolute ring position and a
// length of 3 to 18, stopping as soon as 'size' bytes are out. False when the stream runs dry.
bool Unpack(const uint8_t* src, size_t srcSize, size_t size, Bytes& out) {
  out.clear();
  uint8_t ring[4096] = {};
  uint32_t r = 0xFF0, flags = 0;
  size_t in = 0;
  // With size 0 nothing is read and the result is true, so an empty input may pack to an empty
  // stream.
  while (out.size() < size) {
    flags >>= 1;
    // The 0xFF00 put above a fresh flag byte counts the tokens. Bit 8 stays set through seven
    // shifts and is clear after the eighth, which calls for the next flag byte; the starting value
    // 0 forces the first load in the same way.
    if (!(flags & 0x100)) {
      if (in >= srcSize) return false;
      flags = src[in++] | 0xFF00;
    }
    if (flags & 1) {
      if (in >= srcSize) return false;
      out.push_back(src[in]);
      ring[r] = src[in++];
      r = (r + 1) & 0xFFF;
    } else {
      if (in + 2 > srcSize) return false;
      // The second byte holds the top four bits of the position and the length less 3: bytes F0 F0
      // give position 0xFF0, where the first output byte was stored, and length 3.
      uint32_t p = src[in] | ((src[in + 1] & 0xF0) << 4), len = (src[in + 1] & 0x0F) + 3;
      in += 2;
      // Each byte goes into the ring before the next is read, so a reference may overlap its own
      // output: one that starts a single byte back repeats that byte. The size test cuts a
      // reference that runs past the end.
      for (uint32_t k = 0; k < len && out.size() < size; ++k) {
        uint8_t c = ring[(p + k) & 0xFFF];
        out.push_back(c);
        ring[r] = c;
        r = (r + 1) & 0xFFF;
      }
    }
  }
  return true;
}

struct PackEntry {
  uint32_t width = 0, height = 0, type = 0;
  Bytes pixels;  // unpacked
};

// Walks a LAG pack the way the loader does; the first entry of a name wins. Names compare on at
// most the 16 bytes of the field.
std::map<std::string, PackEntry> ReadPack(const Bytes& b, std::string* error) {
  // On a structural error the walk stops and returns the entries read so far, so callers have to
  // look at the error too. It is not cleared here and should come in empty.
  std::map<std::string, PackEntry> entries;
  if (b.size() < 8 || memcmp(b.data(), "LAG\0", 4) != 0) {
    *error = "no LAG magic";
    return entries;
  }
  size_t at = 8;
  while (at < b.size()) {
    if (at + 32 > b.size()) {
      *error = "cut entry header";
      return entries;
    }
    // A name of the full 16 bytes has no terminator, hence the bounded length.
    std::string name(reinterpret_cast<const char*>(&b[at]), strnlen(reinterpret_cast<const char*>(&b[at]), 16));
    PackEntry e;
    e.width = U32(b, at + 16), e.height = U32(b, at + 20), e.type = U32(b, at + 24);
    uint32_t stored = U32(b, at + 28);
    if (at + 32 + stored > b.size()) {
      *error = "cut entry data: " + name;
      return entries;
    }
    static const size_t kBytes[4] = {2, 4, 8, 16};
    // The low two bits of the type choose the pixel size and types 4 to 7 mark a packed stream:
    // types 1 and 5 both have 4 bytes a pixel, so a 4 x 2 picture is 32 bytes in either. Types
    // from 8 up get size 0 and end with no pixels.
    size_t size = size_t(e.width) * e.height * (e.type < 8 ? kBytes[e.type & 3] : 0);
    const uint8_t* data = &b[at + 32];
    if (e.type >= 4 && e.type <= 7) {
      if (!Unpack(data, stored, size, e.pixels)) *error = "packed stream too short: " + name;
    } else {
      if (stored < size) *error = "stored entry too short: " + name;
      e.pixels.assign(data, data + std::min<size_t>(stored, size));
    }
    // emplace leaves an existing entry in place, which is what makes the first of two equal names
    // win.
    entries.emplace(name, std::move(e));
    // Steps by the stored size, not the unpacked one, so the walk stays aligned even after an
    // entry whose stream was too short.
    at += 32 + stored;
  }
  return entries;
}

TEST(DataWriter, LzssPackedStreamsUnpackToTheirInput) {
  Bytes noise(20000);
  uint32_t s = 12345;
  // A fixed seed gives the same noise on each run, so a failing case can be repeated.
  for (uint8_t& c : noise) c = uint8_t((s = s * 1103515245u + 12345u) >> 16);
  Bytes cycle;  // a period just under and just over the ring's reach
  for (int i = 0; i < 12000; ++i) cycle.push_back(uint8_t(i % 4093));
  Bytes wide;
  // The bytes repeat every 251 positions, but four zeros at 4096 to 4099 of every 4100 break the
  // pattern, so matches keep ending and starting again.
  for (int i = 0; i < 9000; ++i) wide.push_back(uint8_t(i % 4100 < 4096 ? (i * 7) % 251 : 0));
  const std::vector<Bytes> cases = {
      {},
      {42},
      {1, 2},
      Bytes(1, 0),
      Bytes(5000, 0xAB),                        // one long run: overlapping references
      {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1},  // short repeats
      noise,
      cycle,
      wide,
      data_writer::MakePicture(256, 256, 64, 64, 0, 7),
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    Bytes packed = data_writer::LzssEncode(cases[i].data(), cases[i].size()), back;
    ASSERT_TRUE(Unpack(packed.data(), packed.size(), cases[i].size(), back)) << "case " << i;
    EXPECT_EQ(back, cases[i]) << "case " << i;
  }
  // A flat picture packs to a small fraction of its size.
  Bytes flat = data_writer::MakePicture(512, 512, 0, 0, 3, 1);
  // At best eight references of 2 bytes and their flag byte, 17 bytes, stand for 8 x 18 = 144,
  // about an eighth. A limit of one sixth leaves the encoder some slack but still demands long
  // matches.
  EXPECT_LT(data_writer::LzssEncode(flat.data(), flat.size()).size(), flat.size() / 6);
}

TEST(DataWriter, PackEntriesCarryTheLoaderSpellingAndRefuseLongNames) {
  data_writer::LagPack pack;
  Bytes px = data_writer::MakePicture(4, 2, 0, 0, 0, 1);
  // Has to stay the first entry and unpacked: the offset at the end of the test counts 8 bytes of
  // pack header, this entry's 32 header bytes and 4 x 2 x 4 = 32 pixel bytes, then the 16-byte
  // name of the second entry, so its width is at 88.
  ASSERT_TRUE(data_writer::LagPackAdd(pack, "LockB", 4, 2, data_writer::kLagPixelBgra8, px));
  ASSERT_TRUE(data_writer::LagPackAdd(pack, "tesk_swordline10", 4, 2, data_writer::kLagPixelBgra8Packed, px));
  // A Shift-JIS name: the loader lower-cases every byte A-Z, trail bytes too (0x83 0x41 -> 0x83 0x61).
  ASSERT_TRUE(data_writer::LagPackAdd(pack, "\x83\x41x", 4, 2, data_writer::kLagPixelBgra8Packed, px));
  EXPECT_FALSE(data_writer::LagPackAdd(pack, "seventeen_letters", 4, 2, data_writer::kLagPixelBgra8, px));
  EXPECT_FALSE(data_writer::LagPackAdd(pack, "odd", 4, 2, 2, px));
  // 4 x 3 pixels need 48 bytes, while the picture was made for 4 x 2.
  EXPECT_FALSE(data_writer::LagPackAdd(pack, "short", 4, 3, data_writer::kLagPixelBgra8, px));
  // The three refused entries must not have been counted, and the walk below shows that they left
  // no bytes behind.
  EXPECT_EQ(pack.entries, 3);

  std::string error;
  std::map<std::string, PackEntry> entries = ReadPack(pack.bytes, &error);
  EXPECT_EQ(error, "");
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries["lockb"].type, 1u);
  EXPECT_EQ(entries["lockb"].pixels, px);
  EXPECT_EQ(entries["tesk_swordline10"].type, 5u);
  EXPECT_EQ(entries["tesk_swordline10"].pixels, px);
  EXPECT_EQ(entries.count("\x83\x61x"), 1u);
  // The 16-byte name fills its field: the width follows at once.
  EXPECT_EQ(U32(pack.bytes, 8 + 32 + 32 + 16), 4u);
}

// Pack names change letters in trail bytes too, but sound names must not: 0x83 0x61 stays as it is
// although 0x61 alone is 'a'. The last case guards the opposite slip, since taking 0xB1 for a lead
// byte would leave the 'z' after it small.
TEST(DataWriter, SoundNamesUpperCaseOnlySingleByteLetters) {
  const std::pair<const char*, const char*> cases[] = {
      {"sh_decide.wav", "SH_DECIDE.WAV"},
      {"WindF@11.wav", "WINDF@11.WAV"},
      {"bomb2\x81\x69x\x81\x6a.wav", "BOMB2\x81\x69X\x81\x6a.WAV"},  // full-width brackets: trail 'i', 'j'
      {"\x92\x85\x90\x85.wav", "\x92\x85\x90\x85.WAV"},
      {"\x83\x61", "\x83\x61"},
      {"a\xb1z", "A\xb1Z"},  // half-width katakana is one byte
  };
  for (auto& [in, want] : cases) EXPECT_EQ(data_writer::SoundEntryName(in), want) << in;
}

TEST(DataSetTable, RowsFitTheirFormats) {
  std::set<std::pair<std::string, std::string>> seen;
  for (const DataImageRow& row : kDataImages) {
    ASSERT_LE(row.first, row.last) << row.name;
    EXPECT_GT(row.width, 0) << row.name;
    EXPECT_GT(row.height, 0) << row.name;
    for (int n = row.first; n <= row.last; ++n) {
      std::string name = DataImageEntryName(row, n);
      EXPECT_LE(name.size(), 16u) << name;
      // Names are compared in their stored spelling, because two that differ only in case would
      // become one entry name and ReadPack would keep just the first.
      EXPECT_TRUE(seen.insert({row.pack, data_writer::PackEntryName(name)}).second)
          << "twice in " << row.pack << ": " << name;
    }
  }
  std::set<std::pair<std::string, std::string>> sounds;
  for (const DataSoundRow& row : kDataSounds) {
    EXPECT_LE(strlen(row.name), 30u) << row.name;
    EXPECT_TRUE(sounds.insert({row.archive, data_writer::SoundEntryName(row.name)}).second) << row.name;
  }
  // Track n + 1 starts one byte after the end of track n.
  for (size_t i = 0; i < std::size(kDataTracks); ++i) {
    EXPECT_EQ(kDataTracks[i].track, int(i + 1));
    if (i > 0) {
      // A track at offset 0 with length 100 would put the next at 101. CheckMusicArchive relies on
      // this rising order when it takes the last row for the end of the archive.
      EXPECT_EQ(kDataTracks[i].offset, kDataTracks[i - 1].offset + kDataTracks[i - 1].length + 1);
    }
  }
  EXPECT_EQ(kDataTracks[0].offset, 0u);
}

// ---- The program -----------------------------------------------------------------------------

fs::path ToolPath() { return fs::read_symlink("/proc/self/exe").parent_path() / "make_data"; }

bool HaveFfmpeg() {
  const char* path = getenv("PATH");
  std::string p = path ? path : "";
  size_t start = 0;
  // The bound includes p.size() so that an empty last part is still tried. For "/bin:/usr/bin", 13
  // characters long, start goes 0, 5, 14 and the loop ends.
  while (start <= p.size()) {
    size_t end = p.find(':', start);
    if (end == std::string::npos) end = p.size();
    if (access((p.substr(start, end - start) + "/ffmpeg").c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Runs make_data on the folder; returns its exit status and what it printed.
int RunTool(const fs::path& folder, std::string* output) {
  // The log lies beside the folder, not in it, so the directory walks and snapshots do not pick it
  // up. For a folder that is the TempDir itself this is outside the TempDir, whose destructor
  // therefore removes it separately.
  fs::path log = folder.parent_path() / (folder.filename().string() + ".log");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Truncating matters when a folder is used for several runs: the checks for "wrote" and
  // "skipped" must see the output of the latest run alone.
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Comes after the open, so that standard error joins the log file and not the test's own output.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::string tool = ToolPath().string(), dir = folder.string();
  char* argv[] = {tool.data(), dir.data(), nullptr};
  pid_t pid = 0;
  int err = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The spawn call returns its error instead of setting errno. In this case the output string is
  // left as it was.
  if (err != 0) return -1;
  int status = 0;
  // The log is read only after the program has ended, when its output is complete.
  waitpid(pid, &status, 0);
  Bytes out = ReadFile(log);
  output->assign(out.begin(), out.end());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct TempDir {
  fs::path path;
  TempDir() {
    char tmpl[] = "/tmp/make_data_test_XXXXXX";
    // mkdtemp replaces the X characters in place, so the template must be a writable array.
    path = mkdtemp(tmpl);
  }
  ~TempDir() {
    // The overloads that take an error code do not throw for file system errors, which would end
    // the test program if it happened in a destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
    fs::remove(path.parent_path() / (path.filename().string() + ".log"), ec);
  }
};

fs::path Native(const fs::path& root, const std::string& gamePath) {
  std::string p = gamePath;
  for (char& c : p)
    if (c == '\\') c = '/';
  return root / p;
}

// Size, modification time and, for files below 16 MB, the bytes of every file under root.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
  std::map<std::string, std::string> snap;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    struct stat st {};
    stat(e.path().c_str(), &st);
    // The time in nanoseconds tells a rewritten file from an untouched one even when the bytes are
    // the same.
    std::string v = std::to_string(st.st_size) + "@" + std::to_string(st.st_mtim.tv_sec) + "." +
                    std::to_string(st.st_mtim.tv_nsec);
    if (st.st_size < (16 << 20)) {
      Bytes b = ReadFile(e.path());
      v += "#" + std::to_string(data_writer::NameHash(std::string(b.begin(), b.end())));
    }
    snap[fs::relative(e.path(), root).string()] = v;
  }
  return snap;
}

// Like the other Check functions this returns void, as ASSERT needs. A failed ASSERT leaves only
// the function it stands in; the test goes on with the next check.
void CheckImagePacks(const fs::path& root) {
  std::map<std::string, std::map<std::string, PackEntry>> packs;
  for (const DataImageRow& row : kDataImages) {
    // Each pack is read and its error reported once, on the first row that names it; rows of one
    // pack need not be neighbours.
    if (!packs.count(row.pack)) {
      std::string error;
      packs[row.pack] = ReadPack(ReadFile(Native(root, row.pack)), &error);
      EXPECT_EQ(error, "") << row.pack;
    }
    for (int n = row.first; n <= row.last; ++n) {
      std::string name = data_writer::PackEntryName(DataImageEntryName(row, n));
      auto it = packs[row.pack].find(name);
      ASSERT_NE(it, packs[row.pack].end()) << row.pack << " lacks " << name;
      const PackEntry& e = it->second;
      EXPECT_EQ(e.width, row.width) << name;
      EXPECT_EQ(e.height, row.height) << name;
      EXPECT_EQ(e.type, kDataPixelType) << name;
      // Has to be an ASSERT, since the pixel offsets below are trusted to lie inside the picture.
      ASSERT_EQ(e.pixels.size(), size_t(row.width) * row.height * 4) << name;
      // Opaque (a blank entry clear), and on a sheet the first two cells differ in the middle of each.
      EXPECT_EQ(e.pixels[3], row.blank ? 0 : 255) << name;
      if (row.cellWidth && row.cellWidth * 2 <= row.width) {
        // Half-way down and a quarter across cell 0, with b the same spot one cell to the right.
        // For 64 x 64 cells in a picture 256 wide, a is (32 x 256 + 16) x 4 = 32832 and b is
        // 33088. Three bytes are compared, so a difference in alpha alone does not count.
        size_t a = (size_t(row.cellHeight / 2) * row.width + row.cellWidth / 4) * 4;
        size_t b = a + size_t(row.cellWidth) * 4;
        EXPECT_NE(memcmp(&e.pixels[a], &e.pixels[b], 3), 0) << name << ": cells 0 and 1 look alike";
      }
    }
  }
}

void CheckSoundArchives(const fs::path& root) {
  std::map<std::string, std::map<std::string, std::pair<Bytes, uint32_t>>> archives;  // name -> format, size
  for (const DataSoundRow& row : kDataSounds) {
    if (archives.count(row.archive)) continue;
    Bytes b = ReadFile(Native(root, row.archive));
    auto& entries = archives[row.archive];
    // An entry is a 4-byte data size, a zero-terminated name, a 4-byte format size, 18 format
    // bytes and the data. With a 5-letter name at 0, nameEnd is 9, the format starts at 14, the
    // data at 32 and the next entry at 32 + dataSize.
    size_t at = 0;
    while (at < b.size()) {
      ASSERT_LE(at + 4, b.size()) << row.archive;
      uint32_t dataSize = U32(b, at);
      size_t nameEnd = at + 4;
      while (nameEnd < b.size() && b[nameEnd] != 0) ++nameEnd;
      ASSERT_LT(nameEnd, b.size()) << row.archive << ": name without its zero byte";
      std::string name(b.begin() + long(at + 4), b.begin() + long(nameEnd));
      ASSERT_LE(nameEnd + 1 + 4 + 18 + dataSize, b.size()) << name;
      uint32_t formatSize = U32(b, nameEnd + 1);
      EXPECT_EQ(formatSize, 18u) << name;
      Bytes format(b.begin() + long(nameEnd + 5), b.begin() + long(nameEnd + 5 + 18));
      entries.emplace(name, std::make_pair(format, dataSize));
      // The loader steps over an entry by dataSize + 18 after the format size field.
      at = nameEnd + 1 + 4 + 18 + dataSize;
    }
  }
  for (const DataSoundRow& row : kDataSounds) {
    auto& entries = archives[row.archive];
    auto it = entries.find(data_writer::SoundEntryName(row.name));
    ASSERT_NE(it, entries.end()) << row.archive << " lacks " << row.name;
    const Bytes& f = it->second.first;
    EXPECT_EQ(U16(f, 0), 1) << row.name;                   // PCM
    EXPECT_EQ(U16(f, 14), 16) << row.name;                 // bits
    EXPECT_EQ(U32(f, 8), U32(f, 4) * U16(f, 12)) << row.name;  // bytes a second = rate x block
    EXPECT_EQ(U16(f, 16), 0) << row.name;
    // Length from the byte rate: 22050 bytes at 44100 bytes a second last 500 ms.
    uint32_t ms = it->second.second * 1000 / U32(f, 8);
    EXPECT_GE(ms, 100u) << row.name;
    EXPECT_LE(ms, 1000u) << row.name;
  }
}

void CheckMusicArchive(const fs::path& root) {
  fs::path path = Native(root, kDataMusicArchive);
  const DataTrackRow& last = kDataTracks[std::size(kDataTracks) - 1];
  // The archive ends exactly with the last track, with no byte after it.
  EXPECT_EQ(fs::file_size(path), uint64_t(last.offset) + last.length);
  FILE* f = fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  for (const DataTrackRow& row : kDataTracks) {
    // A plain PCM header: 12 bytes of RIFF and WAVE, 24 of the format chunk and 8 that open the
    // data chunk.
    Bytes h(44);
    ASSERT_EQ(fseeko(f, off_t(row.offset), SEEK_SET), 0);
    ASSERT_EQ(fread(h.data(), 1, h.size(), f), h.size()) << row.track;
    EXPECT_EQ(memcmp(&h[0], "RIFF", 4), 0) << row.track;
    EXPECT_EQ(memcmp(&h[8], "WAVEfmt ", 8), 0) << row.track;
    EXPECT_EQ(U16(h, 20), 1) << row.track;
    EXPECT_EQ(U16(h, 22), 2) << row.track;
    EXPECT_EQ(U32(h, 24), kDataMusicRate) << row.track;
    EXPECT_EQ(memcmp(&h[36], "data", 4), 0) << row.track;
    // The RIFF size leaves out its own first 8 bytes. The wave may be shorter than the track's
    // stretch but must not run into the next one.
    EXPECT_LE(U32(h, 4) + 8, row.length) << row.track;
    // 36 is what the RIFF size counts ahead of the samples, 4 + 24 + 8: with 1000 bytes of samples
    // it is 1036.
    EXPECT_EQ(U32(h, 40), U32(h, 4) - 36) << row.track;
    EXPECT_GT(U32(h, 40), 0u) << row.track;
  }
  fclose(f);
}

void CheckModels(const fs::path& root) {
  std::string error;
  std::map<std::string, PackEntry> tex = ReadPack(ReadFile(Native(root, "mdl\\3dtex.dat")), &error);
  EXPECT_EQ(error, "");
  for (const DataModelRow& row : kDataModels) {
    Bytes b = ReadFile(Native(root, row.path));
    std::string x(b.begin(), b.end());
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(x.rfind("xof 0303txt 0032", 0), 0u) << row.path;
    EXPECT_NE(x.find("Frame " + std::string(row.frame) + " {"), std::string::npos) << row.path;
    EXPECT_NE(x.find("\"" + std::string(row.texture) + "\""), std::string::npos) << row.path;
    std::string entry = row.texture;
    // Models name a file with an extension, the pack holds the bare name in its own spelling, so
    // both steps are needed before the lookup.
    entry = data_writer::PackEntryName(entry.substr(0, entry.rfind('.')));
    EXPECT_EQ(tex.count(entry), 1u) << row.path << ": texture " << entry << " not in mdl\\3dtex.dat";
  }
}

TEST(MakeData, WritesTheWholeSetAndLeavesWhatIsThere) {
  ASSERT_TRUE(fs::exists(ToolPath())) << ToolPath();
  TempDir dir;
  // A folder that does not exist yet, so the program has to create it.
  fs::path root = dir.path / "play";
  std::string out;
  ASSERT_EQ(RunTool(root, &out), 0) << out;

  CheckImagePacks(root);
  CheckSoundArchives(root);
  CheckMusicArchive(root);
  CheckModels(root);
  if (HaveFfmpeg()) {
    Bytes movie = ReadFile(Native(root, kDataMovie));
    static const uint8_t kAsfHeader[4] = {0x30, 0x26, 0xB2, 0x75};
    ASSERT_GE(movie.size(), 1024u) << out;
    EXPECT_EQ(memcmp(movie.data(), kAsfHeader, 4), 0);
  } else {
    // Without ffmpeg the run still has to end with status 0, as asserted above, and say why there
    // is no movie.
    EXPECT_NE(out.find("ffmpeg not found"), std::string::npos) << out;
  }
  for (const auto& e : fs::recursive_directory_iterator(root))
    EXPECT_NE(e.path().extension(), ".part") << "left behind: " << e.path();

  // A second run changes nothing and says what it skipped.
  std::map<std::string, std::string> before = Snapshot(root);
  ASSERT_EQ(RunTool(root, &out), 0) << out;
  EXPECT_EQ(Snapshot(root), before);
  EXPECT_NE(out.find("skipped (already there) mdl\\system.dat"), std::string::npos) << out;
  EXPECT_EQ(out.find("wrote"), std::string::npos) << out;

  // With two files gone, only those two come back.
  fs::remove(Native(root, "mdl\\system.dat"));
  // One file in a subfolder and one at the top, so that both places are covered.
  fs::remove(Native(root, "se2.dat"));
  ASSERT_EQ(RunTool(root, &out), 0) << out;
  std::map<std::string, std::string> after = Snapshot(root);
  // A file missing from the second snapshot reads as an empty string, so losing one that should
  // have been kept fails the comparison.
  for (const auto& [file, v] : before) {
    if (file == "mdl/system.dat" || file == "se2.dat")
      EXPECT_NE(after[file], v) << file;  // written anew (new modification time)
    else
      EXPECT_EQ(after[file], v) << file;
  }
  EXPECT_NE(out.find("wrote mdl\\system.dat"), std::string::npos) << out;
  EXPECT_NE(out.find("wrote se2.dat"), std::string::npos) << out;
}

// Data copied from a Windows install keeps its own spelling: a file that differs only in case
// counts as there, and its folder is used rather than a second one.
TEST(MakeData, TakesFilesSpelledInOtherCaseAsThere) {
  TempDir dir;
  fs::path root = dir.path;
  fs::create_directories(root / "MDL");
  // Not valid as any of the formats, so the files can count as there only by name, and a rewrite
  // would show in the content.
  const std::string junk = "not ours";
  for (const char* name : {"MDL/SYSTEM.DAT", "SE.DAT", "Bgm.dat", "OP.WMV"}) {
    FILE* f = fopen((root / name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(junk.data(), 1, junk.size(), f);
    fclose(f);
  }
  std::string out;
  ASSERT_EQ(RunTool(root, &out), 0) << out;
  for (const char* name : {"MDL/SYSTEM.DAT", "SE.DAT", "Bgm.dat", "OP.WMV"}) {
    Bytes b = ReadFile(root / name);
    EXPECT_EQ(std::string(b.begin(), b.end()), junk) << name;
  }
  // These hold on a file system that tells case apart, where a second spelling would be a separate
  // file or folder.
  EXPECT_FALSE(fs::exists(root / "mdl"));
  EXPECT_FALSE(fs::exists(root / "se.dat"));
  EXPECT_FALSE(fs::exists(root / "bgm.dat"));
  // Files that were not planted are still written, this one into the existing upper-case folder,
  // which shows that the run did not simply skip everything.
  EXPECT_TRUE(fs::exists(root / "MDL" / "menuMdl.dat"));
  EXPECT_TRUE(fs::exists(root / "se2.dat"));
}

}  // namespace
