#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// Qt's clipboard needs a GUI application; a program without one (batch runs,
// tools) has none and must not crash when a command reaches for it.
QClipboard* SystemClipboard()
{
    return qGuiApp ? QGuiApplication::clipboard() : nullptr;
}

} // namespace

void SetClipboardData(std::unique_ptr<QMimeData> data)
{
    if (QClipboard* clipboard = SystemClipboard())
        clipboard->setMimeData(data.release());
}

void SetClipboardText(const QString& text)
{
    if (QClipboard* clipboard = SystemClipboard())
        clipboard->setText(text);
}

const QMimeData* ClipboardData()
{
    QClipboard* clipboard = SystemClipboard();
    return clipboard ? clipboard->mimeData() : nullptr;
}
