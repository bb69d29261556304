#pragma once
// What every benchmark starts with: the program's identity, the largest sub-device table, a
// project at the limits written by the generator beside the benchmark, and the proof that it opens
// as it was written, so that no figure times a repair.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include "model/WAction.h"
#include "model/WDisable.h"
#include "model/WGroup.h"
#include "model/WNetwork.h"
#include "model/WTest.h"
#include "model/unWTGeneralUtils.h"

// A benchmark of windows, before its application exists: the offscreen platform unless a display
// is named, and settings of their own so that no user's settings are read or written.
inline void PrepareWindowBenchmark()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
}

inline void PrepareBenchmarkProgram()
{
    SetProgramIdentity(QStringLiteral("Pellorin"));
    gCapacityMode = 2;
}

// The figures a benchmark holds against their limits. Each is printed at the end, one to a line, as
// "name: R x (limit L)", and the benchmark ends with 2 when one is over its limit or never came out
// (no figure, or not a number), so that a run by hand or by a script cannot miss it.
class TBenchLimits {
public:
    // A timed step under this is noise to a ratio, and no one waits for it: its ratio holds no limit.
    static constexpr double kNoiseFloorMs = 1.0;
    // An export or report file written within this on the largest site keeps no one waiting,
    // whatever its ratio to a durable write.
    static constexpr double kFileAllowanceMs = 250.0;

    // A figure that is not a ratio of two timed steps (memory, a time against a fixed allowance, a
    // transfer against its line's budget).
    void Hold(const std::string& name, double ratio, double limit) { m_figures.push_back({name, ratio, limit, true}); }
    // A timed step of `ms` against its anchor's `anchorMs`, within `limit` times; a step under
    // kNoiseFloorMs holds no limit.
    void HoldTimes(const std::string& name, double ms, double anchorMs, double limit)
    {
        m_figures.push_back({name, ms / anchorMs, limit, !(ms < kNoiseFloorMs), ms});
    }
    // A file written in `ms` against a durable write of its finished bytes in `durableMs`: within
    // `limit` times that, or within kFileAllowanceMs, whichever is larger.
    void HoldFile(const std::string& name, double ms, double durableMs, double limit)
    {
        m_figures.push_back({name, ms / durableMs, std::max(limit, kFileAllowanceMs / durableMs), true, ms});
    }
    bool Within() const
    {
        return std::all_of(m_figures.begin(), m_figures.end(), [](const TFigure& f) { return f.Within(); });
    }
    // Prints the lines; the exit code.
    int Verdict() const
    {
        std::fflush(stderr);
        for (const TFigure& f : m_figures) {
            const std::string limit = f.Held ? LimitText(f.Limit) : "none, a step of " + MsText(f.Ms) + " ms";
            if (f.Measured())
                std::printf("%s: %.2f x (limit %s)\n", f.Name.c_str(), f.Ratio, limit.c_str());
            else
                std::printf("%s: not measured (limit %s)\n", f.Name.c_str(), limit.c_str());
        }
        std::fflush(stdout);
        return Within() ? 0 : 2;
    }

private:
    struct TFigure {
        std::string Name;
        double Ratio;
        double Limit;
        bool Held;
        double Ms = 0;
        bool Measured() const { return std::isfinite(Ratio) && Ratio > 0; }
        bool Within() const { return Measured() && (!Held || Ratio <= Limit); }
    };
    static std::string Format(const char* format, double value)
    {
        char text[32];
        std::snprintf(text, sizeof text, format, value);
        return text;
    }
    // Two figures, three for a limit given with three (1.25), and whole numbers for the large limits
    // of small files.
    static std::string LimitText(double limit)
    {
        if (limit >= 10)
            return Format("%.0f", limit);
        const std::string three = Format("%.3g", limit);
        return std::strtod(three.c_str(), nullptr) == limit ? three : Format("%.2g", limit);
    }
    static std::string MsText(double ms) { return Format("%.3f", ms); }
    std::vector<TFigure> m_figures;
};

// Runs genproject into `out` (a folder, or a project file ending in .avl, or .avw with --vore), with
// its defaults unless options are given.
// What the event loop does once a step returns to it: the pending events, then the objects whose
// deletion was deferred to it. A benchmark's loop never returns there by itself.
inline void ReturnToEventLoop()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

inline bool GenerateProject(const char* benchmark, const QString& out, const QStringList& options = {})
{
    const QString generator = QCoreApplication::applicationDirPath() + QStringLiteral("/genproject");
    if (QProcess::execute(generator, QStringList{QStringLiteral("--out"), out} + options) == 0)
        return true;
    std::fprintf(stderr, "%s: %s failed\n", benchmark, qPrintable(generator));
    return false;
}

// The best of `rounds` runs of `work`, in milliseconds.
template <typename Work>
double BestMilliseconds(int rounds, Work work)
{
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer clock;
        clock.start();
        work();
        best = std::min(best, clock.nsecsElapsed() / 1e6);
    }
    return best;
}

// Notes every call the open makes to say it mended something.
class TRepairRecorder : public INetworkHost {
public:
    QStringList Repairs;
    bool Lite = false;
    bool IsLiteProject() const override { return Lite; }
    void SetLiteProject(bool lite) override { Lite = lite; }
    void ShowWarning(const QString& text) override { Repairs << QStringLiteral("the open warned: ") + text; }
    void SetModified() override { Repairs << QStringLiteral("validation mended the project (set modified)"); }
    void SaveProjectAfterOpen() override { Repairs << QStringLiteral("validation replaced devices (save after open)"); }
    void ShowValidationReport(const QString& text) override
    {
        Repairs << QStringLiteral("validation report: ") + text.trimmed();
    }
};

// Entries the navigator mends (an action) or deletes (the others) when it is built: those with no
// cause side, or no effect side where the kind has one, unless a panel reported members absent.
template <typename Table>
void FindOneSidedEntries(Table* table, const char* kind, bool hasEffects, QStringList& found)
{
    if (!table || !table->IsOpen())
        return;
    for (bool more = table->First(); more; more = table->Next(table->FRecNo)) {
        const auto& r = table->FRecord;
        if (r.AbsentCount <= 0 && (r.InputCount == 0 || (hasEffects && r.OutputCount == 0)))
            found << QStringLiteral("%1 \"%2\" has %3 inputs and %4 outputs: the navigator would mend or delete it")
                         .arg(QString::fromLatin1(kind), r.Name.str())
                         .arg(r.InputCount)
                         .arg(r.OutputCount);
    }
}

inline QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The generated project in `folder` open for the time the object lives.
struct TOpened {
    TNetwork Net;
    bool Ok = false;
    explicit TOpened(const QString& folder)
    {
        Ok = Net.OpenProjectFiles(folder + QStringLiteral("/Generated.qzp"), QStringLiteral("Generated.avl"), QString(),
                                  false)
             == 0;
    }
    ~TOpened() { Net.CloseProject(); }
};

// The anchor of the file figures: the finished bytes written, synced and renamed, nothing more.
inline bool DurableWrite(const QString& path, const QByteArray& bytes)
{
    const QString temp = path + QStringLiteral(".new");
    QFile f(temp);
    const bool ok = f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush()
                    && ::fsync(f.handle()) == 0;
    f.close();
    return ok && ::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) == 0;
}

// What opening the project would repair: the damage the open finds, the reports of its validation,
// cause-and-effect entries the navigator would mend or delete, and member lists the member repair
// would change (duplicates, counts that disagree with the lists). Empty when the project opens as
// written. The member repair runs on the files, so a project found wanting is left repaired.
inline QStringList RepairsOnOpen(const QString& headerPath, const QString& projectFile,
                                 const QString& notesPath = QString(), bool quickLoad = false)
{
    TRepairRecorder host;
    TNetwork net;
    net.SetHost(&host);
    const int code = net.OpenProjectFiles(headerPath, projectFile, notesPath, quickLoad);
    if (code != orOpen) {
        net.CloseProject();
        return {QStringLiteral("%1 did not open (result %2)").arg(headerPath).arg(code)};
    }
    QStringList found = host.Repairs;
    for (const TDamageFinding& damage : net.FDamage)
        found << QStringLiteral("the open found damage: ") + damage.Line();
    FindOneSidedEntries(net.FActions.get(), "action", true, found);
    FindOneSidedEntries(net.FDisablements.get(), "disablement", true, found);
    FindOneSidedEntries(net.FTests.get(), "test", true, found);
    FindOneSidedEntries(net.FGroups.get(), "group", false, found);

    const QStringList files = {net.FActions->FFile.Path(), net.FDisablements->FFile.Path(),
                               net.FTests->FFile.Path(), net.FGroups->FFile.Path()};
    QList<QByteArray> before;
    for (const QString& f : files)
        before << FileBytes(f);
    net.DedupeMembers();
    for (int i = 0; i < files.size(); ++i)
        if (FileBytes(files[i]) != before[i])
            found << QStringLiteral("the member repair changed %1 (duplicate members or wrong counts)").arg(files[i]);
    net.CloseProject();
    return found;
}

// False, with the repairs on stderr, when the project would not open as written.
inline bool OpensWithoutRepair(const char* who, const QString& headerPath, const QString& projectFile,
                               const QString& notesPath = QString(), bool quickLoad = false)
{
    const QStringList repairs = RepairsOnOpen(headerPath, projectFile, notesPath, quickLoad);
    if (repairs.isEmpty())
        return true;
    constexpr int kShown = 10;
    for (int i = 0; i < repairs.size() && i < kShown; ++i)
        std::fprintf(stderr, "%s: %s\n", who, qPrintable(repairs[i]));
    if (repairs.size() > kShown)
        std::fprintf(stderr, "%s: ... and %lld more\n", who, static_cast<long long>(repairs.size() - kShown));
    std::fprintf(stderr, "%s: %s does not open as it was written; its figures would time the repair\n", who,
                 qPrintable(headerPath));
    return false;
}
