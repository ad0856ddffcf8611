/*
 * Loads built plug-ins through TestHost and PluginLibrary and checks what they do to the edit
 * buffer, covering the fade-out arithmetic, clear's block writes, each exported ordinal and its
 * texts, the amplifier dialog running on the test's application, and which paths PluginLibrary
 * accepts.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <cstring>

#include "tests/plugins/TestHost.h"

namespace {

const std::string kFadeOut = BuiltPlugin("svfadeOut.sv2");
const std::string kClear = BuiltPlugin("svclear.sv2");
const std::string kAmplifier = BuiltPlugin("svamplifier.sv1");

struct FadeCase {
  std::vector<std::pair<int, int>> in;
  std::vector<std::pair<int, int>> out;
};

// Ties round to even (562.5 -> 562, 62.5 -> 62), the channels stay apart and negative samples
// keep their sign.
TEST(FadeOut, ScalesEachFrameByTheSquareOfWhatRemains) {
  // Frame i of n is scaled by ((n-i)/n)^2; with four frames that gives 1, 0.5625, 0.25 and 0.0625,
  // so 1000 becomes 562.5, rounded to 562, and 32767 times 0.5625 gives 18431.
  const FadeCase cases[] = {
      {{{1000, -1000}, {1000, -1000}, {1000, -1000}, {1000, -1000}},
       {{1000, -1000}, {562, -562}, {250, -250}, {62, -62}}},
      {{{32767, -32768}, {32767, -32768}, {32767, -32768}, {32767, -32768}},
       {{32767, -32768}, {18431, -18432}, {8192, -8192}, {2048, -2048}}},
  };
  for (const FadeCase& c : cases) {
    TestHost host(Frames(c.in));
    EXPECT_TRUE(host.Run(kFadeOut));
    EXPECT_EQ(Samples(host.buffer), c.out);
  }
}

TEST(FadeOut, AnEmptyBufferIsRefusedAndAPartialFrameLeftAlone) {
  TestHost empty;
  EXPECT_FALSE(empty.Run(kFadeOut));

  // Three bytes make less than one 4-byte frame, so the run succeeds and changes nothing.
  TestHost three({1, 2, 3});
  EXPECT_TRUE(three.Run(kFadeOut));
  EXPECT_EQ(three.buffer, (std::vector<uint8_t>{1, 2, 3}));

  // One frame keeps a factor of 1, and the trailing byte is never touched.
  std::vector<uint8_t> five = Frames({{1000, -1000}});
  five.push_back(0x7F);
  TestHost stray(five);
  EXPECT_TRUE(stray.Run(kFadeOut));
  EXPECT_EQ(stray.buffer, five);
}

TEST(Clear, WritesZerosIn132ByteBlocksFromTheStart) {
  TestHost host(std::vector<uint8_t>(1000, 0xAB));
  // The position of 500 is ignored because clearing always starts at byte 0.
  host.position = 500;
  EXPECT_TRUE(host.Run(kClear));
  EXPECT_EQ(host.buffer, std::vector<uint8_t>(1000, 0));
  // 1000 bytes are written as seven blocks of 132, making 924, then the remaining 76.
  EXPECT_EQ(host.writes, (std::vector<int64_t>{132, 132, 132, 132, 132, 132, 132, 76}));

  TestHost empty;
  EXPECT_TRUE(empty.Run(kClear));
  EXPECT_TRUE(empty.writes.empty());
}

TEST(PluginExports, EveryOrdinalBindsInsideThePluginAndTheTextsFitTheirBuffers) {
  struct Row {
    std::string path, caption;
    int kind;
  };
  for (const Row& row :
       {Row{kFadeOut, "Fade out", 2}, Row{kClear, "Clear selection", 2}, Row{kAmplifier, "Amplifier", 1}}) {
    SCOPED_TRACE(row.path);
    {
      PluginLibrary library(row.path);
      ASSERT_TRUE(library.Loaded());
      // Ordinals 1 to 7 and 9 are exported; 8 is not.
      for (int ordinal : {1, 2, 3, 4, 5, 6, 7, 9}) EXPECT_NE(library.Export(ordinal), nullptr) << ordinal;
      EXPECT_EQ(library.Export(8), nullptr);

      for (int ordinal : {2, 4}) {
        // The 0xEE filler shows any byte written past the length-prefixed text.
        unsigned char text[SV_SHORT_TEXT_SIZE];
        std::memset(text, 0xEE, sizeof text);
        reinterpret_cast<SvCaptionFn>(library.Export(ordinal))(text);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), row.caption);
        EXPECT_EQ(text[text[0] + 1], 0xEE) << "wrote past the text";
      }
      // Kind 2 is returned by fade out and clear, kind 1 by the amplifier.
      EXPECT_EQ(reinterpret_cast<SvTypeOfPluginFn>(library.Export(5))(), row.kind);

      SvBitmap* icon = reinterpret_cast<SvImageFn>(library.Export(1))();
      ASSERT_NE(icon, nullptr);
      EXPECT_EQ(icon->width, 16);
      EXPECT_EQ(icon->height, 16);
      EXPECT_EQ(icon->pixels[15 * icon->stride], icon->pixels[0]) << "bottom-left is the background";
      // The caller frees both the icon and the about text with free.
      std::free(icon);
      char* about = reinterpret_cast<SvAboutFn>(library.Export(3))();
      EXPECT_EQ(std::string(about).find("\nSonavox\n") != std::string::npos, row.kind == 2) << about;
      std::free(about);

      TestHost host;
      // InitPlugin asks the host only for the sample rate.
      EXPECT_TRUE(reinterpret_cast<SvInitPluginFn>(library.Export(6))(0, host.Funcs()));
      ASSERT_EQ(host.commands.size(), 1u);
      EXPECT_EQ(host.commands[0].cmd, SV_CMD_GET_SAMPLE_RATE);
    }
    EXPECT_FALSE(PluginLibrary::IsLoaded(row.path)) << "still mapped after unloading";
  }
}

// The amplifier's dialog lives on the program's own application: it shows, takes the close
// box as Cancel, and goes with the library.
TEST(AmplifierPlugin, ItsDialogRunsInTheHostsApplication) {
  TestHost host(std::vector<uint8_t>(400, 0x10));
  std::vector<uint8_t> before = host.buffer;
  QTimer closer;
  bool shown = false;
  // Closes the modal dialog as soon as it becomes active, so the run does not block the test.
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (QWidget* dialog = QApplication::activeModalWidget()) {
      shown = true;
      closer.stop();
      dialog->close();
    }
  });
  closer.start(5);
  // Closing the window counts as Cancel, so the run returns false and ends by sending STOP.
  EXPECT_FALSE(host.Run(kAmplifier));
  EXPECT_TRUE(shown);
  EXPECT_EQ(host.commands.front().cmd, SV_CMD_GET_SAMPLE_RATE);
  EXPECT_EQ(host.commands.back().cmd, SV_CMD_STOP);
  EXPECT_FALSE(PluginLibrary::IsLoaded(kAmplifier)) << "still mapped after unloading";
}

TEST(PluginLibrary, LoadsOnlyAbsolutePaths) {
  // Relative and empty paths are never loaded.
  EXPECT_FALSE(PluginLibrary("svfadeOut.sv2").Loaded());
  EXPECT_FALSE(PluginLibrary("").Loaded());
  // SymbolName maps an ordinal to its export name and gives an empty name for 8.
  EXPECT_EQ(PluginLibrary::SymbolName(7), "svplg_7_DoPlugin");
  EXPECT_EQ(PluginLibrary::SymbolName(8), "");
}

}  // namespace
