/*
 * Gives the decimal point of Qt's default locale as UTF-8.
 */
#include "UserLocale.h"

#include <QLocale>

std::string DecimalSeparator() { return QLocale().decimalPoint().toStdString(); }
