/*
 * Checks text fields for numbers, fonts, encodings, colours and date-time masks through one host
 * element that carries them all. Most tests build a fresh host scheme, set values directly or load
 * them from XML, and then read back the text, the saved XML, the messages or the drop-down list.
 * Tables of cases share one host within a test, so a field keeps its value from one case until the
 * next sets another. Tests that open a list or move the focus show the scheme first.
 */
#include "library/textfields.h"

#include "fieldhost.h"
#include "testsupport/qtprinters.h"

#include <gtest/gtest.h>

#include <QFontDatabase>

namespace {

// Keeps the order in which the list holds its visible entries, so callers can check the order as
// well as the content.
QStringList Captions(const TDropDownList& list)
{
    QStringList captions;
    for (const TDropDownItem* entry : list.VisibleEntries())
        captions << entry->Caption();
    return captions;
}

// The texts of the field's messages.
QStringList MessageTexts(const TElement& field)
{
    QStringList texts;
    // A field may have no message object at all; that gives the same empty list as an object
    // without messages, so the cases need not tell them apart.
    if (const TElementMessages* messages = field.MessagesIfAny())
        for (int i = 0; i < messages->Count(); ++i)
            texts << messages->GetItems(i).PlainText();
    return texts;
}

TEST(SimpleTextFields, EachHasItsOptionsAndDefault)
{
    struct Case
    {
        const char* name;
        TTextorElement* field;
        TElementOptions elementOptions;
        TVisualOptions listOptions; // of voDropDown and voCaseSensitiveItems
        TTextorBehaviour behaviour;
        TTextorCharOptions chars;
        const char* defaultText;
    };
    TFieldHostScheme s;
    TElement_FieldHost& host = s.Host();
    const Case cases[] = {
        {"number", host.number, eoInOwnerKnot, 0, tbIdentifierWords | tbFieldFrame | tbMaxWidth240,
         66, ""},
        {"font name", host.font, eoInOwnerKnot, voDropDown,
         tbIdentifierWords | tbFieldFrame | tbMaxWidth480, 49231, ""},
        {"encoding", host.encoding, eoInOwnerKnot, voDropDown | voCaseSensitiveItems,
         tbIdentifierWords | tbFieldFrame | tbMaxWidth240, 79, "UTF8"},
        {"date-time mask", host.mask, 0, voDropDown | voCaseSensitiveItems,
         tbIdentifierWords | tbMaxWidth240, 79, ""},
        {"colour element", host.plainColor, 0, voDropDown | voCaseSensitiveItems,
         tbIdentifierWords | tbMaxWidth240, 67, ""},
        {"colour field", host.color, eoInOwnerKnot, voDropDown | voCaseSensitiveItems,
         tbIdentifierWords | tbFieldFrame | tbMaxWidth240, 67, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTextorElement& field = *c.field;
        // The eoPart bit is masked out, so the table leaves open whether a field has it; the
        // remaining options must match exactly.
        EXPECT_EQ(field.Options() & ~eoPart, c.elementOptions);
        // Only the two list bits are compared. Other visual options may be set without failing the
        // case.
        EXPECT_EQ(field.VisualOptions() & (voDropDown | voCaseSensitiveItems), c.listOptions);
        EXPECT_EQ(field.Behaviour(), c.behaviour);
        EXPECT_EQ(field.CharOptions(), c.chars);
        EXPECT_EQ(field.DefaultText(), QLatin1String(c.defaultText));
        EXPECT_EQ(field.Text(), QLatin1String(c.defaultText));
        EXPECT_TRUE(field.IsDefault());
    }
}

TEST(SimpleTextFields, StoreTheirValueInTheOwnersKnotAndNothingAtTheDefault)
{
    TFieldHostScheme s;
    // With all fields at their defaults only the format version is written; even the encoding,
    // which reads "UTF8", leaves no attribute.
    EXPECT_EQ(s.Saved().toStdString(), "<FieldHost FormatVersion=\"1.2\"/>\r\n");

    // Both storage forms are covered: fields with eoInOwnerKnot are attributes of the host, while
    // the mask and the plain colour are child elements with a Value attribute.
    s.Load(QStringLiteral("<FieldHost Number=\"12\" Font=\"serif\" Encoding=\"Unicode\" "
                          "Color=\"Red\"><Mask Value=\"dd.mm.yy\"/>"
                          "<PlainColor Value=\"#00FF7f\"/></FieldHost>"));
    TElement_FieldHost& host = s.Host();
    EXPECT_EQ(host.number->Text(), u"12");
    EXPECT_EQ(host.number->AsInteger(), 12);
    EXPECT_EQ(host.font->Text(), u"serif");
    EXPECT_EQ(host.encoding->Text(), u"Unicode");
    EXPECT_EQ(host.color->Text(), u"Red");
    EXPECT_EQ(host.mask->Text(), u"dd.mm.yy");
    EXPECT_EQ(host.plainColor->Text(), u"#00FF7f");
    const QString saved = s.Saved();
    // Each part is searched for separately, so the order of attributes and children in the saved
    // text is not fixed here. The mixed case of "#00FF7f" must survive the round trip.
    for (const char* expected :
         {"Number=\"12\"", "Font=\"serif\"", "Encoding=\"Unicode\"", "Color=\"Red\"",
          "<Mask Value=\"dd.mm.yy\"/>", "<PlainColor Value=\"#00FF7f\"/>"})
        EXPECT_TRUE(saved.contains(QLatin1String(expected))) << expected << "\n"
                                                             << saved.toStdString();

    // An encoding set back to "UTF8" is at its default again; absent, it reads so.
    host.encoding->SetValue(QStringLiteral("UTF8"));
    EXPECT_FALSE(s.Saved().contains(u"Encoding"));
    // Loading into the scheme that already holds values must also clear those the new text omits:
    // the number was "12" and reads empty afterwards.
    s.Load(QStringLiteral("<FieldHost/>"));
    EXPECT_EQ(host.encoding->Text(), u"UTF8");
    EXPECT_EQ(host.number->Text(), QString());
}

TEST(SimpleTextFields, ValidateWithTheirOwnMessages)
{
    // The first installed family, or "serif" if none is reported. Its upper-case form below shows
    // that the lookup ignores case.
    const QString someFamily = QFontDatabase::families().value(0, QStringLiteral("serif"));
    struct Case
    {
        const char* name;
        TTextorElement* field;
        QString text;
        QStringList messages;
        // The fields' own checks report invalid values; the character rules, errors.
        TMessageLevel level = TMessageLevel::Invalid;
    };
    TFieldHostScheme s;
    TElement_FieldHost& host = s.Host();
    // A font text is split at commas and each part is checked by itself: "NoSuchFontXyz,serif,Nope
    // Either" gives two messages in the order of the text and none for "serif".
    const Case cases[] = {
        {"a font list", host.font, QStringLiteral("serif,sans-serif"), {}},
        {"an installed family in another case", host.font, someFamily.toUpper(), {}},
        {"items are not trimmed",
         host.font,
         QStringLiteral("serif, sans-serif"),
         {QStringLiteral("Font \" sans-serif\" not found in\u00A0the system")}},
        {"each unknown item",
         host.font,
         QStringLiteral("NoSuchFontXyz,serif,Nope Either"),
         {QStringLiteral("Font \"NoSuchFontXyz\" not found in\u00A0the system"),
          QStringLiteral("Font \"Nope Either\" not found in\u00A0the system")}},
        {"the Default entry is no font",
         host.font,
         QStringLiteral("Default"),
         {QStringLiteral("Font \"Default\" not found in\u00A0the system")}},
        {"an empty font", host.font, QString(), {}},
        {"an encoding in any case", host.encoding, QStringLiteral("bigendianunicode"), {}},
        {"an unknown encoding",
         host.encoding,
         QStringLiteral("UTF-16"),
         {QStringLiteral("The value must be\u00A0selected from the list")}},
        {"an empty encoding is not checked", host.encoding, QString(), {}},
        {"a number", host.number, QStringLiteral("-12.5"), {}},
        {"letters in a number",
         host.number,
         QStringLiteral("12px"),
         {QStringLiteral("Letters are not allowed")},
         TMessageLevel::Error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases on the same field run one after another, so a valid text that follows an invalid
        // one also shows that the old messages go away.
        c.field->SetValue(c.text);
        EXPECT_EQ(MessageTexts(*c.field), c.messages);
        // The level is compared only where messages exist; the null check comes first in the
        // condition, so Messages() is not called for a field without them.
        for (int i = 0; c.field->MessagesIfAny() && i < c.field->Messages().Count(); ++i)
            EXPECT_EQ(c.field->Messages().GetItems(i).level, c.level);
    }
}

TEST(SimpleTextFields, ListTheirProposalsAndPreselectTheMatch)
{
    struct Case
    {
        const char* name;
        TTextorElement* field;
        QString text;
        QStringList firstEntries;
        qsizetype count; // -1: not fixed
        QString preselected;
    };
    TFieldHostScheme s;
    s.Show();
    TElement_FieldHost& host = s.Host();
    // The list stays complete whatever the text is, and the text only moves the selection: "UTF"
    // begins both UTF7 and UTF8, and the earlier one wins. Without a match the first entry, ASCII,
    // is selected.
    const QStringList encodings{"ASCII", "BigEndianUnicode", "Unicode", "UTF7", "UTF8"};
    const Case cases[] = {
        {"encodings, exact", host.encoding, QStringLiteral("Unicode"), encodings, 5,
         QStringLiteral("Unicode")},
        {"encodings, by prefix", host.encoding, QStringLiteral("UTF"), encodings, 5,
         QStringLiteral("UTF7")},
        // Case-sensitive items: "utf" shares no beginning with any name.
        {"encodings match case", host.encoding, QStringLiteral("utf"), encodings, 5,
         QStringLiteral("ASCII")},
        {"masks", host.mask, QStringLiteral("dd.mm.yyyy"), TCustomDateTimeMaskElement::Masks(), 9,
         QStringLiteral("dd.mm.yyyy")},
        {"fonts", host.font, QStringLiteral("sans-s"), {}, -1, QStringLiteral("sans-serif")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.field->SetValue(c.text);
        c.field->OpenDropDown();
        const TDropDownList* list = c.field->DropDownList();
        ASSERT_NE(list, nullptr);
        const QStringList captions = Captions(*list);
        // The number of fonts depends on the machine, so that case has -1 here. Its firstEntries
        // is empty too, which makes the next comparison hold for any list.
        if (c.count >= 0) {
            EXPECT_EQ(captions.size(), c.count);
        }
        EXPECT_EQ(captions.mid(0, c.firstEntries.size()), c.firstEntries);
        ASSERT_NE(list->Selected(), nullptr);
        EXPECT_EQ(list->Selected()->Caption(), c.preselected);
    }
    // The fonts are the installed families and the two generic ones, sorted
    // ignoring case, without "Default".
    const QStringList fonts = Captions(*host.font->DropDownList());
    // This reads the list opened by the last case of the loop, so the font case must stay in the
    // table.
    EXPECT_EQ(fonts, SystemFontList());
    // A family that differs only in case from a generic name stands for it.
    EXPECT_TRUE(fonts.contains(u"serif", Qt::CaseInsensitive));
    EXPECT_TRUE(fonts.contains(u"sans-serif", Qt::CaseInsensitive));
    EXPECT_FALSE(fonts.contains(u"Default"));
    // The comparison is strict, so besides a wrong order it also rejects two entries that differ
    // only in case.
    for (qsizetype i = 1; i < fonts.size(); ++i)
        EXPECT_LT(QString::compare(fonts[i - 1], fonts[i], Qt::CaseInsensitive), 0) << i;
}

TEST(SimpleTextFields, ANewFontNameFieldOpensItsListWhenFocused)
{
    // Each pass builds its own scheme, so the field is new and unfocused again when the other
    // setting is tried.
    for (const bool setting : {true, false}) {
        SCOPED_TRACE(setting ? "DropDownOnFocusNew on" : "off");
        TFieldHostScheme s;
        s.settings.DropDownOnFocusNew().SetValue(setting);
        s.Show();
        TFontNameField& field = *s.Host().font;
        field.FocusFirst();
        // Without this check the pass with the setting off would succeed even if the focus had
        // never reached the field.
        ASSERT_TRUE(field.IsFocused());
        EXPECT_EQ(s.sheet->DropDown() != nullptr, setting);
        if (setting) {
            EXPECT_EQ(s.sheet->DropDown(), field.DropDownList());
        }
    }
}

TEST(SimpleTextFields, ChoosingAProposalIsOneUndoableEdit)
{
    TFieldHostScheme s;
    s.Show();
    TEncodingField& field = *s.Host().encoding;
    field.OpenDropDown();
    TDropDownList* list = field.DropDownList();
    // Index 2 is "Unicode", after "ASCII" and "BigEndianUnicode". Select only marks the entry; the
    // value is checked after Choose.
    list->Select(list->VisibleEntries().at(2));
    list->Choose();
    EXPECT_EQ(field.Text(), u"Unicode");
    EXPECT_TRUE(s.Saved().contains(u"Encoding=\"Unicode\""));
    // A single Undo must lead straight back to the default "UTF8", so the choice may not be
    // recorded as several steps.
    s.undo.Undo();
    EXPECT_EQ(field.Text(), u"UTF8");
    s.undo.Redo();
    EXPECT_EQ(field.Text(), u"Unicode");
}

TEST(SimpleTextFields, EncodingOfAFieldFollowsItsName)
{
    struct Case
    {
        const char* text;
        TFieldEncoding encoding;
    } cases[] = {
        {"ASCII", TFieldEncoding::Ansi},      {"bigendianunicode", TFieldEncoding::Utf16BE},
        {"UNICODE", TFieldEncoding::Utf16LE}, {"utf7", TFieldEncoding::Utf7},
        {"UTF8", TFieldEncoding::Utf8},       {"", TFieldEncoding::Utf8},
        {"Latin-1", TFieldEncoding::Utf8},
    };
    TFieldHostScheme s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        s.Host().encoding->SetValue(QString::fromLatin1(c.text));
        // Names match in any case, and "Unicode" means the little-endian form of UTF-16. An empty
        // or unknown name, such as "Latin-1", falls back to UTF-8.
        EXPECT_EQ(EncodingOf(*s.Host().encoding), c.encoding);
    }
}

TEST(SimpleTextFields, ANewDateTimeMaskStartsWithDateAndTime)
{
    TFieldHostScheme s;
    TTestDateTimeMask& mask = *s.Host().mask;
    EXPECT_EQ(mask.Text(), QString()) << "only a new element gets the mask";
    // The starting mask comes from this call and not from construction, so a host that is merely
    // created or loaded keeps an empty mask.
    mask.InitializeNew();
    EXPECT_EQ(mask.Text(), u"yyyy.mm.dd hh:nn:ss");
    // One-digit values show the padding: month 3 becomes "03" and hour 7 becomes "07". They also
    // tell "mm", the month, from "nn", the minutes, here "08".
    const QDateTime moment(QDate(2024, 3, 5), QTime(7, 8, 9));
    EXPECT_EQ(mask.FormatDateTime(moment), u"2024.03.05 07:08:09");
}

} // namespace
