#pragma once
#include <array>
#include <chrono>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "audio/Wave.h"
#include "audio/pack/SoundCaptureStream.h"
#include "platform/core/MemoryStream.h"
#include "platform/sound/SoundSystem.h"
#include "platform/ui/Component.h"
#include "platform/ui/GraphicControl.h"

class TComboBox;

// The recorder's report: act 1 when a recording starts (param 0), act 2 when capture stops or
// the file is closed (param the file's data size in bytes, 0 without a file).
using TOnAction = std::function<void(TObject* Sender, int act, int param)>;
// After each captured block was appended: the target's data size in bytes, a level (left in
// the low 16 bits, right in the high), and the target's position in seconds.
using TOnProgress = std::function<void(TObject* Sender, int64_t bytes, TWSample vol, double spos)>;
using TOnPeak = std::function<void(TObject* Sender, int pl, int pr)>;
// A take that cannot go on: why, in words.
using TOnFault = std::function<void(TObject* Sender, const std::string& reason)>;

// Records from the system's recording input into a new WAV file, in a format chosen from two
// combo boxes it fills itself: the capture drivers and the formats the capture offers.
//
// New starts a recording (file created, combo boxes disabled, capturing); Stop ends the
// capture and keeps the file open; close commits the file and enables the combo boxes.
// Creating an empty WAV file in the chosen format is Stop, New, close.
class TWaveRecorder : public TComponent {
public:
  explicit TWaveRecorder(TComponent* owner, SoundSystem& system = SoundSystem::Default());
  ~TWaveRecorder() override;

  // Index 1 binds Drivers, 2 Formats; a null combo box detaches that side. A bound combo box
  // is cleared and filled: Drivers with the capture drivers (its change handler becomes
  // selectDriver, replacing any other), Formats through selectDriver.
  void setCombo(int index, TComboBox* combo);
  TComboBox* Drivers() const { return drivers_; }
  void SetDrivers(TComboBox* combo) { setCombo(1, combo); }
  TComboBox* Formats() const { return formats_; }
  void SetFormats(TComboBox* combo) { setCombo(2, combo); }

  // Makes the capture stream again, on the default device whichever driver is chosen, and
  // lists its formats in Formats as "44100Hz 16bit Stereo", the first one chosen.
  void selectDriver();
  // Starts recording into fileName (or FileName when empty), in the format chosen in Formats.
  // Nothing happens while Recording. A relative name is taken in the temporary folder, never
  // the working folder. When it fails, no file is left behind and the combo boxes are enabled.
  void New(const std::string& fileName = "");
  // Where New creates a file of that name: a relative name goes into the temporary folder.
  static std::string RecordingPath(const std::string& fileName);
  // Stops capture and commits the file; enables the combo boxes. Recording is left as it was.
  void close();
  // Stops capture and clears Recording; the file stays open.
  void Stop();
  // The capture stream's handler while recording: appends the block to the file.
  void OnFillBuf(TSoundCaptureStream& sender);

  // The open file's position and data length in seconds; 0 without a file.
  double GetMMPos() const;
  void SetMMPos(double seconds);
  double getMMSize() const;

  TOnAction OnAction;
  // vol is the level of the latest block's first frame.
  TOnProgress OnProgress;
  bool Recording = false;
  bool Paused = false;
  std::string FileName = "temp.wav";

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  void Unbind(TComboBox*& slot);
  void FillDrivers();
  void EnableCombos(bool enabled);
  int ChosenFormatIndex() const;
  TSoundCaptureStream& CaptureStream();
  void StopCapture();
  void StartCapture(int formatIndex);
  int FileDataSize() const;
  void DiscardFile(const std::string& path);

  SoundSystem& system_;
  TComboBox* drivers_ = nullptr;
  TComboBox* formats_ = nullptr;
  std::unique_ptr<TSoundCaptureStream> capture_;
  std::unique_ptr<TWaveFileStream> file_;
  // What the Drivers change handler reaches this recorder through; cleared when it goes, so a
  // combo box that outlives the recorder calls nothing.
  std::shared_ptr<TWaveRecorder*> self_;
};

// Captures continuously and measures each captured block: the left and right input levels,
// 0 to 127, from the positive half-waves of the block's last 100 frames. While the recording
// switch is on, each block is also appended to the target, a wave stream someone else owns,
// and OnProgress reports it.
class TPeakMeter : public TComponent {
public:
  explicit TPeakMeter(TComponent* owner, SoundSystem& system = SoundSystem::Default());
  ~TPeakMeter() override;

  // stop, then the target := stream (dropped by the meter when the stream is freed), and its
  // format becomes the base format. Called from inside OnProgress it says "Locked" first.
  void setStream(TCustomWaveStream* stream);
  // setStream, then the recording switch := flag when there is a target; switching on lets
  // appends extend the target, and raises (leaving the switch off) when the target refuses
  // them. Answers the switch.
  bool Recording(bool flag, TCustomWaveStream* stream);
  // The recording switch, only while there is a capture stream.
  void Run(bool flag);
  // stop, then the base format := the PCM record of format's rate, bits and channels, or
  // 11000 Hz, 8 bits, stereo without one; the capture format follows at the current speed.
  void setFormat(const TWaveFormat* format);
  double speed() const { return speed_; }
  // The capture rate := Round(base rate x x).
  void setSpeed(double x);
  // Starts capture in the capture format (at the current speed) when there is a capture stream.
  void startcapture();
  void stopcapture();
  // While recording, appends what was captured and not yet handed over, at once: the end of a
  // take is not left in the capture buffer. Does nothing from inside OnProgress.
  void Drain();
  // Makes a new capture stream (1000 ms buffer) and, when run, starts it.
  void start(bool run);
  // Stops and frees the capture stream.
  void stop();
  // The capture stream's handler: measure the block, then append it when recording.
  void OnFillBuf(TSoundCaptureStream& sender);

  const TWaveFormat& BaseFormat() const { return baseFormat_; }
  const TWaveFormat& CaptureFormat() const { return captureFormat_; }
  // Null when none was given or it has been freed.
  TCustomWaveStream* Target() const;
  bool HasCaptureStream() const { return capture_ != nullptr; }
  // The capture runs: the input is metered.
  bool Capturing() const { return capture_ && capture_->Capturing(); }
  int LeftLevel() const { return leftLevel_; }
  int RightLevel() const { return rightLevel_; }

  // Never raised.
  TOnPeak OnPeak;
  TOnProgress OnProgress;
  // A block that would take the target's data past MaxTargetBytes, or that cannot be written,
  // switches recording off and is reported here instead; what was appended before stays.
  TOnFault OnFault;
  // The most data a target may hold: what a WAV file's sizes can count.
  int64_t MaxTargetBytes = INT32_MAX;
  // A take in progress is put on the disk, its header with it, after each this many seconds of
  // audio: a power cut loses at most those.
  static constexpr int kSyncSeconds = 5;

private:
  void ReadBlock(TSoundCaptureStream& sender, int32_t count);
  TWSample MeasureLevels(int32_t count);
  void AppendBlock(TCustomWaveStream& target, int32_t count, TWSample maxima);
  void KeepTakeCurrent(TCustomWaveStream& target, int32_t appended);
  void Fault(const std::string& reason);
  void SetBaseFormat(uint32_t rate, uint16_t bits, uint16_t channels);

  SoundSystem& system_;
  double speed_ = 1.0;
  TWaveFormat baseFormat_;
  TWaveFormat captureFormat_;
  TMemoryStream buffer_;
  std::unique_ptr<TSoundCaptureStream> capture_;
  TCustomWaveStream* target_ = nullptr;
  std::weak_ptr<void> targetLifetime_;
  bool recording_ = false;
  int leftLevel_ = 0;
  int rightLevel_ = 0;
  bool busy_ = false;
  // When the target's header last took its sizes: a take in progress keeps a header at most
  // a second old, so that a program killed while recording leaves a file that opens.
  std::chrono::steady_clock::time_point headerWritten_{};
  // What was appended to the target since it was last synced.
  int64_t unsyncedBytes_ = 0;
};

// One column of the LED display: its level, the peak hold and the hold's fall counter, and how
// many LEDs (plus one) each lights.
struct TPeakColumn {
  int level = 0;
  int hold = 0;
  int fall = 1;
  int levelLeds = 0;
  int holdLeds = 0;
};

// Two levels as two columns of LEDs, bottom up, with a falling peak hold. The first column is
// the right-hand one. The top LedMax LEDs of a column are its top zone, drawn in the Max
// colours. A count of k lights LEDs 1 to k - 1. The background is left as it is.
class TPeakDisplay : public TGraphicControl {
public:
  // The indices of setint.
  static constexpr int piLedCount = 1, piLedMax = 2, piLedWidth = 3, piLedHeight = 4, piBorderWidth = 5;
  // The indices of setcolor.
  static constexpr int pcHold = 1, pcHoldMax = 2, pcLevel = 3, pcLevelMax = 4, pcBorder = 5;
  // The border of an unlit LED in the top zone.
  static constexpr TColor kTopZoneBorder = 0x406080;

  explicit TPeakDisplay(TComponent* owner);

  // Takes two new levels, moves the holds and draws at once.
  void drawPeak(int first, int second);
  // Round((sqrt(x) x LedCount / 11 + x x LedCount / 128) / 2), halves to even.
  int LedsFor(int x) const;
  const TPeakColumn& Column(int index) const { return columns_.at(size_t(index)); }

  // Each stores the value by index and repaints. LedCount is at least 1.
  void setint(int index, int value);
  void setcolor(int index, TColor value);
  int LedCount() const { return ints_[piLedCount]; }
  int LedMax() const { return ints_[piLedMax]; }
  int LedWidth() const { return ints_[piLedWidth]; }
  int LedHeight() const { return ints_[piLedHeight]; }
  int borderwidth() const { return ints_[piBorderWidth]; }
  TColor clpcl() const { return colors_[pcHold]; }
  TColor clpclMax() const { return colors_[pcHoldMax]; }
  TColor clAcl() const { return colors_[pcLevel]; }
  TColor clAclMax() const { return colors_[pcLevelMax]; }
  TColor ClBorder() const { return colors_[pcBorder]; }
  // Unlit LEDs take the parent's colour while this is set, else Color.
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool parentColor);

protected:
  void Paint() override;

private:
  static void MoveHold(TPeakColumn& column, int level);
  void DrawLeds();
  void DrawColumn(TCanvas& canvas, const TPeakColumn& column, int left, int pitch);
  TColor UnlitColor() const;
  TColor FillColor(const TPeakColumn& column, int led, bool topZone) const;

  std::array<int, 6> ints_{};
  std::array<TColor, 6> colors_{};
  bool parentColor_ = true;
  std::array<TPeakColumn, 2> columns_;
};
