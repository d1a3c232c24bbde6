#include "platform/clipboard.h"

#include <QMimeData>

#include <gtest/gtest.h>

#include <memory>

// With a GUI application the clipboard is Qt's own (the textor's clipboard
// tests use it); here, without one, commands that reach for it must not crash.
TEST(Clipboard, WithoutAGuiApplicationThereIsNone)
{
    SetClipboardText(QStringLiteral("dropped"));
    auto data = std::make_unique<QMimeData>();
    data->setText(QStringLiteral("dropped too"));
    SetClipboardData(std::move(data));
    EXPECT_EQ(ClipboardData(), nullptr);
}
