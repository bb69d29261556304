#pragma once
// The one-line input box: a caption, a prompt and an edit box with OK and Cancel, shown through the
// modal seam (form "InputBox", edit box "txtValue").
#include <QString>

#include <functional>

class QLineEdit;
class QWidget;

// What a caller adds to the box: `Prepare` readies the edit box before it shows; `Acceptable`
// answers OK, false keeping the box open with its text (the caller has told the user why).
struct TInputCheck {
    std::function<void(QLineEdit*)> Prepare;
    std::function<bool(QLineEdit*)> Acceptable;
};

// `value` holds the default text and takes the entry on OK; false on Cancel, `value` untouched.
bool InputQuery(QWidget* parent, const QString& caption, const QString& prompt, QString& value,
                const TInputCheck& check = {});
