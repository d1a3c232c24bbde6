#pragma once

// Connects the lower layers' user-interface hooks (the wait cursor, the message
// box, the colour chooser, the list chooser, the folder and file dialogs and the warning beep) to
// real widgets. Only for a program that shows windows: headless runs keep the
// defaults, which stay silent or write to standard error.
void InstallDesktopHooks();
