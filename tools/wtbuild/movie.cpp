/*
 * Encodes short movies in memory with FFmpeg and returns them as bytes, which can then be put
 * behind a filler header or saved as the demo set. WriteMovie opens the encoders and the muxer,
 * then for each frame paints RGB pixels, converts them to the encoder's format and adds the
 * stretch of tone that belongs to that frame. A Writer owns the FFmpeg objects, so an early return
 * still frees them. The order is fixed: encoders, header, frames, a flush of both encoders,
 * trailer.
 */
#include "tools/wtbuild/movie.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace wtbuild {

namespace {

// 3 x 5 digit shapes, one bit a cell, top row in the high bits.
constexpr uint16_t kDigits[10] = {0x7B6F, 0x2492, 0x73E7, 0x73CF, 0x5BC9,
                                  0x79CF, 0x79EF, 0x7249, 0x7BEF, 0x7BCF};
constexpr int kToneRate = 11025;

struct Writer {
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* sws = nullptr;
  bool ioOpen = false;

  // Runs on every return from WriteMovie, with members still null when setup stopped early; the
  // FFmpeg free calls accept that. The memory output is closed first because it is reached through
  // format.
  ~Writer() {
    if (ioOpen) {
      uint8_t* buffer = nullptr;
      avio_close_dyn_buf(format->pb, &buffer);
      av_free(buffer);
    }
    sws_freeContext(sws);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    avformat_free_context(format);
  }

  // Moves finished packets from an encoder to the muxer. EAGAIN means the encoder wants another
  // frame and EOF that a flush is complete, so both end the loop as success.
  bool Drain(AVCodecContext* ctx, AVStream* stream) {
    for (;;) {
      int r = avcodec_receive_packet(ctx, packet);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return false;
      // The muxer may pick its own stream time base when the header is written. Matroska counts
      // milliseconds, so at 15 frames a second pts 1 becomes 67.
      av_packet_rescale_ts(packet, ctx->time_base, stream->time_base);
      packet->stream_index = stream->index;
      // av_interleaved_write_frame takes over the packet's data and leaves it blank, so no unref
      // is needed before the next receive.
      if (av_interleaved_write_frame(format, packet) < 0) return false;
    }
  }
};

}  // namespace

void PaintNumberedFrame(int frame, int width, int height, uint8_t* rgb) {
  // The three sums peak at 199, 179 and 229, so they fit a byte and stay darker than the white
  // digits. Frame 1 gives 77, 83, 101.
  const uint8_t bg[3] = {static_cast<uint8_t>(40 + (frame * 37) % 160), static_cast<uint8_t>(60 + (frame * 23) % 120),
                         static_cast<uint8_t>(90 + (frame * 11) % 140)};
  for (int i = 0; i < width * height; ++i) std::memcpy(rgb + 3 * i, bg, 3);
  std::string text = std::to_string(frame);
  // A digit takes 4 cells across with its gap and 5 down, with a margin left over. At 320 x 240
  // one digit gives min(64, 34) = 34, so the text is 102 wide and starts at (109, 35).
  int cell = std::max(1, std::min(width / (4 * static_cast<int>(text.size()) + 1), height / 7));
  int textW = (4 * static_cast<int>(text.size()) - 1) * cell;
  int x0 = (width - textW) / 2, y0 = (height - 5 * cell) / 2;
  for (size_t d = 0; d < text.size(); ++d) {
    uint16_t shape = kDigits[text[d] - '0'];
    for (int cy = 0; cy < 5; ++cy)
      for (int cx = 0; cx < 3; ++cx) {
        if (!(shape >> (14 - (cy * 3 + cx)) & 1)) continue;
        for (int py = 0; py < cell; ++py)
          for (int px = 0; px < cell; ++px) {
            int x = x0 + (static_cast<int>(d) * 4 + cx) * cell + px, y = y0 + cy * cell + py;
            if (x >= 0 && y >= 0 && x < width && y < height) std::memset(rgb + 3 * (y * width + x), 255, 3);
          }
      }
  }
}

Bytes WriteMovie(const MovieSpec& spec) {
  if (spec.width < 1 || spec.height < 1 || spec.width > 8192 || spec.height > 8192 || spec.frames < 0 ||
      spec.fpsNum < 1 || spec.fpsDen < 1 || (!spec.video && !spec.tone))
    return {};
  if (spec.codec == MovieCodec::Mpeg4 && (spec.width % 2 || spec.height % 2)) return {};
  av_log_set_level(AV_LOG_ERROR);
  Writer w;
  const char* container = spec.container == MovieContainer::Nut ? "nut" : "matroska";
  if (avformat_alloc_output_context2(&w.format, nullptr, container, nullptr) < 0 || !w.format) return {};
  // No time stamps or random identifiers: the same movie gives the same bytes.
  w.format->flags |= AVFMT_FLAG_BITEXACT;
  w.frame = av_frame_alloc();
  w.packet = av_packet_alloc();
  if (!w.frame || !w.packet) return {};

  if (spec.video) {
    bool lossless = spec.codec == MovieCodec::Lossless;
    const AVCodec* codec = avcodec_find_encoder(lossless ? AV_CODEC_ID_FFV1 : AV_CODEC_ID_MPEG4);
    if (!codec) return {};
    w.video = avcodec_alloc_context3(codec);
    w.video->width = spec.width;
    w.video->height = spec.height;
    w.video->time_base = AVRational{spec.fpsDen, spec.fpsNum};
    w.video->framerate = AVRational{spec.fpsNum, spec.fpsDen};
    w.video->pix_fmt = lossless ? AV_PIX_FMT_0RGB32 : AV_PIX_FMT_YUV420P;
    w.video->gop_size = std::max(1, spec.keyInterval);
    w.video->max_b_frames = 0;
    if (!lossless) {
      const int64_t bySize = 100000 + static_cast<int64_t>(spec.width) * spec.height;
      w.video->bit_rate = spec.bitRate > 0 ? spec.bitRate : bySize;
    }
    // Such containers keep the codec setup once in their header, so the encoder must be told
    // before it opens.
    if (w.format->oformat->flags & AVFMT_GLOBALHEADER) w.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    w.video->flags |= AV_CODEC_FLAG_BITEXACT;
    if (avcodec_open2(w.video, codec, nullptr) < 0) return {};
    w.videoStream = avformat_new_stream(w.format, nullptr);
    if (!w.videoStream) return {};
    w.videoStream->time_base = w.video->time_base;
    w.videoStream->avg_frame_rate = w.video->framerate;
    // Copied after avcodec_open2, which is when the encoder fills in its extradata.
    avcodec_parameters_from_context(w.videoStream->codecpar, w.video);
  }
  if (spec.tone) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PCM_U8);
    if (!codec) return {};
    w.audio = avcodec_alloc_context3(codec);
    w.audio->sample_rate = kToneRate;
    w.audio->sample_fmt = AV_SAMPLE_FMT_U8;
    av_channel_layout_default(&w.audio->ch_layout, 1);
    w.audio->time_base = AVRational{1, kToneRate};
    if (avcodec_open2(w.audio, codec, nullptr) < 0) return {};
    w.audioStream = avformat_new_stream(w.format, nullptr);
    if (!w.audioStream) return {};
    w.audioStream->time_base = w.audio->time_base;
    avcodec_parameters_from_context(w.audioStream->codecpar, w.audio);
  }
  if (avio_open_dyn_buf(&w.format->pb) < 0) return {};
  w.ioOpen = true;
  if (avformat_write_header(w.format, nullptr) < 0) return {};

  std::vector<uint8_t> rgb(static_cast<size_t>(spec.width) * spec.height * 3);
  // The conditional yields a temporary, which this reference keeps alive to the end of the
  // function.
  const MoviePainter& paint = spec.painter ? spec.painter : MoviePainter(PaintNumberedFrame);
  // A sound-only file still lasts as long as the frames would.
  int64_t samplesDone = 0;
  for (int i = 0; i < spec.frames; ++i) {
    if (w.video) {
      paint(i + 1, spec.width, spec.height, rgb.data());
      // The encoder may still hold the last buffer, so each pass drops this reference and takes a
      // new one.
      av_frame_unref(w.frame);
      w.frame->format = w.video->pix_fmt;
      w.frame->width = spec.width;
      w.frame->height = spec.height;
      if (av_frame_get_buffer(w.frame, 0) < 0) return {};
      if (spec.codec == MovieCodec::Lossless) {
        for (int y = 0; y < spec.height; ++y)
          for (int x = 0; x < spec.width; ++x) {
            const uint8_t* p = rgb.data() + 3 * (static_cast<size_t>(y) * spec.width + x);
            // 32-bit words, blue in the low byte.
            uint8_t* q = w.frame->data[0] + y * w.frame->linesize[0] + 4 * x;
            q[0] = p[2];
            q[1] = p[1];
            q[2] = p[0];
            q[3] = 0;
          }
      } else {
        w.sws = sws_getCachedContext(w.sws, spec.width, spec.height, AV_PIX_FMT_RGB24, spec.width, spec.height,
                                     AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!w.sws) return {};
        const uint8_t* src[1] = {rgb.data()};
        int srcPitch[1] = {spec.width * 3};
        sws_scale(w.sws, src, srcPitch, 0, spec.height, w.frame->data, w.frame->linesize);
      }
      w.frame->pts = i;
      if (avcodec_send_frame(w.video, w.frame) < 0 || !w.Drain(w.video, w.videoStream)) return {};
    }
    if (w.audio) {
      // Counts samples from the start of the movie, so rounding never adds up. At 30 frames a
      // second the exact share is 367.5, and the frames get 368, 367, 368 and so on.
      int64_t until = av_rescale(static_cast<int64_t>(i + 1) * kToneRate, spec.fpsDen, spec.fpsNum);
      int n = static_cast<int>(until - samplesDone);
      if (n > 0) {
        av_frame_unref(w.frame);
        w.frame->format = AV_SAMPLE_FMT_U8;
        w.frame->sample_rate = kToneRate;
        av_channel_layout_default(&w.frame->ch_layout, 1);
        w.frame->nb_samples = n;
        if (av_frame_get_buffer(w.frame, 0) < 0) return {};
        uint8_t* s = w.frame->data[0];
        // The phase comes from the absolute sample number, so the wave runs on unbroken between
        // frames; values stay within 88 to 168.
        for (int k = 0; k < n; ++k)
          s[k] = static_cast<uint8_t>(128 + 40 * std::sin(2 * M_PI * spec.toneHz * (samplesDone + k) / kToneRate));
        w.frame->pts = samplesDone;
        samplesDone = until;
        if (avcodec_send_frame(w.audio, w.frame) < 0 || !w.Drain(w.audio, w.audioStream)) return {};
      }
    }
  }
  // A null frame tells an encoder that input has ended, and Drain then collects what it held back;
  // this must come before the trailer.
  if (w.video && (avcodec_send_frame(w.video, nullptr) < 0 || !w.Drain(w.video, w.videoStream))) return {};
  if (w.audio && (avcodec_send_frame(w.audio, nullptr) < 0 || !w.Drain(w.audio, w.audioStream))) return {};
  if (av_write_trailer(w.format) < 0) return {};
  uint8_t* buffer = nullptr;
  int size = avio_close_dyn_buf(w.format->pb, &buffer);
  // The buffer now belongs to this function; clearing both keeps the destructor from closing it
  // again.
  w.ioOpen = false;
  w.format->pb = nullptr;
  Bytes out(buffer, buffer + std::max(size, 0));
  av_free(buffer);
  return out;
}

Bytes EmbedMovie(const Bytes& movie, size_t offset) {
  Bytes out(offset, 0);
  // Repeats seven characters: an offset of 9 gives "header.he".
  for (size_t i = 0; i < offset; ++i) out[i] = static_cast<uint8_t>("header."[i % 7]);
  out.push_back('B');
  out.push_back('I');
  out.push_back('K');
  out.insert(out.end(), movie.begin(), movie.end());
  return out;
}

bool WriteDemoMovies(const std::filesystem::path& root) {
  struct Entry {
    const char* name;
    int frames;
  };
  for (const Entry& e : {Entry{"movies/oakhaven.bik", 30}, Entry{"movies/lumenix.bik", 30},
                         Entry{"movies/wen-intro.bik", 60}, Entry{"movies/credits.bik", 45}}) {
    // Rate, tone and container stay at their defaults, so at 15 frames a second 30 frames last 2
    // seconds, 45 last 3 and 60 last 4.
    MovieSpec spec;
    spec.width = 320;
    spec.height = 240;
    spec.frames = e.frames;
    spec.codec = MovieCodec::Mpeg4;
    Bytes data = WriteMovie(spec);
    if (data.empty() || !WriteFile(root, e.name, data)) return false;
  }
  return true;
}

}  // namespace wtbuild
