#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "library/LookState.h"
#include "library/SkinBackground.h"
#include "platform/core/Color.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Control.h"
#include "platform/ui/Form.h"
#include "platform/ui/GraphicControl.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Panel.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/Region.h"
#include "platform/ui/Timer.h"

class TStream;
class TMZControl;
class TMZPanel;

// ---- Skin design mode -----------------------------------------------------------------------

// The skin object dialog of design mode, registered by the dialog itself, so this unit does not
// depend on it.
class TSkinObjectDialog {
public:
  virtual ~TSkinObjectDialog() = default;
  // The control a click selects for positioning.
  virtual void setctrl(TMZControl* control) = 0;
  virtual void SetMZPanel(TMZPanel* panel) = 0;
};
bool SkinDesignMode();
void SetSkinDesignMode(bool on);
TSkinObjectDialog* SkinObjectDialog();
void SetSkinObjectDialog(TSkinObjectDialog* dialog);

// ---- Filter settings --------------------------------------------------------------------------

// Which parts of a skinned control's face the state filter covers, one bit each.
using TAppFltS = uint8_t;
constexpr TAppFltS FltBkg = 1, FltShape = 2, FltCaption = 4, FltImage = 8;

// The indexed settings of an image filter.
enum class FilterInt : int {
  Alpha = 0,
  Blur = 1,
  Relief = 2,
  Colorize = 3,
  Contrast = 4,
  Light = 5,
  OffsetX = 6,
  OffsetY = 7,
  ReliefDir = 8,
};
enum class FilterColor : int { Color = 1 };
enum class FilterBool : int { Enabled = 0 };

// The settings of one image filter. Every writer but Enabled's fires OnChange even when the
// value stays, so the owning designer refreshes its controls on any write.
class TMZFilter : public TObject {
public:
  int Alpha() const { return alpha_; }
  int Blur() const { return blur_; }
  int Relief() const { return relief_; }
  int Colorize() const { return colorize_; }
  int Contrast() const { return contrast_; }
  int Light() const { return light_; }
  int OffsetX() const { return offsetX_; }
  int OffsetY() const { return offsetY_; }
  TColor Color() const { return color_; }
  int ReliefDir() const { return reliefDir_; }
  bool Enabled() const { return enabled_; }

  // An index outside the enumerations stores nothing.
  virtual void setInt(FilterInt index, int value);
  virtual void setColor(FilterColor index, TColor value);
  // Enabled fires only on a change.
  virtual void setBool(FilterBool index, bool value);
  // Eleven 4-byte fields: Alpha, Blur, Relief, ReliefDir, Colorize, Contrast, Light, Color,
  // OffsetX, OffsetY, Enabled. Loading reads the whole record before it changes anything.
  virtual void LoadFromStream(TStream& stream);
  virtual void SaveToStream(TStream& stream) const;
  // Copies the ten numeric settings, not Enabled, and fires nothing.
  void Assign(const TMZFilter& source);

  TNotifyEvent OnChange;

private:
  void Changed() { Fire(OnChange, this); }
  int alpha_ = 0, blur_ = 0, relief_ = 0, colorize_ = 0, contrast_ = 0, light_ = 0;
  int offsetX_ = 0, offsetY_ = 0, reliefDir_ = 0;
  TColor color_ = 0;
  bool enabled_ = false;
};

// ---- Skin designer ----------------------------------------------------------------------------

// The indexed settings of a skin designer. DesignerBool::None sets nothing, only refreshes.
enum class DesignerInt : int { GlyphX = 1, GlyphY = 2, TextX = 3, TextY = 4 };
enum class DesignerBool : int { None = 0, Flag = 1 };
enum class DesignerColor : int { Text = 1, TextUp = 2, TextDown = 3, TextDisabled = 4 };
enum class DesignerFilter : int { Normal = 0, Up = 1, Down = 2, Disabled = 3 };
enum class DesignerBitmap : int { AlphaMask = 1, Image = 2, ImageDn = 3, ImageUp = 4 };
enum class DesignerImages : int { Images = 1 };

// The look shared by skinned controls: state faces, the alpha mask that shapes them, state
// filters, glyph and caption places and colours. Every write refreshes the controls of the
// owner form; while the designer loads it refreshes nothing (Loaded does it once).
class TMZDesigner : public TComponent {
public:
  // What the refresh under way changed.
  static constexpr int ckFlag = 1, ckColor = 2, ckImages = 90, ckBitmap = 100;

  explicit TMZDesigner(TComponent* owner);
  ~TMZDesigner() override;

  TAppFltS FilterApply() const { return filterApply_; }
  void SetAppFlt(TAppFltS value);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);
  int GlyphX() const { return glyphX_; }
  int GlyphY() const { return glyphY_; }
  int TextX() const { return textX_; }
  int TextY() const { return textY_; }
  TColor TextColor() const { return textColor_; }
  TColor TextColorUp() const { return textColorUp_; }
  TColor TextColorDown() const { return textColorDown_; }
  TColor TextColorDisabled() const { return textColorDisabled_; }
  TMZFilter& Filter() { return *filters_[0]; }
  TMZFilter& FilterUp() { return *filters_[1]; }
  TMZFilter& FilterDown() { return *filters_[2]; }
  TMZFilter& FilterDis() { return *filters_[3]; }
  const TBitmap& AlphaMask() const { return *bitmaps_[0]; }
  const TBitmap& Image() const { return *bitmaps_[1]; }
  const TBitmap& ImageDn() const { return *bitmaps_[2]; }
  const TBitmap& ImageUp() const { return *bitmaps_[3]; }
  TImageList* Images() const { return images_; }
  bool Flag() const { return flag_; }
  // 0 except while the designer refreshes its controls.
  int ChangeKind() const { return changeKind_; }

  virtual void setInt(DesignerInt index, int value);
  virtual void setBool(DesignerBool index, bool value);
  virtual void setColor(DesignerColor index, TColor value);
  // The designer's filter of that index takes the settings of filter (Assign).
  void SetFilter(DesignerFilter index, const TMZFilter& filter);
  // The designer's bitmap of that index takes a copy of bitmap.
  void SetBitmap(DesignerBitmap index, const TBitmap& bitmap);
  // Not owned; forgotten when the list goes.
  void SetImages(DesignerImages index, TImageList* list);
  void Filterchange(TObject* sender);

  // The skin record after the name field; loading reads the whole record before it applies
  // anything, and raises on a short or damaged record.
  virtual void LoadFromStream(TStream& stream);
  virtual void SaveToStream(TStream& stream);

  // Refreshes the controls: every user rebuilds its shape when a bitmap changed, then every
  // control placed on the owner form repaints.
  void repaint();

  // Called by controls as they take or drop this designer.
  void AddUser(TMZControl* control);
  void RemoveUser(TMZControl* control);

protected:
  void Notification(TComponent* component, TOperation operation) override;
  void Loaded() override;

private:
  void Refresh(int changeKind);
  TAppFltS filterApply_ = 0;
  TAlignment alignment_ = taLeftJustify;
  int glyphX_ = 0, glyphY_ = 0, textX_ = 0, textY_ = 0;
  TColor textColor_ = clBlack, textColorUp_ = clBlack, textColorDown_ = clBlack, textColorDisabled_ = clBlack;
  std::unique_ptr<TMZFilter> filters_[4];  // Filter, FilterUp, FilterDown, FilterDis
  std::unique_ptr<TBitmap> bitmaps_[4];    // AlphaMask, Image, ImageDn, ImageUp
  TImageList* images_ = nullptr;
  bool flag_ = false;
  int changeKind_ = 0;
  std::vector<TMZControl*> users_;
};

// The designer the windows place.
class TMButtonDesigner : public TMZDesigner {
public:
  explicit TMButtonDesigner(TComponent* owner);
};

// ---- Skinned control --------------------------------------------------------------------------

// The indexed settings of a skinned control; other codes only refresh it.
enum class ControlInt : int { ImageIndex = 11 };

enum TBtStyle { BsButton, BsFlatButton, BsCheckButton, BsStatic, BsCaption, BsRadio };
enum TMZLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom, blGlyphOnly };

// Text drawing flags of the caption.
constexpr uint32_t DT_LEFT = 0, DT_CENTER = 1, DT_RIGHT = 2, DT_EXPANDTABS = 64, DT_CALCRECT = 1024,
                   DT_NOPREFIX = 2048;

// A windowless control whose look comes from its designer: the parent's pixels under it, the
// state face, glyph and caption, the state filters, laid over the background through the
// designer's alpha mask. Down looks pressed whatever the state.
class TMZControl : public TGraphicControl {
public:
  explicit TMZControl(TComponent* owner);
  ~TMZControl() override;

  LookState State() const { return state_; }
  // The value 3 stores Normal.
  void SetState(LookState value);
  TMZDesigner* Designer() const { return designer_; }
  void SetDsg(TMZDesigner* designer);
  virtual bool getdown() const { return down_; }
  virtual void setDown(bool value);
  int ImageIndex() const { return imageIndex_; }
  void SetImgIndex(int index);
  const TBitmap& Glyph() const { return *glyph_; }
  void setGlyph(const TBitmap& bitmap);
  TPopupMenu* DropdownMenu() const { return dropdownMenu_; }
  void SetDropdownMenu(TPopupMenu* menu);
  int AutoRepeat() const { return autoRepeat_; }
  void SetAutoRepeat(int ms) { autoRepeat_ = ms; }
  TBtStyle Style() const { return style_; }
  void SetBtStyle(TBtStyle style);
  TMZLayout Layout() const { return layout_; }
  void SetLayout(TMZLayout layout);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);

  // Sets the setting of the code, without SetImgIndex's test for an unchanged value; refreshes.
  virtual void setInt(ControlInt code, int value);
  virtual void setPt();
  // The skin record body: Left, Top, Width, Height, Color as int32, then Glyph as a BMP.
  // Loading reads the whole body before it applies anything.
  virtual void LoadFromStream(TStream& stream);
  virtual void SaveToStream(TStream& stream);
  void Click() override;

  // Own Enabled and the direct parent's only.
  bool gEnabled() const;
  // The shape (client coordinates); empty when the control has none.
  const TRegion& Shape() const { return shape_; }
  // The auto-repeat timer; its Tag counts the ticks from kRepeatTagAtPress: a tick below 0 only
  // counts, the one that reaches kRepeatTagFaster halves the interval.
  TTimer& RepeatTimer() { return *timer_; }
  static constexpr int kRepeatTagAtPress = -4, kRepeatTagFaster = 20;
  // The caption rectangle of the last paint.
  const TRect& CaptionRect() const { return captionRect_; }

  void Repaint() override;
  void Update() override;
  // Takes the designer's alpha mask size and shape (shaped controls).
  void resize();

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseEnter() override;
  void MouseLeave() override;

protected:
  void Notification(TComponent* component, TOperation operation) override;
  void Loaded() override;
  void Resize() override;
  void Paint() override;
  // Down follows the action's Checked and ImageIndex its image; with checkDefaults only a
  // Down still false and an ImageIndex still -1 take them.
  void ActionChange(TObject* sender, bool checkDefaults) override;
  TControlActionLinkClass GetActionLinkClass() const override;
  // TAlphaButton's: size and hit shape follow the alpha mask.
  bool shaped_ = false;

private:
  struct Layout_ {
    TPoint glyph;
    TRect caption;
  };
  bool Inside(int x, int y) const;
  // Drawn without the colour of its bottom-left pixel.
  void MarkGlyphTransparent();
  void OpenAR();
  void CloseAR();
  void OnTimer(TObject* sender);
  TMZFilter* GetFlt();
  LookState EffectiveState() const { return down_ ? LookState::Pressed : state_; }
  TPoint GlyphSize() const;
  Layout_ CalcLayout(int ox, int oy);
  void DrawGlyph(TBitmap& bitmap, int x, int y);
  void PaintText(TBitmap& bitmap, TRect r);
  void DoDrawText(TBitmap& bitmap, TRect r, uint32_t flags);
  std::unique_ptr<TBitmap> GetShape(int ox, int oy, TMZFilter* f);
  void ApplyFilter(TMZFilter* f, TBitmap& bitmap, bool apply, const TBitmap* mask);
  const TBitmap* Mask() const;

  LookState state_ = LookState::Normal;
  bool down_ = false;
  int imageIndex_ = 0;
  int autoRepeat_ = 0;
  TBtStyle style_ = BsButton;
  TMZLayout layout_ = blGlyphLeft;
  TAlignment alignment_ = taCenter;
  TMZDesigner* designer_ = nullptr;
  TPopupMenu* dropdownMenu_ = nullptr;
  bool pressed_ = false;
  TColor captionColor_ = clBlack;
  TTimer* timer_;
  TRect captionRect_;
  int alpha_ = 255;
  std::unique_ptr<TBitmap> bmp_;
  std::unique_ptr<TBitmap> glyph_;
  TRegion shape_;
  bool resizing_ = false;
  // Expires with the control, so handlers that free it are noticed.
};

// The link of a skinned control: besides the control's own state, Down follows the action's
// Checked and ImageIndex its image, each while the two still agree.
class TMZActionLink : public TControlActionLink {
public:
  // Keeps a client that is a TMZControl; any other is kept as nothing.
  void AssignClient(TObject* client) override;
  bool IsCheckedLinked() const override;
  bool IsImageIndexLinked() const override;
  void SetChecked(bool value) override;
  void SetImageIndex(int value) override;

private:
  TMZControl* client_ = nullptr;
};

// ---- Skinned panel ----------------------------------------------------------------------------

enum tFillMode { fmNone, fmNormal, fmFit, fmTile, fmStretch };
enum TSkinMode { skNone, skOK, SKInvalid, skError, SKLoad, SkLoadFrom, SKSave, SKSaveAs };

// The magic at the start of a skin file (bytes BE DA 17 11).
constexpr uint32_t SkinMagic = 0x1117DABE;

// A panel whose face is a bitmap: plain, tiled, stretched or with the panel sized to it,
// hatched when disabled. Bound to a form it makes the form borderless, shapes it by the
// bitmap's key colour and lets the user drag it. It saves and loads skin files.
class TMZPanel : public TPanel, public ISkinBackground {
public:
  explicit TMZPanel(TComponent* owner);
  ~TMZPanel() override;

  const TBitmap& Bitmap() const { return *bitmap_; }
  void Setbmp(const TBitmap& bitmap);
  TForm* form() const { return form_; }
  void setform(TForm* form);
  TSkinMode SkinMode() const { return skinMode_; }
  // SKLoad loads, SKSave saves; any other value stores skNone.
  void setskinMode(TSkinMode mode);
  const std::string& Skin() const { return skin_; }
  void SetSkin(const std::string& fileName) { skin_ = fileName; }
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent) { transparent_ = transparent; }
  tFillMode FillMode() const { return fillMode_; }
  void setFillMode(tFillMode mode);

  // A bitmap counts when it is larger than 16 x 16.
  bool isBitmap() const;
  // Shapes the panel's window, or the bound form's, by the bitmap's key colour.
  void Start();
  // For a child painting the panel's picture under itself; r is the child's bounds here.
  void DrawTo(TCanvas& canvas, const TRect& r) override;
  const TRegion& KeyRegion() const { return region_; }

  // The panel record: Left, Top, Width, Height, Color as int32, then Bitmap as a BMP.
  virtual void LoadFromStream(TStream& stream);
  virtual void SaveToStream(TStream& stream);
  void SaveSkin();
  void LoadSkin();
  void SaveComps(TStream& file);
  // Applies the records from the file's position on; answers whether every block was read.
  bool LoadComps(TStream& file);

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

protected:
  void Paint() override;
  void Resize() override;
  void Notification(TComponent* component, TOperation operation) override;

private:
  void Hatch(TCanvas& canvas, int width, int height);
  TComponent* FindSkinComponent(const std::string& name) const;

  std::unique_ptr<TBitmap> bitmap_;
  TForm* form_ = nullptr;
  TSkinMode skinMode_ = skNone;
  std::string skin_;
  bool transparent_ = false;
  tFillMode fillMode_ = fmNone;
  TPoint anchor_;
  TRegion region_;
  bool loadingSkin_ = false;
};

// The control record of a skin file: the 256-byte name field, the four bounds, then for a
// skinned control its body.
void SaveControl(TControl* control, TStream& stream);
// Applies a record whose name field has been read: bounds for a control, the body for a
// designer or a skinned control.
void LoadControl(TComponent* component, TStream& stream);
// The 256-byte name field: a length byte, the name cut to 255 bytes, zeros.
void WriteSkinName(TStream& stream, const std::string& name);
std::string ReadSkinName(TStream& stream);
