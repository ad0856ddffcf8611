#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "library/compStrm.h"
#include "platform/core/Exception.h"
#include "platform/core/MemoryStream.h"
#include "platform/core/ScopeGuard.h"
#include "platform/ui/Application.h"
#include "tests/library/skin/SkinFixture.h"
#include "tests/support/TempDir.h"

namespace {

// A picture whose every pixel tells its place, so a shifted or flipped copy fails.
std::unique_ptr<TBitmap> Pattern(int w, int h, int seed) {
  auto b = std::make_unique<TBitmap>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b->Canvas().SetPixels(x, y, RGB(x * 7 + seed, y * 11, (x ^ y) + seed));
  return b;
}

// A form holding a skinned panel with two skinned buttons, and three designers. The values
// come from seed, so a layout built with another seed differs in every field.
struct SkinLayout {
  TForm* form = new TForm(nullptr);
  TMZPanel* panel = new TMZPanel(form);
  TAlphaButton* play = new TAlphaButton(form);
  TAlphaButton* stop = new TAlphaButton(form);
  TMButtonDesigner* designers[3] = {new TMButtonDesigner(form), new TMButtonDesigner(form),
                                    new TMButtonDesigner(form)};

  explicit SkinLayout(int seed, bool upperCaseNames = false) {
    auto name = [&](std::string n) {
      if (upperCaseNames)
        for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      return n;
    };
    panel->SetName(name("Skin"));
    panel->SetParent(form);
    panel->SetBounds(seed, seed + 1, 200 + seed, 100 + seed);
    panel->SetColor(RGB(seed, 2 * seed, 3 * seed));
    panel->Setbmp(*Pattern(30 + seed, 20 + seed, seed));
    play->SetName(name("Play"));
    stop->SetName(name("Stop"));
    for (TAlphaButton* b : {play, stop}) b->SetParent(panel);
    play->SetBounds(seed + 10, seed + 5, 32, 32);
    stop->SetBounds(seed + 60, seed + 7, 32, 32);
    play->setGlyph(*Pattern(6 + seed % 3, 5, seed));
    const char* names[] = {"dPlay", "dStop", "dPanel"};
    for (int i = 0; i < 3; ++i) {
      TMButtonDesigner* d = designers[i];
      int v = seed + 10 * i;
      d->SetName(name(names[i]));
      d->setInt(DesignerInt::GlyphX, v);
      d->setInt(DesignerInt::TextY, v + 1);
      d->setColor(DesignerColor::TextDown, RGB(v, 0, 0));
      d->SetAppFlt(static_cast<TAppFltS>((FltBkg | FltImage) >> (seed % 2)));
      d->SetAlignment(seed % 2 ? taRightJustify : taCenter);
      d->FilterUp().setInt(FilterInt::ReliefDir, v + 2);
      d->FilterDis().setBool(FilterBool::Enabled, seed % 2 == 0);
      d->SetBitmap(DesignerBitmap::Image, *Pattern(12, 10, v));
      d->SetBitmap(DesignerBitmap::ImageDn, *Pattern(12, 10, v + 1));
    }
    designers[0]->SetBitmap(DesignerBitmap::AlphaMask, *CoreMask(20 + seed % 3));
    play->SetDsg(designers[0]);
  }
  ~SkinLayout() { delete form; }
};

std::string Bytes(TMemoryStream& s) { return std::string(static_cast<const char*>(s.Memory()), s.GetSize()); }

std::string RecordOf(TMZDesigner& d) {
  TMemoryStream s;
  d.SaveToStream(s);
  return Bytes(s);
}

// One compressed block holding plain.
std::string Block(const std::string& plain) {
  TMemoryStream source, block;
  source.WriteBuffer(plain.data(), static_cast<int32_t>(plain.size()));
  AddToCStream(&source, &block);
  return Bytes(block);
}

// The records of a skin file: each block's plain bytes, and where the blocks end.
struct Blocks {
  std::vector<std::string> plain;
  std::vector<int64_t> ends;
};
Blocks ReadBlocks(const std::string& file) {
  TMemoryStream s;
  s.WriteBuffer(file.data(), static_cast<int32_t>(file.size()));
  s.SetPosition(4);
  Blocks blocks;
  TMemoryStream record;
  while (int64_t end = ReadPacket(&s, &record)) {
    blocks.plain.push_back(Bytes(record));
    blocks.ends.push_back(end);
  }
  return blocks;
}

TPoint Place(const TControl* c) { return {c->Left(), c->Top()}; }

const std::string kMagic = "\xBE\xDA\x17\x11";

// Captures the message boxes shown while it lives.
struct MessageLog {
  std::vector<std::string> texts;
  std::function<void()> onMessage;
  const ScopedValue<TMessageBoxHook> hook{Application->MessageBoxHook,
                                          [this](const std::string& text, const std::string&, uint32_t) {
                                            texts.push_back(text);
                                            if (onMessage) onMessage();
                                            return IDOK;
                                          }};
};

struct SkinFileTest : testing::Test {
  TempDir dir;
  std::string path = dir.file("look.skin");
  std::string Save(SkinLayout& layout) {
    layout.panel->SetSkin(path);
    layout.panel->setskinMode(SKSave);
    EXPECT_EQ(layout.panel->SkinMode(), skOK);
    return ReadFileBytes(path);
  }
};

TEST_F(SkinFileTest, SavesMagicAndABlockPerRecordAndLoadsBackIntoAFreshLayout) {
  SkinLayout source(7);
  const std::string file = Save(source);
  ASSERT_EQ(file.substr(0, 4), kMagic);
  Blocks blocks = ReadBlocks(file);
  ASSERT_EQ(blocks.plain.size(), 6u);  // panel, two buttons, three designers
  EXPECT_EQ(blocks.ends.back(), static_cast<int64_t>(file.size()));
  // A control record starts with the 256-byte name field, then the bounds.
  const std::string& play = blocks.plain[1];
  EXPECT_EQ(play[0], 4);
  EXPECT_EQ(play.substr(1, 4), "Play");
  EXPECT_EQ(play.substr(5, 251), std::string(251, '\0'));
  int32_t left;
  std::memcpy(&left, play.data() + 256, 4);
  EXPECT_EQ(left, source.play->Left());
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

  // Names match whatever their case.
  SkinLayout target(2, true);
  target.panel->SetSkin(path);
  target.panel->setskinMode(SKLoad);
  EXPECT_EQ(target.panel->SkinMode(), skOK);
  EXPECT_EQ(target.panel->BoundsRect(), source.panel->BoundsRect());
  EXPECT_EQ(target.panel->Color(), source.panel->Color());
  EXPECT_EQ(target.panel->Bitmap().Image(), source.panel->Bitmap().Image());
  for (auto [from, to] : {std::pair{source.play, target.play}, std::pair{source.stop, target.stop}}) {
    EXPECT_EQ(to->BoundsRect(), from->BoundsRect()) << from->Name();
    EXPECT_EQ(to->Glyph().Image(), from->Glyph().Image()) << from->Name();
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(RecordOf(*target.designers[i]), RecordOf(*source.designers[i])) << i;
  EXPECT_EQ(target.designers[0]->FilterUp().ReliefDir(), 9);
  // The button took its designer's new mask.
  EXPECT_EQ(target.play->Width(), source.designers[0]->AlphaMask().Width());
}

TEST_F(SkinFileTest, ARecordNamingNothingIsSkippedAndTheNextApplied) {
  SkinLayout source(7);
  Save(source);
  SkinLayout target(2);
  delete target.stop;
  target.panel->SetSkin(path);
  target.panel->setskinMode(SKLoad);
  EXPECT_EQ(target.panel->SkinMode(), skOK);
  EXPECT_EQ(RecordOf(*target.designers[0]), RecordOf(*source.designers[0]));
}

// Damaged files: what is applied, the mode, and whether "Skin Eror" is shown.
TEST_F(SkinFileTest, DamagedFilesApplyNothingOfABrokenRecord) {
  SkinLayout source(7);
  const std::string good = Save(source);
  const Blocks blocks = ReadBlocks(good);
  const int64_t panelEnd = blocks.ends[0], playEnd = blocks.ends[1];
  std::string hugeBmp = blocks.plain[0];
  const uint32_t huge = 100000;
  std::memcpy(&hugeBmp[20 + 18], &huge, 4);  // the panel bitmap's width and height
  std::memcpy(&hugeBmp[20 + 22], &huge, 4);
  // Bounds that would ask for a back buffer of gigabytes: the panel's, then a button's.
  std::string hugePanel = blocks.plain[0];
  const uint32_t wide = 60000;
  std::memcpy(&hugePanel[8], &wide, 4);
  std::memcpy(&hugePanel[12], &wide, 4);
  std::string hugeButton = blocks.plain[1];
  std::memcpy(&hugeButton[256 + 16 + 8], &wide, 4);

  struct Case {
    const char* what;
    std::string bytes;  // empty: no file at all
    bool panelApplied, playApplied, message;
  } cases[] = {
      {"missing file", "", false, false, false},
      {"wrong magic", "\xBE\xDA\x17\x12" + good.substr(4), false, false, false},
      {"magic only", kMagic, false, false, true},
      {"damaged first block", kMagic + std::string(40, '\x37'), false, false, true},
      {"short panel record", kMagic + Block(blocks.plain[0].substr(0, 18)), false, false, true},
      {"panel bitmap of 100000 x 100000", kMagic + Block(hugeBmp), false, false, true},
      {"panel of 60000 x 60000", kMagic + Block(hugePanel), false, false, true},
      {"button 60000 wide", good.substr(0, panelEnd) + Block(hugeButton), true, false, true},
      {"short control record", good.substr(0, panelEnd) + Block(blocks.plain[1].substr(0, 270)), true, false,
       true},
      {"truncated later block", good.substr(0, playEnd + 40), true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(path);
    if (!c.bytes.empty()) WriteFileBytes(path, c.bytes);
    SkinLayout target(2);
    const TRect panelBefore = target.panel->BoundsRect();
    const TPoint playBefore = Place(target.play);
    MessageLog messages;
    target.panel->SetSkin(path);
    target.panel->setskinMode(SKLoad);
    EXPECT_EQ(target.panel->SkinMode(), skError);
    EXPECT_EQ(target.panel->BoundsRect(), c.panelApplied ? source.panel->BoundsRect() : panelBefore);
    // The button's size follows its designer's mask, whose record comes later.
    EXPECT_EQ(Place(target.play), c.playApplied ? Place(source.play) : playBefore);
    EXPECT_EQ(messages.texts, c.message ? std::vector<std::string>{"Skin Eror"} : std::vector<std::string>{});
  }
}

// A control whose record cannot be written, to fail a save half-way.
class UnsavableButton : public TAlphaButton {
public:
  using TAlphaButton::TAlphaButton;
  void SaveToStream(TStream&) override { throw EWriteError("disk full"); }
};

TEST_F(SkinFileTest, AFailedSaveKeepsTheOldFileAndSaysSo) {
  SkinLayout layout(7);
  const std::string old = Save(layout);
  (new UnsavableButton(layout.form))->SetParent(layout.panel);
  MessageLog messages;
  layout.panel->setskinMode(SKSave);
  EXPECT_EQ(layout.panel->SkinMode(), skError);
  EXPECT_EQ(messages.texts, std::vector<std::string>{"Skin Eror"});
  EXPECT_EQ(ReadFileBytes(path), old);
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

  // A file that cannot be created: skError, and the error goes to the caller.
  SkinLayout other(3);
  Save(other);
  other.panel->SetSkin(dir.file("no such folder/look.skin"));
  EXPECT_THROW(other.panel->setskinMode(SKSave), EFCreateError);
  EXPECT_EQ(other.panel->SkinMode(), skError);

  other.panel->SetSkin("");
  other.panel->setskinMode(SKSave);
  EXPECT_EQ(other.panel->SkinMode(), skError);
}

TEST_F(SkinFileTest, ALoadCannotBeReenteredNorOutliveItsPanel) {
  WriteFileBytes(path, kMagic);
  SkinLayout layout(2);
  layout.panel->SetSkin(path);
  MessageLog messages;
  messages.onMessage = [&] { layout.panel->setskinMode(SKLoad); };
  layout.panel->setskinMode(SKLoad);
  EXPECT_EQ(messages.texts.size(), 1u);
  EXPECT_EQ(layout.panel->SkinMode(), skError);
  // The guard ends with the load.
  messages.onMessage = nullptr;
  layout.panel->setskinMode(SKLoad);
  EXPECT_EQ(messages.texts.size(), 2u);

  // The messages let through may free the panel.
  TMZPanel* panel = layout.panel;
  QTimer::singleShot(0, [panel] { delete panel; });
  panel->setskinMode(SKLoad);
  EXPECT_EQ(layout.form->ControlCount(), 0);
}

// Shown, with the window system's frame around it: the frame moves by what the mouse moved.
TEST(MZPanelDrag, ABoundFormFollowsTheMouseFromAPressAwayFromItsLeftEdge) {
  TForm form(nullptr);
  form.SetBounds(100, 100, 300, 200);
  auto* panel = new TMZPanel(&form);
  panel->SetParent(&form);
  panel->SetBounds(0, 0, 300, 200);
  panel->setform(&form);
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Window()));

  panel->MouseDown(mbLeft, ssLeft, 20, 10);
  panel->MouseMove(ssLeft, 30, 12);
  EXPECT_EQ(form.Left(), 110);
  EXPECT_EQ(form.Top(), 102);
  EXPECT_EQ(form.Width(), 300);
  panel->MouseUp(mbLeft, 0, 30, 12);
  panel->MouseMove(0, 50, 50);
  EXPECT_EQ(form.Left(), 110);

  // A press at the form's left edge gives anchor x 0, which starts no drag.
  panel->MouseDown(mbLeft, ssLeft, 0, 10);
  panel->MouseMove(ssLeft, 15, 10);
  EXPECT_EQ(form.Left(), 110);
  panel->MouseUp(mbLeft, 0, 15, 10);
}

}  // namespace
