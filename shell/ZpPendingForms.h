#pragma once
// Placeholders for the forms that start-up and the main window's frame call but whose units are
// not written yet. The unit that builds one of them removes its lines here and declares its own
// instance and operation under the same name.
class QWidget;

// The quick loop grid: the automatic save looks only at whether it is on screen. Null until its
// unit exists.
extern QWidget* frmQConf;
