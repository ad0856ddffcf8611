#pragma once
#include "audio/pack/AudioFileStream.h"
#include "audio/pack/DXSound.h"
#include "platform/ui/Component.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

class TWaveScale;

// Starts a thread that runs the work, as std::thread's constructor does: raises when no thread
// can be had.
using TThreadStarter = std::function<std::thread(std::function<void()>)>;

// The left and right level of a moment of sound: 0..256 for 16-bit data, 0..128 for 8-bit.
struct TWavePeaks {
  int left = 0;
  int right = 0;
  bool operator==(const TWavePeaks&) const = default;
};

// Plays one WAV file through a TDXSound and edits that same file in place: silence inserted,
// ranges deleted. Keeps the peak columns of a bound wave scale in step with the file.
//
// Closed (no file, or the file could not be opened), every read answers 0, false or no peaks and
// every write or play request does nothing. Used on the user-interface thread only.
class tAudioPlayer : public TComponent {
public:
  explicit tAudioPlayer(TComponent* owner);
  ~tAudioPlayer() override;

  // The WAV file; opened by init or Open.
  std::string Filename;

  TDXSound* DXSound() const { return dxSound_; }
  void SetDXSound(TDXSound* dxSound);

  // Opens Filename. A missing file or no DXSound leaves the player closed without an error.
  // A file that cannot be played raises ("Wave is invalid", "Sound Buffer cannot be made", or
  // EFOpenError while another player holds it); the player is then closed and keeps the name.
  // A reopen keeps the volume and pan the player had, and its frequency when the file's rate is
  // the same.
  void init();
  void Open() { init(); }
  // A non-empty name replaces Filename first.
  void Open(const std::string& fileName);
  // Frees the file, committing its header when it was changed, and clears Filename. Raises
  // when the header cannot be written; the player is closed all the same.
  void Close();
  // Commits the file's header (after a recording or an edit) and reopens it at position 0.
  void closeRec();
  bool prepared() const;
  // The file's data chunk claims more bytes than the file holds; lengths, peaks and edits
  // follow the audio that is there.
  bool Truncated() const;
  // The name an edit journal found at the open was set aside under (it was not the file's in
  // its state, so the file was left as it was), or empty.
  std::string SetAsideJournal() const;

  // The stream the player plays through, for looping and the play range; null when closed.
  TAudioFileStream* AudioStream() const { return prepared() ? stream_.get() : nullptr; }

  // Prepares playback from the position, filled but silent until restore, so that several
  // players can be released together (in one SoundBatch).
  void Start();
  void restore();
  // Ends playback; the position stays where the refills had brought it.
  void stop();
  // True from Start to stop, also while held and after the data has run out.
  bool getplaying() const;
  bool playing() const { return getplaying(); }
  void setPlaying(bool on);

  // 1 volume (hundredths of a decibel, 0 to -10000), 2 pan (-10000 left to 10000 right),
  // 3 frequency in Hz, 4 position in bytes of data; other indexes answer 0 and ignore writes.
  int64_t getAParams(int index) const;
  void SetAParams(int index, int64_t value);
  int volume() const { return int(getAParams(1)); }
  void setvolume(int millibels) { SetAParams(1, millibels); }
  int pan() const { return int(getAParams(2)); }
  void setpan(int pan) { SetAParams(2, pan); }
  int frequency() const { return int(getAParams(3)); }
  void setfrequency(int hz) { SetAParams(3, hz); }
  // Follows the play cursor as of the last refill; written, clamped to the data and rounded
  // down to a whole frame.
  int64_t position() const { return getAParams(4); }
  void setposition(int64_t bytes) { SetAParams(4, bytes); }

  // Where the file was last read, in seconds: while playing up to a buffer ahead of what is
  // heard, after a peak read where that read ended. Written, it sets the position too.
  double getMsPos() const;
  void setMsPos(double seconds);
  double mmPos() const { return getMsPos(); }

  TWaveScale* Scale() const { return scale_; }
  // Clears the columns of the scale bound before and fills the new one with the file's peaks.
  void setScale(TWaveScale* scale);

  // Column i of the scale takes the peaks at (i + 1) / resolution seconds, for the whole file;
  // every column keeps its volume and pan. The scale's cursor and scroll position are kept.
  void UpdateScale();
  // The columns from Round(resolution x from) to Round(resolution x to), the first always.
  void UpdateSel(double fromSeconds, double toSeconds);
  void UpdateSelColumns(int fromColumn, int toColumn);

  // Silence (128 in 8-bit data, else 0) of the span from..to inserted at from, the data after
  // it moved on whole. An insertion point past the data appends. Both edits are crash-safe and
  // return with the header written and synced (TWaveStream::InsertData); a read-only or damaged
  // file is refused with a message naming it.
  void insert(double fromSeconds, double toSeconds);
  void insert(int64_t at, int64_t count) { insertBytes(at, count); }
  void insertBytes(int64_t at, int64_t count);
  // The span from..to taken out of the data; a span reaching past the data cuts it at from.
  void Delete(double fromSeconds, double toSeconds);
  void Delete(int64_t at, int64_t count) { deleteBytes(at, count); }
  void deleteBytes(int64_t at, int64_t count);

  // Silence over count bytes of the data from at (up to its end), crash-safe as insert.
  void clearBytes(int64_t at, int64_t count);
  // Writes over the data from at with what write writes through the stream it is given, at most
  // count bytes (TWaveStream::OverwriteData): a gap past the data becomes silence, the data grows
  // as far as the write reaches. A kill or a failure leaves the file as it was. The peaks are
  // left to the caller.
  void overwriteBytes(int64_t at, int64_t count, const std::function<void(TStream&)>& write);
  // overwriteBytes that keeps the bytes it writes over (those of count bytes from at that lie in
  // the data) in kept, in order, each read just before it is written over: the undo copy comes
  // out of the pass that writes, not a pass of its own. Kept is left partial by a failure.
  void overwriteBytesKeeping(int64_t at, int64_t count, const std::function<void(TStream&)>& write,
                             TStream& kept);
  // The bytes of with in place of count bytes at at, in one step a kill or a failure leaves
  // before or after (TWaveStream::ReplaceData): an undo. The peaks are left to the caller.
  void replaceBytes(int64_t at, int64_t count, TStream& with);

  // The largest levels of the 24 frames that follow the frame at that time.
  TWavePeaks getVolume(double seconds);

  // How UpdateScale starts the threads that read a long file's peaks side by side; columns
  // whose thread cannot be started are read on the calling thread.
  void SetThreadStarter(TThreadStarter startThread) { startThread_ = std::move(startThread); }

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  TCustomWaveStream& Wave() const { return *stream_->WaveStream(); }
  // The byte offset and length of a span in seconds.
  std::pair<int64_t, int64_t> ByteSpan(double fromSeconds, double toSeconds) const;
  void StoreColumn(int column, const TWavePeaks& peaks);
  TWaveStream& EditableWave() const;
  int64_t EditedBytes(int64_t at, int64_t count, int64_t newCount) const;
  uint8_t SilenceByte() const;

  TDXSound* dxSound_ = nullptr;
  TWaveScale* scale_ = nullptr;
  std::unique_ptr<TAudioFileStream> stream_;
  TThreadStarter startThread_ = [](std::function<void()> work) { return std::thread(std::move(work)); };
};
