#pragma once
#include <atomic>
#include <memory>

#include "platform/ui/WinControl.h"

class MediaGraph;

// The window a media graph shows its pictures in: each new frame is painted, stretched to the
// window, at the next pass of the event loop; black while there is none. Frames arriving
// faster than the loop paints are skipped, never queued.
class TVideoWindow : public TWinControl {
public:
  explicit TVideoWindow(TComponent* owner);
  ~TVideoWindow() override;

  // Not owned; nullptr shows black. The graph must outlive the binding.
  void SetGraph(MediaGraph* graph);
  MediaGraph* Graph() const { return graph_; }
  // Frames painted so far.
  int64_t FramesPainted() const { return painted_; }

protected:
  void Paint() override;

private:
  struct Mailbox;
  MediaGraph* graph_ = nullptr;
  std::shared_ptr<Mailbox> mailbox_;
  int64_t painted_ = 0;
};
