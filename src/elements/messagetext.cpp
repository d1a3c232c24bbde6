/*
 * Prepares text for messages and file names by cutting it and by replacing or dropping single
 * characters. The functions work on UTF-16 code units and answer a new string, leaving the text
 * they are given unchanged.
 */
#include "elements/messagetext.h"

namespace {

constexpr qsizetype kMaxQuotedLength = 200;
constexpr qsizetype kQuotedCutLength = 197;
constexpr qsizetype kMaxFileNameLength = 260;
constexpr char16_t kReplacementChar = u'\uFFFD';

bool IsControl(QChar ch)
{
    return ch.unicode() < 32;
}

bool IsBracket(QChar ch)
{
    return ch == u'[' || ch == u']';
}

// The first length code units, one fewer when the last would be the first half of
// a pair: a lone surrogate cannot be encoded and would come out as garbage.
QStringView CutTo(QStringView text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    // Reading text[length] is in range because shorter texts have already returned. A pair at 196
    // and 197 makes a cut to 197 keep 196 units.
    if (length > 0 && text[length - 1].isHighSurrogate() && text[length].isLowSurrogate())
        --length;
    return text.first(length);
}

} // namespace

QString QuoteForMessage(QStringView text)
{
    QString quoted;
    // A text of 200 units stays whole; one of 201 becomes 197 and three dots, again 200.
    if (text.size() > kMaxQuotedLength)
        quoted = CutTo(text, kQuotedCutLength).toString() + QStringLiteral("...");
    else
        quoted = text.toString();
    // Replaces one unit by one, so the length limit reached above still holds.
    for (QChar& ch : quoted)
        if (IsControl(ch) || IsBracket(ch))
            ch = kReplacementChar;
    return quoted;
}

QString CleanControlChars(QStringView text)
{
    QString cleaned = text.toString();
    for (QChar& ch : cleaned)
        if (IsControl(ch))
            ch = kReplacementChar;
    return cleaned;
}

QString StripBrackets(QStringView text)
{
    QString stripped;
    stripped.reserve(text.size());
    for (QChar ch : text)
        if (!IsBracket(ch))
            stripped += ch;
    return stripped;
}

QString CleanFileName(QStringView text)
{
    static constexpr QStringView kForbidden = u"\"*/:<>?\\|";
    QString cleaned;
    // The cut comes first, so dropped characters count towards the 260: if ten of those are
    // forbidden, 250 remain, however long the text was.
    const QStringView cut = CutTo(text, kMaxFileNameLength);
    cleaned.reserve(cut.size());
    for (QChar ch : cut)
        if (!IsControl(ch) && !kForbidden.contains(ch))
            cleaned += ch;
    return cleaned;
}
