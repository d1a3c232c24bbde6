/*
 * Computes the texts behind reserved names: the program's name and version, and the folder and
 * name of the document's file. The file values ask their scheme for its file name on each request,
 * so saving under another name shows at once. The application values live apart from documents, in
 * a static scheme built by the first call of ApplicationNamespace.
 */
#include "processing/insidevalues.h"

#include "elements/scheme.h"
#include "foundation/localization.h"
#include "markup/pathutils.h"
#include "naming/namespace.h"
#include "processing/processingimages.h"

#include <QCoreApplication>
#include <QDir>

#include <memory>

namespace {

constexpr int kProductName = 4000;
constexpr int kApplicationNameHint = 4320;
constexpr int kApplicationVersionHint = 4321;
constexpr int kSourcePathHint = 4322;
constexpr int kSourceNameHint = 4323;

bool EndsWithSeparator(const QString& text)
{
    return !text.isEmpty() && IsPathSeparator(text.back());
}

// True for "C:\a" and "\\server\share", false for "/home/a" and for a server written with forward
// slashes.
bool HasWindowsRoot(const QString& path)
{
    return (path.size() > 1 && path[1] == u':') || path.startsWith(QStringLiteral("\\\\"));
}

} // namespace

TESSEL_ABSTRACT_ELEMENT_CLASS(TInsideValueElement, TNameElement)
TESSEL_ABSTRACT_ELEMENT_CLASS(TApplicationValueElement, TInsideValueElement)
TESSEL_CONCRETE_ELEMENT_CLASS(TApplicationNameValueElement, TApplicationValueElement)
TESSEL_CONCRETE_ELEMENT_CLASS(TApplicationVersionValueElement, TApplicationValueElement)
TESSEL_CONCRETE_ELEMENT_CLASS(TSchemeSourcePathValueElement, TInsideValueElement)
TESSEL_CONCRETE_ELEMENT_CLASS(TSchemeSourceNameValueElement, TInsideValueElement)

TNamespace* TInsideValueElement::FindNamespace() const
{
    // The root owns its values as parts, so the walk above the owner would miss it.
    if (auto* owner = dynamic_cast<IGeneralElementsOwner*>(Parent()))
        return owner->GeneralNamespace();
    // Reached when the parent is missing or gives no general namespace; the ordinary lookup then
    // decides.
    return TNameElement::FindNamespace();
}

int TInsideValueElement::ItemImageIndex() const
{
    return ProcessingImageIndex(TStdRootsCharImage::InsideValue);
}

QString TApplicationNameValueElement::Hint() const
{
    return LoadString(kApplicationNameHint);
}

QString TApplicationNameValueElement::InsideValue() const
{
    return LoadString(kProductName);
}

QString TApplicationVersionValueElement::Hint() const
{
    return LoadString(kApplicationVersionHint);
}

QString TApplicationVersionValueElement::InsideValue() const
{
    // The program sets it once at start-up, before any document is read.
    return QCoreApplication::applicationVersion();
}

QString TSchemeSourcePathValueElement::Hint() const
{
    return LoadString(kSourcePathHint);
}

QString TSchemeSourcePathValueElement::InsideValue() const
{
    // A value without a scheme is treated like one in an unsaved document.
    const QString fileName = Scheme() ? Scheme()->FileName() : QString();
    if (fileName.isEmpty()) {
        QString folder = QDir::toNativeSeparators(QDir::tempPath());
        // The temporary path normally comes without an ending separator, but a root such as "/"
        // already has one, so it is tested before adding.
        if (!EndsWithSeparator(folder))
            folder += PlatformPathSeparator();
        return folder;
    }
    return SourceFolderOf(fileName);
}

QString TSchemeSourceNameValueElement::Hint() const
{
    return LoadString(kSourceNameHint);
}

QString TSchemeSourceNameValueElement::InsideValue() const
{
    const QString fileName = Scheme() ? Scheme()->FileName() : QString();
    return fileName.isEmpty() ? QStringLiteral("Unsaved") : FileNameNoExt(fileName);
}

QString SourceFolderOf(const QString& fileName)
{
    // Ends just behind the last separator, or at 0 when there is none. For "C:/docs/a.txt" it
    // stops at 8; the 7 characters before the separator give "C:/docs", and the result is
    // "C:\docs\".
    qsizetype last = fileName.size();
    while (last > 0 && !IsPathSeparator(fileName[last - 1]))
        --last;
    // A bare name has no folder part, so the current folder is taken.
    if (last == 0)
        return QDir::toNativeSeparators(QDir::currentPath()) + PlatformPathSeparator();
    // A name with a drive or server means something only on Windows: its folder
    // is written the Windows way throughout.
    if (HasWindowsRoot(fileName))
        return fileName.left(last - 1).replace(u'/', u'\\') + u'\\';
    // Only the last separator is replaced by the platform's; earlier ones stay as given. For
    // "/a.txt" the part before it is empty and the answer is the separator alone.
    return fileName.left(last - 1) + PlatformPathSeparator();
}

// --- the application namespace --------------------------------------------------------

namespace {

// The private scheme of the application's values: a namespace holding one value
// of each kind.
struct TApplicationValues
{
    // Declared before the namespace because members are destroyed in reverse order: the scheme
    // must outlast the namespace and the values made in it.
    TScheme scheme{nullptr, QString()};
    std::unique_ptr<TNamespace> nameSpace;

    TApplicationValues()
    {
        // The namespace has to exist before the values can be moved into it.
        nameSpace = std::make_unique<TNamespace>(&scheme);
        auto* name = new TApplicationNameValueElement(&scheme);
        name->MoveTo(nameSpace.get(), nullptr);
        auto* version = new TApplicationVersionValueElement(&scheme);
        version->MoveTo(nameSpace.get(), nullptr);
    }
    ~TApplicationValues()
    {
        // The values leave the namespace before it goes.
        nameSpace->Clear();
    }
};

} // namespace

TNamespace& ApplicationNamespace()
{
    static TApplicationValues values;
    // The reference stays valid until static objects are destroyed at program exit.
    return *values.nameSpace;
}
