// The skin file of TMZPanel (unit MZControl): the magic, then one compressed block a record.
#include <cstdio>
#include <filesystem>

#include "library/MZControl.h"
#include "library/compStrm.h"
#include "platform/core/AsciiCase.h"
#include "platform/core/FileStream.h"
#include "platform/core/MemoryStream.h"
#include "platform/core/Paths.h"
#include "platform/ui/Application.h"

namespace {

constexpr const char* kSkinError = "Skin Eror";

void ShowSkinError() {
  if (Application) Application->MessageBox(kSkinError, Application->Title());
}

// Adds the record in buffer as one block; a block the codec cannot write is an error.
void AddBlock(TMemoryStream& buffer, TStream& file) {
  if (AddToCStream(&buffer, &file) == 0) throw EWriteError("cannot compress a skin record");
  buffer.Clear();
}

}  // namespace

void TMZPanel::setskinMode(TSkinMode mode) {
  if (mode == SKLoad)
    LoadSkin();
  else if (mode == SKSave)
    SaveSkin();
  else
    skinMode_ = skNone;
}

void TMZPanel::SaveComps(TStream& file) {
  TMemoryStream buffer;
  for (int i = 0; i < ControlCount(); ++i) {
    SaveControl(Controls(i), buffer);
    AddBlock(buffer, file);
  }
  auto* owner = dynamic_cast<TForm*>(Owner());
  if (!owner) return;
  for (int i = 0; i < owner->ComponentCount(); ++i) {
    auto* designer = dynamic_cast<TMZDesigner*>(owner->Components(i));
    if (!designer) continue;
    WriteSkinName(buffer, designer->Name());
    designer->SaveToStream(buffer);
    AddBlock(buffer, file);
  }
}

void TMZPanel::SaveSkin() {
  if (skin_.empty()) {
    skinMode_ = skError;
    return;
  }
  // Written beside the target and renamed over it only when whole, so a failed save keeps
  // the old skin.
  const std::string temporary = skin_ + ".tmp";
  std::unique_ptr<TFileStream> file;
  try {
    file = std::make_unique<TFileStream>(temporary, fmCreate);
  } catch (...) {
    skinMode_ = skError;
    throw;
  }
  bool ok = true;
  try {
    uint8_t magic[4] = {0xBE, 0xDA, 0x17, 0x11};
    file->WriteBuffer(magic, 4);
    TMemoryStream buffer;
    SaveToStream(buffer);
    AddBlock(buffer, *file);
    SaveComps(*file);
  } catch (const std::exception&) {
    ok = false;
  }
  file.reset();
  std::error_code error;
  if (ok) std::filesystem::rename(temporary, skin_, error);
  if (!ok || error) {
    std::filesystem::remove(temporary, error);
    ShowSkinError();
  }
  skinMode_ = ok && !error ? skOK : skError;
}

TComponent* TMZPanel::FindSkinComponent(const std::string& name) const {
  for (int i = 0; i < ControlCount(); ++i)
    if (SameTextAscii(Controls(i)->Name(), name)) return Controls(i);
  auto* owner = dynamic_cast<TForm*>(Owner());
  return owner ? owner->FindComponent(name) : nullptr;
}

bool TMZPanel::LoadComps(TStream& file) {
  TMemoryStream record;
  int64_t start = file.GetPosition();
  // Emptied before every block: the reader keeps a copy of what the destination held, to put it
  // back when a block fails, and there is nothing worth keeping here.
  for (record.Clear(); ReadPacket(&file, &record) != 0; record.Clear()) {
    std::string name = ReadSkinName(record);
    if (TComponent* target = FindSkinComponent(name)) LoadControl(target, record);
    start = file.GetPosition();
  }
  return start == file.GetSize();
}

void TMZPanel::LoadSkin() {
  // Messages let through below could start another load.
  if (loadingSkin_) return;
  loadingSkin_ = true;
  std::weak_ptr<void> alive = Lifetime();
  std::shared_ptr<char> reset(nullptr, [this, alive](char*) {
    if (!alive.expired()) loadingSkin_ = false;
  });
  if (!std::filesystem::is_regular_file(skin_)) {
    skinMode_ = skError;
  } else {
    TFileStream file(skin_, fmOpenRead);
    uint8_t magic[4] = {};
    if (file.Read(magic, 4) != 4 || magic[0] != 0xBE || magic[1] != 0xDA || magic[2] != 0x17 ||
        magic[3] != 0x11) {
      skinMode_ = skError;
      return;
    }
    bool whole = false;
    try {
      TMemoryStream record;
      if (ReadPacket(&file, &record) == 0) throw EReadError("no panel record in " + skin_);
      LoadFromStream(record);
      // A block that cannot be read ends the records without a message; the records before
      // it stay, but the skin did not load whole.
      whole = LoadComps(file);
    } catch (const std::exception&) {
      ShowSkinError();
    }
    skinMode_ = whole ? skOK : skError;
  }
  Repaint();
  if (Application) Application->ProcessMessages();
  if (alive.expired()) return;
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->Update();
  Repaint();
}
