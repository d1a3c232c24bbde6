/*
 * Describes element classes at run time: their stored name, their ancestry, how to make an
 * instance and which parents they accept.
 */
#include "elements/elementclass.h"

namespace {
constexpr QStringView kClassPrefix = u"TElement_";
}

// The name is read from m_className because the parameter has been moved from. "TElement" itself
// lacks the underscore and is stored whole.
TElementClass::TElementClass(QString className, const TElementClass* base, Factory factory,
                             PlacementRule canBePlacedIn)
    : m_className(std::move(className)), m_base(base), m_factory(factory),
      m_canBePlacedIn(canBePlacedIn)
{
    // Names without the prefix are stored whole.
    m_storageName = m_className.startsWith(kClassPrefix) ? m_className.mid(kClassPrefix.size())
                                                         : m_className;
}

// Sets no placement rule, so CanBePlacedIn accepts every parent.
TElementClass::TElementClass(QString className, QString storageName, const TElementClass* base,
                             Factory factory)
    : m_className(std::move(className)), m_storageName(std::move(storageName)), m_base(base),
      m_factory(factory), m_canBePlacedIn(nullptr)
{
}

bool TElementClass::InheritsFrom(const TElementClass& other) const
{
    // Starts at this class, so a class inherits from itself. Comparing addresses relies on one
    // object per class.
    for (const TElementClass* at = this; at; at = at->m_base)
        if (at == &other)
            return true;
    return false;
}

TElement* TElementClass::Create(TScheme* scheme) const
{
    return m_factory ? m_factory(scheme) : nullptr;
}

bool TElementClass::CanBePlacedIn(const TElement* parent) const
{
    return m_canBePlacedIn ? m_canBePlacedIn(parent) : true;
}
