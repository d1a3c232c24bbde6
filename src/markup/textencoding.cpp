/*
 * Converts markup between file bytes and UTF-16 text. Decoding goes by the byte order mark;
 * without one it tries strict UTF-8 and falls back to Windows-1252. Encoding writes UTF-8 or
 * UTF-16, putting a mark in front for three of the choices. Marks are cut off and added by hand,
 * so the Qt converters are given only the content.
 */
#include "markup/textencoding.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; its five unassigned codes
// map to the C1 controls of the same value, as Windows itself does.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool StartsWith(const QByteArray& bytes, std::initializer_list<unsigned char> mark)
{
    // Keeps the index below in range; an empty or very short file simply has no mark.
    if (bytes.size() < qsizetype(mark.size()))
        return false;
    qsizetype i = 0;
    for (unsigned char c : mark)
        if (static_cast<unsigned char>(bytes[i++]) != c)
            return false;
    return true;
}

QString Decode(QStringConverter::Encoding encoding, QByteArrayView bytes, bool* failed = nullptr)
{
    // An initial U+FEFF after the mark we skipped is content, not a second mark.
    QStringDecoder decoder(encoding, QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    // The error state is known only once decode has run. Callers that pass no pointer, as the
    // marked branches do, keep whatever text came out.
    if (failed)
        *failed = decoder.hasError();
    return text;
}

QByteArray Encode(QStringConverter::Encoding encoding, QStringView text)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::ConvertInitialBom);
    return encoder.encode(text);
}

} // namespace

QString DecodeWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (char byte : bytes) {
        // Where char is signed, 0xE9 would be negative and miss the range test. As unsigned, 0x80
        // takes entry 0, U+20AC, while 0xE9 lies outside the table and becomes U+00E9.
        const auto c = static_cast<unsigned char>(byte);
        *out++ = (c >= 0x80 && c < 0xA0) ? QChar(kWindows1252High[c - 0x80]) : QChar(c);
    }
    return text;
}

QString DecodeMarkupBytes(const QByteArray& bytes)
{
    if (StartsWith(bytes, {0xEF, 0xBB, 0xBF}))
        return Decode(QStringConverter::Utf8, QByteArrayView(bytes).sliced(3));
    if (StartsWith(bytes, {0xFF, 0xFE}))
        return Decode(QStringConverter::Utf16LE, QByteArrayView(bytes).sliced(2));
    if (StartsWith(bytes, {0xFE, 0xFF}))
        return Decode(QStringConverter::Utf16BE, QByteArrayView(bytes).sliced(2));
    bool invalidUtf8 = false;
    QString text = Decode(QStringConverter::Utf8, bytes, &invalidUtf8);
    // One invalid sequence makes the whole content be read again as Windows-1252, which cannot
    // fail because each byte has a character. The bytes C3 A9 pass as UTF-8 "é"; a lone E9 between
    // ASCII letters fails and becomes "é" here.
    return invalidUtf8 ? DecodeWindows1252(bytes) : text;
}

QByteArray EncodeMarkupText(QStringView text, TTextEncoding encoding)
{
    switch (encoding) {
    case TTextEncoding::Utf8:
        return QByteArray("\xEF\xBB\xBF") + Encode(QStringConverter::Utf8, text);
    case TTextEncoding::Utf16LE:
        return QByteArray("\xFF\xFE") + Encode(QStringConverter::Utf16LE, text);
    case TTextEncoding::Utf16BE:
        return QByteArray("\xFE\xFF") + Encode(QStringConverter::Utf16BE, text);
    case TTextEncoding::Ansi:
    case TTextEncoding::Utf8NoBom:
        break;
    }
    return Encode(QStringConverter::Utf8, text);
}

std::optional<TTextEncoding> TextEncodingFromName(QStringView name)
{
    struct Entry
    {
        const char16_t* name;
        TTextEncoding encoding;
    };
    static constexpr Entry kNames[] = {{u"utf8", TTextEncoding::Utf8},
                                       {u"utf8-nobom", TTextEncoding::Utf8NoBom},
                                       {u"utf16le", TTextEncoding::Utf16LE},
                                       {u"utf16be", TTextEncoding::Utf16BE},
                                       {u"ansi", TTextEncoding::Ansi}};
    // The match is exact, letter case included: "UTF8" gives nullopt.
    for (const Entry& entry : kNames)
        if (name == QStringView(entry.name))
            return entry.encoding;
    return std::nullopt;
}
