/*
 * Declares a read-only text view whose lines live in a TStringList and are mirrored into a Qt
 * plain-text editor by SetLines, Add and Clear.
 */
#pragma once
#include <string>

#include "platform/core/StringList.h"
#include "platform/ui/WinControl.h"

class QPlainTextEdit;

// Lines of plain text, read-only to the user.
class TMemo : public TWinControl {
public:
  explicit TMemo(TComponent* owner);

  const TStringList& Lines() const { return lines_; }
  void SetLines(const TStringList& lines);
  void Add(const std::string& line);
  void Clear();

protected:
  void FontChanged() override;
  void BoundsChanged(const TRect& old) override;

private:
  void Show();
  QPlainTextEdit* edit_;
  TStringList lines_;
};
