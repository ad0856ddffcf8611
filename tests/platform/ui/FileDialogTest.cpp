/*
 * Tests how file dialog filters are parsed, when a default extension is added, and what the save,
 * open and folder dialogs hand over and take back. The fixture points FileDialogHook at a lambda
 * that records each request and returns a preset answer, so Execute and SelectDirectory run
 * without any window. Each test sets `answer` before a call, and then checks both the result and
 * the recorded requests in `asked`.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/ui/FolderDialog.h"
#include "platform/ui/OpenDialog.h"
#include "platform/ui/SaveDialog.h"
#include "platform/core/ScopeGuard.h"

namespace {

TEST(FileDialogFilter, SplitsNamesAndPatterns) {
  // Entries alternate name and pattern list, split on "|". Patterns split on ";" with their spaces
  // trimmed.
  EXPECT_EQ(
      ParseFilter("AVI video file|*.avi|Other video files|*.mpeg;*.mpg|All...|*.*"),
      (std::vector<TFilterEntry>{
          {"AVI video file", {"*.avi"}}, {"Other video files", {"*.mpeg", "*.mpg"}}, {"All...", {"*.*"}}}));
  // A blank pattern after the last ";" is dropped, and so is a trailing name that has no pattern
  // part.
  EXPECT_EQ(ParseFilter("WMT Files|*.asf; *.wma; |Dangling"),
            (std::vector<TFilterEntry>{{"WMT Files", {"*.asf", "*.wma"}}}));
  // Commas separate patterns just as semicolons do.
  EXPECT_EQ(ParseFilter("MIDI Files|*.mid, *.midi, *.rmi"),
            (std::vector<TFilterEntry>{{"MIDI Files", {"*.mid", "*.midi", "*.rmi"}}}));
  EXPECT_TRUE(ParseFilter("").empty());
  // Each entry becomes "name (patterns joined by spaces)", with "*.*" written as "*". A name that
  // already holds its patterns in parentheses still gets them appended again.
  EXPECT_EQ(QtNameFilters(ParseFilter("Sonavox project (*.svj)|*.svj|All|*.*;*.wav")),
            (std::vector<std::string>{"Sonavox project (*.svj) (*.svj)", "All (* *.wav)"}));
}

TEST(FileDialogFilter, DefaultExtensionOnlyWhenNoneWasTyped) {
  struct Case {
    const char* typed;
    const char* ext;
    const char* expected;
  } cases[] = {
      {"/p/song", "svj", "/p/song.svj"},
      {"/p/song", ".svj", "/p/song.svj"},
      {"/p/song.wav", "svj", "/p/song.wav"},
      {"/p.d/song", "svj", "/p.d/song.svj"},
      {"/p/.hidden", "svj", "/p/.hidden.svj"},
      {"/p/song", "", "/p/song"},
      {"song", "wav", "song.wav"},
      {"/p/", "svj", "/p/"},
  };
  // The extension goes on only when the last path part has no dot of its own. A dot in a directory
  // name or a leading dot (".hidden") does not count. A leading dot in `ext` is not doubled, an
  // empty `ext` adds nothing, and a path ending in "/" has no file name to extend.
  for (const Case& c : cases)
    EXPECT_EQ(WithDefaultExt(c.typed, c.ext), c.expected) << c.typed << " + " << c.ext;
}

class FileDialogTest : public testing::Test {
protected:
  // The lambda reads `answer` when it is called, not when it is made, so a test may change it
  // between calls.
  ScopedValue<TFileDialogHook> hook{FileDialogHook, [this](const TFileDialogRequest& request) {
                                      asked.push_back(request);
                                      return answer;
                                    }};
  std::vector<TFileDialogRequest> asked;
  TFileDialogAnswer answer;
};

TEST_F(FileDialogTest, SaveHandsTheSettingsOverAndTakesTheChoiceWithItsExtension) {
  TSaveDialog dialog(nullptr);
  dialog.SetFilter("Sonavox project (*.svj)|*.svj");
  dialog.SetDefaultExt("svj");
  dialog.SetInitialDir("/projects");
  dialog.SetOptions(ofOverwritePrompt);
  dialog.SetFileName("old.svj");

  // Cancelled: Execute returns false and the previous FileName stays, even though the answer
  // carries a path.
  answer = {false, "/projects/x", 1};
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), "old.svj");

  // Accepted with no extension typed, the default "svj" is appended.
  answer = {true, "/projects/dabing", 1};
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), "/projects/dabing.svj");
  // Both calls reached the hook; the first one shows the settings passed over unchanged.
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].kind, fdSave);
  EXPECT_EQ(asked[0].initialDir, "/projects");
  EXPECT_EQ(asked[0].fileName, "old.svj");
  EXPECT_EQ(asked[0].options, ofOverwritePrompt);
  EXPECT_EQ(asked[0].filters.size(), 1u);
}

TEST_F(FileDialogTest, OpenKeepsAnExistingNameWithoutExtensionAndTakesTheFilterChosen) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "sv_open_dialog";
  std::filesystem::create_directories(dir);
  // The file must really exist, because the open dialog leaves an existing name as it is.
  std::ofstream((dir / "README").string()) << "x";
  TOpenDialog dialog(nullptr);
  dialog.SetFilter("WAV files|*.wav|All|*.*");
  dialog.SetDefaultExt("wav");

  // The third answer field is the chosen filter; FilterIndex reports it back as given (2 is
  // "All").
  answer = {true, (dir / "README").string(), 2};
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), (dir / "README").string());
  EXPECT_EQ(dialog.FilterIndex(), 2);
  // "take" does not exist, so it gets the default extension.
  answer = {true, (dir / "take").string(), 1};
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), (dir / "take.wav").string());
  std::filesystem::remove_all(dir);
}

TEST_F(FileDialogTest, FolderDialogStartsAtTheCurrentChoiceAndKeepsItOnCancel) {
  std::string folder = "/opt/app";
  answer = {false, "", 1};
  // The in/out `folder`, not the root "/", is where the dialog starts; on cancel it is left
  // untouched.
  EXPECT_FALSE(SelectDirectory("Cíl", "/", folder));
  EXPECT_EQ(folder, "/opt/app");
  answer = {true, "/home/user", 1};
  EXPECT_TRUE(SelectDirectory("Cíl", "/", folder));
  EXPECT_EQ(folder, "/home/user");
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].kind, fdFolder);
  EXPECT_EQ(asked[0].initialDir, "/opt/app");
  EXPECT_EQ(asked[0].title, "Cíl");
}

}  // namespace
