/*
 * Describes the text document to the program: the names are localized strings, the root class
 * comes from TTextRoot, and one shared instance is what gets registered.
 */
#include "textdoc/textdescriptor.h"

#include "foundation/localization.h"
#include "textdoc/textroot.h"

namespace {

constexpr int kRichTextName = 5920;
constexpr int kRichTextDescription = 5921;

} // namespace

QString TTextSchemeDescriptor::DisplayName() const
{
    return LoadString(kRichTextName);
}

QString TTextSchemeDescriptor::Description() const
{
    return LoadString(kRichTextDescription);
}

const TElementClass& TTextSchemeDescriptor::RootClass() const
{
    return TTextRoot::Class();
}

const TTextSchemeDescriptor& TTextSchemeDescriptor::Instance()
{
    // Built on the first call; later calls answer the same object.
    static const TTextSchemeDescriptor descriptor;
    return descriptor;
}

void RegisterTextDocuments()
{
    SchemeDescriptors().Register(TTextSchemeDescriptor::Instance());
}
