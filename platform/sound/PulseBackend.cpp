#include "platform/sound/PulseBackend.h"

#include "platform/core/Exception.h"
#include "platform/sound/SoundError.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

namespace {

constexpr size_t kFrameBytes = 4;  // 16-bit stereo

uint32_t BytesFor(uint32_t rate, uint32_t ms) { return uint32_t(uint64_t(rate) * ms / 1000 * kFrameBytes); }

void Signal(pa_threaded_mainloop* loop) { pa_threaded_mainloop_signal(loop, 0); }

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// When the server timed its timing report: by the system clock, which tells one report from the
// next, and on the steady clock, which the rest of the sound layer keeps (`now` there).
struct ReportTime {
  double system;
  double steady;
};

std::optional<ReportTime> TimeOfReport(const pa_timing_info* timing, double now) {
  if (!timing) return std::nullopt;
  const double systemNow =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  const double reportedAt = double(timing->timestamp.tv_sec) + double(timing->timestamp.tv_usec) / 1e6;
  return ReportTime{reportedAt, reportedAt - (systemNow - now)};
}

double BytesPerSecond(pa_stream* stream) {
  return double(pa_bytes_per_second(pa_stream_get_sample_spec(stream)));
}

// Notes when the first byte of a playback stream sounds by the server's last timing report: the
// byte at the read index went to the sink at the report's time and sounds the sink's latency
// later. Not from the interpolated latency: under load the clock rate it learns drifts by
// milliseconds a second, and a take aligned by it lands that much off the mix. The server read
// the stream between the request and its timing of the report, which the transport time spans.
void NoteReport(pa_stream* stream, double now, SoundingOrigin& origin) {
  const pa_timing_info* timing = pa_stream_get_timing_info(stream);
  const std::optional<ReportTime> reported = TimeOfReport(timing, now);
  if (!reported || timing->read_index_corrupt) return;
  origin.Note(reported->system,
              reported->steady + double(timing->sink_usec) / 1e6 -
                  double(timing->read_index) / BytesPerSecond(stream),
              double(timing->transport_usec) / 1e6);
}

// Notes when the first byte of a record stream was taken by the server's last timing report: at
// the report's time the byte at the write index was the newest the stream had, taken the
// source's latency before; a monitor's bytes sound the sink's latency after the sink took them.
void NoteRecordReport(pa_stream* stream, double now, SoundingOrigin& origin) {
  const pa_timing_info* timing = pa_stream_get_timing_info(stream);
  const std::optional<ReportTime> reported = TimeOfReport(timing, now);
  if (!reported || timing->write_index_corrupt) return;
  origin.Note(reported->system, reported->steady - double(timing->source_usec) / 1e6 +
                                    double(timing->sink_usec) / 1e6 -
                                    double(timing->write_index) / BytesPerSecond(stream));
}

// When the byte a playback stream writes next sounds, on the steady clock; nullopt before the
// server's first timing report.
std::optional<double> NextWriteSounds(pa_stream* stream, const SoundingOrigin& origin) {
  const pa_timing_info* timing = pa_stream_get_timing_info(stream);
  const std::optional<double> first = origin.Origin();
  if (!first || !timing || timing->write_index_corrupt) return std::nullopt;
  return *first + double(timing->write_index) / BytesPerSecond(stream);
}

// Timing reports kept coming while a stream runs.
constexpr pa_stream_flags_t kTimed =
    pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_AUTO_TIMING_UPDATE);

// Reports a record stream's origin needs before it tells the time of what it delivers: a stream
// just opened answers its first reports while its timing settles.
constexpr size_t kRecordReportsToTell = 3;

int IsLeft(pa_channel_position_t p) {
  return p == PA_CHANNEL_POSITION_FRONT_LEFT || p == PA_CHANNEL_POSITION_REAR_LEFT ||
         p == PA_CHANNEL_POSITION_FRONT_LEFT_OF_CENTER || p == PA_CHANNEL_POSITION_SIDE_LEFT ||
         p == PA_CHANNEL_POSITION_TOP_FRONT_LEFT || p == PA_CHANNEL_POSITION_TOP_REAR_LEFT;
}

int IsRight(pa_channel_position_t p) {
  return p == PA_CHANNEL_POSITION_FRONT_RIGHT || p == PA_CHANNEL_POSITION_REAR_RIGHT ||
         p == PA_CHANNEL_POSITION_FRONT_RIGHT_OF_CENTER || p == PA_CHANNEL_POSITION_SIDE_RIGHT ||
         p == PA_CHANNEL_POSITION_TOP_FRONT_RIGHT || p == PA_CHANNEL_POSITION_TOP_REAR_RIGHT;
}

// The highest level among the channels on one side; the whole input's when it has none there.
uint32_t SideLevel(const pa_cvolume& volume, const pa_channel_map& map,
                   int (*onSide)(pa_channel_position_t)) {
  pa_volume_t level = PA_VOLUME_MUTED;
  bool found = false;
  for (unsigned i = 0; i < volume.channels && i < map.channels; ++i)
    if (onSide(map.map[i])) {
      level = std::max(level, volume.values[i]);
      found = true;
    }
  return found ? level : pa_cvolume_max(&volume);
}

// The mix is rendered and the capture read on the main loop's thread. A busy desktop that starves
// it for longer than the mix stream's short buffer lets the sink run dry, and what comes late is
// skipped: the actor hears a gap, and a take misses what was played then. So the thread asks for
// what a desktop's sound server asks for its own: realtime scheduling, below the server's
// default, or else a raised priority; a user allowed neither keeps the default.
constexpr int kRealtimePriority = 4;
constexpr int kRaisedNice = -11;

void RaiseThreadPriority(pa_threaded_mainloop*, void*) {
  sched_param param{};
  param.sched_priority = std::min(kRealtimePriority, sched_get_priority_max(SCHED_RR));
  if (pthread_setschedparam(pthread_self(), SCHED_RR | SCHED_RESET_ON_FORK, &param) == 0) return;
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kRaisedNice);
}

}  // namespace

// Holds the main loop's lock, as every call into libpulse from outside its thread must.
class PulseBackend::Lock {
public:
  explicit Lock(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
  ~Lock() { pa_threaded_mainloop_unlock(loop_); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

private:
  pa_threaded_mainloop* loop_;
};

PulseBackend::PulseBackend(std::string program) : program_(std::move(program)) {
  loop_ = pa_threaded_mainloop_new();
  if (!loop_) throw ESoundError("PulseAudio cannot be initialized: no main loop");
  context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), program_.c_str());
  pa_context_set_state_callback(context_, &PulseBackend::OnContextState, this);
  bool ready = false;
  if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0 &&
      pa_threaded_mainloop_start(loop_) >= 0) {
    pa_threaded_mainloop_once_unlocked(loop_, &RaiseThreadPriority, nullptr);
    Lock lock(loop_);
    for (pa_context_state_t state; PA_CONTEXT_IS_GOOD(state = pa_context_get_state(context_));) {
      if (state == PA_CONTEXT_READY) {
        ready = true;
        break;
      }
      pa_threaded_mainloop_wait(loop_);
    }
  }
  if (!ready) Fail("connect");
}

void PulseBackend::Fail(const std::string& what) {
  const std::string reason = pa_strerror(pa_context_errno(context_));
  pa_threaded_mainloop_stop(loop_);
  pa_context_disconnect(context_);
  pa_context_unref(context_);
  pa_threaded_mainloop_free(loop_);
  throw ESoundError("PulseAudio cannot be initialized: " + what + ": " + reason);
}

PulseBackend::~PulseBackend() {
  Detach();
  {
    Lock lock(loop_);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
  }
  pa_threaded_mainloop_stop(loop_);
  pa_threaded_mainloop_free(loop_);
}

void PulseBackend::OnContextState(pa_context*, void* self) {
  Signal(static_cast<PulseBackend*>(self)->loop_);
}

void PulseBackend::OnStreamState(pa_stream*, void* self) { Signal(static_cast<PulseBackend*>(self)->loop_); }

void PulseBackend::OnWrite(pa_stream* stream, size_t bytes, void* self) {
  auto* backend = static_cast<PulseBackend*>(self);
  void* data = nullptr;
  size_t size = bytes;
  if (pa_stream_begin_write(stream, &data, &size) < 0 || !data) return;
  const size_t frames = size / kFrameBytes;
  // Before the write: what is written now sounds after all that is queued.
  const double now = SteadySeconds();
  NoteReport(stream, now, backend->origin_);
  const std::optional<double> sounds = NextWriteSounds(stream, backend->origin_);
  backend->mixer_->Render(static_cast<int16_t*>(data), frames);
  pa_stream_write(stream, data, frames * kFrameBytes, nullptr, 0, PA_SEEK_RELATIVE);
  const uint64_t next = backend->mixer_->FramesRendered();
  const std::optional<double> at =
      sounds ? std::optional(std::max(*sounds, now) + double(frames) / kRate) : std::nullopt;
  backend->hub_->NoteNextSounding(next, at);
  std::lock_guard lock(backend->soundingMutex_);
  backend->sounding_.reset();
  if (!at) return;
  backend->sounding_ = Sounding{next, *at};
  // From now, when the mixer rendered this period, until its first frame is heard.
  const double latency = *at - now - double(frames) / kRate;
  backend->latency_ = backend->latency_ ? *backend->latency_ + (latency - *backend->latency_) / 32 : latency;
}

double PulseBackend::OutputDelay(uint64_t frame) const {
  std::lock_guard lock(soundingMutex_);
  if (!sounding_) return 0;
  const double at = sounding_->at + (double(frame) - double(sounding_->frame)) / kRate;
  return std::max(at - SteadySeconds(), 0.0);
}

double PulseBackend::OutputLatency() const {
  std::lock_guard lock(soundingMutex_);
  return latency_.value_or(0);
}

void PulseBackend::OnRead(pa_stream* stream, size_t, void* self) {
  auto* backend = static_cast<PulseBackend*>(self);
  const double now = SteadySeconds();
  const double bytesPerSecond = BytesPerSecond(stream);
  NoteRecordReport(stream, now, backend->recordOrigin_);
  std::optional<double> taken;
  if (backend->recordOrigin_.Reports() >= kRecordReportsToTell)
    taken = *backend->recordOrigin_.Origin() + double(backend->recordBytesRead_) / bytesPerSecond;
  // Without a time told, the oldest frame waited about the configured fragment in the source.
  const pa_buffer_attr* attr = pa_stream_get_buffer_attr(stream);
  std::optional<double> roughly;
  if (attr) roughly = now - double(pa_stream_readable_size(stream) + attr->fragsize) / bytesPerSecond;
  while (pa_stream_readable_size(stream) > 0) {
    const void* data = nullptr;
    size_t size = 0;
    if (pa_stream_peek(stream, &data, &size) < 0 || size == 0) return;
    const size_t frames = size / kFrameBytes;
    if (data) {
      backend->hub_->Deliver(static_cast<const int16_t*>(data), frames, taken, roughly);
    } else {
      // A hole in the stream: the server lost data, which the recording keeps as silence.
      std::vector<int16_t> silence(frames * 2, 0);
      backend->hub_->Deliver(silence.data(), frames, taken, roughly);
    }
    backend->recordBytesRead_ += size;
    if (taken) *taken += double(size) / bytesPerSecond;
    if (roughly) *roughly += double(size) / bytesPerSecond;
    pa_stream_drop(stream);
  }
}

void PulseBackend::WaitUntilReady(pa_stream* stream, const char* what) {
  for (;;) {
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_READY) return;
    if (!PA_STREAM_IS_GOOD(state))
      throw ESoundError(std::string("PulseAudio ") + what +
                        " stream cannot be made: " + pa_strerror(pa_context_errno(context_)));
    pa_threaded_mainloop_wait(loop_);
  }
}

void PulseBackend::Attach(std::shared_ptr<Mixer> mixer, std::shared_ptr<CaptureHub> hub) {
  Lock lock(loop_);
  mixer_ = std::move(mixer);
  hub_ = std::move(hub);
  const pa_sample_spec spec{PA_SAMPLE_S16LE, kRate, 2};
  playback_ = pa_stream_new(context_, (program_ + " mix").c_str(), &spec, nullptr);
  origin_ = SoundingOrigin();
  pa_stream_set_state_callback(playback_, &PulseBackend::OnStreamState, this);
  pa_stream_set_write_callback(playback_, &PulseBackend::OnWrite, this);
  // A short target latency keeps the play cursors close to what is heard. Without a prebuffer
  // the server never holds the output after an underrun, which would move everything mixed
  // after it late against a take's capture: what comes too late is skipped instead.
  pa_buffer_attr attr;
  attr.maxlength = uint32_t(-1);
  attr.tlength = BytesFor(kRate, 40);
  attr.prebuf = 0;
  attr.minreq = BytesFor(kRate, 10);
  attr.fragsize = uint32_t(-1);
  if (pa_stream_connect_playback(playback_, nullptr, &attr, kTimed, nullptr, nullptr) < 0)
    throw ESoundError(std::string("PulseAudio playback stream cannot be made: ") +
                      pa_strerror(pa_context_errno(context_)));
  WaitUntilReady(playback_, "playback");
  mixConnectedAt_ = SteadySeconds();
}

void PulseBackend::CloseStream(pa_stream*& stream) {
  if (!stream) return;
  pa_stream_set_state_callback(stream, nullptr, nullptr);
  pa_stream_set_write_callback(stream, nullptr, nullptr);
  pa_stream_set_read_callback(stream, nullptr, nullptr);
  pa_stream_disconnect(stream);
  pa_stream_unref(stream);
  stream = nullptr;
}

void PulseBackend::Detach() {
  Lock lock(loop_);
  CloseStream(playback_);
  CloseStream(record_);
  recordRate_ = 0;
}

void PulseBackend::OpenRecord(uint32_t rate) {
  CloseStream(record_);
  recordRate_ = 0;
  if (rate == 0) return;
  hub_->SetRate(rate);
  const pa_sample_spec spec{PA_SAMPLE_S16LE, rate, 2};
  record_ = pa_stream_new(context_, (program_ + " capture").c_str(), &spec, nullptr);
  pa_stream_set_state_callback(record_, &PulseBackend::OnStreamState, this);
  pa_stream_set_read_callback(record_, &PulseBackend::OnRead, this);
  pa_buffer_attr attr;
  attr.maxlength = uint32_t(-1);
  attr.tlength = uint32_t(-1);
  attr.prebuf = uint32_t(-1);
  attr.minreq = uint32_t(-1);
  attr.fragsize = BytesFor(rate, 10);
  const char* device = selectedName_.empty() ? nullptr : selectedName_.c_str();
  if (pa_stream_connect_record(record_, device, &attr, kTimed) < 0)
    throw ESoundError(std::string("PulseAudio record stream cannot be made: ") +
                      pa_strerror(pa_context_errno(context_)));
  recordOrigin_ = SoundingOrigin();
  recordBytesRead_ = 0;
  WaitUntilReady(record_, "record");
  recordRate_ = rate;
}

void PulseBackend::SetCaptureDemand(uint32_t rate) {
  // A sink that idled with large blocks when the mix stream connected (a desktop's, 2 s) plays
  // out what it rendered before for up to that long; meanwhile its monitor and the record
  // stream's timing are off by tens of milliseconds, and clicks of the mix go missing from it.
  // A capture starts once that has passed.
  if (rate != 0 && rate != recordRate_) {
    const double unsettled = mixConnectedAt_ + kSettleSeconds - SteadySeconds();
    if (unsettled > 0) std::this_thread::sleep_for(std::chrono::duration<double>(unsettled));
  }
  Lock lock(loop_);
  if (rate != recordRate_) OpenRecord(rate);
}

void PulseBackend::ReadSources() {
  reading_.clear();
  const auto onSource = [](pa_context*, const pa_source_info* info, int eol, void* self) {
    auto* backend = static_cast<PulseBackend*>(self);
    if (eol || !info) {
      Signal(backend->loop_);
      return;
    }
    RecordingInput input{info->name, CutDescription(info->description ? info->description : info->name),
                         info->monitor_of_sink != PA_INVALID_INDEX};
    backend->reading_.push_back({std::move(input), info->channel_map, info->volume});
  };
  pa_operation* op = pa_context_get_source_info_list(context_, onSource, this);
  if (!op)
    throw ESoundError(std::string("PulseAudio inputs cannot be listed: ") +
                      pa_strerror(pa_context_errno(context_)));
  while (pa_operation_get_state(op) == PA_OPERATION_RUNNING) pa_threaded_mainloop_wait(loop_);
  pa_operation_unref(op);
  // The server's own order changes as devices come and go; names do not.
  std::sort(reading_.begin(), reading_.end(),
            [](const Source& a, const Source& b) { return a.input.name < b.input.name; });
  sources_ = std::move(reading_);
  const auto chosen = std::find_if(sources_.begin(), sources_.end(),
                                   [&](const Source& s) { return s.input.name == selectedName_; });
  selected_ = chosen == sources_.end() ? -1 : int(chosen - sources_.begin());
}

std::vector<RecordingInput> PulseBackend::Inputs() {
  Lock lock(loop_);
  ReadSources();
  std::vector<RecordingInput> inputs;
  for (const Source& source : sources_) inputs.push_back(source.input);
  return inputs;
}

const PulseBackend::Source& PulseBackend::SourceAt(int index) const {
  if (index < 0 || size_t(index) >= sources_.size())
    throw ERangeError("there is no recording input " + std::to_string(index));
  return sources_[size_t(index)];
}

void PulseBackend::SelectInput(int index) {
  Lock lock(loop_);
  if (sources_.empty()) ReadSources();
  selectedName_ = index < 0 ? std::string() : SourceAt(index).input.name;
  selected_ = index < 0 ? -1 : index;
  if (record_) OpenRecord(recordRate_);
}

InputLevel PulseBackend::Level(int index) {
  Lock lock(loop_);
  ReadSources();
  const Source& source = SourceAt(index);
  return {SideLevel(source.volume, source.map, IsLeft), SideLevel(source.volume, source.map, IsRight)};
}

void PulseBackend::SetLevel(int index, InputLevel level) {
  Lock lock(loop_);
  if (sources_.empty()) ReadSources();
  const Source& source = SourceAt(index);
  pa_cvolume volume;
  pa_cvolume_init(&volume);
  volume.channels = source.map.channels;
  for (unsigned i = 0; i < volume.channels; ++i) {
    const pa_channel_position_t position = source.map.map[i];
    volume.values[i] = IsLeft(position)    ? level.left
                       : IsRight(position) ? level.right
                                           : std::max(level.left, level.right);
  }
  const auto onDone = [](pa_context*, int, void* self) { Signal(static_cast<PulseBackend*>(self)->loop_); };
  pa_operation* op =
      pa_context_set_source_volume_by_name(context_, source.input.name.c_str(), &volume, onDone, this);
  if (!op)
    throw ESoundError("the level of " + source.input.description +
                      " cannot be set: " + pa_strerror(pa_context_errno(context_)));
  while (pa_operation_get_state(op) == PA_OPERATION_RUNNING) pa_threaded_mainloop_wait(loop_);
  pa_operation_unref(op);
}

std::string PulseBackend::MonitorOfSink(const char* sink) {
  struct Query {
    PulseBackend* backend;
    std::string monitor;
  } query{this, {}};
  const auto onSink = [](pa_context*, const pa_sink_info* info, int eol, void* data) {
    auto* found = static_cast<Query*>(data);
    if (!eol && info && info->monitor_source_name) found->monitor = info->monitor_source_name;
    if (eol) Signal(found->backend->loop_);
  };
  pa_operation* op = pa_context_get_sink_info_by_name(context_, sink, onSink, &query);
  if (!op) return {};
  while (pa_operation_get_state(op) == PA_OPERATION_RUNNING) pa_threaded_mainloop_wait(loop_);
  pa_operation_unref(op);
  return query.monitor;
}

int PulseBackend::StudioMonitor() {
  Lock lock(loop_);
  const char* sink = playback_ ? pa_stream_get_device_name(playback_) : nullptr;
  if (!sink) return -1;
  const std::string monitor = MonitorOfSink(sink);
  ReadSources();
  const auto found = std::find_if(sources_.begin(), sources_.end(), [&](const Source& s) {
    return !monitor.empty() && s.input.name == monitor;
  });
  return found == sources_.end() ? -1 : int(found - sources_.begin());
}
