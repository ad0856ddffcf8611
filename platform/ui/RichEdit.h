#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/WinControl.h"

class QTextBrowser;

using TURLClickEvent = std::function<void(TObject* Sender, const std::string& URLText)>;

// A read-only rich text (RTF, see RtfReader.h) with clickable addresses. A click hands the
// address's exact text to OnURLClick.
class TRichEdit : public TWinControl {
public:
  explicit TRichEdit(TComponent* owner);

  // Shows the text and keeps its RTF.
  void LoadRtf(const std::string& rtf);
  const std::string& Rtf() const { return rtf_; }
  // Adds a paragraph of plain text (to the shown text only).
  void AddLine(const std::string& line);
  void Clear();
  // The shown text, paragraphs joined with '\n'.
  std::string PlainText() const;
  const std::vector<std::string>& Links() const { return links_; }
  // What a click on link index does; for tests and keyboard use.
  void ClickLink(int index);
  // The control's Color and the text's background; a system colour is resolved.
  void SetBackgroundColor(TColor color);

  TURLClickEvent OnURLClick;

protected:
  void BoundsChanged(const TRect& old) override;

private:
  QTextBrowser* browser_;
  std::string rtf_;
  std::vector<std::string> links_;
};
