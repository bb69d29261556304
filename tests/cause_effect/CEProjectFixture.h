#pragma once
// A small project for the cause-and-effect wizards: panels with loops, devices whose points are set
// to the kinds and input actions a case needs, I/O modules and panel I/O points, and the bytes of
// every record file, so a test can tell that nothing was written.
#include <initializer_list>

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "model/WNetwork.h"
#include "tests/support/FakeMainContext.h"

class TCheckList;

class CEProjectFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The window as the commands see it; its project is the one each test builds.
    FakeMainContext context;
    TNetwork& net = context.network;

    void SetUp() override;
    void TearDown() override;

    // A project without panels; productMode 1 makes it a single-loop panel project.
    void MakeProject(uint8_t productMode = 0);
    // A panel of the protocol letter ("H", or "0" for a repeater without loops) with `loops` loops;
    // its record number.
    int AddPanel(const QString& protocol, int nodeNumber, int loops = 1);
    // A one-point device on loop `loopNumber` (from 0) of the panel, its point set to `kind` and
    // `inputAction`; the point's sub-device record number.
    int AddPoint(int panelRecNo, int loopNumber, int address, int kind, int inputAction, int zone = 2,
                 const QString& text = QStringLiteral("Hall"));
    // A module of the type; its channels keep what the module type gives them. Its record number.
    int AddModule(int panelRecNo, int address, int moduleType);
    // Sets channel `number` of the module; its record number.
    int SetChannel(int moduleRecNo, int number, bool output, int inputAction, uint8_t noChannel = 0);
    // Sets the panel's panel I/O point of the type; its record number.
    int SetPanelPoint(int panelRecNo, int lioType, int inputAction);

    // Every record file of the project, read whole.
    QList<QByteArray> RecordFiles() const;
};

// A point and whether a list holds it.
struct TListCase {
    const char* What;
    const TCheckList* List;
    int Key;
    bool Listed;
};
void ExpectListed(std::initializer_list<TListCase> cases);

// The first row of the list carrying `key`, or null.
bool ListHolds(const TCheckList& list, qint64 key);
// The texts of the row carrying `key`, column by column.
QStringList RowTexts(const TCheckList& list, qint64 key);
bool Ticked(const TCheckList& list, qint64 key);
void Tick(TCheckList& list, qint64 key, bool on = true);
