// Every form of the suite built offscreen from its layout table and written into a folder: a
// screenshot (<form>.png) and the place of every control (<form>.layout), so that a change to a
// layout shows in a diff. A form whose table names a control it lacks throws while it is built,
// and the program fails naming the form and the control.
#include <QApplication>
#include <QPixmap>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "library/DefaultSkin.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Panel.h"
#include "plugins/svamplifier/amplform.h"
#include "setup/installer/InstForm.h"
#include "setup/installer/wizard.h"
#include "setup/uninstaller/unin.h"
#include "platform/sound/SoundSystem.h"
#include "studio/forms/lendlg.h"
#include "studio/forms/uaboutSV.h"
#include "studio/forms/udispl.h"
#include "studio/forms/wbox.h"
#include "studio/tracks/newdlg.h"
#include "studio/tracks/wclipbox.h"
#include "studio/tracks/wetrack.h"

namespace {

namespace fs = std::filesystem;

// Strips live docked in the main window's mixer panel; a bare form with such a panel holds one.
template <typename Strip>
std::unique_ptr<TForm> StripHost() {
  auto host = std::make_unique<TForm>(nullptr);
  host->SetName("host");
  host->SetBorderStyle(bsNone);
  auto* mixer = new TPanel(host.get());
  mixer->SetParent(host.get());
  mixer->SetAlign(alClient);
  // As tall as a strip (it takes the panel's height), as wide as one.
  host->SetBounds(0, 0, Tbtrack::kStripWidth, Tbtrack::kStripHeight);
  Tbtrack::Create<Strip>(mixer, nullptr, DefaultSkin::Window, 1);
  return host;
}

const char* AlignName(TAlign align) {
  static const char* names[] = {"none", "top", "bottom", "left", "right", "client", "custom"};
  return names[align];
}

// Every control the form owns, and those its owned components own (a strip in its host).
void WriteLayout(const TComponent& owner, std::ostream& out) {
  for (int i = 0; i < owner.ComponentCount(); ++i) {
    const TComponent* component = owner.Components(i);
    if (auto* control = dynamic_cast<const TControl*>(component)) {
      const TRect r = control->BoundsRect();
      out << control->Name() << " in " << (control->Parent() ? control->Parent()->Name() : "-") << ' '
          << AlignName(control->Align()) << ' ' << r.Left << ',' << r.Top << ' ' << r.Width() << 'x'
          << r.Height() << (control->Visible() ? "" : " hidden") << '\n';
    }
    WriteLayout(*component, out);
  }
}

bool Render(const std::string& name, const std::function<std::unique_ptr<TForm>()>& make,
            const fs::path& dir) {
  try {
    std::unique_ptr<TForm> form = make();
    form->SetLeft(0);
    form->SetTop(0);
    form->Show();
    for (int i = 0; i < 5; ++i) Application->ProcessMessages();
    std::ofstream layout(dir / (name + ".layout"));
    WriteLayout(*form, layout);
    const fs::path picture = dir / (name + ".png");
    if (!form->Widget()->grab().save(QString::fromStdString(picture.string()), "PNG")) {
      std::fprintf(stderr, "cannot write the screenshot %s\n", picture.c_str());
      return false;
    }
    form->Hide();
    return true;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), error.what());
    return false;
  }
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("SV_AUDIO_BACKEND", "virtual", 0);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <folder for the screenshots>\n", argv[0]);
    return 2;
  }
  QApplication qt(argc, argv);
  TApplication application;
  const fs::path dir = argv[1];
  fs::create_directories(dir);
  const std::pair<const char*, std::function<std::unique_ptr<TForm>()>> forms[] = {
      {"strip", [] { return StripHost<Tbtrack>(); }},
      {"wavetrack", [] { return StripHost<Twtrack>(); }},
      {"newrecording", [] { return std::make_unique<Tnwdlg>(nullptr); }},
      {"length", [] { return std::make_unique<Tmmldlg>(nullptr); }},
      {"about", [] { return std::make_unique<Taboutsv>(nullptr); }},
      {"countdown", [] { return std::make_unique<Twtbox>(nullptr); }},
      {"video", [] { return std::make_unique<Tvdisplay>(nullptr, SoundSystem::Default(), nullptr); }},
      {"clipbox", [] { return std::make_unique<Twcbox>(nullptr); }},
      {"installer", [] { return std::make_unique<TForm2>(nullptr); }},
      {"wizard", [] { return std::make_unique<TForm3>(nullptr); }},
      {"uninstaller",
       [&dir] { return std::make_unique<TForm6>(nullptr, dir.string(), (dir / "keys.ini").string()); }},
      {"amplifier",
       [&dir] {
         return std::make_unique<Tampl>(nullptr, TPluginFuncs{}, (dir / "svamplifier.ini").string());
       }},
  };
  bool ok = true;
  for (const auto& [name, make] : forms) ok = Render(name, make, dir) && ok;
  return ok ? 0 : 1;
}
