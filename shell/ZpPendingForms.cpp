#include "shell/ZpPendingForms.h"

QWidget* frmQConf = nullptr;


void RunSingleLoopTransfer(int) {}
