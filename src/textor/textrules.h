#pragma once

#include "textor/textoroptions.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

class TTextor;

// One finding of the character rules: a string id and, for the texts that
// have a "%1", its argument, already prepared for a message text.
struct TTextRuleMessage
{
    int stringId = 0;
    QString argument;

    friend bool operator==(const TTextRuleMessage&, const TTextRuleMessage&) = default;
};

// The character rules of a text element applied to a textor's content: the
// messages to report, in the order they are to be reported. Only the
// characters of text portions are looked at (tab and element portions never
// are); with options equal to tcoAnyText nothing is checked at all. The
// element-count rules are not part of this: they need the element tree.
std::vector<TTextRuleMessage> CheckTextCharacters(const TTextor& textor,
                                                  TTextorCharOptions options);

// The numeric value of a text element's text. With tcoPercentSuffix one
// trailing "%" is dropped first. Accepted: optional spaces around an optional
// "+" or "-" and decimal digits; for floats also a "." fraction and an "e"
// exponent (C locale, no thousands separators, no "inf" or "nan"). Empty,
// malformed, out of range or non-finite text gives no value.
std::optional<double> TextToFloat(QStringView text, TTextorCharOptions options);
std::optional<qint32> TextToInteger(QStringView text, TTextorCharOptions options);
