/*
 * Keeps the children of an element in step with the items of a namespace. SetNamespace makes a
 * child for each accepted item and then listens; later events pass through OnNamespaceEvent to
 * NamespaceEvent, which adds, updates or drops children. ItemGone either detaches a child or saves
 * its data in the running operation before deleting it, and ApplyRecord puts data back on undo,
 * redo and snapshot loading. Changes to the set of children end in ChildrenChanged, which leads to
 * the derived class's Arrange. While a scheme loads, attaching waits for the steps registered by
 * LoadFrom.
 */
#include "naming/childrenbynamespace.h"

#include "elements/scheme.h"
#include "elements/schemefiler.h"
#include "elements/schemeoperations.h"
#include "elements/sheet.h"
#include "foundation/undoredo.h"
#include "markup/knot.h"
#include "naming/nameorder.h"
#include "naming/namespace.h"
#include "naming/namespaceitem.h"
#include "naming/reference.h"

#include <QScopedValueRollback>

namespace {

const QString kRecordsName = QStringLiteral("ChildReferences");
const QString kChildForName = QStringLiteral("ChildFor");
const QString kChildForDeletedName = QStringLiteral("ChildForDeleted");
const QString kDeletedTargetName = QStringLiteral("DeletedTargetName");

} // namespace

TESSEL_ABSTRACT_ELEMENT_CLASS(TChildrenByNamespaceElement, TVisualElement)

TChildrenByNamespaceElement::TChildrenByNamespaceElement(TScheme* scheme) : TVisualElement(scheme)
{
}

TChildrenByNamespaceElement::~TChildrenByNamespaceElement()
{
    // The children leave their items themselves, as their references go.
    m_closing = true;
    // SetNamespace(nullptr) could not do this work here: it walks Children(), which calls the pure
    // virtual ChildClass(), and the derived part of the object is already destroyed.
    if (m_namespace) {
        if (m_listening)
            m_namespace->RemoveNotify(
                TItfNotifyEvent::Bind<&TChildrenByNamespaceElement::OnNamespaceEvent>(this));
        m_namespace->ReferenceRouter().RemoveClient(this);
    }
}

TNamespace* TChildrenByNamespaceElement::FindNamespace() const
{
    return FindNamespaceFor(this);
}

bool TChildrenByNamespaceElement::IsOwnChild(const TNode* node) const
{
    const auto* element = dynamic_cast<const TElement*>(node);
    // Parts and foreign elements below this one are passed over. The last cast makes sure that the
    // static_cast in Children() is valid.
    return element && element->Parent() == this && !element->IsPart() &&
           element->ElementClass().InheritsFrom(ChildClass()) &&
           dynamic_cast<const TVisualElement*>(element);
}

std::vector<TVisualElement*> TChildrenByNamespaceElement::Children() const
{
    // The result is a separate vector, so callers may move or delete children while walking it, as
    // SetNamespace does through ItemGone.
    std::vector<TVisualElement*> children;
    for (TNode* node = FirstChild(); node; node = node->NextSibling())
        if (IsOwnChild(node))
            children.push_back(static_cast<TVisualElement*>(node));
    return children;
}

TVisualElement* TChildrenByNamespaceElement::ChildFor(const TNamespaceItem* item) const
{
    // A detached child has a null target, so without this test a null item would match the first
    // detached child.
    if (!item)
        return nullptr;
    for (TVisualElement* child : Children())
        if (ReferenceOf(child)->Target() == item)
            return child;
    return nullptr;
}

TVisualElement* TChildrenByNamespaceElement::ChildByName(const QString& text) const
{
    TVisualElement* kept = nullptr;
    for (TVisualElement* child : Children()) {
        if (TNamespaceItem* item = ReferenceOf(child)->Target()) {
            if (item->Name() == text)
                return child;
            continue;
        }
        QString name;
        // Only the first detached child with the name is remembered, and the walk goes on because
        // a child with a live item of that name takes precedence.
        if (!kept && DeletedTargetName(child, name) && name == text)
            kept = child;
    }
    return kept;
}

void TChildrenByNamespaceElement::PointChildAt(TVisualElement* child, TNamespaceItem* item)
{
    ReferenceOf(child)->SetTarget(item);
}

void TChildrenByNamespaceElement::Attach()
{
    SetNamespace(FindNamespace());
}

void TChildrenByNamespaceElement::SetNamespace(TNamespace* nameSpace)
{
    if (nameSpace == m_namespace)
        return;
    if (m_namespace) {
        // Listening stops before the children are dropped, so events sent meanwhile do not come
        // back to this element. m_namespace still holds the old namespace during the loop.
        if (m_listening)
            m_namespace->RemoveNotify(
                TItfNotifyEvent::Bind<&TChildrenByNamespaceElement::OnNamespaceEvent>(this));
        m_listening = false;
        for (TVisualElement* child : Children())
            if (TNamespaceItem* item = ReferenceOf(child)->Target())
                ItemGone(child, item);
        m_namespace->ReferenceRouter().RemoveClient(this);
    }
    m_namespace = nameSpace;
    if (m_namespace) {
        m_namespace->ReferenceRouter().AddClient(this);
        // The items are gathered first, so that no child is created, and no reference set, while
        // the namespace is being walked.
        std::vector<TNamespaceItem*> items;
        m_namespace->ForEachItem(true, [&items](TNamespaceItem* item) {
            items.push_back(item);
            return true;
        });
        for (TNamespaceItem* item : items)
            if (AcceptsItem(item) && !ChildFor(item))
                CreateChildFor(item);
        m_namespace->AddNotify(
            TItfNotifyEvent::Bind<&TChildrenByNamespaceElement::OnNamespaceEvent>(this));
        m_listening = true;
    }
    ChildrenChanged();
}

void TChildrenByNamespaceElement::NamespaceGone()
{
    // Only the pointer and the flag are reset, with no call into the namespace, and the children
    // are left as they are.
    m_namespace = nullptr;
    m_listening = false;
}

TVisualElement* TChildrenByNamespaceElement::InsertionPlace(TNamespaceItem* item) const
{
    TNameOrder order;
    for (TVisualElement* child : Children()) {
        TNamespaceItem* other = ReferenceOf(child)->Target();
        // Detached children stay at the end because any new item goes before the first of them.
        // With children for p and r and then a detached one, an item ordered between p and r goes
        // before r, and one ordered after r goes before the detached child. Null means append.
        if (!other || order.Before(item, other))
            return child;
    }
    return nullptr;
}

TVisualElement* TChildrenByNamespaceElement::CreateChildFor(TNamespaceItem* item)
{
    TVisualElement* before = InsertionPlace(item);
    if (ReuseByName()) {
        for (TVisualElement* child : Children()) {
            QString name;
            if (ReferenceOf(child)->Target() || !DeletedTargetName(child, name) ||
                name != item->Name())
                continue;
            // The detached child can itself be the insertion place, for instance when it is the
            // first detached one and the item sorts last; it is then already where it belongs.
            if (child != before) {
                child->MoveTo(this, before);
                child->SetVisualParent(this, before);
            }
            // The target is set before the kept name is cleared, since an override of
            // SetDeletedTargetName may look at the target to tell the two uses apart.
            PointChildAt(child, item);
            SetDeletedTargetName(child, QString());
            ChildrenChanged();
            return child;
        }
    }
    auto* child = dynamic_cast<TVisualElement*>(ChildClass().Create(Scheme()));
    if (!child)
        return nullptr;
    child->MoveTo(this, before);
    child->SetVisualParent(this, before);
    PointChildAt(child, item);
    ChildrenChanged();
    return child;
}

void TChildrenByNamespaceElement::RecordForUndo(TVisualElement* child, TNamespaceItem* item)
{
    // Only the first run records: undo and redo find the record made then.
    TUndoRedo* undo = Scheme() ? Scheme()->UndoRedo() : nullptr;
    auto* running = undo ? dynamic_cast<TElementOperation*>(undo->Running()) : nullptr;
    if (!running || running->State() != TOperation::TState::Doing)
        return;
    TKnot& record = running->DependentsForUndo().AddDependent(*this);
    // The knot is named by the item's key, so that ApplyRecord can find the new child once undo
    // has brought the item back. Outside a running operation nothing is recorded.
    SaveChildData(child, *record.AddKnot(kChildForName + item->Key()));
}

void TChildrenByNamespaceElement::ItemGone(TVisualElement* child, TNamespaceItem* item)
{
    // A value counts only for a child with eoTracked set, while selection or focus is enough by
    // itself to keep the child.
    const bool matters = ((child->Options() & eoTracked) && child->HasValue()) ||
                         child->IsSelected() || child->IsFocused();
    if (matters) {
        // The child must be detached before it receives the name, and then moves behind the
        // children that have items, which InsertionPlace relies on.
        PointChildAt(child, nullptr);
        SetDeletedTargetName(child, item->Name());
        child->MoveTo(this, nullptr);
        child->SetVisualParent(this, nullptr);
    } else {
        // The data is read from the living child, so recording has to come before the delete.
        RecordForUndo(child, item);
        delete child;
    }
    ChildrenChanged();
}

void TChildrenByNamespaceElement::NamespaceEvent(TNotifyCode code, TNamespaceItem* item)
{
    switch (code) {
    case nnItemAdded:
        // The ChildFor test keeps it to one child per item, even if the item already got one when
        // the namespace was set.
        if (AcceptsItem(item) && !ChildFor(item))
            CreateChildFor(item);
        break;
    case nnEnabledChanged:
        if (TVisualElement* child = ChildFor(item))
            child->Invalidate();
        break;
    case nnNameChanged:
        if (TVisualElement* child = ChildFor(item))
            ItemNameChanged(child, item);
        break;
    case nnItemRemoved:
        if (TVisualElement* child = ChildFor(item))
            ItemGone(child, item);
        break;
    default:
        break;
    }
}

void TChildrenByNamespaceElement::OnNamespaceEvent(TItfObject*, TNotifyCode code,
                                                   TNotifyParam param1, TNotifyParam param2)
{
    if (m_closing || IsDestroying())
        return;
    TNamespaceItem* item = ItemOf(param1);
    if (code == nnKeyChanged) {
        // Records of a running operation name their items by key.
        TUndoRedo* undo = Scheme() ? Scheme()->UndoRedo() : nullptr;
        auto* running = undo ? dynamic_cast<TElementOperation*>(undo->Running()) : nullptr;
        const TElementOperationDependents* records =
            running ? running->DependentsForUndoIfAny() : nullptr;
        // The item still answers its old key here, while param2 points to the new one. A knot
        // ChildForK1 becomes ChildForK2 when the key changes from K1 to K2; otherwise ApplyRecord
        // would look for a key that no longer exists.
        const QString oldName = kChildForName + item->Key();
        const QString newName = kChildForName + *reinterpret_cast<const QString*>(param2);
        for (int i = 0; records && i < records->Count(); ++i)
            if (records->GetElementIdentifiers(i) == ID())
                for (TKnot* knot = records->GetDatas(i).FirstKnot(); knot; knot = knot->NextKnot())
                    if (knot->Name() == oldName)
                        knot->SetName(newName);
        return;
    }
    if (!item)
        return;
    // IsReacting() is true for the length of the handling, and the former value comes back on
    // leaving, also when one event sets off another.
    const QScopedValueRollback reacting(m_reacting, true);
    NamespaceEvent(code, item);
}

void TChildrenByNamespaceElement::SaveChildData(TVisualElement* child, TKnot& knot)
{
    TSchemeSaver saver(knot, TFilerMode::Snapshot, 0);
    child->SaveTo(saver, knot);
}

void TChildrenByNamespaceElement::LoadChildData(TVisualElement* child, TKnot& knot)
{
    TSchemeLoader loader(Scheme(), nullptr, &knot, 0, TFilerMode::Snapshot);
    child->LoadFrom(loader, knot);
    loader.Finish();
}

void TChildrenByNamespaceElement::ApplyRecord(TKnot& record)
{
    for (TKnot* knot = record.FirstKnot(); knot; knot = knot->NextKnot()) {
        const QString& name = knot->Name();
        // This test has to come first, because the name for deleted items also begins with the
        // prefix for living ones.
        if (name == kChildForDeletedName) {
            auto* child = dynamic_cast<TVisualElement*>(ChildClass().Create(Scheme()));
            if (!child)
                continue;
            child->MoveTo(this, nullptr);
            child->SetVisualParent(this, nullptr);
            // The child has no target yet, so it takes the name as a detached one, and its data is
            // loaded after that.
            SetDeletedTargetName(child, knot->ReadString(kDeletedTargetName));
            LoadChildData(child, *knot);
        } else if (name.startsWith(kChildForName) && m_namespace) {
            const QString key = name.mid(kChildForName.size());
            // An unknown key gives a null item and so no child, and its knot is skipped. The
            // children must therefore exist before the record is applied.
            if (TVisualElement* child = ChildFor(m_namespace->FindByKey(key)))
                LoadChildData(child, *knot);
        }
    }
    ChildrenChanged();
}

void TChildrenByNamespaceElement::UndoDependent(TKnot& knot)
{
    ApplyRecord(knot);
}

void TChildrenByNamespaceElement::RedoDependent(TKnot& knot)
{
    ApplyRecord(knot);
}

void TChildrenByNamespaceElement::Placed()
{
    TVisualElement::Placed();
    // During loading the namespace is not looked up here; the step registered by LoadFrom calls
    // Attach instead.
    if (!(Scheme() && Scheme()->IsLoading()))
        Attach();
}

void TChildrenByNamespaceElement::LoadFrom(TSchemeLoader& loader, TKnot& knot)
{
    TVisualElement::LoadFrom(loader, knot);
    if (loader.Mode() == TFilerMode::Snapshot)
        knot.FindKnot(kRecordsName);
    // The children come with the namespace, once every name of the record has
    // registered; the records apply to them after that.
    loader.RegisterAfterLoad(
        &knot,
        [](TElement* element, TSchemeLoader& later, TKnot* at) {
            static_cast<TChildrenByNamespaceElement*>(element)->Attach();
            // The second step is registered from within the first, so it comes after Attach has
            // made the children that the records and WholeRecordLoaded need.
            later.RegisterAfterLoad(
                at,
                [](TElement* loaded, TSchemeLoader& last, TKnot* record) {
                    auto* self = static_cast<TChildrenByNamespaceElement*>(loaded);
                    if (last.Mode() == TFilerMode::Snapshot)
                        if (TKnot* records = record->FindKnot(kRecordsName))
                            self->ApplyRecord(*records);
                    self->WholeRecordLoaded(last, *record);
                },
                element);
        },
        this);
}

void TChildrenByNamespaceElement::SaveTo(TSchemeSaver& saver, TKnot& knot)
{
    TVisualElement::SaveTo(saver, knot);
    if (saver.Mode() != TFilerMode::Snapshot)
        return;
    TKnot* records = knot.AddKnot(kRecordsName);
    records->MarkList();
    for (TVisualElement* child : Children()) {
        if (TNamespaceItem* item = ReferenceOf(child)->Target()) {
            // Each child with an item gets a knot, even if it has no value, so loading can also
            // set it back to its default.
            SaveChildData(child, *records->AddKnot(kChildForName + item->Key()));
        } else if (child->HasValue()) {
            // A detached child has no key to be found by, so its kept name is written with its
            // data. One that was kept just for selection or focus, without a value, is not stored.
            TKnot* kept = records->AddKnot(kChildForDeletedName);
            QString name;
            if (DeletedTargetName(child, name))
                kept->WriteString(kDeletedTargetName, name);
            SaveChildData(child, *kept);
        }
    }
    // A list without entries is removed again, so ChildReferences appears only when there is
    // something to restore.
    if (!records->FirstChildKnot())
        delete records;
}

void TChildrenByNamespaceElement::ChildrenChanged()
{
    // The layout is skipped while the element goes, as it would reach the derived class's Arrange;
    // the state is refreshed either way.
    if (!m_closing && !IsDestroying())
        Rearrange();
    RefreshState();
}

void TChildrenByNamespaceElement::Rearrange()
{
    // Arrange sets the bounds of children, which comes back here through ChildBoundsChanged; the
    // flag ends that loop.
    if (m_arranging || !Sheet() || !IsVisible() || (Scheme() && Scheme()->IsLoading()))
        return;
    const QScopedValueRollback arranging(m_arranging, true);
    Arrange();
}

void TChildrenByNamespaceElement::Rearrange(bool force, bool& changed, bool& widthChanged,
                                            bool& heightChanged)
{
    {
        // The flag holds back the element's own layout while the base class works. The block ends
        // before the call below, which would otherwise return at once; inside an outer arrangement
        // the flag stays true and that call does nothing.
        const QScopedValueRollback arranging(m_arranging, true);
        TVisualElement::Rearrange(force, changed, widthChanged, heightChanged);
    }
    Rearrange();
}

void TChildrenByNamespaceElement::ChildBoundsChanged(TVisualElement* child, const QRect& oldRect,
                                                     int oldDescent)
{
    TVisualElement::ChildBoundsChanged(child, oldRect, oldDescent);
    // A child that only moved needs no new layout; a changed size shifts its neighbours or the
    // total size.
    if (child->BoundsRect().size() != oldRect.size())
        Rearrange();
}
