#pragma once
// Placeholders for the forms that start-up and the main window's frame call but whose units are
// not written yet. The unit that builds one of them removes its lines here and declares its own
// instance and operation under the same name.
class QWidget;

// The quick loop grid: the automatic save looks only at whether it is on screen. Null until its
// unit exists.
extern QWidget* frmQConf;

// The "A" start: the single-loop panel window set up for serial port `port` in its command-line
// form and shown modally, which sends the project to that panel. Does nothing yet.
void RunSingleLoopTransfer(int port);
