#include "platform/system/DesktopOpener.h"

#include <QProcess>
#include <QString>
#include <QStringList>

bool OpenWithDesktop(const std::string& target) {
  return QProcess::startDetached(QStringLiteral("xdg-open"), QStringList{QString::fromStdString(target)});
}
