/*
 * Encodes interleaved 16-bit samples to a bare MP3 stream, with no container: the encoder's
 * packets are simply laid end to end. Samples pass in encoder-sized chunks through a converter
 * that changes only their format, and a final flush collects what the encoder held back.
 */
#include "tools/wtbuild/mp3.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace wtbuild {

bool EncodeMp3(const int16_t* samples, size_t frames, int channels, int rate,
               std::vector<uint8_t>* out) {
  if (!samples || !out || frames == 0 || (channels != 1 && channels != 2)) return false;
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MP3);
  if (!codec) return false;
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  if (!ctx) return false;
  ctx->sample_rate = rate;
  av_channel_layout_default(&ctx->ch_layout, channels);
  ctx->bit_rate = 64000;
  // The encoder's native input format; the first one it lists.
  ctx->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16P;
  std::vector<uint8_t> bytes;
  bool ok = avcodec_open2(ctx, codec, nullptr) >= 0;
  AVFrame* frame = av_frame_alloc();
  AVPacket* pkt = av_packet_alloc();
  SwrContext* swr = nullptr;
  // Each && stops at the first failure, so later calls do not see a null frame or a closed
  // encoder. Rate and layout match on both sides.
  ok = ok && frame && pkt &&
       swr_alloc_set_opts2(&swr, &ctx->ch_layout, ctx->sample_fmt, rate, &ctx->ch_layout,
                           AV_SAMPLE_FMT_S16, rate, 0, nullptr) >= 0 &&
       swr_init(swr) >= 0;
  auto receive = [&]() {
    while (avcodec_receive_packet(ctx, pkt) >= 0) {
      bytes.insert(bytes.end(), pkt->data, pkt->data + pkt->size);
      av_packet_unref(pkt);
    }
  };
  if (ok) {
    const int chunk = ctx->frame_size > 0 ? ctx->frame_size : 1152;
    for (size_t done = 0; ok && done < frames; done += chunk) {
      // With a chunk of 1152, 3000 frames go in as 1152, 1152 and 696, the last followed by 456 of
      // silence.
      int n = static_cast<int>(std::min<size_t>(chunk, frames - done));
      av_frame_unref(frame);
      frame->nb_samples = chunk;
      frame->format = ctx->sample_fmt;
      frame->sample_rate = rate;
      ok = av_channel_layout_copy(&frame->ch_layout, &ctx->ch_layout) >= 0 &&
           av_frame_get_buffer(frame, 0) >= 0;
      if (!ok) break;
      // Pads the last chunk with silence to a whole encoder frame.
      std::vector<int16_t> in(static_cast<size_t>(chunk) * channels, 0);
      // The input is interleaved, so offsets count frames times channels; the 2 is the bytes in a
      // sample.
      std::memcpy(in.data(), samples + done * channels, static_cast<size_t>(n) * channels * 2);
      const uint8_t* src = reinterpret_cast<const uint8_t*>(in.data());
      ok = swr_convert(swr, frame->data, chunk, &src, chunk) >= 0 &&
           avcodec_send_frame(ctx, frame) >= 0;
      receive();
    }
    if (ok) {
      avcodec_send_frame(ctx, nullptr);
      receive();
    }
  }
  // Reached on success and failure alike; the free calls accept null.
  swr_free(&swr);
  av_packet_free(&pkt);
  av_frame_free(&frame);
  avcodec_free_context(&ctx);
  // Nothing has touched out yet, so a failure leaves the caller's data as it was.
  if (!ok || bytes.empty()) return false;
  *out = std::move(bytes);
  return true;
}

}  // namespace wtbuild
