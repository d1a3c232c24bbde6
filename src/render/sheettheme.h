#pragma once

#include "markup/colortext.h"
#include "render/ninepatch.h"
#include "render/themeinfo.h"
#include "render/universalimage.h"

#include <QFont>
#include <QList>
#include <QMargins>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

class QPainter;
class TKnot;

// The fonts of a theme; the numbers index TSheetTheme::Font.
enum TSheetThemeFont : int { stfStone, stfValue, stfName, stfFixed, stfArt, stfComment, stfCount };

// The pieces of a theme, in the order the sheet numbers them.
enum TSheetThemeElement : int {
    steSheet,
    steLine,
    steUnaccepted,
    steElement,
    steElementCommand,
    steElementTechnical,
    steElementExpression,
    steDescription,
    steCollapsed,
    steCollapsedData,
    steExpanded,
    steExpandedData,
    steLogicFrameCollapsed,
    steLogicFrameCollapsedData,
    steLogicFrameExpanded,
    steLogicFrameExpandedData,
    steField,
    steName,
    steNamePrivate,
    steNamePublic,
    steCheckBox,
    steCheckBoxChecked,
    steCheckBoxUnchecked,
    steContainer,
    steImageContainer,
    steSubstitution,
    steSubstitutionHorzFirst,
    steSubstitutionHorzNext,
    steSubstitutionVertFirst,
    steSubstitutionVertNext,
    steComment,
    steErrorSign,
    steNeedValueSign,
    steReferenceSign,
    steFrameDot,
    steFrameSingle,
    steMark,
    steExternalEditingMode,
    steLogicFrame,
    steImageChess,
    steCount
};

// The image sizes placed in titles and fields.
enum TSheetThemeImage : int { stiChar, stiSmall, stiLarge, stiCount };

// The knot that describes a font or an element in the theme info.
QString ThemeFontKnotName(TSheetThemeFont font);
QString ThemeElementKnotName(TSheetThemeElement element);
// The element whose data an element takes when the theme info has no knot for it;
// an element without a fallback answers itself.
TSheetThemeElement ThemeElementFallback(TSheetThemeElement element);
// Whether the element is drawn as a nine-slice frame (and reads "Zone" and the fill
// modes) rather than as a plain image.
bool IsThemeFrameElement(TSheetThemeElement element);

// The sheet's font-size setting and what it does to a theme: sizes grow by
// fontDelta points, margins and paddings by percent.
enum class TSheetFontSize { Normal = 0, Large = 1, Great = 2 };
struct TThemeScale
{
    int fontDelta = 0;
    int percent = 100;
    friend bool operator==(const TThemeScale&, const TThemeScale&) = default;
};
TThemeScale ThemeScaleFor(TSheetFontSize size);
// value × percent ÷ 100 of the size (integer division), for sizes that follow the font size.
int ScaleForFontSize(int value, TSheetFontSize size);

enum TThemeFontStyle : quint8 { tfsBold = 1, tfsItalic = 2, tfsUnderline = 4 };

struct TSheetThemeFontData
{
    QString family;   // empty: the system's default font
    int baseSize = 0; // points, as read; 0 for the default size
    int size = 0;     // points, after scaling
    quint8 style = 0; // TThemeFontStyle bits
    TColor color = MakeColor(0, 0, 0);
    std::optional<TColor> secondColor;

    // A font of this family, size and style, for drawing and measuring.
    QFont Font() const;
};

// One piece of a theme and the spacing it gives the element drawn with it. Drawing
// keeps a cache of tinted copies, one per colour asked for, owned by the data.
class TSheetThemeElementData
{
public:
    QRect Cut() const { return m_cut; }
    QSize PieceSize() const { return m_cut.size(); }
    QRgb Tint() const { return m_tint; }
    const TFillModes& FillModes() const { return m_fillModes; }
    QMargins Zone() const { return m_zone; }
    int HorizontalZoneSum() const { return m_zone.left() + m_zone.right(); }
    int VerticalZoneSum() const { return m_zone.top() + m_zone.bottom(); }
    QMargins MouseTransparentInsets() const { return m_mouseTransparent; }
    QMargins Margins() const { return m_margins; }
    QMargins Padding() const { return m_padding; }
    QMargins MarginsAsRead() const { return m_marginsRead; }
    QMargins PaddingAsRead() const { return m_paddingRead; }

    // Blend the piece (tinted by colour, or by the element's tint when colour is 0)
    // at point, or as a nine-slice frame over rect.
    void DrawImage(QPainter& painter, QPoint point, QRgb colour = 0) const;
    void DrawFrame(QPainter& painter, const QRect& rect, QRgb colour = 0) const;

    // Whether the piece's middle row of cells holds the same pixels in every
    // row between columns left and right (piece coordinates): then stretching
    // it down looks the same at any height.
    bool RowsRepeatDown(int left, int right) const;
    // Whether every row of the piece holds one colour between columns left
    // and right (piece coordinates): then stretching those columns across
    // looks the same at any width.
    bool ColumnsRepeatAcross(int left, int right) const;

    // How many tinted copies the cache holds (the untinted piece not counted).
    int TintCacheSize() const;
    void ClearCache() const { m_cache.clear(); }

private:
    // The columns left to right of the piece in the picture: the piece's cut,
    // the first column and how many; an empty cut when there is nothing to
    // compare, nullopt when the picture's pixels cannot be compared.
    struct TPixelColumns
    {
        QRect cut;
        int from = 0;
        int count = 0;
    };
    std::optional<TPixelColumns> PixelColumns(int left, int right) const;
    friend class TSheetTheme;

    struct TCachedPiece
    {
        QRgb colour;
        TNineSlicePiece piece;
    };
    const TNineSlicePiece& PieceFor(QRgb colour) const;

    const QImage* m_picture = nullptr; // the theme's, not owned
    mutable std::vector<TCachedPiece> m_cache;
    QRect m_cut;
    QRgb m_tint = 0;
    TFillModes m_fillModes;
    QMargins m_mouseTransparent;
    QMargins m_marginsRead;
    QMargins m_margins;
    QMargins m_paddingRead;
    QMargins m_padding;
    QMargins m_zone;
};

struct TSheetThemeImageData
{
    QMargins marginsAsSet;
    QMargins margins;
    int spacingAsSet = 0;
    int spacing = 0;
};

// A theme: one picture with every piece, the fonts, and the colours and spacings
// the sheet uses. Loading replaces everything and leaves the theme unscaled; the
// problems of the last load stay readable until the next one. The theme owns its
// picture; the element datas point into it, so a theme is not copied.
class TSheetTheme
{
public:
    TSheetTheme();
    TSheetTheme(const TSheetTheme&) = delete;
    TSheetTheme& operator=(const TSheetTheme&) = delete;

    // The theme built into the program. Never fails.
    void LoadBuiltIn(const TFontFamilyLookup& families = SystemFontFamilies());
    // A theme-info file and its picture (decoded by its extension). Throws TError
    // when either file cannot be read or the text is no theme info; the theme is
    // unchanged then.
    void LoadFromFiles(const QString& infoFile, const QString& pictureFile,
                       const TFontFamilyLookup& families = SystemFontFamilies());
    // Theme-info markup and a picture. Throws TError, leaving the theme unchanged,
    // when the picture is empty or the text has no "ThemeInfo" root.
    void Load(const QByteArray& info, const TUniversalImage& picture,
              const TFontFamilyLookup& families = SystemFontFamilies());

    // Sizes from what was read: fonts grow by fontDelta points; margins, paddings,
    // image margins and spacing, gaps and caption insets become value × percent ÷ 100.
    void Scale(int fontDelta, int percent);
    void Scale(TThemeScale scale) { Scale(scale.fontDelta, scale.percent); }

    const QList<TThemeProblem>& Problems() const { return m_problems; }

    const TUniversalImage& Picture() const { return m_picture; }
    const TSheetThemeFontData& Font(TSheetThemeFont font) const { return m_fonts.at(font); }
    const TSheetThemeElementData& Element(TSheetThemeElement element) const
    {
        return m_elements.at(element);
    }
    const TSheetThemeImageData& Image(TSheetThemeImage image) const { return m_images.at(image); }

    QRgb DisabledColor() const { return m_disabledColor; }
    QRgb SelectionColor() const { return m_selectionColor; }
    QRgb InactiveSelectionColor() const { return m_inactiveSelectionColor; }
    int HorizontalGap() const { return m_horizontalGap; }
    int VerticalGap() const { return m_verticalGap; }
    QMargins CaptionInsets() const { return m_captionInsets; }

private:
    friend void LoadTheme(TSheetTheme&, const QString&, const QStringList&,
                          const TFontFamilyLookup&);

    void ReadFont(TThemeInfoReader& reader, TKnot& knot, TSheetThemeFontData& data,
                  const TFontFamilyLookup& families);
    void ReadElement(TThemeInfoReader& reader, TKnot& knot, TSheetThemeElement element,
                     TSheetThemeElementData& data);

    TUniversalImage m_picture;
    QImage m_pixels; // the first frame in Format_ARGB32, the pieces' source
    std::array<TSheetThemeFontData, stfCount> m_fonts;
    std::array<TSheetThemeElementData, steCount> m_elements;
    std::array<TSheetThemeImageData, stiCount> m_images;
    QRgb m_disabledColor;
    QRgb m_selectionColor;
    QRgb m_inactiveSelectionColor;
    int m_horizontalGapAsSet = 3;
    int m_horizontalGap = 3;
    int m_verticalGapAsSet = 3;
    int m_verticalGap = 3;
    QMargins m_captionInsetsAsSet{3, 0, 3, 0};
    QMargins m_captionInsets{3, 0, 3, 0};
    QList<TThemeProblem> m_problems;
};

// Where themes are looked for, the user's own folder first: the "Tessel/Themes"
// folder of the user's data, then that of each shared data folder (in the order
// of XDG_DATA_DIRS), then "Themes" beside the program and "Tessel/Themes" in the
// data folder of the installation the program belongs to. Each folder once.
QStringList ThemeFolders();
// "Default", then the names (without ".txt") of the theme-info files of the
// folders, each name once.
QStringList ThemeNames(const QStringList& folders = ThemeFolders());
// Loads the theme called name into theme: "Default" (any case) is the built-in
// one; another name is the first "<name>.txt" with its "<name>.png" in the folders.
// When that fails in any way the built-in theme is loaded instead, and the failure
// is the first of the theme's problems.
void LoadTheme(TSheetTheme& theme, const QString& name, const QStringList& folders = ThemeFolders(),
               const TFontFamilyLookup& families = SystemFontFamilies());
