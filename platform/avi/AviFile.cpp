/*
 * Fronts a backend library loaded at run time. OwnFolder finds this library's folder, and
 * LoadBackend opens the backend library beside it and calls its factory. Backend makes this
 * AviFile's backend on the first Open or ReplaceAudio. Until then the queries answer 0 or false
 * and never load the library.
 */
#include "platform/avi/AviFile.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// The folder of the library this code lies in, where the backend library lies too.
std::filesystem::path OwnFolder() {
  Dl_info info{};
  // Passing the address of a function in this library makes dladdr name the file that holds it.
  if (!dladdr(reinterpret_cast<void*>(&OwnFolder), &info) || !info.dli_fname) return {};
  return std::filesystem::path(info.dli_fname).parent_path();
}

std::unique_ptr<AviBackend> LoadBackend() {
  std::string path = (OwnFolder() / kAviBackendLibrary).string();
  // Loaded once and kept: the backends it makes live in it.
  static void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    throw EAviError("Cannot load the video copy's library " + path + ": " + (why ? why : "unknown error"));
  }
  auto make = reinterpret_cast<AviBackend* (*)()>(dlsym(library, kAviBackendFactory));
  if (!make)
    throw EAviError("Cannot load the video copy's library " + path + ": it has no " + kAviBackendFactory);
  // The caller owns the factory's object from here on.
  return std::unique_ptr<AviBackend>(make());
}

}  // namespace

bool IsAviFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  char header[12] = {};
  // A file shorter than 12 bytes fails the read and does not count as AVI.
  if (!file.read(header, sizeof header)) return false;
  return std::memcmp(header, "RIFF", 4) == 0 && std::memcmp(header + 8, "AVI ", 4) == 0;
}

AviFile::AviFile() = default;
AviFile::~AviFile() = default;

AviBackend& AviFile::Backend() {
  if (!backend_) backend_ = LoadBackend();
  return *backend_;
}

std::string AviFile::Open(const std::string& path) {
  try {
    return Backend().Open(path);
  } catch (const EAviError& e) {
    // A load failure comes back as the error text.
    return e.what();
  }
}

bool AviFile::IsOpen() const { return backend_ && backend_->IsOpen(); }
int AviFile::Width() const { return backend_ ? backend_->Width() : 0; }
int AviFile::Height() const { return backend_ ? backend_->Height() : 0; }
int AviFile::TimeScale() const { return backend_ ? backend_->TimeScale() : 0; }
bool AviFile::HasAudio() const { return backend_ && backend_->HasAudio(); }

AviAudioError AviFile::ReplaceAudio(const std::string& soundPath) {
  try {
    return Backend().ReplaceAudio(soundPath);
  } catch (const EAviError&) {
    // A backend that cannot be loaded counts as no handler.
    return AviAudioError::NoHandler;
  }
}

void AviFile::SaveAs(const std::string& path) const {
  if (!backend_) throw EAviError("Cannot write the video copy " + path + ": no video is open");
  backend_->SaveAs(path);
}

void AviFile::Close() {
  // The backend and its library stay for the next Open.
  if (backend_) backend_->Close();
}
