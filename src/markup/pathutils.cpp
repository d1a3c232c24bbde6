#include "markup/pathutils.h"

namespace {

#ifdef Q_OS_WIN
constexpr bool kSlashRootsArePaths = false;
constexpr char16_t kPlatformSeparator = u'\\';
#else
constexpr bool kSlashRootsArePaths = true;
constexpr char16_t kPlatformSeparator = u'/';
#endif

bool HasDrive(QStringView path)
{
    return path.size() >= 2 && path[1] == u':';
}

// "\\server\share". Outside Windows "//x" is an ordinary absolute path, so only
// a leading pair that starts with a backslash names a server there.
bool HasServer(QStringView path)
{
    if (path.size() < 2 || !IsPathSeparator(path[0]) || !IsPathSeparator(path[1]))
        return false;
    return !kSlashRootsArePaths || path[0] == u'\\';
}

// The separator a built result uses, chosen by the root of the path it grows from.
QChar ResultSeparator(QStringView path)
{
    return HasDrive(path) || HasServer(path) ? QChar(u'\\') : QChar(kPlatformSeparator);
}

bool EndsWithSeparator(QStringView path)
{
    return !path.isEmpty() && IsPathSeparator(path.back());
}

// The shape of a path's root: the parts that ".." never removes, and what goes in
// front of the parts when the path is joined again.
struct TPathRoot
{
    qsizetype fixedParts = 0; // the drive "C:" or the server name
    QString prefix;           // "\\" for a server, one separator for "/x" or "\x"
    bool rooted = false;
};

TPathRoot AnalyzeRoot(QStringView path, QChar separator)
{
    TPathRoot root;
    if (HasServer(path)) {
        root.fixedParts = 1;
        root.prefix = QString(2, separator);
        root.rooted = true;
    } else if (HasDrive(path)) {
        root.fixedParts = 1;
        root.rooted = true;
    } else if (!path.isEmpty() && IsPathSeparator(path[0])) {
        root.prefix = QString(separator);
        root.rooted = true;
    }
    return root;
}

// One ".." step on parts: removes the last removable part; above the root there is
// nothing to remove, and a relative path keeps the step so it still climbs.
void ApplyParentStep(QStringList& parts, const TPathRoot& root)
{
    if (parts.size() > root.fixedParts && parts.back() != u"..")
        parts.removeLast();
    else if (!root.rooted)
        parts.append(QStringLiteral(".."));
}

qsizetype NameStart(QStringView path)
{
    for (qsizetype i = path.size(); i > 0; --i) {
        if (IsPathSeparator(path[i - 1]))
            return i;
    }
    return HasDrive(path) ? 2 : 0;
}

} // namespace

QChar PlatformPathSeparator()
{
    return QChar(kPlatformSeparator);
}

bool IsPathSeparator(QChar ch)
{
    return ch == u'\\' || ch == u'/';
}

bool IsAbsolutePath(QStringView path)
{
    if (HasDrive(path) || HasServer(path))
        return true;
    return kSlashRootsArePaths && path.startsWith(u'/');
}

QString ExtractExtNoDot(QStringView fileName)
{
    const QStringView name = fileName.mid(NameStart(fileName));
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1).toString();
}

QString FileNameNoExt(QStringView fileName)
{
    const QStringView name = fileName.mid(NameStart(fileName));
    const qsizetype dot = name.lastIndexOf(u'.');
    return (dot < 0 ? name : name.left(dot)).toString();
}

bool SameFileName(QStringView a, QStringView b)
{
#ifdef Q_OS_WIN
    return a.compare(b, Qt::CaseInsensitive) == 0;
#else
    return a == b;
#endif
}

qsizetype IndexOfFileName(const QStringList& list, QStringView name)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (SameFileName(list[i], name))
            return i;
    }
    return -1;
}

QString NormalizePath(QStringView path)
{
    const QChar separator = ResultSeparator(path);
    const TPathRoot root = AnalyzeRoot(path, separator);
    const bool trailingSeparator = EndsWithSeparator(path);
    // A path that starts with "." is relative to something we do not know, so its
    // parent steps are left for whoever resolves it.
    const bool resolveParents = !path.startsWith(u'.');

    const QStringList parts = SplitPath(path);
    QStringList kept;
    kept.reserve(parts.size());
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // Only a ".." that a separator follows is a step; a final "a\.." stays as
        // written.
        const bool followedBySeparator = i + 1 < parts.size() || trailingSeparator;
        if (resolveParents && i >= root.fixedParts && parts[i] == u".." && followedBySeparator) {
            ApplyParentStep(kept, root);
            continue;
        }
        kept.append(parts[i]);
    }

    QString result = root.prefix + kept.join(separator);
    if (trailingSeparator && !EndsWithSeparator(result) && !result.isEmpty())
        result.append(separator);
    return result;
}

QStringList SplitPath(QStringView path)
{
    QStringList parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= path.size(); ++i) {
        if (i == path.size() || IsPathSeparator(path[i])) {
            if (i > start)
                parts.append(path.mid(start, i - start).toString());
            start = i + 1;
        }
    }
    return parts;
}

QString PathRoot(QStringView path)
{
    if (HasServer(path)) {
        const QStringView rest = path.mid(2);
        qsizetype end = 0;
        while (end < rest.size() && !IsPathSeparator(rest[end]))
            ++end;
        return rest.left(end).toString();
    }
    if (HasDrive(path))
        return path.left(1).toString();
    return QString(QChar(kPlatformSeparator));
}

QString MakeRelative(QStringView baseFolder, QStringView target)
{
    if (baseFolder.isEmpty() || target.isEmpty())
        return target.toString();
    if (PathRoot(baseFolder) != PathRoot(target))
        return target.toString();

    const QChar separator = ResultSeparator(target);
    const QStringList baseParts = SplitPath(baseFolder);
    const QStringList targetParts = SplitPath(target);
    qsizetype matched = 0;
    while (matched < baseParts.size() && matched < targetParts.size() &&
           baseParts[matched] == targetParts[matched])
        ++matched;

    QString result;
    if (matched == baseParts.size() && targetParts.size() > matched)
        result = QStringLiteral(".") + separator;
    for (qsizetype i = matched; i < baseParts.size(); ++i)
        result += QStringLiteral("..") + separator;
    for (qsizetype i = matched; i < targetParts.size(); ++i)
        result += targetParts[i] + separator;
    if (result.isEmpty())
        result = QStringLiteral(".") + separator;
    if (!EndsWithSeparator(target))
        result.chop(1);
    return result;
}

QString ExpandPath(QStringView baseFolder, QStringView path)
{
    if (path.isEmpty())
        return baseFolder.toString();
    if (IsAbsolutePath(path))
        return path.toString();

    const QChar separator = ResultSeparator(baseFolder);
    const TPathRoot root = AnalyzeRoot(baseFolder, separator);
    QStringList parts = SplitPath(baseFolder);
    for (const QString& part : SplitPath(path)) {
        if (part == u".")
            continue;
        if (part == u"..")
            ApplyParentStep(parts, root);
        else
            parts.append(part);
    }

    QString result = root.prefix + parts.join(separator);
    if (EndsWithSeparator(path) && !EndsWithSeparator(result))
        result.append(separator);
    return result;
}
