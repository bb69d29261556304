/*
 * Defines a shared form pointer, starting null, which onScreen() takes as not showing.
 */
#include "shell/ZpPendingForms.h"

QWidget* frmQConf = nullptr;
