/*
 * Turns a text field into a colour field with a drop-down of named colours, a colour dialog and a
 * swatch. The text is the value: Color parses it on demand, and a colour chosen in the dialog is
 * written back as text through EditValue. The swatch depends on m_swatchShown, which RefreshSwatch
 * updates when the validity or the presence of a value changes. GetInsets then makes room on the
 * left, and PaintBackground draws into that room.
 */
#include "library/colorfields.h"

#include "elements/elementclass.h"
#include "elements/paletteitems.h"
#include "elements/sheet.h"
#include "foundation/localization.h"
#include "platform/colordialog.h"
#include "render/classimages.h"
#include "render/sheetcanvas.h"

namespace {

// The window-text system colour frames the swatches of the list.
constexpr TColor kSwatchFrameColor = 0xFF000000u | 8;
// The caption of the drop-down entry that opens the dialog.
constexpr int kChooseColorString = 2604;

// The palette item of the colour elements: large, disabled while read-only.
constexpr TPaletteOptions kChooseColorOptions = 336;

// Red is in the lowest byte: 0x00FF8040 gives red 64, green 128 and blue 255. The top byte is
// dropped.
QColor ToQColor(TColor color)
{
    return QColor(int(color & 0xFF), int(color >> 8 & 0xFF), int(color >> 16 & 0xFF));
}

// The alpha of the QColor is not carried over.
TColor FromQColor(const QColor& color)
{
    return MakeColor(quint8(color.red()), quint8(color.green()), quint8(color.blue()));
}

// The canvas's text height, the unit the swatch is measured in.
int SwatchUnit(const TSheet* sheet)
{
    // Gives 0 without a sheet or canvas, so GetInsets can still be called then.
    return sheet && sheet->Canvas() ? sheet->Canvas()->ValueLineHeight() : 0;
}

} // namespace

// --- TColorDropDownItem ----------------------------------------------------------------------

TColorDropDownItem::TColorDropDownItem(TDropDownList* list, const QString& caption, TColor color)
    : TDropDownItem(list, -1, caption, QString(), nullptr), m_color(color)
{
}

// The distance from the swatch's left edge to whatever follows it; DrawEntryImage moves x by the
// same amount.
int TColorDropDownItem::EntryImageAdvance() const
{
    return kSwatchWidth + kImageGap;
}

void TColorDropDownItem::DrawEntryImage(TCustomSheetCanvas& canvas, const QRect& rect, int& x)
{
    // Three pixels stay free above and below, but the height does not fall under 4: a row of 20
    // gives 14 at offset 3, and a row of 8 gives 4 at offset 2.
    const int height = std::max(4, rect.height() - 6);
    const QRect swatch(x, rect.top() + (rect.height() - height) / 2, kSwatchWidth, height);
    canvas.FillRectangle(swatch, 0, m_color, kSwatchFrameColor);
    x += EntryImageAdvance();
}

// --- the palette item ------------------------------------------------------------------------

TSchemePaletteItem& ChooseColorPaletteItem()
{
    // The palette owns the item; it lives as long as the program's palette.
    static TSchemePaletteItem* item = [] {
        // Runs once, on the first call, so the image strip is added a single time however many
        // elements ask for the item.
        const int first = AddImageStripResource(ClassLargeImages(),
                                                QStringLiteral("diSimpleElementsLargeImages"));
        return new TSchemePaletteItem(ProgramPalette().actions, kChooseColorOptions, first, 2603,
                                      2602, 0);
    }();
    return *item;
}

// --- TColorElement ---------------------------------------------------------------------------

TESSEL_ABSTRACT_ELEMENT_CLASS(TColorElement, TTextorElement)

TColorElement::TColorElement(TScheme* scheme) : TTextorElement(scheme)
{
    SetVisualOptions(VisualOptions() | voDropDown | voCaseSensitiveItems);
    SetCharOptions(tcoWordText);
    // Passes a complete value, so a subclass that wants more must combine it with Behaviour(), as
    // TColorField does.
    SetBehaviour(tbIdentifierWords | tbMaxWidth240);
}

// Empty for an invalid field and also for text that does not parse as a colour.
std::optional<TColor> TColorElement::Color() const
{
    if (!IsValid())
        return std::nullopt;
    return TextToColor(Text());
}

void TColorElement::ChooseColorByDialog()
{
    // Checked here because the palette item comes straight to this method.
    if (IsReadOnly())
        return;
    std::optional<QColor> initial;
    // Without a current colour the dialog is opened with no initial one.
    if (const std::optional<TColor> current = Color())
        initial = ToQColor(*current);
    const std::optional<QColor> chosen = ChooseColor(initial);
    // No choice was made, so the text stays untouched.
    if (!chosen)
        return;
    EditValue(ColorToText(FromQColor(*chosen), TColorNames::UseNames, TColorHash::With));
}

TDropDownItem* TColorElement::FillDropDown(TDropDownItem& root)
{
    TDropDownList* list = root.List();
    // Added as a plain entry, not a TColorDropDownItem; ChooseItem tells the two apart by that
    // type.
    list->AddEntry(nullptr, -1, LoadString(kChooseColorString));
    for (const TNamedColor& named : NamedColors())
        list->AddEntry(nullptr, std::make_unique<TColorDropDownItem>(list, named.name.toString(),
                                                                     named.color));
    return TTextorElement::FillDropDown(root);
}

bool TColorElement::ChooseItem(TDropDownItem* item)
{
    // Every entry that is not a TColorDropDownItem opens the dialog, so a subclass adding other
    // kinds of entries must handle them before calling this. A null item goes to the base class.
    if (item && !dynamic_cast<TColorDropDownItem*>(item)) {
        if (IsReadOnly())
            return false;
        ChooseColorByDialog();
        // The item counts as handled even when the dialog was cancelled.
        return true;
    }
    return TTextorElement::ChooseItem(item);
}

void TColorElement::CheckValue()
{
    TTextorElement::CheckValue();
    // Parses the text directly, as Color() gives a result only once IsValid holds.
    if (!TextToColor(Text()))
        Messages().AddElementLink(TMessageLevel::Invalid, LoadString(2601), QString::number(ID()));
}

bool TColorElement::ShowsSwatch() const
{
    return HasValue() && IsValid();
}

void TColorElement::RefreshSwatch()
{
    const bool shown = ShowsSwatch();
    // Both change hooks end up here, so a layout is requested just when the swatch really appears
    // or disappears.
    if (shown == m_swatchShown)
        return;
    // Stored before the layout is invalidated, because GetInsets reads it to decide on the extra
    // room.
    m_swatchShown = shown;
    Textor().InvalidateLayout();
    MarkForArrange(amSelf | amAncestors);
}

void TColorElement::ValidityChanged()
{
    TTextorElement::ValidityChanged();
    RefreshSwatch();
}

void TColorElement::HasValueChanged()
{
    TTextorElement::HasValueChanged();
    RefreshSwatch();
}

void TColorElement::GetInsets(QMargins& insets) const
{
    TTextorElement::GetInsets(insets);
    if (!m_swatchShown)
        return;
    const int unit = SwatchUnit(Sheet());
    // One and a half units is the width of the painted swatch: a unit of 16 adds 24, and a unit of
    // 15 adds 22, plus the image width in both cases.
    insets.setLeft(insets.left() + ClassCharImages().Width() + unit + unit / 2);
}

void TColorElement::PaintBackground(TSheetCanvas& canvas, TPaintFlags flags)
{
    TTextorElement::PaintBackground(canvas, flags);
    // The colour is tested besides m_swatchShown, because the text can fail to parse while the
    // flag is still set.
    const std::optional<TColor> color = Color();
    if (!m_swatchShown || !color || !Sheet() || !Sheet()->Canvas())
        return;
    // At the left inside the field's padding, centred on the first line.
    const int unit = SwatchUnit(Sheet());
    TSheetThemeElement frame;
    const int left = FrameThemeElement(frame) ? canvas.ElementPadding(frame).left() : 0;
    QMargins insets;
    GetInsets(insets);
    const int rowHeight = LineHeight() - insets.top() - insets.bottom();
    // With a unit of 16, a line height of 24 and insets of 2 above and below, the row is 20 high
    // and the swatch is 24 by 13, placed 5 from the top.
    const QRect swatch(left, insets.top() + (rowHeight - (unit - 3)) / 2, unit + unit / 2,
                       unit - 3);
    canvas.FillRectangle(swatch, 0, *color, canvas.Theme().Font(stfValue).color);
}

void TColorElement::CollectPaletteItems(std::vector<TPaletteItem*>& items)
{
    TTextorElement::CollectPaletteItems(items);
    items.push_back(&ChooseColorPaletteItem());
}

void TColorElement::ExecutePaletteItem(TPaletteItem& item, const QString& argument)
{
    // Compared by address, which works because all colour elements share the one item.
    if (&item == &ChooseColorPaletteItem()) {
        ChooseColorByDialog();
        return;
    }
    TTextorElement::ExecutePaletteItem(item, argument);
}

// --- TColorField -----------------------------------------------------------------------------

TESSEL_CONCRETE_ELEMENT_CLASS(TColorField, TColorElement)

TColorField::TColorField(TScheme* scheme) : TColorElement(scheme)
{
    SetOptions(Options() | eoInOwnerKnot);
    // Combined with the current behaviour to keep what the TColorElement constructor set.
    SetBehaviour(Behaviour() | tbFieldFrame);
}
