/*
 * Pads the decimal text of an integer with zeros, using the unsigned magnitude so the smallest
 * qint64 also converts.
 */
#include "markup/textutils.h"

QString PadNumber(qint64 value, int width)
{
    QString digits = QString::number(value < 0 ? -quint64(value) : quint64(value));
    const qsizetype signWidth = value < 0 ? 1 : 0;
    if (digits.size() + signWidth < width)
        digits.prepend(QString(width - signWidth - digits.size(), u'0'));
    if (value < 0)
        digits.prepend(u'-');
    return digits;
}
