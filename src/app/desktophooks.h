#pragma once

// Connects the lower layers' user-interface hooks (the wait cursor, the message
// box and the colour chooser) to real widgets. Only for a program that shows
// windows: headless runs keep the defaults, which stay silent or write to
// standard error.
void InstallDesktopHooks();
