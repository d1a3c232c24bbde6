#pragma once

#include <QString>

#include <memory>

class QMimeData;

// The system clipboard. Call it on the main thread of a GUI application; in a
// program without one there is no clipboard: what is put there is dropped and
// reading finds nothing.

// Replaces what the clipboard holds with data, which it takes over.
void SetClipboardData(std::unique_ptr<QMimeData> data);
// Replaces what the clipboard holds with text alone.
void SetClipboardText(const QString& text);
// What the clipboard holds, owned by it and valid until the clipboard next
// changes; nullptr when there is no clipboard.
const QMimeData* ClipboardData();
