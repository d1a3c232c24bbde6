#pragma once

#include "elements/element.h"
#include "elements/elementregistry.h"
#include "foundation/bracket.h"
#include "foundation/itfobject.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class TElementMessages;
class TKnot;
class TUndoRedo;

enum class TEditState : quint8 { Editable = 0, ReadOnly = 1, Processing = 2 };

// One loaded document: it owns the root element, knows every element created
// with it, defers checks inside its update bracket, and reads and writes the
// document file. Notifies 1 when the file name changes, 2 when the root is
// replaced (code mode switched) and 3 when the edit state changes.
class TScheme : public TItfObject
{
public:
    enum TNotification : TNotifyCode {
        snFileNameChanged = 1,
        snRootReplaced = 2,
        snEditStateChanged = 3,
    };
    using ConnectedSchemeProvider = std::function<TScheme*(const QString& fileName)>;

    // Creates the root element when a root class is given.
    TScheme(const TElementClass* rootClass, QString kindKeyword,
            const TElementClass* codeModeRootClass = nullptr);
    ~TScheme() override;

    TElement* Root() const { return m_root.get(); }
    const QString& KindKeyword() const { return m_kindKeyword; }
    const QString& FileName() const { return m_fileName; }
    void SetFileName(const QString& fileName);
    TEditState EditState() const { return m_editState; }
    void SetEditState(TEditState state);
    bool CodeMode() const { return m_codeMode; }

    TElementMessages* MessageSink() const { return m_messageSink; }
    void SetMessageSink(TElementMessages* sink) { m_messageSink = sink; }
    TUndoRedo* UndoRedo() const { return m_undoRedo; }
    void SetUndoRedo(TUndoRedo* undoRedo) { m_undoRedo = undoRedo; }
    void* Owner() const { return m_owner; }
    void SetOwner(void* owner) { m_owner = owner; }
    const ConnectedSchemeProvider& Provider() const { return m_provider; }
    void SetProvider(ConnectedSchemeProvider provider) { m_provider = std::move(provider); }
    QStringList& BaseFolders() { return m_baseFolders; }
    // The schemes whose namespaces live connections of this scheme import, once
    // per connection; kept by the connections as they go live and down.
    const std::vector<TScheme*>& ConnectedSchemes() const { return m_connectedSchemes; }
    void LinkScheme(TScheme* scheme) { m_connectedSchemes.push_back(scheme); }
    void UnlinkScheme(TScheme* scheme)
    {
        const auto it = std::find(m_connectedSchemes.begin(), m_connectedSchemes.end(), scheme);
        if (it != m_connectedSchemes.end())
            m_connectedSchemes.erase(it);
    }

    // The elements created with this scheme that still live, whether in the
    // root's tree or outside it (held by an operation, say).
    qsizetype ElementCount() const { return m_elements.Count(); }
    // The first registered of the elements holding id; nullptr for ID 0.
    TElement* FindElementByID(TElementId id) const;

    // The update bracket, nestable: checks asked for inside it run when the
    // outermost bracket closes, in the order they were asked for.
    void BeginUpdate();
    void EndUpdate();
    bool IsUpdating() const { return m_updateCount > 0; }

    // Held by every loader while it reads elements into the scheme.
    void BeginLoading() { ++m_loadingCount; }
    void EndLoading() { --m_loadingCount; }
    bool IsLoading() const { return m_loadingCount > 0; }

    // Bracket of the message sink: the outermost one clears it.
    void BeginMessages();
    void EndMessages();

    // Through the undo/redo stack when one is set.
    void BeginOperationGroup(int kind, const QString& caption);
    void EndOperationGroup();

    // Reads the file into the root; missing or unreadable files throw TError and
    // leave everything but the file name as it was.
    void LoadFromFile(const QString& fileName);
    // Writes through a temporary file in the target's folder that replaces the
    // target only once it is completely written; throws TError on failure. With
    // saveCopy the scheme keeps its file name.
    void SaveToFile(const QString& fileName, bool saveCopy = false);
    void SaveToStream(QIODevice& stream);

    void LoadRoot(TElement& element, TFilerMode mode, TKnot& knot);
    void SaveRoot(TElement& element, TFilerMode mode, TKnot& knot, TFilerOptions options);

    // Switches between the element tree and its markup text. With a knot (undo and
    // redo of the switch) the new root loads from it as a snapshot.
    void SwitchCodeMode(bool codeMode, TKnot* knot = nullptr);
    void SetCodeMode(bool codeMode);

private:
    friend class TElement;
    void RegisterElement(TElement* element);
    void UnregisterElement(TElement* element);
    void ChangeElementId(TElement* element, TElementId id);
    void QueueCheck(TElement* element);
    // Returns the old root.
    std::unique_ptr<TElement> ReplaceRoot(std::unique_ptr<TElement> root);

    std::vector<TScheme*> m_connectedSchemes;
    QString m_fileName;
    TElementRegistry m_elements;
    // A destroyed element leaves its entry behind, which EndUpdate skips: the ID
    // tells whether the element still lives.
    struct TQueuedCheck
    {
        TElement* element;
        TElementId id;
    };
    std::deque<TQueuedCheck> m_checkQueue;
    // Queued elements destroyed since the queue was last empty.
    qsizetype m_goneWhileQueued = 0;
    TElementMessages* m_messageSink = nullptr;
    std::unique_ptr<TElement> m_root;
    const TElementClass* m_rootClass;
    const TElementClass* m_codeModeRootClass;
    bool m_codeMode = false;
    QString m_kindKeyword;
    TEditState m_editState = TEditState::Editable;
    QStringList m_baseFolders;
    TUndoRedo* m_undoRedo = nullptr;
    int m_updateCount = 0;
    int m_loadingCount = 0;
    int m_messagesCount = 0;
    ConnectedSchemeProvider m_provider;
    void* m_owner = nullptr;
};

// The scheme's brackets, each for one scope.
using TSchemeUpdate = TBracket<&TScheme::BeginUpdate, &TScheme::EndUpdate>;
using TSchemeLoading = TBracket<&TScheme::BeginLoading, &TScheme::EndLoading>;
using TSchemeMessages = TBracket<&TScheme::BeginMessages, &TScheme::EndMessages>;
using TSchemeOperationGroup = TBracket<&TScheme::BeginOperationGroup, &TScheme::EndOperationGroup>;

// The text of an element whose content is one text, such as the code-mode root.

class ITextElement
{
public:
    virtual ~ITextElement() = default;
    virtual QString Text() const = 0;
    virtual void SetText(const QString& text) = 0;
};
