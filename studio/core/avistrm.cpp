/*
 * Wraps an AviFile. The constructor opens an existing file and reports a failed open in an error
 * box. addaudio turns a failure code from the sound replacement into an EAVIError carrying a fixed
 * text, and SaveAs passes the target name straight through.
 */
#include "studio/core/avistrm.h"

#include <filesystem>

#include "platform/ui/Application.h"

namespace {

// Each failure code maps to one message; a code with no case, None included, gets the generic
// text.
const char* TextOf(AviAudioError error) {
  switch (error) {
    case AviAudioError::NoHandler:
      return "According to the registry, the type of audio file specified in AVIFileOpen does not have a "
             "handler to "
             "process it.";
    case AviAudioError::BadFormat:
      return "The file could not be read, indicating a corrupt file or an unrecognized format.";
    case AviAudioError::Memory: return "The file could not be opened because of insufficient memory.";
    case AviAudioError::FileRead: return "A disk error occurred while reading the audio file.";
    case AviAudioError::FileOpen: return "A disk error occurred while opening the audio file.";
    case AviAudioError::NoStream: return "Unable to get audio stream";
    case AviAudioError::NotEditable: return "Failed to create editable AVI audio stream";
    default: return "Unknown error opening audio file";
  }
}

}  // namespace

TAVI::TAVI(const std::string& fileName) {
  std::error_code error;
  // A missing file, or one whose existence cannot be checked, keeps the name empty and result_ at
  // 0 and shows no message.
  if (!std::filesystem::exists(fileName, error)) return;
  fileName_ = fileName;
  std::string failure = file_.Open(fileName);
  // An empty text from Open means the file opened.
  if (failure.empty()) return;
  result_ = -1;
  ShowErrorBox(failure, "Sonavox");
}

TAVI::~TAVI() { CloseDraw(); }

void TAVI::addaudio(const std::string& waveFileName) {
  AviAudioError error = file_.ReplaceAudio(waveFileName);
  if (error != AviAudioError::None) throw EAVIError(TextOf(error));
}

void TAVI::SaveAs(const std::string& fileName) { file_.SaveAs(fileName); }
