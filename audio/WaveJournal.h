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
// it (written and synced); the move then records its progress there block by block. A kill at any
// moment leaves a journal from which the next open finishes the edit; a kill before the plan was
// complete, or while the file was only being extended, leaves the file as it was (the extension is
// cut off again). Blocks are no longer than the shift, so a block that was cut short can simply be
// moved again; where the shift is shorter than a sensible block, the part of the block's source
// that its own write covers is saved in the journal first.
//
// An overwrite in place (new bytes over old ones, the file perhaps growing) keeps the bytes it
// replaces in the journal instead, so that a kill while it writes is undone on the next open.

// Where an edit keeps its journal.
class TEditJournal {
public:
  virtual ~TEditJournal() = default;
  // A new, empty journal, replacing any left behind.
  virtual TStream& Create() = 0;
  // The journal an edit that did not finish left behind, or null.
  virtual TStream* Existing() = 0;
  // Makes the journal's content (and its existence) durable.
  virtual void Sync() = 0;
  virtual void Remove() = 0;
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

private:
  std::unique_ptr<TStream> stream_;
};

// A journal in a file of its own beside the edited file.
class TFileEditJournal : public TEditJournal {
public:
  explicit TFileEditJournal(std::string fileName);
  ~TFileEditJournal() override;
  TStream& Create() override;
  TStream* Existing() override;
  void Sync() override;
  void Remove() override;

  // The journal's name for a file edited in place.
  static std::string NameFor(const std::string& editedFile);
  const std::string& FileName() const { return fileName_; }

private:
  std::string fileName_;
  std::unique_ptr<TStream> stream_;
};

// One edit: move [from, from + length) by shift (negative moves down), then fill fillCount bytes
// at fillAt (with payload when it has bytes, else with fillByte), cut the file to finalSize, and
// write the RIFF size at riffAt + 4 and the data size (to the end of the file) at dataHeaderAt.
struct TShiftPlan {
  int64_t from = 0;
  int64_t length = 0;
  int64_t shift = 0;
  int64_t fillAt = 0;
  int64_t fillCount = 0;
  uint8_t fillByte = 0;
  std::string payload;
  int64_t finalSize = 0;
  int64_t riffAt = 0;
  int64_t dataHeaderAt = 0;
};

// Runs the plan on the file under a journal. When extending the file fails (a full disk), the file
// is cut back and left byte for byte as it was. A failure later leaves the journal: the next
// RecoverShift finishes the edit.
void RunShift(TStream& file, TEditJournal& journal, const TShiftPlan& plan);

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

// Finishes or undoes the edit a journal describes and removes the journal. Returns false when
// there was no journal. A journal that cannot be an edit's (damaged, or not ours) is removed and
// the file left alone.
bool RecoverShift(TStream& file, TEditJournal& journal);
