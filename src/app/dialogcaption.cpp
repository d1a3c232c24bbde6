/*
 * Cleans a command's text into a title, trimming again after the dots because "Print ..." would
 * leave a blank.
 */
#include "app/dialogcaption.h"

#include "foundation/localization.h"

QString DialogCaption(int commandString)
{
    QString caption = LoadString(commandString).remove(u'&').trimmed();
    for (const QString& dots : {QStringLiteral("..."), QStringLiteral("\u2026")})
        if (caption.endsWith(dots))
            caption.chop(dots.size());
    return caption.trimmed();
}
