// make_data [folder]: writes the placeholder data set (image packs, X models, sound archives,
// the music archive and the opening movie) into the folder, by default the program's own folder.
// Files that are already there are left alone, so real game data is never touched.
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/path.h"
#include "tools/data_set_table.h"
#include "tools/data_writer.h"

extern char** environ;

namespace {

using namespace data_writer;

int g_written = 0, g_skipped = 0, g_failed = 0, g_notMade = 0;

void Note(const char* what, const char* path) { printf("%s %s\n", what, path); }

// Writes through a temporary name and renames, so that a run cut short leaves no half file
// that a later run would take for real data.
bool WriteWhole(const char* path, const void* bytes, size_t size) {
  std::string temp = std::string(path) + ".part";
  FILE* f = PlatformFileOpen(temp.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(bytes, 1, size, f) == size;
  ok = fclose(f) == 0 && ok;
  if (ok) ok = PlatformFileRename(temp.c_str(), path);
  if (!ok) PlatformFileRemove(temp.c_str());
  return ok;
}

// True when the file should be written; reports a file that is already there.
bool Missing(const char* path) {
  if (!PlatformFileExists(path)) return true;
  Note("skipped (already there)", path);
  ++g_skipped;
  return false;
}

void Report(bool ok, const char* path) {
  if (ok) {
    Note("wrote", path);
    ++g_written;
  } else {
    Note("FAILED to write", path);
    ++g_failed;
  }
}

void WriteImagePacks() {
  std::map<std::string, std::vector<const DataImageRow*>> packs;  // pack path -> its rows
  std::vector<std::string> order;
  for (const DataImageRow& row : kDataImages) {
    if (packs.find(row.pack) == packs.end()) order.push_back(row.pack);
    packs[row.pack].push_back(&row);
  }
  for (const std::string& path : order) {
    if (!Missing(path.c_str())) continue;
    LagPack pack;
    bool ok = true;
    for (const DataImageRow* row : packs[path]) {
      for (int n = row->first; n <= row->last; ++n) {
        std::string name = DataImageEntryName(*row, n);
        std::vector<uint8_t> px = MakePicture(row->width, row->height, row->cellWidth, row->cellHeight,
                                              row->cellWidth ? 0 : uint32_t(n), NameHash(name));
        if (row->blank) std::fill(px.begin(), px.end(), uint8_t(0));
        if (!LagPackAdd(pack, name, row->width, row->height, kDataPixelType, px)) {
          fprintf(stderr, "make_data: entry %s of %s does not fit a pack\n", name.c_str(), path.c_str());
          ok = false;
        }
      }
    }
    Report(ok && WriteWhole(path.c_str(), pack.bytes.data(), pack.bytes.size()), path.c_str());
  }
}

void WriteModels() {
  for (const DataModelRow& row : kDataModels) {
    if (!Missing(row.path)) continue;
    std::string x = MakeBoxXFile(row.frame, row.sizeX, row.sizeY, row.sizeZ, row.texture);
    Report(WriteWhole(row.path, x.data(), x.size()), row.path);
  }
}

void WriteSoundArchives() {
  std::vector<std::string> order;
  std::map<std::string, std::vector<uint8_t>> archives;
  int index = 0;
  for (const DataSoundRow& row : kDataSounds) {
    if (archives.find(row.archive) == archives.end()) order.push_back(row.archive);
    std::vector<uint8_t>& a = archives[row.archive];
    // A different pitch for every entry, so that a wrong mapping is heard.
    double frequency = 330.0 * std::pow(2.0, (index++ % 24) / 12.0);
    SoundArchiveAdd(a, row.name, PcmFormatBlock(kDataSoundRate, 1),
                    MakeTone(kDataSoundRate, 1, kDataSoundSeconds, frequency, 0.4));
  }
  for (const std::string& path : order) {
    if (!Missing(path.c_str())) continue;
    Report(WriteWhole(path.c_str(), archives[path].data(), archives[path].size()), path.c_str());
  }
}

// The tracks sit at fixed offsets in a file of about 200 MB; only the short loop at the start
// of each stretch is written, the rest stays a hole in the file.
void WriteMusicArchive() {
  const char* path = kDataMusicArchive;
  if (!Missing(path)) return;
  std::string temp = std::string(path) + ".part";
  FILE* f = PlatformFileOpen(temp.c_str(), "wb");
  bool ok = f != nullptr;
  uint64_t end = 0;
  for (const DataTrackRow& row : kDataTracks) {
    if (!ok) break;
    // One chord a track: root rises by a semitone from track to track.
    double root = 220.0 * std::pow(2.0, (row.track - 1) / 12.0);
    std::vector<uint8_t> a = MakeTone(kDataMusicRate, 2, kDataMusicSeconds, root, 0.25);
    std::vector<uint8_t> b = MakeTone(kDataMusicRate, 2, kDataMusicSeconds, root * 1.5, 0.2);
    for (size_t i = 0; i + 1 < a.size(); i += 2) {
      int v = int16_t(a[i] | a[i + 1] << 8) + int16_t(b[i] | b[i + 1] << 8);
      a[i] = uint8_t(v), a[i + 1] = uint8_t(v >> 8);
    }
    std::vector<uint8_t> wav = MakeWav(kDataMusicRate, 2, a);
    ok = wav.size() <= row.length && fseeko(f, off_t(row.offset), SEEK_SET) == 0 &&
         fwrite(wav.data(), 1, wav.size(), f) == wav.size();
    end = std::max<uint64_t>(end, uint64_t(row.offset) + row.length);
  }
  // The file reaches the end of the last stretch, as the track table expects.
  if (ok && end > 0) ok = fseeko(f, off_t(end - 1), SEEK_SET) == 0 && fputc(0, f) == 0;
  if (f) ok = fclose(f) == 0 && ok;
  if (ok) ok = PlatformFileRename(temp.c_str(), path);
  if (!ok) PlatformFileRemove(temp.c_str());
  Report(ok, path);
}

// The movie comes from the ffmpeg program, run with fixed arguments (no shell).
void WriteMovie() {
  const char* path = kDataMovie;
  if (!Missing(path)) return;
  std::string temp = PlatformTranslatePath((std::string(path) + ".part").c_str());
  std::vector<std::string> args = {"ffmpeg", "-nostdin", "-loglevel", "error", "-n",
                                   "-f", "lavfi", "-i", "testsrc=duration=3:size=640x480:rate=30",
                                   "-f", "lavfi", "-i", "sine=frequency=440:duration=3",
                                   "-c:v", "wmv2", "-c:a", "wmav2", "-shortest", "-f", "asf", temp};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int err = posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ);
  if (err != 0) {
    printf("ffmpeg not found (%s): %s not written; install ffmpeg and run again\n", strerror(err), path);
    ++g_notMade;
    return;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
    printf("ffmpeg not found: %s not written; install ffmpeg and run again\n", path);
    PlatformFileRemove((std::string(path) + ".part").c_str());
    ++g_notMade;
    return;
  }
  if (ok) ok = PlatformFileRename((std::string(path) + ".part").c_str(), path);
  if (!ok) PlatformFileRemove((std::string(path) + ".part").c_str());
  Report(ok, path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) {
    fprintf(stderr, "usage: make_data [folder]\n");
    return 2;
  }
  std::string folder;
  if (argc == 2) {
    folder = PlatformNativeToWindowsPath(argv[1]);
    if (PlatformCreateDirectory(folder.c_str()) == PlatformDirResult::Failed) {
      fprintf(stderr, "make_data: cannot make the folder %s\n", argv[1]);
      return 1;
    }
  } else {
    folder = PlatformGetExecutablePath();
    size_t cut = folder.find_last_of('\\');
    folder = cut == std::string::npos ? "." : folder.substr(0, cut + 1);
  }
  if (!PlatformSetCurrentFolder(folder.c_str())) {
    fprintf(stderr, "make_data: cannot enter the folder %s\n", folder.c_str());
    return 1;
  }
  for (const char* dir : kDataFolders) PlatformCreateDirectory(dir);
  WriteImagePacks();
  WriteModels();
  WriteSoundArchives();
  WriteMusicArchive();
  WriteMovie();
  printf("make_data: %d written, %d skipped (already there), %d not made, %d failed\n", g_written, g_skipped,
         g_notMade, g_failed);
  return g_failed ? 1 : 0;
}
