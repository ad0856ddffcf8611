#include "audio/player/waveplayer.h"

#include "audio/WaveScale.h"
#include "platform/ui/Cursors.h"
#include "platform/core/Exception.h"
#include "platform/core/Numbers.h"
#include "platform/core/Paths.h"
#include "platform/core/ScopeGuard.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <exception>
#include <optional>
#include <thread>
#include <vector>

namespace {

constexpr int kBufferLength = 1000;  // milliseconds of sound in the play buffer
constexpr int32_t kPeakReadBytes = 256;
constexpr int kPeakFrames = 24;  // frames 1..24 of a peak read; frame 0 is not looked at
constexpr int32_t kPeakBlockBytes = 1 << 18;
// A long file's columns are read by up to this many threads, each at least so many columns.
constexpr size_t kPeakThreads = 4;
constexpr size_t kColumnsPerThread = 2000;
constexpr int kDefaultVolume = 100;  // the automation values of a new column
constexpr int kDefaultPan = 0;

// What a reopen gives back: the controls go on showing these.
struct Settings {
  int volume;
  int pan;
  int frequency;
  uint32_t rate;
};

int Level(const uint8_t* sample, int bytesPerSample) {
  if (bytesPerSample == 2) return std::abs(int16_t(sample[0] | sample[1] << 8) / 128);
  return std::abs(sample[0] - 128);
}

// Reads the peak windows of columns that follow one another through one read per block: a seek
// and a small read for each column cost a whole file's worth of system calls, while a block
// read from the page cache costs about what reading the file sequentially does.
class PeakReader {
public:
  // With a file given, blocks are read from it at their offsets, leaving the stream alone: such
  // readers may run side by side.
  PeakReader(TCustomWaveStream& wave, int32_t blockBytes, const TWaveStream* file = nullptr)
      : wave_(wave),
        file_(file),
        format_(wave.FormatRecord()),
        size_(wave.GetSize()),
        block_(size_t(blockBytes)) {}

  // The peaks of the window at this byte offset of the data; windows that past the data read
  // short, as a single read would.
  TWavePeaks At(int64_t position) {
    const int64_t at = std::clamp<int64_t>(position, 0, size_);
    const int64_t wanted = std::min<int64_t>(kPeakReadBytes, size_ - at);
    if (at < blockStart_ || at + wanted > blockStart_ + blockLength_) Fill(at);
    const int32_t got = int32_t(std::min<int64_t>(wanted, blockStart_ + blockLength_ - at));
    end_ = at + got;
    return Peaks(block_.data() + (at - blockStart_), got);
  }
  // Where a read of the last window would have left the stream.
  int64_t End() const { return end_; }

private:
  void Fill(int64_t at) {
    blockStart_ = at;
    const auto count = int32_t(std::min<int64_t>(int64_t(block_.size()), size_ - at));
    if (file_) {
      blockLength_ = file_->ReadDataAt(at, block_.data(), count);
      return;
    }
    wave_.SetPosition(at);
    blockLength_ = wave_.Read(block_.data(), count);
  }

  TWavePeaks Peaks(const uint8_t* bytes, int32_t got) const {
    const int bytesPerSample = format_.bitsPerSample >= 15 ? 2 : 1;
    const int channels = format_.channels;
    const int frameBytes = channels * bytesPerSample;
    TWavePeaks peaks;
    // Frames the read did not reach are silence: past the data, not stale bytes.
    for (int i = 1; i <= kPeakFrames && (i + 1) * frameBytes <= got; ++i) {
      const uint8_t* frame = bytes + i * frameBytes;
      const int left = Level(frame, bytesPerSample);
      const int right = channels >= 2 ? Level(frame + bytesPerSample, bytesPerSample) : left;
      peaks.left = std::max(peaks.left, left);
      peaks.right = std::max(peaks.right, right);
    }
    return peaks;
  }

  TCustomWaveStream& wave_;
  const TWaveStream* const file_;
  const TWaveFormat format_;
  const int64_t size_;
  std::vector<uint8_t> block_;
  int64_t blockStart_ = 0;
  int32_t blockLength_ = 0;
  int64_t end_ = 0;
};

// A block no larger than the span the columns cover: a few columns read a few windows.
int32_t PeakBlockFor(int64_t span) {
  return int32_t(std::clamp<int64_t>(span + kPeakReadBytes, kPeakReadBytes, kPeakBlockBytes));
}

// The peaks of the windows at these data offsets, in order, and where a read of the last window
// would have left the stream. A long file is read by a few threads side by side, each its own
// run of columns: one core copying pages out of the page cache is far slower than the memory.
// A run whose thread cannot be started is read on the calling thread.
std::vector<TWavePeaks> ReadPeaks(TCustomWaveStream& wave, const std::vector<int64_t>& windows, int64_t& end,
                                  const TThreadStarter& startThread) {
  std::vector<TWavePeaks> peaks(windows.size());
  const auto* file = dynamic_cast<const TWaveStream*>(&wave);
  const size_t parts =
      file && file->ReadsAt() ? std::clamp<size_t>(windows.size() / kColumnsPerThread, 1, kPeakThreads) : 1;
  std::vector<PeakReader> readers;
  readers.reserve(parts);
  for (size_t part = 0; part < parts; ++part)
    readers.emplace_back(wave, PeakBlockFor(wave.GetSize()), parts > 1 ? file : nullptr);
  std::vector<std::exception_ptr> failures(parts);
  auto read = [&](size_t part) {
    try {
      for (size_t i = windows.size() * part / parts; i < windows.size() * (part + 1) / parts; ++i)
        peaks[i] = readers[part].At(windows[i]);
    } catch (...) {
      failures[part] = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  // Reserved so that keeping a started thread cannot fail and leave it unjoined.
  threads.reserve(parts);
  std::vector<size_t> unstarted;
  {
    const ScopeGuard joinAll([&threads] {
      for (std::thread& thread : threads) thread.join();
    });
    for (size_t part = 1; part < parts; ++part) {
      try {
        threads.push_back(startThread([&read, part] { read(part); }));
      } catch (...) {
        unstarted.push_back(part);
      }
    }
    read(0);
    for (const size_t part : unstarted) read(part);
  }
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
  end = readers.back().End();
  return peaks;
}

}  // namespace

tAudioPlayer::tAudioPlayer(TComponent* owner) : TComponent(owner) {}

tAudioPlayer::~tAudioPlayer() {
  try {
    Close();
  } catch (...) {
    // A destructor cannot report; callers that must know whether the file was committed call
    // Close first.
  }
}

void tAudioPlayer::SetDXSound(TDXSound* dxSound) {
  if (dxSound_) RemoveFreeNotification(dxSound_);
  dxSound_ = dxSound;
  if (dxSound_) FreeNotification(dxSound_);
}

void tAudioPlayer::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove) {
    if (component == scale_) scale_ = nullptr;
    if (component == dxSound_) dxSound_ = nullptr;
  }
  TComponent::Notification(component, operation);
}

bool tAudioPlayer::prepared() const { return stream_ && stream_->WaveStream(); }

bool tAudioPlayer::Truncated() const {
  auto* wave = prepared() ? dynamic_cast<TWaveStream*>(&Wave()) : nullptr;
  return wave && wave->Truncated();
}

std::string tAudioPlayer::SetAsideJournal() const {
  auto* wave = prepared() ? dynamic_cast<TWaveStream*>(&Wave()) : nullptr;
  return wave ? wave->SetAsideJournal() : std::string();
}

void tAudioPlayer::init() {
  const std::string name = Filename;
  std::optional<Settings> kept;
  if (prepared()) kept = Settings{volume(), pan(), frequency(), Wave().FormatRecord().samplesPerSec};
  try {
    Close();
  } catch (...) {
    Filename = name;
    throw;
  }
  Filename = name;
  if (!dxSound_ || !FileExists(Filename)) return;
  dxSound_->Initialize();
  stream_ = std::make_unique<TAudioFileStream>(*dxSound_->DSound());
  stream_->SetAutoUpdate(true);
  stream_->SetBufferLength(kBufferLength);
  stream_->SetFileName(Filename);
  stream_->SetLooped(false);
  stream_->LoopStart = 0;
  stream_->LoopEnd = 0;
  if (kept) {
    setvolume(kept->volume);
    setpan(kept->pan);
    // A frequency in Hz means another speed for a file of another rate.
    if (Wave().FormatRecord().samplesPerSec == kept->rate) setfrequency(kept->frequency);
  }
  UpdateScale();
}

void tAudioPlayer::Open(const std::string& fileName) {
  if (!fileName.empty()) Filename = fileName;
  init();
}

void tAudioPlayer::Close() {
  const std::unique_ptr<TAudioFileStream> stream = std::move(stream_);
  Filename.clear();
  if (!stream || !stream->WaveStream()) return;
  stream->Stop();
  // Closed here rather than by the stream's destructor, which cannot report a failed commit.
  if (auto* wave = dynamic_cast<TWaveStream*>(stream->WaveStream())) wave->Close();
}

void tAudioPlayer::closeRec() {
  if (prepared()) Wave().SetReadMode(false);
  Open();
}

void tAudioPlayer::Start() {
  if (!prepared()) return;
  stream_->start();
  stream_->setpause(true);
}

void tAudioPlayer::restore() {
  if (prepared()) stream_->setpause(false);
}

void tAudioPlayer::stop() {
  if (prepared()) stream_->Stop();
}

bool tAudioPlayer::getplaying() const { return prepared() && stream_->Playing(); }

void tAudioPlayer::setPlaying(bool on) {
  if (on)
    Start();
  else
    stop();
}

int64_t tAudioPlayer::getAParams(int index) const {
  if (!prepared()) return 0;
  switch (index) {
    case 1: return stream_->Volume();
    case 2: return stream_->Pan();
    case 3: return stream_->Frequency();
    case 4: return stream_->Position();
    default: return 0;
  }
}

void tAudioPlayer::SetAParams(int index, int64_t value) {
  if (!prepared()) return;
  const int clamped = int(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
  switch (index) {
    case 1: stream_->SetVolume(clamped); break;
    case 2: stream_->SetPan(clamped); break;
    case 3: stream_->SetFrequency(clamped); break;
    case 4: stream_->SetPosition(value); break;
    default: break;
  }
}

double tAudioPlayer::getMsPos() const { return prepared() ? Wave().getMsPos() : 0; }

void tAudioPlayer::setMsPos(double seconds) {
  if (!prepared()) return;
  const int64_t bytes = Wave().mmToPos(seconds);
  stream_->SetPosition(bytes);
  Wave().SetPosition(bytes);
}

void tAudioPlayer::setScale(TWaveScale* scale) {
  if (scale_) {
    scale_->Clear();
    RemoveFreeNotification(scale_);
  }
  if (scale) FreeNotification(scale);
  scale_ = scale;
  UpdateScale();
}

// Keeps the column's automation; an empty scale has none yet, and its pan answer is no pan.
void tAudioPlayer::StoreColumn(int column, const TWavePeaks& peaks) {
  const bool empty = scale_->getLen() == 0;
  const int vol = empty ? kDefaultVolume : scale_->getVol(column);
  const int pan = empty ? kDefaultPan : scale_->getPan(column);
  scale_->SetWav(column, peaks.left, peaks.right, vol, pan);
}

// The column count depends on the time being summed step by step, not multiplied out.
void tAudioPlayer::UpdateScale() {
  if (!scale_) return;
  const int cursor = scale_->Position();
  const int scrolled = scale_->ScrollBar()->Position();
  const int64_t playPosition = position();
  // A locked scale keeps its columns and would throw every peak away: reading them is waste.
  if (prepared() && !scale_->locked()) {
    const double step = 1.0 / scale_->resolution();
    const double length = Wave().getMsSize();
    std::vector<int64_t> windows;
    double t = step;
    do {
      windows.push_back(Wave().mmToPos(t));
      t += step;
    } while (t < length);
    int64_t end = 0;
    const std::vector<TWavePeaks> peaks = ReadPeaks(Wave(), windows, end, startThread_);
    for (size_t column = 0; column < peaks.size(); ++column) StoreColumn(int(column), peaks[column]);
    Wave().SetPosition(end);
  }
  scale_->SetPos(cursor);
  scale_->ScrollBar()->SetPosition(scrolled);
  scale_->Repaint();
  setposition(playPosition);
}

void tAudioPlayer::UpdateSel(double fromSeconds, double toSeconds) {
  if (!scale_) return;
  const double resolution = scale_->resolution();
  UpdateSelColumns(int(Round(resolution * fromSeconds)), int(Round(resolution * toSeconds)));
}

void tAudioPlayer::UpdateSelColumns(int fromColumn, int toColumn) {
  if (!scale_) return;
  const int64_t playPosition = position();
  if (prepared()) {
    const double resolution = scale_->resolution();
    const double end = toColumn / resolution;
    double t = fromColumn / resolution;
    PeakReader reader(Wave(), PeakBlockFor(Wave().mmToPos(end) - Wave().mmToPos(t)));
    do {
      StoreColumn(int(Round(resolution * t)), reader.At(Wave().mmToPos(t)));
      t += 1.0 / resolution;
    } while (t < end);
    Wave().SetPosition(reader.End());
  }
  scale_->Repaint();
  setposition(playPosition);
}

TWavePeaks tAudioPlayer::getVolume(double seconds) {
  if (!prepared()) return {};
  PeakReader reader(Wave(), kPeakReadBytes);
  const TWavePeaks peaks = reader.At(Wave().mmToPos(seconds));
  Wave().SetPosition(reader.End());
  return peaks;
}

std::pair<int64_t, int64_t> tAudioPlayer::ByteSpan(double fromSeconds, double toSeconds) const {
  const int64_t at = Wave().mmToPos(fromSeconds);
  return {at, Wave().mmToPos(toSeconds) - at};
}

void tAudioPlayer::insert(double fromSeconds, double toSeconds) {
  if (!prepared()) return;
  const auto [at, count] = ByteSpan(fromSeconds, toSeconds);
  insertBytes(at, count);
}

void tAudioPlayer::Delete(double fromSeconds, double toSeconds) {
  if (!prepared()) return;
  const auto [at, count] = ByteSpan(fromSeconds, toSeconds);
  deleteBytes(at, count);
}

// The busy cursor shows while an edit that moves or writes more than this many bytes runs: it holds
// the window for a noticeable time.
constexpr int64_t kBusyEditBytes = int64_t{4} << 20;

// The bytes an edit at `at` moves and writes: the data behind the span when its length changes.
int64_t tAudioPlayer::EditedBytes(int64_t at, int64_t count, int64_t newCount) const {
  const int64_t behind = std::max<int64_t>(Wave().GetSize() - std::max<int64_t>(at, 0) - count, 0);
  return newCount + (newCount == count ? 0 : behind);
}

void tAudioPlayer::insertBytes(int64_t at, int64_t count) {
  if (!prepared()) return;
  const TBusyCursor busy(EditedBytes(at, 0, count) > kBusyEditBytes);
  EditableWave().InsertData(at, count, SilenceByte());
  UpdateScale();
}

// Read mode is left first, as the insert does: on a take whose header was never committed the
// data is then everything recorded, not the empty data the header claims.
void tAudioPlayer::deleteBytes(int64_t at, int64_t count) {
  if (!prepared()) return;
  const TBusyCursor busy(EditedBytes(at, count, 0) > kBusyEditBytes);
  EditableWave().DeleteData(at, count);
  UpdateScale();
}

void tAudioPlayer::clearBytes(int64_t at, int64_t count) {
  if (!prepared()) return;
  const TBusyCursor busy(count > kBusyEditBytes);
  EditableWave().FillData(at, count, SilenceByte());
  UpdateScale();
}

void tAudioPlayer::overwriteBytes(int64_t at, int64_t count, const std::function<void(TStream&)>& write) {
  if (!prepared()) return;
  const TBusyCursor busy(count > kBusyEditBytes);
  EditableWave().OverwriteData(at, count, SilenceByte(), write);
}

namespace {

// Passes writes on to the wave being overwritten, keeping first the old bytes each write reaches,
// from where the keeping stands up to keepEnd, in blocks that are read and written over in turn.
class KeepingWriter : public TStream {
public:
  KeepingWriter(TWaveStream& wave, int64_t keepFrom, int64_t keepEnd, TStream& kept)
      : wave_(wave), keptTo_(keepFrom), keepEnd_(keepEnd), kept_(kept) {}

  using TStream::Seek;
  int32_t Read(void*, int32_t) override { return 0; }
  int32_t Write(const void* buffer, int32_t count) override {
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    int32_t done = 0;
    while (done < count) {
      const int32_t step = std::min(count - done, kBlock);
      KeepUpTo(std::min<int64_t>(wave_.GetPosition() + step, keepEnd_));
      const int32_t written = wave_.Write(bytes + done, step);
      done += std::max(written, 0);
      if (written < step) break;
    }
    return done;
  }
  int32_t Seek(int32_t offset, uint16_t origin) override { return wave_.Seek(offset, origin); }
  int64_t GetSize() override { return wave_.GetSize(); }

  // Keeps the old bytes from where the keeping stands up to end.
  void KeepUpTo(int64_t end) {
    while (keptTo_ < end) {
      const auto n = static_cast<int32_t>(std::min<int64_t>(end - keptTo_, kBlock));
      block_.resize(static_cast<size_t>(kBlock));
      const int32_t got = ReadOld(keptTo_, n);
      if (got <= 0) throw EReadError("The bytes a paste writes over could not be read for the undo copy");
      kept_.WriteBuffer(block_.data(), got);
      keptTo_ += got;
    }
  }

private:
  static constexpr int32_t kBlock = 1 << 20;

  int32_t ReadOld(int64_t at, int32_t count) {
    if (wave_.ReadsAt()) return wave_.ReadDataAt(at, block_.data(), count);
    const int64_t position = wave_.GetPosition();
    wave_.SetPosition(at);
    const int32_t got = wave_.Read(block_.data(), count);
    wave_.SetPosition(position);
    return got;
  }

  TWaveStream& wave_;
  int64_t keptTo_;
  const int64_t keepEnd_;
  TStream& kept_;
  std::vector<uint8_t> block_;
};

}  // namespace

void tAudioPlayer::overwriteBytesKeeping(int64_t at, int64_t count,
                                         const std::function<void(TStream&)>& write, TStream& kept) {
  if (!prepared()) return;
  TWaveStream& wave = EditableWave();
  at = std::max<int64_t>(at, 0);
  const int64_t keepEnd = std::min(at + count, wave.GetSize());
  wave.OverwriteData(at, count, SilenceByte(), [&](TStream&) {
    KeepingWriter keeping(wave, at, keepEnd, kept);
    write(keeping);
    // What the write left as it was belongs to the copy all the same.
    keeping.KeepUpTo(keepEnd);
  });
}

void tAudioPlayer::replaceBytes(int64_t at, int64_t count, TStream& with) {
  if (!prepared()) return;
  const TBusyCursor busy(EditedBytes(at, count, with.GetSize()) > kBusyEditBytes);
  EditableWave().ReplaceData(at, count, with);
}

uint8_t tAudioPlayer::SilenceByte() const { return Wave().FormatRecord().Is8Bit() ? 128 : 0; }

TWaveStream& tAudioPlayer::EditableWave() const {
  auto* wave = dynamic_cast<TWaveStream*>(&Wave());
  if (!wave) throw EWaveStreamError("\"" + Filename + "\" cannot be edited in place");
  return *wave;
}
