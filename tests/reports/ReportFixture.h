#pragma once
// The configuration report over a real project made through the project's own operations: a fixed
// clock, injected separators, the report file in a temporary folder, and the window shown through
// the modal-form seam.
#include <functional>
#include <memory>

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "model/WNetwork.h"
#include "reports/ZpPrint.h"
#include "reports/ZpReportWriter.h"

struct RSubDeviceRec;
struct RIOChannelRec;
struct RLocalIORec;

class ReportFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TNetwork net;
    std::unique_ptr<TfrmPrint> form;

    void SetUp() override;
    void TearDown() override;

    // A new project; productMode 1 a single-loop panel project.
    void MakeProject(uint8_t productMode = 0, bool lite = false);
    // A panel of the type letter at the node number; its record number.
    int AddPanel(char letter, int nodeNumber, const QString& name);
    void EditPanel(int recNo, const std::function<void(RNodeRec&)>& edit);
    // A device on loop `loopNumber` (from 0) of the panel; its device record number.
    int AddDevice(int panelRecNo, int loopNumber, int type, int address);
    // Sets the point's fields as a test needs them, and posts it.
    void EditPoint(int deviceRecNo, int subAddress, const std::function<void(RSubDeviceRec&)>& edit);
    int PointRecNo(int deviceRecNo, int subAddress);
    // A module of the panel; its record number.
    int AddModule(int panelRecNo, const QString& name, int address, int type);
    void EditChannel(int moduleRecNo, int number, const std::function<void(RIOChannelRec&)>& edit);
    int LoopRecNo(int panelRecNo, int loopNumber);

    // Separators "." for dates and decimals, "," for thousands and ":" for times.
    static TReportSettings Settings();
    // The window set up for the panel (-1: none), writing into the temporary folder.
    TfrmPrint& Open(int panelRecNo);
    // What one writer call writes, as text lines.
    QStringList Written(const std::function<void(TReportWriter&)>& write);
    TPanelLabels labels;
};

// A new network project "site.avl" in the folder "site" of `dir`, as the export tests start from
// (program identity set, network product mode); false when it could not be made.
bool MakeSiteProject(TNetwork& net, const QTemporaryDir& dir);

// An export command's two failures: `run` is pointed by the save chooser at a file in a missing
// folder of `dir`, then at an existing file "old.<suffix>" on a disk that fills after `room` bytes.
// Each time the failure box names the file; no file is made, and the old one keeps its bytes.
// `afterMissingFolder` checks what the first failure left, before the second.
void ExpectExportFailuresKeepFiles(const QTemporaryDir& dir, const QString& suffix, qint64 room,
                                   const std::function<void()>& run,
                                   const std::function<void()>& afterMissingFolder = {});

// The report's lines, CR LF ends taken off.
QStringList ReportLines(const QByteArray& bytes);
// A file of the golden folder.
QString GoldenPath(const char* name);
// Compares with the golden file line by line, so a failure names the first line that differs,
// then byte for byte.
void ExpectSameLines(const QByteArray& actual, const QString& goldenPath);
