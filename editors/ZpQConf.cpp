#include "editors/ZpQConf.h"

#include <QTableWidget>

int NumberInText(const QString&) { return -1; }
QString SeriesText(const QString& text, int, int, int) { return text; }

TfrmQConf::TfrmQConf(QWidget* parent) : QDialog(parent) {}
TfrmQConf::~TfrmQConf() = default;
void TfrmQConf::ClearGrids() {}
void TfrmQConf::SetPanel(const QString&, int) {}
void TfrmQConf::AddLoopDevice(int, int, int, int, const QString&, const QString&, const QString&, int) {}
QWidget* TfrmQConf::LoopTab(int index) { return m_loops[index].Tab; }
void TfrmQConf::SetLoopTabCaption(int, const QString&) {}
QString TfrmQConf::LoopTabCaption(int) const { return {}; }
bool TfrmQConf::IsTabShown(int index) const { return m_loops[index].Shown; }
bool TfrmQConf::IsModified() const { return m_modified; }
void TfrmQConf::MarkModified() { m_modified = true; }
int TfrmQConf::GetZone(int, int) const { return 0; }
QString TfrmQConf::GetLocationText(int, int) const { return {}; }
void TfrmQConf::FillLoopGrid(int) {}
QTableWidget* TfrmQConf::LoopGrid(int loop) const { return m_loops[loop].Grid; }
QTableWidget* TfrmQConf::ActiveGrid() const { return m_loops[0].Grid; }
int TfrmQConf::ActiveLoop() const { return 0; }
std::vector<RLoopDevice>& TfrmQConf::LoopRows(int loop) { return m_loops[loop].Rows; }
void TfrmQConf::FormShow() {}
void TfrmQConf::pgcQConfChange() {}
void TfrmQConf::cmbPanelChange() {}
void TfrmQConf::cmdBackClick() {}
void TfrmQConf::SortBy(int) {}
void TfrmQConf::SortLoopRows(std::vector<RLoopDevice>&, int) {}
bool TfrmQConf::CompareLoopRows(const RLoopDevice&, const RLoopDevice&, int) { return false; }
bool TfrmQConf::SetRowZone(int, int, int) { return false; }
void TfrmQConf::SetRowLocationText(int, int, const QString&) {}
void TfrmQConf::CellEdited(int, int, const QString&) {}
bool TfrmQConf::UpdateFillCommands() { return false; }
void TfrmQConf::FillSelection(bool) {}
void TfrmQConf::cmdRepClick() {}
void TfrmQConf::ReplaceReplace(const QString&, const QString&) {}
void TfrmQConf::actCopyExecute() {}
void TfrmQConf::actCutExecute() {}
void TfrmQConf::actPasteExecute() {}
void TfrmQConf::actPrintExecute() {}
void TfrmQConf::showEvent(QShowEvent* event) { QDialog::showEvent(event); }
bool TfrmQConf::eventFilter(QObject* watched, QEvent* event) { return QDialog::eventFilter(watched, event); }
void TfrmQConf::BuildWindow() {}
QTableWidget* TfrmQConf::MakeGrid(int) { return nullptr; }
void TfrmQConf::RebuildIndex(int) {}
void TfrmQConf::SetCellText(QTableWidget*, int, int, const QString&) {}
QString TfrmQConf::CellText(QTableWidget*, int, int) const { return {}; }
void TfrmQConf::ShowFirstZoneCell() {}
void TfrmQConf::LocationTextTyped(const QString&) {}
int TfrmQConf::PartnerRow(int, int) const { return -1; }
QString TfrmQConf::PrintLine(QTableWidget*, int) const { return {}; }
bool TfrmQConf::HasLoopRow(int, int) const { return false; }
