#include "frmMain.h"

// Placeholder until the layout lands.
frmMain::frmMain(SettingsRecord& record, QWidget* parent) : QWidget(parent), m_record(record) {}
void frmMain::BuildControls() {}
void frmMain::Form_Load() {}
