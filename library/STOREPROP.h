#pragma once
#include <string>

class TComponent;
class TStringList;

// The caption dictionary: the visible texts of a window as lines "Component.Property=value"
// in a file beside the executable, written on request and applied at start-up, so a window's
// texts can be replaced (translated) without rebuilding the program. Only text properties are
// read and set: Caption, Hint, and Text of the controls that show one (edits).
//
// The file is UTF-8 with CR LF line ends; a file that is not valid UTF-8 is read as code page
// 1250, the encoding of older dictionaries.

// Writes the window's dictionary when the program's first argument is "STORE" in any case. A
// file that cannot be written is reported on standard error; the program goes on.
void storeCapts(TComponent* window, const std::string& name);
// Applies the window's dictionary when its file exists; one that cannot be read is reported on
// standard error.
void LoadCapts(TComponent* window, const std::string& name);
// The installer's payload lines, applied as a dictionary; nothing when lines is absent.
void ApplyCaptionLines(TComponent* window, const TStringList* lines);

// The collecting walk: the lines of component and of everything it owns, in the order of the
// owned-component lists. A component without a name is skipped with all it owns; one owned
// more deeply under the name of a component that component owns directly writes no lines, so
// applying the lines cannot give its text to the other.
void getcomp(TComponent* component, TStringList& lines);
// The Caption and Hint lines of one component whose caption compares greater than "-".
void scomp(TComponent* component, TStringList& lines);
// Applies lines to the components the window owns directly. Of several lines with one key
// (compared without case) the first one's value is applied each time; lines naming no such
// component or no text property are skipped.
void setcomp(TComponent* window, const TStringList& lines);

// selfdir() + name + ".cap", with the window's own name when name is empty.
std::string CaptionFileName(const TComponent* window, const std::string& name);
// storeCapts and LoadCapts with the first argument and the file given.
void StoreCaptsTo(const std::string& firstParameter, TComponent* window, const std::string& fileName);
void LoadCaptsFrom(TComponent* window, const std::string& fileName);
