#include "studio/core/wavplg.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "library/KrFiles.h"
#include "platform/core/CodePage1250.h"
#include "platform/core/MemoryStream.h"
#include "platform/core/Paths.h"
#include "platform/ui/Bitmap.h"

TPluginFuncs PluginFuncs{};
TMemoryStream* EditStream = nullptr;

namespace {

// The edit buffer as the plug-ins see a stream: the host's memory stream behind a C table.
int64_t StreamPosition(SvStream*) { return EditStream ? EditStream->GetPosition() : 0; }
void SetStreamPosition(SvStream*, int64_t position) {
  if (EditStream) EditStream->SetPosition(position);
}
int64_t StreamSize(SvStream*) { return EditStream ? EditStream->GetSize() : 0; }
int64_t StreamRead(SvStream*, void* buffer, int64_t count) {
  if (!EditStream || count <= 0) return 0;
  return EditStream->Read(buffer, static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX)));
}
// Writes stay within the buffer: plug-ins never change its length.
int64_t StreamWrite(SvStream*, const void* buffer, int64_t count) {
  if (!EditStream || count <= 0) return 0;
  int64_t room = EditStream->GetSize() - EditStream->GetPosition();
  if (room <= 0) return 0;
  return EditStream->Write(buffer, static_cast<int32_t>(std::min(count, room)));
}

SvStream editStreamTable{StreamPosition, SetStreamPosition, StreamSize, StreamRead, StreamWrite};

std::string ShortText(const PluginLibrary* handle, int ordinal) {
  unsigned char text[SV_SHORT_TEXT_SIZE] = {0};
  auto read = handle ? reinterpret_cast<SvCaptionFn>(handle->Export(ordinal)) : nullptr;
  if (read) read(text);
  return Cp1250ToUtf8(std::string(reinterpret_cast<const char*>(text + 1), text[0]));
}

}  // namespace

PluginHandle OpenPlugin(const std::string& path) {
  std::string cleaned = UpdatePath(path, "");
  if (!FileExists(cleaned)) return nullptr;
  auto library = std::make_unique<PluginLibrary>(cleaned);
  return library->Loaded() ? std::move(library) : nullptr;
}

void ClosePlugin(PluginHandle& handle) { handle.reset(); }

std::string GetPlgCaption(const PluginLibrary* handle) { return ShortText(handle, 2); }

std::string GetPlgHint(const PluginLibrary* handle) { return ShortText(handle, 4); }

std::unique_ptr<TBitmap> GetPlgBitmap(const PluginLibrary* handle) {
  auto image = handle ? reinterpret_cast<SvImageFn>(handle->Export(1)) : nullptr;
  SvBitmap* icon = image ? image() : nullptr;
  if (!icon) return nullptr;
  std::unique_ptr<TBitmap> bitmap;
  if (icon->width > 0 && icon->height > 0 && icon->stride >= icon->width) {
    QImage picture(reinterpret_cast<const uchar*>(icon->pixels), icon->width, icon->height,
                   static_cast<qsizetype>(icon->stride) * 4, QImage::Format_ARGB32);
    bitmap = std::make_unique<TBitmap>();
    bitmap->SetImage(picture.copy());
    bitmap->SetTransparentMode(tmAuto);
    bitmap->SetTransparent(true);
  }
  std::free(icon);
  return bitmap;
}

bool ExecutePlugin(const PluginLibrary* handle) {
  if (!handle) return false;
  auto init = reinterpret_cast<SvInitPluginFn>(handle->Export(6));
  if (!init) return false;
  fillParams();
  auto run = reinterpret_cast<SvDoPluginFn>(handle->Export(7));
  if (!run) return false;
  init(0, PluginFuncs);
  return run() != 0;
}

void fillParams() {
  PluginFuncs.GetInfo = getSelection;
  PluginFuncs.GetBuffer = getPtr;
  PluginFuncs.GetStream = getstream;
}

void getSelection(int32_t info[2]) { info[0] = info[1] = 0; }

int64_t getPtr(int32_t which, void** data) {
  *data = nullptr;
  if (which != 1 || !EditStream) return 0;
  *data = EditStream->Memory();
  return *data ? EditStream->GetSize() : 0;
}

SvStream* getstream(int32_t) { return &editStreamTable; }
