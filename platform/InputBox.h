#pragma once
// The one-line input box: a caption, a prompt and an edit box with OK and Cancel, shown through the
// modal seam (form "InputBox", edit box "txtValue").
#include <QString>

class QWidget;

// `value` holds the default text and takes the entry on OK; false on Cancel, `value` untouched.
bool InputQuery(QWidget* parent, const QString& caption, const QString& prompt, QString& value);
