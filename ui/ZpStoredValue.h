#pragma once
// A value a form loads from a record into a control that may not be able to show it exactly: a
// number off the control's list, a code past its entries, a figure outside its range. The control
// shows what it can; the record keeps its value until the user changes that control. "Changed" is
// judged by what the control shows: while it shows what it showed right after the value was
// loaded, the getter gives the loaded value back.
#include <functional>
#include <utility>

#include <QString>

class QAbstractSpinBox;
class QComboBox;
class QLineEdit;
class TRadioGroup;

// What a control shows, as a text to compare.
using TShownState = std::function<QString()>;

TShownState ShownState(const QComboBox* combo);  // the chosen entry and the text
TShownState ShownState(const QLineEdit* edit);   // the text
TShownState ShownState(const TRadioGroup* group);
TShownState ShownState(const QAbstractSpinBox* box);  // a number or time box: its text

// The part every holder shares, so that a form can forget all of them when an edit starts.
class TStoredValueBase {
public:
    TStoredValueBase() = default;
    TStoredValueBase(const TStoredValueBase&) = delete;
    TStoredValueBase& operator=(const TStoredValueBase&) = delete;
    virtual ~TStoredValueBase() = default;

    // The control (or controls) whose showing decides whether the value was changed.
    void Watch(TShownState shown) { m_shownState = std::move(shown); }
    void Forget() { m_loaded = false; }
    bool IsLoaded() const { return m_loaded; }
    // Loaded, and the control still shows what it showed then.
    bool Untouched() const { return m_loaded && m_shownState && m_shownState() == m_shown; }

protected:
    void NoteLoaded()
    {
        m_loaded = true;
        m_shown = m_shownState ? m_shownState() : QString();
    }

private:
    TShownState m_shownState;
    QString m_shown;
    bool m_loaded = false;
};

template <typename T>
class TStoredValue : public TStoredValueBase {
public:
    // Call once the control shows what it can of `value`.
    void Load(T value)
    {
        m_value = value;
        NoteLoaded();
    }
    T Stored() const { return m_value; }
    // The loaded value while the control is untouched, else what `read` makes of the control.
    template <typename Read>
    T Get(Read read) const
    {
        return Untouched() ? m_value : T(read());
    }

private:
    T m_value{};
};
