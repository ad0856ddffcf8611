#pragma once
#include <string>

// A new, empty file made beside its target under a name of its own, which takes the target's
// place only when committed: until then the target is as it was, whatever becomes of the
// program. Dropped uncommitted, the file is removed; one that a killed program left behind is
// removed when the next pending file of the same target is made. A target the user may not
// change (a read-only file or folder) is refused.
class PendingFile {
public:
  // Raises EFCreateError naming the target when the file cannot be made there.
  explicit PendingFile(std::string target);
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  const std::string& Name() const { return name_; }
  // Puts the file on the disk, renames it over the target and puts the rename on the disk too.
  // Raises EWriteError naming the target, which is then as it was.
  void Commit();

private:
  std::string target_;
  std::string name_;
  bool committed_ = false;
};
