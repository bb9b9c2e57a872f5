// The movie layer on FFmpeg. Files are read through our own I/O callbacks so
// that movie data can start anywhere inside a file; the demuxers and decoders
// are limited to the formats the game ships and the ones the data builder
// writes, and probing is bounded, because movie files are outside input.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/audio/audio_device.h"
#include "platform/audio/mixer.h"
#include "platform/movie/movie.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace platform {

namespace {

// Handed to FFmpeg as the format whitelist when a movie is opened, so the entries must be FFmpeg's
// own short names, separated by commas alone.
constexpr const char* kDemuxers = "bink,nut,matroska,webm,avi";
constexpr const char* kDecoders =
    "binkvideo,binkaudio_rdft,binkaudio_dct,ffv1,mpeg4,mjpeg,rawvideo,pcm_s16le,pcm_u8";
constexpr int64_t kProbeBytes = 1 << 20;
// Packets read while looking for one picture before the frame counts as lost.
constexpr int kMaxPacketsPerFrame = 4096;
// Longest movie accepted, in video packets (about 9 hours at 15 a second).
constexpr int kMaxFrames = 1 << 19;

// Steady time never jumps when the system date is changed. Its starting point is arbitrary, which
// does no harm because movies use differences between readings.
class SteadyMovieClock : public MovieClock {
 public:
  int64_t NowMicroseconds() override {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
};

SteadyMovieClock g_steady;
// Neither this nor g_audio is owned here. A movie picks both up once, in Open, and keeps raw
// pointers, so a clock or a mixer has to outlive the movies opened with it.
MovieClock* g_clock = nullptr;
AudioDevice* g_audio = nullptr;

// Matches whole entries: the lengths are compared first, so "ffv" does not match "ffv1" and
// "pcm_u8" is found only as a complete name.
bool Listed(const char* list, const char* name) {
  size_t n = std::strlen(name);
  for (const char* p = list; *p;) {
    const char* end = std::strchr(p, ',');
    size_t len = end ? static_cast<size_t>(end - p) : std::strlen(p);
    if (len == n && std::strncmp(p, name, n) == 0) return true;
    if (!end) break;
    p = end + 1;
  }
  return false;
}

// A read-only window of a file, starting at `base`.
struct FileWindow {
  int fd = -1;
  int64_t base = 0;
  int64_t size = 0;  // bytes from base to the end of the file
  int64_t pos = 0;   // relative to base
};

// FFmpeg's read callback. pread leaves the descriptor's own position alone, so passes sharing one
// descriptor cannot disturb each other. With base 1000 and pos 20, the bytes come from file offset
// 1020. A failed read ends the movie data just as the end of the window does, since FFmpeg expects
// AVERROR_EOF there and not 0.
int ReadWindow(void* opaque, uint8_t* buf, int size) {
  auto* w = static_cast<FileWindow*>(opaque);
  if (size <= 0) return 0;
  int64_t left = w->size - w->pos;
  if (left <= 0) return AVERROR_EOF;
  size_t want = static_cast<size_t>(std::min<int64_t>(left, size));
  ssize_t got = pread(w->fd, buf, want, w->base + w->pos);
  if (got <= 0) return AVERROR_EOF;
  w->pos += got;
  return static_cast<int>(got);
}

// Offsets are relative to the window, so the container never sees what precedes its data.
// AVSEEK_SIZE is a question about the length and must not move the position. A target beyond the
// end is accepted, and the next ReadWindow then reports the end.
int64_t SeekWindow(void* opaque, int64_t offset, int whence) {
  auto* w = static_cast<FileWindow*>(opaque);
  if (whence & AVSEEK_SIZE) return w->size;
  int64_t target;
  switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: target = offset; break;
    case SEEK_CUR: target = w->pos + offset; break;
    case SEEK_END: target = w->size + offset; break;
    default: return -1;
  }
  if (target < 0) return -1;
  w->pos = target;
  return target;
}

// One pass over the movie: the container and the decoders, opened afresh for
// every pass so that a wrap never depends on the container's seeking.
struct Demuxer {
  // The I/O context holds the address of this member, so a Demuxer must stay where it was opened:
  // it is never copied or moved after Open.
  FileWindow window;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  int videoIndex = -1;
  int audioIndex = -1;

  // Also cleans up after an Open that stopped halfway. The container is closed before its I/O
  // context because it still points to it, and with custom I/O FFmpeg leaves that context to us.
  // The buffer is freed through io->buffer, as FFmpeg may have replaced the one first allocated.
  ~Demuxer() {
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    if (format) avformat_close_input(&format);
    if (io) {
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
  }

  static AVCodecContext* OpenDecoder(AVStream* stream) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    // The codec id comes from the file, so the decoder FFmpeg picks for it must be on our list
    // before it is given any data. Null covers an unlisted decoder as well as one that fails to
    // open.
    if (!codec || !Listed(kDecoders, codec->name)) return nullptr;
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    if (!ctx) return nullptr;
    if (avcodec_parameters_to_context(ctx, stream->codecpar) < 0 ||
        av_opt_set(ctx, "codec_whitelist", kDecoders, 0) < 0 || avcodec_open2(ctx, codec, nullptr) < 0) {
      avcodec_free_context(&ctx);
      return nullptr;
    }
    return ctx;
  }

  bool Open(int fd, int64_t base, int64_t size, bool withAudio) {
    window = FileWindow{fd, base, size, 0};
    constexpr int kBuffer = 32768;
    auto* buffer = static_cast<uint8_t*>(av_malloc(kBuffer));
    if (!buffer) return false;
    io = avio_alloc_context(buffer, kBuffer, 0, &window, ReadWindow, nullptr, SeekWindow);
    // Until the I/O context exists the buffer belongs to this function. From then on the
    // destructor frees it.
    if (!io) {
      av_free(buffer);
      return false;
    }
    format = avformat_alloc_context();
    if (!format) return false;
    format->pb = io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    // Limits how much is read to learn about the streams; the next line sets a smaller limit for
    // recognizing the container format.
    format->probesize = kProbeBytes;
    format->format_probesize = 4096;
    // FFmpeg frees these option strings together with the context, so they have to be its own
    // allocated copies and not our constants.
    format->format_whitelist = av_strdup(kDemuxers);
    format->codec_whitelist = av_strdup(kDecoders);
    if (avformat_open_input(&format, nullptr, nullptr, nullptr) < 0) {
      format = nullptr;  // freed by the failed open
      return false;
    }
    if (avformat_find_stream_info(format, nullptr) < 0) return false;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
      AVCodecParameters* p = format->streams[i]->codecpar;
      if (p->codec_type == AVMEDIA_TYPE_VIDEO && videoIndex < 0) videoIndex = static_cast<int>(i);
      if (p->codec_type == AVMEDIA_TYPE_AUDIO && audioIndex < 0) audioIndex = static_cast<int>(i);
    }
    if (videoIndex < 0) return false;
    AVCodecParameters* vp = format->streams[videoIndex]->codecpar;
    // Checked before a decoder is opened. With both sides at 4096, an RGB picture takes 4096 *
    // 4096 * 3 = 50331648 bytes, so the picture sizes and int pitches used later cannot overflow.
    if (vp->width < 1 || vp->height < 1 || vp->width > kMaxMovieSide || vp->height > kMaxMovieSide) return false;
    video = OpenDecoder(format->streams[videoIndex]);
    if (!video) return false;
    if (withAudio && audioIndex >= 0) audio = OpenDecoder(format->streams[audioIndex]);
    // Sound is optional: without a usable decoder the index becomes -1, which matches no packet,
    // and ReadPicture drops the audio packets.
    if (!audio) audioIndex = -1;
    return true;
  }
};

// A movie played from one open file. Open counts the pictures and starts the first pass; after
// that the caller repeats Wait, DoFrame, CopyToBuffer and NextFrame. Sound has no path of its own:
// ReadPicture forwards the audio packets it meets while looking for a picture, so it advances only
// as pictures are decoded. Pictures come out in sequence, so one DoFrame for each NextFrame keeps
// the picture in step with current_.
class FfmpegMovie : public Movie {
 public:
  ~FfmpegMovie() override {
    // The demuxer reads through fd_, so it goes first and the descriptor is closed last. Members
    // still unset after a failed Open are skipped or accepted as null.
    demux_.reset();
    sws_freeContext(sws_);
    swr_free(&swr_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    if (mixer_ && push_ >= 0) mixer_->ClosePushStream(push_);
    if (fd_ >= 0) close(fd_);
  }

  bool Open(const std::string& path, int64_t offset) {
    if (offset < 0) return false;
    fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return false;
    struct stat st {};
    // Only a regular file has a dependable size, and at least one byte must follow the offset.
    // This keeps size_ above 0.
    if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= offset) return false;
    base_ = offset;
    size_ = st.st_size - offset;
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!frame_ || !packet_) return false;
    clock_ = g_clock ? g_clock : &g_steady;
    AudioDevice* out = g_audio;
    mixer_ = out ? out->GetMixer() : nullptr;

    // Counting pass: the end of the movie is decided by the exact number of
    // pictures, which not every container records.
    {
      Demuxer counter;
      if (!counter.Open(fd_, base_, size_, false)) return false;
      AVStream* vs = counter.format->streams[counter.videoIndex];
      width_ = vs->codecpar->width;
      height_ = vs->codecpar->height;
      AVRational rate = vs->avg_frame_rate;
      if (rate.num <= 0 || rate.den <= 0) rate = vs->r_frame_rate;
      // Rates outside 0.1 to 1000 frames a second are not believed. A stream claiming 90000/1
      // plays at 15/1, and both parts stay above 0, so DueAt never divides by zero.
      if (rate.num <= 0 || rate.den <= 0 || av_q2d(rate) > 1000 || av_q2d(rate) < 0.1) rate = AVRational{15, 1};
      rateNum_ = rate.num;
      rateDen_ = rate.den;
      int count = 0;
      // Video packets are counted without being decoded, one packet standing for one picture. A
      // file without a readable video packet still counts as one frame.
      while (count < kMaxFrames && av_read_frame(counter.format, packet_) >= 0) {
        if (packet_->stream_index == counter.videoIndex) ++count;
        av_packet_unref(packet_);
      }
      frameCount_ = std::max(1, count);
    }
    // mixer_ must be set by now, because StartPass opens an audio decoder only when there is one.
    // If no decoder or push stream results, mixer_ is cleared and the later sound calls do
    // nothing.
    if (!StartPass()) return false;
    if (mixer_ && demux_->audio) {
      push_ = mixer_->OpenPushStream(mixer_->Rate(), mixer_->Channels());
      if (push_ < 0) mixer_ = nullptr;
    } else {
      mixer_ = nullptr;
    }
    // Starts out black, which is what remains on show if the first picture is lost.
    rgb_.assign(static_cast<size_t>(width_) * height_ * 3, 0);
    prev_ = rgb_;
    // Read last, so the time spent on counting and opening does not make the first frame late.
    startUs_ = clock_->NowMicroseconds();
    return true;
  }

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  int RateNum() const override { return rateNum_; }
  int RateDen() const override { return rateDen_; }
  int FrameCount() const override { return frameCount_; }
  int CurrentFrame() const override { return current_; }
  const std::vector<MovieRect>& Rects() const override { return rects_; }
  bool IsPaused() const override { return paused_; }

  bool Wait() override {
    // A decoded frame waits until NextFrame clears decoded_, however late the clock is. Frame 1 is
    // due at time 0, so it never waits unless paused.
    if (paused_ || decoded_) return true;
    return Elapsed() < DueAt(current_);
  }

  void DoFrame() override {
    decoded_ = true;
    rects_.clear();
    // The last picture moves to prev_; a new one overwrites all of rgb_, and
    // a lost one is the last picture again.
    prev_.swap(rgb_);
    if (!ReadPicture()) rgb_ = prev_;
    const std::vector<uint8_t>& before = prev_;
    if (wholeNext_) {
      // After opening or a wrap the caller gets the whole picture without a comparison.
      rects_.push_back(MovieRect{0, 0, width_, height_});
      wholeNext_ = false;
      return;
    }
    // One box around the changed pixels.
    int top = height_, bottom = -1, left = width_, right = -1;
    const size_t row = static_cast<size_t>(width_) * 3;
    for (int y = 0; y < height_; ++y) {
      const uint8_t* a = before.data() + row * y;
      const uint8_t* b = rgb_.data() + row * y;
      // Equal rows are skipped cheaply; in the others, the scans from both ends stop at the first
      // and last differing pixel. Changes at (10, 5) and (20, 8) give x 10, y 5, w 11, h 4. If
      // nothing differs, bottom stays -1 and the list stays empty.
      if (std::memcmp(a, b, row) == 0) continue;
      top = std::min(top, y);
      bottom = y;
      int x0 = 0;
      while (x0 < width_ && std::memcmp(a + 3 * x0, b + 3 * x0, 3) == 0) ++x0;
      int x1 = width_ - 1;
      while (x1 > x0 && std::memcmp(a + 3 * x1, b + 3 * x1, 3) == 0) --x1;
      left = std::min(left, x0);
      right = std::max(right, x1);
    }
    if (bottom >= 0) rects_.push_back(MovieRect{left, top, right - left + 1, bottom - top + 1});
  }

  bool CopyToBuffer(uint8_t* pixels, int pitch, int height, int formatCode) override {
    if (!pixels || formatCode < 7 || formatCode > 12) return false;
    // Rows are always width_ pixels long, so the caller's buffer must hold that many in the chosen
    // format. The signed pitch arithmetic also allows a negative pitch, which fills the rows
    // upwards from `pixels`.
    int rows = std::min(height, height_);
    for (int y = 0; y < rows; ++y) {
      PackRgbRow(rgb_.data() + static_cast<size_t>(width_) * 3 * y, width_, formatCode,
                 pixels + static_cast<ptrdiff_t>(pitch) * y);
    }
    return true;
  }

  void NextFrame() override {
    decoded_ = false;
    if (current_ < frameCount_) {
      ++current_;
      return;
    }
    // Wrap: a fresh pass, the clock moved on by one whole pass so the first
    // frame of the next pass is due one frame after the last one.
    current_ = 1;
    // DueAt(frameCount_ + 1) is the length of the whole pass: 30 frames at 15 a second add 2000000
    // microseconds.
    passUs_ += DueAt(frameCount_ + 1);
    wholeNext_ = true;
    // If reopening fails, the last picture stays up while frames go on being counted, and the next
    // wrap tries again.
    if (!StartPass()) demux_.reset();
  }

  void Pause(bool on) override {
    // A repeated call must not overwrite pausedAt_ or add the same pause twice.
    if (on == paused_) return;
    int64_t now = clock_->NowMicroseconds();
    if (on) {
      pausedAt_ = now;
    } else {
      // A pause from 2000000 to 5000000 adds 3000000, so Elapsed continues from where it stood.
      pausedUs_ += now - pausedAt_;
    }
    paused_ = on;
    if (mixer_) mixer_->PausePush(push_, on);
  }

  void SetVolume(int volume) override {
    // 32768 becomes a gain of 1.0 and the upper limit 65536 becomes 2.0. Without sound the call
    // has no effect.
    if (mixer_) mixer_->SetPushGain(push_, std::clamp(volume, 0, 65536) / 32768.0f);
  }

 private:
  int64_t Elapsed() const {
    int64_t now = paused_ ? pausedAt_ : clock_->NowMicroseconds();
    return now - startUs_ - pausedUs_ - passUs_;
  }
  // Time of frame n (from 1) within a pass.
  int64_t DueAt(int n) const {
    // Worked out from the frame number and not by adding up periods, so rounding errors do not
    // build up. At 15/1, frame 2 is due at 66667 and frame 16 at exactly 1000000.
    return av_rescale(static_cast<int64_t>(n - 1) * 1000000, rateDen_, rateNum_);
  }

  bool StartPass() {
    demux_ = std::make_unique<Demuxer>();
    eof_ = false;
    flushed_ = false;
    return demux_->Open(fd_, base_, size_, mixer_ != nullptr);
  }

  // Reads packets until the video decoder hands out one picture.
  bool ReadPicture() {
    if (!demux_) return false;
    for (int packets = 0; packets < kMaxPacketsPerFrame; ++packets) {
      // Pictures already finished are taken before more data is supplied. EAGAIN means the decoder
      // needs another packet.
      int r = avcodec_receive_frame(demux_->video, frame_);
      if (r == 0) {
        bool ok = Convert(frame_);
        av_frame_unref(frame_);
        return ok;
      }
      if (r != AVERROR(EAGAIN)) {
        if (r == AVERROR_EOF) return false;
        continue;  // a damaged picture; try the next packet
      }
      if (eof_) {
        if (flushed_) return false;
        // Some decoders hold pictures back. One null packet at the end of the file makes them hand
        // these out, after which AVERROR_EOF ends the search.
        flushed_ = true;
        avcodec_send_packet(demux_->video, nullptr);
        continue;
      }
      if (av_read_frame(demux_->format, packet_) < 0) {
        eof_ = true;
        continue;
      }
      if (packet_->stream_index == demux_->videoIndex) {
        int s = avcodec_send_packet(demux_->video, packet_);
        av_packet_unref(packet_);
        // A packet the decoder refuses is this frame, lost: keep the last
        // picture rather than showing the next frame early.
        if (s < 0 && s != AVERROR(EAGAIN)) return false;
      } else if (packet_->stream_index == demux_->audioIndex) {
        PushAudio(packet_);
        av_packet_unref(packet_);
      } else {
        av_packet_unref(packet_);
      }
    }
    return false;
  }

  bool Convert(AVFrame* f) {
    if (f->width < 1 || f->height < 1 || f->format < 0) return false;
    // Frames may change size or pixel format within a movie. The cached context is rebuilt when
    // they do, and the result is always scaled to the size given by Width and Height.
    sws_ = sws_getCachedContext(sws_, f->width, f->height, static_cast<AVPixelFormat>(f->format), width_,
                                height_, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
    if (!sws_) return false;
    uint8_t* dst[4] = {rgb_.data(), nullptr, nullptr, nullptr};
    int dstPitch[4] = {width_ * 3, 0, 0, 0};
    return sws_scale(sws_, f->data, f->linesize, 0, f->height, dst, dstPitch) == height_;
  }

  void PushAudio(AVPacket* p) {
    // frame_ is shared with the video side. That works because ReadPicture gets here only when the
    // video decoder had no picture to give.
    if (!mixer_ || !demux_->audio) return;
    if (avcodec_send_packet(demux_->audio, p) < 0) return;
    while (avcodec_receive_frame(demux_->audio, frame_) == 0) {
      // Built from the first decoded frame, whose actual format is known by then, and kept across
      // wraps. If it cannot be set up, the movie gives up its push stream and plays on silently.
      if (!swr_) {
        AVChannelLayout outLayout;
        av_channel_layout_default(&outLayout, mixer_->Channels());
        if (swr_alloc_set_opts2(&swr_, &outLayout, AV_SAMPLE_FMT_S16, mixer_->Rate(), &frame_->ch_layout,
                                static_cast<AVSampleFormat>(frame_->format), frame_->sample_rate, 0,
                                nullptr) < 0 ||
            swr_init(swr_) < 0) {
          swr_free(&swr_);
          mixer_->ClosePushStream(push_);
          push_ = -1;
          mixer_ = nullptr;
          av_frame_unref(frame_);
          return;
        }
      }
      // An upper bound that includes samples still held in the resampler. The buffer is sized by
      // it, but only the n frames really produced are pushed.
      int outFrames = swr_get_out_samples(swr_, frame_->nb_samples);
      if (outFrames > 0) {
        pcm_.resize(static_cast<size_t>(outFrames) * mixer_->Channels());
        uint8_t* out[1] = {reinterpret_cast<uint8_t*>(pcm_.data())};
        int n = swr_convert(swr_, out, outFrames, const_cast<const uint8_t**>(frame_->extended_data),
                            frame_->nb_samples);
        if (n > 0) mixer_->Push(push_, pcm_.data(), static_cast<size_t>(n));
      }
      av_frame_unref(frame_);
    }
  }

  int fd_ = -1;
  int64_t base_ = 0, size_ = 0;
  std::unique_ptr<Demuxer> demux_;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwsContext* sws_ = nullptr;
  SwrContext* swr_ = nullptr;
  MovieClock* clock_ = nullptr;
  Mixer* mixer_ = nullptr;
  int push_ = -1;
  std::vector<int16_t> pcm_;
  // The current and the previous picture, both width_ * 3 bytes a row without padding.
  std::vector<uint8_t> rgb_, prev_;
  std::vector<MovieRect> rects_;
  int width_ = 0, height_ = 0, rateNum_ = 15, rateDen_ = 1;
  int frameCount_ = 1;
  int current_ = 1;
  bool decoded_ = false;
  bool wholeNext_ = true;
  bool eof_ = false, flushed_ = false;
  bool paused_ = false;
  int64_t startUs_ = 0, pausedUs_ = 0, pausedAt_ = 0, passUs_ = 0;
};

std::unique_ptr<Movie> OpenFrom(const std::string& path, int64_t offset) {
  // This setting is process-wide: it silences FFmpeg's messages for other users of the library
  // too.
  av_log_set_level(AV_LOG_QUIET);
  auto movie = std::make_unique<FfmpegMovie>();
  if (!movie->Open(path, offset)) return nullptr;
  return movie;
}

}  // namespace

void SetMovieClock(MovieClock* clock) { g_clock = clock; }
MovieClock* GetMovieClock() { return g_clock ? g_clock : &g_steady; }
void SetMovieAudioOutput(AudioDevice* device) { g_audio = device; }
AudioDevice* GetMovieAudioOutput() { return g_audio; }

std::unique_ptr<Movie> OpenMovie(const std::string& path) { return OpenFrom(path, 0); }
std::unique_ptr<Movie> OpenMovieAt(const std::string& path, int64_t offset) { return OpenFrom(path, offset); }

ByteReader::ByteReader(const std::string& path) { fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC); }
ByteReader::~ByteReader() {
  if (fd_ >= 0) close(fd_);
}
// May return fewer bytes than asked for, and 0 at or past the end of the file. A failed read gives
// -1, like a file that did not open.
int ByteReader::ReadAt(int64_t offset, uint8_t* out, int count) {
  if (fd_ < 0 || offset < 0 || count < 0) return -1;
  ssize_t got = pread(fd_, out, static_cast<size_t>(count), offset);
  return got < 0 ? -1 : static_cast<int>(got);
}

}  // namespace platform
