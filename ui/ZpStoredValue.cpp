/*
 * Wraps a control in a callable that reads it afresh through a plain pointer, so the control must
 * outlive the callable.
 */
#include "ui/ZpStoredValue.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>

#include "platform/RadioGroup.h"

TShownState ShownState(const QComboBox* combo)
{
    // The separator keeps entry 1 with text "2" distinct from entry 12 without text.
    return [combo] { return QString::number(combo->currentIndex()) + u'\x1f' + combo->currentText(); };
}

TShownState ShownState(const QLineEdit* edit)
{
    return [edit] { return edit->text(); };
}

TShownState ShownState(const TRadioGroup* group)
{
    return [group] { return QString::number(group->ItemIndex()); };
}

TShownState ShownState(const QAbstractSpinBox* box)
{
    return [box] { return box->text(); };
}
