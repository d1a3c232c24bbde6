#pragma once

#include "foundation/itfobject.h"
#include "markup/colortext.h"
#include "render/sheettheme.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QMap>
#include <QMargins>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringView>

#include <array>
#include <memory>
#include <optional>

class QPaintDevice;
class TTextMeasurer;
class TSheetSettings;

// The colour value that means "no colour" (no outline, no fill).
constexpr TColor kNoColor = 0x1FFFFFFF;
// A colour whose high byte is 0xFF names a system colour by its index in the low byte.
constexpr bool IsSystemColor(TColor color)
{
    return (color & 0xFF000000u) == 0xFF000000u;
}
// The opaque colour a value stands for now; system colours come from the
// application's palette.
QColor ResolveColor(TColor color);

// The fonts a canvas selects for its text calls.
enum class TCanvasFont { None = 0, Caption = 1, Value = 2, Fixed = 3 };

// The two caret forms the sheet asks for.
enum class TCaretKind { None = 0, Single = 1, Double = 2 };

// Where drawing goes and what it may touch; see SaveState.
struct TCanvasState
{
    QPoint offset;
    QRect clip;
    bool clipped = false;
};

// The one drawing surface of a sheet. A paint goes into an off-screen 32-bit
// picture covering only the painted rectangle and is copied to the target in one
// step at the end. Drawing uses sheet coordinates moved by MoveOrigin, so each
// element paints in its own coordinates. Texts use the theme's fonts, measured at
// the fixed logical resolution of TDeviceContextManager, so measuring outside a
// paint gives the same numbers as drawing. The settings are not owned and must
// outlive the canvas; the canvas listens to them and drops its cached fonts,
// heights and widths whenever they change.
class TCustomSheetCanvas
{
public:
    explicit TCustomSheetCanvas(TSheetSettings& settings);
    virtual ~TCustomSheetCanvas();
    TCustomSheetCanvas(const TCustomSheetCanvas&) = delete;
    TCustomSheetCanvas& operator=(const TCustomSheetCanvas&) = delete;

    TSheetSettings& Settings() const { return m_settings; }
    TSheetTheme& Theme() const;

    // --- Painting ---
    // Starts a paint of rect (sheet coordinates): a picture of its size filled
    // with the window colour. Drawing then uses sheet coordinates; the clip is rect.
    // With a pixel ratio above 1 the picture holds that many pixels per sheet
    // unit (printing), while drawing and EndPaint still speak sheet units.
    // Throws TError when the picture cannot be made.
    void BeginPaint(const QRect& rect, qreal pixelRatio = 1.0);
    // Copies the picture to target with its top-left at the paint origin and
    // ends the paint. The QPaintDevice form opens a painter on target.
    void EndPaint(QPainter& target);
    void EndPaint(QPaintDevice& target);
    bool IsPainting() const { return m_painter != nullptr; }
    // The top-left of the painted rectangle, in sheet coordinates.
    QPoint PaintOrigin() const { return m_paintOrigin; }

    // Moves the drawing origin by (dx, dy); the clip moves by (-dx, -dy), so it
    // stays in the current coordinates.
    void MoveOrigin(int dx, int dy);
    // The accumulated moves since BeginPaint.
    QPoint Offset() const { return m_offset; }
    // The clip rectangle in the current coordinates.
    QRect ClipRect() const { return m_clip; }
    // Narrows the clip to rect (current coordinates) until RestoreState.
    void IntersectClip(const QRect& rect);
    TCanvasState SaveState() const;
    void RestoreState(const TCanvasState& state);
    // Whether rect (current coordinates) meets the clip.
    bool IsVisible(const QRect& rect) const;

    void DrawCaret(TCaretKind kind, const QRect& rect);

    // --- Drawing ---
    // Blends picture with its alpha, top-left at (x, y).
    void DrawPicture(int x, int y, const QImage& picture);
    // Texts with their top-left at (x, y).
    void TextOutFixed(int x, int y, const QString& text, TColor color);
    void TextOutValue(int x, int y, const QString& text, TColor color);
    // Text in the measurer's font starting at x on baseline, each segment drawn
    // where the measurer places it, so that the drawn text is exactly as wide
    // as the layout measured it. The background stays as it is.
    void DrawText(TTextMeasurer& measurer, int x, int baseline, QStringView text, TColor color);
    // In the caption font's colour, over a shadow in its second colour one pixel
    // right and down when the theme gives one.
    void TextOutCaption(int x, int y, const QString& text);

    // Colour 0 means the element's own tint.
    void DrawThemeFrame(TSheetThemeElement element, const QRect& rect, QRgb color = 0);
    void DrawThemeImage(TSheetThemeElement element, const QPoint& point, QRgb color = 0);

    // Radius 0: a one-pixel frame in outline, then fill inside it. Above 0: a
    // rounded rectangle with that corner radius. Either colour may be kNoColor.
    void FillRectangle(const QRect& rect, int radius, TColor fill, TColor outline);
    // Blends the theme's disabled colour over rect.
    void DimRect(const QRect& rect);
    // Blends the theme's selection colour (inactive: the inactive-selection colour).
    void SelectRect(const QRect& rect, bool active);

    // Lays out an optional image and a text inside a theme element of rect and
    // draws the text in the value font's colour; answers where the caller draws
    // the image (empty without one).
    QRect DrawValueContent(TSheetThemeElement element, const QRect& rect, const QString& text,
                           const QSize& imageSize);
    QSize MeasureValueContent(TSheetThemeElement element, const QSize& imageSize,
                              const QString& text);

    // --- Measuring ---
    int FixedTextWidth(const QString& text);
    int ValueTextWidth(const QString& text);
    // Cached per text until the settings change.
    int CaptionTextWidth(const QString& text);
    int FixedLineHeight();
    int CaptionLineHeight();
    int ValueLineHeight();
    int CachedCaptionWidthCount() const { return int(m_captionWidths.size()); }

    const QFont& Font(TCanvasFont kind);

    QMargins ElementMargins(TSheetThemeElement element) const;
    QMargins ElementPadding(TSheetThemeElement element) const;
    QMargins MouseTransparentInsets(TSheetThemeElement element) const;
    QSize PieceSize(TSheetThemeElement element) const;
    int HorizontalZoneSum(TSheetThemeElement element) const;
    int VerticalZoneSum(TSheetThemeElement element) const;
    // How far above the lower of two bottom edges a frame drawn in a rectangle
    // looks different when only the rectangle's height changes from oldHeight
    // to newHeight, or -1 when it may differ everywhere (its left, middle or
    // right column stretches, or the height is too small for both zones).
    int FrameHeightChangeBand(TSheetThemeElement element, int oldHeight, int newHeight) const;
    // The same across: how far left of the nearer of two right edges a frame
    // looks different when only the width changes, or -1 when it may differ
    // everywhere (its top, middle or bottom row stretches columns that are
    // not alike, or the width is too small for both zones).
    int FrameWidthChangeBand(TSheetThemeElement element, int oldWidth, int newWidth) const;
    // Rows first to first + count of a frame drawn in a rectangle of the given
    // height (at its top, rows counted from there), as a picture one row per
    // row: each row holds every colour the frame has in that row, whatever its
    // width. Null when the frame's middle columns are not alike, so that no
    // narrow picture stands for every width.
    QImage FrameRows(TSheetThemeElement element, int height, int first, int count) const;

    // Forgets fonts, line heights and caption widths; they are measured again on
    // next use. Called on every change of the settings.
    void ClearCachedResources();

private:
    struct TFontSlot
    {
        QFont font;
        std::optional<QFontMetricsF> metrics;
        int lineHeight = -1;
    };

    void OnSettingsNotify(TItfObject* sender, TNotifyCode code, TNotifyParam, TNotifyParam);
    TFontSlot& Slot(TCanvasFont kind);
    const QFontMetricsF& Metrics(TCanvasFont kind);
    int LineHeight(TCanvasFont kind);
    int TextWidth(TCanvasFont kind, const QString& text);
    void SelectFont(TCanvasFont kind);
    void TextOut(TCanvasFont kind, int x, int y, const QString& text, const QColor& color);
    void ApplyTransform();
    void BlendOver(const QRect& rect, QRgb color);
    QPainter& PaintPainter();

    TSheetSettings& m_settings;
    // The font selected into the paint picture's painter; measuring needs no selection.
    TCanvasFont m_paintFont = TCanvasFont::None;
    std::array<TFontSlot, 4> m_fonts;
    std::unique_ptr<QImage> m_picture;
    std::unique_ptr<QPainter> m_painter;
    QPoint m_paintOrigin;
    QPoint m_offset;
    QRect m_clip;
    bool m_clipped = false;
    // Measuring only: a picture of the logical resolution.
    QImage m_measurePicture;
    QMap<QString, int> m_captionWidths;
};

class TSheetCanvas final : public TCustomSheetCanvas
{
public:
    using TCustomSheetCanvas::TCustomSheetCanvas;
};
