/*
 * Shows RTF turned into HTML by ReadRtf in a read-only QTextBrowser, and keeps both the RTF and
 * the link texts. A click on an anchor goes from its "#N" fragment to ClickLink, which fires
 * OnURLClick with link N's text.
 */
#include "platform/ui/RichEdit.h"

#include <QColor>
#include <QTextBlockFormat>
#include <QTextBlockFormat>
#include <QTextBrowser>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QUrl>

#include "platform/core/Color.h"
#include "platform/ui/Application.h"
#include "platform/ui/RtfReader.h"

TRichEdit::TRichEdit(TComponent* owner) : TWinControl(owner), browser_(new QTextBrowser(Widget())) {
  // With link opening off, a click only emits anchorClicked and the browser never navigates away
  // from the text.
  browser_->setOpenLinks(false);
  browser_->setOpenExternalLinks(false);
  browser_->setFrameShape(QFrame::NoFrame);
  // The anchor names the link by number; its own text never passes through a URL.
  QObject::connect(browser_, &QTextBrowser::anchorClicked,
                   [this](const QUrl& url) { ClickLink(url.fragment().toInt()); });
  SetBounds(0, 0, 185, 89);
  SetBackgroundColor(clWindow);
}

void TRichEdit::LoadRtf(const std::string& rtf) {
  rtf_ = rtf;
  TRichText text = ReadRtf(rtf);
  // links_ indices match the "#N" anchors of the HTML just made.
  links_ = std::move(text.links);
  browser_->setHtml(QString::fromStdString(text.html));
}

void TRichEdit::AddLine(const std::string& line) {
  // As plain text: a path may hold '<', '>' or '&'.
  QTextCursor cursor(browser_->document());
  cursor.movePosition(QTextCursor::End);
  // A new block is added only after existing text, so the first line does not follow an empty
  // paragraph. The empty character format keeps the line from taking the formatting at the
  // document's end.
  if (!browser_->document()->isEmpty()) cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
  cursor.insertText(QString::fromStdString(line), QTextCharFormat());
}

void TRichEdit::Clear() {
  rtf_.clear();
  links_.clear();
  browser_->clear();
}

std::string TRichEdit::PlainText() const { return browser_->toPlainText().toStdString(); }

void TRichEdit::ClickLink(int index) {
  // Indices outside links_ do nothing.
  if (index < 0 || index >= static_cast<int>(links_.size())) return;
  // The text is copied, so a handler that clears or reloads the control does not pull it from
  // under the event.
  std::string text = links_[static_cast<size_t>(index)];
  RunGuarded([&] { Fire(OnURLClick, this, text); });
}

void TRichEdit::SetBackgroundColor(TColor color) {
  SetColor(color);
  QColor rgb = ToQColor(ColorToRGB(color));
  // The style sheet needs a concrete RGB name, which is why ColorToRGB resolves the colour first.
  browser_->setStyleSheet(QStringLiteral("QTextBrowser { background: %1; }").arg(rgb.name()));
}

void TRichEdit::BoundsChanged(const TRect& old) {
  TWinControl::BoundsChanged(old);
  // The browser fills the whole control.
  browser_->setGeometry(0, 0, Width(), Height());
}
