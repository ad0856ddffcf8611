// Every control of the library in one window, in the default skin, so the look can be judged.
// With a file name it writes a screenshot there as PNG and ends; without one it stays open.
#include <QApplication>
#include <QPixmap>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "library/ColorPanel.h"
#include "library/DefaultSkin.h"
#include "library/MZDesign.h"
#include "library/Pages.h"
#include "library/cpot.h"
#include "library/potvert.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"

namespace {

namespace skin = DefaultSkin;

// The size of the window, of the panel and of the background picture that headings and labels are
// drawn onto.
constexpr int kWidth = 900, kHeight = 620;

class Gallery {
public:
  Gallery() {
    form->SetBounds(40, 40, kWidth, kHeight);
    form->SetCaption("Skin gallery");
    form->SetColor(skin::Window);
    // Built in the loading state: every designer and button paints once, at the end.
    form->BeginLoad();
    // Created before the sections because Label and DrawHeading draw into it.
    picture = skin::PanelPicture(kWidth, kHeight);
    panel->SetParent(form);
    panel->SetBounds(0, 0, kWidth, kHeight);
    panel->SetColor(skin::Window);
    Buttons();
    Readouts();
    FadersAndKnobs();
    PanelsAndLamps();
    Pages();
    // Given to the panel only after every section has drawn its headings, labels and knob bodies.
    panel->Setbmp(*picture);
    form->EndLoad();
    // Set after EndLoad; the blinking lamps all share this one timer.
    blinker->SetInterval(400);
  }
  // Every control, designer and the timer is created with the form as owner, so this delete takes
  // them with it.
  ~Gallery() { delete form; }

  TForm* Form() const { return form; }

private:
  // Makes a new designer on each call; the buttons passed the same designer share its look.
  TMZDesigner* Designer(skin::Look look) {
    auto* d = new TMButtonDesigner(form);
    skin::ApplyLook(*d, look);
    return d;
  }

  // The owner is always the form, while the parent may be the panel or a page.
  TAlphaButton* Key(TWinControl* parent, TMZDesigner* d, int x, int y, const std::string& caption) {
    auto* b = new TAlphaButton(form);
    b->SetParent(parent);
    b->SetLeft(x);
    b->SetTop(y);
    b->SetCaption(caption);
    skin::ApplyFont(b->Font());
    b->SetDsg(d);
    return b;
  }

  // Draws onto the background picture, not onto a control; the clear brush lets the picture show
  // behind the text.
  void Label(int x, int y, const std::string& text, TColor color = skin::TextMuted) {
    TCanvas& c = picture->Canvas();
    c.Brush().SetStyle(bsClear);
    skin::ApplyFont(c.Font(), color);
    c.TextOut(x, y, text);
  }

  // One row per look, one column per state: normal, hot, pressed, down, disabled.
  void Buttons() {
    skin::DrawHeading(*picture, 16, 12, 560, "BUTTONS");
    const char* states[] = {"Normal", "Hot", "Pressed", "Down", "Disabled"};
    // Column i starts at 104 + 96 * i, so "Down", i = 3, sits at 392.
    for (int i = 0; i < 5; ++i) Label(104 + 96 * i, 38, states[i]);
    struct Row {
      const char* name;
      skin::Look look;
      int top;
      std::vector<std::string> captions;
    } rows[] = {
        {"Button", skin::Look::Button, 60, {"Import", "Export", "Render", "Loop", "Undo"}},
        {"Transport", skin::Look::Transport, 96, {"", "", "", "", ""}},
        {"Toggle", skin::Look::Toggle, 144, {"Solo", "Mute", "Arm", "Monitor", "Sync"}},
        {"Tab", skin::Look::Tab, 180, {"Mixer", "Editor", "Effects", "Tracks", "Setup"}},
    };
    const skin::Glyph glyphs[] = {skin::Glyph::Play, skin::Glyph::Forward, skin::Glyph::Stop,
                                  skin::Glyph::Record, skin::Glyph::Rewind};
    for (const Row& row : rows) {
      TMZDesigner* d = Designer(row.look);
      const TPoint size = skin::LookSize(row.look);
      // Offsets the name by half of what the look's height exceeds 14 by: a height of 30 puts it 8
      // pixels below the row top.
      Label(16, row.top + (size.Y - 14) / 2, row.name);
      for (int i = 0; i < 5; ++i) {
        TAlphaButton* b = Key(panel, d, 104 + 96 * i, row.top, row.captions[i]);
        if (row.look == skin::Look::Transport) {
          // Only the Record glyph is drawn in the alert colour; the other glyphs use the text
          // colour.
          TColor ink = glyphs[i] == skin::Glyph::Record ? skin::Alert : skin::Text;
          b->setGlyph(*skin::GlyphPicture(glyphs[i], ink));
          b->SetImgIndex(-1);
        }
        // Toggle and Tab rows become check buttons, as the tabs of the Pages section do.
        if (row.look == skin::Look::Toggle || row.look == skin::Look::Tab) b->SetBtStyle(BsCheckButton);
        // Column 0 keeps the normal state.
        switch (i) {
          case 1: b->SetState(LookState::Hot); break;
          case 2: b->SetState(LookState::Pressed); break;
          case 3: b->setDown(true); break;
          case 4: b->SetEnabled(false); break;
        }
      }
    }
  }

  // Static read-outs and buttons that repeat while held.
  void Readouts() {
    skin::DrawHeading(*picture, 600, 12, 284, "READ-OUTS & REPEAT");
    TMZDesigner* display = Designer(skin::Look::Display);
    // Two static read-outs 34 pixels apart, in bold 11-point text.
    for (auto [y, text] : {std::pair{40, "00:01:23.45"}, {74, "120.0 BPM"}}) {
      TAlphaButton* b = Key(panel, display, 600, y, text);
      b->SetBtStyle(BsStatic);
      b->Font().SetSize(11);
      b->Font().SetStyle(fsBold);
    }
    Label(600, 114, "Tempo");
    TMZDesigner* round = Designer(skin::Look::Transport);
    int x = 680;
    // Minus sits at 680 and plus at 724; each repeats every 100 while held.
    for (skin::Glyph g : {skin::Glyph::Minus, skin::Glyph::Plus}) {
      TAlphaButton* b = Key(panel, round, x, 106, "");
      b->setGlyph(*skin::GlyphPicture(g, skin::Text));
      b->SetImgIndex(-1);
      b->SetAutoRepeat(100);
      x += 44;
    }
    TMZDesigner* key = Designer(skin::Look::Button);
    Key(panel, key, 734, 40, "Tap");
    Key(panel, key, 734, 74, "Reset");
  }

  void FadersAndKnobs() {
    skin::DrawHeading(*picture, 16, 228, 420, "FADERS & KNOBS");
    const int positions[] = {20, 45, 70, 90, 35};
    const char* names[] = {"1", "2", "3", "4", "Main"};
    for (int i = 0; i < 5; ++i) {
      auto* track = new TImage(form);
      auto* thumb = new TImage(form);
      auto* fader = new tPotVert(form);
      fader->SetParent(panel);
      fader->SetLeft(24 + 44 * i);
      fader->SetTop(256);
      skin::SetUpFader(*fader, *track, *thumb, 160);
      fader->setPosition(positions[i]);
      // Names are moved 10 pixels right, except "Main", which is wider.
      Label(24 + 44 * i + (i == 4 ? 0 : 10), 420, names[i]);
    }
    const char* knobs[] = {"Gain", "Pan", "Send", "Low", "Mid", "High"};
    const int values[] = {-135, 0, 60, -40, 100, 135};
    for (int i = 0; i < 6; ++i) {
      // A 3 by 2 grid: knob 4 lands at x = 260 + 58 = 318 and y = 262 + 80 = 342.
      int x = 260 + 58 * (i % 3), y = 262 + 80 * (i / 3);
      // The body is drawn into the picture, centred on the square the knob control covers.
      skin::DrawKnobBody(*picture, x + skin::KnobSize / 2, y + skin::KnobSize / 2);
      auto* knob = new TCPot(form);
      knob->SetParent(panel);
      knob->SetLeft(x);
      knob->SetTop(y);
      skin::SetUpKnob(*knob);
      knob->SetInt(KnobInt::Position, values[i]);
      // Centres the name on x + 20 by subtracting half of its width.
      Label(x + 20 - picture->Canvas().TextWidth(knobs[i]) / 2, y + 44, knobs[i]);
    }
  }

  void PanelsAndLamps() {
    skin::DrawHeading(*picture, 470, 228, 414, "PANELS & LAMPS");
    const char* tracks[] = {"Vocals", "Guitar", "Drums"};
    const skin::Lamp lamps[] = {skin::Lamp::Green, skin::Lamp::Amber, skin::Lamp::Red, skin::Lamp::Blue};
    for (int i = 0; i < 3; ++i) {
      auto* strip = new TColorPanel(form);
      strip->SetParent(panel);
      strip->SetBounds(470, 256 + 40 * i, 414, 32);
      skin::ApplyColorPanel(*strip);
      strip->SetAlignment(taLeftJustify);
      // The leading spaces leave room for the lamp at 10,10; '1' + i numbers the tracks 1 to 3.
      strip->SetCaption(std::string("        Track ") + char('1' + i) + "  " + tracks[i]);
      Lamp(strip, 10, 10, lamps[i], true);
    }
    Label(470, 384, "Lit");
    Label(570, 384, "Dark");
    Label(670, 384, "Blinking");
    for (int i = 0; i < 4; ++i) {
      Lamp(panel, 470 + 20 * i, 404, lamps[i], true);
      Lamp(panel, 570 + 20 * i, 404, lamps[i], false);
    }
    for (int i = 0; i < 2; ++i) {
      tled* lamp = Lamp(panel, 670 + 20 * i, 404, i ? skin::Lamp::Red : skin::Lamp::Green, true);
      // Both blinking lamps run on the shared blinker.
      lamp->blink = 1;
      lamp->settimer(blinker);
    }
  }

  tled* Lamp(TWinControl* parent, int x, int y, skin::Lamp colour, bool lit) {
    auto* lamp = new tled(form);
    lamp->SetParent(parent);
    lamp->SetBounds(x, y, 14, 12);
    skin::ApplyLamp(*lamp, colour);
    lamp->SetLight(lit);
    return lamp;
  }

  // Tabs that switch the pages of one well.
  void Pages() {
    skin::DrawHeading(*picture, 16, 446, 868, "PAGES");
    auto* well = new TColorPanel(form);
    well->SetParent(panel);
    well->SetBounds(16, 496, 868, 108);
    skin::ApplyColorPanel(*well);
    auto* pages = new TPages(form);
    // Slot 0 is the well; the pages fill slots 1 to 4, so tab i shows page i + 1.
    pages->setpanel(0, well);
    TMZDesigner* tab = Designer(skin::Look::Tab);
    TMZDesigner* key = Designer(skin::Look::Button);
    const char* names[] = {"Mixer", "Editor", "Effects", "Setup"};
    std::vector<TAlphaButton*> tabs;
    for (int i = 0; i < 4; ++i) {
      auto* page = new TColorPanel(form);
      skin::ApplyColorPanel(*page);
      page->SetBevelOuter(bvNone);
      page->SetAlignment(taLeftJustify);
      page->SetCaption(std::string("    ") + names[i] + " page");
      pages->setpanel(i + 1, page);
      for (int k = 0; k < 3; ++k)
        Key(page, key, 480 + 90 * k, 42, std::vector<std::string>{"Add", "Remove", "Apply"}[k]);
      TAlphaButton* t = Key(panel, tab, 16 + 88 * i, 472, names[i]);
      t->SetBtStyle(BsCheckButton);
      tabs.push_back(t);
    }
    for (int i = 0; i < 4; ++i)
      tabs[i]->OnClick = [tabs, pages, i](TObject*) {
        for (int k = 0; k < 4; ++k) tabs[k]->setDown(k == i);
        pages->setIndex(i + 1);
      };
    // Starts with the first tab down and page 1 shown, matching what a click on that tab would do.
    tabs[0]->setDown(true);
    pages->setIndex(1);
  }

  // Members initialise in declaration order, so the form exists before the panel and the timer
  // that take it as owner.
  TForm* form = new TForm(nullptr);
  TMZPanel* panel = new TMZPanel(form);
  TTimer* blinker = new TTimer(form);
  std::unique_ptr<TBitmap> picture;
};

}  // namespace

int main(int argc, char** argv) {
  // Offscreen unless QT_QPA_PLATFORM names a display (xcb under Xvfb).
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication qt(argc, argv);
  TApplication application;
  Gallery gallery;
  gallery.Form()->Show();
  // Without a file name, the window stays open in the event loop until it is closed.
  if (argc < 2) return qt.exec();
  // Five rounds of message handling let queued events run before the widget is grabbed.
  for (int i = 0; i < 5; ++i) application.ProcessMessages();
  const std::string path = argv[1];
  // A failed save ends the program with 1 after naming the path.
  if (!gallery.Form()->Widget()->grab().save(QString::fromStdString(path), "PNG")) {
    std::fprintf(stderr, "cannot write the screenshot %s\n", path.c_str());
    return 1;
  }
  return 0;
}
