#pragma once

#include "naming/namespace.h"
#include "textor/textorelement.h"

class TSchemeSourceNameValueElement;
class TSchemeSourcePathValueElement;
class TUnitedLanguages;

// The root of a processable document: the document body is its text, in which
// the top-level elements stand, each on a line of its own. It owns the general
// namespace, where every named element of the document registers its name, and
// the two values of the document's own file ("SourcePath", "SourceName"),
// registered there like any name. The namespace and the values are parts; the
// values are computed and nothing of them is stored in files. The united
// languages (the document's distinct language names) follow the namespace.
class TRoot : public TTextorElement, public IGeneralElementsOwner
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TRoot(TScheme* scheme);

    TNamespace* GeneralNamespace() override { return m_namespace; }
    TSchemeSourcePathValueElement& SourcePathValue() const { return *m_sourcePath; }
    TSchemeSourceNameValueElement& SourceNameValue() const { return *m_sourceName; }
    TUnitedLanguages& UnitedLanguages() const { return *m_unitedLanguages; }

    // The classes the body holds; derived roots add theirs in front.
    void CollectInsertableClasses(TElementClasses& classes) override;
    void PartKnotName(TElement* part, const TSchemeFiler& filer, QString& name) override;
    void GetInsets(QMargins& insets) const override;

private:
    TNamespace* m_namespace;
    TSchemeSourcePathValueElement* m_sourcePath;
    TSchemeSourceNameValueElement* m_sourceName;
    TUnitedLanguages* m_unitedLanguages;
};
