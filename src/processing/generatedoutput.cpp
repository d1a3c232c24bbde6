/*
 * Turns the names and texts of generated output into paths and bytes. GeneratedFileIn joins a
 * relative name to a folder and returns the result only when IsInsideFolder, which compares
 * cleaned copies of both paths, agrees. NormalizeOutputPath shortens a path by its text alone,
 * without looking at the disk. EncodeGeneratedText chooses the encoding; UTF-7 is built here, the
 * others come from EncodeMarkupText.
 */
#include "processing/generatedoutput.h"

#include "markup/pathutils.h"
#include "markup/textencoding.h"

#include <QDir>

namespace {

// One separator, no "." or ".." parts, no trailing separator; a server root
// keeps its two leading separators.
QString CleanedPath(const QString& path)
{
    QString unified = path;
    unified.replace(u'\\', u'/');
    const bool server = unified.startsWith(QStringLiteral("//"));
    QString cleaned = QDir::cleanPath(unified);
    if (server && !cleaned.startsWith(QStringLiteral("//")))
        cleaned.prepend(u'/');
    return cleaned;
}

// RFC 2152 with the directly encoded set only (the optional characters are
// shifted too, as the strictest readers expect); a shifted run always ends
// with "-".
QByteArray EncodeUtf7(QStringView text)
{
    static const char kBase64[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto isDirect = [](char16_t ch) {
        return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') ||
               (ch >= u'0' && ch <= u'9') || QStringView(u"'(),-./:? \t\r\n").contains(QChar(ch));
    };
    QByteArray bytes;
    qsizetype i = 0;
    while (i < text.size()) {
        const char16_t ch = text[i].unicode();
        if (isDirect(ch)) {
            bytes += char(ch);
            ++i;
        } else if (ch == u'+') {
            bytes += "+-";
            ++i;
        } else {
            bytes += '+';
            quint32 bits = 0;
            int count = 0;
            while (i < text.size() && !isDirect(text[i].unicode()) && text[i] != u'+') {
                // At most 4 bits are left over from the unit before, so 20 bits are in use at
                // most; older ones shifted out at the top are already written.
                bits = (bits << 16) | text[i].unicode();
                count += 16;
                while (count >= 6) {
                    count -= 6;
                    bytes += kBase64[(bits >> count) & 0x3F];
                }
                ++i;
            }
            // Fills the last group with zero bits. U+00E9 gives the groups 0 and 14 with 1001 left
            // over, which becomes 100100, or 36: the run reads "+AOk-".
            if (count > 0)
                bytes += kBase64[(bits << (6 - count)) & 0x3F];
            bytes += '-';
        }
    }
    return bytes;
}

} // namespace

QString NormalizeOutputPath(QStringView text)
{
    // Separators stay as they were written: the text may name a folder of
    // another system.
    QString path;
    path.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Starting at the third character keeps a leading pair of separators, as in a server path.
        const bool doubled = i > 1 && IsPathSeparator(text[i]) && IsPathSeparator(text[i - 1]);
        if (!doubled)
            path += text[i];
    }
    // A path that starts with a dot is relative to a place unknown here, so its ".." parts stay.
    if (path.startsWith(u'.'))
        return path;
    for (qsizetype i = 0; i + 3 < path.size() + 1;) {
        const bool up = IsPathSeparator(path[i]) && i + 3 < path.size() && path[i + 1] == u'.' &&
                        path[i + 2] == u'.' && IsPathSeparator(path[i + 3]);
        if (!up) {
            ++i;
            continue;
        }
        qsizetype start = i;
        while (start > 0 && !IsPathSeparator(path[start - 1]))
            --start;
        const QStringView folder = QStringView(path).mid(start, i - start);
        if (folder.isEmpty() || folder.endsWith(u':') || folder == u"..") {
            // Nothing to climb out of above a root: the ".." alone goes.
            path.remove(i + 1, 3);
            continue;
        }
        // In "a/b/../c" i is 3 and start is 2: five characters go and "a/c" is left. Stepping back
        // to the separator before the removed folder lets a second ".." right behind climb
        // further, so "a/b/../../c" ends as "c".
        path.remove(start, i + 4 - start);
        i = start > 0 ? start - 1 : 0;
    }
    return path;
}

QString GeneratedFileIn(const QString& folder, QStringView name)
{
    if (name.isEmpty() || folder.isEmpty() || IsAbsolutePath(name) || IsPathSeparator(name[0]))
        return QString();
    const QStringList parts = SplitPath(name);
    if (parts.isEmpty())
        return QString();
    // A ".." part is refused even where the path would end up inside the folder again, and a colon
    // anywhere in a part is refused as well.
    for (const QString& part : parts)
        if (part == QStringLiteral("..") || part.contains(u':'))
            return QString();
    const QString path = ExpandPath(folder, name);
    return IsInsideFolder(folder, path) ? path : QString();
}

bool IsInsideFolder(const QString& folder, const QString& path)
{
    const QString base = CleanedPath(folder);
    const QString target = CleanedPath(path);
    if (base.isEmpty() || target.size() <= base.size())
        return false;
    // The closing separator keeps "/out2/a" from counting as inside "/out". A root such as "/"
    // already has one.
    const QString prefix = base.endsWith(u'/') ? base : base + u'/';
    if (!SameFileName(QStringView(target).left(prefix.size()), prefix))
        return false;
    return !target.mid(prefix.size()).isEmpty();
}

QByteArray EncodeGeneratedText(QStringView text, TFieldEncoding encoding)
{
    switch (encoding) {
    case TFieldEncoding::Ansi:
        return EncodeMarkupText(text, TTextEncoding::Ansi);
    case TFieldEncoding::Utf16BE:
        return EncodeMarkupText(text, TTextEncoding::Utf16BE);
    case TFieldEncoding::Utf16LE:
        return EncodeMarkupText(text, TTextEncoding::Utf16LE);
    case TFieldEncoding::Utf7:
        return EncodeUtf7(text);
    case TFieldEncoding::Utf8:
        break;
    }
    // Reached for Utf8, and for a value that matches none of the cases.
    return EncodeMarkupText(text, TTextEncoding::Utf8);
}
