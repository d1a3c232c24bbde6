/*
 * Draws the parts of a property sheet into an off-screen picture and measures text and themed
 * elements for its layout. BeginPaint creates the picture and its painter, the drawing methods
 * work on that painter in coordinates that MoveOrigin and IntersectClip adjust, and EndPaint
 * copies the result to the target and drops both. Drawing is valid between those two calls, while
 * measuring works at any time against a one-pixel picture of its own. Both sides share font slots
 * that are filled on first use and emptied when the settings report a property change. Colours are
 * resolved from stored values, some of which stand for roles of the current palette.
 */
#include "render/sheetcanvas.h"

#include "foundation/error.h"
#include "properties/property.h"
#include "render/devicecontext.h"
#include "render/sheetsettings.h"
#include "render/textmeasurer.h"

#include <QGuiApplication>
#include <QPainterPath>
#include <QPalette>
#include <QSizeF>

#include <algorithm>

namespace {

// Red sits in the lowest byte, the reverse of QRgb: 0x00FF8000 gives red 0, green 128, blue 255.
// The top byte is ignored and the result is opaque.
QColor FromColorValue(TColor color)
{
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

// fromRgba keeps the alpha byte, which the plain QColor(QRgb) constructor would drop. BlendOver
// relies on it for the strength of the tint.
QColor FromColor32(QRgb color)
{
    return QColor::fromRgba(color);
}

// The stored system colour indices, mapped to the palette role that plays the same part.
QPalette::ColorRole RoleOfSystemColor(int index)
{
    // Several indices may share a role, as 7 and 9 do, and an index without a case gets the Window
    // role instead of failing.
    switch (index) {
    case 5: // window background
        return QPalette::Base;
    case 7: // menu text
    case 9: // caption text
        return QPalette::WindowText;
    case 8: // window text
        return QPalette::Text;
    case 13:
        return QPalette::Highlight;
    case 14:
        return QPalette::HighlightedText;
    case 15: // button face
        return QPalette::Button;
    case 16: // button shadow
        return QPalette::Dark;
    case 17: // grey text
        return QPalette::PlaceholderText;
    case 18:
        return QPalette::ButtonText;
    case 20: // button highlight
        return QPalette::Light;
    case 21: // dark shadow
        return QPalette::Shadow;
    case 22: // light 3D edge
        return QPalette::Midlight;
    case 23:
        return QPalette::ToolTipText;
    case 24:
        return QPalette::ToolTipBase;
    case 26: // hot-tracked item
        return QPalette::Link;
    default:
        return QPalette::Window;
    }
}

// Without an application object there is no application palette to ask for, so a default one
// stands in.
QPalette CurrentPalette()
{
    return qGuiApp ? QGuiApplication::palette() : QPalette();
}

// One-pixel dots on every other pixel of the border of rect, starting at its
// top-left corner: the classic focus rectangle.
void DrawDottedFrame(QPainter& painter, const QRect& rect)
{
    // The edges are inclusive pixel positions. The rectangle must not be empty: with a width but
    // no height, bottom would lie one row above top and dots would land outside. DrawCaret checks
    // this first.
    const int left = rect.left();
    const int top = rect.top();
    const int right = rect.left() + rect.width() - 1;
    const int bottom = rect.top() + rect.height() - 1;
    // The parity is counted from the rectangle's own corner, so the pattern travels with the
    // rectangle. In a frame 4 wide and 3 high the top row gets dots at offsets 0 and 2, and the
    // right column gets one at row 1, since 3 + 1 is even.
    auto dot = [&](int x, int y) {
        if (((x - left) + (y - top)) % 2 == 0)
            painter.fillRect(x, y, 1, 1, Qt::black);
    };
    for (int x = left; x <= right; ++x) {
        dot(x, top);
        if (bottom != top)
            dot(x, bottom);
    }
    // The corners belong to the two rows drawn above, so the sides run strictly between them. A
    // rectangle one or two pixels high has no side pixels left.
    for (int y = top + 1; y < bottom; ++y) {
        dot(left, y);
        if (right != left)
            dot(right, y);
    }
}

// None takes the value font, in line with Slot, which files None under Value.
TSheetThemeFont ThemeFontOf(TCanvasFont kind)
{
    switch (kind) {
    case TCanvasFont::Caption:
        return stfStone;
    case TCanvasFont::Fixed:
        return stfFixed;
    case TCanvasFont::Value:
    case TCanvasFont::None:
        break;
    }
    return stfValue;
}

} // namespace

// A system colour carries its index in the low byte and is looked up on each call, so a changed
// palette shows at the next drawing. The Active group is used whether or not the window has the
// focus.
QColor ResolveColor(TColor color)
{
    if (IsSystemColor(color))
        return CurrentPalette().color(QPalette::Active, RoleOfSystemColor(int(color & 0xFF)));
    return FromColorValue(color);
}

// --- TCustomSheetCanvas -----------------------------------------------------

TCustomSheetCanvas::TCustomSheetCanvas(TSheetSettings& settings)
    : m_settings(settings), m_measurePicture(1, 1, QImage::Format_ARGB32_Premultiplied)
{
    // BeginPaint makes the same call for the picture it paints on, so that text is measured at the
    // logical resolution it is later drawn at.
    TDeviceContextManager::SetLogicalResolution(m_measurePicture);
    m_measurePicture.fill(Qt::transparent);
    m_settings.AddNotify(TItfNotifyEvent::Bind<&TCustomSheetCanvas::OnSettingsNotify>(this));
}

TCustomSheetCanvas::~TCustomSheetCanvas()
{
    // The method and object bound here must match those bound in the constructor, or the settings
    // would keep a callback into a destroyed canvas.
    m_settings.RemoveNotify(TItfNotifyEvent::Bind<&TCustomSheetCanvas::OnSettingsNotify>(this));
    // A QPainter has to finish before its image goes away. Ending it here, ahead of the
    // destruction of the members, makes that independent of the order they are declared in.
    if (m_painter)
        m_painter->end();
}

void TCustomSheetCanvas::OnSettingsNotify(TItfObject*, TNotifyCode code, TNotifyParam, TNotifyParam)
{
    if (code == kPropertyChangedNotify)
        ClearCachedResources();
}

TSheetTheme& TCustomSheetCanvas::Theme() const
{
    return m_settings.Theme();
}

// Everything here derives from the theme's fonts, so widths and slots have to go together.
// Emptying a slot destroys its metrics object, so a reference obtained from Metrics must not be
// kept across this call.
void TCustomSheetCanvas::ClearCachedResources()
{
    m_captionWidths.clear();
    for (TFontSlot& slot : m_fonts)
        slot = TFontSlot();
    // The painter keeps the old font until the next text call selects one again.
    m_paintFont = TCanvasFont::None;
}

// --- Painting ---------------------------------------------------------------

void TCustomSheetCanvas::BeginPaint(const QRect& rect, qreal pixelRatio)
{
    // Paintings do not nest: EndPaint must have run before the next BeginPaint.
    Q_ASSERT(!m_painter);
    // The size is rounded to whole device pixels: a rectangle of 101 x 40 at ratio 1.5 needs 151.5
    // x 60 and gets 152 x 60.
    const QSize pixels = (QSizeF(rect.size()) * pixelRatio).toSize();
    // The picture stays in a local until it is known to be usable, so a throw leaves the canvas as
    // it was, outside a painting. An empty rect throws too, because an image without pixels is
    // null.
    auto picture = std::make_unique<QImage>(pixels, QImage::Format_ARGB32_Premultiplied);
    if (picture->isNull())
        throw TError(QStringLiteral("Cannot create a picture of %1 x %2 pixels for painting.")
                         .arg(pixels.width())
                         .arg(pixels.height()));
    // The painter scales by the ratio, so everything drawn, text included, is
    // rendered at the finer grid; fonts keep their pixel sizes in sheet units.
    picture->setDevicePixelRatio(pixelRatio);
    // Ratio and resolution are set before the painter is constructed, since it takes them from the
    // image when it begins.
    TDeviceContextManager::SetLogicalResolution(*picture);
    // A new QImage has undefined contents, and EndPaint copies all of it, so every pixel needs a
    // background first.
    picture->fill(ResolveColor(0xFF000005));
    m_picture = std::move(picture);
    m_painter = std::make_unique<QPainter>(m_picture.get());
    m_paintOrigin = rect.topLeft();
    m_offset = QPoint();
    // The clip starts as the whole painted area in sheet coordinates. m_clipped stays false
    // because the picture's own edges already cut off the drawing, so the painter needs no clip
    // yet.
    m_clip = rect;
    m_clipped = false;
    m_paintFont = TCanvasFont::None;
    ApplyTransform();
}

void TCustomSheetCanvas::EndPaint(QPainter& target)
{
    Q_ASSERT(m_painter);
    m_painter->end();
    m_painter.reset();
    target.save();
    // Source mode replaces the target's pixels instead of blending with them.
    target.setCompositionMode(QPainter::CompositionMode_Source);
    // In bands: the toolkit hands a copy of more rows to its thread pool, and
    // waking its threads (on a busy machine, waiting for them) costs more
    // than the copy.
    constexpr int kBandRows = 64;
    const int height = m_picture->height();
    for (int top = 0; top < height; top += kBandRows)
        target.drawImage(m_paintOrigin + QPoint(0, top), *m_picture,
                         QRect(0, top, m_picture->width(), std::min(kBandRows, height - top)));
    target.restore();
    m_picture.reset();
    m_paintFont = TCanvasFont::None;
    m_offset = QPoint();
    m_clipped = false;
}

void TCustomSheetCanvas::EndPaint(QPaintDevice& target)
{
    QPainter painter(&target);
    EndPaint(painter);
}

void TCustomSheetCanvas::ApplyTransform()
{
    if (!m_painter)
        return;
    // Maps current coordinates to the picture. With the painted area starting at (100, 50) and an
    // offset of (10, 0), the point (95, 60) lands at (5, 10). setTransform replaces the previous
    // transform, so repeated calls do not add up.
    m_painter->setTransform(QTransform::fromTranslate(m_offset.x() - m_paintOrigin.x(),
                                                      m_offset.y() - m_paintOrigin.y()));
}

// Shifts the coordinates of later drawing by (dx, dy). The clip moves the opposite way so that it
// still covers the same pixels: after dx = 10, a clip over x 0 to 99 reads -10 to 89.
void TCustomSheetCanvas::MoveOrigin(int dx, int dy)
{
    m_offset += QPoint(dx, dy);
    m_clip.translate(-dx, -dy);
    // The painter's clip lives in picture coordinates, so only the transform moves.
    ApplyTransform();
}

// Takes rect in the current coordinates and can only narrow the clip; widening it again takes a
// RestoreState with an earlier state. A rect outside the clip leaves it empty, and IsVisible then
// returns false for everything.
void TCustomSheetCanvas::IntersectClip(const QRect& rect)
{
    m_clip = m_clip.intersected(rect);
    m_clipped = true;
    if (m_painter)
        m_painter->setClipRect(m_clip);
}

TCanvasState TCustomSheetCanvas::SaveState() const
{
    return {m_offset, m_clip, m_clipped};
}

void TCustomSheetCanvas::RestoreState(const TCanvasState& state)
{
    m_offset = state.offset;
    m_clip = state.clip;
    m_clipped = state.clipped;
    // The transform has to be back before the clip is set: the saved clip is in the coordinates of
    // the saved offset, and setClipRect reads it through the painter's current transform.
    ApplyTransform();
    if (!m_painter)
        return;
    // An unclipped state means the whole painted area, so the painter's clip is switched off
    // rather than set to that rectangle.
    if (m_clipped)
        m_painter->setClipRect(m_clip);
    else
        m_painter->setClipping(false);
}

bool TCustomSheetCanvas::IsVisible(const QRect& rect) const
{
    return m_clip.intersects(rect);
}

// The reference is good until EndPaint. Whoever sets a font on it directly must also reset
// m_paintFont, as DrawText does, or SelectFont may skip a change that is needed.
QPainter& TCustomSheetCanvas::PaintPainter()
{
    Q_ASSERT(m_painter);
    return *m_painter;
}

void TCustomSheetCanvas::DrawCaret(TCaretKind kind, const QRect& rect)
{
    if (kind == TCaretKind::None || rect.isEmpty())
        return;
    QPainter& painter = PaintPainter();
    DrawDottedFrame(painter, rect);
    if (kind == TCaretKind::Double) {
        // The inner frame starts at offset (1, 1), where the outer pattern is even as well, so
        // both frames together form one checkerboard. A rectangle up to two pixels wide or high
        // has no room for it.
        const QRect inner = rect.adjusted(1, 1, -1, -1);
        if (!inner.isEmpty())
            DrawDottedFrame(painter, inner);
    }
}

// --- Drawing ----------------------------------------------------------------

void TCustomSheetCanvas::DrawPicture(int x, int y, const QImage& picture)
{
    PaintPainter().drawImage(QPoint(x, y), picture);
}

// m_paintFont records which canvas font the painter holds, which saves setting it again for runs
// of text in one font. None stands for an unknown font and makes the next text call set its own.
void TCustomSheetCanvas::SelectFont(TCanvasFont kind)
{
    if (m_paintFont == kind)
        return;
    PaintPainter().setFont(Slot(kind).font);
    m_paintFont = kind;
}

void TCustomSheetCanvas::TextOut(TCanvasFont kind, int x, int y, const QString& text,
                                 const QColor& color)
{
    if (text.isEmpty())
        return;
    SelectFont(kind);
    QPainter& painter = PaintPainter();
    painter.setPen(color);
    // y is the top of the line, but drawText expects the baseline, so the ascent is added: y = 10
    // with an ascent of 12.5 draws at 22.5.
    painter.drawText(QPointF(x, y + Metrics(kind).ascent()), text);
}

void TCustomSheetCanvas::TextOutFixed(int x, int y, const QString& text, TColor color)
{
    TextOut(TCanvasFont::Fixed, x, y, text, ResolveColor(color));
}

void TCustomSheetCanvas::TextOutValue(int x, int y, const QString& text, TColor color)
{
    TextOut(TCanvasFont::Value, x, y, text, ResolveColor(color));
}

void TCustomSheetCanvas::DrawText(TTextMeasurer& measurer, int x, int baseline, QStringView text,
                                  TColor color)
{
    if (text.isEmpty())
        return;
    QPainter& painter = PaintPainter();
    painter.setFont(measurer.Font());
    // The canvas's own fonts are selected again on their next use.
    m_paintFont = TCanvasFont::None;
    painter.setPen(ResolveColor(color));
    painter.setBackgroundMode(Qt::TransparentMode);
    // Spaces leave no ink unless a line runs through or under them. Words
    // without such lines are drawn from the glyphs the measurer remembers,
    // which are the ones drawing their text shapes each time.
    const bool drawsSpaces = measurer.Font().underline() || measurer.Font().strikeOut();
    // The advance is summed as an integer in 64ths of a pixel, so rounding does not build up from
    // segment to segment. A sum of 160 puts the next segment 2.5 pixels right of x.
    qint64 advance = 0;
    // A segment's first character tells whether it is spaces or a word, so segments must not be
    // empty and must not mix the two.
    TTextMeasurer::ForEachSegment(text, [&](QStringView segment, qsizetype) {
        const QPointF at(x + qreal(advance) / 64, baseline);
        if (drawsSpaces)
            painter.drawText(at, segment.toString());
        else if (segment[0] != u' ')
            for (const QGlyphRun& run : measurer.Glyphs(segment))
                painter.drawGlyphRun(at, run);
        // Skipped spaces count here as well, otherwise the following words would close up.
        advance += measurer.Advance(segment);
    });
}

void TCustomSheetCanvas::TextOutCaption(int x, int y, const QString& text)
{
    const TSheetThemeFontData& data = Theme().Font(stfStone);
    // The second colour is drawn first, one pixel right and down, so that the main text covers it
    // where they overlap and it shows as a shadow or relief.
    if (data.secondColor)
        TextOut(TCanvasFont::Caption, x + 1, y + 1, text, ResolveColor(*data.secondColor));
    TextOut(TCanvasFont::Caption, x, y, text, ResolveColor(data.color));
}

void TCustomSheetCanvas::DrawThemeFrame(TSheetThemeElement element, const QRect& rect, QRgb color)
{
    Theme().Element(element).DrawFrame(PaintPainter(), rect, color);
}

void TCustomSheetCanvas::DrawThemeImage(TSheetThemeElement element, const QPoint& point, QRgb color)
{
    Theme().Element(element).DrawImage(PaintPainter(), point, color);
}

// kNoColor leaves out the fill or the outline. A radius of zero or less takes the path of plain
// rectangle fills, which needs no pen, brush or saved painter state.
void TCustomSheetCanvas::FillRectangle(const QRect& rect, int radius, TColor fill, TColor outline)
{
    QPainter& painter = PaintPainter();
    const bool hasFill = fill != kNoColor;
    const bool hasOutline = outline != kNoColor;
    if (radius <= 0) {
        QRect inner = rect;
        if (hasOutline) {
            const QColor pen = ResolveColor(outline);
            const int w = rect.width();
            const int h = rect.height();
            if (w > 0 && h > 0) {
                painter.fillRect(rect.left(), rect.top(), w, 1, pen);
                painter.fillRect(rect.left(), rect.top() + h - 1, w, 1, pen);
                painter.fillRect(rect.left(), rect.top(), 1, h, pen);
                painter.fillRect(rect.left() + w - 1, rect.top(), 1, h, pen);
            }
            inner = rect.adjusted(1, 1, -1, -1);
        }
        // With an outline the fill covers just the inside, so the two do not overlap. An outlined
        // rectangle of two pixels or fewer in either direction is all outline.
        if (hasFill && !inner.isEmpty())
            painter.fillRect(inner, ResolveColor(fill));
        return;
    }
    if (rect.isEmpty() || (!hasFill && !hasOutline))
        return;
    painter.save();
    // Unsmoothed, like every other edge on the sheet: the shape covers exactly
    // the pixels of rect, with or without an outline.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(hasFill ? QBrush(ResolveColor(fill)) : QBrush(Qt::NoBrush));
    if (hasOutline) {
        // An aliased one-pixel pen covers one more pixel to the right and below.
        painter.setPen(QPen(ResolveColor(outline), 0));
        // For a rect of 10 x 6 the shape is 9 x 5, and the pen's extra pixel brings it back to 10
        // x 6.
        painter.drawRoundedRect(rect.adjusted(0, 0, -1, -1), radius, radius);
    } else {
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(rect, radius, radius);
    }
    painter.restore();
}

// The alpha of color sets how strongly it covers what is already drawn: 0x40 lets about three
// quarters of it show through. It therefore has to run after the content it tints, and running it
// twice tints twice.
void TCustomSheetCanvas::BlendOver(const QRect& rect, QRgb color)
{
    if (rect.isEmpty())
        return;
    QPainter& painter = PaintPainter();
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.fillRect(rect, FromColor32(color));
    painter.restore();
}

void TCustomSheetCanvas::DimRect(const QRect& rect)
{
    BlendOver(rect, Theme().DisabledColor());
}

void TCustomSheetCanvas::SelectRect(const QRect& rect, bool active)
{
    BlendOver(rect, active ? Theme().SelectionColor() : Theme().InactiveSelectionColor());
}

QRect TCustomSheetCanvas::DrawValueContent(TSheetThemeElement element, const QRect& rect,
                                           const QString& text, const QSize& imageSize)
{
    // Only the text is drawn here. The image's place is returned for the caller to fill, and is a
    // null rectangle when imageSize is empty.
    const QMargins padding = ElementPadding(element);
    const int spacing = Theme().Image(stiChar).spacing;
    QRect imageRect;
    int textLeft = rect.left() + padding.left();
    if (!imageSize.isEmpty()) {
        // The image moves left into the padding by the spacing, which makes up for the gap before
        // the text. With padding 6, spacing 2 and an image 16 wide, the image starts at 4 and the
        // text at 22, which is again padding plus image width. Padding smaller than the spacing
        // stops at the left edge of rect.
        const int imageLeft = rect.left() + qMax(0, padding.left() - spacing);
        // Centred with the odd pixel below: an image 16 high in a rect of 21 starts 2 pixels down.
        // An image taller than rect sticks out at the top and bottom.
        const int imageTop = rect.top() + (rect.height() - imageSize.height()) / 2;
        imageRect = QRect(QPoint(imageLeft, imageTop), imageSize);
        textLeft = imageLeft + imageSize.width() + spacing;
    }
    if (!text.isEmpty()) {
        const int textTop = rect.top() + (rect.height() - ValueLineHeight()) / 2;
        TextOut(TCanvasFont::Value, textLeft, textTop, text,
                ResolveColor(Theme().Font(stfValue).color));
    }
    return imageRect;
}

QSize TCustomSheetCanvas::MeasureValueContent(TSheetThemeElement element, const QSize& imageSize,
                                              const QString& text)
{
    const QMargins padding = ElementPadding(element);
    const bool hasImage = !imageSize.isEmpty();
    // Both line heights count, whatever the text is, so that the height does not depend on whether
    // there is text.
    int height = qMax(CaptionLineHeight(), ValueLineHeight());
    if (hasImage)
        height = qMax(height, imageSize.height());
    height += padding.top() + padding.bottom();
    // With nothing to show, the element becomes a square of the normal height: lines of 13 and 15
    // with padding 3 above and below give 21 x 21.
    if (!hasImage && text.isEmpty())
        return QSize(height, height);
    // The spacing is missing on purpose of the layout in DrawValueContent: the shift of the image
    // into the padding cancels it as long as the left padding is at least the spacing.
    const int width = padding.left() + (hasImage ? imageSize.width() : 0) + ValueTextWidth(text) +
                      padding.right();
    return QSize(width, height);
}

// --- Measuring --------------------------------------------------------------

TCustomSheetCanvas::TFontSlot& TCustomSheetCanvas::Slot(TCanvasFont kind)
{
    if (kind == TCanvasFont::None)
        kind = TCanvasFont::Value;
    TFontSlot& slot = m_fonts[size_t(kind)];
    // Present metrics mark a slot as filled. They are set last, so if creating the font throws,
    // the slot still counts as empty and the next call tries again.
    if (!slot.metrics) {
        const TSheetThemeFontData& data = Theme().Font(ThemeFontOf(kind));
        const TFontPitch pitch =
            kind == TCanvasFont::Fixed ? TFontPitch::Fixed : TFontPitch::Default;
        slot.font = TDeviceContextManager::Instance().CreateFont(data.family, data.size, pitch,
                                                                 TFontStyles(data.style));
        // Bound to the measuring picture rather than the painted one, so the metrics work outside
        // a painting and outlive it.
        slot.metrics.emplace(slot.font, &m_measurePicture);
    }
    return slot;
}

const QFont& TCustomSheetCanvas::Font(TCanvasFont kind)
{
    return Slot(kind).font;
}

const QFontMetricsF& TCustomSheetCanvas::Metrics(TCanvasFont kind)
{
    return *Slot(kind).metrics;
}

int TCustomSheetCanvas::LineHeight(TCanvasFont kind)
{
    TFontSlot& slot = Slot(kind);
    // A negative height means not yet computed; ClearCachedResources brings that state back by
    // replacing the slot.
    if (slot.lineHeight < 0)
        slot.lineHeight = CeilToPixels(slot.metrics->height());
    return slot.lineHeight;
}

int TCustomSheetCanvas::TextWidth(TCanvasFont kind, const QString& text)
{
    if (text.isEmpty())
        return 0;
    return CeilToPixels(Metrics(kind).horizontalAdvance(text));
}

int TCustomSheetCanvas::FixedTextWidth(const QString& text)
{
    return TextWidth(TCanvasFont::Fixed, text);
}

int TCustomSheetCanvas::ValueTextWidth(const QString& text)
{
    return TextWidth(TCanvasFont::Value, text);
}

// Remembers widths by text until ClearCachedResources runs. The map has no size limit, so it suits
// captions that recur, while fixed and value texts are measured on each call.
int TCustomSheetCanvas::CaptionTextWidth(const QString& text)
{
    auto found = m_captionWidths.constFind(text);
    if (found != m_captionWidths.cend())
        return *found;
    const int width = TextWidth(TCanvasFont::Caption, text);
    m_captionWidths.insert(text, width);
    return width;
}

int TCustomSheetCanvas::FixedLineHeight()
{
    return LineHeight(TCanvasFont::Fixed);
}

int TCustomSheetCanvas::CaptionLineHeight()
{
    return LineHeight(TCanvasFont::Caption);
}

int TCustomSheetCanvas::ValueLineHeight()
{
    return LineHeight(TCanvasFont::Value);
}

QMargins TCustomSheetCanvas::ElementMargins(TSheetThemeElement element) const
{
    return Theme().Element(element).Margins();
}

QMargins TCustomSheetCanvas::ElementPadding(TSheetThemeElement element) const
{
    return Theme().Element(element).Padding();
}

QMargins TCustomSheetCanvas::MouseTransparentInsets(TSheetThemeElement element) const
{
    return Theme().Element(element).MouseTransparentInsets();
}

// Returns how many rows at the bottom move with the lower edge when the height changes, or -1 if
// the frame cannot be split that way. With borders of 3 and 4, going from 20 to 30 rows gives 4:
// the first 16 rows look the same at both heights.
int TCustomSheetCanvas::FrameHeightChangeBand(TSheetThemeElement element, int oldHeight,
                                              int newHeight) const
{
    const TSheetThemeElementData& data = Theme().Element(element);
    const QMargins zone = data.Zone();
    // Below the sum of its borders a frame is drawn with shrunken borders, so no row is sure to
    // stay. With 3 and 4 this applies to heights under 7.
    if (std::min(oldHeight, newHeight) < zone.top() + zone.bottom())
        return -1;
    // Tiles repeat from the top of their cell, so they stay where they were,
    // and so does a stretched cell whose rows are all alike; only the bottom
    // row of cells moves with the edge.
    const int width = data.PieceSize().width();
    if (zone.left() + zone.right() > width)
        return -1;
    const TFillModes& modes = data.FillModes();
    const auto keepsTop = [&data](TFillMode mode, int left, int right) {
        return mode != TFillMode::Stretch || data.RowsRepeatDown(left, right);
    };
    // Only the middle row of cells changes its height, so the modes of the top and bottom edges do
    // not matter. In a piece 12 wide with side borders 4 and 5, the columns checked are 0 to 4, 4
    // to 7 and 7 to 12.
    if (!keepsTop(modes.left, 0, zone.left()) ||
        !keepsTop(modes.client, zone.left(), width - zone.right()) ||
        !keepsTop(modes.right, width - zone.right(), width))
        return -1;
    return zone.bottom();
}

// The counterpart of FrameHeightChangeBand for the right edge: returns the width of the right
// column of cells, or -1 if the frame cannot be split that way.
int TCustomSheetCanvas::FrameWidthChangeBand(TSheetThemeElement element, int oldWidth,
                                             int newWidth) const
{
    const TSheetThemeElementData& data = Theme().Element(element);
    const QMargins zone = data.Zone();
    if (std::min(oldWidth, newWidth) < zone.left() + zone.right())
        return -1;
    // Only the right column of cells moves with the edge when the cells
    // between the side columns look the same at any width: tiles repeat from
    // their cell's left, and a stretch of alike columns is that column again.
    const QSize piece = data.PieceSize();
    if (zone.top() + zone.bottom() > piece.height())
        return -1;
    const int middleRight = piece.width() - zone.right();
    const TFillModes& modes = data.FillModes();
    const auto keepsLeft = [&](TFillMode mode) {
        return mode != TFillMode::Stretch || data.ColumnsRepeatAcross(zone.left(), middleRight);
    };
    // The left and right cells keep their width, so their modes have no say here; the three cells
    // between them must all pass.
    if (!keepsLeft(modes.top) || !keepsLeft(modes.client) || !keepsLeft(modes.bottom))
        return -1;
    return zone.right();
}

// Draws rows first to first + count - 1 of a frame of the given height, in a narrow form whose
// single middle column can be repeated to any width. The result is a null image when there is
// nothing to draw or the middle columns differ.
QImage TCustomSheetCanvas::FrameRows(TSheetThemeElement element, int height, int first,
                                     int count) const
{
    const TSheetThemeElementData& data = Theme().Element(element);
    const QMargins zone = data.Zone();
    const QSize piece = data.PieceSize();
    if (count <= 0 || piece.isEmpty() ||
        !data.ColumnsRepeatAcross(zone.left(), piece.width() - zone.right()))
        return QImage();
    // One column of the middle stands for all of it.
    const int width = zone.left() + zone.right() + 1;
    // Side borders of 4 and 5 give a picture 10 wide, in which column 4 is the one to repeat.
    QImage rows(width, count, QImage::Format_ARGB32_Premultiplied);
    // The frame is blended onto the picture, so it must start out transparent rather than with
    // undefined pixels.
    rows.fill(Qt::transparent);
    QPainter painter(&rows);
    // Moves row first to the top of the picture, whose edges cut off the rest: with first = 8 and
    // count = 3, rows 8 to 10 remain. The frame is still laid out at its full height, so the
    // borders fall where they belong.
    painter.translate(0, -first);
    data.DrawFrame(painter, QRect(0, 0, width, height), 0);
    // The painter is still in scope when the image is returned, so it has to let go of it first.
    painter.end();
    return rows;
}

QSize TCustomSheetCanvas::PieceSize(TSheetThemeElement element) const
{
    return Theme().Element(element).PieceSize();
}

int TCustomSheetCanvas::HorizontalZoneSum(TSheetThemeElement element) const
{
    return Theme().Element(element).HorizontalZoneSum();
}

int TCustomSheetCanvas::VerticalZoneSum(TSheetThemeElement element) const
{
    return Theme().Element(element).VerticalZoneSum();
}
