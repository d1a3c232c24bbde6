/*
 * Checks a textor's text against its character options and converts number text to values. The
 * check first scans the text portions character by character, collecting findings, and only then
 * turns them into messages, so a rule broken many times is reported once and the messages keep a
 * fixed order. The rules on the text's first and last portions and on its number form come after
 * that. The number rules call the same converters that return the value, so text they accept also
 * converts under the same options.
 */
#include "textor/textrules.h"

#include "elements/messagetext.h"
#include "textor/textor.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

// String ids of the character messages.
enum TTextRuleString : int {
    trsTextNotAllowed = 2384,
    trsBeginWithLetter = 2387,
    trsLettersNotAllowed = 2388,
    trsOnlyLatinLetters = 2389,
    trsDigitsNotAllowed = 2390,
    trsUnderscoresNotAllowed = 2391,
    trsTabsNotAllowed = 2392,
    trsLineFeedsNotAllowed = 2393,
    trsSpecialCharsNotAllowed = 2394,
    trsFileNameChars = 2395,
    trsPathChars = 2396,
    trsNotAFloat = 2397,
    trsNotAnInteger = 2398,
    trsSpacesNotAllowed = 2399,
    trsNoLeadingSpace = 2400,
    trsNoTrailingSpace = 2401,
};

// The path set lacks slash, backslash and colon, which a path needs between its parts or after a
// drive letter.
constexpr QStringView kFileNameForbidden = u"\"*/:<>?\\|";
constexpr QStringView kPathForbidden = u"\"*<>?|";

bool IsLatinLetter(QChar ch)
{
    return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z');
}

// What the scan of the characters found.
struct TCharacterFindings
{
    bool letter = false;
    bool nonLatinLetter = false;
    bool digit = false;
    bool underscore = false;
    bool space = false;
    bool tab = false;
    bool lineBreak = false;
    bool special = false;
    // The first offending character is kept, so that the message can quote it.
    std::optional<QChar> fileNameChar;
    std::optional<QChar> pathChar;
};

// Adds to found and never clears it, so one object serves the whole text. The two name tests stand
// apart from the chain of character classes: with tcoFileNameChars set and tcoSpecialChars unset,
// a '?' sets both fileNameChar and special.
void ScanCharacter(QChar ch, TTextorCharOptions options, TCharacterFindings& found)
{
    if ((options & tcoFileNameChars) && !found.fileNameChar && kFileNameForbidden.contains(ch))
        found.fileNameChar = ch;
    if ((options & tcoPathChars) && !found.pathChar && kPathForbidden.contains(ch))
        found.pathChar = ch;

    // Tabs and line breaks are flagged whatever the allow bits say: allowed ones become tab
    // portions and paragraph boundaries, so they are not expected inside a text portion.
    if (ch == u'\t') {
        found.tab = true;
    } else if (ch == u'\r' || ch == u'\n') {
        found.lineBreak = true;
    } else if (ch == u' ') {
        found.space |= !(options & tcoSpaces);
    } else if (ch.isDigit()) {
        found.digit |= !(options & tcoDigits);
    } else if (ch == u'_') {
        found.underscore |= !(options & tcoUnderscore);
    } else if (ch.isLetter()) {
        // A letter gives one finding at most. With tcoLetters and tcoLatinOnly, 'é' counts as a
        // letter but sets nonLatinLetter.
        if (!(options & tcoLetters))
            found.letter = true;
        else if ((options & tcoLatinOnly) && !IsLatinLetter(ch))
            found.nonLatinLetter = true;
    } else {
        found.special |= !(options & tcoSpecialChars);
    }
}

// The kind test is what makes the cast valid; a null portion or one of another kind gives nullptr.
const TTextPortion* AsTextPortion(const TPortion* portion)
{
    return portion && portion->Kind() == TPortionKind::Text
               ? static_cast<const TTextPortion*>(portion)
               : nullptr;
}

// The text without surrounding spaces and, with the percent option, without one
// trailing "%" (which may itself be followed or preceded by spaces).
QStringView NumberPart(QStringView text, TTextorCharOptions options)
{
    const auto trimSpaces = [](QStringView part) {
        while (!part.isEmpty() && part.front() == u' ')
            part = part.sliced(1);
        while (!part.isEmpty() && part.back() == u' ')
            part.chop(1);
        return part;
    };
    // With the percent option " 50 % " becomes "50 %", then "50 ", then "50". The sign is
    // optional, but a second one stays and makes the conversion fail.
    text = trimSpaces(text);
    if ((options & tcoPercentSuffix) && text.endsWith(u'%')) {
        text.chop(1);
        text = trimSpaces(text);
    }
    return text;
}

// QChar::isDigit also accepts the digits of other scripts, for which subtracting '0' would not
// give the digit's value.
bool IsAsciiDigit(QChar ch)
{
    return ch >= u'0' && ch <= u'9';
}

// Index past a run of ASCII digits starting at from.
qsizetype SkipDigits(QStringView text, qsizetype from)
{
    while (from < text.size() && IsAsciiDigit(text[from]))
        ++from;
    return from;
}

} // namespace

std::optional<qint32> TextToInteger(QStringView text, TTextorCharOptions options)
{
    const QStringView number = NumberPart(text, options);
    qsizetype at = 0;
    bool negative = false;
    if (at < number.size() && (number[at] == u'+' || number[at] == u'-')) {
        negative = number[at] == u'-';
        ++at;
    }
    // Refuses empty text, a lone sign and anything after the digits, as in "12a", so the loop
    // below meets digits only.
    if (at == number.size() || SkipDigits(number, at) != number.size())
        return std::nullopt;
    // Accumulated negatively, so that the one value without a positive twin fits.
    qint64 value = 0;
    // Testing the range at every digit stops long input well before the 64-bit value could
    // overflow.
    for (; at < number.size(); ++at) {
        value = value * 10 - (number[at].unicode() - u'0');
        if (value < qint64(INT32_MIN))
            return std::nullopt;
    }
    // "2147483648" leaves the loop as -2147483648: with a minus sign that is the smallest qint32,
    // without one it is refused here.
    if (!negative) {
        if (-value > qint64(INT32_MAX))
            return std::nullopt;
        value = -value;
    }
    return qint32(value);
}

std::optional<double> TextToFloat(QStringView text, TTextorCharOptions options)
{
    const QStringView number = NumberPart(text, options);
    // The syntax is checked here, because the converter below also takes
    // "inf", "nan" and hexadecimal forms, which are not numbers to a user.
    qsizetype at = 0;
    if (at < number.size() && (number[at] == u'+' || number[at] == u'-'))
        ++at;
    // Digits on both sides of the point are counted together, so "5." and ".5" pass while "." does
    // not.
    const qsizetype mantissaStart = at;
    at = SkipDigits(number, at);
    qsizetype digits = at - mantissaStart;
    if (at < number.size() && number[at] == u'.') {
        const qsizetype fractionStart = at + 1;
        at = SkipDigits(number, fractionStart);
        digits += at - fractionStart;
    }
    if (digits == 0)
        return std::nullopt;
    if (at < number.size() && (number[at] == u'e' || number[at] == u'E')) {
        ++at;
        if (at < number.size() && (number[at] == u'+' || number[at] == u'-'))
            ++at;
        // An exponent needs a digit of its own: "1e" and "1e+" are refused.
        const qsizetype exponentStart = at;
        at = SkipDigits(number, at);
        if (at == exponentStart)
            return std::nullopt;
    }
    if (at != number.size())
        return std::nullopt;

    // Only ASCII is left, so the Latin-1 form is exact.
    std::string latin = number.toLatin1().toStdString();
    const char* first = latin.data();
    // std::from_chars accepts a leading minus but no plus. Reading the first character is fine, as
    // at least one digit was found above.
    if (*first == '+')
        ++first;
    double value = 0;
    const auto [end, error] = std::from_chars(first, latin.data() + latin.size(), value);
    // A well-formed number can still be out of range for a double: "1e999" comes back as an error.
    if (error != std::errc() || end != latin.data() + latin.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::vector<TTextRuleMessage> CheckTextCharacters(const TTextor& textor, TTextorCharOptions options)
{
    std::vector<TTextRuleMessage> messages;
    // Tests for equality, so all allow bits together with a further rule bit still go through the
    // checks.
    if (options == tcoAnyText)
        return messages;
    const auto report = [&messages](int stringId, QString argument = QString()) {
        messages.push_back(TTextRuleMessage{stringId, std::move(argument)});
    };

    TCharacterFindings found;
    for (const TParagraph* paragraph = textor.FirstParagraph(); paragraph;
         paragraph = paragraph->Next()) {
        for (const TPortion* portion = paragraph->FirstPortion(); portion;
             portion = portion->Next()) {
            const TTextPortion* text = AsTextPortion(portion);
            // An empty text portion holds nothing a user could have typed.
            if (!text || text->Length() == 0)
                continue;
            // Reached only at a non-empty text portion, so a text of embedded elements alone
            // passes. The early return also skips the number rules.
            if (!(options & tcoCharacters)) {
                // No character is allowed at all: one message says everything.
                report(trsTextNotAllowed);
                return messages;
            }
            for (QChar ch : text->Text())
                ScanCharacter(ch, options, found);
        }
    }

    if (found.letter)
        report(trsLettersNotAllowed);
    else if (found.nonLatinLetter)
        report(trsOnlyLatinLetters);
    if (found.digit)
        report(trsDigitsNotAllowed);
    if (found.underscore)
        report(trsUnderscoresNotAllowed);
    if (found.space)
        report(trsSpacesNotAllowed);
    if (found.tab)
        report(trsTabsNotAllowed);
    if (found.lineBreak)
        report(trsLineFeedsNotAllowed);
    if (found.special)
        report(trsSpecialCharsNotAllowed);
    if (found.fileNameChar)
        report(trsFileNameChars, QuoteForMessage(QString(*found.fileNameChar)));
    if (found.pathChar)
        report(trsPathChars, QuoteForMessage(QString(*found.pathChar)));

    // These are nullptr when the text begins or ends with something other than a text portion, and
    // the rules below are then skipped. The textor must have at least one paragraph.
    const TTextPortion* first = AsTextPortion(textor.FirstParagraph()->FirstPortion());
    const TTextPortion* last = AsTextPortion(textor.LastParagraph()->LastPortion());
    if ((options & tcoStartsWithLetter) && first && !first->Text().isEmpty()) {
        const QChar ch = first->Text().front();
        if (!ch.isLetter() && ch != u'_')
            report(trsBeginWithLetter);
    }
    // Without tcoSpaces the scan has already reported any space. When both ends break the rule,
    // only the leading space is reported.
    if ((options & tcoSpaces) && (options & (tcoNoLeadingSpace | tcoNoTrailingSpace))) {
        if ((options & tcoNoLeadingSpace) && first && first->Text().startsWith(u' '))
            report(trsNoLeadingSpace);
        else if ((options & tcoNoTrailingSpace) && last && last->Text().endsWith(u' '))
            report(trsNoTrailingSpace);
    }

    // Empty text is no number either, so it is reported too.
    if (options & tcoFloatValue) {
        const QString text = textor.GetText();
        if (!TextToFloat(text, options))
            report(trsNotAFloat, QuoteForMessage(text));
    } else if (options & tcoIntegerValue) {
        const QString text = textor.GetText();
        if (!TextToInteger(text, options))
            report(trsNotAnInteger, QuoteForMessage(text));
    }
    return messages;
}
