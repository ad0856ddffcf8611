#pragma once

class TApplication;
class Twcbox;

// What the wave editor's file properties would show; the program file itself carries these.
namespace WaveEditorVersion {
inline constexpr const char* FileDescription = "Wave Editor";
inline constexpr const char* FileVersion = "1.0.0.7";
inline constexpr const char* ProductVersion = "1.0.0.1";
inline constexpr const char* InternalName = "Ondrel";
inline constexpr const char* OriginalFilename = "Ondrel";
}  // namespace WaveEditorVersion

// The caption of the editor's window until a file is opened in it.
inline constexpr const char* kWaveEditorCaption = "wcbox";

// Creates the clip box as the program's main window (its only one), with its own mirrored clip.
Twcbox* CreateWaveEditorWindow(TApplication& application);

// The box edits its file in place, and the file's header is written when the file closes: it
// closes however the program ends (the window closed, the application quitting, SIGTERM,
// SIGHUP), and the header is also written when the desktop session asks to save. A crash loses
// at most what was being written.
void CommitOnEveryEnd(Twcbox& box);
