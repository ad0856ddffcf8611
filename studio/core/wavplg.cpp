#include "studio/core/wavplg.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <string>

#include "library/KrFiles.h"
#include "platform/core/CodePage1250.h"
#include "platform/core/MemoryStream.h"
#include "platform/core/Paths.h"
#include "platform/core/ScopeGuard.h"
#include "platform/ui/Bitmap.h"

TPluginFuncs PluginFuncs{};
TMemoryStream* EditStream = nullptr;

namespace {

// The edit buffer as the plug-ins see a stream: the host's memory stream behind a C table.
// Each callback answers its error value rather than let an exception into the plug-in's C code.
template <class Call>
int64_t Guarded(int64_t error, Call call) noexcept {
  try {
    return call();
  } catch (...) {
    return error;
  }
}

int64_t StreamPosition(SvStream*) {
  return Guarded(0, [] { return EditStream ? EditStream->GetPosition() : 0; });
}
// A position outside the buffer is refused rather than clamped: clamped, a plug-in's write
// would land on audio it did not mean.
int64_t SetStreamPosition(SvStream*, int64_t position) {
  return Guarded(-1, [position]() -> int64_t {
    if (!EditStream || position < 0 || position > EditStream->GetSize()) return -1;
    EditStream->SetPosition(position);
    return position;
  });
}
int64_t StreamSize(SvStream*) {
  return Guarded(0, [] { return EditStream ? EditStream->GetSize() : 0; });
}
int64_t StreamRead(SvStream*, void* buffer, int64_t count) {
  return Guarded(0, [buffer, count]() -> int64_t {
    if (!EditStream || !buffer || count <= 0) return 0;
    return EditStream->Read(buffer, static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX)));
  });
}
// Writes stay within the buffer: plug-ins never change its length.
int64_t StreamWrite(SvStream*, const void* buffer, int64_t count) {
  return Guarded(0, [buffer, count]() -> int64_t {
    if (!EditStream || !buffer || count <= 0) return 0;
    int64_t room = EditStream->GetSize() - EditStream->GetPosition();
    if (room <= 0) return 0;
    return EditStream->Write(buffer, static_cast<int32_t>(std::min(count, room)));
  });
}

SvStream editStreamTable{StreamPosition, SetStreamPosition, StreamSize, StreamRead, StreamWrite};

// What is wrong with an icon in a block of blockSize bytes from malloc: its pixels must follow
// the header, and its last row must end inside the block. "" for a sound one.
std::string IconFault(const SvBitmap& icon, size_t blockSize) {
  if (icon.width <= 0 || icon.height <= 0 || icon.width > kMaxIconSide || icon.height > kMaxIconSide)
    return "icon of " + std::to_string(icon.width) + " x " + std::to_string(icon.height) + " pixels";
  if (icon.stride < icon.width || icon.stride > kMaxIconSide)
    return "icon row stride of " + std::to_string(icon.stride) + " pixels";
  if (icon.pixels != reinterpret_cast<const uint32_t*>(&icon + 1)) return "icon pixels outside its block";
  size_t pixels = static_cast<size_t>(icon.stride) * static_cast<size_t>(icon.height - 1) +
                  static_cast<size_t>(icon.width);
  if (sizeof(SvBitmap) + pixels * sizeof(uint32_t) > blockSize) return "icon larger than its block";
  return "";
}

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

std::unique_ptr<TBitmap> GetPlgBitmap(const PluginLibrary* handle, std::string& why) {
  why.clear();
  auto image = handle ? reinterpret_cast<SvImageFn>(handle->Export(1)) : nullptr;
  SvBitmap* icon = image ? image() : nullptr;
  if (!icon) return nullptr;
  const ScopeGuard release([icon] { std::free(icon); });
  why = IconFault(*icon, malloc_usable_size(icon));
  if (!why.empty()) return nullptr;
  QImage picture(reinterpret_cast<const uchar*>(icon->pixels), icon->width, icon->height,
                 static_cast<qsizetype>(icon->stride) * 4, QImage::Format_ARGB32);
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetImage(picture.copy());
  bitmap->SetTransparentMode(tmAuto);
  bitmap->SetTransparent(true);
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
  if (!data) return 0;
  *data = nullptr;
  if (which != 1 || !EditStream) return 0;
  *data = EditStream->Memory();
  return *data ? EditStream->GetSize() : 0;
}

SvStream* getstream(int32_t) { return &editStreamTable; }
