#pragma once

// What the system says about the pointer.

// How many pixels the pointer must move, in x or in y, while a button is held
// before the move counts as a drag. A fixed small distance without a GUI
// application.
int StartDragDistance();
