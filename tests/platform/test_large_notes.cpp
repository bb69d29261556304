// Large notes files: reading and laying them out costs time in proportion to the file, the
// document read holds at most ten times the file up to the largest notes file the program opens,
// and a file of more paragraphs than the editor takes is refused at once. Each case prints its
// time and memory.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <iterator>

#include <QList>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

#include "platform/RichText.h"
#include "tests/support/PeakMemory.h"

namespace {

constexpr qsizetype kKB = 1024;
constexpr qsizetype kMB = 1024 * 1024;
constexpr qsizetype kDocumentStart = 8 * kMB;

struct Cost {
    double Seconds = 0;
    qint64 PeakGrowth = -1;  // bytes above the resident size before reading; -1 when not measurable
    bool Read = false;
    qsizetype Size = 0;  // of the file
};

// The processor time this thread has used. Other programs on a busy machine take the processor
// away from a read for a while, which stretches its wall-clock time, at random sizes, but not its
// own processor time: only that compares sizes read at different moments.
double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Reads into the document of a notes editor as the notes pane sets it up, without undo. Shown,
// the editor lays the document out as it is read; hidden, the cost is the document's alone.
Cost readCost(const QByteArray& file, bool shown)
{
    QTextEdit editor;
    editor.resize(640, 480);
    if (shown)
        editor.show();
    QTextDocument& document = *editor.document();
    document.setUndoRedoEnabled(false);
    const PeakMemory peak;
    const double start = ThreadSeconds();
    Cost cost;
    cost.Size = file.size();
    cost.Read = ReadRichText(file, document);
    cost.Seconds = ThreadSeconds() - start;
    cost.PeakGrowth = peak.Growth();
    return cost;
}

// The piece repeated after the head until the file has at least `size` bytes.
QByteArray notesFile(const QByteArray& head, const QByteArray& piece, qsizetype size)
{
    QByteArray file = head;
    file.reserve(size + piece.size() + 2);
    while (file.size() < size - 1)
        file += piece;
    if (!head.isEmpty())
        file += '}';
    return file;
}

const QByteArray kHead = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}}\\pard\\f0\\fs20 ";

struct Pattern {
    const char* Name;
    QByteArray Head;
    QByteArray Piece;
};

const Pattern kPatterns[] = {
    {"alternating bold runs", kHead, "\\b Zone 4\\b0  sounder, "},
    {"short paragraphs", kHead, "Loop 2 device 17: sounder, plant room\\par\r\n"},
    {"plain text lines", "", "Loop 2 device 17: sounder in the plant room\r\n"},
};

// Plain notes of short lines, where the paragraphs cost the document more than their text: lines of
// 40 bytes, and as many lines as a file of its size may hold, the densest file the editor reads.
const Pattern kShortLines[] = {
    {"40-byte lines", "", "Loop 2 device 17: sounder, boiler room\r\n"},
    {"densest lines", "", QByteArray(kRichTextBytesPerParagraph, 'x') + '\n'},
};

void print(const char* what, const Pattern& p, const Cost& cost)
{
    std::printf("  %-6s %-22s %6lld KB: %7.3f s %7.1f ns/byte, peak +%lld MB (%.1fx)\n", what, p.Name,
                static_cast<long long>(cost.Size / kKB), cost.Seconds, cost.Seconds / double(cost.Size) * 1e9,
                static_cast<long long>(cost.PeakGrowth / kMB), double(cost.PeakGrowth) / double(cost.Size));
}

// Reads the pattern at each size, printing the cost of each: every file is read, and the time per
// byte does not grow with the size. A busy moment of a shared machine slows a read, never speeds it
// up: each size but the largest is read kRounds times and keeps its least time (and its largest
// peak), so that the size after it is held to the smaller's best, and the largest is read again
// only while it looks too slow.
constexpr int kRounds = 3;

QList<Cost> readAtSizes(const Pattern& p, std::initializer_list<qsizetype> sizes, bool shown)
{
    QList<Cost> costs;
    for (const qsizetype size : sizes) {
        const QByteArray file = notesFile(p.Head, p.Piece, size);
        const bool largest = costs.size() + 1 == qsizetype(sizes.size());
        const auto slower = [&](const Cost& cost) {
            const Cost& smaller = costs.last();
            return cost.Seconds / double(cost.Size) >= 3 * smaller.Seconds / double(smaller.Size);
        };
        Cost kept;
        for (int round = 0; round < kRounds; ++round) {
            const Cost cost = readCost(file, shown);
            EXPECT_TRUE(cost.Read) << size;
            kept.Seconds = round == 0 ? cost.Seconds : std::min(kept.Seconds, cost.Seconds);
            kept.PeakGrowth = std::max(kept.PeakGrowth, cost.PeakGrowth);
            kept.Read = cost.Read;
            kept.Size = cost.Size;
            if (largest && (costs.isEmpty() || !slower(kept)))
                break;
        }
        print(shown ? "shown" : "read", p, kept);
        if (!costs.isEmpty()) {
            EXPECT_FALSE(slower(kept)) << size << " bytes: " << kept.Seconds << " s after " << costs.last().Size
                                       << " bytes in " << costs.last().Seconds << " s";
        }
        costs.append(kept);
    }
    return costs;
}

// Laid out as the notes pane shows them, in linear time: reading each run of text into a laid-out
// paragraph made this quadratic. (Laying out keeps far more than the document itself; that memory
// is Qt's, and only printed here.)
TEST(LargeNotes, LaidOutInLinearTime)
{
    for (const Pattern& p : kPatterns) {
        SCOPED_TRACE(p.Name);
        readAtSizes(p, {64 * kKB, 1 * kMB, 4 * kMB}, true);
    }
}

// Up to the largest notes file, in linear time and at most ten times the file. The document's own
// tables grow by doubling, and at the moment one is copied into its larger place both are held: at
// a megabyte or so that step is as large as the file's share, so it gets an allowance of its own.
TEST(LargeNotes, ReadInLinearTimeAndAtMostTenTimesTheirSize)
{
    QList<Pattern> patterns(std::begin(kPatterns), std::end(kPatterns));
    patterns.append(QList<Pattern>(std::begin(kShortLines), std::end(kShortLines)));
    for (const Pattern& p : patterns) {
        SCOPED_TRACE(p.Name);
        for (const Cost& cost : readAtSizes(p, {1 * kMB, 4 * kMB, 16 * kMB - 64}, false)) {
            if (cost.PeakGrowth >= 0) {
                EXPECT_LE(cost.PeakGrowth, 10 * cost.Size + kDocumentStart) << cost.Size;
            }
        }
    }
}

// Paragraphs cost the document a couple of hundred bytes each, however short: a file of little but
// paragraph marks is refused before anything is built, and one of as many as the editor takes
// whatever the size is read.
TEST(LargeNotes, MoreParagraphsThanTheEditorTakesAreRefusedAtOnce)
{
    const Pattern refused[] = {
        {"empty paragraphs", kHead, "\\par\r\n"},
        {"line ends", "", "\n"},
        {"lines at the bound", "", QByteArray(kRichTextBytesPerParagraph - 1, 'x') + '\n'},
    };
    for (const Pattern& p : refused) {
        SCOPED_TRACE(p.Name);
        const QByteArray file = notesFile(p.Head, p.Piece, 16 * kMB - 64);
        const Cost cost = readCost(file, false);
        print("refuse", p, cost);
        EXPECT_FALSE(cost.Read);
        EXPECT_LT(cost.Seconds, 5.0);
        if (cost.PeakGrowth >= 0) {
            EXPECT_LT(cost.PeakGrowth, 4 * file.size());
        }
    }
    const Pattern& atLimit = refused[0];
    const QByteArray file = kHead + atLimit.Piece.repeated(kRichTextMinParagraphs - 1) + '}';
    const Cost cost = readCost(file, false);
    print("read", atLimit, cost);
    EXPECT_TRUE(cost.Read);
}

}  // namespace
