#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/Form.h"
#include "studio/core/StudioPorts.h"

class MediaGraph;
class SoundSystem;
class TPanel;
class TVideoWindow;

// The video window: plays the project's video, the studio's master clock while one is loaded.
// It docks into the main window's video area and can float as a tool window of its own; the
// picture keeps its aspect, centred, whatever the window's size.
class Tvdisplay : public TForm, public IVideo {
public:
  // Docks itself into dockSite (when given) and shows.
  Tvdisplay(TComponent* owner, SoundSystem& sound, TWinControl* dockSite);
  ~Tvdisplay() override;

  // IVideo. open shows a message naming the file and what is missing when the file cannot be
  // played, and then leaves the window without a video.
  void open(const std::string& path) override;
  void Play() override;
  void pause() override;
  void stop() override;
  int64_t getlen() override;
  int64_t fpos() override;
  // The transport's seeks land on the frame the cursor names, whatever the key frames.
  void setPos(int ms) override;
  // What the timeline's cursor asks for: a key held down must never hold the window.
  void startSeek(int ms) override;
  void whenCued(std::function<void()> then) override;
  double setRate(double rate) override;
  void setVolume(int volume) override;
  void setPan(int balance) override;
  bool issound() override;

  // Fits the video window into pd.
  void calcrect();
  // Where a picture of video.Right x video.Bottom (width x height, or an aspect) goes in a
  // panel of width x height: as large as fits, centred. False for a video without a width or
  // height, and for a panel without room.
  static bool FitVideo(const TRect& video, int width, int height, TRect& fitted);

  // Docking: into a site (a panel of the main window), or out as a floating tool window. The
  // picture goes on where it is: the graph keeps playing and the window only moves.
  void ManualDock(TWinControl* site);
  void ManualFloat(int left, int top);
  // A drag of the picture from one screen point to another: dropped on the site the window
  // docked into at start it docks there, dropped elsewhere it floats there.
  void DragPicture(TPoint from, TPoint to);
  TWinControl* DockSite() const { return lastDockSite; }

  TPanel* pd = nullptr;
  TVideoWindow* vwin = nullptr;
  std::unique_ptr<MediaGraph> fg;

  int32_t lastPos = 0;
  TWinControl* lastDockSite = nullptr;
  TRect videoRect;
  std::string fileName;
  bool running = false;

private:
  TWinControl* homeSite_ = nullptr;
  TPoint dragFrom_;
  bool dragging_ = false;

  void BindDrag(TControl* surface);
  void FormCreate(TWinControl* dockSite);
  void FormDestroy();
  void FormEndDock(TWinControl* target);
};

// The program's one video window; nullptr until it is made.
extern Tvdisplay* vdisplay;
