/*
 * Sets up the one-line value fields and holds the fixed lists behind them: fonts, encoding names
 * and date-time masks. A field sets its options in its constructor, offers its list in
 * FillDropDown and, for fonts and encodings, checks the text against the same list in CheckValue.
 * The lists are function-local statics built on first use and shared by all fields. An invalid
 * text is reported as a message linked to the element, not corrected.
 */
#include "library/textfields.h"

#include "elements/dropdown.h"
#include "elements/elementclass.h"
#include "elements/messagetext.h"
#include "foundation/localization.h"
#include "library/datetimeformat.h"

#include <QFontDatabase>
#include <QSet>

#include <algorithm>

namespace {

// Appends in the order given, so a list has to arrive already in the order the user should see.
void AddEntries(TDropDownItem& root, const QStringList& captions)
{
    for (const QString& caption : captions)
        root.List()->AddEntry(nullptr, -1, caption);
}

struct TFontList
{
    // The sorted list keeps the spelling for display, the set holds the case-folded names for
    // lookup. The set is filled from the finished list, so both know the same fonts.
    QStringList sorted;
    QSet<QString> folded;
};

const TFontList& Fonts()
{
    // Fonts installed later are not noticed until the program restarts. QFontDatabase needs a
    // QGuiApplication, so the first call must come after that exists.
    static const TFontList fonts = [] {
        TFontList list;
        for (const QString& family : QFontDatabase::families())
            if (family != u"Default")
                list.sorted.append(family);
        // Added before sorting, so that the generic names take their alphabetical place and go
        // through the removal of duplicates too.
        list.sorted << QStringLiteral("serif") << QStringLiteral("sans-serif");
        std::stable_sort(list.sorted.begin(), list.sorted.end(),
                         [](const QString& a, const QString& b) {
                             return QString::compare(a, b, Qt::CaseInsensitive) < 0;
                         });
        // std::unique drops only neighbours, so it relies on the sort having used the same
        // case-blind comparison. Of "Serif" from the system and the added "serif" the first stays,
        // because the sort is stable.
        list.sorted.erase(std::unique(list.sorted.begin(), list.sorted.end(),
                                      [](const QString& a, const QString& b) {
                                          return QString::compare(a, b, Qt::CaseInsensitive) == 0;
                                      }),
                          list.sorted.end());
        for (const QString& family : list.sorted)
            list.folded.insert(family.toCaseFolded());
        return list;
    }();
    return fonts;
}

} // namespace

// --- TNumberField ----------------------------------------------------------------------------

TESSEL_CONCRETE_ELEMENT_CLASS(TNumberField, TTextorElement)

TNumberField::TNumberField(TScheme* scheme) : TTextorElement(scheme)
{
    SetOptions(Options() | eoInOwnerKnot);
    SetCharOptions(tcoNumberText);
    SetBehaviour(tbIdentifierWords | tbFieldFrame | tbMaxWidth240);
}

// --- TFontNameField --------------------------------------------------------------------------

const QStringList& SystemFontList()
{
    return Fonts().sorted;
}

bool IsSystemFontName(QStringView name)
{
    // Must fold exactly as Fonts does when it fills the set. Only case is evened out; spaces
    // count.
    return Fonts().folded.contains(name.toString().toCaseFolded());
}

TESSEL_CONCRETE_ELEMENT_CLASS(TFontNameField, TTextorElement)

TFontNameField::TFontNameField(TScheme* scheme) : TTextorElement(scheme)
{
    SetOptions(Options() | eoInOwnerKnot);
    SetVisualOptions(VisualOptions() | voDropDown);
    SetCharOptions(tcoTrimmedLine);
    SetBehaviour(tbIdentifierWords | tbFieldFrame | tbMaxWidth480);
}

TDropDownItem* TFontNameField::FillDropDown(TDropDownItem& root)
{
    // The fonts go in first; whatever the base class adds comes after them.
    AddEntries(root, SystemFontList());
    return TTextorElement::FillDropDown(root);
}

void TFontNameField::CheckValue()
{
    TTextorElement::CheckValue();
    // The items stand exactly as typed: " serif" is no font, so the space that
    // breaks the list when it is used shows here.
    const QString id = QString::number(ID());
    // "serif,Foo" is checked as "serif" and "Foo", with one message for each unknown item. Empty
    // parts are kept: an empty text gives one empty item, and a trailing comma adds another.
    for (const QString& item : Text().split(u',')) {
        if (!IsSystemFontName(item))
            Messages().AddElementLink(TMessageLevel::Invalid,
                                      FormatString(2600, {QuoteForMessage(item)}), id);
    }
}

// --- TEncodingField --------------------------------------------------------------------------

const QStringList& EncodingNames()
{
    // The order is bound to TFieldEncoding, because EncodingFromName casts the index to that type.
    // A new name needs an enumerator at the same place.
    static const QStringList names{QStringLiteral("ASCII"), QStringLiteral("BigEndianUnicode"),
                                   QStringLiteral("Unicode"), QStringLiteral("UTF7"),
                                   QStringLiteral("UTF8")};
    return names;
}

namespace {

// The place of the name in EncodingNames, or -1. The whole name must match apart from case, so
// "utf-8" is not found.
int EncodingIndex(QStringView name)
{
    const QStringList& names = EncodingNames();
    for (int i = 0; i < names.size(); ++i)
        if (name.compare(names[i], Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

TFieldEncoding EncodingFromName(QStringView name)
{
    const int index = EncodingIndex(name);
    // "unicode" is found at index 2 and becomes Utf16LE; "utf-8" is not found and falls back to
    // Utf8.
    return index < 0 ? TFieldEncoding::Utf8 : TFieldEncoding(index);
}

TESSEL_CONCRETE_ELEMENT_CLASS(TEncodingField, TTextorElement)

TEncodingField::TEncodingField(TScheme* scheme) : TTextorElement(scheme)
{
    SetOptions(Options() | eoInOwnerKnot);
    SetVisualOptions(VisualOptions() | voDropDown | voCaseSensitiveItems);
    SetCharOptions(tcoOneLine);
    SetBehaviour(tbIdentifierWords | tbFieldFrame | tbMaxWidth240);
    SetDefaultText(QStringLiteral("UTF8"));
}

TDropDownItem* TEncodingField::FillDropDown(TDropDownItem& root)
{
    AddEntries(root, EncodingNames());
    return TTextorElement::FillDropDown(root);
}

void TEncodingField::CheckValue()
{
    TTextorElement::CheckValue();
    // Asks for the index and not for EncodingFromName, whose fallback would hide an unknown name.
    if (EncodingIndex(Text()) < 0)
        Messages().AddElementLink(TMessageLevel::Invalid, LoadString(2332), QString::number(ID()));
}

TFieldEncoding EncodingOf(const TEncodingField& field)
{
    return EncodingFromName(field.Text());
}

// --- TCustomDateTimeMaskElement --------------------------------------------------------------

TESSEL_ABSTRACT_ELEMENT_CLASS(TCustomDateTimeMaskElement, TTextorElement)

TCustomDateTimeMaskElement::TCustomDateTimeMaskElement(TScheme* scheme) : TTextorElement(scheme)
{
    // Unlike the other fields here, this one sets neither eoInOwnerKnot nor tbFieldFrame.
    SetVisualOptions(VisualOptions() | voDropDown | voCaseSensitiveItems);
    SetCharOptions(tcoOneLine);
    SetBehaviour(tbIdentifierWords | tbMaxWidth240);
}

const QStringList& TCustomDateTimeMaskElement::Masks()
{
    // Three date layouts, each alone, with a short time and with seconds.
    static const QStringList masks{
        QStringLiteral("yyyy.mm.dd"),          QStringLiteral("yyyy.mm.dd hh:nn"),
        QStringLiteral("yyyy.mm.dd hh:nn:ss"), QStringLiteral("dd.mm.yy"),
        QStringLiteral("dd.mm.yy hh:nn"),      QStringLiteral("dd.mm.yy hh:nn:ss"),
        QStringLiteral("dd.mm.yyyy"),          QStringLiteral("dd.mm.yyyy hh:nn"),
        QStringLiteral("dd.mm.yyyy hh:nn:ss"),
    };
    return masks;
}

QString TCustomDateTimeMaskElement::FormatDateTime(const QDateTime& moment) const
{
    return FormatDateTimeMask(Text(), moment);
}

TDropDownItem* TCustomDateTimeMaskElement::FillDropDown(TDropDownItem& root)
{
    AddEntries(root, Masks());
    return TTextorElement::FillDropDown(root);
}

void TCustomDateTimeMaskElement::InitNew(TNotifyParam param)
{
    TTextorElement::InitNew(param);
    // Set after the base class has run, so this replaces any text it may have given. It is the
    // third entry of Masks.
    SetValue(QStringLiteral("yyyy.mm.dd hh:nn:ss"));
}
