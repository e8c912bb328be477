#include "platform/movie_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio_out.h"

namespace {

constexpr AVRational kHundredNs = {1, 10000000};
// How far the sound is decoded ahead of the picture, so that the device never waits on it.
constexpr int64_t kAudioLead = 3000000;  // 0.3 s
// Queued sound beyond this is dropped: nothing may grow without bound on a hostile file.
constexpr size_t kAudioQueueLimit = kPlatformAudioRate * 2 * 2;  // 2 s of stereo samples
// Video packets read ahead of the decoder while the sound is fetched.
constexpr size_t kVideoQueueLimit = 256;
// The converter to 32-bit pixels writes whole blocks of 16 pixels a step, past the width of a row
// that is no multiple of them (FFmpeg's own pictures have their rows padded for it): the picture's
// rows are a multiple of 64 bytes apart, and one more block follows the last.
constexpr int kRowAlign = 64;

void QuietLibraries() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

}  // namespace

struct PlatformMovie {
  std::string path;
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  int videoIndex = -1;
  int audioIndex = -1;
  SwsContext* scaler = nullptr;
  SwrContext* resampler = nullptr;
  AVFrame* frame = nullptr;       // the decoded frame waiting to be shown
  AVFrame* audioFrame = nullptr;
  AVPacket* packet = nullptr;
  int width = 0, height = 0;
  int pitch = 0;  // bytes from one row of pixels to the next
  int64_t duration = 0;
  int64_t startTime = 0;  // the container's first time, 100 ns
  std::vector<uint32_t> pixels;
  std::deque<AVPacket*> videoQueue;
  bool haveNext = false;
  int64_t nextTime = 0;
  bool haveCurrent = false;
  bool endOfFile = false;
  bool videoFlushed = false;
  bool videoDone = false;
  int64_t audioTime = 0;  // end of the sound decoded so far, 100 ns
  // The sound queue, shared with the mixing thread.
  std::mutex audioLock;
  std::vector<int16_t> audioQueue;
  size_t audioRead = 0;
  uint32_t stream = 0;
};

namespace {

int64_t ToHundredNs(const PlatformMovie* m, int64_t ts, AVRational base) {
  if (ts == AV_NOPTS_VALUE) return AV_NOPTS_VALUE;
  return av_rescale_q(ts, base, kHundredNs) - m->startTime;
}

void ClearVideoQueue(PlatformMovie* m) {
  for (AVPacket* p : m->videoQueue) av_packet_free(&p);
  m->videoQueue.clear();
}

void ClearAudioQueue(PlatformMovie* m) {
  std::lock_guard<std::mutex> hold(m->audioLock);
  m->audioQueue.clear();
  m->audioRead = 0;
}

void CloseStreams(PlatformMovie* m) {
  ClearVideoQueue(m);
  avcodec_free_context(&m->video);
  avcodec_free_context(&m->audio);
  avformat_close_input(&m->format);
  sws_freeContext(m->scaler);
  m->scaler = nullptr;
  swr_free(&m->resampler);
  av_frame_free(&m->frame);
  av_frame_free(&m->audioFrame);
  av_packet_free(&m->packet);
  m->videoIndex = m->audioIndex = -1;
}

// The Windows Media video and audio codecs.
constexpr const char* kMovieCodecs = "wmv1,wmv2,wmv3,vc1,wmav1,wmav2,wmapro,wmavoice,wmalossless";

AVCodecContext* OpenDecoder(AVStream* st) {
  const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
  if (!codec) return nullptr;
  const std::string allowed = std::string(",") + kMovieCodecs + ",";
  if (allowed.find(std::string(",") + codec->name + ",") == std::string::npos) return nullptr;
  AVCodecContext* c = avcodec_alloc_context3(codec);
  if (!c) return nullptr;
  // One thread: the picture must not depend on scheduling, and a fuzzed file stays cheap.
  c->thread_count = 1;
  if (avcodec_parameters_to_context(c, st->codecpar) < 0 || avcodec_open2(c, codec, nullptr) < 0) {
    avcodec_free_context(&c);
    return nullptr;
  }
  return c;
}

bool SetUpAudio(PlatformMovie* m) {
  AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
  AVChannelLayout in = {};
  if (m->audio->ch_layout.nb_channels <= 0 || m->audio->sample_rate <= 0) return false;
  if (av_channel_layout_copy(&in, &m->audio->ch_layout) < 0) return false;
  if (in.order == AV_CHANNEL_ORDER_UNSPEC) av_channel_layout_default(&in, in.nb_channels);
  int r = swr_alloc_set_opts2(&m->resampler, &out, AV_SAMPLE_FMT_S16, (int)kPlatformAudioRate, &in,
                              m->audio->sample_fmt, m->audio->sample_rate, 0, nullptr);
  av_channel_layout_uninit(&in);
  if (r < 0 || swr_init(m->resampler) < 0) {
    swr_free(&m->resampler);
    return false;
  }
  return true;
}

PlatformMovieOpenResult OpenStreams(PlatformMovie* m) {
  QuietLibraries();
  // The game's movie is a Windows Media file: only that container and its codecs are opened, so
  // a hostile file cannot reach every demuxer and decoder the libraries carry (a fuzzed file
  // corrupted the heap inside one of them).
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  av_dict_set(&options, "format_whitelist", "asf", 0);
  av_dict_set(&options, "codec_whitelist", kMovieCodecs, 0);
  int opened = avformat_open_input(&m->format, m->path.c_str(), nullptr, &options);
  av_dict_free(&options);
  if (opened < 0) return PlatformMovieOpenResult::CannotOpen;
  if (avformat_find_stream_info(m->format, nullptr) < 0) return PlatformMovieOpenResult::CannotOpen;
  const int64_t start = m->format->start_time == AV_NOPTS_VALUE ? 0 : m->format->start_time;
  m->startTime = start > INT64_MAX / 10 || start < INT64_MIN / 10 ? 0 : start * 10;

  m->videoIndex = av_find_best_stream(m->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (m->videoIndex < 0) return PlatformMovieOpenResult::NoVideo;
  AVStream* vs = m->format->streams[m->videoIndex];
  m->video = OpenDecoder(vs);
  if (!m->video) return PlatformMovieOpenResult::NoVideo;
  int w = m->video->width, h = m->video->height;
  if (w <= 0 || h <= 0 || w > kPlatformMovieMaxSide || h > kPlatformMovieMaxSide) return PlatformMovieOpenResult::NoVideo;

  // The sound is optional: a movie whose sound cannot be decoded plays silent.
  m->audioIndex = av_find_best_stream(m->format, AVMEDIA_TYPE_AUDIO, -1, m->videoIndex, nullptr, 0);
  if (m->audioIndex >= 0) {
    m->audio = OpenDecoder(m->format->streams[m->audioIndex]);
    if (!m->audio || !SetUpAudio(m)) {
      avcodec_free_context(&m->audio);
      m->audioIndex = -1;
    }
  } else {
    m->audioIndex = -1;
  }

  m->frame = av_frame_alloc();
  m->audioFrame = av_frame_alloc();
  m->packet = av_packet_alloc();
  if (!m->frame || !m->audioFrame || !m->packet) return PlatformMovieOpenResult::NoVideo;
  if (m->width == 0) {
    m->width = w;
    m->height = h;
    m->pitch = (w * 4 + kRowAlign - 1) / kRowAlign * kRowAlign;
    m->pixels.assign(((size_t)m->pitch * h + kRowAlign) / 4, 0xFF000000u);
  }
  // A container can claim any length; one past what 100-ns units hold saturates.
  if (m->format->duration != AV_NOPTS_VALUE && m->format->duration > 0)
    m->duration = m->format->duration > INT64_MAX / 10 ? INT64_MAX : m->format->duration * 10;
  else if (vs->duration != AV_NOPTS_VALUE && vs->duration > 0)
    m->duration = av_rescale_q(vs->duration, vs->time_base, kHundredNs);
  return PlatformMovieOpenResult::Ok;
}

void ResetPlayState(PlatformMovie* m) {
  ClearVideoQueue(m);
  // The first picture after a seek shows whenever it starts, as at the opening.
  m->haveCurrent = false;
  m->haveNext = false;
  m->endOfFile = false;
  m->videoFlushed = false;
  m->videoDone = false;
  m->audioTime = 0;
}

void QueueSound(PlatformMovie* m, const int16_t* samples, size_t count) {
  std::lock_guard<std::mutex> hold(m->audioLock);
  // Drop what the mixer has passed once it is a good part of the queue.
  if (m->audioRead > kAudioQueueLimit / 2) {
    m->audioQueue.erase(m->audioQueue.begin(), m->audioQueue.begin() + (std::ptrdiff_t)m->audioRead);
    m->audioRead = 0;
  }
  size_t waiting = m->audioQueue.size() - m->audioRead;
  size_t room = waiting < kAudioQueueLimit ? kAudioQueueLimit - waiting : 0;
  count = std::min(count, room) & ~(size_t)1;  // whole stereo frames
  m->audioQueue.insert(m->audioQueue.end(), samples, samples + count);
}

void DecodeSoundPacket(PlatformMovie* m, AVPacket* p) {
  if (avcodec_send_packet(m->audio, p) < 0) return;
  std::vector<int16_t> out;
  while (avcodec_receive_frame(m->audio, m->audioFrame) == 0) {
    AVFrame* f = m->audioFrame;
    int64_t t = ToHundredNs(m, f->best_effort_timestamp, m->format->streams[m->audioIndex]->time_base);
    if (t != AV_NOPTS_VALUE && f->sample_rate > 0)
      m->audioTime = std::max(m->audioTime, t + (int64_t)f->nb_samples * 10000000 / f->sample_rate);
    int room = swr_get_out_samples(m->resampler, f->nb_samples);
    if (room > 0) {
      out.resize((size_t)room * 2);
      uint8_t* dst = reinterpret_cast<uint8_t*>(out.data());
      int got = swr_convert(m->resampler, &dst, room, (const uint8_t**)f->extended_data, f->nb_samples);
      if (got > 0) QueueSound(m, out.data(), (size_t)got * 2);
    }
    av_frame_unref(f);
  }
}

// Reads one packet: a video packet joins the queue, a sound packet is decoded at once.
void ReadPacket(PlatformMovie* m) {
  if (m->endOfFile) return;
  if (av_read_frame(m->format, m->packet) < 0) {
    m->endOfFile = true;
    return;
  }
  if (m->packet->stream_index == m->videoIndex) {
    AVPacket* p = av_packet_alloc();
    if (p) {
      av_packet_move_ref(p, m->packet);
      m->videoQueue.push_back(p);
    }
  } else if (m->packet->stream_index == m->audioIndex && m->audio) {
    DecodeSoundPacket(m, m->packet);
  }
  av_packet_unref(m->packet);
}

// The next decoded picture into m->frame; false when the video has no more.
bool ReceivePicture(PlatformMovie* m) {
  while (!m->videoDone) {
    int r = avcodec_receive_frame(m->video, m->frame);
    if (r == 0) {
      int64_t t = ToHundredNs(m, m->frame->best_effort_timestamp, m->format->streams[m->videoIndex]->time_base);
      m->nextTime = t == AV_NOPTS_VALUE ? m->nextTime : t;
      m->haveNext = true;
      return true;
    }
    if (r != AVERROR(EAGAIN)) {
      m->videoDone = true;
      break;
    }
    if (!m->videoQueue.empty()) {
      AVPacket* p = m->videoQueue.front();
      m->videoQueue.pop_front();
      avcodec_send_packet(m->video, p);  // a damaged packet is skipped
      av_packet_free(&p);
    } else if (!m->endOfFile) {
      ReadPacket(m);
    } else if (!m->videoFlushed) {
      m->videoFlushed = true;
      avcodec_send_packet(m->video, nullptr);
    } else {
      m->videoDone = true;
    }
  }
  return false;
}

void ShowPicture(PlatformMovie* m) {
  AVFrame* f = m->frame;
  m->haveNext = false;
  if (f->width <= 0 || f->height <= 0 || f->format < 0) {
    av_frame_unref(f);
    return;
  }
  // Scaled to the size the file announced, should a frame differ from it.
  m->scaler = sws_getCachedContext(m->scaler, f->width, f->height, (AVPixelFormat)f->format, m->width, m->height,
                                   AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
  if (m->scaler) {
    uint8_t* dst[4] = {reinterpret_cast<uint8_t*>(m->pixels.data()), nullptr, nullptr, nullptr};
    int pitch[4] = {m->pitch, 0, 0, 0};
    if (sws_scale(m->scaler, f->data, f->linesize, 0, f->height, dst, pitch) > 0) m->haveCurrent = true;
  }
  av_frame_unref(f);
}

size_t FillSound(void* user, int16_t* out, size_t frames) {
  PlatformMovie* m = static_cast<PlatformMovie*>(user);
  std::lock_guard<std::mutex> hold(m->audioLock);
  size_t have = (m->audioQueue.size() - m->audioRead) / 2;
  size_t n = std::min(have, frames);
  std::copy_n(m->audioQueue.data() + m->audioRead, n * 2, out);
  m->audioRead += n * 2;
  return n;
}

}  // namespace

PlatformMovie* PlatformMovieOpen(const std::string& nativePath, PlatformMovieOpenResult* result) {
  PlatformMovie* m = new PlatformMovie;
  m->path = nativePath;
  PlatformMovieOpenResult r = OpenStreams(m);
  if (result) *result = r;
  if (r != PlatformMovieOpenResult::Ok) {
    PlatformMovieClose(m);
    return nullptr;
  }
  return m;
}

void PlatformMovieClose(PlatformMovie* movie) {
  if (!movie) return;
  PlatformMovieAudioStop(movie);
  CloseStreams(movie);
  delete movie;
}

int PlatformMovieWidth(const PlatformMovie* movie) { return movie ? movie->width : 0; }
int PlatformMovieHeight(const PlatformMovie* movie) { return movie ? movie->height : 0; }
int64_t PlatformMovieDuration(const PlatformMovie* movie) { return movie ? movie->duration : 0; }

bool PlatformMovieDecodeAt(PlatformMovie* m, int64_t time) {
  if (!m || !m->format) return false;
  if (m->audio) {
    // A length the container claims can be the largest time there is: the lead stops there.
    const int64_t until = time > INT64_MAX - kAudioLead ? INT64_MAX : time + kAudioLead;
    while (!m->endOfFile && m->audioTime < until && m->videoQueue.size() < kVideoQueueLimit)
      ReadPacket(m);
  }
  for (;;) {
    if (!m->haveNext && !ReceivePicture(m)) break;
    if (m->haveCurrent && m->nextTime > time) break;
    ShowPicture(m);
  }
  return m->haveCurrent;
}

const uint32_t* PlatformMovieFramePixels(const PlatformMovie* movie, int* pitchBytes) {
  if (!movie) return nullptr;
  if (pitchBytes) *pitchBytes = movie->pitch;
  return movie->pixels.data();
}

bool PlatformMovieSeekToStart(PlatformMovie* m) {
  if (!m) return false;
  ResetPlayState(m);
  ClearAudioQueue(m);
  bool ok = m->format && av_seek_frame(m->format, -1, m->format->start_time == AV_NOPTS_VALUE ? 0 : m->format->start_time,
                                       AVSEEK_FLAG_BACKWARD) >= 0;
  if (ok) {
    avcodec_flush_buffers(m->video);
    if (m->audio) avcodec_flush_buffers(m->audio);
    if (m->resampler) swr_init(m->resampler);
    return true;
  }
  // A file without an index may refuse to seek: opening it again always starts at 0.
  CloseStreams(m);
  bool reopened = OpenStreams(m) == PlatformMovieOpenResult::Ok;
  if (!reopened) CloseStreams(m);
  return reopened;
}

bool PlatformMovieAudioStart(PlatformMovie* m) {
  if (!m || !m->audio || !PlatformAudioIsOpen()) return false;
  if (!m->stream) m->stream = PlatformAudioStreamCreate(2, kPlatformAudioRate, FillSound, m);
  return m->stream && PlatformAudioStreamPlay(m->stream);
}

void PlatformMovieAudioStop(PlatformMovie* m) {
  if (!m) return;
  if (m->stream) {
    PlatformAudioStreamRelease(m->stream);  // the mixer no longer calls FillSound after this
    m->stream = 0;
  }
  ClearAudioQueue(m);
}

bool PlatformMovieHasAudio(const PlatformMovie* movie) { return movie && movie->audio; }
