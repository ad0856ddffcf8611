/*
 * Plays the window's side of the transport. One object answers both as the transport controls and
 * as the stopwatch. It keeps the button and fader state that the tests set and read, and writes
 * each call whose order matters into the shared journal, so a test can compare whole sequences.
 * Hooks let a test act from inside the countdown or as time passes.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "StudioFakes.h"
#include "studio/core/Transport.h"

// The window's side of the transport: every call that matters to the order goes to the journal.
struct FakeControls : ITransportControls, IStopwatch {
  // TransportRig points this at its journal in its constructor; every journaled call goes through
  // it.
  Journal* journal = nullptr;
  bool play = false, startPaused = false, autoRewind = false, origin = true, lock = false;
  bool pauseDown = false, armedLook = false, stepsEnabled = false, recLabel = false;
  int chosen = -1;
  int faders[2] = {0, 0};
  std::string speedText = "1.00", countdownCaption = "0";
  std::vector<std::string> reports;
  // Runs inside waitbox, so a test can press keys while the countdown is open.
  std::function<void()> duringCountdown;

  bool PlayDown() const override { return play; }
  void SetPlayDown(bool down) override { play = down; }
  void SetPlayEnabled(bool) override {}
  void ShowArmed(bool armed) override { armedLook = armed; }
  void SetPauseDown(bool down) override { pauseDown = down; }
  void SetToStartEnabled(bool) override {}
  void SetRecLabelVisible(bool visible) override { recLabel = visible; }
  void enablectl(bool on) override { Note(journal, on ? "enablectl on" : "enablectl off"); }
  bool StartPausedDown() const override { return startPaused; }
  bool AutoRewindDown() const override { return autoRewind; }
  bool OriginDown() const override { return origin; }
  void SetSpeedStepsEnabled(bool enabled) override { stepsEnabled = enabled; }
  void SetSpeedText(const std::string& text) override { speedText = text; }
  void SetCountdownCaption(const std::string& text) override { countdownCaption = text; }
  int ChosenInput() const override { return chosen; }
  int Fader(int side) const override { return faders[side]; }
  void SetFader(int side, int position) override { faders[side] = position; }
  bool LockInputDown() const override { return lock; }
  void waitbox(int seconds) override {
    Note(journal, "waitbox " + std::to_string(seconds));
    if (duringCountdown) duringCountdown();
  }
  void CloseCountdown() override {}
  void TakeFocus() override { Note(journal, "focus"); }
  void ProcessMessages() override { Note(journal, "messages"); }
  std::function<void(int ms)> onSleep;  // time passing for the fakes
  void Sleep(int ms) override {
    Note(journal, "sleep " + std::to_string(ms));
    if (onSleep) onSleep(ms);
  }
  // Journals together and apart around the release, so the tests can see which restores happen
  // inside one joint start.
  void Together(const std::function<void()>& release) override {
    Note(journal, "together");
    release();
    Note(journal, "apart");
  }
  void Report(const std::string& message) override { reports.push_back(message); }
  void SetEnable(bool on) override { Note(journal, on ? "stopwatch on" : "stopwatch off"); }
  // Journals the time as FakeTrack::Num prints it, e.g. stopwatch 12.5 after a stop at the cursor
  // and stopwatch -1 before the tracks are cued.
  void SetMMTime(double seconds) override { Note(journal, "stopwatch " + FakeTrack::Num(seconds)); }
};
