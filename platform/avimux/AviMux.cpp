/*
 * Reads an AVI's video and a sound file with libavformat and writes them into a new AVI without
 * decoding. Open and ReplaceAudio each keep an Input. SaveAs rewinds these inputs and hands their
 * streams to a Writer. The Writer keeps one Feed per input with a packet read ahead, and always
 * writes whichever pending packet comes first in time. SaveAs then renames the temporary file onto
 * the target. The exported factory at the end makes the object that AviFile loads by name.
 */
#include "platform/avimux/AviMux.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

struct AviMux::Input {
  AVFormatContext* context = nullptr;
  int videoIndex = -1;
  int audioIndex = -1;
  ~Input() { avformat_close_input(&context); }
};

namespace {

std::string ErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

int FirstStreamOf(const AVFormatContext* context, AVMediaType type) {
  for (unsigned i = 0; i < context->nb_streams; ++i)
    if (context->streams[i]->codecpar->codec_type == type) return static_cast<int>(i);
  // -1 means no stream of that type.
  return -1;
}

// Opens a media file and reads its stream information; answers the library's result code.
int OpenMedia(const std::string& path, AVFormatContext*& context) {
  context = nullptr;
  int result = avformat_open_input(&context, path.c_str(), nullptr, nullptr);
  if (result < 0) return result;
  result = avformat_find_stream_info(context, nullptr);
  // A failed probe closes the input, so the context is null on every failure.
  if (result < 0) avformat_close_input(&context);
  return result;
}

AviAudioError AudioErrorOf(int code) {
  if (code == AVERROR(ENOENT) || code == AVERROR(EACCES) || code == AVERROR(EISDIR))
    return AviAudioError::FileOpen;
  if (code == AVERROR_INVALIDDATA || code == AVERROR_EOF) return AviAudioError::BadFormat;
  if (code == AVERROR(ENOMEM)) return AviAudioError::Memory;
  if (code == AVERROR(EIO)) return AviAudioError::FileRead;
  if (code == AVERROR_DEMUXER_NOT_FOUND) return AviAudioError::NoHandler;
  return AviAudioError::Unknown;
}

// PCM as a WAV file carries it: the forms an AVI sound stream holds without conversion.
bool IsPlainPcm(const AVCodecParameters& parameters) {
  switch (parameters.codec_id) {
    case AV_CODEC_ID_PCM_U8:
    case AV_CODEC_ID_PCM_S16LE:
    case AV_CODEC_ID_PCM_S24LE:
    // Only unsigned 8-bit and little-endian signed 16, 24 and 32-bit samples pass; float or
    // big-endian PCM answers false.
    case AV_CODEC_ID_PCM_S32LE: return parameters.codec_type == AVMEDIA_TYPE_AUDIO;
    default: return false;
  }
}

// A file in the target's folder that only this save writes, renamed over the target at the end.
// Created with the permissions a new file gets, not mkstemp's private ones, since it becomes the copy.
std::string TemporaryBeside(const std::string& path) {
  for (int attempt = 0;; ++attempt) {
    // The process id and attempt make names such as "clip.avi.1234-0.part"; O_EXCL refuses an
    // existing name, so another save's file is never taken over.
    std::string name = path + "." + std::to_string(getpid()) + "-" + std::to_string(attempt) + ".part";
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      // Closed at once and left empty; avio_open reopens it in Write.
      close(fd);
      return name;
    }
    // Only a taken name moves on to the next attempt; any other error throws, and so does the
    // 102nd taken name.
    if (errno != EEXIST || attempt > 100)
      throw EAviError("Cannot write the video copy " + path + ": " + ErrorText(AVERROR(errno)));
  }
}

// The streams of one input that go into the copy, and the packet read ahead of writing.
struct Feed {
  AVFormatContext* context;
  std::vector<int> outputOf;  // output stream index by input stream index, -1 for none
  AVPacket* pending = nullptr;
  int64_t nextAudioPts = 0;
  bool ended = false;
};

class Writer {
public:
  Writer(const std::string& target, const std::string& temporary) : target_(target), temporary_(temporary) {
    // The name only guides the library; the file itself is opened in Write.
    Check(avformat_alloc_output_context2(&output_, nullptr, "avi", temporary.c_str()),
          "cannot make an AVI writer");
  }
  ~Writer() {
    for (Feed& feed : feeds_) av_packet_free(&feed.pending);
    // pb is still open only when Write stopped partway; avio_closep clears it, so it is never
    // closed twice.
    if (output_ && output_->pb) avio_closep(&output_->pb);
    avformat_free_context(output_);
  }

  void AddStream(AVFormatContext* input, int index, bool keepTag) {
    const AVStream* source = input->streams[index];
    AVStream* stream = avformat_new_stream(output_, nullptr);
    if (!stream) Check(AVERROR(ENOMEM), "cannot add a stream");
    Check(avcodec_parameters_copy(stream->codecpar, source->codecpar), "cannot copy a stream's parameters");
    // Streams copied from the AVI keep their tag; a sound from another container gets 0, so the
    // AVI writer picks the tag itself.
    if (!keepTag) stream->codecpar->codec_tag = 0;
    // The writer may choose another time base in avformat_write_header; WritePending reads the
    // output base at write time and rescales to it.
    stream->time_base = source->time_base;
    stream->avg_frame_rate = source->avg_frame_rate;
    stream->r_frame_rate = source->r_frame_rate;
    // Maps this input stream to its output stream, so ReadAhead keeps its packets.
    FeedOf(input).outputOf[static_cast<size_t>(index)] = stream->index;
  }

  void Write() {
    Check(avio_open(&output_->pb, temporary_.c_str(), AVIO_FLAG_WRITE), "cannot create the file");
    Check(avformat_write_header(output_, nullptr), "cannot write the header");
    // Each feed needs one pending packet before Earliest can compare them.
    for (Feed& feed : feeds_) ReadAhead(feed);
    while (Feed* feed = Earliest()) {
      WritePending(*feed);
      ReadAhead(*feed);
    }
    Check(av_write_trailer(output_), "cannot write the index");
    // closep clears pb, so the destructor does not close the file again.
    Check(avio_closep(&output_->pb), "cannot finish the file");
  }

private:
  Feed& FeedOf(AVFormatContext* input) {
    for (Feed& feed : feeds_)
      if (feed.context == input) return feed;
    // Each input gets one feed at its first stream, with every stream unmapped.
    feeds_.push_back({input, std::vector<int>(input->nb_streams, -1)});
    return feeds_.back();
  }

  // The next packet of a stream that goes into the copy; the feed ends at the input's end.
  void ReadAhead(Feed& feed) {
    if (!feed.pending) feed.pending = av_packet_alloc();
    if (!feed.pending) Check(AVERROR(ENOMEM), "cannot read");
    while (true) {
      int result = av_read_frame(feed.context, feed.pending);
      if (result == AVERROR_EOF) {
        feed.ended = true;
        return;
      }
      Check(result, "cannot read " + std::string(feed.context->url));
      // Packets of streams that go nowhere are released, and reading goes on.
      if (feed.outputOf[static_cast<size_t>(feed.pending->stream_index)] >= 0) break;
      av_packet_unref(feed.pending);
    }
    const AVStream* source = feed.context->streams[feed.pending->stream_index];
    // A sound file's packets may come without times: count them from its samples.
    if (source->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && feed.pending->dts == AV_NOPTS_VALUE) {
      int frameBytes = std::max(source->codecpar->block_align, 1);
      feed.pending->dts = feed.pending->pts = feed.nextAudioPts;
      // Counts sample frames: for 16-bit stereo block_align is 4, so a 4096-byte packet takes 1024
      // and the next packet starts at 1024.
      feed.nextAudioPts += feed.pending->size / frameBytes;
    }
  }

  // The feed whose pending packet comes first in time, so that the writer never has to hold much.
  Feed* Earliest() {
    Feed* first = nullptr;
    for (Feed& feed : feeds_) {
      if (feed.ended) continue;
      // av_compare_ts works across the two time bases; on a tie the earlier feed, the video's,
      // wins.
      if (!first || av_compare_ts(TimeOf(feed), BaseOf(feed), TimeOf(*first), BaseOf(*first)) < 0)
        first = &feed;
    }
    // Null once every feed has ended, which ends Write's loop.
    return first;
  }
  static int64_t TimeOf(const Feed& feed) {
    return feed.pending->dts != AV_NOPTS_VALUE   ? feed.pending->dts
           : feed.pending->pts != AV_NOPTS_VALUE ? feed.pending->pts
                                                 : 0;
  }
  static AVRational BaseOf(const Feed& feed) {
    return feed.context->streams[feed.pending->stream_index]->time_base;
  }

  void WritePending(Feed& feed) {
    AVPacket* packet = feed.pending;
    AVRational from = BaseOf(feed);
    packet->stream_index = feed.outputOf[static_cast<size_t>(packet->stream_index)];
    av_packet_rescale_ts(packet, from, output_->streams[packet->stream_index]->time_base);
    // The input's byte position means nothing in the new file, so it is marked unknown.
    packet->pos = -1;
    // The interleaving write takes the packet's data and leaves it blank, so ReadAhead can read
    // into it again.
    Check(av_interleaved_write_frame(output_, packet), "cannot write a packet");
  }

  void Check(int result, const std::string& what) {
    if (result < 0)
      throw EAviError("Cannot write the video copy " + target_ + ": " + what + ": " + ErrorText(result));
  }

  std::string target_, temporary_;
  AVFormatContext* output_ = nullptr;
  std::vector<Feed> feeds_;
};

}  // namespace

// The library's notes on what it guesses go to standard error; only its errors are worth that.
AviMux::AviMux() { av_log_set_level(AV_LOG_ERROR); }
AviMux::~AviMux() = default;

std::string AviMux::Open(const std::string& path) {
  Close();
  auto input = std::make_unique<Input>();
  int result = OpenMedia(path, input->context);
  if (result < 0) return path + ": " + ErrorText(result);
  // The probed format decides, not the extension; an early return drops the input with its
  // unique_ptr.
  if (!std::string(input->context->iformat->name).starts_with("avi")) return path + ": not an AVI file";
  input->videoIndex = FirstStreamOf(input->context, AVMEDIA_TYPE_VIDEO);
  input->audioIndex = FirstStreamOf(input->context, AVMEDIA_TYPE_AUDIO);
  // Open began with Close, so every failure leaves the object closed.
  if (input->videoIndex < 0) return path + ": the file has no video stream";
  video_ = std::move(input);
  return {};
}

bool AviMux::IsOpen() const { return video_ != nullptr; }

int AviMux::Width() const {
  return video_ ? video_->context->streams[video_->videoIndex]->codecpar->width : 0;
}
int AviMux::Height() const {
  return video_ ? video_->context->streams[video_->videoIndex]->codecpar->height : 0;
}
int AviMux::TimeScale() const {
  return video_ ? video_->context->streams[video_->videoIndex]->time_base.num : 0;
}
// Either a replacement sound or the AVI's own counts.
bool AviMux::HasAudio() const { return audio_ || (video_ && video_->audioIndex >= 0); }

AviAudioError AviMux::ReplaceAudio(const std::string& soundPath) {
  auto input = std::make_unique<Input>();
  int result = OpenMedia(soundPath, input->context);
  // An earlier replacement stays, since audio_ changes only on success.
  if (result < 0) return AudioErrorOf(result);
  if (input->context->nb_streams == 0) return AviAudioError::NoStream;
  // Only the first stream is checked, even when a later one is PCM.
  if (!IsPlainPcm(*input->context->streams[0]->codecpar)) return AviAudioError::NotEditable;
  input->audioIndex = 0;
  audio_ = std::move(input);
  return AviAudioError::None;
}

void AviMux::SaveAs(const std::string& path) const {
  if (!video_) throw EAviError("Cannot write the video copy " + path + ": no video is open");
  // Made before the try, so a failure to create it leaves nothing to remove.
  std::string temporary = TemporaryBeside(path);
  try {
    // Rewind, so that a second save copies the whole file again.
    for (Input* input : {video_.get(), audio_.get()})
      if (input) av_seek_frame(input->context, -1, 0, AVSEEK_FLAG_BACKWARD);
    Writer writer(path, temporary);
    // Video is added first, so it becomes output stream 0 and its feed comes first in feeds_.
    writer.AddStream(video_->context, video_->videoIndex, true);
    // A replacement sound wins over the AVI's own; with neither, the copy has no sound.
    if (audio_)
      writer.AddStream(audio_->context, audio_->audioIndex, false);
    else if (video_->audioIndex >= 0)
      writer.AddStream(video_->context, video_->audioIndex, true);
    writer.Write();
    // Within the target's folder, rename replaces an earlier file in one step.
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
      throw EAviError("Cannot write the video copy " + path + ": " + ErrorText(AVERROR(errno)));
  } catch (...) {
    // Any failure, rename included, removes the partial file and rethrows.
    std::remove(temporary.c_str());
    throw;
  }
}

void AviMux::Close() {
  // The replacement sound goes too, so the next Open starts with the AVI's own.
  audio_.reset();
  video_.reset();
}

// C linkage keeps the name unmangled for dlsym; the caller owns the new object.
extern "C" __attribute__((visibility("default"))) AviBackend* SvNewAviBackend() { return new AviMux; }
