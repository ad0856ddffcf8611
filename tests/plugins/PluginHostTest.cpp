#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#include <optional>

#include "audio/Wave.h"
#include "audio/WaveScale.h"
#include "audio/clip/murvane.h"
#include "platform/core/MemoryStream.h"
#include "platform/ui/ImageList.h"
#include "studio/core/PluginHost.h"
#include "studio/core/wavplg.h"
#include "tests/plugins/TestHost.h"
#include "tests/studio/core/StudioFakes.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string Fixture(const std::string& name) { return std::string(SV_FIXTURE_DIR) + "/" + name + ".so"; }

// A plug-in folder built from fixtures and the suite's plug-ins under the names given.
struct PluginFolder {
  TempDir dir;
  std::string folder = dir.file("plugins");
  explicit PluginFolder(const std::vector<std::pair<std::string, std::string>>& files) {
    fs::create_directory(folder);
    for (const auto& [from, to] : files) {
      if (from.empty())
        WriteFileBytes(folder + "/" + to, "not a library");
      else
        fs::copy_file(from, folder + "/" + to);
    }
  }
};

// A wave track whose copy fills the clip it holds from frames of its own and whose paste
// keeps what the clip held.
struct CopyingTrack : FakeTrack {
  std::vector<uint8_t> frames;
  std::vector<std::vector<uint8_t>> pasted;
  std::vector<std::pair<int, int>> pastedOver;  // the selection each paste was given
  bool hasFile = true;
  void Copy(TWaveScale*) override {
    if (!hasFile) return;
    TMemoryStream source;
    source.Write(frames.data(), static_cast<int32_t>(frames.size()));
    TWaveFormat format;
    MakePCMWaveFormatEx(format, 44100, 16, 2);
    clip->Copy(&format, source, 0, source.GetSize(), 1.0);
  }
  void Paste(TWaveScale* scale) override {
    auto* data = static_cast<uint8_t*>(clip->Buffer().Memory());
    pasted.emplace_back(data, data + clip->Buffer().GetSize());
    pastedOver.emplace_back(scale->SelStart(), scale->SelStop());
  }
};

struct HostRig {
  Tmurvane editclip{nullptr};
  Tmurvane murvane{nullptr};
  PluginHost host{editclip, murvane};
  TImageList images{nullptr};
  TWaveScale scale{nullptr};
  std::vector<std::string> failures;
  HostRig() {
    host.OnFailure = [this](const std::string& message) { failures.push_back(message); };
    scale.setres(20);
    scale.SetLen(100);
  }
};

TEST(PluginHost, FolderGivesOneEntryPerFileWithItsKindTextsAndIcon) {
  PluginFolder plugins({{Fixture("fixture_ok"), "a.sv1"},
                        {"", "b.sv1"},
                        {Fixture("fixture_noicon"), "c.sv2"},
                        {Fixture("fixture_false"), "D.SV3"},
                        {Fixture("fixture_ok"), "e.sv9"},
                        {BuiltPlugin("svfadeOut.sv2"), "svfadeOut.sv2"},
                        {Fixture("fixture_ok"), "readme.txt"}});
  HostRig rig;
  std::vector<std::string> notes;
  std::vector<PluginEntry> entries = rig.host.ReadFolder(plugins.folder, rig.images, notes);
  struct Row {
    char kind;
    std::string caption, hint;
    int image;
  };
  const std::vector<Row> expected = {{'1', "Invert", "hint Invert", 0},  {'1', "", "", -1},
                                     {'2', "NoIcon", "hint NoIcon", -1}, {'3', "False", "hint False", 1},
                                     {'9', "Invert", "hint Invert", 2},  {'2', "Fade out", "Fade out", 3}};
  ASSERT_EQ(entries.size(), expected.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(entries[i].path);
    EXPECT_EQ(entries[i].kind, expected[i].kind);
    EXPECT_EQ(entries[i].caption, expected[i].caption);
    EXPECT_EQ(entries[i].hint, expected[i].hint);
    EXPECT_EQ(entries[i].imageIndex, expected[i].image);
    EXPECT_EQ(entries[i].tag, static_cast<int>(i));
    EXPECT_FALSE(PluginLibrary::IsLoaded(entries[i].path)) << "left loaded";
  }
  EXPECT_EQ(rig.images.Count(), 4);
  // The icon's bottom-left colour is its background: left out of the picture.
  QImage icon = rig.images.Picture(0);
  EXPECT_EQ(qAlpha(icon.pixel(0, 15)), 0);
  EXPECT_EQ(icon.pixel(5, 5), 0xFF00FF00u);
  EXPECT_TRUE(notes.empty());
}

// A group that holds some user other than this one; none on a machine without such a group.
std::optional<gid_t> SharedGroup() {
  const passwd* me = getpwuid(geteuid());
  std::optional<gid_t> found;
  setgrent();
  while (const group* entry = getgrent())
    for (char** member = entry->gr_mem; *member && !found; ++member)
      if (!me || std::string(*member) != me->pw_name) found = entry->gr_gid;
  endgrent();
  return found;
}

// Writable by others is refused, and writable by the group too, with the reason: who belongs
// to a group cannot be known for certain, not even for a user-private one (umask 002 with such
// groups makes the build's own folder group-writable).
TEST(PluginHost, FilesOtherUsersCanWriteAreSkippedWithANote) {
  struct Row {
    const char* what;
    bool folder;
    fs::perms added;
    bool sharedGroup;
    const char* reason;
  };
  const Row rows[] = {
      {"file writable by others", false, fs::perms::others_write, false, "can be written by other users"},
      {"folder writable by others", true, fs::perms::others_write, false, "can be written by other users"},
      {"file writable by the owner's group", false, fs::perms::group_write, false,
       "cannot be known for certain"},
      {"folder writable by the owner's group", true, fs::perms::group_write, false,
       "cannot be known for certain"},
      {"file writable by a shared group", false, fs::perms::group_write, true, "the members of its group"},
      {"folder writable by a shared group", true, fs::perms::group_write, true, "the members of its group"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    PluginFolder plugins({{Fixture("fixture_ok"), "a.sv1"}, {Fixture("fixture_ok"), "b.sv1"}});
    const std::string node = row.folder ? plugins.folder : plugins.folder + "/b.sv1";
    if (row.sharedGroup) {
      std::optional<gid_t> shared = SharedGroup();
      if (!shared || chown(node.c_str(), static_cast<uid_t>(-1), *shared) != 0)
        continue;  // no such group here
    }
    fs::permissions(node, row.added, fs::perm_options::add);
    HostRig rig;
    std::vector<std::string> notes;
    std::vector<PluginEntry> entries = rig.host.ReadFolder(plugins.folder, rig.images, notes);
    EXPECT_EQ(entries.size(), row.folder ? 0u : 1u);
    ASSERT_EQ(notes.size(), row.folder ? 2u : 1u);
    EXPECT_NE(notes[0].find(row.folder ? "plugins" : "b.sv1"), std::string::npos) << notes[0];
    EXPECT_NE(notes[0].find(row.reason), std::string::npos) << notes[0];
  }
}

// An icon whose header claims more than its block holds, or more than an icon's size, is never
// read: its plug-in is left out with a note and the next one keeps its place.
TEST(PluginHost, APluginWhoseIconDoesNotFitItsBlockIsSkippedWithANote) {
  const char* const claims[] = {"16 16 64",  // the stride in bytes rather than pixels
                                "16 17 16",         "17 16 17",  "1073741824 1 1073741824",
                                "16 1073741824 16", "16 16 -16", "16 16 15",
                                "0 16 16",          "-16 16 16", "16 16 2147483647"};
  for (const char* claim : claims) {
    SCOPED_TRACE(claim);
    PluginFolder plugins({{Fixture("fixture_ok"), "a.sv1"}, {Fixture("fixture_noicon"), "b.sv2"}});
    HostRig rig;
    std::vector<std::string> notes;
    setenv("FIXTURE_ICON", claim, 1);
    std::vector<PluginEntry> entries = rig.host.ReadFolder(plugins.folder, rig.images, notes);
    unsetenv("FIXTURE_ICON");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].caption, "NoIcon");
    EXPECT_EQ(entries[0].tag, 0);
    EXPECT_EQ(rig.host.Files(), std::vector<std::string>{entries[0].path});
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("a.sv1"), std::string::npos);
    EXPECT_FALSE(PluginLibrary::IsLoaded(plugins.folder + "/a.sv1"));
  }
}

struct RunCase {
  std::string plugin;
  bool written;
  bool failureReported;
};

// Whatever the plug-in does, the cursor ends at the selection start, the track holds the
// tracks' clip again and no library stays loaded; only success writes back.
TEST(PluginHost, RunWritesBackOnlyOnSuccessAndAlwaysRestoresTheTrack) {
  const RunCase cases[] = {{Fixture("fixture_ok"), true, false},
                           {Fixture("fixture_false"), false, false},
                           {Fixture("fixture_noinit"), false, true},
                           {Fixture("fixture_throw"), false, true},
                           {"", false, true}};
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.plugin);
    PluginFolder plugins({{c.plugin, "x.sv2"}});
    HostRig rig;
    std::vector<std::string> notes;
    rig.host.ReadFolder(plugins.folder, rig.images, notes);
    rig.scale.SetSelStart(10);
    rig.scale.SetSelStop(19);
    rig.scale.SetPos(40);
    CopyingTrack track;
    track.frames = Frames({{1, 2}, {3, 4}, {5, 6}});
    bool result = rig.host.Run(0, &track, rig.scale, nullptr);
    EXPECT_EQ(result, c.written);
    ASSERT_EQ(track.pasted.size(), c.written ? 1u : 0u);
    if (c.written) {
      EXPECT_EQ(Samples(track.pasted[0]), (std::vector<std::pair<int, int>>{{-2, -3}, {-4, -5}, {-6, -7}}));
    }
    EXPECT_EQ(rig.failures.size(), c.failureReported ? 1u : 0u);
    EXPECT_EQ(track.clip, &rig.murvane);
    EXPECT_EQ(rig.scale.Position(), 10);
    EXPECT_DOUBLE_EQ(track.moves.back(), 0.5);
    EXPECT_FALSE(PluginLibrary::IsLoaded(plugins.folder + "/x.sv2"));
  }
}

// A plug-in lets the host's events through before its dialog is modal. A click on a plug-in
// then must not start a second run, which would free the buffer the first one writes into (the
// address sanitizer's heap-use-after-free) and hand the track the clipboard's clip; the window
// takes no input meanwhile, and the paste goes over the selection the run started with.
TEST(PluginHost, NoRunStartsInsideAnotherAndThePasteGoesWhereTheCopyCameFrom) {
  PluginFolder plugins({{Fixture("fixture_pump"), "p.sv2"}});
  HostRig rig;
  std::vector<std::string> notes;
  rig.host.ReadFolder(plugins.folder, rig.images, notes);
  std::vector<bool> running;
  rig.host.OnRunning = [&](bool on) { running.push_back(on); };
  rig.scale.SetSelStart(10);
  rig.scale.SetSelStop(19);
  CopyingTrack track, other;
  track.frames = Frames({{1, 2}, {3, 4}, {5, 6}});
  other.frames = Frames({{7, 7}});
  std::optional<bool> nested;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [&] {
        EXPECT_EQ(running, std::vector<bool>{true}) << "the window refuses input";
        nested = rig.host.Run(0, &other, rig.scale, nullptr);
        rig.scale.SetSelStart(30);
        rig.scale.SetSelStop(40);
      },
      Qt::QueuedConnection);
  EXPECT_TRUE(rig.host.Run(0, &track, rig.scale, nullptr));
  ASSERT_TRUE(nested.has_value()) << "the plug-in let no event through";
  EXPECT_FALSE(*nested);
  EXPECT_TRUE(other.moves.empty());
  EXPECT_EQ(other.clip, nullptr);
  ASSERT_EQ(track.pasted.size(), 1u);
  EXPECT_EQ(Samples(track.pasted[0]), (std::vector<std::pair<int, int>>{{-2, -3}, {-4, -5}, {-6, -7}}));
  EXPECT_EQ(track.pastedOver[0], (std::pair{10, 19}));
  EXPECT_EQ(track.clip, &rig.murvane);
  EXPECT_EQ(running, (std::vector<bool>{true, false}));
}

TEST(PluginHost, WithoutACurrentTrackNothingRuns) {
  PluginFolder plugins({{Fixture("fixture_ok"), "x.sv2"}});
  HostRig rig;
  std::vector<std::string> notes;
  rig.host.ReadFolder(plugins.folder, rig.images, notes);
  bool stopped = false;
  EXPECT_FALSE(rig.host.Run(0, nullptr, rig.scale, [&] { stopped = true; }));
  EXPECT_FALSE(stopped);
}

// A track without a file copies nothing: the plug-in sees an empty buffer, not the audio of
// the run before.
TEST(PluginHost, AFailedCopyLeavesTheBufferEmpty) {
  PluginFolder plugins({{BuiltPlugin("svfadeOut.sv2"), "f.sv2"}});
  HostRig rig;
  std::vector<std::string> notes;
  rig.host.ReadFolder(plugins.folder, rig.images, notes);
  CopyingTrack track;
  track.frames = Frames({{1000, 1000}, {1000, 1000}, {1000, 1000}, {1000, 1000}, {1000, 1000}});
  EXPECT_TRUE(rig.host.Run(0, &track, rig.scale, nullptr));
  EXPECT_EQ(Samples(track.pasted[0]),
            (std::vector<std::pair<int, int>>{{1000, 1000}, {640, 640}, {360, 360}, {160, 160}, {40, 40}}));
  track.hasFile = false;
  EXPECT_FALSE(rig.host.Run(0, &track, rig.scale, nullptr)) << "fade-out refuses an empty buffer";
  EXPECT_EQ(rig.editclip.Buffer().GetSize(), 0);
}

TEST(PluginHost, CommandsActOnTheEditBufferWithinItsBounds) {
  HostRig rig;
  TMemoryStream& buffer = rig.editclip.Buffer();
  EditStream = &buffer;
  EXPECT_EQ(rig.host.Command(SV_CMD_GET_FRAME_COUNT, 0, 0), 0);
  std::vector<uint8_t> frames = Frames({{1, -1}, {2, -2}, {3, -3}});
  buffer.Write(frames.data(), static_cast<int32_t>(frames.size()));
  EXPECT_EQ(rig.host.Command(SV_CMD_GET_FRAME_COUNT, 0, 0), 3);
  EXPECT_EQ(rig.host.Command(SV_CMD_GET_BYTE_SIZE, 0, 0), 12);
  void* data = nullptr;
  EXPECT_EQ(getPtr(1, &data), 12);
  EXPECT_EQ(rig.host.Command(SV_CMD_GET_DATA, 0, 0), reinterpret_cast<intptr_t>(data));
  EXPECT_EQ(getPtr(2, &data), 0);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(rig.host.Command(SV_CMD_GET_SAMPLE_RATE, 0, 0), 44100);

  EXPECT_EQ(static_cast<uint32_t>(rig.host.Command(SV_CMD_GET_FRAME, 1, 0)), 0xFFFE0002u);
  EXPECT_EQ(rig.host.Command(SV_CMD_SET_FRAME, 2, 0x00070007), 0x00070007);
  EXPECT_EQ(rig.host.Command(SV_CMD_GET_FRAME, 2, 0), 0x00070007);
  for (intptr_t outside : {intptr_t{-1}, intptr_t{3}, intptr_t{1} << 40}) {
    EXPECT_EQ(rig.host.Command(SV_CMD_GET_FRAME, outside, 0), 0);
    EXPECT_EQ(rig.host.Command(SV_CMD_SET_FRAME, outside, 0x12345678), 0);
  }
  EXPECT_EQ(buffer.GetSize(), 12);
  EXPECT_EQ(rig.host.Command(SV_CMD_SET_POSITION, 6, 0), 0);
  for (intptr_t refused : {intptr_t{-4}, intptr_t{INT32_MAX} + 1, intptr_t{1} << 40})
    EXPECT_EQ(rig.host.Command(SV_CMD_SET_POSITION, refused, 0), -1);
  for (int32_t unknown : {0, 1, 256, 516, 1000}) EXPECT_EQ(rig.host.Command(unknown, 1, 2), 0);

  char name[32] = "unchanged";
  PluginHost::getstr(name, sizeof name, 2);
  EXPECT_STREQ(name, "unchanged");
  PluginHost::getstr(name, sizeof name, 1);
  EXPECT_STREQ(name, "Bramblet ver.1.0.0.1");
  EditStream = nullptr;
}

// A position the stream cannot take is refused and leaves the position where it was, so
// that the next write does not land on the selection's start; nothing is thrown at the plug-in.
TEST(PluginHost, TheStreamRefusesPositionsOutsideTheBuffer) {
  TMemoryStream buffer;
  std::vector<uint8_t> frames = Frames({{1, 1}, {2, 2}, {3, 3}});
  buffer.Write(frames.data(), static_cast<int32_t>(frames.size()));
  EditStream = &buffer;
  SvStream* stream = getstream(1);
  ASSERT_EQ(stream->setPosition(stream, 8), 8);
  for (int64_t refused :
       {int64_t{-1}, int64_t{-4}, int64_t{13}, int64_t{1} << 31, int64_t{1} << 40, INT64_MIN}) {
    SCOPED_TRACE(refused);
    EXPECT_EQ(stream->setPosition(stream, refused), -1);
    EXPECT_EQ(stream->getPosition(stream), 8);
  }
  const uint8_t nine[4] = {9, 0, 9, 0};
  EXPECT_EQ(stream->write(stream, nine, int64_t{1} << 40), 4) << "a write stops at the buffer's end";
  EXPECT_EQ(Samples(std::vector<uint8_t>(static_cast<uint8_t*>(buffer.Memory()),
                                         static_cast<uint8_t*>(buffer.Memory()) + 12)),
            (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {9, 9}}));
  EXPECT_EQ(stream->setPosition(stream, 12), 12) << "the end itself is a position";
  EXPECT_EQ(stream->read(stream, nullptr, 4), 0);
  EXPECT_EQ(stream->write(stream, nine, -1), 0);
  EditStream = nullptr;
}

}  // namespace
