/*
 * Records capture input into a WAV file, meters capture levels, and draws levels as LED columns.
 * TWaveRecorder fills two combo boxes with capture drivers and formats. New then creates the file
 * in the chosen format and starts a capture stream, whose filled buffers OnFillBuf copies into the
 * file until Stop or close. TPeakMeter runs its own capture stream and measures the maxima of each
 * block. When switched to recording with a live target stream, it also appends each block there,
 * rewriting the header and asking for syncs as the take grows. TPeakDisplay turns two levels into
 * lit LEDs and a slowly falling hold mark.
 */
#include "audio/recorder/wavrecorder.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/core/FileStream.h"
#include "platform/core/Numbers.h"
#include "platform/core/ScopeGuard.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/WinControl.h"

namespace {

// Capture buffer length handed to the recorder's stream by StartCapture; the meter uses the
// shorter kMeterBufferMs.
constexpr int kRecorderBufferMs = 4096;
constexpr int kMeterBufferMs = 1000;
// The meter looks at the last 100 frames of a block: 400 bytes of 16-bit stereo.
constexpr int32_t kMeteredBytes = 400;
// For 16-bit stereo, kMeteredBytes covers exactly kMeteredFrames; for smaller frames the frame cap
// is what limits the measurement.
constexpr int32_t kMeteredFrames = 100;

// Builds a format's combo line, for example "44100Hz 16bit Stereo"; any channel count other than 1
// is shown as Stereo.
std::string FormatLine(const PcmFormat& format) {
  char line[64];
  std::snprintf(line, sizeof line, "%uHz %ubit %s", unsigned(format.samplesPerSec),
                unsigned(format.bitsPerSample), format.channels == 1 ? "Mono" : "Stereo");
  return line;
}

TWaveFormat PcmRecord(uint32_t rate, uint16_t bits, uint16_t channels) {
  TWaveFormat format;
  MakePCMWaveFormatEx(format, rate, bits, channels);
  return format;
}

}  // namespace

// TWaveRecorder

TWaveRecorder::TWaveRecorder(TComponent* owner, SoundSystem& system)
    : TComponent(owner), system_(system), self_(std::make_shared<TWaveRecorder*>(this)) {}

// Handlers that hold self_ see a null pointer after destruction, so a combo firing OnChange later
// does nothing.
TWaveRecorder::~TWaveRecorder() { *self_ = nullptr; }

// Index 1 binds the driver combo and index 2 the format combo; any other index is ignored. A null
// combo only unbinds the slot.
void TWaveRecorder::setCombo(int index, TComboBox* combo) {
  if (index != 1 && index != 2) return;
  // A reference to the member, so Unbind and the assignment below change the bound slot itself.
  TComboBox*& slot = index == 1 ? drivers_ : formats_;
  Unbind(slot);
  if (!combo) return;
  slot = combo;
  FreeNotification(combo);
  combo->Items().Clear();
  if (index == 1)
    FillDrivers();
  else
    selectDriver();
}

void TWaveRecorder::Unbind(TComboBox*& slot) {
  TComboBox* old = std::exchange(slot, nullptr);
  // The free notification is kept when the same combo is still bound in the other slot, so its
  // removal still clears that slot.
  if (old && old != drivers_ && old != formats_) RemoveFreeNotification(old);
}

void TWaveRecorder::FillDrivers() {
  // The handler captures the shared self_ rather than this, so it can outlive the recorder. It
  // acts only while the sender is still the bound driver combo.
  drivers_->OnChange = [self = self_](TObject* sender) {
    TWaveRecorder* recorder = *self;
    if (recorder && recorder->Drivers() == sender) recorder->selectDriver();
  };
  for (const std::string& description : TSoundCaptureStream::Drivers(system_))
    drivers_->Items().Add(description);
  drivers_->SetItemIndex(0);
}

void TWaveRecorder::selectDriver() {
  capture_.reset();
  // The old stream is freed before the new one is made, so two capture streams never exist at
  // once.
  capture_ = std::make_unique<TSoundCaptureStream>(system_);
  if (!formats_) return;
  formats_->Items().Clear();
  for (const PcmFormat& format : capture_->CaptureFormats()) formats_->Items().Add(FormatLine(format));
  formats_->SetItemIndex(0);
}

void TWaveRecorder::New(const std::string& fileName) {
  if (Recording) return;
  if (!fileName.empty()) FileName = fileName;
  // An unselected format combo (item index -1) counts as the first format; see ChosenFormatIndex.
  const int formatIndex = ChosenFormatIndex();
  StopCapture();
  close();
  const std::vector<PcmFormat>& formats = CaptureStream().CaptureFormats();
  // Checked before any file is created, so a bad index, such as 3 with two formats, leaves any
  // existing take untouched.
  if (size_t(formatIndex) >= formats.size())
    throw ERangeError("capture format " + std::to_string(formatIndex) + " is not in the list of " +
                      std::to_string(formats.size()) + " formats");
  const PcmFormat& format = formats[size_t(formatIndex)];
  const std::string path = RecordingPath(FileName);
  // Creating in place of deleting first: a file that another writer of the suite holds is
  // refused and kept whole.
  file_ = std::make_unique<TWaveFileStream>(path, fmCreate);
  try {
    file_->SetPCMFormat(format.samplesPerSec, format.bitsPerSample, format.channels);
    file_->Open(true);
    EnableCombos(false);
    StartCapture(formatIndex);
  } catch (...) {
    DiscardFile(path);
    throw;
  }
  Recording = true;
  Fire(OnAction, this, 1, 0);
}

// Does not touch Recording; OnAction 2 reports the data size the file had before it was committed.
void TWaveRecorder::close() {
  StopCapture();
  const int size = FileDataSize();
  // Moved out before Close, so file_ is null even when Close raises, and later OnFillBuf calls
  // write nothing.
  std::unique_ptr<TWaveFileStream> file = std::move(file_);
  // Enabled before the commit, so the combos come back even when Close raises; OnAction then does
  // not fire.
  EnableCombos(true);
  // Committed here rather than in the destructor, so a header that cannot be written is told.
  if (file) file->Close();
  Fire(OnAction, this, 2, size);
}

// Ends the capture but keeps the file open, so GetMMPos and getMMSize still answer from it.
void TWaveRecorder::Stop() {
  StopCapture();
  Recording = false;
  Fire(OnAction, this, 2, FileDataSize());
}

// Blocks that arrive with no file open are dropped; each copied block fires OnProgress with the
// size, level and position.
void TWaveRecorder::OnFillBuf(TSoundCaptureStream& sender) {
  if (!file_) return;
  file_->CopyFrom(sender, sender.FilledSize());
  Fire(OnProgress, this, file_->GetSize(), file_->LastLevel, file_->getMsPos());
}

double TWaveRecorder::GetMMPos() const { return file_ ? file_->getMsPos() : 0; }

void TWaveRecorder::SetMMPos(double seconds) {
  if (file_) file_->setMsPos(seconds);
}

double TWaveRecorder::getMMSize() const { return file_ ? file_->getMsSize() : 0; }

void TWaveRecorder::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove) {
    if (component == drivers_) drivers_ = nullptr;
    if (component == formats_) formats_ = nullptr;
  }
  TComponent::Notification(component, operation);
}

void TWaveRecorder::EnableCombos(bool enabled) {
  if (drivers_) drivers_->SetEnabled(enabled);
  if (formats_) formats_->SetEnabled(enabled);
}

// Only used by New; no bound format combo means format 0.
int TWaveRecorder::ChosenFormatIndex() const { return formats_ ? std::max(formats_->ItemIndex(), 0) : 0; }

TSoundCaptureStream& TWaveRecorder::CaptureStream() {
  if (!capture_) capture_ = std::make_unique<TSoundCaptureStream>(system_);
  return *capture_;
}

void TWaveRecorder::StopCapture() {
  if (capture_) capture_->Stop();
}

void TWaveRecorder::StartCapture(int formatIndex) {
  TSoundCaptureStream& capture = CaptureStream();
  capture.SetBufferLength(kRecorderBufferMs);
  capture.SetOnFilledBuffer([this](TSoundCaptureStream& sender) { OnFillBuf(sender); });
  capture.SetCaptureFormat(formatIndex);
  capture.Start();
}

int TWaveRecorder::FileDataSize() const { return file_ ? int(file_->GetSize()) : 0; }

// A name without a folder would land wherever the program happens to run.
std::string TWaveRecorder::RecordingPath(const std::string& fileName) {
  const std::filesystem::path path(fileName);
  if (path.is_absolute()) return fileName;
  // A relative name such as "take.wav" goes into the system temporary folder; an absolute name is
  // used unchanged.
  return (std::filesystem::temp_directory_path() / path).string();
}

void TWaveRecorder::DiscardFile(const std::string& path) {
  StopCapture();
  file_.reset();
  std::error_code ignored;
  // The error_code overload never raises, so a file that was never created, or cannot be removed,
  // is passed over.
  std::filesystem::remove(path, ignored);
  EnableCombos(true);
}

// TPeakMeter

TPeakMeter::TPeakMeter(TComponent* owner, SoundSystem& system) : TComponent(owner), system_(system) {
  // A meter started before it is given a format captures in the default one instead of
  // failing on an empty record.
  SetBaseFormat(11000, 8, 2);
}

TPeakMeter::~TPeakMeter() = default;

void TPeakMeter::setStream(TCustomWaveStream* stream) {
  stop();
  // An append in progress is reported with a message box, but the target is still switched.
  if (busy_ && Application) Application->MessageBox("Locked", Application->Title());
  target_ = stream;
  // The target is held as a raw pointer guarded by its lifetime token, so Target() answers null
  // once that stream is gone.
  targetLifetime_ = stream ? stream->Lifetime() : std::weak_ptr<void>();
  unsyncedBytes_ = 0;
  if (stream) {
    const TWaveFormat format = stream->FormatRecord();
    setFormat(&format);
  }
}

bool TPeakMeter::Recording(bool flag, TCustomWaveStream* stream) {
  setStream(stream);
  TCustomWaveStream* target = Target();
  // Switched on only once the target takes appends: a refused target leaves the meter metering.
  recording_ = false;
  // Recording(false, …) or a null stream turns appending off. If SetReadMode raises, recording_ is
  // left false and the error passes on.
  if (flag && target) {
    target->SetReadMode(false);
    recording_ = true;
  }
  return recording_;
}

// Without a capture stream, the flag is not recorded.
void TPeakMeter::Run(bool flag) {
  if (capture_) recording_ = flag;
}

void TPeakMeter::setFormat(const TWaveFormat* format) {
  stop();
  if (format)
    SetBaseFormat(format->samplesPerSec, format->bitsPerSample, format->channels);
  else
    SetBaseFormat(11000, 8, 2);
}

// The capture format starts as the base format, then setSpeed rescales only its rate; bits and
// channels stay as given.
void TPeakMeter::SetBaseFormat(uint32_t rate, uint16_t bits, uint16_t channels) {
  baseFormat_ = PcmRecord(rate, bits, channels);
  captureFormat_ = baseFormat_;
  setSpeed(speed_);
}

void TPeakMeter::setSpeed(double x) {
  speed_ = x;
  captureFormat_ = PcmRecord(uint32_t(RateAtSpeed(baseFormat_.samplesPerSec, x)), baseFormat_.bitsPerSample,
                             baseFormat_.channels);
}

// The rate is recomputed before each start, so a speed set while stopped takes effect. A meter
// never given a stream by start does nothing here.
void TPeakMeter::startcapture() {
  setSpeed(speed_);
  if (capture_) capture_->Start(captureFormat_);
}

// Hands the data already captured to OnFillBuf at once. It is skipped while an append is under way
// (busy_), which keeps appends from nesting.
void TPeakMeter::Drain() {
  if (capture_ && recording_ && Target() && !busy_ && capture_->FilledSize() > 0) OnFillBuf(*capture_);
}

void TPeakMeter::stopcapture() {
  if (capture_) capture_->Stop();
}

// Always replaces any running stream. With run false, the stream is made and wired but not
// started, until startcapture.
void TPeakMeter::start(bool run) {
  stop();
  capture_ = std::make_unique<TSoundCaptureStream>(system_);
  capture_->SetBufferLength(kMeterBufferMs);
  capture_->SetOnFilledBuffer([this](TSoundCaptureStream& sender) { OnFillBuf(sender); });
  if (run) startcapture();
}

// Safe from inside OnProgress: the capture stream may be freed from inside its own handler.
void TPeakMeter::stop() {
  if (!capture_) return;
  capture_->Stop();
  capture_.reset();
}

TCustomWaveStream* TPeakMeter::Target() const { return targetLifetime_.expired() ? nullptr : target_; }

// Every block is read and metered; it is written out only while recording into a target that still
// exists.
void TPeakMeter::OnFillBuf(TSoundCaptureStream& sender) {
  const int32_t count = sender.FilledSize();
  ReadBlock(sender, count);
  const TWSample maxima = MeasureLevels(count);
  if (TCustomWaveStream* target = Target(); recording_ && target) AppendBlock(*target, count, maxima);
}

// The buffer keeps the size of the largest block, so only the first count bytes are this block.
void TPeakMeter::ReadBlock(TSoundCaptureStream& sender, int32_t count) {
  // The buffer only grows, so a shorter block after a longer one leaves stale bytes past count.
  if (buffer_.GetSize() < count) buffer_.SetSize(count);
  sender.ReadBuffer(buffer_.Memory(), count);
}

// Answers the left and right maxima (0 to 32767) packed as a TWSample.
TWSample TPeakMeter::MeasureLevels(int32_t count) {
  leftLevel_ = 0;
  rightLevel_ = 0;
  int16_t leftMax = 0;
  int16_t rightMax = 0;
  // For 4096 bytes, metering starts at byte 3696. For a 200-byte block it starts at 0 and, in
  // 16-bit stereo, reads 50 frames.
  const int32_t from = std::max(count - kMeteredBytes, 0);
  // Frames beyond the block are the bytes of an older, longer one: never measured.
  const int32_t frames = std::min(kMeteredFrames, (count - from) / captureFormat_.FrameBytes());
  buffer_.SetPosition(from);
  for (int32_t i = 0; i < frames; ++i) {
    const TWSample frame = ReadSample(buffer_, captureFormat_);
    leftMax = std::max(leftMax, WSampleLeft(frame));
    rightMax = std::max(rightMax, WSampleRight(frame));
    // Samples are divided by 256, so the levels run 0 to 127 for full-scale 16-bit input.
    leftLevel_ = std::max(leftLevel_, std::abs(leftMax / 256));
    rightLevel_ = std::max(rightLevel_, std::abs(rightMax / 256));
  }
  return MakeWSample(leftMax, rightMax);
}

void TPeakMeter::AppendBlock(TCustomWaveStream& target, int32_t count, TWSample maxima) {
  // An append that would carry the take past MaxTargetBytes stops recording through Fault, and the
  // block is not written.
  if (target.GetPosition() + count > MaxTargetBytes) {
    Fault("the take would pass the " + std::to_string(MaxTargetBytes) + " bytes a WAV file can hold");
    return;
  }
  // busy_ stays set while the block is written and while OnProgress handlers run, so setStream and
  // Drain called from them see the append in progress.
  const ScopedValue busy(busy_, true);
  try {
    target.WriteBuffer(buffer_.Memory(), count);
    KeepTakeCurrent(target, count);
  } catch (const std::exception& error) {
    // Cleared before Fault, so OnFault handlers can switch or drain the meter without the "Locked"
    // path.
    busy_ = false;
    Fault(error.what());
    return;
  }
  Fire(OnProgress, this, target.GetSize(), maxima, target.getMsPos());
}

// The sync follows a header rewrite, so what is on the disk is a whole file. It runs beside the
// capture: on a disk that other programs keep busy a sync can take a second, and a capture
// handler that waited that long would lose audio.
void TPeakMeter::KeepTakeCurrent(TCustomWaveStream& target, int32_t appended) {
  unsyncedBytes_ += appended;
  // The sync threshold is kSyncSeconds of audio at the base format's byte rate, counted over
  // appended bytes since the last sync.
  const bool syncDue = unsyncedBytes_ >= int64_t{kSyncSeconds} * baseFormat_.avgBytesPerSec;
  const auto now = std::chrono::steady_clock::now();
  // Without a due sync, the header is rewritten at most once a second.
  if (!syncDue && now - headerWritten_ < std::chrono::seconds(1)) return;
  target.CloseWriteMode();
  headerWritten_ = now;
  // The byte count restarts only when a sync is asked for, so header-only rewrites keep
  // accumulating toward the next sync.
  if (!syncDue) return;
  target.SyncSoon();
  unsyncedBytes_ = 0;
}

// Only appending stops; the capture stream keeps running and metering.
void TPeakMeter::Fault(const std::string& reason) {
  recording_ = false;
  Fire(OnFault, this, reason);
}

// TPeakDisplay

TPeakDisplay::TPeakDisplay(TComponent* owner) : TGraphicControl(owner) {
  // Defaults are 10 LEDs, the top 2 of them in the max zone, 18 by 4 pixel LEDs, and a 2-pixel
  // border.
  ints_[piLedCount] = 10;
  ints_[piLedMax] = 2;
  ints_[piLedWidth] = 18;
  ints_[piLedHeight] = 4;
  ints_[piBorderWidth] = 2;
  colors_[pcHold] = clGreen;
  colors_[pcHoldMax] = clMaroon;
  colors_[pcLevel] = clLime;
  colors_[pcLevelMax] = clRed;
  colors_[pcBorder] = clGray;
  SetColor(clWindow);
}

void TPeakDisplay::drawPeak(int first, int second) {
  // The first level drives the column drawn at the right edge, and the second the column at the
  // left (see DrawLeds).
  columns_[0].level = first;
  columns_[1].level = second;
  bool changed = false;
  for (TPeakColumn& column : columns_) {
    MoveHold(column, column.level);
    const int levelLeds = LedsFor(column.level), holdLeds = LedsFor(column.hold);
    changed = changed || levelLeds != column.levelLeds || holdLeds != column.holdLeds;
    column.levelLeds = levelLeds;
    column.holdLeds = holdLeds;
  }
  // The studio hands over the levels fifty times a second, mostly the same ones while idle:
  // the LEDs are drawn again only when one of them changes.
  if (changed) DrawLeds();
}

// A higher level lifts the hold at once and resets its fall. Otherwise the hold sinks by fall/10
// per call: 0 for the first nine calls, then 1 per call, then 2, and so on, never below 0.
void TPeakDisplay::MoveHold(TPeakColumn& column, int level) {
  if (level > column.hold) {
    column.hold = level;
    column.fall = 1;
    return;
  }
  column.hold = std::max(column.hold - column.fall / 10, 0);
  if (column.fall < INT_MAX) ++column.fall;
}

int TPeakDisplay::LedsFor(int x) const {
  const int n = LedCount();
  // Blends a square-root and a linear scale, so low levels light more LEDs. With 10 LEDs, level
  // 128 gives (10.28 + 10) / 2, rounded to 10. Level 32 gives (5.14 + 2.5) / 2, rounded to 4.
  return int(Round((std::sqrt(double(x)) * n / 11 + double(x * n) / 128) / 2));
}

void TPeakDisplay::setint(int index, int value) {
  if (index < piLedCount || index > piBorderWidth) return;
  // The LED pitch is divided by the count.
  ints_[size_t(index)] = index == piLedCount ? std::max(value, 1) : value;
  Repaint();
}

void TPeakDisplay::setcolor(int index, TColor value) {
  if (index < pcHold || index > pcBorder) return;
  colors_[size_t(index)] = value;
  Repaint();
}

void TPeakDisplay::SetParentColor(bool parentColor) {
  parentColor_ = parentColor;
  Repaint();
}

void TPeakDisplay::Paint() { DrawLeds(); }

void TPeakDisplay::DrawLeds() {
  TCanvas& canvas = Canvas();
  // Integer pitch: a height of 50 with a border of 2 and 10 LEDs gives 4 pixels, so 4-pixel LEDs
  // touch. LED 1 then spans y 44 to 48.
  const int pitch = (Height() - 2 * borderwidth()) / LedCount();
  DrawColumn(canvas, columns_[0], Width() - borderwidth() - LedWidth(), pitch);
  DrawColumn(canvas, columns_[1], borderwidth(), pitch);
}

void TPeakDisplay::DrawColumn(TCanvas& canvas, const TPeakColumn& column, int left, int pitch) {
  canvas.Pen().SetStyle(psSolid);
  canvas.Pen().SetMode(pmCopy);
  canvas.Pen().SetWidth(0);
  canvas.Brush().SetStyle(bsSolid);
  const TColor unlit = UnlitColor();
  for (int led = 1; led <= LedCount(); ++led) {
    // With 10 LEDs and LedMax 2, LEDs 9 and 10 are in the top zone.
    const bool topZone = led > LedCount() - LedMax();
    const TColor fill = FillColor(column, led, topZone);
    // Lit LEDs are outlined in their fill. Unlit ones get kTopZoneBorder in the top zone and the
    // border color elsewhere.
    canvas.Pen().SetColor(fill != unlit ? fill : topZone ? kTopZoneBorder : ClBorder());
    canvas.Brush().SetColor(fill);
    const int top = Height() - led * pitch - borderwidth();
    canvas.Rectangle(left, top, left + LedWidth(), top + LedHeight());
  }
}

// The unlit color follows the parent only while parentColor_ is set and a parent exists.
TColor TPeakDisplay::UnlitColor() const { return parentColor_ && Parent() ? Parent()->Color() : Color(); }

TColor TPeakDisplay::FillColor(const TPeakColumn& column, int led, bool topZone) const {
  // The comparisons are strict: levelLeds 3 lights LEDs 1 and 2. LEDs from levelLeds up to
  // holdLeds - 1 show the hold colors.
  if (led < column.levelLeds) return topZone ? clAclMax() : clAcl();
  if (led < column.holdLeds) return topZone ? clpclMax() : clpcl();
  return UnlitColor();
}
