/*
 * Tests a check box field inside the host scheme that owns it: its value against its default,
 * saving and loading, toggling by key and mouse, refusal while read-only, and its measured size.
 * The tests build a fresh TFieldHostScheme, reach the box as Host().check, change it directly or
 * through the sheet, and read the effect back from the box, the saved text, the undo steps or the
 * recorded sounds. Those that send input or measure call Show first.
 */
#include "library/checkboxfield.h"

#include "elements/dropdown.h"
#include "fieldhost.h"
#include "render/sheetcanvas.h"

#include <gtest/gtest.h>

namespace {

// An unchecked box with a checked default has to write Check="0", because a missing attribute
// loads as the default and would come back checked.
TEST(CheckBoxField, WritesItsValueOnlyWhenItDiffersFromTheDefault)
{
    struct Case
    {
        const char* name;
        bool defaultChecked;
        bool value;
        const char* written; // nullptr: nothing
    } cases[] = {
        {"unchecked by default", false, false, nullptr},
        {"checked against the default", false, true, "Check=\"1\""},
        {"checked by default", true, true, nullptr},
        {"unchecked against a checked default", true, false, "Check=\"0\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFieldHostScheme s;
        TCheckBoxField& box = *s.Host().check;
        // Set before the value, so the next check sees an untouched box report its default.
        box.SetDefault(c.defaultChecked);
        EXPECT_EQ(box.Value(), c.defaultChecked);
        // The masked option is compared with 1, so this holds only while cboDefaultChecked has the
        // value 1.
        EXPECT_EQ(box.CheckBoxOptions() & cboDefaultChecked, c.defaultChecked ? 1 : 0);
        box.SetValue(c.value);
        EXPECT_EQ(box.IsDefault(), c.written == nullptr);
        EXPECT_EQ(box.HasValue(), c.written != nullptr);
        const QString saved = s.Saved();
        if (c.written)
            EXPECT_TRUE(saved.contains(QLatin1String(c.written))) << saved.toStdString();
        else
            EXPECT_FALSE(saved.contains(u"Check")) << saved.toStdString();
        // In snapshots the part has a knot of its own with "Value".
        if (c.written) {
            EXPECT_TRUE(s.Saved(TFilerMode::Snapshot)
                            .contains(QStringLiteral("<Check ID=\"%1\" Value=").arg(box.ID())));
        }
    }
}

// An unreadable value such as "yes" gives the default, as a missing attribute does. Running it
// with both defaults tells this fallback from a fixed result.
TEST(CheckBoxField, ReadsItsAttributeWithTheDefaultAsFallback)
{
    struct Case
    {
        const char* markup;
        bool defaultChecked;
        bool value;
    } cases[] = {
        {"<FieldHost Check=\"1\"/>", false, true},
        {"<FieldHost Check=\"0\"/>", true, false},
        {"<FieldHost Check=\"\"/>", false, true}, // present but empty: checked
        {"<FieldHost/>", true, true},
        {"<FieldHost/>", false, false},
        {"<FieldHost Check=\"yes\"/>", false, false},
        {"<FieldHost Check=\"yes\"/>", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        TFieldHostScheme s;
        // The default must be in place before Load, which leaves the box at it when the markup
        // gives no usable value.
        s.Host().check->SetDefault(c.defaultChecked);
        s.Load(QString::fromLatin1(c.markup));
        EXPECT_EQ(s.Host().check->Value(), c.value);
    }
    TFieldHostScheme s;
    s.Host().check->SetValue(true);
    const QString snapshot = s.Saved(TFilerMode::Snapshot);
    // Unchecked between saving and loading, so the true value at the end has to come from the
    // snapshot.
    s.Host().check->SetValue(false);
    s.Load(snapshot, TFilerMode::Snapshot);
    EXPECT_TRUE(s.Host().check->Value());
}

TEST(CheckBoxField, EnterSpaceAndClickToggleItOnceAsAnUndoableStep)
{
    TFieldHostScheme s;
    s.Show();
    TCheckBoxField& box = *s.Host().check;
    s.sheet->SetFocused(&box);
    // Emptied here so that an emChanged found later stems from the toggles, not from showing or
    // focusing.
    s.Host().heard.clear();

    // Each key press comes with its character; only the key presses.
    EXPECT_TRUE(s.sheet->KeyDown(TKey::Space, 0));
    EXPECT_TRUE(s.sheet->KeyPress(u' '));
    EXPECT_TRUE(box.Value());
    EXPECT_TRUE(s.sheet->KeyDown(TKey::Enter, 0));
    EXPECT_TRUE(s.sheet->KeyPress(u'\r'));
    EXPECT_FALSE(box.Value());
    const QPoint inBox = box.LocalToSheet(QPoint(2, box.Height() / 2));
    s.sheet->MouseDown(inBox, TMouseButton::Left, 0);
    s.sheet->MouseUp(inBox, TMouseButton::Left, 0);
    EXPECT_TRUE(box.Value());
    // Three toggles give three sounds; a character that toggled the box as well would raise the
    // count.
    EXPECT_EQ(s.sounds, std::vector<QString>(3, QStringLiteral("diClassesValueSound")));
    EXPECT_NE(std::find(s.Host().heard.begin(), s.Host().heard.end(), emChanged),
              s.Host().heard.end())
        << "the owner hears of the change";

    EXPECT_TRUE(s.undo.Modified());
    // The toggles left true, false, true. Two undos step back to false and then true, and the redo
    // returns to false, so each toggle is a step of its own.
    s.undo.Undo();
    EXPECT_FALSE(box.Value());
    s.undo.Undo();
    EXPECT_TRUE(box.Value());
    s.undo.Redo();
    EXPECT_FALSE(box.Value());
    EXPECT_TRUE(s.Saved().contains(u"Check") == box.HasValue());
}

TEST(CheckBoxField, BeepsInsteadOfTogglingWhileReadOnly)
{
    TFieldHostScheme s;
    s.Show();
    int beeps = 0;
    SetBeepHook([&beeps] { ++beeps; });
    s.sheet->SetReadOnly(true);
    s.Host().check->Press();
    // The hook holds a reference to the local counter, so it is removed before the test ends.
    SetBeepHook({});
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(s.Host().check->Value());
    EXPECT_FALSE(s.undo.CanUndo());
    EXPECT_TRUE(s.sounds.empty());
}

TEST(CheckBoxField, IsATrackedFocusableButtonSizedToItsCaptionAndBox)
{
    TFieldHostScheme s;
    s.Show();
    TCheckBoxField& box = *s.Host().check;
    // eoPart is masked out, so only the other options are compared.
    EXPECT_EQ(box.Options() & ~eoPart, eoInOwnerKnot | eoTracked);
    EXPECT_EQ(box.VisualOptions(), voCaptureOnClick | voFocusable);
    TSheetCanvas& canvas = *s.sheet->Canvas();
    const QSize boxImage = canvas.PieceSize(steCheckBoxChecked);
    EXPECT_EQ(box.BoundsRect().size(),
              canvas.MeasureValueContent(steCheckBox, boxImage, QStringLiteral("Checked")));
    EXPECT_GE(box.Height(), boxImage.height());

    const int withCaption = box.Width();
    box.SetCaption(QStringLiteral("Checked, with a longer caption"));
    EXPECT_GT(box.Width(), withCaption);
    // A caption shown only while checked: the unchecked box is just the box.
    box.SetCheckBoxOptions(cboCaptionOnlyWhenChecked);
    EXPECT_EQ(box.ShownCaption(), QString());
    EXPECT_EQ(box.BoundsRect().size(),
              canvas.MeasureValueContent(steCheckBox, boxImage, QString()));
    box.SetValue(true);
    EXPECT_EQ(box.ShownCaption(), u"Checked, with a longer caption");
    EXPECT_GT(box.Width(), withCaption);

    // Measured again when the sheet's fonts grow.
    const QSize normal = box.BoundsRect().size();
    s.settings.FontSize().SetValue(int(TSheetFontSize::Great));
    EXPECT_GT(box.Width(), normal.width());
    EXPECT_GT(box.Height(), normal.height());
    // The picture size is asked for again, since boxImage still holds the size from before the
    // font change.
    EXPECT_EQ(box.BoundsRect().size(),
              canvas.MeasureValueContent(steCheckBox, canvas.PieceSize(steCheckBoxChecked),
                                         box.ShownCaption()));

    int kind = 0;
    QRect caret;
    box.GetCaret(kind, caret);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(caret, box.ClientRect());
}

} // namespace
