#include "library/STOREPROP.h"

#include <cstdio>
#include <exception>
#include <unordered_map>

#include "library/KrFiles.h"
#include "library/MZControl.h"
#include "library/MZDesign.h"
#include "platform/core/AsciiCase.h"
#include "platform/core/CodePage1250.h"
#include "platform/core/Paths.h"
#include "platform/core/StringList.h"
#include "platform/ui/Action.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/StaticText.h"

namespace {

std::string LowerAsciiText(std::string text) {
  for (char& c : text) c = LowerAscii(c);
  return text;
}

template <typename... Classes>
bool IsOneOf(TComponent* component) {
  return (... || (dynamic_cast<Classes*>(component) != nullptr));
}

// The skinned panel is a TPanel here, where the class model it follows derives it from the
// bare custom panel; like the shaded panel it carries no text of its own.
bool IsTextPanel(TComponent* component) {
  return dynamic_cast<TPanel*>(component) && !dynamic_cast<TMZPanel*>(component);
}

bool CollectsOwnText(TComponent* component) {
  return IsOneOf<TAction, TLabel, TStaticText, TCheckBox, TRadioButton>(component) || IsTextPanel(component);
}

// Controls that usually take their text from an action: collected only without one.
bool CollectsUnlessBound(TComponent* component) {
  if (auto* item = dynamic_cast<TMenuItem*>(component)) return item->Action() == nullptr;
  if (IsOneOf<TButton, TAlphaButton>(component))
    return static_cast<TControl*>(component)->Action() == nullptr;
  return false;
}

struct TextProperties {
  const std::string* caption = nullptr;
  const std::string* hint = nullptr;
};

TextProperties ReadTexts(TComponent* component) {
  if (auto* control = dynamic_cast<TControl*>(component)) return {&control->Caption(), &control->Hint()};
  if (auto* item = dynamic_cast<TMenuItem*>(component)) return {&item->Caption(), &item->Hint()};
  if (auto* action = dynamic_cast<TCustomAction*>(component)) return {&action->Caption(), &action->Hint()};
  return {};
}

template <typename Class>
bool SetCaptionOrHint(TComponent* component, const std::string& property, const std::string& value) {
  auto* target = dynamic_cast<Class*>(component);
  if (!target) return false;
  if (SameTextAscii(property, "Caption"))
    target->SetCaption(value);
  else if (SameTextAscii(property, "Hint"))
    target->SetHint(value);
  else
    return false;
  return true;
}

void SetTextProperty(TComponent* component, const std::string& property, const std::string& value) {
  if (auto* edit = dynamic_cast<TEdit*>(component); edit && SameTextAscii(property, "Text")) {
    edit->SetText(value);
    return;
  }
  SetCaptionOrHint<TControl>(component, property, value) ||
      SetCaptionOrHint<TMenuItem>(component, property, value) ||
      SetCaptionOrHint<TCustomAction>(component, property, value);
}

std::string KeyOf(const std::string& line) {
  size_t equals = line.find('=');
  return equals == std::string::npos ? std::string() : line.substr(0, equals);
}

// The value of the first line of every key, keys compared without case.
std::unordered_map<std::string, std::string> FirstValues(const TStringList& lines) {
  std::unordered_map<std::string, std::string> values;
  for (int i = 0; i < lines.Count(); ++i) {
    size_t equals = lines[i].find('=');
    if (equals == std::string::npos) continue;
    values.try_emplace(LowerAsciiText(lines[i].substr(0, equals)), lines[i].substr(equals + 1));
  }
  return values;
}

// The window's directly owned components by name without case; the first of a name wins,
// as the owner's own lookup does.
std::unordered_map<std::string, TComponent*> OwnedByName(TComponent* window) {
  std::unordered_map<std::string, TComponent*> owned;
  for (int i = 0; i < window->ComponentCount(); ++i) {
    TComponent* component = window->Components(i);
    if (!component->Name().empty()) owned.try_emplace(LowerAsciiText(component->Name()), component);
  }
  return owned;
}

}  // namespace

std::string CaptionFileName(const TComponent* window, const std::string& name) {
  return selfdir() + (name.empty() ? window->Name() : name) + ".cap";
}

void scomp(TComponent* component, TStringList& lines) {
  TextProperties texts = ReadTexts(component);
  if (!texts.caption) return;
  // Byte order, as unsigned bytes: "", "-" and captions starting below '-' ("&File", " ")
  // are not texts worth translating.
  if (!(*texts.caption > std::string("-"))) return;
  lines.Add(component->Name() + ".Caption=" + *texts.caption);
  lines.Add(component->Name() + ".Hint=" + *texts.hint);
}

namespace {

// Applying finds components among those the window owns directly, and the first line of a key
// wins: a deeper component's lines under the name of one the window owns (a track strip's
// button named like a button of the main window) would replace that one's text.
bool ShadowsOwnComponent(TComponent* window, TComponent* component) {
  if (component->Owner() == window) return false;
  TComponent* own = window->FindComponent(component->Name());
  return own && own != component;
}

void CollectFrom(TComponent* window, TComponent* component, TStringList& lines) {
  if (!component || component->Name().empty()) return;
  if (!ShadowsOwnComponent(window, component)) {
    if (CollectsOwnText(component)) scomp(component, lines);
    if (CollectsUnlessBound(component)) scomp(component, lines);
  }
  for (int i = 0; i < component->ComponentCount(); ++i) CollectFrom(window, component->Components(i), lines);
}

}  // namespace

void getcomp(TComponent* component, TStringList& lines) { CollectFrom(component, component, lines); }

void setcomp(TComponent* window, const TStringList& lines) {
  std::unordered_map<std::string, std::string> values = FirstValues(lines);
  std::unordered_map<std::string, TComponent*> owned = OwnedByName(window);
  for (int i = 0; i < lines.Count(); ++i) {
    std::string key = KeyOf(lines[i]);
    size_t dot = key.find('.');
    if (dot == std::string::npos) continue;
    auto component = owned.find(LowerAsciiText(key.substr(0, dot)));
    if (component == owned.end()) continue;
    SetTextProperty(component->second, key.substr(dot + 1), values.at(LowerAsciiText(key)));
  }
}

void StoreCaptsTo(const std::string& firstParameter, TComponent* window, const std::string& fileName) {
  if (!SameTextAscii(firstParameter, "STORE")) return;
  TStringList lines;
  getcomp(window, lines);
  try {
    lines.SaveToFile(fileName);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "The caption dictionary %s was not written: %s\n", fileName.c_str(), error.what());
  }
}

void LoadCaptsFrom(TComponent* window, const std::string& fileName) {
  if (!FileExists(fileName)) return;
  TStringList lines;
  try {
    lines.LoadFromFile(fileName);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "The caption dictionary %s was not read: %s\n", fileName.c_str(), error.what());
    return;
  }
  std::string text = lines.Text();
  if (!IsValidUtf8(text)) lines.SetText(Cp1250ToUtf8(text));
  setcomp(window, lines);
}

void storeCapts(TComponent* window, const std::string& name) {
  if (Application) StoreCaptsTo(Application->ParamStr(1), window, CaptionFileName(window, name));
}

void LoadCapts(TComponent* window, const std::string& name) {
  LoadCaptsFrom(window, CaptionFileName(window, name));
}

void ApplyCaptionLines(TComponent* window, const TStringList* lines) {
  if (lines) setcomp(window, *lines);
}
