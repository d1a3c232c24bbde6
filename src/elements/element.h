#pragma once

#include "elements/elementclass.h"
#include "elements/elementmessages.h"
#include "foundation/node.h"

#include <QString>

#include <atomic>
#include <memory>

class TKnot;
class TScheme;
class TSchemeFiler;
class TSchemeLoader;
class TSchemeSaver;

using TElementId = qint32;

// Filer modes: what a knot is being read from or written for.
enum class TFilerMode : quint8 {
    Document = 0,  // document files: new IDs, none stored
    Clipboard = 1, // as Document
    Snapshot = 2,  // undo, redo and background processing: IDs restored exactly
};

using TFilerOptions = quint8;
enum TFilerOption : TFilerOptions {
    foMarkInserted = 1,
    foStreamsByReference = 2,
    foKeepPathsAsTyped = 4,
    foNoPositions = 8,
    foSkipDisabled = 16,
    foSkipMarked2 = 32,
    foSkipMarked = 64,
    foSaveSpecially = 128,
};

using TElementState = quint8;
enum TElementStateBit : TElementState {
    esDestroying = 1,
    // The parent node is an element, as learnt when the element was placed.
    esParentIsElement = 2,
    esInserted = 4,
    esHasValue = 8,
    esNotDefault = 16,
    esCheckQueued = 32,
};

using TElementOptions = quint8;
enum TElementOption : TElementOptions {
    eoPart = 1,
    eoInOwnerKnot = 2,
    eoSnapshotOnly = 4,
    eoSkippable = 16,
    eoSkippable2 = 32,
    eoTracked = 64,
    eoRequired = 128,
};

// Messages an element sends to itself and its owner through the node tree.
enum TElementMessage_ : TNodeMessage {
    emPlaced = 2,
    emDestroying = 3,
    emInitNew = 4,
    emHasValueChanged = 5,
    emIsDefaultChanged = 6,
    emChanged = 7,
    // Requests and announcements that travel up the owner chain, which a text
    // delegating to its container passes on to it.
    emPastedDataClass = 100, // which element class takes pasted data or dropped files
    emNameItemAdded = 101,   // a name item was registered
    emAcceptsItem = 200,     // whether a reference here may refer to an item
    emFileFilters = 250,     // the file-name filters of a file chooser
};

// The base of every piece of a document. An element belongs to one scheme, which
// gives it a process-wide unique ID; it keeps its value state (has a value, is at
// its default), validates itself into its own messages, and reads and writes
// itself through knots. Parts (eoPart) are fixed components created by their
// owner's constructor; free elements are inserted and deleted by the user.
//
// The owner sees every message of its parts first: HandleMessage offers each one
// to the parent's PartMessage before handling it.
class TElement : public TNode
{
public:
    explicit TElement(TScheme* scheme);
    ~TElement() override;

    static const TElementClass& Class();
    virtual const TElementClass& ElementClass() const { return Class(); }

    TScheme* Scheme() const { return m_scheme; }
    TElementId ID() const { return m_id; }
    TElementState State() const { return m_state; }
    bool IsDestroying() const { return m_state & esDestroying; }
    bool IsInserted() const { return m_state & esInserted; }
    TElementOptions Options() const { return m_options; }
    void SetOptions(TElementOptions options);
    bool IsPart() const { return m_options & eoPart; }

    TElement* ParentElement() const;
    // The nearest ancestor reached while going up from parts; a free element is
    // its own owner.
    TElement* Owner() const;

    // Created on first use; freed again by a check that leaves it empty.
    TElementMessages& Messages();
    const TElementMessages* MessagesIfAny() const { return m_messages.get(); }
    // No message of level 2, 3, 4 or 5.
    bool IsValid() const;

    void InitializeNew(TNotifyParam param = 0);
    void InsertableClasses(TElementClasses& classes);
    void RefreshState();
    // Queues the check while the scheme is updating, else checks at once.
    void Validate();

    // Creates a part of owner, in front of before.
    template<class T, class... Args>
    static T* CreatePart(TElement* owner, TElement* before = nullptr, Args&&... args)
    {
        auto* part = new T(owner->Scheme(), std::forward<Args>(args)...);
        part->m_options |= eoPart;
        part->MoveTo(owner, before);
        return part;
    }

    // The next ID of the process; the first is 1.
    static TElementId TakeNextId();
    // Raises the counter to id when it is lower (after a snapshot load).
    static void RaiseIdCounter(TElementId id);

    // --- the virtual protocol ---------------------------------------------
    virtual bool IsCheckable() const { return true; }
    virtual void RedoDependent(TKnot&) {}
    virtual void UndoDependent(TKnot&) {}
    virtual void CollectInsertableClasses(TElementClasses& classes);
    virtual bool HasValue() const { return false; }
    virtual bool IsDefault() const { return !(m_state & esHasValue); }
    virtual void InitNew(TNotifyParam) {}
    virtual void CollectClassesForPart(TElement* part, TElementClasses& classes);
    virtual void PartCaption(TElement* part, QString& caption);
    virtual void PartKnotName(TElement* part, const TSchemeFiler& filer, QString& name);
    virtual void Placed() {}
    virtual bool ShouldSavePart(const TSchemeSaver& saver, const TElement* part) const;
    virtual bool PartMessage(TElement* part, TNodeMessage msg, TNotifyParam param1,
                             TNotifyParam param2);
    virtual void Check();
    virtual void Changed();

    virtual void LoadFrom(TSchemeLoader& loader, TKnot& knot);
    void SaveToKnot(TKnot& knot, TFilerMode mode, TFilerOptions options);
    virtual void SaveTo(TSchemeSaver& saver, TKnot& knot);
    virtual void AppendPlainText(QString& builder) const;
    virtual bool SaveSpecially(TSchemeSaver& saver, TKnot& knot);
    virtual bool StoredInOwnerKnot(const TSchemeFiler& filer) const;
    virtual void KnotName(const TSchemeFiler& filer, QString& name);

protected:
    virtual void CheckValue() {}
    virtual void OptionsChanged(TElementOptions oldOptions);
    virtual void HasValueChanged();
    virtual void IDChanged(TElementId oldId);
    virtual void IsDefaultChanged();
    virtual void ValidityChanged() {}

    bool HandleMessage(TNodeMessage msg, TNotifyParam param1, TNotifyParam param2) override;
    // Final: ParentElement relies on it; elements hear of moves through emPlaced.
    void ParentChanged() final;

    void SetStateBits(TElementState bits, bool on);

private:
    friend class TScheme;
    void UpdateHasValue();
    void UpdateIsDefault();

    TScheme* m_scheme;
    TElementId m_id = 0;
    TElementState m_state = 0;
    TElementOptions m_options = 0;
    std::unique_ptr<TElementMessages> m_messages;

    static std::atomic<TElementId> s_idCounter;
};

// The element with this ID in the scheme; nullptr for ID 0 or none.
TElement* FindElementByID(const TScheme* scheme, TElementId id);
