/*
 * Round-trips the main window's caption dictionary: StoreCaptsTo writes each named component's
 * texts as Name.Property=value lines ending in CRLF, and LoadCaptsFrom applies an edited copy to a
 * freshly built window. The first window lives in its own block, so it is destroyed before the
 * file is read back.
 */
#include <gtest/gtest.h>

#include "library/KrFiles.h"
#include "library/MZDesign.h"
#include "library/STOREPROP.h"
#include "platform/ui/MenuItem.h"
#include "studio/forms/usonavox.h"
#include "tests/support/TempDir.h"

// The main window's dictionary: written with the built-in texts, and an edited copy changes
// them at the next start.
TEST(MainWindow, CaptionDictionaryReplacesTheTexts) {
  TempDir dir;
  std::string file = dir.file("Sonavox.cap");
  {
    TSonavox window(nullptr);
    EXPECT_EQ(CaptionFileName(&window, ""), selfdir() + "Sonavox.cap");
    StoreCaptsTo("Store", &window, file);
  }
  std::string text = ReadFileBytes(file);
  EXPECT_NE(text.find("AlphaButton2.Caption=Projekt\r\nAlphaButton2.Hint=Projekt\r\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("Save1.Caption=Uložit\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("pntop."), std::string::npos) << "the shaded panel carries no text";
  EXPECT_EQ(text.find("AlphaButton2.Caption=>"), std::string::npos) << "a strip's button of the same name";

  // The file also tries to rename Save1; the checks below show that loading sets texts while the
  // component keeps its name.
  WriteFileBytes(file, "AlphaButton2.Caption=Project\r\nSave1.Caption=Save\r\nSave1.Name=Other\r\n");
  TSonavox window(nullptr);
  LoadCaptsFrom(&window, file);
  EXPECT_EQ(window.AlphaButton2->Caption(), "Project");
  EXPECT_EQ(window.Save1->Caption(), "Save");
  EXPECT_EQ(window.Save1->Name(), "Save1");
}
