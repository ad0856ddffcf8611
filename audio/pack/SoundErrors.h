#pragma once

// Makes a failed refill or a lost stretch of capture reach the user like any other error of the
// program: the sound threads hand it over on the user-interface thread, to the application's
// exception handler.
void ReportSoundErrorsThroughApplication();
