/*
 * Runs the tests on the display that RunOnTestDisplay sets up.
 */
#include "tests/support/gui/X11Main.h"

int main(int argc, char** argv) { return RunOnTestDisplay(argc, argv); }
