/*
 * Turns a theme text and its picture into the fonts, colours, margins and picture pieces a sheet
 * draws with. LoadTheme finds the files by name, or falls back to the built-in theme and records
 * why. Load does its checks first, then replaces the fonts and elements, and ends in Scale, which
 * derives the sizes in use from the values as read. The elements share the theme's one pixel
 * picture; each cuts and tints its piece at the first draw and keeps the result by colour. The
 * name tables are indexed by the enums, so their order must match.
 */
#include "render/sheettheme.h"

#include "foundation/error.h"
#include "foundation/filebytes.h"
#include "markup/knot.h"
#include "platform/filesystem.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <optional>

namespace {

// Says where an element's data comes from. Load looks the knot up by name; if the theme lacks it,
// the search goes on to fallback, and an element that names itself there ends it. Only elements
// marked as frame read a zone and fill modes.
struct TElementInfo
{
    const char16_t* knot;
    TSheetThemeElement fallback;
    bool frame;
};

// Indexed by TSheetThemeElement.
constexpr TElementInfo kElements[steCount] = {
    {u"Sheet", steSheet, true},
    {u"Line", steLine, true},
    {u"Unaccepted", steElement, true},
    {u"Element", steElement, true},
    {u"ElementCommand", steElement, true},
    {u"ElementTechnical", steElement, true},
    {u"ElementExpression", steElement, true},
    {u"Description", steDescription, true},
    {u"Collapsed", steCollapsed, false},
    {u"CollapsedData", steCollapsed, false},
    {u"Expanded", steExpanded, false},
    {u"ExpandedData", steExpanded, false},
    {u"LogicFrameCollapsed", steCollapsed, false},
    {u"LogicFrameCollapsedData", steCollapsedData, false},
    {u"LogicFrameExpanded", steExpanded, false},
    {u"LogicFrameExpandedData", steExpandedData, false},
    {u"Field", steField, true},
    {u"Name", steField, true},
    {u"NamePrivate", steName, true},
    {u"NamePublic", steName, true},
    {u"CheckBox", steCheckBox, true},
    {u"CheckBoxChecked", steCheckBoxChecked, false},
    {u"CheckBoxUnchecked", steCheckBoxUnchecked, false},
    {u"Container", steField, true},
    {u"ImageContainer", steContainer, true},
    {u"Substitution", steSubstitution, true},
    {u"SubstitutionHorzFirst", steSubstitutionHorzFirst, true},
    {u"SubstitutionHorzNext", steSubstitutionHorzNext, true},
    {u"SubstitutionVertFirst", steSubstitutionVertFirst, true},
    {u"SubstitutionVertNext", steSubstitutionVertNext, true},
    {u"Comment", steComment, true},
    {u"Error", steErrorSign, false},
    {u"NeedValue", steErrorSign, false},
    {u"Referenced", steReferenceSign, false},
    {u"FrameDot", steFrameDot, true},
    {u"FrameSingle", steFrameSingle, true},
    {u"Mark", steMark, true},
    {u"ExternalEditingMode", steExternalEditingMode, true},
    {u"LogicFrame", steElement, true},
    {u"ImageChess", steImageChess, true},
};

constexpr const char16_t* kFontKnots[stfCount] = {u"ElementFont", u"CodeFont", u"NameFont",
                                                  u"FixedFont",   u"ArtFont",  u"CommentFont"};

constexpr QRgb kBuiltInDisabled = qRgba(220, 220, 220, 190);
constexpr QRgb kBuiltInSelection = qRgba(95, 143, 216, 130);
constexpr QRgb kBuiltInInactiveSelection = qRgba(237, 237, 230, 185);

const QString kBuiltInInfo = QStringLiteral(":/themes/Default.txt");
const QString kBuiltInPicture = QStringLiteral(":/themes/Default.png");
const QString kDefaultName = QStringLiteral("Default");

// Multiplies before dividing, and the division drops the fraction towards zero: at 140 percent 3
// becomes 4 and -3 becomes -4. Margins are read within 10000 either way, so the product stays far
// inside int.
QMargins ScaledMargins(QMargins margins, int percent)
{
    return QMargins(margins.left() * percent / 100, margins.top() * percent / 100,
                    margins.right() * percent / 100, margins.bottom() * percent / 100);
}

TColor OpaqueColor(QRgb pixel)
{
    return MakeColor(quint8(qRed(pixel)), quint8(qGreen(pixel)), quint8(qBlue(pixel)));
}

// A theme name is a file name without extension in a themes folder, never a path.
bool IsPlainThemeName(const QString& name)
{
    // Both kinds of slash are refused on every platform; the dot names hold no slash and need
    // their own test.
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(u'\\');
}

} // namespace

QString ThemeFontKnotName(TSheetThemeFont font)
{
    return QString::fromUtf16(kFontKnots[font]);
}

QString ThemeElementKnotName(TSheetThemeElement element)
{
    return QString::fromUtf16(kElements[element].knot);
}

TSheetThemeElement ThemeElementFallback(TSheetThemeElement element)
{
    return kElements[element].fallback;
}

bool IsThemeFrameElement(TSheetThemeElement element)
{
    return kElements[element].frame;
}

TThemeScale ThemeScaleFor(TSheetFontSize size)
{
    // The first number is added to font point sizes, the second is the percentage for margins and
    // gaps: at Large a 10 point font becomes 12 and a margin of 5 becomes 7.
    switch (size) {
    case TSheetFontSize::Large:
        return {2, 140};
    case TSheetFontSize::Great:
        return {4, 180};
    case TSheetFontSize::Normal:
        break;
    }
    return {0, 100};
}

int ScaleForFontSize(int value, TSheetFontSize size)
{
    return value * ThemeScaleFor(size).percent / 100;
}

QFont TSheetThemeFontData::Font() const
{
    // Begins as the application's default font, which an empty family leaves in place;
    // setPointSize accepts only values above 0.
    QFont font;
    if (!family.isEmpty())
        font.setFamilies({family});
    if (size > 0)
        font.setPointSize(size);
    font.setBold(style & tfsBold);
    font.setItalic(style & tfsItalic);
    font.setUnderline(style & tfsUnderline);
    return font;
}

// --- TSheetThemeElementData ---------------------------------------------------

const TNineSlicePiece& TSheetThemeElementData::PieceFor(QRgb colour) const
{
    // Colour 0 stands for the untinted piece and is cached like a tint, so a colour is cut and
    // tinted once. Load empties the cache by replacing the element; Scale need not, since it
    // changes neither the cut nor the zone.
    for (const TCachedPiece& cached : m_cache) {
        if (cached.colour == colour)
            return cached.piece;
    }
    QImage piece;
    if (m_picture && !m_cut.isEmpty())
        piece = m_picture->copy(m_cut);
    if (colour != 0 && !piece.isNull())
        piece = TintPiece(piece, colour);
    m_cache.push_back({colour, TNineSlicePiece(piece, m_zone)});
    return m_cache.back().piece;
}

void TSheetThemeElementData::DrawImage(QPainter& painter, QPoint point, QRgb colour) const
{
    // An explicit colour wins over the element's own tint; if both are 0, the piece is drawn
    // untinted.
    PieceFor(colour != 0 ? colour : m_tint).DrawImage(painter, point);
}

void TSheetThemeElementData::DrawFrame(QPainter& painter, const QRect& rect, QRgb colour) const
{
    PieceFor(colour != 0 ? colour : m_tint).DrawFrame(painter, rect, m_fillModes);
}

std::optional<TSheetThemeElementData::TPixelColumns>
TSheetThemeElementData::PixelColumns(int left, int right) const
{
    // Nothing to compare answers a zero count, which both callers take as repeating, whereas
    // nullopt makes them answer false.
    if (!m_picture || m_cut.isEmpty() || left >= right)
        return TPixelColumns{};
    // Only pictures of 32-bit pixels are compared; any other cannot be told.
    if (m_picture->format() != QImage::Format_ARGB32 &&
        m_picture->format() != QImage::Format_ARGB32_Premultiplied &&
        m_picture->format() != QImage::Format_RGB32)
        return std::nullopt;
    const QRect cut = m_cut.intersected(m_picture->rect());
    // left and right count from the cut's edge, right not included. With a cut starting at 10 and
    // 20 wide, 5 and 15 give from 15 and count 10; 25 and 30 give a count of -5, which the callers
    // treat as empty.
    return TPixelColumns{cut, cut.left() + left, std::min(right, cut.width()) - left};
}

bool TSheetThemeElementData::RowsRepeatDown(int left, int right) const
{
    const std::optional<TPixelColumns> columns = PixelColumns(left, right);
    if (!columns)
        return false;
    const auto& [cut, from, count] = *columns;
    if (count <= 0)
        return true;
    // QRect's bottom is the last row itself, hence the + 1. A cut 10 rows high from 0 with zones 3
    // and 4 leaves rows 3 to 5, so 4 and 5 are compared with 3. When the zones fill the height,
    // the loop does not run and the answer is true.
    const int top = cut.top() + m_zone.top();
    const int bottom = cut.bottom() + 1 - m_zone.bottom();
    for (int y = top + 1; y < bottom; ++y) {
        const auto* first = reinterpret_cast<const QRgb*>(m_picture->constScanLine(top)) + from;
        const auto* row = reinterpret_cast<const QRgb*>(m_picture->constScanLine(y)) + from;
        if (!std::equal(first, first + count, row))
            return false;
    }
    return true;
}

bool TSheetThemeElementData::ColumnsRepeatAcross(int left, int right) const
{
    const std::optional<TPixelColumns> columns = PixelColumns(left, right);
    if (!columns)
        return false;
    const auto& [cut, from, count] = *columns;
    if (count <= 0)
        return true;
    // Each row is compared with its own first pixel, so rows may differ from one another. The rows
    // of the top and bottom zones are included, unlike in RowsRepeatDown.
    for (int y = cut.top(); y <= cut.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(m_picture->constScanLine(y)) + from;
        if (!std::all_of(row, row + count, [&](QRgb pixel) { return pixel == row[0]; }))
            return false;
    }
    return true;
}

int TSheetThemeElementData::TintCacheSize() const
{
    return int(std::count_if(m_cache.begin(), m_cache.end(),
                             [](const TCachedPiece& cached) { return cached.colour != 0; }));
}

// --- TSheetTheme ----------------------------------------------------------------

TSheetTheme::TSheetTheme()
    : m_disabledColor(kBuiltInDisabled), m_selectionColor(kBuiltInSelection),
      m_inactiveSelectionColor(kBuiltInInactiveSelection)
{
    for (TSheetThemeElementData& data : m_elements)
        data.m_picture = &m_pixels;
}

void TSheetTheme::LoadBuiltIn(const TFontFamilyLookup& families)
{
    // When loading fails before Load starts replacing things, the fonts and elements the theme had
    // stay as they were; only the list of problems changes.
    try {
        LoadFromFiles(kBuiltInInfo, kBuiltInPicture, families);
    } catch (const TError& error) {
        // Only a broken build gets here; the sheet still draws its texts.
        m_problems = {{kBuiltInInfo, error.Message()}};
    }
}

void TSheetTheme::LoadFromFiles(const QString& infoFile, const QString& pictureFile,
                                const TFontFamilyLookup& families)
{
    const QByteArray info = ReadFileBytes(infoFile);
    TUniversalImage picture;
    picture.LoadFromFile(pictureFile);
    Load(info, picture, families);
}

void TSheetTheme::Load(const QByteArray& info, const TUniversalImage& picture,
                       const TFontFamilyLookup& families)
{
    if (picture.IsEmpty())
        throw TError(QStringLiteral("The theme picture is empty."));
    TKnot root;
    root.LoadFromBytes(info);
    if (root.Name() != u"ThemeInfo")
        throw TError(QStringLiteral("The text is no theme info: its root is not \"ThemeInfo\"."));

    // From here on nothing throws: every element and font is replaced.
    m_problems.clear();
    if (root.IsCorrupt())
        m_problems.append({QString(), QStringLiteral("the theme info is damaged; what comes "
                                                     "before the damage is used")});
    m_picture.Assign(picture);
    // PixelColumns accepts this format; a picture left in, say, an indexed one would make both
    // repeat checks answer false.
    m_pixels = m_picture.FirstFrame()->convertToFormat(QImage::Format_ARGB32);

    TThemeInfoReader reader(m_pixels, m_problems);
    m_disabledColor = reader.ReadPixel(root, u"DisableColor").value_or(kBuiltInDisabled);
    m_selectionColor = reader.ReadPixel(root, u"SelectColor").value_or(kBuiltInSelection);
    m_inactiveSelectionColor =
        reader.ReadPixel(root, u"SelectInactiveColor").value_or(kBuiltInInactiveSelection);

    for (int font = 0; font < stfCount; ++font) {
        const QString name = ThemeFontKnotName(TSheetThemeFont(font));
        TKnot empty(name);
        TKnot* knot = root.FindKnot(name);
        m_fonts[font] = {};
        ReadFont(reader, knot ? *knot : empty, m_fonts[font], families);
    }

    for (int element = 0; element < steCount; ++element) {
        auto tried = TSheetThemeElement(element);
        TKnot* knot = root.FindKnot(ThemeElementKnotName(tried));
        // Follows the chain until a knot is found or an element is its own fallback:
        // LogicFrameCollapsedData tries CollapsedData, then Collapsed. The knot found is used
        // whole; values are not mixed along the chain. The table must hold no longer loop, or this
        // would not end.
        while (!knot && ThemeElementFallback(tried) != tried) {
            tried = ThemeElementFallback(tried);
            knot = root.FindKnot(ThemeElementKnotName(tried));
        }
        TKnot empty(ThemeElementKnotName(tried));
        TSheetThemeElementData& data = m_elements[element];
        // Drops the pieces cached from the earlier picture along with the old values; the picture
        // pointer goes too, so it is set again.
        data = {};
        data.m_picture = &m_pixels;
        ReadElement(reader, knot ? *knot : empty, TSheetThemeElement(element), data);
    }

    // The image spacings follow the field, so a theme with roomier fields gives
    // images room in the same measure.
    const TSheetThemeElementData& field = m_elements[steField];
    for (int image = 0; image < stiCount; ++image) {
        // Sides grow by one per image kind: 3, 4 and so on. The spacing is two fifths of the
        // field's left padding but at least 2: 10 gives 4, while 4 gives 1 and is raised to 2.
        // Both start from values as read, since Scale applies the percentage later.
        const int side = 3 + image;
        TSheetThemeImageData& data = m_images[image];
        data.marginsAsSet =
            QMargins(side, field.MarginsAsRead().top(), side, field.MarginsAsRead().bottom());
        data.spacingAsSet = std::max(2, field.PaddingAsRead().left() * 2 / 5);
    }

    m_horizontalGapAsSet = 3;
    m_verticalGapAsSet = 3;
    m_captionInsetsAsSet = QMargins(3, 0, 3, 0);
    // Fills the values in use from those as set. A caller wanting another font size has to call
    // Scale again after each load, as TSheetSettings::Theme does.
    Scale(0, 100);
}

void TSheetTheme::ReadFont(TThemeInfoReader& reader, TKnot& knot, TSheetThemeFontData& data,
                           const TFontFamilyLookup& families)
{
    const QString names = knot.ReadString(u"Name");
    data.family = ChooseFontFamily(names, families);
    if (data.family.isEmpty() && !names.isEmpty())
        reader.Report(knot, u"Name",
                      u"none of \"" + names + u"\" is installed; the default font is used");
    data.baseSize = reader.ReadInteger(knot, u"Size", 0);
    data.size = data.baseSize;
    data.style = 0;
    if (reader.ReadBool(knot, u"Bold", false))
        data.style |= tfsBold;
    if (reader.ReadBool(knot, u"Italic", false))
        data.style |= tfsItalic;
    if (reader.ReadBool(knot, u"Underline", false))
        data.style |= tfsUnderline;
    data.color = OpaqueColor(reader.ReadPixel(knot, u"Color").value_or(qRgb(0, 0, 0)));
    // A fully transparent black swatch is how a picture says "no second colour".
    const std::optional<QRgb> second = reader.ReadPixel(knot, u"SecondColor");
    data.secondColor =
        second && *second != 0 ? std::optional<TColor>(OpaqueColor(*second)) : std::nullopt;
}

void TSheetTheme::ReadElement(TThemeInfoReader& reader, TKnot& knot, TSheetThemeElement element,
                              TSheetThemeElementData& data)
{
    const QRect whole = m_pixels.rect();
    const QMargins cut = reader.ReadFourNumbers(knot, u"Cut", 0, 10000);
    // Four zeros choose the whole picture, so a one-pixel piece in the top-left corner cannot be
    // asked for.
    if (cut.isNull()) {
        data.m_cut = whole;
    } else {
        // The numbers are corner positions, not widths, and both corners belong to the piece: left
        // 10 and right 19 make it 10 wide.
        const QRect wanted(QPoint(cut.left(), cut.top()), QPoint(cut.right(), cut.bottom()));
        if (wanted.isEmpty())
            reader.Report(knot, u"Cut",
                          QStringLiteral("the right or bottom edge lies before the "
                                         "left or top one"));
        else if (!whole.contains(wanted))
            reader.Report(knot, u"Cut",
                          QStringLiteral("the piece reaches outside the %1 x %2 picture")
                              .arg(whole.width())
                              .arg(whole.height()));
        // A piece reaching outside is reported yet still used, cut down to the picture: right 70
        // in a picture 64 wide ends at 63. One lying wholly outside, or with swapped edges, ends
        // up empty, and PieceFor then works with a null image.
        data.m_cut = wanted.isEmpty() ? QRect() : wanted & whole;
    }
    data.m_tint = reader.ReadPixel(knot, u"ColorOver").value_or(0);
    data.m_mouseTransparent = reader.ReadFourNumbers(knot, u"MouseTransparent", 0, 10000);
    data.m_marginsRead = reader.ReadFourNumbers(knot, u"Margins", -10000, 10000);
    data.m_paddingRead = reader.ReadFourNumbers(knot, u"Padding", 0, 10000);
    if (IsThemeFrameElement(element)) {
        data.m_fillModes.left = reader.ReadFillMode(knot, u"FillModeLeft");
        data.m_fillModes.top = reader.ReadFillMode(knot, u"FillModeTop");
        data.m_fillModes.right = reader.ReadFillMode(knot, u"FillModeRight");
        data.m_fillModes.bottom = reader.ReadFillMode(knot, u"FillModeBottom");
        data.m_fillModes.client = reader.ReadFillMode(knot, u"FillModeClient");
        data.m_zone = reader.ReadFourNumbers(knot, u"Zone", 0, 10000);
        const QSize piece = data.m_cut.size();
        if (data.HorizontalZoneSum() > piece.width() || data.VerticalZoneSum() > piece.height())
            reader.Report(knot, u"Zone",
                          QStringLiteral("the borders are wider than the %1 x %2 piece")
                              .arg(piece.width())
                              .arg(piece.height()));
    }
    data.m_margins = data.m_marginsRead;
    data.m_padding = data.m_paddingRead;
}

void TSheetTheme::Scale(int fontDelta, int percent)
{
    // Works from the base values each time, so calls do not add up: 5 at Large is 7, and going on
    // to Great gives 9, not 12. Zones and cuts stay unscaled, as they are measured in the
    // picture's pixels.
    for (TSheetThemeFontData& font : m_fonts)
        font.size = font.baseSize + fontDelta;
    for (TSheetThemeElementData& element : m_elements) {
        element.m_margins = ScaledMargins(element.m_marginsRead, percent);
        element.m_padding = ScaledMargins(element.m_paddingRead, percent);
    }
    for (TSheetThemeImageData& image : m_images) {
        image.margins = ScaledMargins(image.marginsAsSet, percent);
        image.spacing = image.spacingAsSet * percent / 100;
    }
    m_horizontalGap = m_horizontalGapAsSet * percent / 100;
    m_verticalGap = m_verticalGapAsSet * percent / 100;
    m_captionInsets = ScaledMargins(m_captionInsetsAsSet, percent);
}

// --- Theme folders ------------------------------------------------------------------

QStringList ThemeFolders()
{
    QStringList folders;
    const auto add = [&folders](const QString& folder) {
        // Giving entries the same form, with a slash at the end, lets contains find duplicates.
        // LoadTheme takes the first folder that holds a theme, so the order of the add calls is
        // the order of precedence.
        const QString clean = QDir::cleanPath(folder) + u'/';
        if (!folders.contains(clean))
            folders.append(clean);
    };
    // The user's data folder comes first in this list, then the shared ones.
    for (const QString& data :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        add(data + u"/Tessel/Themes");
    const QString program = ProgramFolder();
    add(program + u"Themes");
    // An installed program finds the data folder of its installation from where
    // it lies, wherever the installation was put.
    add(program + QStringLiteral(TESSEL_DATA_FROM_PROGRAM) + u"/Tessel/Themes");
    return folders;
}

QStringList ThemeNames(const QStringList& folders)
{
    // Default heads the list, and the comparison without case skips a theme file of that name,
    // which LoadTheme would never open. When two folders hold the same name, only the first adds
    // it.
    QStringList names{kDefaultName};
    for (const QString& folder : folders) {
        QStringList found;
        ListFiles(folder, QStringLiteral("*.txt"), found, TListExtension::Drop,
                  TListFolder::Without);
        for (const QString& name : found) {
            if (!names.contains(name, Qt::CaseInsensitive))
                names.append(name);
        }
    }
    return names;
}

void LoadTheme(TSheetTheme& theme, const QString& name, const QStringList& folders,
               const TFontFamilyLookup& families)
{
    // No name chooses the built-in theme, as "Default" does.
    if (name.isEmpty() || name.compare(kDefaultName, Qt::CaseInsensitive) == 0) {
        theme.LoadBuiltIn(families);
        return;
    }
    TThemeProblem failure{name, QStringLiteral("no themes folder holds this theme")};
    if (!IsPlainThemeName(name)) {
        failure.reason = QStringLiteral("a theme name cannot be a path");
    } else {
        for (const QString& folder : folders) {
            const QString base = QDir(folder).filePath(name);
            // The text file alone decides: the first folder that holds it is used, and if loading
            // from there throws a TError, the search stops without trying later folders.
            if (!QFile::exists(base + u".txt"))
                continue;
            try {
                theme.LoadFromFiles(base + u".txt", base + u".png", families);
                return;
            } catch (const TError& error) {
                failure = {base + u".txt", error.Message()};
                break;
            }
        }
    }
    theme.LoadBuiltIn(families);
    // Loading the built-in theme resets the list, so the failure is added afterwards, at the
    // front, ahead of any problems the built-in theme reported itself.
    QList<TThemeProblem> problems = theme.Problems();
    problems.prepend(failure);
    theme.m_problems = problems;
}
