/*
 * Keeps one child entry for each distinct non-empty language name in the followed namespace.
 * Namespace events lead to Refresh, which compares names with entries, deletes the surplus entries
 * and inserts the missing ones. Record stores each such change in the running operation, and undo
 * and redo hand those records to ApplyRecord, which refreshes first and then loads the stored data
 * into the entries it finds by name. Snapshots use the same entry format and the same ApplyRecord.
 * The flags m_refreshing and m_closing keep Refresh from nesting or running during destruction.
 */
#include "processing/unitedlanguages.h"

#include "elements/scheme.h"
#include "elements/schemefiler.h"
#include "elements/schemeoperations.h"
#include "foundation/undoredo.h"
#include "markup/knot.h"
#include "naming/namespace.h"
#include "naming/namespaceitem.h"
#include "processing/processorelements.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <set>

namespace {

const QString kChildrenName = QStringLiteral("Children");
const QString kEntryName = QStringLiteral("UnitedLanguage");
const QString kLanguageAttribute = QStringLiteral("Language");

void SaveEntry(TUnitedLanguage& entry, TKnot& knot)
{
    // The language stands beside the data the entry saves of itself, because ApplyRecord has to
    // find the entry by name before it can load the rest.
    knot.WriteString(kLanguageAttribute, entry.Language());
    TSchemeSaver saver(knot, TFilerMode::Snapshot, 0);
    entry.SaveTo(saver, knot);
}

} // namespace

// --- TUnitedLanguage -------------------------------------------------------------------------

TESSEL_CONCRETE_ELEMENT_CLASS(TUnitedLanguage, TNameElement)

TUnitedLanguage::TUnitedLanguage(TScheme* scheme) : TNameElement(scheme)
{
}

// --- TUnitedLanguages ------------------------------------------------------------------------

TESSEL_CONCRETE_ELEMENT_CLASS(TUnitedLanguages, TElement)

TUnitedLanguages::TUnitedLanguages(TScheme* scheme) : TElement(scheme)
{
    SetOptions(Options() | eoSnapshotOnly);
}

TUnitedLanguages::~TUnitedLanguages()
{
    // Set before SetNamespace, which would otherwise go on to Refresh; with no namespace left,
    // that would record and delete the entries one by one.
    m_closing = true;
    SetNamespace(nullptr);
}

void TUnitedLanguages::SetNamespace(TNamespace* nameSpace)
{
    // Returning here also keeps this object from registering twice with the same namespace.
    if (nameSpace == m_namespace)
        return;
    if (m_namespace) {
        // Both registrations are undone while m_namespace still points to the old namespace, so it
        // keeps no way to call this object.
        m_namespace->RemoveNotify(TItfNotifyEvent::Bind<&TUnitedLanguages::OnNamespaceEvent>(this));
        m_namespace->ReferenceRouter().RemoveClient(this);
    }
    m_namespace = nameSpace;
    if (m_namespace) {
        m_namespace->ReferenceRouter().AddClient(this);
        m_namespace->AddNotify(TItfNotifyEvent::Bind<&TUnitedLanguages::OnNamespaceEvent>(this));
    }
    if (!m_closing)
        Refresh();
}

void TUnitedLanguages::NamespaceGone()
{
    // Only the pointer is dropped, without unregistering. The entries stay until the next Refresh,
    // which then finds no names and removes them.
    m_namespace = nullptr;
}

std::vector<TUnitedLanguage*> TUnitedLanguages::Entries() const
{
    std::vector<TUnitedLanguage*> entries;
    for (TNode* node = FirstChild(); node; node = node->NextSibling())
        if (auto* entry = dynamic_cast<TUnitedLanguage*>(node))
            entries.push_back(entry);
    return entries;
}

QStringList TUnitedLanguages::Names() const
{
    QStringList names;
    for (const TUnitedLanguage* entry : Entries())
        names << entry->Language();
    return names;
}

TUnitedLanguage* TUnitedLanguages::Find(const QString& language) const
{
    // The comparison is exact, so "basic" does not find "Basic"; the result is nullptr when no
    // entry matches.
    for (TUnitedLanguage* entry : Entries())
        if (entry->Language() == language)
            return entry;
    return nullptr;
}

void TUnitedLanguages::Record(TUnitedLanguage& entry)
{
    // Only the first run records: undo and redo find the records made then.
    TUndoRedo* undo = Scheme() ? Scheme()->UndoRedo() : nullptr;
    auto* running = undo ? dynamic_cast<TElementOperation*>(undo->Running()) : nullptr;
    if (!running || running->State() != TOperation::TState::Doing)
        return;
    // The same data goes to both sides: a removed entry needs it on undo, an added one on redo.
    // ApplyRecord skips a record whose language has no entry at that moment.
    SaveEntry(entry, *running->DependentsForUndo().AddDependent(*this).AddKnot(kEntryName));
    SaveEntry(entry, *running->DependentsForRedo().AddDependent(*this).AddKnot(kEntryName));
}

void TUnitedLanguages::Refresh()
{
    // A namespace event that arrives while entries are placed or deleted would start a second
    // Refresh in the middle of this one; m_refreshing makes that call return at once.
    if (m_refreshing || m_closing || IsDestroying())
        return;
    const QScopedValueRollback refreshing(m_refreshing, true);
    std::set<QString> names; // QString's operator< is the ordinal comparison
    if (m_namespace)
        m_namespace->ForEachItem(true, [&names](TNamespaceItem* item) {
            // The set merges equal names, so two language items named "Basic" ask for one entry.
            // Without a namespace the set stays empty and the loop below removes all entries.
            if (TGeneratorLanguageField::IsLanguageItem(item))
                if (const QString name = item->Name(); !name.isEmpty())
                    names.insert(name);
            return true;
        });
    // Entries() returns its own list of pointers, so deleting an entry does not disturb the walk.
    // A successful erase means the entry stays and its name is done: with names {A, C} and entries
    // A and B, A is kept, B is deleted and C is left to be added.
    for (TUnitedLanguage* entry : Entries())
        if (names.erase(entry->Language()) == 0) {
            // Must come before the delete, since the record is written from the living entry.
            Record(*entry);
            delete entry;
        }
    for (const QString& name : names) {
        // Stays null when no entry sorts after the name. With entries "C" and "Java", the new name
        // "Go" is placed before "Java".
        TNode* before = nullptr;
        for (TUnitedLanguage* entry : Entries())
            if (name < entry->Language()) {
                before = entry;
                break;
            }
        auto* entry = new TUnitedLanguage(Scheme());
        // The name has to be set before MoveTo, because ItemName returns it when placing registers
        // the entry.
        entry->SetLanguage(name);
        entry->MoveTo(this, before);
        // Placing registers the name, except while the document loads: then
        // a loader of its own registers it.
        if (Scheme() && Scheme()->IsLoading()) {
            TKnot empty(kEntryName);
            TSchemeLoader loader(Scheme(), nullptr, &empty, 0, TFilerMode::Document);
            entry->LoadFrom(loader, empty);
            loader.Finish();
        }
        Record(*entry);
    }
}

void TUnitedLanguages::OnNamespaceEvent(TItfObject*, TNotifyCode code, TNotifyParam param1,
                                        TNotifyParam)
{
    if (m_closing || IsDestroying())
        return;
    switch (code) {
    case nnItemAdded:
    case nnAvailabilityChanged:
    case nnNameChanged:
    case nnItemRemoved:
        // Refresh works out the whole set again, so a rename needs no knowledge of the old name.
        // Events of other items cost nothing more than this test.
        if (TGeneratorLanguageField::IsLanguageItem(ItemOf(param1)))
            Refresh();
        break;
    default:
        break;
    }
}

void TUnitedLanguages::ApplyRecord(TKnot& knot)
{
    // The entries must match the namespace before the records are applied, since records only fill
    // existing entries and never create any.
    Refresh();
    for (TKnot* node = knot.FirstChildKnot(); node; node = node->NextKnot()) {
        if (node->Name() != kEntryName)
            continue;
        if (TUnitedLanguage* entry = Find(node->ReadString(kLanguageAttribute))) {
            TSchemeLoader loader(Scheme(), nullptr, node, 0, TFilerMode::Snapshot);
            entry->LoadFrom(loader, *node);
            loader.Finish();
        }
    }
}

// The namespace decides which entries exist, so undo and redo need the same work and differ only
// in the knot they receive.
void TUnitedLanguages::UndoDependent(TKnot& knot)
{
    ApplyRecord(knot);
}

void TUnitedLanguages::RedoDependent(TKnot& knot)
{
    ApplyRecord(knot);
}

void TUnitedLanguages::SaveTo(TSchemeSaver& saver, TKnot& knot)
{
    TElement::SaveTo(saver, knot);
    if (saver.Mode() != TFilerMode::Snapshot)
        return;
    TKnot* children = knot.AddKnot(kChildrenName);
    children->MarkList();
    for (TUnitedLanguage* entry : Entries())
        SaveEntry(*entry, *children->AddKnot(kEntryName));
}

void TUnitedLanguages::LoadFrom(TSchemeLoader& loader, TKnot& knot)
{
    TElement::LoadFrom(loader, knot);
    if (loader.Mode() != TFilerMode::Snapshot)
        return;
    TKnot* children = knot.FindKnot(kChildrenName);
    // A snapshot without this knot leaves the entries as they are.
    if (!children)
        return;
    // The entries follow the names once every name of the snapshot has
    // registered; then they take their stored data.
    loader.RegisterAfterLoad(
        children,
        [](TElement* element, TSchemeLoader& later, TKnot* at) {
            later.RegisterAfterLoad(
                at,
                [](TElement* loaded, TSchemeLoader&, TKnot* record) {
                    static_cast<TUnitedLanguages*>(loaded)->ApplyRecord(*record);
                },
                element);
        },
        this);
}
