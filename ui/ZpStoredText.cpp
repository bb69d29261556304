#include "ui/ZpStoredText.h"

#include <algorithm>

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QValidator>
#include <QVariant>

#include "model/TextCodec.h"
#include "platform/Dialogs.h"
#include "platform/InputBox.h"

namespace {
// The grid property listing the columns whose cells hold stored texts.
constexpr const char* kStoredColumns = "storedTextColumns";

// Puts a typed or pasted text right as it enters the box: never refuses a keystroke, so the box
// keeps its usual editing and the refusal of what cannot be stored waits for OK, with its message.
class TStoredTextValidator final : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override
    {
        const QString kept = StorableText(input);
        if (kept != input) {
            pos = std::min(int(StorableText(input.left(pos)).size()), int(kept.size()));
            input = kept;
        }
        return Acceptable;
    }
    void fixup(QString& input) const override { input = StorableText(input); }
};

bool IsStorableBox(const QLineEdit* box)
{
    return box && dynamic_cast<const TStoredTextValidator*>(box->validator());
}

// The editor a grid opens on a cell is made storable as it is shown, whatever delegate makes it.
class TCellEditorWatch final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ChildPolished)
            if (auto* editor = qobject_cast<QLineEdit*>(static_cast<QChildEvent*>(event)->child()))
                if (!editor->validator())
                    KeepStorable(editor);
        return QObject::eventFilter(watched, event);
    }
};

QList<int> StoredColumns(const QTableWidget* grid)
{
    return grid->property(kStoredColumns).value<QList<int>>();
}
}  // namespace

void KeepStorable(QLineEdit* box)
{
    if (box && !IsStorableBox(box))
        box->setValidator(new TStoredTextValidator(box));
}

void KeepStorable(QComboBox* box)
{
    if (box && box->lineEdit())
        KeepStorable(box->lineEdit());
}

void KeepStorableCells(QTableWidget* grid, std::initializer_list<int> columns)
{
    if (!grid)
        return;
    const QList<int> list(columns);
    grid->setProperty(kStoredColumns, QVariant::fromValue(list));
    grid->viewport()->installEventFilter(new TCellEditorWatch(grid));
    QObject::connect(grid, &QTableWidget::itemChanged, grid, [list](QTableWidgetItem* item) {
        if (!list.contains(item->column()))
            return;
        const QString kept = StorableText(item->text());
        if (kept != item->text())
            item->setText(kept);
    });
}

// Each character with its code point: a Cyrillic "е" looks like a Latin "e", and a lone accent
// shows nothing at all, so the glyph alone does not tell the user which one to replace.
QString UnstorableTextMessage(const QString& text, const QStringList& chars)
{
    QStringList named;
    for (const QString& one : chars)
        named << one + QStringLiteral(" (U+") +
                     QStringLiteral("%1").arg(one.toUcs4().value(0), 4, 16, QLatin1Char('0')).toUpper() +
                     QLatin1Char(')');
    return QStringLiteral("The text \"") + text + QStringLiteral("\" holds characters a panel cannot store: ") +
           named.join(QStringLiteral(", ")) + QStringLiteral(". Please replace them.");
}

bool StoredTextFits(const QString& text, QWidget* focus)
{
    const QStringList outside = CharsOutsideWin1252(text);
    if (outside.isEmpty())
        return true;
    MessageDlg(UnstorableTextMessage(text, outside), TMsgDlgType::mtWarning, mbOK, focus ? focus->window() : nullptr);
    if (focus)
        focus->setFocus();
    return false;
}

bool StoredTextsFit(QWidget* form)
{
    if (!form)
        return true;
    for (QLineEdit* box : form->findChildren<QLineEdit*>())
        if (IsStorableBox(box) && !StoredTextFits(box->text(), box))
            return false;
    for (QTableWidget* grid : form->findChildren<QTableWidget*>()) {
        const QList<int> columns = StoredColumns(grid);
        for (int row = 0; row < grid->rowCount(); ++row)
            for (int column : columns) {
                const QTableWidgetItem* item = grid->item(row, column);
                if (!item || CharsOutsideWin1252(item->text()).isEmpty())
                    continue;
                grid->setCurrentCell(row, column);
                return StoredTextFits(item->text(), grid);
            }
    }
    return true;
}

bool StoredInputQuery(QWidget* parent, const QString& caption, const QString& prompt, QString& value)
{
    return InputQuery(parent, caption, prompt, value,
                      {[](QLineEdit* box) { KeepStorable(box); },
                       [](QLineEdit* box) { return StoredTextFits(box->text(), box); }});
}
