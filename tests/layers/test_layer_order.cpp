// The layers the build links in order, held against every source file's includes: a file may
// include its own folder and the folders of the layers below it, never one beside or above it.
// A back arrow fails here with the file and line, before it can grow into a loop.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>

namespace {

// From the bottom up; folders on one line are peers and may not include each other. Keep in step
// with the libraries in CMakeLists.txt and the drawing in the README.
const QList<QStringList> kLayers = {
    {QStringLiteral("model")},
    {QStringLiteral("platform")},
    {QStringLiteral("ui")},
    {QStringLiteral("cause_effect"), QStringLiteral("comms")},
    {QStringLiteral("editors")},
    {QStringLiteral("ruzuroda"), QStringLiteral("reports")},
    {QStringLiteral("shell")},
};

// Folders outside the layers: they sit above all of them and may include any.
const QStringList kAboveAll = {QStringLiteral("tests"), QStringLiteral("bench"), QStringLiteral("tools")};

int LayerOf(const QString& folder)
{
    for (int i = 0; i < kLayers.size(); ++i)
        if (kLayers[i].contains(folder))
            return i;
    return -1;
}

struct TBackArrow {
    QString File;
    int Line = 0;
    QString Include;
};

// The includes of one file that reach a folder its layer may not.
QList<TBackArrow> BackArrowsOf(const QString& relativePath, const QString& text)
{
    QList<TBackArrow> found;
    const QString folder = relativePath.section(u'/', 0, 0);
    const int own = LayerOf(folder);
    static const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*"([^"]+)\")"));
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch m = include.match(lines[i]);
        if (!m.hasMatch())
            continue;
        const QString target = m.captured(1);
        const QString targetFolder = target.section(u'/', 0, 0);
        if (targetFolder == folder)
            continue;
        const int layer = LayerOf(targetFolder);
        // A folder no layer names is included from nowhere: a header of a test or a tool.
        if (layer < 0 ? kAboveAll.contains(targetFolder) : layer >= own)
            found.append({relativePath, i + 1, target});
    }
    return found;
}

QString SourceRoot() { return QStringLiteral(PELLORIN_SOURCE_DIR); }

QStringList SourceFilesOf(const QString& folder)
{
    QStringList files;
    QDirIterator it(SourceRoot() + u'/' + folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(SourceRoot()).relativeFilePath(it.next());
    files.sort();
    return files;
}

}  // namespace

TEST(LayerOrder, NoSourceFileIncludesAgainstTheOrder)
{
    int files = 0;
    QStringList arrows;
    for (const QStringList& layer : kLayers) {
        for (const QString& folder : layer) {
            for (const QString& path : SourceFilesOf(folder)) {
                QFile file(SourceRoot() + u'/' + path);
                ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
                ++files;
                for (const TBackArrow& a : BackArrowsOf(path, QString::fromUtf8(file.readAll())))
                    arrows << QStringLiteral("%1:%2: includes \"%3\"").arg(a.File).arg(a.Line).arg(a.Include);
            }
        }
    }
    EXPECT_GT(files, 100) << "the sources were not found under " << SourceRoot().toStdString();
    EXPECT_TRUE(arrows.isEmpty()) << arrows.join(u'\n').toStdString();
}

// A new folder of sources must take its place in the order, or nothing would hold it there.
TEST(LayerOrder, EverySourceFolderHasALayer)
{
    const QStringList folders = QDir(SourceRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& folder : folders) {
        if (folder.startsWith(u'.') || folder.startsWith(QStringLiteral("build")) || kAboveAll.contains(folder))
            continue;
        if (LayerOf(folder) < 0) {
            EXPECT_TRUE(SourceFilesOf(folder).isEmpty()) << folder.toStdString() << " holds sources but has no layer";
        }
    }
}

// The rule itself, on made-up files: down and within a folder pass; beside, up and into the tests fail.
TEST(LayerOrder, ArrowsAgainstTheOrderAreFoundWithTheirLine)
{
    const QString text = QStringLiteral(
        "#include \"editors/ZpNode.h\"\n"      // own folder
        "#include \"ui/ZpKeys.h\"\n"            // below
        "#include <QString>\n"                  // not ours
        "#include \"ruzuroda/ZpAddPanel.h\"\n"  // above
        "  #  include \"comms/ZpPC.h\"\n"       // below, spaced
        "#include \"shell/ZpMain.h\"\n"         // top
        "#include \"tests/support/Fake.h\"\n"); // a test's header
    const QList<TBackArrow> arrows = BackArrowsOf(QStringLiteral("editors/ZpEdit.cpp"), text);
    ASSERT_EQ(arrows.size(), 3);
    EXPECT_EQ(arrows[0].Line, 4);
    EXPECT_EQ(arrows[1].Include, QStringLiteral("shell/ZpMain.h"));
    EXPECT_EQ(arrows[2].Line, 7);

    // Peers may not include each other either.
    EXPECT_EQ(BackArrowsOf(QStringLiteral("comms/ZpPC.cpp"), QStringLiteral("#include \"cause_effect/ZpCECommands.h\"")).size(), 1);
    EXPECT_TRUE(BackArrowsOf(QStringLiteral("shell/ZpMain.cpp"), QStringLiteral("#include \"reports/ZpReportCommands.h\"")).isEmpty());
}
