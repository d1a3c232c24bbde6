#pragma once

// Makes the localization layer's classes known: the root of processable
// documents holds Language and Multitext elements, and a generator's language
// field accepts the document's languages. The program calls it once at start,
// before any document is read; calling it again changes nothing.
void RegisterLocalization();
