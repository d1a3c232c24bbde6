/*
 * Tests colour fields: how their text is read as a colour, the drop-down list of named colours,
 * the colour dialog, the palette item that opens it, and the swatch drawn before a valid value.
 * The dialog is replaced by a hook that ColorDialogScope sets, so a test decides the answer in
 * advance and afterwards checks which colour the dialog was opened with. Painting is checked by
 * sampling single pixels of the resulting image at a point inside the swatch.
 */
#include "library/colorfields.h"

#include "elements/paletteitems.h"
#include "fieldhost.h"
#include "platform/colordialog.h"
#include "render/classimages.h"
#include "render/sheetcanvas.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Answers the colour dialog with a fixed choice and records what it was opened with.
class ColorDialogScope
{
public:
    // The hook captures this, so the object has to stay where it is until its destructor clears
    // the hook. An empty answer stands for a cancelled dialog.
    explicit ColorDialogScope(std::optional<QColor> answer)
    {
        SetColorDialogHook([this, answer](std::optional<QColor> initial) {
            openedWith.push_back(initial);
            return answer;
        });
    }
    ~ColorDialogScope() { SetColorDialogHook({}); }

    // One entry per opening, in order; an entry without a value means the dialog was opened with
    // no initial colour.
    std::vector<std::optional<QColor>> openedWith;
};

TEST(ColorElement, ReadsColourValuesAndReportsTheRest)
{
    struct Case
    {
        const char* text;
        std::optional<TColor> color; // nothing: reported as incorrect
    } cases[] = {
        {"#00FF7f", MakeColor(0, 255, 127)}, {"00ff7f", MakeColor(0, 255, 127)},
        {"fuchsia", MakeColor(255, 0, 255)}, {"Navy", MakeColor(0, 0, 128)},
        {"#00FF7G", std::nullopt},           {"#00FF7", std::nullopt},
        {"00FF7F0", std::nullopt},           {"reddish", std::nullopt},
    };
    TFieldHostScheme s;
    // Both fields are driven through their common base, so the same cases must hold for either.
    for (TColorElement* field : {static_cast<TColorElement*>(s.Host().color),
                                 static_cast<TColorElement*>(s.Host().plainColor)}) {
        // The cases run one after another on the same field without clearing it. The four
        // incorrect texts at the end therefore also show that a new value replaces the old
        // message: the count stays 1 instead of rising to 4.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            field->SetValue(QString::fromLatin1(c.text));
            EXPECT_EQ(field->Color(), c.color);
            if (c.color) {
                EXPECT_TRUE(field->IsValid());
            } else {
                ASSERT_NE(field->MessagesIfAny(), nullptr);
                ASSERT_EQ(field->Messages().Count(), 1);
                EXPECT_EQ(field->Messages().GetItems(0).PlainText(), u"Incorrect color value");
                EXPECT_EQ(field->Messages().GetItems(0).level, TMessageLevel::Invalid);
            }
        }
        // The last case left a message on the field, so this also checks that emptying the value
        // removes it.
        field->SetValue(QString());
        EXPECT_EQ(field->MessagesIfAny(), nullptr) << "an empty colour is not checked";
        EXPECT_EQ(field->Color(), std::nullopt);
    }
}

TEST(ColorElement, ListsChooseThenTheSixteenColoursWithSwatches)
{
    TFieldHostScheme s;
    s.Show();
    TColorField& field = *s.Host().color;
    // Only the beginning of a name; the list is expected to open with the matching entry, Fuchsia,
    // selected.
    field.SetValue(QStringLiteral("Fu"));
    field.OpenDropDown();
    const std::vector<TDropDownItem*> entries = field.DropDownList()->VisibleEntries();
    ASSERT_EQ(entries.size(), 17u);
    EXPECT_EQ(entries[0]->Caption(), u"<choose...>");
    EXPECT_EQ(dynamic_cast<TColorDropDownItem*>(entries[0]), nullptr);
    // Entry 0 opens the dialog, so entry i belongs to named colour i - 1. The expected width
    // starts from entry 0, replaces its text width by this entry's, and adds the swatch and its
    // gap; whatever else the two entries have in common cancels out.
    for (size_t i = 1; i < entries.size(); ++i) {
        auto* entry = dynamic_cast<TColorDropDownItem*>(entries[i]);
        ASSERT_NE(entry, nullptr) << i;
        EXPECT_EQ(entry->Caption(), NamedColors()[i - 1].name);
        EXPECT_EQ(entry->Color(), NamedColors()[i - 1].color);
        // The swatch widens the entry.
        EXPECT_EQ(field.DropDownList()->EntryWidth(*entry),
                  field.DropDownList()->EntryWidth(*entries[0]) -
                      s.sheet->Canvas()->ValueTextWidth(entries[0]->Caption()) +
                      s.sheet->Canvas()->ValueTextWidth(entry->Caption()) +
                      TColorDropDownItem::kSwatchWidth + TDropDownItem::kImageGap);
    }
    EXPECT_EQ(field.DropDownList()->Selected()->Caption(), u"Fuchsia");

    // The swatch is painted in the entry's colour.
    TSheetCanvas& canvas = *s.sheet->Canvas();
    const QRect row(0, 0, 200, field.DropDownList()->ItemHeight());
    canvas.BeginPaint(row);
    entries[16]->PaintEntry(canvas, row, false);
    QImage picture(row.size(), QImage::Format_ARGB32);
    canvas.EndPaint(picture);
    // The middle of the swatch, which begins right after the expansion strip.
    const int swatchX = TDropDownItem::kExpansionStripWidth + TColorDropDownItem::kSwatchWidth / 2;
    EXPECT_EQ(QColor(picture.pixel(swatchX, row.height() / 2)), QColor(255, 255, 255));
    canvas.BeginPaint(row);
    // Painted over the same picture, so the sampled pixel has to turn from the white of entry 16
    // to the red of entry 10.
    entries[10]->PaintEntry(canvas, row, false);
    canvas.EndPaint(picture);
    EXPECT_EQ(QColor(picture.pixel(swatchX, row.height() / 2)), QColor(255, 0, 0));
}

// The chosen colour is written by name if it has one, otherwise as two hexadecimal digits per
// channel: 10, 171, 255 becomes #0AABFF.
TEST(ColorElement, TheDialogReplacesTheValueAsOneEditAndNamesNamedColours)
{
    struct Case
    {
        const char* name;
        const char* before;
        std::optional<QColor> chosen;
        const char* after;
        std::optional<QColor> openedWith;
    } cases[] = {
        {"a named colour is written by its name", "#010203", QColor(255, 0, 255), "Fuchsia",
         QColor(1, 2, 3)},
        {"any other as hexadecimal", "Red", QColor(10, 171, 255), "#0AABFF", QColor(255, 0, 0)},
        {"an invalid value opens without a colour", "#00FF7G", QColor(0, 0, 0), "Black",
         std::nullopt},
        {"cancelling changes nothing", "Red", std::nullopt, "Red", QColor(255, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFieldHostScheme s;
        s.Show();
        TColorField& field = *s.Host().color;
        field.SetValue(QString::fromLatin1(c.before));
        // Created anew for each case, so openedWith holds just this case's openings and the hook
        // is gone before the next one.
        ColorDialogScope dialog(c.chosen);
        // Through the list's entry without a colour.
        field.OpenDropDown();
        TDropDownList* list = field.DropDownList();
        list->Select(list->VisibleEntries().front());
        list->Choose();
        ASSERT_EQ(dialog.openedWith.size(), 1u);
        EXPECT_EQ(dialog.openedWith[0], c.openedWith);
        EXPECT_EQ(field.Text(), QLatin1String(c.after));
        if (c.chosen) {
            // A single undo must bring back the whole former text. The value set at the start of
            // the case is no undo step itself, as the cancelled case shows by having nothing to
            // undo.
            s.undo.Undo();
            EXPECT_EQ(field.Text(), QLatin1String(c.before));
        } else {
            EXPECT_FALSE(s.undo.CanUndo());
        }
    }
}

TEST(ColorElement, OffersChooseColorInThePaletteAndRefusesWhileReadOnly)
{
    TFieldHostScheme s;
    s.Show();
    TColorElement& field = *s.Host().plainColor;
    TSchemePaletteItem& item = ChooseColorPaletteItem();
    EXPECT_EQ(item.CaptionText(), u"Choose Color");
    EXPECT_EQ(item.HintText(), u"Choose color via the standard dialog box.");
    EXPECT_EQ(item.PaletteOptions(), 336);
    EXPECT_EQ(item.Weight(), 0);
    EXPECT_EQ(item.Group(), ProgramPalette().actions);
    // The index is checked first because the next line uses it to fetch the picture.
    ASSERT_GE(item.LargeImage(), 0);
    EXPECT_FALSE(ClassLargeImages().Picture(item.LargeImage()).isNull());
    const TPaletteOffer offer = CollectOfferedItems(field);
    EXPECT_NE(std::find(offer.items.begin(), offer.items.end(), &item), offer.items.end());

    ColorDialogScope dialog(QColor(0, 128, 0));
    RunOfferedItem(offer, item);
    EXPECT_EQ(field.Text(), u"Green");

    s.sheet->SetReadOnly(true);
    EXPECT_FALSE(OfferedItemState(offer, item).enabled);
    // Read-only has to be respected on each path, not just by the disabled palette item: the
    // direct call, the list entry that opens the dialog, and an entry that sets a colour.
    field.ChooseColorByDialog();
    field.OpenDropDown();
    EXPECT_FALSE(field.ChooseItem(field.DropDownList()->VisibleEntries().front()));
    EXPECT_FALSE(field.ChooseItem(field.DropDownList()->VisibleEntries().back()));
    // The one opening is the run from before the sheet became read-only.
    EXPECT_EQ(dialog.openedWith.size(), 1u) << "no dialog while read-only";
    EXPECT_EQ(field.Text(), u"Green");
}

TEST(ColorElement, AValidValueShowsASwatchBeforeTheText)
{
    TFieldHostScheme s;
    s.Show();
    TColorField& field = *s.Host().color;
    QMargins empty;
    // Taken while the field is empty, as the base that the swatch's extra inset is measured
    // against.
    field.GetInsets(empty);
    field.SetValue(QStringLiteral("#00FF7f"));
    s.sheet->Rearrange(false);
    QMargins withSwatch;
    field.GetInsets(withSwatch);
    const int h = s.sheet->Canvas()->ValueLineHeight();
    // The swatch adds one and a half line heights to the left inset, besides the class character
    // image. With a line height of 16 that is 16 + 8 = 24 pixels.
    EXPECT_EQ(withSwatch.left(), empty.left() + ClassCharImages().Width() + h + h / 2);
    const int widthWithSwatch = field.Width();

    // The swatch is filled with the colour, inside the field's padding.
    const QImage picture = s.Paint();
    const QPoint inSwatch = field.LocalToSheet(
        QPoint(s.sheet->Canvas()->ElementPadding(steField).left() + h / 2, field.Height() / 2));
    EXPECT_EQ(QColor(picture.pixel(inSwatch)), QColor(0, 255, 127));

    // An invalid value has no swatch, so the field narrows again.
    field.SetValue(QStringLiteral("#00FF7G"));
    s.sheet->Rearrange(false);
    QMargins invalid;
    field.GetInsets(invalid);
    EXPECT_EQ(invalid.left(), empty.left());
    EXPECT_LT(field.Width(), widthWithSwatch);
    // The same sheet point as before, now without a swatch under it.
    EXPECT_NE(QColor(s.Paint().pixel(inSwatch)), QColor(0, 255, 127));
}

} // namespace
