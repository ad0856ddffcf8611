/*
 * Paints a media graph's newest frame, stretched over the control, on black. The graph's listener
 * runs on a streaming thread and, through a mailbox held by weak pointer, posts at most one queued
 * invalidate to the widget's thread; Paint then pulls LatestFrame, so frames arriving in between
 * are skipped.
 */
#include "platform/video/VideoWindow.h"

#include <QMetaObject>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include "platform/video/MediaGraph.h"

// Shared with the graph's streaming thread: one paint request at a time, and none after the
// window went.
struct TVideoWindow::Mailbox {
  std::atomic<bool> pending = false;
  QPointer<QWidget> widget;
  TVideoWindow* window = nullptr;
};

TVideoWindow::TVideoWindow(TComponent* owner) : TWinControl(owner), mailbox_(std::make_shared<Mailbox>()) {
  SetColor(clBlack);
  mailbox_->widget = Widget();
  mailbox_->window = this;
}

TVideoWindow::~TVideoWindow() { SetGraph(nullptr); }

void TVideoWindow::SetGraph(MediaGraph* graph) {
  // The old graph must stop posting into this window's mailbox.
  if (graph_) graph_->SetFrameListener(nullptr);
  graph_ = graph;
  if (graph_) {
    std::weak_ptr<Mailbox> weak = mailbox_;
    graph_->SetFrameListener([weak] {
      auto mailbox = weak.lock();
      // Only the first frame since the last posted request posts one.
      if (!mailbox || mailbox->pending.exchange(true)) return;
      QMetaObject::invokeMethod(
          mailbox->widget.data(),
          [weak] {
            auto box = weak.lock();
            if (!box) return;
            // Cleared before invalidating, so a frame arriving meanwhile requests another paint.
            box->pending = false;
            box->window->Invalidate();
          },
          Qt::QueuedConnection);
    });
  }
  Invalidate();
}

void TVideoWindow::Paint() {
  QImage frame = graph_ ? graph_->LatestFrame() : QImage();
  if (frame.isNull()) return;  // the erase in black stays
  QPainter painter(BackBuffer());
  painter.drawImage(QRect(0, 0, Width(), Height()), frame);
  ++painted_;
}
