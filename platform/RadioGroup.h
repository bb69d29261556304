#pragma once
// The forms' radio group: a titled box of radio buttons addressed by index, laid out in columns
// that fill top to bottom. Choosing an index from code runs the click handler exactly as a click
// does, and only when the index really changes; index -1 chooses nothing and runs nothing.
#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent = nullptr);

    int ItemIndex() const;
    // Clamped to -1 .. Count() - 1, as an index past the last item chooses the last.
    void SetItemIndex(int index);
    int Count() const;
    QRadioButton* Button(int index) const;
    QStringList Items() const;
    // New items, nothing chosen.
    void SetItems(const QStringList& items);

signals:
    // An item became the chosen one, by a click or from code.
    void Click();

private:
    QButtonGroup* m_group;
    QGridLayout* m_grid;
    int m_columns;
};
