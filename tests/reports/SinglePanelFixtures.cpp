/*
 * Composes two single-panel text files line by line and provides the setting in which tests import
 * them. Both files share the four head lines and the zone and point lines; devices, actions and
 * disablements are their own. A TImportBench holds the program in product mode 1 for its lifetime
 * and offers a folder to write such a file in. ReopenProject then unpacks a saved project and
 * opens it in a network the caller supplies.
 */
#include "tests/reports/SinglePanelFixtures.h"

#include <QDir>
#include <QFile>

#include "model/unWTGeneralUtils.h"
#include "shell/ZpProjectArchive.h"

namespace {
QStringList Common(const char* protocol, const QString& panelText, const char* accessCode)
{
    return {"Single panel configuration", protocol, panelText, accessCode};
}

// Adds 16 zone lines and 24 point lines, the first of each carrying values. The first zone name
// ends in a tilde, which BrokenSinglePanelBounds accepts in no zone name.
void AddZonesAndPoints(QStringList& lines)
{
    lines << "1 Reception~";
    for (int n = 2; n <= 16; ++n)
        lines << QStringLiteral("0 Zone %1").arg(n);
    lines << "2~9~Bells";
    for (int n = 2; n <= 24; ++n)
        lines << QStringLiteral("0~0~Point %1").arg(n);
}
}  // namespace

QStringList LinesOf(const QByteArray& file)
{
    // Splitting at LF and then taking off a CR reads both kinds of line end.
    QStringList lines = QString::fromLatin1(file).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    return lines;
}

QByteArray FileOf(const QStringList& lines)
{
    return lines.join(u'\n').toLatin1() + '\n';
}

QByteArray HandWrittenH()
{
    // The accented letter is two bytes of UTF-8 here and becomes one byte when the lines are
    // turned into Latin-1.
    QStringList lines = Common("0", QString::fromUtf8("Site \xc3\xa9one*"), "1234");
    lines << "30~1"       // output delay step 3, sounders delayed
          << "480~1080"   // day 0 from 8:00 to 18:00
          << "1"          // ring mode
          << "10";        // default volume 85 dB
    AddZonesAndPoints(lines);
    // The 4 counts the devices 12, 20, 30 and 40, the unknown code included. The base sounder's
    // address is 12 + 127 = 139.
    lines << "4"
          << "12~136~9" << "3~32~5~Reception~"             // detector, type-7 base at 139 with 81 dB
          << "20~94~10" << "4~13~1~Stairs~"                // sounder at 85 dB
          << "30~999~0" << "dropped with its device"      // unknown code
          << "40~125~x" << "5~0~0~Plant~" << "5~66~0~Plant relay~" << "5~16~3~Plant input~"
          << "1"
          << "9~2~1~Lobby~" << "0~3" << "12~0" << "0~17"
          << "1"
          << "2~1~4~Works~" << "12~0" << "0~5" << "0~20" << "40~1" << "40~2";
    return lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
}

QByteArray HandWrittenA()
{
    QStringList lines = Common("1", "Site A!", "98765");
    lines << "1"                   // intrinsically safe
          << "5~0"                 // output delay step 0, sounders not delayed
          << "420~1200~480~1080"   // days 0 and 1
          << "2"                   // ring mode
          << "5";                  // default volume 70 dB
    AddZonesAndPoints(lines);
    lines << "2"
          << "7~131~x" << "2~128~0~Corridor~"   // sensor with its attached base at 133
          << "9~159~x" << "1~0~4~Entrance~"     // call point that disables
          << "1"
          << "1~1~2~Alarm~" << "9~0" << "7~0" << "133~0"
          << "0";
    return FileOf(lines);
}

TImportBench::TImportBench()
{
    // The program makes its working root at start-up; each project's folder goes under it.
    QDir().mkpath(WorkingRootPath());
    SetProgramIdentity(QStringLiteral("Pellorin"));
    SetProductMode(1);
    Context = std::make_unique<FakeMainContext>();
}

TImportBench::~TImportBench()
{
    // The project is closed while its context still exists, and the mode goes back to 0 last.
    Context->projectFiles->CloseProject();
    Context.reset();
    SetProductMode(0);
}

QString TImportBench::Write(const QString& name, const QByteArray& bytes) const
{
    const QString path = Dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    // The path is returned even when the file could not be opened. The file closes as the function
    // ends, so the caller reads complete bytes.
    return path;
}

// Gives -1 when the project cannot be unpacked. The files lie in the folder of work, so keep it
// for as long as net is open.
int ReopenProject(const QString& path, TNetwork& net, QTemporaryDir& work)
{
    TUnpackedProject unpacked;
    if (UnpackProjectFile(path, work.path(), unpacked) != TZipResult::Ok)
        return -1;
    return net.OpenProjectFiles(unpacked.HeaderPath, path, unpacked.NotesPath, false);
}
