/*
 * Tests a caption dictionary that turns a form's texts into "Name.Property=value" lines and back.
 * getcomp collects Caption and Hint pairs from the form's components, setcomp applies such lines
 * to them, and StoreCaptsTo and LoadCaptsFrom carry the same lines through a file. Each test
 * builds a fresh CaptionForm, whose components cover the cases that are collected, left out or
 * applied.
 */
#include <gtest/gtest.h>

#include "library/ColorPanel.h"
#include "library/MZControl.h"
#include "library/MZDesign.h"
#include "library/STOREPROP.h"
#include "platform/core/Paths.h"
#include "platform/core/StringList.h"
#include "platform/ui/Action.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/Panel.h"
#include "tests/support/gui/NamedComponent.h"
#include "tests/support/TempDir.h"

namespace {

// A window with one of each kind the dictionary collects, skips or leaves to an action.
struct CaptionForm {
  CaptionForm() {
    form.SetName("Form1");
    MakeNamed<TLabel>(&form, "Label1", "PAN");
    MakeNamed<TMenuItem>(&form, "N1", "-");
    MakeNamed<TMenuItem>(&form, "File1", "&File");
    MakeNamed<TMenuItem>(&form, "Play1", "Přehrávání")->SetHint("Hraje stopy");
    // The action keeps its own caption and hint, and Button1 below takes it with an empty caption;
    // only Action1 shows up in the collected lines.
    action = MakeNamed<TAction>(&form, "Action1", "Uložit");
    action->SetHint("Uloží projekt");
    MakeNamed<TButton>(&form, "Button1", "")->SetAction(action);
    MakeNamed<TButton>(&form, "Button2", "OK");
    MakeNamed<TPanel>(&form, "Panel1", " ");
    colorPanel = MakeNamed<TColorPanel>(&form, "ColorPanel1", "Barva");
    // A panel with no name: neither it nor Hidden1 under it is collected.
    TPanel* nameless = MakeNamed<TPanel>(&form, "", "Frame");
    MakeNamed<TLabel>(nameless, "Hidden1", "Hidden");
    TPanel* frame = MakeNamed<TPanel>(&form, "Frame1", "Rámeček");
    deep = MakeNamed<TLabel>(frame, "Deep1", "Deep");
    // A second Label1 under Frame1; Label("Label1") and the expected lines refer to the form's own
    // one, captioned PAN.
    MakeNamed<TLabel>(frame, "Label1", "Frame's own");
    MakeNamed<TAlphaButton>(&form, "AlphaButton1", "-x");
    MakeNamed<TLabel>(&form, "Label3", ",x");
    MakeNamed<TMZPanel>(&form, "MZPanel1", "Skin");
    // Edit1 has a Text, not a Caption: it is not collected, but an "EDIT1.text" line still sets
    // it.
    edit = new TEdit(&form);
    edit->SetName("Edit1");
    edit->SetText("abc");
  }

  TLabel& Label(const std::string& name) { return *dynamic_cast<TLabel*>(form.FindComponent(name)); }
  TControl& Control(const std::string& name) { return *dynamic_cast<TControl*>(form.FindComponent(name)); }

  TForm form{nullptr};
  TAction* action;
  TColorPanel* colorPanel;
  TLabel* deep;
  TEdit* edit;
};

// The order is kept, which matters because only the first line for a key is applied.
TStringList Lines(std::initializer_list<const char*> texts) {
  TStringList lines;
  for (const char* text : texts) lines.Add(text);
  return lines;
}

TEST(CaptionDictionary, CollectsTextsInOwnerOrder) {
  CaptionForm fixture;
  TStringList lines;
  // Two lines per collected component, Caption then Hint, with the Hint empty when unset. Left out
  // are the "-" separator, "&File", the empty-captioned button, the blank panel, the nameless
  // panel and its child, Label3 with its leading comma, MZPanel1 and Edit1, while "-x" is kept.
  getcomp(&fixture.form, lines);
  EXPECT_EQ(lines.Text(),
            "Label1.Caption=PAN\r\nLabel1.Hint=\r\n"
            "Play1.Caption=Přehrávání\r\nPlay1.Hint=Hraje stopy\r\n"
            "Action1.Caption=Uložit\r\nAction1.Hint=Uloží projekt\r\n"
            "Button2.Caption=OK\r\nButton2.Hint=\r\n"
            "ColorPanel1.Caption=Barva\r\nColorPanel1.Hint=\r\n"
            "Frame1.Caption=Rámeček\r\nFrame1.Hint=\r\n"
            "Deep1.Caption=Deep\r\nDeep1.Hint=\r\n"
            "AlphaButton1.Caption=-x\r\nAlphaButton1.Hint=\r\n");
}

TEST(CaptionDictionary, AppliesFirstValueOfAKeyToDirectlyOwnedTextsOnly) {
  CaptionForm fixture;
  TColor color = fixture.colorPanel->Color();
  // Keys ignore case and split at the first '=', so "Button2.hint=a=b" sets the hint to "a=b".
  // Non-text properties (Color, Name, Unknown) are ignored, as are lines with no name, no property
  // or no '='.
  setcomp(&fixture.form,
          Lines({"label1.CAPTION=First", "Label1.Caption=Second", "Deep1.Caption=Changed",
                 "ColorPanel1.Color=255", "ColorPanel1.Name=Other", "Label1.Unknown=x", "no equals sign",
                 "Label3", "=x", ".Caption=y", "Button2.hint=a=b", "EDIT1.text=new", "Play1.Caption=Play",
                 "Action1.Hint=Saves", "AlphaButton1.caption=Fade"}));
  EXPECT_EQ(fixture.Label("Label1").Caption(), "First");
  // Deep1 is collected but lives under Frame1, so its line is not applied.
  EXPECT_EQ(fixture.deep->Caption(), "Deep");
  EXPECT_EQ(fixture.colorPanel->Color(), color);
  EXPECT_EQ(fixture.colorPanel->Name(), "ColorPanel1");
  EXPECT_EQ(fixture.Label("Label3").Caption(), ",x");
  EXPECT_EQ(fixture.Control("Button2").Hint(), "a=b");
  EXPECT_EQ(fixture.edit->Text(), "new");
  EXPECT_EQ(dynamic_cast<TMenuItem*>(fixture.form.FindComponent("Play1"))->Caption(), "Play");
  EXPECT_EQ(fixture.action->Hint(), "Saves");
  EXPECT_EQ(fixture.Control("AlphaButton1").Caption(), "Fade");
}

TEST(CaptionDictionary, FileRoundTripKeepsCzechTexts) {
  TempDir dir;
  std::string file = dir.file("Form1.cap");
  CaptionForm stored;
  // The mode is matched without regard to case: "STOREX" writes nothing, while "store" writes the
  // file.
  StoreCaptsTo("STOREX", &stored.form, file);
  EXPECT_FALSE(FileExists(file));
  StoreCaptsTo("store", &stored.form, file);
  std::string bytes = ReadFileBytes(file);
  // The file holds the texts as UTF-8 with CRLF line ends.
  EXPECT_NE(bytes.find("Play1.Caption=Přehrávání\r\nPlay1.Hint=Hraje stopy\r\n"), std::string::npos);

  CaptionForm loaded;
  // The captions are changed first so the load has something to restore.
  loaded.Label("Label1").SetCaption("x");
  dynamic_cast<TMenuItem*>(loaded.form.FindComponent("Play1"))->SetCaption("y");
  LoadCaptsFrom(&loaded.form, file);
  EXPECT_EQ(loaded.Label("Label1").Caption(), "PAN");
  EXPECT_EQ(dynamic_cast<TMenuItem*>(loaded.form.FindComponent("Play1"))->Caption(), "Přehrávání");

  // A missing file leaves the captions as they were.
  LoadCaptsFrom(&loaded.form, dir.file("absent.cap"));
  EXPECT_EQ(loaded.Label("Label1").Caption(), "PAN");
}

TEST(CaptionDictionary, FileThatIsNotUtf8IsReadAsCodePage1250) {
  TempDir dir;
  // These bytes are not valid UTF-8; the expected captions are what they read as under code page
  // 1250.
  WriteFileBytes(dir.file("old.cap"),
                 "Label1.Caption=P\xF8"
                 "ehr\xE1v\xE1n\xED\r\nButton2.Hint=\x8A\xE9\xF8\r\n");
  CaptionForm fixture;
  LoadCaptsFrom(&fixture.form, dir.file("old.cap"));
  EXPECT_EQ(fixture.Label("Label1").Caption(), "Přehrávání");
  EXPECT_EQ(fixture.Control("Button2").Hint(), "Šéř");
}

TEST(CaptionDictionary, UnwritableFileIsReportedAndTheProgramGoesOn) {
  TempDir dir;
  WriteFileBytes(dir.file("plain"), "x");
  CaptionForm fixture;
  testing::internal::CaptureStderr();
  // The target lies under a regular file, so it cannot be written; the error goes to stderr and no
  // exception escapes.
  EXPECT_NO_THROW(StoreCaptsTo("STORE", &fixture.form, dir.file("plain/Form1.cap")));
  // Loading from a folder instead of a file must not throw either.
  EXPECT_NO_THROW(LoadCaptsFrom(&fixture.form, dir.path()));
  std::string report = testing::internal::GetCapturedStderr();
  // The report names the path that failed.
  EXPECT_NE(report.find(dir.file("plain/Form1.cap")), std::string::npos) << report;
}

}  // namespace
