#include "platform/video/MediaGraph.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/pbutils/missing-plugins.h>
#include <gst/video/video.h>

#include <filesystem>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/core/Numbers.h"
#include "platform/core/SyncCall.h"
#include "platform/sound/SoundSystem.h"
#include "platform/video/MixerAudioSink.h"

namespace {

// playbin's flags: picture and sound, no subtitles, volume left to the mixer.
constexpr int kFlagVideo = 0x1, kFlagAudio = 0x2;
// Opening a file and a seek are waited for at most this long.
constexpr GstClockTime kCueTimeout = 10 * GST_SECOND;

void InitGStreamer() {
  static std::once_flag once;
  std::call_once(once, [] { gst_init(nullptr, nullptr); });
}

void UnrefSample(void* sample) { gst_sample_unref(static_cast<GstSample*>(sample)); }

// The video's sound goes into the mixer beside the tracks, and the pipeline's clock is the
// mixer's frames; the sound is heard the output's latency after it is mixed, so each picture
// is held back that long, by the latency as it stands when the picture arrives.
GstPadProbeReturn HoldPictureForItsSound(GstPad* pad, GstPadProbeInfo*, gpointer sound) {
  const double latency = static_cast<SoundSystem*>(sound)->Backend().OutputLatency();
  if (GstElement* sink = gst_pad_get_parent_element(pad)) {
    g_object_set(sink, "ts-offset", static_cast<gint64>(latency * GST_SECOND), nullptr);
    gst_object_unref(sink);
  }
  return GST_PAD_PROBE_OK;
}

}  // namespace

struct MediaGraph::Shared : std::enable_shared_from_this<MediaGraph::Shared> {
  // Used on the UI thread only.
  MediaGraph* graph = nullptr;
  std::mutex mutex;
  QImage frame;
  int64_t frameTime = -1;
  std::function<void()> listener;
  std::string error;
  std::vector<std::string> missing;

  // The sample stays referenced while any copy of the image lives.
  void TakeSample(GstSample* sample) {
    GstVideoInfo info;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstMapInfo map;
    if (!buffer || !gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) ||
        !gst_buffer_map(buffer, &map, GST_MAP_READ)) {
      gst_sample_unref(sample);
      return;
    }
    // The mapping of system memory stays valid while the buffer lives.
    gst_buffer_unmap(buffer, &map);
    const GstSegment* segment = gst_sample_get_segment(sample);
    const guint64 time = segment && GST_BUFFER_PTS_IS_VALID(buffer)
                             ? gst_segment_to_stream_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer))
                             : GST_CLOCK_TIME_NONE;
    QImage image(static_cast<const uchar*>(map.data), GST_VIDEO_INFO_WIDTH(&info),
                 GST_VIDEO_INFO_HEIGHT(&info), static_cast<qsizetype>(GST_VIDEO_INFO_PLANE_STRIDE(&info, 0)),
                 QImage::Format_RGB32, UnrefSample, sample);
    std::lock_guard lock(mutex);
    frame = std::move(image);
    frameTime = time == GST_CLOCK_TIME_NONE ? -1 : static_cast<int64_t>(time);
    if (listener) listener();
  }

  static GstFlowReturn NewSample(GstAppSink* sink, gpointer self) {
    if (GstSample* sample = gst_app_sink_pull_sample(sink)) static_cast<Shared*>(self)->TakeSample(sample);
    return GST_FLOW_OK;
  }
  static GstFlowReturn NewPreroll(GstAppSink* sink, gpointer self) {
    if (GstSample* sample = gst_app_sink_pull_preroll(sink)) static_cast<Shared*>(self)->TakeSample(sample);
    return GST_FLOW_OK;
  }

  // A cue finished (or failed) may be a started seek that landed; the graph learns it on the
  // UI thread, if it still exists then.
  void NoteCueEnded() {
    PostCall([weak = weak_from_this()] {
      if (auto self = weak.lock(); self && self->graph) self->graph->SeekLanded();
    });
  }

  // Keeps what explains a failure and says when a cue ended; every other message is dropped,
  // so nothing piles up on the bus of a graph that nobody polls.
  static GstBusSyncReply OnMessage(GstBus*, GstMessage* message, gpointer data) {
    auto* self = static_cast<Shared*>(data);
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ASYNC_DONE) self->NoteCueEnded();
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
      self->NoteCueEnded();
      GError* error = nullptr;
      gst_message_parse_error(message, &error, nullptr);
      std::lock_guard lock(self->mutex);
      if (self->error.empty() && error) self->error = error->message;
      g_clear_error(&error);
    } else if (gst_is_missing_plugin_message(message)) {
      gchar* description = gst_missing_plugin_message_get_description(message);
      std::lock_guard lock(self->mutex);
      if (description) self->missing.emplace_back(description);
      g_free(description);
    }
    gst_message_unref(message);
    return GST_BUS_DROP;
  }
};

// GStreamer starts with the first file opened, not with the window that may never play one.
MediaGraph::MediaGraph(SoundSystem& sound, Kind kind) : sound_(sound), kind_(kind) {}

MediaGraph::~MediaGraph() { Clear(); }

void MediaGraph::Clear() {
  ForgetStartedSeeks();
  whenCued_ = nullptr;
  Moving(false);
  if (pipeline_) {
    gst_element_set_state(pipeline_, GST_STATE_NULL);
    gst_object_unref(pipeline_);
  }
  pipeline_ = audioSink_ = videoSink_ = nullptr;
  duration_ = 0;
  displayWidth_ = displayHeight_ = 0;
  if (shared_) {
    std::lock_guard lock(shared_->mutex);
    shared_->frame = QImage();
    shared_->frameTime = -1;
  }
}

bool MediaGraph::Build() {
  auto listener = shared_ ? shared_->listener : nullptr;
  shared_ = std::make_shared<Shared>();
  shared_->listener = std::move(listener);
  shared_->graph = this;
  InitGStreamer();
  pipeline_ = gst_element_factory_make("playbin", nullptr);
  if (!pipeline_) return false;
  gst_object_ref_sink(pipeline_);
  audioSink_ = MakeMixerAudioSink(sound_);
  SetMixerSinkVolume(audioSink_, volume_);
  SetMixerSinkPan(audioSink_, pan_);
  int flags = kFlagAudio;
  if (kind_ == Kind::Video) {
    flags |= kFlagVideo;
    videoSink_ = gst_element_factory_make("appsink", nullptr);
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", nullptr);
    g_object_set(videoSink_, "caps", caps, "max-buffers", 1, "drop", TRUE, "sync", TRUE, nullptr);
    gst_caps_unref(caps);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = Shared::NewSample;
    callbacks.new_preroll = Shared::NewPreroll;
    gst_app_sink_set_callbacks(GST_APP_SINK(videoSink_), &callbacks, shared_.get(), nullptr);
    GstPad* pad = gst_element_get_static_pad(videoSink_, "sink");
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, HoldPictureForItsSound, &sound_, nullptr);
    gst_object_unref(pad);
    g_object_set(pipeline_, "video-sink", videoSink_, nullptr);
  } else {
    // Named even though no picture is played, so that playbin never probes the desktop's
    // video outputs.
    g_object_set(pipeline_, "video-sink", gst_element_factory_make("fakesink", nullptr), nullptr);
  }
  g_object_set(pipeline_, "audio-sink", audioSink_, "flags", flags, nullptr);
  GstBus* bus = gst_element_get_bus(pipeline_);
  gst_bus_set_sync_handler(bus, Shared::OnMessage, shared_.get(), nullptr);
  gst_object_unref(bus);
  return true;
}

bool MediaGraph::Render(const std::string& path, std::string& error) {
  Clear();
  rate_ = 1.0;
  std::error_code status;
  if (!std::filesystem::is_regular_file(path, status)) {
    error = "The file " + path + " does not exist.";
    return false;
  }
  if (!Build()) {
    error = "The file " + path + " cannot be played: GStreamer's playbin is not installed.";
    Clear();
    return false;
  }
  gchar* uri = gst_filename_to_uri(path.c_str(), nullptr);
  g_object_set(pipeline_, "uri", uri, nullptr);
  g_free(uri);
  Moving(false);
  gst_element_set_state(pipeline_, GST_STATE_PAUSED);
  bool cued = WaitCued();
  std::string reason;
  {
    std::lock_guard lock(shared_->mutex);
    if (!shared_->missing.empty()) {
      reason = "no decoder for ";
      for (size_t i = 0; i < shared_->missing.size(); ++i) reason += (i ? ", " : "") + shared_->missing[i];
    } else if (!shared_->error.empty()) {
      reason = shared_->error;
    }
  }
  if (cued && !HasAudio() && !HasVideo()) reason = "it holds neither a picture nor a sound";
  if (!cued || !reason.empty()) {
    if (reason.empty()) reason = "it did not open in time";
    error = "The file " + path + " cannot be played: " + reason + ".";
    Clear();
    return false;
  }
  gint64 duration = 0;
  duration_ =
      gst_element_query_duration(pipeline_, GST_FORMAT_TIME, &duration) && duration > 0 ? duration : 0;
  TakeVideoSize();
  return true;
}

bool MediaGraph::WaitCued() {
  return gst_element_get_state(pipeline_, nullptr, nullptr, kCueTimeout) != GST_STATE_CHANGE_FAILURE &&
         gst_element_get_state(pipeline_, nullptr, nullptr, 0) == GST_STATE_CHANGE_SUCCESS;
}

void MediaGraph::TakeVideoSize() {
  if (!videoSink_) return;
  GstPad* pad = gst_element_get_static_pad(videoSink_, "sink");
  GstCaps* caps = pad ? gst_pad_get_current_caps(pad) : nullptr;
  GstVideoInfo info;
  if (caps && gst_video_info_from_caps(&info, caps) && info.height > 0) {
    const int parN = info.par_n > 0 ? info.par_n : 1, parD = info.par_d > 0 ? info.par_d : 1;
    displayWidth_ = static_cast<int>(Round(static_cast<double>(info.width) * parN / parD));
    displayHeight_ = info.height;
  }
  if (caps) gst_caps_unref(caps);
  if (pad) gst_object_unref(pad);
}

bool MediaGraph::HasAudio() const {
  gint streams = 0;
  if (pipeline_) g_object_get(pipeline_, "n-audio", &streams, nullptr);
  return streams > 0;
}

bool MediaGraph::HasVideo() const {
  gint streams = 0;
  if (pipeline_ && kind_ == Kind::Video) g_object_get(pipeline_, "n-video", &streams, nullptr);
  return streams > 0;
}

void MediaGraph::Run() {
  if (!pipeline_) return;
  // The picture runs from the newest target, not from where the seek before it landed.
  if (targetKept_) {
    targetKept_ = false;
    seekInFlight_ = IssueSeek(seekTarget_, false);
  }
  Moving(true);
  gst_element_set_state(pipeline_, GST_STATE_PLAYING);
}

// The picture stops where it is once the pipeline has cued there; the window need not wait for
// that (a frame decoded), as Position answers meanwhile. A seek that a run started is over: the
// picture ran on from it.
void MediaGraph::Pause() {
  if (!pipeline_) return;
  if (running_) ForgetStartedSeeks();
  Moving(false);
  gst_element_set_state(pipeline_, GST_STATE_PAUSED);
}

int64_t MediaGraph::Duration() const { return duration_; }

int64_t MediaGraph::Position() const {
  // Asked while a seek is on its way, the pipeline answers where it was or some point between.
  if (targetKept_ || (seekInFlight_ && Cueing())) return seekTarget_;
  // An idle studio asks fifty times a second; a paused pipeline that has settled is asked once.
  if (heldPosition_ >= 0) return heldPosition_;
  gint64 position = 0;
  if (!pipeline_ || !gst_element_query_position(pipeline_, GST_FORMAT_TIME, &position) || position < 0)
    return 0;
  if (!running_ && !seekInFlight_ && !Cueing()) heldPosition_ = position;
  return position;
}

void MediaGraph::Seek(int64_t ns, bool keyFrame) {
  if (!pipeline_) return;
  ForgetStartedSeeks();
  IssueSeek(ns, keyFrame);
  gst_element_get_state(pipeline_, nullptr, nullptr, kCueTimeout);
  Cued();
}

void MediaGraph::StartSeek(int64_t ns) {
  if (!pipeline_) return;
  seekTarget_ = std::max<int64_t>(ns, 0);
  // A landing not heard of yet counts as well: the next target need not wait for the event loop.
  targetKept_ = seekInFlight_ && Cueing();
  if (!targetKept_) seekInFlight_ = IssueSeek(seekTarget_, false);
}

bool MediaGraph::Cueing() const {
  return gst_element_get_state(pipeline_, nullptr, nullptr, 0) == GST_STATE_CHANGE_ASYNC;
}

// A flushing seek: the pipeline starts cueing before this returns.
bool MediaGraph::IssueSeek(int64_t ns, bool keyFrame) {
  Moving(running_);
  auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH |
                                         (keyFrame ? GST_SEEK_FLAG_KEY_UNIT : GST_SEEK_FLAG_ACCURATE));
  return gst_element_seek(pipeline_, rate_, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET,
                          std::max<int64_t>(ns, 0), GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE);
}

// A cue ended: unless a later one is still under way, the seek on its way has landed and the
// kept target, if any, goes next.
void MediaGraph::SeekLanded() {
  if (!seekInFlight_ || Cueing()) return;
  seekInFlight_ = false;
  if (targetKept_) {
    targetKept_ = false;
    seekInFlight_ = IssueSeek(seekTarget_, false);
  }
  if (!seekInFlight_) Cued();
}

void MediaGraph::Cued() {
  if (whenCued_) std::exchange(whenCued_, nullptr)();
}

void MediaGraph::WhenCued(std::function<void()> then) {
  if (pipeline_ && seekInFlight_) {
    whenCued_ = std::move(then);
    return;
  }
  whenCued_ = nullptr;
  then();
}

void MediaGraph::ForgetStartedSeeks() { seekInFlight_ = targetKept_ = false; }

// Every change of state or place goes through here: the held position no longer holds.
void MediaGraph::Moving(bool running) {
  running_ = running;
  heldPosition_ = -1;
}

// A new rate is a seek to where the picture is, at that rate; the segment then says what the
// pipeline took.
double MediaGraph::SetRate(double rate) {
  if (!pipeline_ || !(rate > 0)) return pipeline_ ? rate_ : rate;
  if (rate == rate_) return rate_;
  const int64_t position = Position();
  ForgetStartedSeeks();
  Moving(running_);
  auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
  if (gst_element_seek(pipeline_, rate, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, position,
                       GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE)) {
    gst_element_get_state(pipeline_, nullptr, nullptr, kCueTimeout);
    GstQuery* query = gst_query_new_segment(GST_FORMAT_TIME);
    gdouble taken = rate;
    if (gst_element_query(pipeline_, query))
      gst_query_parse_segment(query, &taken, nullptr, nullptr, nullptr);
    gst_query_unref(query);
    rate_ = taken;
  }
  Cued();
  return rate_;
}

void MediaGraph::SetVolume(int millibels) {
  volume_ = millibels;
  if (audioSink_) SetMixerSinkVolume(audioSink_, millibels);
}

void MediaGraph::SetPan(int pan) {
  pan_ = pan;
  if (audioSink_) SetMixerSinkPan(audioSink_, pan);
}

QImage MediaGraph::LatestFrame() const {
  if (!shared_) return {};
  std::lock_guard lock(shared_->mutex);
  return shared_->frame;
}

int64_t MediaGraph::LatestFrameTime() const {
  if (!shared_) return -1;
  std::lock_guard lock(shared_->mutex);
  return shared_->frameTime;
}

void MediaGraph::SetFrameListener(std::function<void()> listener) {
  if (!shared_) shared_ = std::make_shared<Shared>();
  std::lock_guard lock(shared_->mutex);
  shared_->listener = std::move(listener);
}
