#include "shell/ZpPendingForms.h"

QWidget* frmQConf = nullptr;

void PrepareFormsForDialer() {}

void RunSingleLoopTransfer(int) {}
