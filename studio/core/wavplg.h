#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/system/PluginLibrary.h"
#include "plugins/common/wavplgIntf.h"

class TBitmap;
class TMemoryStream;

// The host side of the plug-in protocol: loading a plug-in library, reading its menu entry,
// running it, and the three callbacks that hand it the edit buffer.

using PluginHandle = std::unique_ptr<PluginLibrary>;

// The library at path (cleaned as UpdatePath does); null when the file is missing or does not
// load.
PluginHandle OpenPlugin(const std::string& path);
// Unloads the library; the handle is null afterwards.
void ClosePlugin(PluginHandle& handle);
// The caption and hint of export 2 and 4 (code page 1250 in the library, UTF-8 here); "" for
// a null handle or a missing export.
std::string GetPlgCaption(const PluginLibrary* handle);
std::string GetPlgHint(const PluginLibrary* handle);
// The menu icon of export 1, transparent in its bottom-left pixel's colour; null without one.
// An icon whose sizes do not fit the block that holds it, or exceed kMaxIconSide, is freed
// unread: null, and why says what is wrong with it.
std::unique_ptr<TBitmap> GetPlgBitmap(const PluginLibrary* handle, std::string& why);
inline constexpr int32_t kMaxIconSide = 256;
// InitPlugin (0, the record), then DoPlugin; false for a null handle or a missing export 6 or 7.
bool ExecutePlugin(const PluginLibrary* handle);

// The callback record handed to every plug-in run; Command and GetHostName are the main
// window's, stored before each run.
extern TPluginFuncs PluginFuncs;
// The edit buffer, from the first run on.
extern TMemoryStream* EditStream;

// Stores the three buffer callbacks into the record.
void fillParams();
void getSelection(int32_t info[2]);
int64_t getPtr(int32_t which, void** data);
SvStream* getstream(int32_t which);
