// The panel editor's times page: day and night periods of each day, the calibration hour, and the
// hour-by-hour day map the form carries without showing it.
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "editors/ZpNode.h"
#include "model/WDayTimes.h"
#include "platform/Dialogs.h"

namespace {

// Indexed by the record's day number, Sunday being 0; the names also become part of the spin
// boxes' object names.
const char* const kShortDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
// Same order as the second index of updTimes and of DayNightTimes, so even parts are hours and odd
// parts are minutes.
const char* const kParts[4] = {"StartHr", "StartMin", "EndHr", "EndMin"};

}  // namespace

QWidget* TfrmNode::BuildTimesPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabDayNight"));
    auto* column = new QVBoxLayout(page);
    tabOldTimes = new QGroupBox(QStringLiteral("Panel Day/Night Times"));
    tabOldTimes->setObjectName(QStringLiteral("tabOldTimes"));
    auto* grid = new QGridLayout(tabOldTimes);
    grid->addWidget(new QLabel(QStringLiteral("Day - Start Time")), 0, 1, 1, 2, Qt::AlignCenter);
    grid->addWidget(new QLabel(QStringLiteral("Day - End Time")), 0, 3, 1, 2, Qt::AlignCenter);
    // Rows from Monday to Sunday; the record keeps Sunday first.
    for (int row = 0; row < 7; ++row) {
        // Row 0 gives (0 + 1) % 7 = 1, Monday; row 6 gives 7 % 7 = 0, Sunday.
        const int day = (row + 1) % 7;
        grid->addWidget(new QLabel(QString::fromLatin1(kShortDays[day])), row + 1, 0);
        for (int part = 0; part < 4; ++part) {
            auto* spin = new TTimeSpin(part % 2 == 0 ? 23 : 59);
            // Day and part make the name, as in updMonStartHr for day 1, part 0.
            spin->setObjectName(QStringLiteral("upd%1%2").arg(QString::fromLatin1(kShortDays[day]),
                                                              QString::fromLatin1(kParts[part])));
            updTimes[day][part] = spin;
            grid->addWidget(spin, row + 1, part + 1);
        }
    }
    grid->setColumnStretch(5, 1);
    column->addWidget(tabOldTimes);

    grbCalibrationTime = new QGroupBox(QStringLiteral("Calibration Time"));
    grbCalibrationTime->setObjectName(QStringLiteral("grbCalibrationTime"));
    auto* cal = new QGridLayout(grbCalibrationTime);
    updCalHr = new TTimeSpin(23);
    updCalHr->setObjectName(QStringLiteral("updCalHr"));
    // The minute is always 0.
    updCalMin = new TTimeSpin(0);
    updCalMin->setObjectName(QStringLiteral("updCalMin"));
    cal->addWidget(new QLabel(QStringLiteral("Calibrate sensors daily at:")), 0, 0);
    cal->addWidget(updCalHr, 0, 1);
    cal->addWidget(updCalMin, 0, 2);
    cal->setColumnStretch(3, 1);
    column->addWidget(grbCalibrationTime);
    column->addStretch();
    return page;
}

// Fills the widgets BuildTimesPage made, so the page has to exist first; the hour map goes to
// FHourMap because no widget shows it.
void TfrmNode::LoadTimes(const RNodeRec& r)
{
    for (int day = 0; day < 7; ++day)
        for (int part = 0; part < 4; ++part)
            updTimes[day][part]->setValue(r.DayNightTimes[day][part]);
    updCalHr->setValue(r.CalibrationHour);
    updCalMin->setValue(r.CalibrationMinute);
    LoadHourMap(r);
}

// Checks what the spin boxes hold, not the record. It goes on after a bad day, so the user gets
// one message for each wrong day, and the result is false if there was at least one.
bool TfrmNode::CheckDayTimes()
{
    bool ok = true;
    for (int day = 0; day < 7; ++day) {
        const auto& t = updTimes[day];
        if (!IsDayPeriod(t[0]->value(), t[1]->value(), t[2]->value(), t[3]->value())) {
            MessageDlg(DayTimeName(day) + QStringLiteral(" Start time must be before End time"), TMsgDlgType::mtError,
                       mbOK, this);
            ok = false;
        }
    }
    return ok;
}

// Unpacks three bytes a day into 24 flags, lowest bit first: hour 13 is bit 13 % 8 = 5 of byte 13
// / 8 = 1.
void TfrmNode::LoadHourMap(const RNodeRec& node)
{
    for (int day = 0; day < 7; ++day)
        for (int bit = 0; bit < 24; ++bit)
            FHourMap[day][bit] = (node.DayHours[day][bit / 8] >> (bit % 8)) & 1;
}

// Packs FHourMap with the same bit order as LoadHourMap, so a map that was loaded and not changed
// comes out as the same bytes.
void TfrmNode::StoreHourMap(RNodeRec& node) const
{
    for (int day = 0; day < 7; ++day)
        for (int byte = 0; byte < 3; ++byte) {
            // Starts from 0 and replaces the whole byte, so cleared hours do not survive from the
            // record.
            uint8_t value = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (FHourMap[day][byte * 8 + bit])
                    value |= uint8_t(1u << bit);
            node.DayHours[day][byte] = value;
        }
}

// Copies the spin boxes as they are. It neither checks the periods, which CheckDayTimes does, nor
// writes the hour map, which StoreHourMap does.
void TfrmNode::WriteTimes(RNodeRec& r)
{
    for (int day = 0; day < 7; ++day)
        for (int part = 0; part < 4; ++part)
            r.DayNightTimes[day][part] = uint16_t(updTimes[day][part]->value());
    r.CalibrationHour = uint16_t(updCalHr->value());
    r.CalibrationMinute = uint16_t(updCalMin->value());
}
