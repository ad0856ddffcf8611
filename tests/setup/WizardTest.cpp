/*
 * Drives the installer's windows through their pages. TForm2 loads a packed payload, TForm3 runs
 * the wizard and uninstall pages, and TForm6 is the uninstaller form. Form2 and Form3 are globals
 * the fixture creates and deletes for each test. Message boxes, free disk space, the end of the
 * program and the file dialog are replaced by hooks, so runs never block and the tests can read
 * what would have been shown. The tests cover page flow and summary text, the disk space
 * threshold, refused folders, payload load failures, the uninstall page and links handed to a fake
 * opener.
 */
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "library/KrFiles.h"
#include "library/MZDesign.h"
#include "platform/core/ScopeGuard.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Label.h"
#include "platform/ui/Memo.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/Timer.h"
#include "setup/installer/InstForm.h"
#include "setup/installer/wizard.h"
#include "setup/uninstaller/unin.h"
#include "tests/setup/SetupFixture.h"
#include "tests/support/FakeOpener.h"
#include "tests/support/RunProgram.h"

namespace fs = std::filesystem;

namespace {

// Copies the memo's lines into a vector so a whole summary can be compared at once.
std::vector<std::string> MemoLines(const TMemo& memo) {
  std::vector<std::string> lines;
  for (int i = 0; i < memo.Lines().Count(); ++i) lines.push_back(memo.Lines()[i]);
  return lines;
}

// The installer's two windows over a small packed installer, with free space, the end of the
// program and message boxes caught.
class WizardTest : public ::testing::Test {
protected:
  // The message hook records each text and answers IDOK, so no dialog waits. FreeSpace names drive
  // C: and returns freeBytes, which tests change between clicks. EndProgram counts calls instead
  // of ending.
  WizardTest() : dest(fixture.dir.file("Apps/p")) {
    Application->MessageBoxHook = [this](const std::string& text, const std::string&, uint32_t) {
      messages.push_back(text);
      return IDOK;
    };
    Form2 = new TForm2(nullptr);
    Form3 = new TForm3(nullptr);
    Form3->FreeSpace = [this](const std::string&, std::string* mount) {
      if (mount) *mount = "C:";
      return freeBytes;
    };
    Form3->EndProgram = [this] { ++ended; };
  }
  // The globals are set back to null after deletion, so nothing later can reach a freed form.
  ~WizardTest() override {
    delete Form3;
    delete Form2;
    Form3 = nullptr;
    Form2 = nullptr;
    Application->MessageBoxHook = nullptr;
    SetHomeDir("");
  }
  // Finds a control by its component name and clicks it. A missing name fails the test and only
  // returns from this helper.
  void Click(const std::string& name) {
    auto* button = dynamic_cast<TControl*>(Form3->FindComponent(name));
    ASSERT_NE(button, nullptr) << name;
    button->Click();
  }
  // The captions text sets summaryHeading to Start!, and the single link makes a launcher for the
  // manual.
  void LoadSmallInstaller() {
    TPayloadContents contents = SetupFixture::BasicContents();
    contents.texts[sbWelcome] = {true, 0xFFFFFF, "{\\rtf1 Welcome mailto:a@b}"};
    contents.texts[sbCaptions] = {true, 0xC0C0C0, "{\\rtf1 summaryHeading.Caption=Start!\\par}"};
    contents.links = {"\\DOC\\MANUAL\\manual.htm=Manual"};
    fixture.AddFile(contents, "\\doc\\manual\\manual.htm", "<html>");
    ASSERT_TRUE(Form2->LoadPayload(fixture.Pack(contents), false));
  }

  SetupFixture fixture;
  std::string dest;
  int64_t freeBytes = 500000000;
  int ended = 0;
  std::vector<std::string> messages;
};

}  // namespace

// After leading blanks the first letter must be u in either case, so " U" and "uninstall" pass.
// "/u", blanks only and an empty string fail.
TEST(UninstallParameterTest, AULetterAfterBlanksSelectsTheUninstallMode) {
  for (const char* parameter : {"u", " U", "uninstall", "  Ux"})
    EXPECT_TRUE(IsUninstallParameter(parameter)) << parameter;
  for (const char* parameter : {"", "/u", "x", "STORE", "   "})
    EXPECT_FALSE(IsUninstallParameter(parameter)) << parameter;
}

TEST_F(WizardTest, RunsFromWelcomeToFinishAndInstalls) {
  LoadSmallInstaller();
  EXPECT_EQ(Form3->Product(), "p");
  auto* heading = dynamic_cast<TLabel*>(Form3->FindComponent("summaryHeading"));
  EXPECT_EQ(heading->Caption(), "Start!");  // the payload's caption lines
  Form3->Show();
  EXPECT_EQ(Form3->ActivePage(), pgWelcome);
  // The default destination is the product folder p under the program-files folder.
  EXPECT_EQ(Form3->SFolder->Text(), TSystemDirs().ProgramFilesDir() + "/p");
  Form3->SFolder->SetText(dest);
  Click("welcomeNext");
  EXPECT_EQ(Form3->ActivePage(), pgDestination);
  EXPECT_TRUE(Form3->SpeedButton8->Enabled());
  Click("SpeedButton8");
  // Clearing the start-menu box this way acts like a click on a ticked box, and the box stays
  // ticked.
  Form3->IcoToStart->SetChecked(false);  // as a click on the ticked box does
  EXPECT_TRUE(Form3->IcoToStart->Checked());
  Click("optionsNext");
  EXPECT_EQ(Form3->ActivePage(), pgSummary);
  // 500000000 free bytes are shown as 500 MB. The start-menu icons remain yes and the desktop
  // icons are still no.
  EXPECT_EQ(MemoLines(*Form3->Memo2),
            (std::vector<std::string>{"Install to drive: [C:] - 500 MB free ", "Base directory: " + dest, "",
                                      "Icons to menu START : yes", "Icons at desktop    : no"}));
  // Going back and ticking the desktop box shows that the summary is rebuilt on each visit.
  Click("summaryBack");
  Form3->IcoToDesktop->SetChecked(true);
  Click("optionsNext");
  EXPECT_EQ(MemoLines(*Form3->Memo2).back(), "Icons at desktop    : yes");
  Form3->IcoToDesktop->SetChecked(false);

  std::string home = fixture.dir.file("home");
  fs::create_directories(home);
  std::string oldHome = getenv("HOME");
  // HOME points at the temporary home only for the install click, so the launchers land there. It
  // is restored right after.
  setenv("HOME", home.c_str(), 1);
  Click("SpeedButton14");
  setenv("HOME", oldHome.c_str(), 1);
  EXPECT_EQ(Form3->ActivePage(), pgFinish);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(ReadFileBytes(dest + "/doc/manual/manual.htm"), "<html>");
  EXPECT_TRUE(fs::exists(dest + "/bin/config/Install.log"));
  EXPECT_EQ(Form3->ManualPath(), dest + "/doc/manual/manual.htm");
  EXPECT_FALSE(Form3->SpeedButton14->Enabled());
  Form3->opendoc->SetChecked(false);
  // With the manual box cleared, finishing opens nothing and ends the program exactly once.
  Click("SpeedButton17");
  EXPECT_EQ(ended, 1);
}

// The threshold is 100000000 bytes. One byte less shows 99 MB, marks the disk full and disables
// Next. Exactly 100000000 shows 100 MB and enables it.
TEST_F(WizardTest, TheDiskTestNeedsAHundredMegabytes) {
  Form3->SFolder->SetText(dest);
  freeBytes = 99999999;
  Click("welcomeNext");
  EXPECT_EQ(Form3->diskinfo->Caption(), "Disk [C:]:   Free space - 99 MB  !!!Disk is full!!!");
  EXPECT_FALSE(Form3->SpeedButton8->Enabled());
  freeBytes = 100000000;
  Click("destinationBack");
  Click("welcomeNext");
  EXPECT_EQ(Form3->diskinfo->Caption(), "Disk [C:]:   Free space - 100 MB");
  EXPECT_TRUE(Form3->SpeedButton8->Enabled());
}

TEST_F(WizardTest, AFolderOnAFullDiskIsNotKept) {
  const std::string full = fixture.dir.file("full");
  fs::create_directories(full);
  // The scoped hook makes the file dialog answer with the full folder for this test only.
  const ScopedValue<TFileDialogHook> fullDisk(FileDialogHook, [&full](const TFileDialogRequest&) {
    return TFileDialogAnswer{true, full + "/", 1};
  });
  Click("welcomeNext");
  std::string before = Form3->SFolder->Text();
  freeBytes = 5000000;
  // With 5000000 bytes free, the chosen folder is not kept and Next goes disabled.
  Form3->SFolderBtn1->Click();
  EXPECT_EQ(Form3->SFolder->Text(), before);
  EXPECT_FALSE(Form3->SpeedButton8->Enabled());
  freeBytes = 500000000;
  Form3->SFolderBtn1->Click();
  // The kept folder is the chosen path plus /bramblet, the product folder name when no payload is
  // loaded.
  EXPECT_EQ(Form3->SFolder->Text(), full + "/bramblet");
  EXPECT_EQ(Form3->InstallFolder(), full + "/bramblet");
  EXPECT_TRUE(Form3->SpeedButton8->Enabled());
}

// The chosen folder is installed into as it stands, or refused with the reason; the path
// cleaning never moves the installation elsewhere.
TEST_F(WizardTest, AChosenFolderThePathRulesWouldChangeIsRefused) {
  struct Case {
    std::string name, reason;
  } cases[] = {
      {"h[1]", "bracket"},
      {"a\\b", "backslash"},
      {"two\nlines", "control character"},
      {"caf\xEF\xBF\xBD", "cannot be found"},  // how a name that is not UTF-8 comes back
  };
  Click("welcomeNext");
  const std::string before = Form3->SFolder->Text();
  for (const Case& c : cases) {
    std::string chosen = fixture.dir.file(c.name);
    if (c.reason != "cannot be found") fs::create_directories(chosen);
    const ScopedValue<TFileDialogHook> dialog(FileDialogHook, [&chosen](const TFileDialogRequest&) {
      return TFileDialogAnswer{true, chosen, 1};
    });
    messages.clear();
    Form3->SFolderBtn1->Click();
    ASSERT_EQ(messages.size(), 1u) << c.name;
    EXPECT_NE(messages[0].find(c.reason), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find(chosen), std::string::npos) << messages[0];
    EXPECT_EQ(Form3->SFolder->Text(), before) << c.name;
  }
}

// The default folder below the home folder is checked like a chosen one: a home folder whose
// name the path rules would change, or that is not UTF-8, is refused with the reason, never
// installed into under another name.
TEST_F(WizardTest, ADefaultFolderThePathRulesWouldChangeIsRefused) {
  LoadSmallInstaller();
  struct Case {
    std::string home, reason;
  } cases[] = {{"h[1]", "bracket"}, {"a\\b", "backslash"}, {"caf\xE9", "not UTF-8"}};
  for (const Case& c : cases) {
    const std::string home = fixture.dir.file(c.home);
    fs::create_directories(home);
    // Each case swaps in a home folder and calls FormShow again so the default folder is
    // recomputed from it.
    Form3->SetSystemDirs(TSystemDirs(
        [&home](const std::string& name) -> std::optional<std::string> {
          if (name == "HOME") return home;
          return std::nullopt;
        },
        false));
    Form3->FormShow();
    messages.clear();
    Click("welcomeNext");
    ASSERT_EQ(messages.size(), 1u) << c.home;
    EXPECT_NE(messages[0].find(c.reason), std::string::npos) << messages[0];
    EXPECT_FALSE(Form3->SpeedButton8->Enabled()) << c.home;
  }
  // Only the three homes and the fixture's own entries may exist afterwards, showing nothing was
  // created under a changed name.
  std::vector<std::string> made;
  for (const auto& entry : fs::directory_iterator(fixture.dir.path()))
    made.push_back(entry.path().filename());
  std::sort(made.begin(), made.end());
  EXPECT_EQ(made, (std::vector<std::string>{"a\\b", "caf\xE9", "h[1]", "setup", "src", "stub"}));
}

// Each of the four pages' cancel buttons ends the program once, for four in all.
TEST_F(WizardTest, StornoEndsTheProgramFromEveryPage) {
  for (const char* cancel : {"welcomeCancel", "destinationCancel", "optionsCancel", "summaryCancel"})
    Click(cancel);
  EXPECT_EQ(ended, 4);
}

// 2000 bytes of the same character are not a payload, so the load fails with one message.
TEST_F(WizardTest, AnInstallerThatIsDamagedSaysSoAndEnds) {
  WriteFileBytes(fixture.dir.file("bad"), std::string(2000, 'x'));
  EXPECT_FALSE(Form2->LoadPayload(fixture.dir.file("bad"), false));
  EXPECT_EQ(messages, (std::vector<std::string>{"Invalid file type"}));
}

// The packed installer is made execute-only for its owner, so opening it for reading fails. The
// message names the file and the reason.
TEST_F(WizardTest, AnInstallerThatMayRunButNotBeReadSaysWhyAndEnds) {
  if (geteuid() == 0) GTEST_SKIP() << "the superuser reads any file";
  LoadSmallInstaller();
  fs::permissions(fixture.dir.file("setup"), fs::perms::owner_exec);
  messages.clear();
  EXPECT_FALSE(Form2->LoadPayload(fixture.dir.file("setup"), false));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(fixture.dir.file("setup")), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("Permission denied"), std::string::npos) << messages[0];
}

// A first parameter of " u" selects the uninstall mode. The timer disables itself on its first
// tick, and with no log a single message names the expected config folder.
TEST_F(WizardTest, TheStartUpTimerChoosesTheUninstallModeOnTheFirstTick) {
  Form2->FirstParameter = [] { return std::string(" u"); };
  Form3->ProgramFolder = fixture.dir.file("nowhere/bin/");
  Form2->Timer1->Timer();
  EXPECT_FALSE(Form2->Timer1->Enabled());
  ASSERT_EQ(messages.size(), 1u);  // no log: said, then the program ends
  EXPECT_NE(messages[0].find("nowhere/bin/config"), std::string::npos);
}

// Installs with the start-menu box cleared without a click, so no launchers reach the real menu. A
// second TForm3 then uninstalls from dest/bin/.
TEST_F(WizardTest, TheUninstallPageKeepsItsErrorsInView) {
  LoadSmallInstaller();
  Form3->Show();
  Form3->SFolder->SetText(dest);
  Click("welcomeNext");
  Click("SpeedButton8");
  Form3->IcoToStart->SetCheckedWithoutClick(false);  // no launchers in the real menu
  Click("optionsNext");
  Click("SpeedButton14");
  ASSERT_TRUE(fs::exists(dest + "/doc/manual/manual.htm"));

  TForm3 mode(nullptr);
  mode.EndProgram = [this] { ++ended; };
  mode.ProgramFolder = dest + "/bin/";
  ASSERT_TRUE(mode.StartUninstall());
  EXPECT_EQ(mode.ActivePage(), pgUninstall);
  EXPECT_EQ(mode.undir->Caption(), dest);
  EXPECT_EQ(mode.Product(), "bramblet");
  // After the uninstall, doc is gone, but the install folder keeps the log and so cannot be
  // removed.
  mode.SpeedButton18Click(nullptr);
  EXPECT_FALSE(fs::exists(dest + "/doc"));
  // The log stays, so the install folder cannot go: the page says so and waits to be closed.
  EXPECT_NE(mode.unrx->PlainText().find("Err:[39] " + dest + " >ERROR"), std::string::npos)
      << mode.unrx->PlainText();
  // The close button shows and the program has not ended, leaving the error lines readable.
  EXPECT_TRUE(mode.closeUninstall->Visible());
  EXPECT_EQ(ended, 0);
}

// Records message texts on top of the fake opener, which keeps the arguments it was given.
class WizardLinkTest : public FakeOpener {
protected:
  WizardLinkTest() {
    Application->MessageBoxHook = [this](const std::string& text, const std::string&, uint32_t) {
      messages.push_back(text);
      return IDOK;
    };
  }
  ~WizardLinkTest() override { Application->MessageBoxHook = nullptr; }
  std::vector<std::string> messages;
};

TEST_F(WizardLinkTest, OnlyAnExactMailtoGoesToMail) {
  TForm3 wizard(nullptr);
  // The capitalised form reaches the opener unchanged. The arguments file is removed before the
  // next click so only that click's arguments are read.
  wizard.RichEdit1URLClick(nullptr, "MAILTO:a@b");
  EXPECT_EQ(ArgumentsReceived(), (std::vector<std::string>{"MAILTO:a@b"}));
  fs::remove(dir.file("xdg-open.args"));
  wizard.RichEdit1URLClick(nullptr, "mailto:a@b");
  // The lower-case form reaches the opener with a blank inserted after the colon, so it is not
  // handed over as it was written.
  EXPECT_EQ(ArgumentsReceived(), (std::vector<std::string>{"mailto: a@b"}));
}

// The finish page asks for the manual and the program ends at once: the opener must outlive the
// program, however long it takes to hand the file over.
TEST_F(WizardLinkTest, TheOpenerOutlivesTheProgramThatStartedIt) {
  // The fake opener answers after half a second, and the program that opens the file and ends at
  // once must exit with status 0 while the opener still receives the path.
  AnswerAfter("0.5");
  std::optional<ProgramResult> run = RunProgram({SV_OPEN_AND_END, "/opt/p/doc/manual/manual.htm"});
  ASSERT_TRUE(run);
  EXPECT_EQ(run->exitStatus, 0);
  EXPECT_EQ(ArgumentsReceived(), (std::vector<std::string>{"/opt/p/doc/manual/manual.htm"}));
}

// A failure is the opener's answer only within its first seconds: a browser that ends with an
// error long after the page opened is no failure to open it.
TEST_F(WizardLinkTest, OnlyAnEarlyFailureOfTheOpenerIsTold) {
  TForm3 wizard(nullptr);
  // The opener fails with status 4 at once, and its failure must be told in one message within the
  // five-second wait.
  FailWith(4);
  wizard.RichEdit1URLClick(nullptr, "https://a.example/");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.empty(); }, 5000));
  EXPECT_EQ(messages, std::vector<std::string>{
                          "Cannot open \"https://a.example/\": the program that opens it failed."});
  messages.clear();
  // This time the opener answers only after 3.5 seconds. It still receives the address within the
  // 4.5-second wait, but no message is shown.
  AnswerAfter("3.5");
  wizard.RichEdit1URLClick(nullptr, "https://a.example/");
  QTest::qWait(4500);
  EXPECT_FALSE(ArgumentsReceived().empty());
  EXPECT_TRUE(messages.empty());
}

TEST(UninstallerFormTest, WithoutALogItSaysSoAndCannotStart) {
  TempDir dir;
  // TForm6 is given a program folder and a registry file. No log exists under the program folder.
  TForm6 form(nullptr, dir.file("bin/"), dir.file("registry.ini"));
  EXPECT_FALSE(form.LogFound());
  // With no log, the label keeps its design caption, the start button is disabled, and clicking it
  // anyway leaves cb1 unticked.
  EXPECT_EQ(form.Label1->Caption(), "Label1");
  EXPECT_FALSE(form.SpeedButton2->Enabled());
  form.SpeedButton2Click(nullptr);
  EXPECT_FALSE(form.cb1->Checked());
}
