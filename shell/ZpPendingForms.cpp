#include "shell/ZpPendingForms.h"

QWidget* frmPC = nullptr;
QWidget* frmFlash = nullptr;
QWidget* frmQConf = nullptr;

void PrepareFormsForDialer() {}

void RunSingleLoopTransfer(int) {}
