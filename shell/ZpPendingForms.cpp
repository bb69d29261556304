#include "shell/ZpPendingForms.h"

QWidget* frmFlash = nullptr;
QWidget* frmQConf = nullptr;

void PrepareFormsForDialer() {}

void RunSingleLoopTransfer(int) {}
