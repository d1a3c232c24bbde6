#pragma once

#include <QIcon>

// The icon of the program's windows: the one the desktop's icon theme has under
// the program's desktop name (the installed icon, or a theme's own drawing of
// it), otherwise the drawing built into the program. Needs a QGuiApplication.
QIcon ProgramIcon();
