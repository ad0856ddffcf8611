#pragma once
#include "audio/Wave.h"
#include "audio/pack/DXSound.h"
#include "platform/sound/Notifier.h"
#include "platform/sound/PlayBuffer.h"

#include <cstdint>
#include <memory>
#include <vector>

// Plays a wave stream through a play buffer of BufferLength milliseconds that is refilled, on
// the user-interface thread, every quarter buffer (at most 50 ms) from where the play cursor
// has got to. Positions are byte offsets into the wave stream's data. Used on the UI thread
// only.
class TAudioStream {
public:
  explicit TAudioStream(TDirectSound& directSound);
  virtual ~TAudioStream();
  TAudioStream(const TAudioStream&) = delete;
  TAudioStream& operator=(const TAudioStream&) = delete;

  TCustomWaveStream* WaveStream() const { return waveStream_; }
  // Stops, then makes a play buffer in the stream's format (raising "Sound Buffer cannot be
  // made" and keeping no wave stream when it cannot) or, for null, frees it. The stream is not
  // owned. Volume, pan and frequency start again at the buffer's defaults; the position at 0.
  void SetWaveStream(TCustomWaveStream* stream);

  int BufferLength() const { return bufferLength_; }
  // At least 10 ms; makes the play buffer again when there is one.
  void SetBufferLength(int milliseconds);
  // On (the default): a notifier refills while playing. Off: the owner calls Update.
  bool AutoUpdate() const { return autoUpdate_; }
  void SetAutoUpdate(bool on) { autoUpdate_ = on; }

  // Looped play wraps round the data; a change restarts the buffer at the current position.
  bool Looped() const { return looped_; }
  void SetLooped(bool looped);
  // The play range of looped play: once a refill finds the position at or past LoopEnd, play
  // goes on from LoopStart. LoopEnd <= LoopStart loops the whole data; a LoopEnd past the data
  // counts as its end.
  int64_t LoopStart = 0;
  int64_t LoopEnd = 0;

  // Follows the play cursor as of the last refill.
  int64_t Position() const { return position_; }
  // Clamps to the data and rounds down to a whole frame; while playing, refills the whole
  // buffer from there and plays it from its start, unless paused.
  void SetPosition(int64_t position);

  // Playing stays true while paused and after an unlooped play has reached the end of the data
  // (the buffer then plays silence) until Stop.
  bool Playing() const { return playing_; }
  bool Paused() const { return paused_; }
  // Both raise "WaveStream not set" without a wave stream, do nothing while playing or on
  // empty data, and stop the stream again when they fail. start leaves everything filled but
  // silent and held until setpause(false), so that several streams can be released together.
  void Play();
  void start();
  // An on/off flag: pausing twice needs one resume. Holds the refills and the buffer.
  void setpause(bool paused);
  // Releases a held notifier before ending it, so it never waits on a pause; safe while a
  // refill is queued.
  void Stop();

  // One refill from where the play cursor has got to; answers whether refills go on. After a
  // failed refill, raised again, the buffer plays silence.
  bool Update();

  // Hundredths of a decibel, 0 to -10000; 0 without a buffer.
  int Volume() const;
  void SetVolume(int millibels);
  // -10000 (left) to 10000 (right).
  int Pan() const;
  void SetPan(int pan);
  // Hz in force; writing 0 returns to the data's own rate, a rate the buffer refuses is
  // ignored and the old one kept.
  int Frequency() const;
  void SetFrequency(int hz);

private:
  void Begin(bool paused);
  bool Refill();
  uint8_t Silence() const;
  int64_t DataSize() const;
  uint32_t BlockAlign() const;
  void FillRing(uint32_t offset, uint32_t count);
  void EnsureNotifier();
  void MakeBuffer();

  SoundSystem& system_;
  TCustomWaveStream* waveStream_ = nullptr;
  std::unique_ptr<PlayBuffer> buffer_;
  std::unique_ptr<Notifier> notifier_;
  int bufferLength_ = 1000;
  bool autoUpdate_ = true;
  bool looped_ = false;
  bool playing_ = false;
  bool paused_ = false;
  int64_t position_ = 0;
  // The data offset the next refill reads from: one buffer ahead of position_ (past the end
  // of an unlooped play, where silence is written).
  int64_t writePosition_ = 0;
  uint32_t lastCursor_ = 0;
  uint64_t lastPlayed_ = 0;  // the bytes the buffer had played at the last refill
  std::vector<uint8_t> chunk_;
};
