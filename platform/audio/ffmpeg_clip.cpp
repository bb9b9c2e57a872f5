// MP3 and music-file decoding through FFmpeg, and the MP3 encoder the tests
// and the data builder use to make compressed fixtures.
#include <algorithm>
#include <cstring>

#include "platform/audio/audio_clip.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace platform {
namespace {

// Read cursor over bytes the caller owns; nothing is copied, so they must outlive the decode. pos
// stays within 0..size, which keeps size - pos in ReadPacket from wrapping round.
struct MemoryReader {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

int ReadPacket(void* opaque, uint8_t* buf, int size) {
  auto* r = static_cast<MemoryReader*>(opaque);
  size_t left = r->size - r->pos;
  // FFmpeg takes the end of input from this code; a plain 0 would not count as end of file.
  if (left == 0) return AVERROR_EOF;
  size_t n = std::min(left, static_cast<size_t>(size));
  std::memcpy(buf, r->data + r->pos, n);
  r->pos += n;
  return static_cast<int>(n);
}

int64_t SeekPacket(void* opaque, int64_t offset, int whence) {
  auto* r = static_cast<MemoryReader*>(opaque);
  // A size query, not a move: pos must stay where it is.
  if (whence == AVSEEK_SIZE) return static_cast<int64_t>(r->size);
  int64_t base = 0;
  switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = static_cast<int64_t>(r->pos); break;
    case SEEK_END: base = static_cast<int64_t>(r->size); break;
    default: return -1;
  }
  int64_t p = base + offset;
  // Landing exactly on size is allowed; the next read then reports the end. A refused seek leaves
  // pos unchanged.
  if (p < 0 || p > static_cast<int64_t>(r->size)) return -1;
  r->pos = static_cast<size_t>(p);
  return p;
}

// Decodes the first audio stream of an opened container into 16-bit
// interleaved PCM at the stream's own rate, mono or stereo.
AudioClipRef DecodeOpened(AVFormatContext* fmt) {
  if (avformat_find_stream_info(fmt, nullptr) < 0) return nullptr;
  int si = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (si < 0) return nullptr;
  AVStream* st = fmt->streams[si];
  const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
  if (!codec) return nullptr;
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  if (!ctx) return nullptr;
  AudioClipRef result;
  SwrContext* swr = nullptr;
  AVPacket* pkt = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  auto clip = std::make_shared<AudioClip>();
  // The checks stop at the first failure, and from here on every path runs to the frees at the
  // bottom, which accept null pointers.
  bool ok = pkt && frame && avcodec_parameters_to_context(ctx, st->codecpar) >= 0 &&
            avcodec_open2(ctx, codec, nullptr) >= 0 && ctx->sample_rate > 0 &&
            ctx->sample_rate <= 192000;
  int outChannels = 0;
  if (ok) {
    // Sources with more than two channels are mixed down to stereo by the resampler; the rate is
    // the same on both sides.
    outChannels = ctx->ch_layout.nb_channels >= 2 ? 2 : 1;
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, outChannels);
    ok = swr_alloc_set_opts2(&swr, &outLayout, AV_SAMPLE_FMT_S16, ctx->sample_rate,
                             &ctx->ch_layout, ctx->sample_fmt, ctx->sample_rate, 0,
                             nullptr) >= 0 &&
         swr_init(swr) >= 0;
  }
  bool tooLong = false;
  auto drain = [&]() {
    while (avcodec_receive_frame(ctx, frame) >= 0) {
      // room is an upper bound, so the buffer grows by that much first and is cut back to what the
      // conversion returned. With 1152 reported and 1100 produced in stereo, 2304 samples are
      // added and 104 removed.
      int room = swr_get_out_samples(swr, frame->nb_samples);
      if (room < 0) break;
      size_t have = clip->samples.size();
      if (have / outChannels + static_cast<size_t>(room) > kMaxClipFrames) {
        tooLong = true;
        av_frame_unref(frame);
        return;
      }
      clip->samples.resize(have + static_cast<size_t>(room) * outChannels);
      uint8_t* out = reinterpret_cast<uint8_t*>(clip->samples.data() + have);
      int got = swr_convert(swr, &out, room, const_cast<const uint8_t**>(frame->extended_data),
                            frame->nb_samples);
      clip->samples.resize(have + static_cast<size_t>(std::max(got, 0)) * outChannels);
      av_frame_unref(frame);
    }
  };
  if (ok) {
    while (!tooLong && av_read_frame(fmt, pkt) >= 0) {
      // A packet the decoder refuses is skipped and decoding goes on. Draining after each accepted
      // one empties the decoder before the next is sent.
      if (pkt->stream_index == si && avcodec_send_packet(ctx, pkt) >= 0) drain();
      av_packet_unref(pkt);
    }
    // A null packet puts the decoder into flush mode, so the last drain gets the frames it still
    // holds back.
    avcodec_send_packet(ctx, nullptr);
    if (!tooLong) drain();
    clip->rate = ctx->sample_rate;
    clip->channels = outChannels;
    // Counted in decoded 16-bit samples, 4 for stereo, not in compressed bytes.
    clip->sourceFrameBytes = 2 * outChannels;
    if (!tooLong && clip->Frames() > 0) result = clip;
  }
  swr_free(&swr);
  av_frame_free(&frame);
  av_packet_free(&pkt);
  avcodec_free_context(&ctx);
  return result;
}

}  // namespace

AudioClipRef DecodeCompressedClip(const uint8_t* data, size_t size) {
  if (!data || size == 0) return nullptr;
  av_log_set_level(AV_LOG_QUIET);
  MemoryReader reader{data, size, 0};
  const int bufSize = 4096;
  auto* buf = static_cast<uint8_t*>(av_malloc(bufSize));
  if (!buf) return nullptr;
  AVIOContext* io = avio_alloc_context(buf, bufSize, 0, &reader, ReadPacket, nullptr, SeekPacket);
  if (!io) {
    av_free(buf);
    return nullptr;
  }
  AVFormatContext* fmt = avformat_alloc_context();
  AudioClipRef clip;
  if (fmt) {
    fmt->pb = io;
    const AVInputFormat* mp3 = av_find_input_format("mp3");
    // On failure this call frees fmt itself, so only the success path closes it. Neither path
    // frees the caller's own io.
    if (avformat_open_input(&fmt, nullptr, mp3, nullptr) >= 0) {
      clip = DecodeOpened(fmt);
      avformat_close_input(&fmt);
    }
  }
  // FFmpeg may have replaced the buffer while probing, so the one io holds now is freed, not buf.
  av_freep(&io->buffer);
  avio_context_free(&io);
  return clip;
}

AudioClipRef DecodeSoundFile(const char* path) {
  if (!path || !*path) return nullptr;
  av_log_set_level(AV_LOG_QUIET);
  AVFormatContext* fmt = nullptr;
  if (avformat_open_input(&fmt, path, nullptr, nullptr) < 0) return nullptr;
  AudioClipRef clip = DecodeOpened(fmt);
  avformat_close_input(&fmt);
  return clip;
}

}  // namespace platform
