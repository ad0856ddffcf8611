#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Stream.h"

// Crash-safe moves inside a RIFF file that is edited in place.
//
// An edit moves a region of the file up or down, fills a span, cuts the file to its new size and
// rewrites the RIFF and data sizes. Before the file is touched the plan goes into a journal beside
// it (written and synced); the move then records its progress there block by block. A kill or a
// power cut at any moment leaves a journal from which the next open finishes the edit; one before
// the plan was complete, or while the file was only being extended, leaves the file as it was (the
// extension is cut off again). Each block's moved bytes are synced before the journal says they
// moved, and the part of a block's source that its own write covers is saved (and synced) in the
// journal first, so a block cut short by either can simply be moved again.
//
// An overwrite in place (new bytes over old ones, the file perhaps growing) keeps the bytes it
// replaces in the journal instead, so that a kill while it writes is undone on the next open.
//
// A journal knows its file by content, not by name or inode, so that a file and its journal moved
// or copied together are still finished: it keeps the file's size and header as they were when it
// was written, a checksum over its plan, and in each marker a checksum of the bytes moved so far
// (where they went) and of the saved part. One that does not match the file as found is not
// applied: it is set aside under another name and the file left alone.

// The blocks an edit moves the file's bytes in: large, so that the syncs that order them cost little
// next to the bytes they move.
inline constexpr int64_t kEditBlock = int64_t{16} << 20;

// Where an edit keeps its journal.
class TEditJournal {
public:
  virtual ~TEditJournal() = default;
  // The blocks an edit under this journal moves in, at most kEditBlock (tests choose small ones).
  virtual int64_t MoveBlock() const { return kEditBlock; }
  // A new, empty journal, replacing any left behind.
  virtual TStream& Create() = 0;
  // The journal an edit that did not finish left behind, or null.
  virtual TStream* Existing() = 0;
  // Makes the journal's content (and its existence) durable.
  virtual void Sync() = 0;
  virtual void Remove() = 0;
  // Moves a journal that is not to be applied out of the way, keeping its bytes; answers what it
  // is called now.
  virtual std::string SetAside() = 0;
  // The bytes free for the journal to grow into (without limit for a journal in memory).
  virtual int64_t Room() { return INT64_MAX; }
  // Makes sure the journal (the one Create gave) can grow to size without finding its disk full:
  // raises when it cannot. The base writes zeros up to there.
  virtual void Claim(int64_t size);

  // A new, empty file beside the edited one, which an edit may write the whole edited file into
  // and then put in its place; null where there is none (a journal in memory, a file that has
  // other names or is reached through a link).
  virtual std::unique_ptr<TStream> CreateBeside() { return nullptr; }
  // Makes the file CreateBeside gave durable and puts it in place of the edited file, under its
  // name; raises, the edited file left in place, when it cannot.
  virtual void PutInPlace(TStream& beside) {}
  // Removes a file CreateBeside made that was not put in place (an edit that failed or was killed).
  virtual void RemoveBeside() {}
};

// A journal in memory: for wave streams that are not files (and for tests, which look inside).
class TMemoryEditJournal : public TEditJournal {
public:
  TMemoryEditJournal();
  ~TMemoryEditJournal() override;
  TStream& Create() override;
  TStream* Existing() override;
  void Sync() override {}
  void Remove() override;
  std::string SetAside() override;
  // What was set aside last, or null.
  TStream* SetAsideStream() { return setAside_.get(); }

private:
  std::unique_ptr<TStream> stream_;
  std::unique_ptr<TStream> setAside_;
};

// A journal in a file of its own beside the edited file.
class TFileEditJournal : public TEditJournal {
public:
  explicit TFileEditJournal(std::string editedFile);
  ~TFileEditJournal() override;
  TStream& Create() override;
  TStream* Existing() override;
  void Sync() override;
  void Remove() override;
  // Renamed to "<journal>.set-aside" (or "-2", "-3" ... behind it, not to lose an earlier one).
  std::string SetAside() override;
  int64_t Room() override;
  // Allocates the room on the disk without writing it.
  void Claim(int64_t size) override;
  // "<file>.rewrite", with the edited file's permissions; it takes the file's lock with it.
  std::unique_ptr<TStream> CreateBeside() override;
  void PutInPlace(TStream& beside) override;
  void RemoveBeside() override;

  // The journal's name for a file edited in place.
  static std::string NameFor(const std::string& editedFile);
  // The name of the file an edit writes beside the edited one.
  static std::string BesideNameFor(const std::string& editedFile);
  const std::string& FileName() const { return fileName_; }

private:
  std::string editedFile_;
  std::string fileName_;
  std::unique_ptr<TStream> stream_;
  bool created_ = false;
};

// One edit: move [from, from + length) by shift (negative moves down), then fill fillCount bytes
// at fillAt (with payload's bytes when there is a payload, else with fillByte), cut the file to
// finalSize, and write the RIFF size at riffAt + 4 and the data size (to the end of the file) at
// dataHeaderAt. The payload, read from its position 0 to its size, is copied into the journal, so
// an edit that brings its own bytes (an undo) is as atomic as a move, whatever their size.
struct TShiftPlan {
  int64_t from = 0;
  int64_t length = 0;
  int64_t shift = 0;
  int64_t fillAt = 0;
  int64_t fillCount = 0;
  uint8_t fillByte = 0;
  TStream* payload = nullptr;
  int64_t finalSize = 0;
  int64_t riffAt = 0;
  int64_t dataHeaderAt = 0;
};

// Runs the plan on the file under a journal. The journal's room (its plan, its payload and the
// saved parts of the move's blocks, which are smaller where the disk has little room) is claimed
// before the file is touched; when that, or extending the file, fails (a full disk), the file is
// cut back, left byte for byte as it was, and the journal removed. A failure later leaves the
// journal: RecoverShift then finishes the edit, or puts the file back when the move had not yet
// written to it.
void RunShift(TStream& file, TEditJournal& journal, const TShiftPlan& plan);

// Where the journal offers a file beside the edited one, the disk has room for a whole copy, and
// writing the edited file anew costs less than moving the plan's bytes in place (a short shift of
// most of the file), writes the file as the plan leaves it there and puts it in place of the
// file; answers its stream, the edited file's stream then being stale. Null when the edit is left
// to RunShift. A kill at any moment leaves the old file or the new one; a failure leaves the old
// one, removes what was written beside it, and is raised.
std::unique_ptr<TStream> RewriteBeside(TStream& file, TEditJournal& journal, const TShiftPlan& plan);

// Writes over the file where it stands. What lies in [plan.from, plan.from + plan.length) is saved
// in the journal (synced) and the file is extended with plan.fillByte to plan.finalSize, the most
// it may grow to, before write runs; write changes nothing else and answers where its bytes end.
// The file is then cut to the larger of that and its old size and the header written (fillAt,
// fillCount and payload are not used). A failure before write has returned (a full disk, a write
// that throws) puts the file back as it was, byte for byte (its header must have been true), and
// is raised; a kill then, or a failure to put it back, leaves the journal from which RecoverShift
// does so.
void RunOverwrite(TStream& file, TEditJournal& journal, const TShiftPlan& plan,
                  const std::function<int64_t()>& write);

struct TRecovery {
  enum class Outcome {
    none,      // there was no journal
    applied,   // the edit was finished; the journal removed
    undone,    // the file was left or put back as it was before the edit; the journal removed
    setAside,  // the journal was not this file's in this state: set aside, the file left alone
  };
  Outcome outcome = Outcome::none;
  // What the journal set aside is called now.
  std::string setAsideAs;
};

// Finishes or undoes the edit a journal describes and removes the journal.
TRecovery RecoverShift(TStream& file, TEditJournal& journal);
