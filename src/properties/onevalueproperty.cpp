/*
 * Loads, saves and copies properties that hold one value in the attribute "Value".
 * TOneValueProperty handles the knot and any member properties, while the concrete kinds supply
 * the conversion in ReadValue and WriteValue. Reading goes through StoreValue and announces
 * nothing; assigning goes through SetValue, which announces a real change. SaveTo leaves out a
 * value that counts as default, which works because TProperty::LoadFrom resets a property whose
 * knot is missing.
 */
#include "properties/onevalueproperty.h"

#include "markup/knot.h"

namespace {

const QString kValueAttribute = QStringLiteral("Value");

// The empty text is no line at all; otherwise every line break (CR LF, LF or CR)
// separates two lines, so a list ending in an empty line survives a round trip.
QStringList SplitLines(const QString& text)
{
    QStringList lines;
    if (text.isEmpty())
        return lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        // CR LF is one break, so its LF is skipped; otherwise "a\r\nb" would give an empty line
        // between "a" and "b".
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    // The rest after the last break is added even when empty: "a\n" gives "a" and "".
    lines.append(text.mid(start));
    return lines;
}

int FirstEmptyChoice(const QStringList& choices)
{
    // Qt compares a null and an empty string as equal, so this finds any empty choice. Without
    // one, index 0 is used.
    const qsizetype index = choices.indexOf(QString());
    return index < 0 ? 0 : int(index);
}

} // namespace

// --- TOneValueProperty ------------------------------------------------------

void TOneValueProperty::LoadFromKnot(TKnot& knot)
{
    ReadValue(knot, kValueAttribute);
    // A bare value is no group: reading it is not a change to announce.
    if (HasChildren())
        TProperty::LoadFromKnot(knot);
}

void TOneValueProperty::SaveToKnot(TKnot& knot) const
{
    WriteValue(knot, kValueAttribute);
    TProperty::SaveToKnot(knot);
}

void TOneValueProperty::SaveTo(TKnot& parentKnot) const
{
    // A knot left from an earlier save into the same tree would otherwise keep a
    // value the property no longer has, or a second "Value" beside the new one.
    if (TKnot* stale = parentKnot.FindKnot(Name()))
        delete stale;
    if (!IsDefault())
        SaveToKnot(*parentKnot.GetKnot(Name()));
}

void TOneValueProperty::Assign(const TProperty& source)
{
    // For a bare value this is all that runs, so assigning an equal value stays silent: SetValue
    // returns before Changed.
    AssignValue(source);
    if (HasChildren())
        TProperty::Assign(source);
}

// --- TBooleanProperty -------------------------------------------------------

TBooleanProperty::TBooleanProperty(TProperty* parent, QString name, bool defaultValue)
    : TValueProperty(parent, std::move(name), defaultValue, defaultValue)
{
}

void TBooleanProperty::ReadValue(TKnot& knot, QStringView attribute)
{
    StoreValue(knot.ReadBool(attribute, DefaultValue()));
}

void TBooleanProperty::WriteValue(TKnot& knot, const QString& attribute) const
{
    knot.WriteBool(attribute, Value());
}

// --- TIntegerProperty -------------------------------------------------------

TIntegerProperty::TIntegerProperty(TProperty* parent, QString name, int defaultValue, int minimum,
                                   int maximum, TOutOfRangeRead outOfRange)
    : TValueProperty(parent, std::move(name), defaultValue, defaultValue), m_minimum(minimum),
      m_maximum(maximum), m_outOfRange(outOfRange)
{
    Q_ASSERT(minimum <= maximum);
}

int TIntegerProperty::Normalized(const int& value) const
{
    // The constructor's default bounds are both 0, so a property created without bounds takes any
    // integer.
    if (m_minimum == m_maximum)
        return value;
    if (value < m_minimum)
        return m_minimum;
    if (value > m_maximum)
        return m_maximum;
    return value;
}

void TIntegerProperty::ReadValue(TKnot& knot, QStringView attribute)
{
    // With the range 1 to 10 and the default 5, a stored 12 becomes 10 here, while the other
    // branch gives 5. The default used for a missing value passes through Normalized too.
    if (m_outOfRange == TOutOfRangeRead::Clamps)
        StoreValue(Normalized(knot.ReadInteger(attribute, DefaultValue())));
    else
        StoreValue(knot.ReadInteger(attribute, DefaultValue(), m_minimum, m_maximum));
}

void TIntegerProperty::WriteValue(TKnot& knot, const QString& attribute) const
{
    knot.WriteInteger(attribute, Value());
}

// --- TStringProperty --------------------------------------------------------

TStringProperty::TStringProperty(TProperty* parent, QString name, QString defaultValue)
    : TValueProperty(parent, std::move(name), defaultValue, defaultValue)
{
}

void TStringProperty::ReadValue(TKnot& knot, QStringView attribute)
{
    StoreValue(knot.ReadString(attribute, DefaultValue()));
}

void TStringProperty::WriteValue(TKnot& knot, const QString& attribute) const
{
    knot.WriteString(attribute, Value());
}

// --- TStringListProperty ----------------------------------------------------

TStringListProperty::TStringListProperty(TProperty* parent, QString name, QStringList startValue)
    : TValueProperty(parent, std::move(name), QStringList(), std::move(startValue))
{
}

void TStringListProperty::ReadValue(TKnot& knot, QStringView attribute)
{
    // An empty text gives the empty list, which is this kind's default whatever the starting value
    // was.
    StoreValue(SplitLines(knot.ReadString(attribute)));
}

void TStringListProperty::WriteValue(TKnot& knot, const QString& attribute) const
{
    // SplitLines takes each CR LF as one break, so the list "a", "" is written as "a" with one
    // break after it and is read back as two lines.
    knot.WriteString(attribute, Value().join(QStringLiteral("\r\n")));
}

// --- TEnumProperty ----------------------------------------------------------

TEnumProperty::TEnumProperty(TProperty* parent, QString name, QStringList choices)
    : TValueProperty(parent, std::move(name), FirstEmptyChoice(choices), FirstEmptyChoice(choices)),
      m_choices(std::move(choices))
{
}

bool TEnumProperty::IsDefault() const
{
    // The text decides, not the index. For choices without an empty text, such as "a" and "b", no
    // choice counts as default, so even index 0 is written.
    return Text().isEmpty();
}

int TEnumProperty::Normalized(const int& value) const
{
    // For an empty list last is -1 and every value ends as 0. With three choices, 7 becomes 2 and
    // -1 becomes 0.
    const int last = int(m_choices.size()) - 1;
    if (value > last)
        return last < 0 ? 0 : last;
    return value < 0 ? 0 : value;
}

void TEnumProperty::ReadValue(TKnot& knot, QStringView attribute)
{
    const QString text = knot.ReadString(attribute);
    // Kept when the stored text is empty or matches no choice, so an unknown word reads as the
    // default.
    int value = DefaultValue();
    if (!text.isEmpty()) {
        for (qsizetype i = 0; i < m_choices.size(); ++i) {
            // The first match wins when two choices differ only in letter case.
            if (m_choices.at(i).compare(text, Qt::CaseInsensitive) == 0) {
                value = int(i);
                break;
            }
        }
    }
    StoreValue(value);
}

void TEnumProperty::WriteValue(TKnot& knot, const QString& attribute) const
{
    // Storing the text instead of the index keeps saved values valid when the order of the choices
    // changes.
    knot.WriteString(attribute, Text());
}
