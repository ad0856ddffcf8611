/*
 * Installs a notification error handler that rethrows each handed-over error and passes any
 * std::exception to the application's exception handler.
 */
#include "audio/pack/SoundErrors.h"

#include <exception>

#include "platform/sound/Notifier.h"
#include "platform/ui/Application.h"

void ReportSoundErrorsThroughApplication() {
  SetNotificationErrorHandler([](std::exception_ptr error) {
    try {
      // Rethrowing is how the object inside the exception_ptr is reached; errors of other types
      // leave this handler uncaught.
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      Application->HandleException(e);
    }
  });
}
