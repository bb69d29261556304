/*
 * Keeps the program's modes and titles in plain globals and supplies helpers for reading numbers,
 * parsing keys, looking up names and handling file names. The titles stay empty until
 * SetProgramIdentity has run. TryStrToInt32 does the strict whole-number reading, and
 * ParseMemberKey strips a key's letters before handing it the rest. The parsers and lookups report
 * failure through their result, such as -1, false or an empty text.
 */
#include "model/unWTGeneralUtils.h"

#include <QFileInfo>
#include <QLocale>

uint8_t gProductMode = 0;
int32_t gCapacityMode = 0;
bool gDialerMode = false;
bool gProtocolAEnabled = true;
bool gProtocolHEnabled = true;
bool gProtocolUEnabled = false;
QString gProductTitle;
QString gLiteTitle;
QString gSinglePanelTitle;
QString gProgramVersion;
QString gReleaseDate;

void SetProgramIdentity(const QString& applicationTitle)
{
    gProductTitle = applicationTitle;
    gLiteTitle = applicationTitle + QStringLiteral(" Lite");
    gSinglePanelTitle = applicationTitle + QStringLiteral(" Yorv");
    gProgramVersion = QStringLiteral("6.0082");
    gReleaseDate = QStringLiteral("03/02/2016");
}

uint8_t GetProductMode()
{
    return gProductMode;
}

void SetProductMode(uint8_t mode)
{
    gProductMode = mode;
}

int ProductModeOfProjectFile(const QString& path)
{
    // LowerFileExt keeps the dot and lowers the case, so "SITE.AVL" matches ".avl".
    const QString ext = LowerFileExt(path);
    if (ext == u".avl" || ext == u".mvq")
        return 0;
    if (ext == u".drq" || ext == u".yrv")
        return 1;
    return -1;
}

int64_t SubDeviceCapacity()
{
    switch (gCapacityMode) {
    case 0: return 58519;
    case 1: return 103632;
    // A mode other than 0 and 1, negative ones included, gets the largest capacity.
    default: return 552704;
    }
}

int HexByte(char high, char low)
{
    const auto digit = [](char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    const int h = digit(high);
    const int l = digit(low);
    // The digits are tested before the sum, because 'F' and 'g' would otherwise give 15 * 16 - 1 =
    // 239, which looks like a real byte. '3' and 'F' give 3 * 16 + 15 = 63.
    return h < 0 || l < 0 ? -1 : h * 16 + l;
}

bool TryStrToInt32(const QString& text, int32_t& value)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && text.at(i) == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == u'-' || text.at(i) == u'+'))
        negative = text.at(i++) == u'-';
    // An empty text, blanks alone or a bare sign fails here. On every failure value keeps what it
    // held before.
    if (i >= n)
        return false;
    int64_t v = 0;
    for (; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c - u'0');
        // The digits are gathered without their sign, so the limit is one above INT32_MAX to let
        // -2147483648 through. Stopping at once also keeps v from overflowing on a very long run
        // of digits.
        if (v > int64_t(INT32_MAX) + 1)
            return false;
    }
    if (negative)
        v = -v;
    // Catches 2147483648 without a minus, which the limit in the loop lets pass.
    if (v > INT32_MAX || v < INT32_MIN)
        return false;
    value = int32_t(v);
    return true;
}

QString TrimControl(const QString& text)
{
    qsizetype b = 0, e = text.size();
    // Every character up to code 32 counts as blank, so tabs and line ends go too, while a
    // no-break space (160) stays.
    while (b < e && text.at(b).unicode() <= u' ')
        ++b;
    while (e > b && text.at(e - 1).unicode() <= u' ')
        --e;
    return text.mid(b, e - b);
}

int64_t ParseMemberKey(const QString& key)
{
    if (key.isEmpty())
        return -1;
    // A key containing an N also loses its last character: "I5N" is 3 long, so mid(1, 1) leaves
    // "5".
    const QString number = key.contains(u'N') ? key.mid(1, key.size() - 2) : key.mid(1);
    int32_t v = 0;
    return TryStrToInt32(number, v) ? int64_t(v) : -1;
}

double StrToFloatLenient(const QString& text, bool* ok)
{
    QLocale locale;
    // Where "." groups thousands, as in German, "1.234" would otherwise read as 1234. Refused
    // here, it is tried again below as "1,234".
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool good = false;
    double v = locale.toDouble(text, &good);
    if (!good) {
        QString commas = text;
        commas.replace(u'.', u',');
        v = locale.toDouble(commas, &good);
    }
    // A panel writes "4.9" in every language, also in one whose decimal mark is neither '.' nor ','.
    if (!good && locale.decimalPoint() != u"." && locale.decimalPoint() != u",") {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        v = c.toDouble(text, &good);
    }
    if (ok)
        *ok = good;
    // A failed reading also gives 0, so only ok tells it from a real zero.
    return good ? v : 0.0;
}

QString GetWeekdayName(int index)
{
    static const char* const names[] = {"Off", "Sunday", "Monday", "Tuesday", "Wednesday",
                                        "Thursday", "Friday", "Saturday", "Every Day"};
    return index >= 0 && index <= 8 ? QString::fromLatin1(names[index]) : QString();
}

QString GetLocalIOName(int type, bool flag)
{
    static const char* const names[] = {
        "Fault Input (FLT)", "Reset Input (RES)", "Intermittent Input (INT)", "Continuous Input (CNT)",
        "Ack. Alarm Input (SIL)", "Input 1 (PR1)", "Input 2 (PR2)", "Input 3 (PR3)", "Function 1",
        "Function 2", "Sounder Circuit 1", "Sounder Circuit 2", "Sounder Circuit 3", "Sounder Circuit 4",
        "Relay 1", "Relay 2", "Fire Contact", "Alarm Contact", "Fire Routing", "Extinguishant",
        "Fault Contact", "Monitored Aux O/P", "LED 1", "LED 2", "LED 3", "Reset", "Buzz Silence",
        "Alert", "Evacuate", "Silence"};
    // The flag renames types 8 and 9 only, so these tests must come before the table lookup.
    if (flag && type == 8)
        return QStringLiteral("Evacuate");
    if (flag && type == 9)
        return QStringLiteral("Function");
    return type >= 0 && type <= 29 ? QString::fromLatin1(names[type]) : QString();
}

bool IsCompactPanelLocalIO(int type)
{
    // This lists what is left out, so a number outside the name table still answers true, unlike
    // in the two functions below.
    const bool hidden = (type >= 5 && type <= 7) || (type >= 12 && type <= 15) || type == 18 || type == 19
                        || (type >= 21 && type <= 24);
    return !hidden;
}

bool IsLitePanelLocalOutput(int type)
{
    return (type >= 8 && type <= 11) || type == 16 || type == 17 || type == 19 || type == 20;
}

bool IsZeroLoopPanelLocalIO(int type)
{
    return type == 8 || type == 9 || type == 14 || type == 15 || type == 17 || type == 20
           || (type >= 22 && type <= 24);
}

QString GetRingModeName() { return QStringLiteral("Def. Ring"); }
QString GetEvacuateShortName() { return QStringLiteral("Evac"); }
QString GetRepeaterTypeName() { return QStringLiteral("Pryx Repeater"); }
QString GetPanelModelName() { return QStringLiteral("Arvel XT"); }
QString GetNetworkRepeaterName() { return QStringLiteral("Arvel Quintarn Repeater"); }

QString LowerFileExt(const QString& fileName)
{
    // The extension starts at the last dot after the last path separator.
    const qsizetype slash = std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // A dot before the last separator belongs to a folder, so "a.b/c" has no extension. Without a
    // separator slash is -1 and the dot alone decides.
    if (dot < 0 || dot < slash)
        return QString();
    return fileName.mid(dot).toLower();
}

bool FileExistsEx(const QString& fileName)
{
    if (fileName.isEmpty())
        return false;
    // A name starting with a backslash, such as a network path, counts as present without a look
    // at the disk.
    if (fileName.startsWith(u'\\'))
        return true;
    return QFileInfo(fileName).isFile();
}
