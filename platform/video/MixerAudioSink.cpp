#include "platform/video/MixerAudioSink.h"

#include <gst/audio/gstaudiosink.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/sound/SoundSystem.h"

namespace {

// The ring the mixer loops over, how far ahead of the mixer the sink may write (a busy machine
// may hold the writing thread up for a good part of that, and what the mixer lacks then is
// lost), and the silence written behind the data, so that a late write lets the mixer play
// silence instead of what it played a trip round the ring before.
constexpr double kRingSeconds = 1.0;
constexpr double kQueueSeconds = 0.25;
constexpr double kPadSeconds = 0.2;
// How far apart a release of the mixer and the start of the video's sound are taken as one start.
constexpr double kSeatSeconds = 0.1;

// The sink's state beside the GObject. The ring thread of the base class writes; the
// user-interface thread sets volume and pan; pause, resume and reset come from state changes.
struct SinkState {
  SoundSystem* sound = nullptr;
  std::mutex mutex;
  std::unique_ptr<PlayBuffer> buffer;
  uint32_t frameBytes = 0;
  uint32_t ringFrames = 0;
  uint64_t written = 0;  // frames written since the buffer was made
  // Frames of the stream still to drop: the mixer played silence in their time when the data
  // came late. Dropping them keeps the frames handed to the sink equal to the frames the mixer
  // played, so the sink's clock, and the video on it, stays on the mixer's.
  uint64_t owed = 0;
  bool paused = false;
  std::chrono::steady_clock::time_point releaseAwaitedSince;
  int volume = 0;
  int pan = 0;

  uint64_t Played() const { return buffer->PlayProgress().played / frameBytes; }
  uint64_t Queued() const {
    uint64_t played = Played();
    return written > played ? written - played : 0;
  }
  // Starts the mixer on the sound with the tracks, which a release of the mixer starts. The
  // video is run just before it, but its ring thread starts the sound a moment later, before
  // or after the release: before, the sound waits for it; after, it starts where it would
  // stand had it started with the release. Either way the video's sound and the tracks'
  // meet on the mixer's frames.
  void PlayFromRelease() {
    const auto seat = static_cast<uint64_t>(kSeatSeconds * sound->GetMixer().Rate());
    if (!buffer->PlayFromLastRelease(true, seat)) releaseAwaitedSince = std::chrono::steady_clock::now();
  }
  // A video played alone has no release to wait for.
  void PlayUnlessReleaseComes() {
    if (buffer->Playing() && !buffer->Sounding() &&
        std::chrono::steady_clock::now() - releaseAwaitedSince > std::chrono::duration<double>(kSeatSeconds))
      buffer->Play(true);
  }
  void WriteFrames(const uint8_t* data, uint32_t frames) {
    uint32_t offset = static_cast<uint32_t>(written % ringFrames) * frameBytes;
    buffer->Write(offset, data, frames * frameBytes);
    written += frames;
  }
  void WriteSilencePad() {
    const uint32_t frames =
        std::min(ringFrames / 4, static_cast<uint32_t>(kPadSeconds * buffer->Format().samplesPerSec));
    std::vector<uint8_t> silence(size_t(frames) * frameBytes, 0);
    buffer->Write(static_cast<uint32_t>(written % ringFrames) * frameBytes, silence.data(),
                  static_cast<uint32_t>(silence.size()));
  }
};

struct SvMixerSink {
  GstAudioSink parent;
  SinkState* state;
};
struct SvMixerSinkClass {
  GstAudioSinkClass parent_class;
};

GstAudioSinkClass* parentClass = nullptr;

SinkState& State(GstAudioSink* sink) { return *reinterpret_cast<SvMixerSink*>(sink)->state; }

gboolean Open(GstAudioSink*) { return TRUE; }
gboolean Close(GstAudioSink*) { return TRUE; }

gboolean Prepare(GstAudioSink* sink, GstAudioRingBufferSpec* spec) {
  SinkState& s = State(sink);
  const GstAudioInfo& info = spec->info;
  PcmFormat format = MakePcmFormat(static_cast<uint32_t>(GST_AUDIO_INFO_RATE(&info)), 16,
                                   static_cast<uint16_t>(GST_AUDIO_INFO_CHANNELS(&info)));
  try {
    std::lock_guard lock(s.mutex);
    s.frameBytes = format.blockAlign;
    s.ringFrames = static_cast<uint32_t>(kRingSeconds * format.samplesPerSec);
    s.buffer = s.sound->CreatePlayBuffer(format, s.ringFrames * s.frameBytes);
    s.buffer->SetVolume(s.volume);
    s.buffer->SetPan(s.pan);
    s.written = s.Played();
    s.owed = 0;
    s.paused = false;
  } catch (const std::exception& error) {
    GST_ELEMENT_ERROR(sink, RESOURCE, OPEN_WRITE, ("The mixer cannot play the sound: %s", error.what()),
                      (nullptr));
    return FALSE;
  }
  return TRUE;
}

gboolean Unprepare(GstAudioSink* sink) {
  SinkState& s = State(sink);
  std::lock_guard lock(s.mutex);
  s.buffer.reset();
  return TRUE;
}

// Waits until the mixer has room for the frames within the queue; a paused sink writes at
// once (the base class then waits itself), since the ring holds far more than the queue.
gint Write(GstAudioSink* sink, gpointer data, guint length) {
  SinkState& s = State(sink);
  std::unique_lock lock(s.mutex);
  if (!s.buffer) return static_cast<gint>(length);
  const uint32_t frames = length / s.frameBytes;
  const uint64_t limit = static_cast<uint64_t>(kQueueSeconds * s.buffer->Format().samplesPerSec);
  while (!s.paused && s.Queued() + frames > limit) {
    s.PlayUnlessReleaseComes();
    lock.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    lock.lock();
    if (!s.buffer) return static_cast<gint>(length);
  }
  const uint64_t played = s.Played();
  if (s.written < played) {
    s.owed += played - s.written;
    s.written = played;
  }
  const auto skipped = static_cast<uint32_t>(std::min<uint64_t>(s.owed, frames));
  s.owed -= skipped;
  s.WriteFrames(static_cast<const uint8_t*>(data) + size_t(skipped) * s.frameBytes, frames - skipped);
  s.WriteSilencePad();
  // The mixer starts with the first data, not at the preroll before it.
  if (!s.paused && !s.buffer->Playing()) s.PlayFromRelease();
  return static_cast<gint>(length);
}

// Only what is queued for the mixer: the sink's clock is the mixer's frames, on which the
// tracks sound too, so the video's sound is mixed beside the tracks' frames of the same time.
// The output's latency lies beyond the mixer for every source alike; only the picture waits
// for it (the media graph delays it by the sound layer's OutputLatency).
guint Delay(GstAudioSink* sink) {
  SinkState& s = State(sink);
  std::lock_guard lock(s.mutex);
  return s.buffer ? static_cast<guint>(s.Queued()) : 0;
}

void Pause(GstAudioSink* sink) {
  SinkState& s = State(sink);
  std::lock_guard lock(s.mutex);
  s.paused = true;
  if (s.buffer) s.buffer->Stop();
}

void Resume(GstAudioSink* sink) {
  SinkState& s = State(sink);
  std::lock_guard lock(s.mutex);
  s.paused = false;
  if (s.buffer) s.PlayFromRelease();
}

// A flush drops what is queued: the mixer plays silence until new data comes.
void Reset(GstAudioSink* sink) {
  SinkState& s = State(sink);
  std::lock_guard lock(s.mutex);
  if (!s.buffer) return;
  s.written = s.Played();
  s.owed = 0;
  std::vector<uint8_t> silence(s.buffer->Size(), 0);
  s.buffer->Write(0, silence.data(), s.buffer->Size());
}

void Finalize(GObject* object) {
  delete reinterpret_cast<SvMixerSink*>(object)->state;
  G_OBJECT_CLASS(parentClass)->finalize(object);
}

void ClassInit(gpointer klass, gpointer) {
  parentClass = static_cast<GstAudioSinkClass*>(g_type_class_peek_parent(klass));
  G_OBJECT_CLASS(klass)->finalize = Finalize;
  auto* element = GST_ELEMENT_CLASS(klass);
  static GstStaticPadTemplate sinkTemplate = GST_STATIC_PAD_TEMPLATE(
      "sink", GST_PAD_SINK, GST_PAD_ALWAYS,
      GST_STATIC_CAPS("audio/x-raw, format = (string) S16LE, layout = (string) interleaved, "
                      "rate = (int) [ 8000, 192000 ], channels = (int) [ 1, 2 ]"));
  gst_element_class_add_static_pad_template(element, &sinkTemplate);
  gst_element_class_set_static_metadata(element, "Sonavox mixer sink", "Sink/Audio",
                                        "Plays into the studio's mixer", "Sonavox");
  auto* audio = GST_AUDIO_SINK_CLASS(klass);
  audio->open = Open;
  audio->prepare = Prepare;
  audio->unprepare = Unprepare;
  audio->close = Close;
  audio->write = Write;
  audio->delay = Delay;
  audio->reset = Reset;
  audio->pause = Pause;
  audio->resume = Resume;
}

void InstanceInit(GTypeInstance* instance, gpointer) {
  reinterpret_cast<SvMixerSink*>(instance)->state = new SinkState;
}

GType SinkType() {
  static GType type =
      g_type_register_static_simple(GST_TYPE_AUDIO_SINK, "SvMixerSink", sizeof(SvMixerSinkClass), ClassInit,
                                    sizeof(SvMixerSink), InstanceInit, GTypeFlags(0));
  return type;
}

SinkState* StateOf(GstElement* sink) {
  if (!sink || !G_TYPE_CHECK_INSTANCE_TYPE(sink, SinkType())) return nullptr;
  return reinterpret_cast<SvMixerSink*>(sink)->state;
}

}  // namespace

GstElement* MakeMixerAudioSink(SoundSystem& sound) {
  GstElement* sink = GST_ELEMENT(g_object_new(SinkType(), nullptr));
  StateOf(sink)->sound = &sound;
  return sink;
}

void SetMixerSinkVolume(GstElement* sink, int millibels) {
  SinkState* s = StateOf(sink);
  if (!s) return;
  std::lock_guard lock(s->mutex);
  s->volume = std::clamp(millibels, PlayBuffer::kMinVolume, 0);
  if (s->buffer) s->buffer->SetVolume(s->volume);
}

void SetMixerSinkPan(GstElement* sink, int pan) {
  SinkState* s = StateOf(sink);
  if (!s) return;
  std::lock_guard lock(s->mutex);
  s->pan = std::clamp(pan, -PlayBuffer::kMaxPan, PlayBuffer::kMaxPan);
  if (s->buffer) s->buffer->SetPan(s->pan);
}
