// The skinned controls' designers and filters, and skin design mode (unit MZControl).
#include <vector>

#include "library/MZControl.h"
#include "platform/core/ScopeGuard.h"

namespace {

bool designMode = false;
TSkinObjectDialog* objectDialog = nullptr;

// Walks the owner chain and answers true when c or any of its owners is loading; a null c answers
// false.
bool IsLoadingTree(const TComponent* c) {
  for (; c; c = c->Owner())
    if (c->IsLoading()) return true;
  return false;
}

}  // namespace

bool SkinDesignMode() { return designMode; }
void SetSkinDesignMode(bool on) { designMode = on; }
TSkinObjectDialog* SkinObjectDialog() { return objectDialog; }
void SetSkinObjectDialog(TSkinObjectDialog* dialog) { objectDialog = dialog; }

// ---- TMZFilter ----------------------------------------------------------------------------------

void TMZFilter::setInt(FilterInt index, int value) {
  // The field order matches FilterInt's values 0 to 8, so ReliefDir (8) writes reliefDir_. An
  // index outside 0 to 8 stores nothing but still fires OnChange.
  int* fields[] = {&alpha_, &blur_,    &relief_,  &colorize_, &contrast_,
                   &light_, &offsetX_, &offsetY_, &reliefDir_};
  const int i = static_cast<int>(index);
  if (i >= 0 && i < 9) *fields[i] = value;
  Changed();
}

void TMZFilter::setColor(FilterColor index, TColor value) {
  if (index == FilterColor::Color) color_ = value;
  Changed();
}

// Only Enabled returns early on an unchanged value. Any other index stores nothing and still fires
// OnChange.
void TMZFilter::setBool(FilterBool index, bool value) {
  if (index == FilterBool::Enabled) {
    if (value == enabled_) return;
    enabled_ = value;
  }
  Changed();
}

// Nothing fires here, so a caller that needs the controls refreshed does it itself, as SetFilter
// does through Refresh(0).
void TMZFilter::Assign(const TMZFilter& source) {
  alpha_ = source.alpha_, blur_ = source.blur_, relief_ = source.relief_;
  colorize_ = source.colorize_, contrast_ = source.contrast_, light_ = source.light_;
  offsetX_ = source.offsetX_, offsetY_ = source.offsetY_, color_ = source.color_;
  reliefDir_ = source.reliefDir_;
}

// ---- TMZDesigner --------------------------------------------------------------------------------

TMZDesigner::TMZDesigner(TComponent* owner) : TComponent(owner) {
  for (auto& f : filters_) {
    f = std::make_unique<TMZFilter>();
    // Every filter write reaches Filterchange and so Refresh(0). The lambda captures this, which
    // holds because the designer owns the filters and they go with it.
    f->OnChange = [this](TObject* sender) { Filterchange(sender); };
  }
  for (auto& b : bitmaps_) b = std::make_unique<TBitmap>();
}

TMZDesigner::~TMZDesigner() {
  // Users drop their reference through the free-notification; the list must not outlive this.
  for (TMZControl* user : std::vector<TMZControl*>(users_)) user->SetDsg(nullptr);
}

void TMZDesigner::SetAppFlt(TAppFltS value) {
  filterApply_ = value;
  Refresh(0);
}

void TMZDesigner::SetAlignment(TAlignment value) {
  alignment_ = value;
  Refresh(0);
}

void TMZDesigner::setInt(DesignerInt index, int value) {
  int* fields[] = {&glyphX_, &glyphY_, &textX_, &textY_};
  const int i = static_cast<int>(index);
  // DesignerInt starts at 1, hence i - 1: GlyphX (1) writes glyphX_ and TextY (4) writes textY_.
  if (i >= 1 && i <= 4) *fields[i - 1] = value;
  Refresh(0);
}

void TMZDesigner::setBool(DesignerBool index, bool value) {
  // DesignerBool::None stores nothing but still refreshes with ckFlag, which is how
  // TMButtonDesigner's constructor uses it.
  if (index == DesignerBool::Flag) flag_ = value;
  Refresh(ckFlag);
}

void TMZDesigner::setColor(DesignerColor index, TColor value) {
  TColor* fields[] = {&textColor_, &textColorUp_, &textColorDown_, &textColorDisabled_};
  const int i = static_cast<int>(index);
  if (i >= 1 && i <= 4) *fields[i - 1] = value;
  Refresh(ckColor);
}

void TMZDesigner::SetFilter(DesignerFilter index, const TMZFilter& filter) {
  const int i = static_cast<int>(index);
  if (i >= 0 && i <= 3) filters_[i]->Assign(filter);
  Refresh(0);
}

void TMZDesigner::SetBitmap(DesignerBitmap index, const TBitmap& bitmap) {
  const int i = static_cast<int>(index);
  if (i >= 1 && i <= 4) bitmaps_[i - 1]->Assign(bitmap);
  Refresh(ckBitmap);
}

void TMZDesigner::SetImages(DesignerImages index, TImageList* list) {
  if (index == DesignerImages::Images) {
    // The old list's free-notification is dropped only when the list is replaced. The new list is
    // registered so that Notification can clear images_ when it is freed.
    if (images_ && images_ != list) images_->RemoveFreeNotification(this);
    images_ = list;
    if (list) list->FreeNotification(this);
  }
  Refresh(ckImages);
}

void TMZDesigner::Filterchange(TObject*) { Refresh(0); }

void TMZDesigner::Refresh(int changeKind) {
  changeKind_ = changeKind;
  repaint();
}

void TMZDesigner::repaint() {
  // Users read changeKind_ through ChangeKind during the repaint. The guard resets it to 0 on
  // every exit, including the early returns.
  const ScopeGuard reset([this] { changeKind_ = 0; });
  // Building a stored window writes every setting; Loaded refreshes once instead.
  if (IsLoadingTree(this) || IsDestroying()) return;
  // Only ckBitmap (100) or above makes users Update to rebuild their shape. ckImages (90), ckColor
  // and ckFlag only repaint.
  if (changeKind_ >= ckBitmap)
    for (TMZControl* user : std::vector<TMZControl*>(users_)) user->Update();
  auto* form = dynamic_cast<TForm*>(Owner());
  // A designer not owned by a form repaints nothing, not even its users elsewhere.
  if (!form) return;
  for (int i = 0; i < form->ControlCount(); ++i) form->Controls(i)->Repaint();
  // Users inside panels repaint with them; users elsewhere repaint here.
  for (TMZControl* user : std::vector<TMZControl*>(users_))
    if (user->Parent() != form) user->Repaint();
}

void TMZDesigner::Loaded() {
  TComponent::Loaded();
  // Refreshing with ckBitmap lets users rebuild their shapes once, standing in for the refreshes
  // skipped while loading.
  Refresh(ckBitmap);
}

void TMZDesigner::AddUser(TMZControl* control) {
  // A control that adds itself twice is listed only once.
  if (std::find(users_.begin(), users_.end(), control) == users_.end()) users_.push_back(control);
}

void TMZDesigner::RemoveUser(TMZControl* control) {
  users_.erase(std::remove(users_.begin(), users_.end(), control), users_.end());
}

void TMZDesigner::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove) {
    if (component == images_) images_ = nullptr;
    // A freed user leaves users_ here, so the list keeps no pointer to it.
    std::erase_if(users_, [component](TMZControl* c) { return static_cast<TComponent*>(c) == component; });
  }
  TComponent::Notification(component, operation);
}

TMButtonDesigner::TMButtonDesigner(TComponent* owner) : TMZDesigner(owner) {
  setBool(DesignerBool::None, true);
}
