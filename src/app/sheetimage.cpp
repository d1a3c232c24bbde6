/*
 * Measures, paints and saves a sheet as a PNG picture. The size comes from the document's root, or
 * from the sheet element when no root stands on the sheet. Painting measures the sheet itself, so
 * it also works without the save command, which measures beforehand to refuse an oversized picture
 * before any pixels are allocated.
 */
#include "app/sheetimage.h"

#include "elements/scheme.h"
#include "elements/sheet.h"
#include "elements/sheetelement.h"
#include "foundation/error.h"
#include "foundation/filebytes.h"
#include "foundation/localization.h"
#include "platform/filedialogs.h"
#include "platform/messagebox.h"
#include "platform/waitcursor.h"
#include "render/imagecodec.h"
#include "textor/paragraph.h"
#include "textor/textorelement.h"

#include <QMargins>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kSheetPictureTooLargeString = 2980;

// The document's root when it stands on this sheet.
TVisualElement* RootOn(TSheet& sheet)
{
    auto* root = sheet.Scheme() ? dynamic_cast<TVisualElement*>(sheet.Scheme()->Root()) : nullptr;
    // A root can belong to the scheme yet stand on another sheet, as while PrintSheet has it on
    // loan; it must not be measured for this one.
    return root && root->Sheet() == &sheet ? root : nullptr;
}

// The height of the root's text; a last paragraph that holds nothing is the line
// left free for typing and does not belong in the picture.
int TextHeightWithoutEmptyEnd(const TTextor& textor)
{
    const TParagraph* last = textor.LastParagraph();
    // The paragraph's top edge is the height of all that lies above it.
    if (last && last->IsEmpty() && last->FirstRow())
        return last->Top();
    return textor.ContentHeight();
}

QString TooLargeText(QSize size)
{
    return LoadString(kSheetPictureTooLargeString).arg(size.width()).arg(size.height());
}

} // namespace

QSize SheetImageSize(TSheet& sheet)
{
    TVisualElement* root = RootOn(sheet);
    if (!root)
        return QSize(std::max(1, sheet.SheetElement().Width()),
                     std::max(1, sheet.SheetElement().Height()));
    QMargins sheetInsets;
    sheet.SheetElement().GetInsets(sheetInsets);
    QMargins rootInsets;
    root->GetInsets(rootInsets);
    int width = root->Width();
    int height = root->Height();
    // With content 300 wide, an empty last paragraph at 100, root insets of 5 and sheet insets of
    // 10 per side, the picture is 330 x 130. A held layout keeps the element's own size.
    if (auto* text = dynamic_cast<TTextorElement*>(root); text && !text->IsLayoutHeld()) {
        width = text->Textor().ContentWidth() + rootInsets.left() + rootInsets.right();
        height = TextHeightWithoutEmptyEnd(text->Textor()) + rootInsets.top() + rootInsets.bottom();
    }
    width += sheetInsets.left() + sheetInsets.right();
    height += sheetInsets.top() + sheetInsets.bottom();
    return QSize(std::max(1, width), std::max(1, height));
}

QImage PaintSheetImage(TSheet& sheet)
{
    const QSize size = SheetImageSize(sheet);
    QImage picture(size, QImage::Format_RGB888);
    // QImage reports a failed allocation only by being null.
    if (picture.isNull())
        throw TError(TooLargeText(size));
    picture.fill(Qt::white);
    QPainter painter(&picture);
    sheet.Paint(painter, QRect(QPoint(0, 0), size), kPrintPaintFlags);
    return picture;
}

void RunSaveSheetAsImage(QWidget* /*parent*/, TSheet& sheet, const QString& title)
{
    const std::optional<QString> fileName =
        ChooseSaveFile(QString(), QStringLiteral("PNG|*.png"), title, QStringLiteral("png"));
    if (!fileName)
        return;
    try {
        // Ends with the try block, before the handler opens its message box.
        const TWaitCursor wait;
        const QSize size = SheetImageSize(sheet);
        if (!IsFrameSizeAllowed(size.width(), size.height()))
            throw TError(TooLargeText(size));
        const QImage picture = PaintSheetImage(sheet);
        // Encoding finishes before the file is touched, so an error there leaves the old file
        // intact.
        ReplaceFileBytes(*fileName, TImageCodec::Encode(picture, u"image/png"));
    } catch (const TError& error) {
        ShowMessageBox(error.Message(), QString(), {TMessageButtons::Ok, TMessageIcon::Error});
    }
}
