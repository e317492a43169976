#include "Desktop.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

bool OpenInDesktop(const std::string& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}
