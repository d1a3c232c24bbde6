#pragma once

// Makes the text document layer's palette items known: the styles and their
// kinds. The program calls it once at start, before any document is read;
// calling it again changes nothing.
void RegisterTextDocument();
