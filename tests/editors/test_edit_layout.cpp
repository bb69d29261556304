// The point editor's pages as the user sees them for the usual kinds of point: no control's text
// is cut and no two controls overlap. With PELLORIN_SCREENSHOT_DIR set, each page shown is also
// photographed into that folder.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include "model/WDevice.h"
#include "model/WLocalIO.h"
#include "model/WNetNode.h"
#include "platform/RadioGroup.h"
#include "tests/editors/EditFixture.h"

namespace {

bool IsLeaf(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w)
           || qobject_cast<const QComboBox*>(w) || (qobject_cast<const QLineEdit*>(w) && !qobject_cast<const QComboBox*>(w->parentWidget()));
}

QRect OnForm(const QWidget* w, const QWidget* form)
{
    return QRect(w->mapTo(form, QPoint(0, 0)), w->size());
}

QString Where(const QWidget* w, const QWidget* form)
{
    const QRect r = OnForm(w, form);
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The defects of what the form shows now: cut texts, squeezed groups and overlapping controls.
QStringList LayoutDefects(QWidget* form)
{
    QStringList defects;
    std::vector<QWidget*> leaves;
    for (QWidget* w : form->findChildren<QWidget*>())
        if (w->isVisible() && IsLeaf(w) && w->width() > 0)
            leaves.push_back(w);
    for (QWidget* w : leaves) {
        const QString name = w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName();
        auto* label = qobject_cast<QLabel*>(w);
        if (label && label->wordWrap()) {
            if (label->height() < label->heightForWidth(label->width()))
                defects << name + ": wrapped text cut";
        } else if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().isEmpty()) {
            if (button->width() < button->sizeHint().width())
                defects << name + ": text cut (" + button->text() + ")";
        } else if (label && !label->text().isEmpty() && label->pixmap().isNull()) {
            // A label given a fixed width keeps the size hint of its earlier width: measure its text.
            const bool fixedWidth = label->minimumWidth() == label->maximumWidth();
            const int needed = fixedWidth ? label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->frameWidth()
                                          : label->sizeHint().width() - label->margin();
            if (label->width() < needed)
                defects << name + ": text cut (" + label->text() + ")";
        }
    }
    // A group given less room than its layout needs squeezes its controls onto each other.
    for (QWidget* w : form->findChildren<QWidget*>()) {
        QLayout* l = w->layout();
        // A height the form sets on purpose is checked by what it holds, above and below.
        if (!w->isVisible() || !l || w->isWindow() || w->minimumHeight() == w->maximumHeight())
            continue;
        const int needed = l->hasHeightForWidth() ? l->totalHeightForWidth(w->width()) : l->totalMinimumSize().height();
        if (w->height() < needed || w->width() < l->totalMinimumSize().width())
            defects << QStringLiteral("%1 squeezed (%2x%3, needs %4x%5)")
                           .arg(w->objectName())
                           .arg(w->width())
                           .arg(w->height())
                           .arg(l->totalMinimumSize().width())
                           .arg(needed);
    }
    for (size_t i = 0; i < leaves.size(); ++i)
        for (size_t j = i + 1; j < leaves.size(); ++j) {
            if (leaves[i]->isAncestorOf(leaves[j]) || leaves[j]->isAncestorOf(leaves[i]))
                continue;
            if (OnForm(leaves[i], form).intersects(OnForm(leaves[j], form)))
                defects << leaves[i]->objectName() + " overlaps " + leaves[j]->objectName() + " ("
                               + Where(leaves[i], form) + " / " + Where(leaves[j], form) + ")";
        }
    return defects;
}

// Lets the layouts finish: a note that needs more height asks for it once it knows its width.
void Settle()
{
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
}

// The usual kinds of loop point, grouped by project.
struct PointCase {
    const char* picture;
    char protocol;
    uint8_t productMode;
    int type;
    int subAddress;
};
const PointCase kPointCases[] = {
    {"h-sensor", 'H', 0, 11, 0},       {"h-multisensor", 'H', 0, 14, 0}, {"h-callpoint", 'H', 0, 0, 0},
    {"h-sounder", 'H', 0, 112, 0},     {"h-pom-output", 'H', 0, 115, 1}, {"h-pom-common", 'H', 0, 115, 0},
    {"h-zone-module", 'H', 0, 4, 1},   {"h-sounder-114", 'H', 0, 114, 0}, {"h-zonal-common", 'H', 0, 5, 0},
    {"h-zonal-input", 'H', 0, 5, 1},   {"h-zonal-output", 'H', 0, 8, 1}, {"a-sensor", 'A', 0, 34, 0},
    {"a-sounder-beacon", 'A', 0, 116, 1}, {"u-sensor", 'U', 0, 84, 0},   {"u-heat", 'U', 0, 109, 0},
    {"u-zone-monitor", 'U', 0, 148, 1}, {"single-input", 'H', 1, 0, 0},  {"single-sounder", 'H', 1, 112, 0},
    {"single-sensor", 'A', 1, 34, 0},
};

class EditLayout : public EditFixture {
protected:
    // Looks at every page the fill left visible.
    void CheckPages(const QString& picture)
    {
        const QString folder = qEnvironmentVariable("PELLORIN_SCREENSHOT_DIR");
        Show([&](TfrmEdit& f) {
            for (int page = 0; page < TfrmEdit::PageCount; ++page) {
                if (!f.PageVisible(page))
                    continue;
                f.pgcEdit->setCurrentIndex(page);
                Settle();
                SCOPED_TRACE(picture.toStdString() + " page " + std::to_string(page));
                EXPECT_EQ(LayoutDefects(&f).join(QStringLiteral("; ")).toStdString(), "");
                if (!folder.isEmpty())
                    f.grab().save(QDir(folder).filePath(QStringLiteral("edit-%1-%2.png").arg(picture).arg(page)));
            }
            f.cmdCancel->click();
        });
    }
};

TEST_F(EditLayout, LoopPointsOfEachKindShowWholeTextsAndNoOverlaps)
{
    for (const PointCase& c : kPointCases) {
        SCOPED_TRACE(c.picture);
        MakeProject(c.protocol, c.productMode);
        const int device = AddDevice(c.type, 1);
        FillLoopPoint(device, c.subAddress);
        CheckPages(QLatin1String(c.picture));
        TearDown();
        SetUp();
    }
}

// The editor keeps its size from one point to the next, growing only for a point that needs more,
// and that size holds every page of every point: no control runs past the group or page it sits on. With PELLORIN_SCREENSHOT_DIR set, each
// page is photographed into that folder.
TEST_F(EditLayout, KeepsOneSizeThatHoldsEveryPageOfEveryPoint)
{
    QSize kept;
    const PointCase* previous = nullptr;
    int address = 1;
    for (const PointCase& c : kPointCases) {
        SCOPED_TRACE(c.picture);
        if (!previous || previous->protocol != c.protocol || previous->productMode != c.productMode) {
            TearDown();
            SetUp();
            MakeProject(c.protocol, c.productMode);
            kept = QSize();  // a new form
        }
        previous = &c;
        FillLoopPoint(AddDevice(c.type, address++), c.subAddress);
        Show([&](TfrmEdit& f) {
            // A point that needs more height than the last grows the form; it never shrinks or
            // changes width, and holds that size over its pages.
            if (!kept.isValid())
                kept = f.size();
            EXPECT_EQ(f.width(), kept.width());
            EXPECT_GE(f.height(), kept.height());
            kept = f.size();
            for (int page = 0; page < TfrmEdit::PageCount; ++page) {
                if (!f.PageVisible(page))
                    continue;
                f.pgcEdit->setCurrentIndex(page);
                Settle();
                SCOPED_TRACE("page " + std::to_string(page));
                EXPECT_EQ(f.size(), kept);
                EXPECT_LE(f.minimumSizeHint().width(), f.width());
                EXPECT_LE(f.minimumSizeHint().height(), f.height());
                QStringList outside;
                for (QWidget* w : f.findChildren<QWidget*>()) {
                    const QWidget* parent = w->parentWidget();
                    if (w->isVisible() && parent && !parent->rect().contains(w->geometry()))
                        outside << w->objectName() + "/" + parent->objectName();
                }
                EXPECT_EQ(outside.join(QStringLiteral("; ")).toStdString(), "");
                if (const QString folder = qEnvironmentVariable("PELLORIN_SCREENSHOT_DIR"); !folder.isEmpty())
                    f.grab().save(QDir(folder).filePath(QStringLiteral("kept-%1-%2.png").arg(QLatin1String(c.picture)).arg(page)));
            }
            f.cmdCancel->click();
        });
    }
}

// The zone-disablement group moves between pages: the form, kept between edits, makes room for it
// wherever it was before.
TEST_F(EditLayout, ZoneDisablementGroupFitsOnEveryPageItVisits)
{
    MakeProject('H');
    const int module = AddDevice(5, 1, 1);
    Sub(module, 0).DaySensitivity = 255;
    Sub(module, 1).Zone = 3;
    const int bells = AddDevice(8, 2, 1);
    FillLoopPoint(module, 0);
    CheckPages(QStringLiteral("zonal-1-common"));
    FillLoopPoint(module, 1);
    CheckPages(QStringLiteral("zonal-2-input"));
    FillLoopPoint(bells, 1);
    CheckPages(QStringLiteral("zonal-3-output"));
    FillLoopPoint(module, 0);
    CheckPages(QStringLiteral("zonal-4-common"));
}

TEST_F(EditLayout, PanelOutputAndExtinguishantOutputShowWholeTextsAndNoOverlaps)
{
    MakeProject('H');
    TLocalIO& lio = *nodes().FLocalIO;
    ASSERT_TRUE(lio.FindFirstOfNode(0));
    int output = -1;
    for (bool more = true; more; more = lio.FindNextOfNode(0))
        if (lio.FRecord.IsOutput && output < 0)
            output = lio.FRecNo;
    ASSERT_GE(output, 0);
    FillLocalIO(output);
    CheckPages(QStringLiteral("panel-output"));

    lio.GotoRecord(output);
    lio.FRecord.OutputType = 1;
    lio.Post();
    FillLocalIO(output);
    form->chkEXOut->setChecked(true);
    CheckPages(QStringLiteral("panel-extinguishant"));

    // A NAC channel's page, as its setups leave it.
    FillLocalIO(output);
    form->ShowNacPage();
    form->SetupNacOutput(10);
    CheckPages(QStringLiteral("nac-channel"));
}

TEST_F(EditLayout, GroupsTheRulesUncoverShowWholeTextsAndNoOverlaps)
{
    MakeProject('H');
    // An input of a mixed device offered the exclusion from its device's zone disablement.
    const int dual = AddDevice(5, 1);
    Sub(dual, 0).DaySensitivity = 255;
    Sub(dual, 1).Zone = 4;
    FillLoopPoint(dual, 1);
    form->grbIncludeZonal->show();
    form->speZoneChange();
    CheckPages(QStringLiteral("h-zone-exclusion"));

    // A sounder with its strobe, auxiliary power, LED colour and alert note.
    FillLoopPoint(AddDevice(112, 2));
    form->grpStrobe->show();
    form->grpnac->show();
    form->chkStrobe->setChecked(true);
    form->SetLEDColour(1);
    form->cmbLEDColourChange();
    form->chbAlertOutput->setChecked(true);
    CheckPages(QStringLiteral("h-sounder-options"));

    // A single-panel output without option: the note beside the zones.
    TearDown();
    SetUp();
    MakeProject('H', 1);
    FillLoopPoint(AddDevice(112, 3));
    Show([](TfrmEdit& f) {
        f.chkYorvEvac->setChecked(false);
        f.chkYorvDefRM->setChecked(false);
        f.chbYorvSil->setChecked(true);
        f.chbYorvSil->setChecked(false);
        Settle();
        EXPECT_EQ(LayoutDefects(&f).join(QStringLiteral("; ")).toStdString(), "");
        const QString folder = qEnvironmentVariable("PELLORIN_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            f.grab().save(QDir(folder).filePath(QStringLiteral("edit-single-note.png")));
        f.cmdCancel->click();
    });
}

// What the rules uncover while the form is open gets its room there and then.
TEST_F(EditLayout, GroupsUncoveredWhileOpenGetTheirRoom)
{
    MakeProject('H');
    FillLoopPoint(AddDevice(112, 2));
    Show([](TfrmEdit& f) {
        f.pgcEdit->setCurrentIndex(1);
        Settle();
        EXPECT_EQ(LayoutDefects(&f).join(QStringLiteral("; ")).toStdString(), "");
        f.chbAlertOutput->click();
        f.grpStrobe->show();
        f.grpnac->show();
        Settle();
        EXPECT_EQ(LayoutDefects(&f).join(QStringLiteral("; ")).toStdString(), "");
        f.cmdCancel->click();
    });
}

}  // namespace
