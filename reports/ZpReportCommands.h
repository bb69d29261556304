#pragma once
// The report, export and single-panel import commands.
#include <QString>

class IMainContext;

class TReportCommands {
public:
    explicit TReportCommands(IMainContext& context) : m_context(context) {}
    virtual ~TReportCommands() = default;

    virtual void actPrintExecute();
    // Reads a single-panel text file into the open (new) project; false when nothing was read.
    virtual bool ImportSinglePanelFile(const QString& path);

protected:
    IMainContext& m_context;
};
