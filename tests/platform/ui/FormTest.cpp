/*
 * Tests TForm's modal loop, close handling, window flags, geometry and resize order, and also
 * Application's main form, panel and label painting and message box. ShowModal and the message box
 * block the caller, so their clicks come from callbacks passed to Soon. These callbacks return
 * false while the target window is not yet up and true once they have acted. Timers do the same
 * job for closing the form.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "tests/support/Soon.h"

namespace {

TEST(Form, ShowModalRunsUntilAButtonWithAModalResultIsClicked) {
  TForm form(nullptr);
  form.SetBounds(100, 100, 120, 60);
  auto* ok = new TButton(&form);
  ok->SetParent(&form);
  ok->SetCaption("OK");
  ok->SetModalResult(mrOk);
  int clicks = 0;
  ok->OnClick = [&](TObject*) { ++clicks; };
  // The click must happen inside the modal loop, so it waits until the form is visible.
  Soon([&] {
    if (!form.Widget()->isVisible()) return false;
    QTest::mouseClick(ok->Widget()->findChild<QPushButton*>(), Qt::LeftButton);
    return true;
  });
  // ShowModal returns the clicked button's ModalResult, and it does so only after that button's
  // OnClick has run once and the form is hidden.
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(form.Visible());
}

TEST(Form, ClosingAModalFormGivesCancelUnlessCloseQueryRefuses) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 50, 50);
  int asked = 0;
  // The first query refuses (asked is 1, not above 1), and the second allows the close.
  form.OnCloseQuery = [&](TObject*, bool& canClose) { canClose = ++asked > 1; };
  // A close from the window system goes through OnCloseQuery too.
  QTimer::singleShot(10, [&] { form.Widget()->close(); });  // refused: stays open
  QTimer::singleShot(30, [&] { form.Close(); });
  // A form closed rather than ended by a button yields mrCancel.
  EXPECT_EQ(form.ShowModal(), mrCancel);
  EXPECT_EQ(asked, 2);
}

TEST(Form, ACloseActionOfFreeFreesTheFormOnceItsEventsAreThrough) {
  TComponent owner(nullptr);
  auto* form = new TForm(&owner);
  form->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
  form->Show();
  form->Close();
  // Right after Close the form still exists in its owner; with caFree it is deleted only later.
  EXPECT_EQ(owner.ComponentCount(), 1);
  QTest::qWait(10);
  // After the pending events are processed, the form is gone and its owner no longer lists it.
  EXPECT_EQ(owner.ComponentCount(), 0);
}

TEST(Form, BorderStylesAndStayOnTopBecomeWindowFlags) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 80, 40);
  // bsToolWindow maps to Qt::Tool, and fsStayOnTop maps to WindowStaysOnTopHint.
  form.SetBorderStyle(bsToolWindow);
  form.SetFormStyle(fsStayOnTop);
  form.Show();
  Qt::WindowFlags flags = form.Widget()->windowFlags();
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
  // A non-sizeable border pins the minimum size to the maximum size.
  EXPECT_EQ(form.Widget()->minimumSize(), form.Widget()->maximumSize());  // not sizeable
  EXPECT_TRUE(form.Widget()->isVisible());                                // changing flags kept it shown
  form.SetBorderStyle(bsSizeable);
  EXPECT_TRUE(form.Widget()->isVisible());
  // Going back to a sizeable border lifts that pin.
  EXPECT_NE(form.Widget()->minimumSize(), form.Widget()->maximumSize());
}

TEST(Form, AMaximizedWindowFillsTheDesktopAndKeepsItsMinimumHeightThroughFlagChanges) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 200, 100);
  form.SetMinHeight(80);
  // The maximized state is asked for before Show, and it must survive the hide/show that flag
  // changes cause.
  form.SetWindowState(wsMaximized);
  form.Show();
  EXPECT_TRUE(form.Widget()->isMaximized());
  form.SetBorderStyle(bsSingle);
  form.SetBorderStyle(bsSizeable);
  EXPECT_TRUE(form.Widget()->isMaximized());
  // The minimum height is kept even though border changes reset the size limits.
  EXPECT_EQ(form.Widget()->minimumHeight(), 80);
  form.SetWindowState(wsNormal);
  EXPECT_FALSE(form.Widget()->isMaximized());
}

// A window stands where its frame does: Left and Top are the frame's corner, the window system's
// border and title lie inside it (the offscreen platform draws a frame of 2 pixels), and Width
// and Height stay the client area's. A move by the window system is followed the same way.
TEST(Form, StandsByItsFrameAndKeepsItsClientSize) {
  TForm form(nullptr);
  form.SetBounds(30, 40, 120, 60);
  form.Show();
  // The frame is known only once the window has been exposed, so the geometry checks wait for
  // that.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Window()));
  QWidget* window = form.Window();
  EXPECT_EQ(window->frameGeometry().topLeft(), QPoint(30, 40));
  EXPECT_EQ(window->geometry().size(), QSize(120, 60));
  EXPECT_EQ(form.BoundsRect(), Bounds(30, 40, 120, 60)) << "the frame's place, not the client's";
  const QPoint client = window->mapToGlobal(QPoint(0, 0));
  // Client points are offset by the client area's screen origin, which lies inside the frame.
  EXPECT_EQ(form.ClientToScreen({5, 6}), (TPoint{client.x() + 5, client.y() + 6}));
  EXPECT_EQ(form.ScreenToClient({client.x(), client.y()}), (TPoint{0, 0}));

  window->move(50, 70);  // the window system moves it
  QApplication::processEvents();
  EXPECT_EQ(form.BoundsRect(), Bounds(50, 70, 120, 60));
  EXPECT_EQ(window->frameGeometry().topLeft(), QPoint(50, 70)) << "the move is followed, not undone";
  // A later SetBounds again places the frame, and sizes the client area to exactly 100 x 50.
  form.SetBounds(10, 20, 100, 50);
  EXPECT_EQ(window->frameGeometry().topLeft(), QPoint(10, 20));
  EXPECT_EQ(window->geometry().size(), QSize(100, 50));
}

// A window shown in the normal state, as after a restore, lies inside its screen's free area with
// its frame: moved in, then shrunk. Shown once before, its frame is known.
TEST(Form, AWindowShownNormalLiesInsideItsScreensFreeArea) {
  // availableGeometry is the screen minus the space the desktop reserves, such as panels.
  const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
  const struct {
    const char* name;
    TRect bounds;
  } cases[] = {
      {"past the right and bottom", Bounds(free.right() - 50, free.bottom() - 40, 200, 100)},
      {"above and left of it", Bounds(free.left() - 300, free.top() - 20, 200, 100)},
      {"larger than the screen", Bounds(161, 139, free.width(), free.height())},
  };
  for (const auto& c : cases) {
    TForm form(nullptr);
    // A first show and hide teach the form its frame size before the tested bounds are applied.
    form.SetBounds(10, 10, 100, 50);
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Window()));
    form.Hide();
    form.SetBounds(c.bounds.Left, c.bounds.Top, c.bounds.Width(), c.bounds.Height());
    form.Show();
    QApplication::processEvents();
    // The whole frame fits in the free area: it is moved in, and in the third case it is also
    // shrunk.
    EXPECT_TRUE(free.contains(form.Window()->frameGeometry())) << c.name;
    // BoundsRect follows the adjusted frame, not the requested bounds.
    EXPECT_EQ(form.BoundsRect().Left, form.Window()->frameGeometry().left()) << c.name;
  }
}

// A control's resize handler sees it whole at its new size: its widget, its back buffer and its
// aligned children have followed.
TEST(Form, OnResizeSeesTheWidgetTheBufferAndTheAlignedChildrenAtTheNewSize) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 200, 100);
  auto* panel = new TPanel(&form);
  panel->SetParent(&form);
  panel->SetBounds(0, 0, 80, 50);
  auto* inside = new TPanel(&form);
  inside->SetParent(panel);
  inside->SetAlign(alClient);
  std::vector<std::string> seen;
  // Builds an OnResize handler that logs the control's widget size, back buffer size and the given
  // child's size at the moment it fires.
  auto note = [&](TWinControl* control, TControl* child) {
    return [&seen, control, child](TObject*) {
      seen.push_back(std::to_string(control->Widget()->width()) + "x" +
                     std::to_string(control->Widget()->height()) + " buffer " +
                     std::to_string(control->BackBuffer()->width()) + "x" +
                     std::to_string(control->BackBuffer()->height()) + " child " +
                     std::to_string(child->Width()) + "x" + std::to_string(child->Height()));
    };
  };
  panel->OnResize = note(panel, inside);
  form.OnResize = note(&form, panel);
  panel->SetBounds(0, 0, 120, 70);
  // With alClient the panel fills the form, so a form resize also resizes the panel and, through
  // it, `inside`.
  panel->SetAlign(alClient);  // now the form's size reaches the panel
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Window()));
  // Entries logged during setup and Show are dropped, so that only the user resize is checked.
  seen.clear();
  form.Window()->resize(300, 150);  // the user resizes the window
  QApplication::processEvents();
  // Two identical entries, one from each handler, show that at either handler the form, the panel
  // and `inside` are all 300 x 150 already.
  EXPECT_EQ(seen, (std::vector<std::string>{"300x150 buffer 300x150 child 300x150",
                                            "300x150 buffer 300x150 child 300x150"}));
}

// A second form type shows that CreateForm works for a derived form class too.
class Second : public TForm {
public:
  using TForm::TForm;
};

TEST(Application, TheFirstCreatedFormIsTheMainFormUntilItGoes) {
  TForm* first;
  Second* second;
  // CreateForm fills the pointer it is given and makes Application the owner.
  Application->CreateForm(first);
  Application->CreateForm(second);
  EXPECT_EQ(Application->MainForm(), first);
  EXPECT_EQ(second->Owner(), Application);
  // Deleting the main form clears MainForm; the remaining form is not promoted.
  delete first;
  EXPECT_EQ(Application->MainForm(), nullptr);
  delete second;
}

TEST(StandardControls, APanelDrawsItsBevelsAndALabelTakesItsCaptionsSize) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 200, 60);
  auto* panel = new TPanel(&form);
  panel->SetParent(&form);
  panel->SetBounds(0, 0, 100, 40);
  // Only the inner bevel is set; the outer one is left as it is, and the checks below expect it
  // raised.
  panel->SetBevelInner(bvLowered);
  auto* label = new TLabel(&form);
  label->SetParent(panel);
  label->SetCaption("Nahrávání");
  label->SetLeft(10), label->SetTop(10);
  form.Show();
  // Repaint makes the panel's canvas hold the drawn pixels before they are read.
  panel->Repaint();
  TCanvas& c = panel->Canvas();
  EXPECT_EQ(c.Pixels(0, 0), GetSysColor(20));    // raised: highlight top left
  EXPECT_EQ(c.Pixels(99, 39), GetSysColor(16));  // shadow bottom right
  EXPECT_EQ(c.Pixels(1, 1), GetSysColor(16));    // lowered inner bevel
  EXPECT_EQ(c.Pixels(80, 30), GetSysColor(15));  // the face
  // The label sized itself to its caption's text width on the panel's canvas.
  EXPECT_EQ(label->Width(), c.TextWidth("Nahrávání"));
  EXPECT_GT(label->Height(), 0);
}

}  // namespace

namespace {

// The desktop box answers with the button pressed, mapped to the platform's answers.
TEST(Application, TheDesktopMessageBoxAnswersTheButtonChosen) {
  // The desktop application must have installed a message box hook.
  ASSERT_TRUE(Application->MessageBoxHook);
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  Soon([&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return false;
    icon = box->icon();
    QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
    return true;
  });
  // MB_YESNO | MB_ICONQUESTION becomes Yes/No buttons with a question icon, and the clicked No
  // comes back as IDNO.
  int answer = Application->MessageBox("Připojit zvuk k videosouboru?", "Output", MB_YESNO | MB_ICONQUESTION);
  EXPECT_EQ(answer, IDNO);
  EXPECT_EQ(icon, QMessageBox::Question);
}

}  // namespace
