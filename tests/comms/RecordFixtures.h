#pragma once
// The golden records in tests/comms/fixtures: one file per record kind and comms version, each a
// list of named cases with the frame's prefix bytes and its text, as a panel receives them.
//
//   [case name]
//   prefix: 00 05 02
//   text: "012..."        (\xNN for a byte that is no printable character, \\ and \" for themselves)
//
// Lines starting with "#" and blank lines are ignored.
#include <map>
#include <string>

#include <QByteArray>
#include <QFile>
#include <QString>

#ifndef COMMS_FIXTURE_DIR
#error "COMMS_FIXTURE_DIR names the folder of the golden record files"
#endif

struct TRecordFixture {
    QByteArray Prefix;
    QByteArray Text;
};

// The cases of a fixture file by name; empty, with `error` set, when it cannot be read.
inline std::map<std::string, TRecordFixture> ReadRecordFixtures(const QString& fileName, QString& error)
{
    std::map<std::string, TRecordFixture> cases;
    QFile file(QStringLiteral(COMMS_FIXTURE_DIR "/") + fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot open ") + file.fileName();
        return {};
    }
    std::string current;
    int lineNo = 0;
    auto fail = [&](const char* what) {
        error = QStringLiteral("%1:%2: %3").arg(fileName).arg(lineNo).arg(QLatin1String(what));
        return std::map<std::string, TRecordFixture>{};
    };
    while (!file.atEnd()) {
        ++lineNo;
        const QByteArray line = file.readLine().chopped(1);
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            current = line.mid(1, line.size() - 2).toStdString();
            if (cases.count(current))
                return fail("case named twice");
            cases[current];
        } else if (current.empty()) {
            return fail("a value before the first case");
        } else if (line.startsWith("prefix:")) {
            cases[current].Prefix = QByteArray::fromHex(line.mid(7));
        } else if (line.startsWith("text: \"") && line.endsWith('"')) {
            const QByteArray quoted = line.mid(7, line.size() - 8);
            QByteArray text;
            for (qsizetype i = 0; i < quoted.size(); ++i) {
                if (quoted[i] != '\\') {
                    text.append(quoted[i]);
                } else if (i + 1 < quoted.size() && quoted[i + 1] == 'x' && i + 3 < quoted.size()) {
                    text.append(char(quoted.mid(i + 2, 2).toInt(nullptr, 16)));
                    i += 3;
                } else if (i + 1 < quoted.size()) {
                    text.append(quoted[++i]);
                } else {
                    return fail("a lone backslash");
                }
            }
            cases[current].Text = text;
        } else {
            return fail("not a prefix or text line");
        }
    }
    return cases;
}
