#pragma once
#include <functional>
#include <initializer_list>

// The ways a program ends besides its main window closing, for programs that must finish work
// (commit a file) whichever way it is.

// Makes these signals (SIGTERM, SIGHUP) ask the application to quit, as Terminate does: the
// event loop, modal ones included, ends and what runs at its end runs. The signal handler only
// writes to a pipe; the quit happens on the user-interface thread. Needs the application.
void QuitOnSignals(std::initializer_list<int> numbers);
// Runs once the main event loop has ended, however it ended.
void OnLoopEnded(std::function<void()> handler);
// Runs when the desktop session asks its programs to save their work: the session may end
// them afterwards without further notice.
void OnSessionSave(std::function<void()> handler);
