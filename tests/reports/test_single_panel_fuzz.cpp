// Mutants of the two hand-written single-panel files, made by a fixed-seed generator: each is
// either accepted with a description inside every bound, or refused with a line of the file; some
// of those accepted are imported, saved and reopened.
#include <QFileInfo>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include "model/unWTGeneralUtils.h"
#include "reports/SinglePanelFile.h"
#include "tests/reports/SinglePanelBounds.h"
#include "tests/reports/SinglePanelFixtures.h"
#include "tests/support/ProjectFacts.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

// Each call makes one change. Most changes work on whole lines, while the cut and the stray byte
// work on bytes, so they can also fall inside a line or a UTF-8 character.
QByteArray Mutate(const QByteArray& file, QRandomGenerator& rng)
{
    QStringList lines = LinesOf(file);
    const auto line = [&] { return int(rng.bounded(lines.size())); };
    switch (rng.bounded(7)) {
    // The extra 1 lets the cut keep the whole file as well as none of it.
    case 0: return file.left(rng.bounded(file.size() + 1));
    case 1: lines.removeAt(line()); break;
    case 2: {
        const int at = line();
        lines.insert(at, lines[at]);
        break;
    }
    // Both draws may give the same line, which leaves the file as it was and so still accepted.
    case 3: lines.swapItemsAt(line(), line()); break;
    case 4:
    case 5: {
        // An empty field, one below zero, one too big for 32 bits, one that is no number, and one
        // that takes its line past the 1,024 bytes allowed.
        static const QStringList values = {"", "-1", "99999999999", "x", QString(2000, u'7')};
        const int at = line();
        QStringList fields = lines[at].split(u'~');
        fields[rng.bounded(fields.size())] = values[rng.bounded(values.size())];
        lines[at] = fields.join(u'~');
        break;
    }
    default: {
        QByteArray bytes = FileOf(lines);
        bytes.insert(rng.bounded(bytes.size() + 1), rng.bounded(2) ? '\0' : '\r');
        return bytes;
    }
    }
    return FileOf(lines);
}

TEST(SinglePanelFuzz, MutantsAreAcceptedWithinBoundsOrRefusedWithALine)
{
    // With the seed fixed, the round number in a failure's trace is enough to find the same mutant
    // again.
    QRandomGenerator rng(20261213);
    const QByteArray originals[] = {HandWrittenH(), HandWrittenA()};
    int accepted = 0;
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        const QByteArray mutant = Mutate(originals[round % 2], rng);
        SCOPED_TRACE("round " + std::to_string(round));
        const TSinglePanelParse parsed = ParseSinglePanelFile(mutant);
        if (!parsed.Accepted) {
            ++refused;
            // A last line without a line feed counts too: "a\nb" has 1 + 1 = 2 lines, "a\nb\n"
            // also 2, and an empty mutant 1.
            const int lines = std::max(int(mutant.count('\n') + (mutant.endsWith('\n') ? 0 : 1)), 1);
            EXPECT_GE(parsed.Line, 1);
            EXPECT_LE(parsed.Line, lines) << parsed.Reason.toStdString();
            EXPECT_FALSE(parsed.Reason.isEmpty());
            continue;
        }
        const QStringList broken = BrokenSinglePanelBounds(parsed.Config);
        ASSERT_TRUE(broken.isEmpty()) << broken.join(u'\n').toStdString();
        // The count before the increment is tested, so the 1st, 101st and 201st accepted mutants
        // go on to the slower import and reopening.
        if (accepted++ % 100 != 0)
            continue;
        // Imported, saved and opened again as the program opens a project.
        TImportBench bench;
        const QString path = bench.Write("mutant.drq", mutant);
        {
            DialogScript script;
            if (!parsed.Skipped.isEmpty())
                script.MessageContaining("Some devices were not imported:");
            ASSERT_TRUE(bench.Context->reports->ImportSinglePanelFile(path));
        }
        TNetwork reopened;
        QTemporaryDir work;
        ASSERT_EQ(ReopenProject(bench.Dir.filePath("mutant.yrv"), reopened, work), orOpen);
        EXPECT_EQ(BrokenProjectFacts(reopened).join(u'\n').toStdString(), "");
        reopened.CloseProject();
    }
    // The generator reaches both outcomes.
    EXPECT_GT(accepted, 100);
    // Without these two floors the test would still pass if every mutant ended the same way.
    EXPECT_GT(refused, 100);
}

}  // namespace
