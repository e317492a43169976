#include "frmMain.h"

#include <QCloseEvent>

// Placeholder bodies until the commands land.
void frmMain::cmdActSet_Click() {}
void frmMain::cmdActSyusei_Click() {}
void frmMain::cmdActDelete_Click() {}
void frmMain::cmdCreateScript_Click() {}
void frmMain::cmdEnd_Click() {}
void frmMain::closeEvent(QCloseEvent* event) { QWidget::closeEvent(event); }
