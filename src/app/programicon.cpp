/*
 * Looks the icon up by TESSEL_APP_ID, with a bundled SVG as fallback.
 */
#include "app/programicon.h"

QIcon ProgramIcon()
{
    return QIcon::fromTheme(QStringLiteral(TESSEL_APP_ID),
                            QIcon(QStringLiteral(":/icons/tessel.svg")));
}
