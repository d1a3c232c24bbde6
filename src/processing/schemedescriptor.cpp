/*
 * Supplies the neutral defaults that a kind of document inherits and the ordered list in which
 * kinds are looked up. Register keeps the list sorted by priority, so the lookups walk it from the
 * front and take the first match. The list is one static object behind SchemeDescriptors() and
 * holds plain pointers, so a descriptor has to stay alive while it is registered;
 * TSchemeDescriptorRegistration ties registering and unregistering to a scope. The filters
 * gathered from the list become dialog text in FileFilterText.
 */
#include "processing/schemedescriptor.h"

#include "elements/element.h"
#include "elements/scheme.h"

#include <algorithm>

// --- TSchemeDescriptor ---------------------------------------------------------------

QString TSchemeDescriptor::DocumentCaption(const TScheme&) const
{
    return DisplayName();
}

void TSchemeDescriptor::VerbParameterNames(int, QStringList&) const
{
}

void TSchemeDescriptor::VerbNames(std::vector<TVerbName>&) const
{
}

TVerbCaption TSchemeDescriptor::VerbCaption(int) const
{
    return {};
}

TElement* TSchemeDescriptor::SheetRoot(const TScheme& scheme) const
{
    return scheme.Root();
}

void TSchemeDescriptor::PrepareNewScheme(TScheme& scheme) const
{
    // The message travels from the root down the whole tree in document order.
    if (TElement* root = scheme.Root())
        root->InitializeNew();
}

void TSchemeDescriptor::RunVerb(int, TRoot&, const QStringList&) const
{
}

std::unique_ptr<TScheme> TSchemeDescriptor::CreateScheme() const
{
    // PrepareNewScheme is not called here, so the root comes without the values of a newly created
    // element until that is run.
    return std::make_unique<TScheme>(&RootClass(), SchemeKind());
}

// --- TSchemeDescriptorRegistry ---------------------------------------------------------

void TSchemeDescriptorRegistry::Register(const TSchemeDescriptor& descriptor)
{
    // Compares addresses, so a second instance of the same class would be listed beside the first.
    if (std::find(m_descriptors.begin(), m_descriptors.end(), &descriptor) != m_descriptors.end())
        return;
    const int priority = descriptor.Priority();
    // The strict comparison passes over equal priorities: with 10, 5, 5 in the list, a new 5 goes
    // to the end and a new 7 between the 10 and the first 5.
    const auto lower = std::find_if(
        m_descriptors.begin(), m_descriptors.end(),
        [priority](const TSchemeDescriptor* other) { return other->Priority() < priority; });
    m_descriptors.insert(lower, &descriptor);
}

void TSchemeDescriptorRegistry::Unregister(const TSchemeDescriptor& descriptor)
{
    std::erase(m_descriptors, &descriptor);
}

const TSchemeDescriptor* TSchemeDescriptorRegistry::DefaultDescriptor() const
{
    return m_descriptors.empty() ? nullptr : m_descriptors.front();
}

const TSchemeDescriptor* TSchemeDescriptorRegistry::AutoCreatedDescriptor() const
{
    for (const TSchemeDescriptor* descriptor : m_descriptors)
        if (descriptor->CanOpen() && !descriptor->NotAutoCreated())
            return descriptor;
    return nullptr;
}

std::vector<TFileFilter> TSchemeDescriptorRegistry::OpenFilters() const
{
    std::vector<TFileFilter> filters;
    for (const TSchemeDescriptor* descriptor : m_descriptors)
        if (descriptor->CanOpen())
            filters.push_back({descriptor->DisplayName(), descriptor->FileExtension()});
    return filters;
}

std::vector<TFileFilter>
TSchemeDescriptorRegistry::FiltersForRoots(const TElementClass& rootBase) const
{
    std::vector<TFileFilter> filters;
    for (const TSchemeDescriptor* descriptor : m_descriptors)
        if (descriptor->CanOpen() && descriptor->RootClass().InheritsFrom(rootBase))
            filters.push_back({descriptor->DisplayName(), descriptor->FileExtension()});
    return filters;
}

TSchemeDescriptorRegistry& SchemeDescriptors()
{
    // Built on the first call, so it is ready even for a caller that runs during static
    // initialization.
    static TSchemeDescriptorRegistry registry;
    return registry;
}

QString FileFilterText(const std::vector<TFileFilter>& filters)
{
    QStringList parts;
    // A filter adds two parts, so one separator serves within and between filters; an empty list
    // gives an empty text.
    for (const TFileFilter& filter : filters)
        parts << filter.displayName << QStringLiteral("*.") + filter.extension;
    return parts.join(u'|');
}

// --- TSchemeDescriptorRegistration -------------------------------------------------------

TSchemeDescriptorRegistration::TSchemeDescriptorRegistration(const TSchemeDescriptor& descriptor)
    : m_descriptor(descriptor)
{
    SchemeDescriptors().Register(descriptor);
}

TSchemeDescriptorRegistration::~TSchemeDescriptorRegistration()
{
    SchemeDescriptors().Unregister(m_descriptor);
}
