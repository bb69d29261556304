#pragma once
// A status bar made of fixed panels, each a text addressed by its number.
#include <QList>
#include <QStatusBar>
#include <QString>
#include <QStringList>

class QLabel;

class TStatusBar : public QStatusBar {
    Q_OBJECT
public:
    // One panel per width, in pixels; the panels are named "Panel0", "Panel1" …
    explicit TStatusBar(const QList<int>& widths, QWidget* parent = nullptr);
    int PanelCount() const { return int(m_panels.size()); }
    QString PanelText(int index) const;
    // A panel number out of range is ignored.
    void SetPanelText(int index, const QString& text);
    // Widens the panel so that each of `texts` shows whole at the panel's font; never narrows it.
    void FitPanelToTexts(int index, const QStringList& texts);
    // Empties the panel of text and picture alike.
    void ClearPanel(int index);

private:
    QList<QLabel*> m_panels;
};
