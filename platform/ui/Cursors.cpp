/*
 * Maps cursor codes to Qt shapes and keeps one program-wide override cursor in step with Qt's
 * override stack; TBusyCursor shows the hourglass for its own lifetime.
 */
#include "platform/ui/Cursors.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

TCursor screenCursor = crDefault;

}  // namespace

// Codes with no case, crDefault, crArrow and any other value among them, give the arrow; paired
// codes such as crSizeNS and crVSplit share one shape.
Qt::CursorShape CursorShape(TCursor cursor) {
  switch (cursor) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS:
    case crVSplit: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE:
    case crHSplit: return Qt::SizeHorCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass: return Qt::WaitCursor;
    case crDrag: return Qt::DragMoveCursor;
    case crNoDrop:
    case crNo: return Qt::ForbiddenCursor;
    case crAppStart: return Qt::BusyCursor;
    case crHelp: return Qt::WhatsThisCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
  }
}

TCursor ScreenCursor() { return screenCursor; }

// Qt keeps a stack of override cursors; the program holds at most one of them.
void SetScreenCursor(TCursor cursor) {
  // From crDefault the cursor is pushed, between two others the top is replaced, and back to
  // crDefault it is popped.
  if (cursor == screenCursor) return;
  const bool overriding = screenCursor != crDefault;
  screenCursor = cursor;
  if (cursor == crDefault)
    QGuiApplication::restoreOverrideCursor();
  else if (overriding)
    QGuiApplication::changeOverrideCursor(QCursor(CursorShape(cursor)));
  else
    QGuiApplication::setOverrideCursor(QCursor(CursorShape(cursor)));
}

// The window system is told at once: the work that follows paints nothing until it is done.
TBusyCursor::TBusyCursor(bool shown) : before_(ScreenCursor()), shown_(shown) {
  // Unshown, it neither sets nor later restores anything.
  if (!shown_) return;
  SetScreenCursor(crHourGlass);
  if (QGuiApplication::instance()) QGuiApplication::sync();
}

TBusyCursor::~TBusyCursor() {
  if (shown_) SetScreenCursor(before_);
}
