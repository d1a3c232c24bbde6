/*
 * Checks how a sheet becomes a picture: the image in memory, the PNG written through the save
 * dialog, and the paths on which nothing may be written. The expected size is added up from the
 * text's content size and the insets around it, and the saved file is read back and compared with
 * a freshly painted image. The dialog answer and the message recorder must exist before the save
 * command runs, because the command is not handed either of them.
 */
#include "app/sheetimage.h"

#include "rootsheet.h"

#include "foundation/filebytes.h"
#include "platform/messagebox.h"
#include "render/imagecodec.h"
#include "textor/paragraph.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(SheetImage, CoversTheRootsTextAndInsetsWithoutTheEmptyLastLine)
{
    const QString body = Comment(QStringLiteral("A short note.")) + QStringLiteral("<Br/>") +
                         Comment(QStringLiteral("A second, somewhat longer note beside it."));
    TRootSheet document(body);
    TRootSheet endingEmpty(body + QStringLiteral("<Br/>"));
    const TTextor& text = document.Root().Textor();
    ASSERT_EQ(text.ParagraphCount(), 2);
    ASSERT_EQ(endingEmpty.Root().Textor().ParagraphCount(), 3);
    ASSERT_TRUE(endingEmpty.Root().Textor().LastParagraph()->IsEmpty());

    QMargins sheetInsets, rootInsets;
    document.sheet->SheetElement().GetInsets(sheetInsets);
    document.Root().GetInsets(rootInsets);
    // With zero root insets the sum below would come out right even if the picture left them out.
    ASSERT_GT(rootInsets.left() + rootInsets.top(), 0);
    const QSize expected(text.ContentWidth() + sheetInsets.left() + sheetInsets.right() +
                             rootInsets.left() + rootInsets.right(),
                         text.ContentHeight() + sheetInsets.top() + sheetInsets.bottom() +
                             rootInsets.top() + rootInsets.bottom());
    // The text is narrower than the sheet: the picture ends where the text does.
    ASSERT_LT(expected.width(), document.sheet->SheetElement().Width());

    const QImage picture = PaintSheetImage(*document.sheet);
    EXPECT_EQ(picture.size(), expected);
    EXPECT_EQ(picture.depth(), 24);
    // The line left free for typing at the end does not make the picture taller.
    EXPECT_GT(endingEmpty.sheet->SheetElement().Height(), document.sheet->SheetElement().Height());
    // The sheet is taller by the empty third paragraph, yet the picture has the size worked out
    // for two.
    EXPECT_EQ(PaintSheetImage(*endingEmpty.sheet).size(), expected);

    // Something was painted: not every pixel is the same.
    const QRgb corner = picture.pixel(0, 0);
    // One pixel unlike the corner is enough, so both loops stop at the first.
    bool varied = false;
    for (int y = 0; y < picture.height() && !varied; ++y)
        for (int x = 0; x < picture.width() && !varied; ++x)
            varied = picture.pixel(x, y) != corner;
    EXPECT_TRUE(varied);
}

TEST(SheetImage, SavesAPngFileOfThePicturesSizeUnderTheChosenName)
{
    TRootSheet document(Comment(QStringLiteral("Saved as a picture.")));
    const QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("sheet.png"));
    TSaveDialogAnswer dialog(path);
    TMessageRecorder messages;

    RunSaveSheetAsImage(nullptr, *document.sheet, QStringLiteral("Untitled"));
    EXPECT_EQ(dialog.asked, 1);
    EXPECT_EQ(dialog.proposed, QStringLiteral("Untitled"));
    EXPECT_EQ(dialog.filter, QStringLiteral("PNG (*.png)"));
    EXPECT_EQ(dialog.suffix, QStringLiteral("png"));
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'\n').toStdString();

    QImageReader reader(path);
    EXPECT_EQ(reader.format(), QByteArray("png"));
    const QImage read = reader.read();
    EXPECT_EQ(read.size(), SheetImageSize(*document.sheet));
    EXPECT_FALSE(read.hasAlphaChannel());
    // QImage equality also compares pixel formats, and the PNG reader may choose another one than
    // RGB888, so the image is converted before the comparison.
    EXPECT_EQ(read.convertToFormat(QImage::Format_RGB888), PaintSheetImage(*document.sheet));
}

TEST(SheetImage, AFailureIsShownAndLeavesTheOldFileAsItWasAndCancellingWritesNothing)
{
    TRootSheet document(Comment(QStringLiteral("Not saved.")));
    const QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("old.png"));
    ReplaceFileBytes(path, QByteArrayLiteral("old content"));
    TMessageRecorder messages;
    {
        TSaveDialogAnswer dialog(path);
        // The outage ends with this block, so the cancelled save further down runs with the codec
        // working and its missing output can only come from the cancelling.
        const TImageCodecOutage outage;
        RunSaveSheetAsImage(nullptr, *document.sheet, QStringLiteral("Doc"));
    }
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0], MessageBoxText(TImageCodec::UnavailableText()));
    EXPECT_EQ(ReadFileBytes(path), QByteArrayLiteral("old content"));

    TSaveDialogAnswer cancelled(std::nullopt);
    RunSaveSheetAsImage(nullptr, *document.sheet, QStringLiteral("Doc"));
    EXPECT_EQ(cancelled.asked, 1);
    // The recorder still holds the one message from the failed save: cancelling adds none.
    EXPECT_EQ(messages.shown.size(), 1);
    // Listing the whole folder also catches a temporary file left behind by either attempt.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.png")});
}

} // namespace
