#pragma once

#include <QCursor>
#include <QPoint>
#include <QString>

// The application cursors. Elements answer mouse cursors as numbers only; this
// registry turns a number into the QCursor the window shows. It belongs to the
// user interface thread and, apart from the built-in shapes, holds only what was
// registered: an unknown or unregistered number shows the arrow.

// 0: the window's default cursor, the arrow.
inline constexpr int kCursorDefault = 0;
// 2: over an expand button, the arrow with a plus and minus box.
inline constexpr int kCursorExpandButton = 2;
// A text shows cursor kind k as number kCursorTextBase + k: the five beams are
// 10 to 14 (field, field with elements, drop-down field, container, container
// text), and kind 11, the pointing hand over a link, is 21. Number 21 is the
// system's own hand shape, not a picture of ours, so it needs no registration.
inline constexpr int kCursorTextBase = 10;
inline constexpr int kCursorTextFieldBeam = kCursorTextBase + 0;
inline constexpr int kCursorTextFieldElementsBeam = kCursorTextBase + 1;
inline constexpr int kCursorTextFieldDropDownBeam = kCursorTextBase + 2;
inline constexpr int kCursorTextContainerBeam = kCursorTextBase + 3;
inline constexpr int kCursorTextContainerTextBeam = kCursorTextBase + 4;
inline constexpr int kCursorTextLink = kCursorTextBase + 11;
// Reserved for the boundary beams of tables ("crTableColumnsBeam",
// "crTableRowsBeam"); registered once their pictures exist.
inline constexpr int kCursorTableColumnsBeam = 30;
inline constexpr int kCursorTableRowsBeam = 31;

// The size cursor pictures are drawn at, in logical pixels.
inline constexpr int kCursorPictureSize = 32;

// Loads the program's cursor pictures (the five text beams and the expand
// button's arrow) and registers them under their numbers. Needs a
// QGuiApplication; calling it again replaces them.
void RegisterProgramCursors();

// Draws the program cursor picture "name" (compiled in as :/cursors/<name>.svg)
// at kCursorPictureSize with the hot spot given in pixels of that size, and
// registers it under number. Returns false, registering nothing, when there is no
// such picture.
bool RegisterCursorPicture(int number, const QString& name, QPoint hotSpot);

// Registers any cursor under number, replacing what was there.
void RegisterCursor(int number, const QCursor& cursor);

// The cursor registered under number; the hand for kCursorTextLink; the arrow for
// anything else.
QCursor CursorForNumber(int number);
