/*
 * Radio buttons sit in an exclusive button group under ids equal to their item positions, so
 * lookup, selection and grid placement share one numbering. Clicks and selections from code both
 * reach Click through the group's toggle signal.
 */
#include "platform/RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent)
    : QGroupBox(caption, parent), m_group(new QButtonGroup(this)), m_grid(new QGridLayout(this)),
      m_columns(columns < 1 ? 1 : columns)
{
    m_grid->setContentsMargins(6, 2, 6, 2);
    m_grid->setVerticalSpacing(0);
    // Moving the choice toggles two buttons, the old one off and the new one on; passing on only
    // the second gives one Click per change and none on clearing.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            emit Click();
    });
    SetItems(items);
}

int TRadioGroup::ItemIndex() const
{
    return m_group->checkedId();
}

void TRadioGroup::SetItemIndex(int index)
{
    // Without items this is -1, so any index ends as -1.
    const int last = Count() - 1;
    if (index > last)
        index = last;
    if (index < -1)
        index = -1;
    if (index == ItemIndex())
        return;
    if (index >= 0) {
        m_group->button(index)->setChecked(true);
        return;
    }
    // Nothing chosen: an exclusive group cannot uncheck its last button.
    m_group->setExclusive(false);
    for (QAbstractButton* button : m_group->buttons())
        button->setChecked(false);
    m_group->setExclusive(true);
}

int TRadioGroup::Count() const
{
    return int(m_group->buttons().size());
}

QRadioButton* TRadioGroup::Button(int index) const
{
    return qobject_cast<QRadioButton*>(m_group->button(index));
}

QStringList TRadioGroup::Items() const
{
    QStringList items;
    for (int i = 0; i < Count(); ++i)
        items << m_group->button(i)->text();
    return items;
}

void TRadioGroup::SetItems(const QStringList& items)
{
    for (QAbstractButton* button : m_group->buttons()) {
        m_group->removeButton(button);
        delete button;
    }
    // Rounded up: 5 items in 2 columns give 3 rows, items 0 to 2 in the first column, 3 and 4 in
    // the second. No items give 0 rows, but then the loop never divides by it.
    const int rows = (int(items.size()) + m_columns - 1) / m_columns;
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        m_group->addButton(button, i);
        m_grid->addWidget(button, i % rows, i / rows);
    }
}
