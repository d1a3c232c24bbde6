#pragma once

#include "foundation/itfobject.h"
#include "naming/nameelement.h"
#include "naming/referencerouter.h"

#include <QString>

#include <vector>

class TNamespace;

// One distinct language name of a document. Generators choose their language
// among these entries, so that two Language elements of one name count as
// one language. Its name takes no part in the uniqueness check: it always
// shares it with a Language element.
class TUnitedLanguage final : public TNameElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TUnitedLanguage(TScheme* scheme);

    const QString& Language() const { return m_language; }
    // Set before the entry is placed; the name never changes afterwards.
    void SetLanguage(const QString& language) { m_language = language; }

    QString ItemName() const override { return m_language; }
    bool ItemIsUnique() const override { return false; }

private:
    QString m_language;
};

// The set of distinct non-empty language names seen in the root namespace,
// one entry each, in ordinal (case-sensitive) order. It follows the namespace:
// a language added, removed or renamed inserts the missing entries at their
// place and frees those no longer named. Inside an operation that runs for the
// first time, each entry added or removed is kept in the operation's records
// ("UnitedLanguage" with its "Language"), so that undo and redo give entries
// back their identities and references find them again. Document files keep
// nothing of it; snapshots keep the entries under "Children".
class TUnitedLanguages final : public TElement, public INamespaceClient
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TUnitedLanguages(TScheme* scheme);
    ~TUnitedLanguages() override;

    TNamespace* Namespace() const { return m_namespace; }
    // Follows nameSpace (nullptr: none) and brings the entries up to date.
    void SetNamespace(TNamespace* nameSpace);
    std::vector<TUnitedLanguage*> Entries() const;
    QStringList Names() const;
    TUnitedLanguage* Find(const QString& language) const;
    // Makes the entries match the language names of the namespace.
    void Refresh();

    void NamespaceGone() override;
    void LoadFrom(TSchemeLoader& loader, TKnot& knot) override;
    void SaveTo(TSchemeSaver& saver, TKnot& knot) override;
    void UndoDependent(TKnot& knot) override;
    void RedoDependent(TKnot& knot) override;

private:
    void OnNamespaceEvent(TItfObject* sender, TNotifyCode code, TNotifyParam param1,
                          TNotifyParam param2);
    // Keeps entry in the records of the operation running for the first time.
    void Record(TUnitedLanguage& entry);
    // Gives the entries named in the "UnitedLanguage" nodes of knot their data.
    void ApplyRecord(TKnot& knot);

    TNamespace* m_namespace = nullptr;
    bool m_refreshing = false;
    bool m_closing = false;
};
