#pragma once

// Makes the text document layer's palette items known: pages and page parts,
// the styles and their kinds. The program calls it once at start, before any document is read;
// calling it again changes nothing.
void RegisterTextDocument();

// Everything the program makes known before it reads a document: the element
// classes of every layer, their palette items and the text document kind.
// The program and the tools that read documents as the program does call it
// once at start; calling it again changes nothing.
void RegisterProgramClasses();
