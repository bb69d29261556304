/*
 * Cuts a record line into fields through repeated calls that share one running position, so the
 * caller asks for the fields in the order they stand in the line.
 */
#include "model/unFixedField.h"

#include <QLocale>

#include "model/unWTGeneralUtils.h"

void ReadFixedField(uint8_t kind, int32_t width, int32_t& position, const QString& line, QVariant& value)
{
    QString field;
    const int32_t from = position < 1 ? 1 : position;
    // A field that starts past the end of the line stays empty, so it reads as -1 or as an empty
    // text.
    if (width > 0 && from <= line.size())
        field = line.mid(from - 1, width);
    field = TrimControl(field);
    position += width;
    if (kind == ffInteger) {
        int32_t v = 0;
        value = TryStrToInt32(field, v) ? v : int32_t(-1);
    } else if (kind == ffText) {
        value = field;
    }
}

long double FractionalPart(long double x)
{
    // The general format of the user's locale: up to 15 significant digits.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString text = locale.toString(double(x), 'g', 15);
    const qsizetype dot = text.indexOf(u'.');
    if (dot < 0)
        return x;
    // For 12.75 the text after the dot is "75", which becomes "0.75".
    const QString digits = QStringLiteral("0.") + text.mid(dot + 1);
    bool ok = false;
    const double v = QLocale::c().toDouble(digits, &ok);
    return ok ? (long double)v : x;
}
