#pragma once
// A script that answers message boxes, modal forms and file choosers in place of a person.
// Expectations are met in order; anything unexpected fails the test with its text.
#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/Dialogs.h"

class QDialog;

class DialogScript : public IDialogHook {
public:
    DialogScript();
    ~DialogScript() override;  // fails the test when expectations were left unmet

    // A message box whose text is exactly `text`, answered with `answer`.
    DialogScript& Message(const QString& text, int answer = mrOk);
    // The same, shown as a box of the given kind (error, warning, ...).
    DialogScript& Message(const QString& text, TMsgDlgType kind, int answer = mrOk);
    // A message box whose text contains `part`.
    DialogScript& MessageContaining(const QString& part, int answer = mrOk);
    // A modal form with the given objectName; `act` fills it and presses its button (or calls done()).
    DialogScript& Form(const QString& objectName, std::function<void(QDialog*)> act);
    // A file or folder chooser answered with `path` (empty: the user cancelled).
    DialogScript& File(TFileChoice kind, const QString& path);

    bool Done() const { return m_steps.empty(); }
    QStringList Messages() const { return m_seen; }  // every message text shown, in order
    int Beeps() const { return m_beeps; }
    // The tones asked for, as frequency and duration, in order.
    const std::vector<std::pair<int, int>>& Tones() const { return m_tones; }

    int OnMessage(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) override;
    int OnModal(QDialog* form) override;
    QString OnFileChoice(TFileChoice kind, const QString& caption, const QString& dir, const QString& filter) override;
    void OnBeep() override { ++m_beeps; }
    void OnTone(int frequencyHz, int durationMs) override { m_tones.emplace_back(frequencyHz, durationMs); }

private:
    enum class Kind { Message, MessagePart, Form, File };
    struct Step {
        Kind kind;
        QString text;
        int answer = mrOk;
        std::function<void(QDialog*)> act;
        TFileChoice choice = TFileChoice::Open;
        std::optional<TMsgDlgType> type;  // none: any kind
    };
    QString describe(const Step& s) const;
    std::deque<Step> m_steps;
    QStringList m_seen;
    int m_beeps = 0;
    std::vector<std::pair<int, int>> m_tones;
    IDialogHook* m_previous = nullptr;
};
