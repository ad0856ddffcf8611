/*
 * Tests the amplifier's dialog against a TestHost, which holds an edit buffer and records each
 * command the plug-in sends. Building a Tampl runs its first pass at once, and destroying it stops
 * the audition and writes the settings to the ini file it was given. ShowAmplifier blocks until
 * the dialog closes, so tests that need a click use a QTimer that polls until the global ampl
 * dialog, or the designed panel's window, is visible. Presets are read from and written to the
 * DEFAULT section of that ini file.
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <algorithm>

#include "library/MZDesign.h"
#include "library/cpot.h"
#include "library/objDlg.h"
#include "platform/system/PluginLibrary.h"
#include "platform/ui/Application.h"
#include "platform/core/IniFile.h"
#include "plugins/svamplifier/amplform.h"
#include "plugins/svamplifier/amppresets.h"
#include "tests/plugins/TestHost.h"
#include "tests/support/TempDir.h"

namespace {

// Repeats one stereo frame the given number of times and packs it into bytes with Frames.
std::vector<uint8_t> Constant(int64_t frames, int left, int right) {
  return Frames(std::vector<std::pair<int, int>>(static_cast<size_t>(frames), {left, right}));
}

// Counts the recorded host calls with this command, so a test can see how often a pass moved the
// audition position.
int CountOf(const TestHost& host, int32_t cmd) {
  return static_cast<int>(std::count_if(host.commands.begin(), host.commands.end(),
                                        [cmd](const TestHost::Call& call) { return call.cmd == cmd; }));
}

// Writes the same values as the shipped preset in the engine test: gain -25, attack -111, decay
// -40 and both fades on.
void WriteShipped(const std::string& file) {
  TIniFile ini(file);
  ini.WriteInteger("DEFAULT", "GAIN", -25);
  ini.WriteInteger("DEFAULT", "ATTACK", -111);
  ini.WriteInteger("DEFAULT", "DECAY", -40);
  ini.WriteBool("DEFAULT", "FADEIN", true);
  ini.WriteBool("DEFAULT", "FADEOUT", true);
}

// The first pass runs before the dialog shows and tells the host once, past frame 66000, to
// start the audition again from the start, and again at its end; later passes only at the end.
TEST(Amplifier, PassesTellTheHostWhereTheAuditionStarts) {
  TempDir dir;
  // 200000 frames reaches past frame 66000, so the first pass sends its mid-pass SET_POSITION as
  // well as its final one.
  TestHost host(Constant(200000, 1000, -1000));
  ResetProgressCounter();
  {
    Tampl dialog(nullptr, host.Funcs(), dir.file("svamplifier.ini"));
    // Both position calls come from the first pass, made during construction before the dialog is
    // shown.
    EXPECT_EQ(CountOf(host, SV_CMD_SET_POSITION), 2);
    EXPECT_FALSE(dialog.Gauge1->Visible());
    // With no ini file yet, the dialog starts at gain 1 with both fades off.
    AmpSettings defaults = dialog.Settings();
    EXPECT_EQ(defaults.gain, 1);
    EXPECT_FALSE(defaults.fadeIn || defaults.fadeOut);
    // Later passes add only the SET_POSITION at their end, which makes three.
    dialog.Reprocess();
    EXPECT_EQ(CountOf(host, SV_CMD_SET_POSITION), 3);
    dialog.SpeedButton2Click();
    EXPECT_EQ(host.commands.back().cmd, SV_CMD_PLAY);
  }
  // Leaving the scope destroys the dialog, which sends STOP and saves FADEIN as the string "0".
  EXPECT_EQ(host.commands.back().cmd, SV_CMD_STOP);
  TIniFile saved(dir.file("svamplifier.ini"));
  EXPECT_EQ(saved.ReadString("DEFAULT", "FADEIN", "?"), "0");
  EXPECT_EQ(saved.ReadInteger("DEFAULT", "GAIN", 0), 1);
}

TEST(Amplifier, TheShippedPresetDrivesTheFirstPassAndKnobsClampTheirValues) {
  TempDir dir;
  WriteShipped(dir.file("svamplifier.ini"));
  TestHost host(Constant(10000, 1000, -1000));
  {
    Tampl dialog(nullptr, host.Funcs(), dir.file("svamplifier.ini"));
    auto samples = Samples(host.buffer);
    EXPECT_EQ(samples.front(), std::make_pair(0, 0));
    // The factor at frame 4410 is about 0.6747, so 1000 becomes 675; the fades leave the first and
    // last frames silent.
    EXPECT_EQ(samples[4410], std::make_pair(675, -675));
    EXPECT_EQ(samples.back(), std::make_pair(0, 0));
  }
  // A gain beyond the knob's range is read back clamped to 140.
  TIniFile(dir.file("svamplifier.ini")).WriteInteger("DEFAULT", "GAIN", 500);
  Tampl dialog(nullptr, host.Funcs(), dir.file("svamplifier.ini"));
  EXPECT_EQ(dialog.gain->Position(), 140);
}

// Which button closes the dialog, with a label for the trace.
struct CloseCase {
  bool ok;
  std::string why;
};

TEST(Amplifier, OkWritesBackAndCancelDoesNotBothStopTheAuditionAndKeepTheSettings) {
  for (CloseCase c : {CloseCase{true, "OK"}, CloseCase{false, "Cancel"}}) {
    SCOPED_TRACE(c.why);
    TempDir dir;
    TestHost host(Constant(100, 1000, -1000));
    // The first pass lets messages through before the dialog shows; click once it is up.
    QTimer clicker;
    QObject::connect(&clicker, &QTimer::timeout, [&] {
      if (!ampl || !ampl->Visible()) return;
      clicker.stop();
      // btOKClick is OK and SpeedButton3Click is Cancel.
      c.ok ? ampl->btOKClick() : ampl->SpeedButton3Click();
    });
    clicker.start(5);
    // ShowAmplifier returns true only for OK, and it clears ampl before returning.
    EXPECT_EQ(ShowAmplifier(host.Funcs(), dir.file("svamplifier.ini")), c.ok);
    EXPECT_EQ(ampl, nullptr);
    ASSERT_GE(host.commands.size(), 2u);
    // Both OK and Cancel end with two STOP commands and still leave a DEFAULT section in the ini
    // file.
    EXPECT_EQ(host.commands[host.commands.size() - 1].cmd, SV_CMD_STOP);
    EXPECT_EQ(host.commands[host.commands.size() - 2].cmd, SV_CMD_STOP);
    EXPECT_TRUE(TIniFile(dir.file("svamplifier.ini")).SectionExists("DEFAULT"));
  }
}

// The amplifier loaded into a program in skin design mode: a click on its skinned button selects
// it in the program's dialog rather than firing it; once the library is unloaded, the dialog
// holds nothing of it.
TEST(Amplifier, LoadedAndUnloadedInDesignMode) {
  // Design mode must be on before the library is loaded so that its dialog is built for designing.
  ASSERT_TRUE(StartSkinDesignMode("designing"));
  TempDir dir;
  TestHost host(Constant(100, 1000, -1000));
  bool selected = false;
  QTimer clicker;
  QObject::connect(&clicker, &QTimer::timeout, [&] {
    TMZPanel* panel = MZObjDlg->DesignedPanel();
    auto* window = panel ? dynamic_cast<TForm*>(panel->Owner()) : nullptr;
    if (!window || !window->Visible()) return;
    clicker.stop();
    // Stops at the first skinned button that gets selected.
    for (int i = 0; i < panel->ControlCount() && !selected; ++i)
      if (auto* button = dynamic_cast<TAlphaButton*>(panel->Controls(i))) {
        button->DeliverMouseDown(mbLeft, ssLeft, 2, 2);
        button->DeliverMouseUp(mbLeft, 0, 2, 2);
        // The click counts only if the design dialog selected this button and the window did not
        // close, which shows the button did not fire.
        selected = MZObjDlg->SelectedControl() == button && window->Visible();
      }
    // Cancel closes the window, so DoPlugin returns 0.
    window->SetModalResult(mrCancel);
  });
  clicker.start(5);
  {
    PluginLibrary library(BuiltPlugin("svamplifier.sv1"));
    ASSERT_TRUE(library.Loaded());
    // Ordinals 6 and 7 are InitPlugin and DoPlugin.
    auto init = reinterpret_cast<SvInitPluginFn>(library.Export(6));
    auto run = reinterpret_cast<SvDoPluginFn>(library.Export(7));
    init(0, host.Funcs());
    EXPECT_EQ(run(), 0);
  }
  EXPECT_TRUE(selected) << "no skinned button of the amplifier was selected";
  EXPECT_FALSE(PluginLibrary::IsLoaded(BuiltPlugin("svamplifier.sv1")));
  EXPECT_EQ(MZObjDlg->DesignedPanel(), nullptr);
  EXPECT_EQ(MZObjDlg->SelectedControl(), nullptr);
  EXPECT_EQ(MZObjDlg->ScB->Parent(), MZObjDlg->Panel1);
  if (Application) Application->ProcessMessages();
  delete MZObjDlg;
}

TEST(Amplifier, PresetsGoToTheUsersFolderWhereTheProgramsCannotBeWritten) {
  TempDir dir;
  // A writable program folder keeps the presets file.
  EXPECT_EQ(AmpPresetsFile(dir.path(), dir.file("user")), dir.file("svamplifier.ini"));
  // /proc cannot be written, so the file goes in the user folder.
  EXPECT_EQ(AmpPresetsFile("/proc", dir.file("user")), dir.file("user") + "/svamplifier.ini");
}

}  // namespace
