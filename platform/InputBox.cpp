/*
 * Builds a modal text prompt on the stack, runs it through ShowModal and copies the text back only
 * after OK. The caller's two optional checks act on the live edit box, one before it shows and one
 * on each OK.
 */
#include "platform/InputBox.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Dialogs.h"

bool InputQuery(QWidget* parent, const QString& caption, const QString& prompt, QString& value,
                const TInputCheck& check)
{
    QDialog box(parent);
    box.setObjectName(QStringLiteral("InputBox"));
    box.setWindowTitle(caption);
    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(new QLabel(prompt, &box));
    auto* txtValue = new QLineEdit(value, &box);
    txtValue->setObjectName(QStringLiteral("txtValue"));
    if (check.Prepare)
        check.Prepare(txtValue);
    // Selecting comes after Prepare, so a text that Prepare puts in is selected too and typing
    // replaces it.
    txtValue->selectAll();
    layout->addWidget(txtValue);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, [&box, &check, txtValue] {
        // A refusal skips done(), so ShowModal keeps running.
        if (!check.Acceptable || check.Acceptable(txtValue))
            box.done(mrOk);
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, [&box] { box.done(mrCancel); });
    layout->addWidget(buttons);
    box.setMinimumWidth(300);
    if (ShowModal(&box) != mrOk)
        return false;
    value = txtValue->text();
    return true;
}
