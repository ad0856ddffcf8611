#include "platform/system/DesktopOpener.h"

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace {

// xdg-open's exit codes, as its manual gives them.
std::string OpenerFailure(int exitCode) {
  switch (exitCode) {
    case 2: return "it does not exist";
    case 3: return "no program to open it was found";
    case 4: return "the program that opens it failed";
    default: return "xdg-open ended with code " + std::to_string(exitCode);
  }
}

std::string CannotOpen(const std::string& target, const std::string& reason) {
  return "Cannot open \"" + target + "\": " + reason + ".";
}

}  // namespace

bool OpenWithDesktop(const std::string& target, const TOpenFailure& onFailure) {
  const QString program = QStringLiteral("xdg-open");
  const QStringList arguments{QString::fromStdString(target)};
  if (!QCoreApplication::instance()) return QProcess::startDetached(program, arguments);
  // A child of the application, watched for its exit code. Its output goes where ours goes: a
  // pipe would close under a browser that outlives it.
  auto* opener = new QProcess(QCoreApplication::instance());
  opener->setProcessChannelMode(QProcess::ForwardedChannels);
  opener->setStandardInputFile(QProcess::nullDevice());
  QObject::connect(opener, &QProcess::finished, opener,
                   [opener, target, onFailure](int code, QProcess::ExitStatus status) {
                     if (onFailure && (status != QProcess::NormalExit || code != 0))
                       onFailure(CannotOpen(target, status == QProcess::NormalExit ? OpenerFailure(code)
                                                                                   : "xdg-open crashed"));
                     opener->deleteLater();
                   });
  opener->start(program, arguments);
  if (opener->waitForStarted()) return true;
  if (onFailure)
    onFailure(
        CannotOpen(target, "xdg-open could not be started (" + opener->errorString().toStdString() + ")"));
  delete opener;
  return false;
}
