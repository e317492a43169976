#include "Desktop.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

void OpenFolder(const std::string& folder) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder)));
}
