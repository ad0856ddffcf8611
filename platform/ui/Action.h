#pragma once
#include <string>

#include "platform/ui/BasicAction.h"

class TActionLink;

// An action with the state its clients show: caption, checked, enabled, hint, image, visible.
// A change reaches each client whose own value still equals the action's (see TActionLink),
// so a client that took a value of its own keeps it.
class TCustomAction : public TBasicAction {
public:
  explicit TCustomAction(TComponent* owner);

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint);
  // -1: no image.
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int index);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  // Execute turns Checked over before OnExecute runs.
  bool AutoCheck() const { return autoCheck_; }
  void SetAutoCheck(bool autoCheck) { autoCheck_ = autoCheck; }

  // Update first, so OnUpdate can disable the action; a disabled action runs nothing.
  bool Execute() override;

private:
  // Each client's link in turn, skipping links that left while the others were told.
  template <typename Tell>
  void TellClients(Tell tell);

  std::string caption_;
  bool checked_ = false;
  bool enabled_ = true;
  std::string hint_;
  int imageIndex_ = -1;
  bool visible_ = true;
  bool autoCheck_ = false;
};

// The action the stored layouts place.
class TAction : public TCustomAction {
public:
  using TCustomAction::TCustomAction;
};

// The link of a client that shows an action's state. A property is linked while the action is
// a TCustomAction; client links narrow that to "and the client's value equals the action's",
// and a Set* call passes a new value on only to a linked property. The action calls Set*
// before it stores the value, so the comparison is against the old one.
class TActionLink : public TBasicActionLink {
public:
  virtual bool IsCaptionLinked() const;
  virtual bool IsCheckedLinked() const;
  virtual bool IsEnabledLinked() const;
  virtual bool IsHintLinked() const;
  virtual bool IsImageIndexLinked() const;
  virtual bool IsVisibleLinked() const;

  virtual void SetCaption(const std::string& value) {}
  virtual void SetChecked(bool value) {}
  virtual void SetEnabled(bool value) {}
  virtual void SetHint(const std::string& value) {}
  virtual void SetImageIndex(int value) {}
  virtual void SetVisible(bool value) {}

protected:
  // The action as a TCustomAction, or nullptr.
  TCustomAction* CustomAction() const;
};
