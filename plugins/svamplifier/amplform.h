#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/ui/Form.h"
#include "plugins/common/wavplgIntf.h"
#include "plugins/svamplifier/ampengine.h"

class TAlphaButton;
class TBWFilter;
class TCPot;
class TComboBox;
class TCustomIniFile;
class TImage;
class TLabel;
class TMZPanel;
class TPanel;
class TPothoriz;
class tled;

// The amplifier's dialog: it processes the host's edit buffer at once and again after every
// change of its knobs and buttons, auditions through the host and closes with OK (write back)
// or Cancel. Every pass starts again from the buffer as it was when the dialog was made.
class Tampl : public TForm {
public:
  // host: the callbacks of the run; presetsFile: where the settings are kept.
  Tampl(TComponent* owner, const TPluginFuncs& host, const std::string& presetsFile);
  ~Tampl() override;

  TMZPanel* MZPanel1 = nullptr;
  TCPot* gain = nullptr;
  TCPot* Attack = nullptr;
  TCPot* decay = nullptr;
  TAlphaButton* btatt = nullptr;
  TAlphaButton* btdec = nullptr;
  tled* latt = nullptr;
  tled* ldec = nullptr;
  TAlphaButton* bplay = nullptr;
  TAlphaButton* btOK = nullptr;
  TAlphaButton* btNextMark = nullptr;
  TPanel* Gauge1 = nullptr;
  TComboBox* pressets = nullptr;
  TPothoriz* flttype = nullptr;
  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TImage* Image1 = nullptr;

  void LoadPreset(const std::string& section);
  void SavePreset(const std::string& section);
  void RestoreOriginal();
  void ProcessEnvelope();
  // Progress and message pumping every 5000 frames; answers the stop flag.
  bool ReportProgress(int64_t total, int64_t index);
  void Reprocess();

  void gainMouseDown();
  void gainMouseUp() { Reprocess(); }
  void btattClick() { Reprocess(); }
  void SpeedButton2Click();
  void btOKClick();
  void SpeedButton3Click();

  void FormClose();
  bool Closed() const { return closed_; }

  AmpSettings Settings() const;
  int GaugeProgress() const { return gaugeProgress_; }

private:
  void BuildLayout();
  // Gives every control its parent, alignment and bounds.
  void PlaceLayout();
  void FormCreate();
  void FormDestroy();
  void SetGauge(int percent);
  intptr_t Command(int32_t cmd, intptr_t p1 = 0, intptr_t p2 = 0);
  std::span<const uint8_t> Backup() const { return {backup_.get(), static_cast<size_t>(backupBytes_)}; }

  TPluginFuncs host_;
  std::unique_ptr<uint8_t[]> backup_;
  int64_t backupBytes_ = 0;
  SvStream* hostStream_ = nullptr;
  std::unique_ptr<TCustomIniFile> presets_;
  TBWFilter* filter_ = nullptr;
  bool notified_ = false;
  bool closed_ = false;
  AmpProcessor processor_;
  TPanel* gaugeBar_ = nullptr;
  int gaugeProgress_ = 0;
};

// The progress call counter of the library: from the load on, never reset between passes.
void ResetProgressCounter();

// The dialog while ShowAmplifier shows it.
extern Tampl* ampl;

// Opens the dialog modally over the host's edit buffer; true when closed with OK.
bool ShowAmplifier(const TPluginFuncs& host, const std::string& presetsFile);
