/*
 * A video display that floats or docks and plays a file through a MediaGraph of its own. The
 * constructor builds a panel holding the video window and hooks the panel's resize to calcrect and
 * both surfaces to a left-button drag. It then registers the form in vdisplay and videoDisplay
 * when those are free, docks it in the given site and shows it. open clears the graph and, after a
 * successful render, fits vwin into the panel at the video's aspect. Positions go to the graph in
 * nanoseconds and come back in milliseconds.
 */
#include "studio/forms/udispl.h"

#include <cstdlib>

#include "library/DefaultSkin.h"
#include "platform/core/Numbers.h"
#include "platform/ui/Application.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Placement.h"
#include "platform/video/MediaGraph.h"
#include "platform/video/VideoWindow.h"
#include "studio/tracks/wvtrack.h"

Tvdisplay* vdisplay = nullptr;

namespace {
constexpr int64_t kNsPerMs = 1000000;
// Floating, the display takes this size; docked, its site's.
constexpr int kFloatWidth = 371, kFloatHeight = 226;
// The picture window starts empty; calcrect fits it to the video.
constexpr Placement kLayout[] = {
    {"pd", "", alClient, 0, 0, kFloatWidth, kFloatHeight},
    {"vwin", "pd", alNone, 0, 0, 0, 0},
};
}  // namespace

Tvdisplay::Tvdisplay(TComponent* owner, SoundSystem& sound, TWinControl* dockSite)
    : TForm(owner), fg(std::make_unique<MediaGraph>(sound, MediaGraph::Kind::Video)) {
  BeginLoad();
  SetName("vdisplay");
  SetCaption("vdisplay");
  SetBorderStyle(bsSizeToolWin);
  SetFormStyle(fsStayOnTop);
  SetColor(DefaultSkin::VideoFace);
  SetBounds(0, 0, kFloatWidth, kFloatHeight);
  pd = new TPanel(this);
  pd->SetName("pd");
  pd->SetBevelOuter(bvNone);
  pd->SetColor(DefaultSkin::VideoGround);
  pd->SetCaption("");
  vwin = new TVideoWindow(this);
  vwin->SetName("vwin");
  PlaceControls(*this, kLayout);
  EndLoad();
  // The graph gets the video window only after EndLoad; FormDestroy detaches it again before
  // clearing the graph.
  vwin->SetGraph(fg.get());
  pd->OnResize = [this](TObject*) { calcrect(); };
  BindDrag(pd);
  BindDrag(vwin);
  FormCreate(dockSite);
}

Tvdisplay::~Tvdisplay() { FormDestroy(); }

void Tvdisplay::FormCreate(TWinControl* dockSite) {
  homeSite_ = dockSite;
  if (!vdisplay) vdisplay = this;
  if (!videoDisplay) videoDisplay = this;
  if (dockSite) ManualDock(dockSite);
  Show();
}

void Tvdisplay::FormDestroy() {
  vwin->SetGraph(nullptr);
  fg->Clear();
  if (vdisplay == this) vdisplay = nullptr;
  if (videoDisplay == this) videoDisplay = nullptr;
}

void Tvdisplay::open(const std::string& path) {
  // Pausing and clearing first means an empty or unrenderable path leaves no video and a zero
  // rect, which makes calcrect leave vwin alone.
  stop();
  fg->Clear();
  videoRect = {};
  if (path.empty()) return;
  std::string error;
  if (!fg->Render(path, error)) {
    if (Application)
      Application->MessageBox(error + "\nThe project goes on without its video.", "Video",
                              MB_OK | MB_ICONWARNING);
    return;
  }
  fileName = path;
  videoRect = {0, 0, fg->DisplayWidth(), fg->DisplayHeight()};
  calcrect();
  vwin->Invalidate();
}

void Tvdisplay::Play() {
  // running is set only when the graph reports a render, so setPos and startSeek stay usable when
  // nothing is loaded.
  running = false;
  fg->Run();
  running = fg->Rendered();
}

void Tvdisplay::pause() {
  fg->Pause();
  running = false;
}

void Tvdisplay::stop() { pause(); }

// Integer division drops any sub-millisecond remainder.
int64_t Tvdisplay::getlen() { return fg->Duration() / kNsPerMs; }

int64_t Tvdisplay::fpos() { return fg->Position() / kNsPerMs; }

void Tvdisplay::setPos(int ms) {
  // Seeks are ignored while playing; lastPos records only the requests that go through.
  if (running) return;
  lastPos = ms;
  // 1500 ms becomes 1 500 000 000 ns; the value is widened to 64 bits before the multiplication so
  // that it cannot overflow int.
  fg->Seek(static_cast<int64_t>(ms) * kNsPerMs, false);
}

void Tvdisplay::startSeek(int ms) {
  if (running) return;
  lastPos = ms;
  fg->StartSeek(static_cast<int64_t>(ms) * kNsPerMs);
}

void Tvdisplay::whenCued(std::function<void()> then) { fg->WhenCued(std::move(then)); }

double Tvdisplay::setRate(double rate) { return fg->SetRate(rate); }

void Tvdisplay::setVolume(int volume) { fg->SetVolume(volume); }

void Tvdisplay::setPan(int balance) { fg->SetPan(balance); }

bool Tvdisplay::issound() { return fg->Rendered() && fg->HasAudio(); }

bool Tvdisplay::FitVideo(const TRect& video, int width, int height, TRect& fitted) {
  // A height of 0 would make the ratio 0 and the width at full height infinite.
  if (video.Right < 1 || video.Bottom < 1 || width < 1 || height < 1) return false;
  // Take a 640 x 480 video in a 400 x 400 panel: the ratio is 0.75, and full height would need a
  // width of 533, which is too wide. So the width is 400, the height 300, and the video sits at
  // (0, 50, 400, 350).
  const double ratio = static_cast<double>(video.Bottom) / video.Right;
  int64_t a = Round(height / ratio), b = height;
  if (width < a) {
    a = width;
    b = Round(width * ratio);
  }
  fitted = {static_cast<int>((width - a) / 2), static_cast<int>((height - b) / 2),
            static_cast<int>((width + a) / 2), static_cast<int>((height + b) / 2)};
  return true;
}

void Tvdisplay::calcrect() {
  TRect fitted;
  // Fits to the panel's client width but its full height.
  if (FitVideo(videoRect, pd->ClientWidth(), pd->Height(), fitted))
    vwin->SetBounds(fitted.Left, fitted.Top, fitted.Width(), fitted.Height());
}

void Tvdisplay::ManualDock(TWinControl* site) {
  if (!site) return;
  // Docked, the form loses its border and fills the site.
  SetBorderStyle(bsNone);
  SetParent(site);
  SetAlign(alClient);
  FormEndDock(site);
}

void Tvdisplay::BindDrag(TControl* surface) {
  surface->OnMouseDown = [this, surface](TObject*, TMouseButton button, TShiftState, int x, int y) {
    // A press with any other button clears the drag, so a right click during a left drag cancels
    // it.
    dragging_ = button == mbLeft;
    dragFrom_ = surface->ClientToScreen({x, y});
  };
  surface->OnMouseUp = [this, surface](TObject*, TMouseButton button, TShiftState, int x, int y) {
    if (!dragging_ || button != mbLeft) return;
    dragging_ = false;
    DragPicture(dragFrom_, surface->ClientToScreen({x, y}));
  };
}

void Tvdisplay::DragPicture(TPoint from, TPoint to) {
  constexpr int kDragThreshold = 8;
  // Moves under 8 pixels on both axes count as clicks and change nothing.
  if (std::abs(to.X - from.X) < kDragThreshold && std::abs(to.Y - from.Y) < kDragThreshold) return;
  if (homeSite_ && homeSite_->Visible()) {
    const TPoint inSite = homeSite_->ScreenToClient(to);
    if (homeSite_->ClientRect().Contains(inSite.X, inSite.Y)) {
      // Dropped inside a visible home site, the display docks there unless it is already docked.
      if (Parent() != homeSite_) ManualDock(homeSite_);
      return;
    }
  }
  // Dropped elsewhere, a docked display floats at the drop point, and a floating one moves by the
  // drag distance.
  if (Parent())
    ManualFloat(to.X, to.Y);
  else
    SetBounds(Left() + to.X - from.X, Top() + to.Y - from.Y, Width(), Height());
}

void Tvdisplay::ManualFloat(int left, int top) {
  Hide();
  SetAlign(alNone);
  SetParent(nullptr);
  SetBorderStyle(bsSizeToolWin);
  // Floating always resets the size to 371 x 226, whatever the docked size was.
  SetBounds(left, top, kFloatWidth, kFloatHeight);
  Show();
  calcrect();
}

// The graph draws into whatever window holds vwin, so a new site needs neither a new graph
// nor a seek: the video, the master clock, goes on as it was.
void Tvdisplay::FormEndDock(TWinControl* target) {
  // Records the newest site; calcrect then refits vwin to the panel's new size.
  lastDockSite = target;
  calcrect();
}
