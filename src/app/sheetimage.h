#pragma once

#include "elements/visualelement.h"

#include <QImage>
#include <QSize>
#include <QString>

class QWidget;
class TSheet;

// How a sheet is painted when it leaves the screen (printing, pictures): no
// selection highlight, no caret and no overlay of the focused element.
inline constexpr TPaintFlags kPrintPaintFlags = pfNoSelection | pfNoCaret | pfNoOverlay;

// The size of the sheet's picture: as wide as the root's text plus the insets of
// the sheet element and of the root, as high as the root's text (without an
// empty last paragraph) plus the vertical insets; at least 1 x 1. A root that
// holds no text counts with its whole size; without a root on the sheet the
// sheet element's own size is taken.
QSize SheetImageSize(TSheet& sheet);

// The sheet painted as the main window saves it: SheetImageSize, 24 bits per
// pixel, painted from the sheet's top-left with kPrintPaintFlags. Throws TError
// when the picture cannot be made.
QImage PaintSheetImage(TSheet& sheet);

// Asks for a PNG file name (proposed: title) and writes the sheet's picture there
// as PNG; a failure is shown in a message box and leaves an existing file as it
// was. The dialogs open over the active window; parent is where the command came
// from.
void RunSaveSheetAsImage(QWidget* parent, TSheet& sheet, const QString& title);
