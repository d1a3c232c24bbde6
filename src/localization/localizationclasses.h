#pragma once

// Makes the localization layer's classes known: the root of processable
// documents holds Language and Multitext elements, text content takes inline
// multitexts, the united languages a generator chooses from gather the
// Language elements, and the palette offers the elements and the clear
// actions of cells. The program calls it once at start,
// before any document is read; calling it again changes nothing.
void RegisterLocalization();
