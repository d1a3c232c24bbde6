/*
 * Holds one document's root element, the registry of its elements and the checks put off until the
 * outermost update bracket closes. QueueCheck only adds to the queue; EndUpdate empties it.
 * LoadRoot and SaveRoot convert between an element and a TKnot, both for files and for the switch
 * between element tree and markup text. SetCodeMode runs that switch as an operation, while
 * SwitchCodeMode does the work.
 */
#include "elements/scheme.h"

#include "elements/elementmessages.h"
#include "elements/schemefiler.h"
#include "elements/schemeoperations.h"
#include "foundation/error.h"
#include "foundation/filebytes.h"
#include "foundation/undoredo.h"
#include "markup/knot.h"
#include "platform/waitcursor.h"

#include <QBuffer>

#include <algorithm>

TScheme::TScheme(const TElementClass* rootClass, QString kindKeyword,
                 const TElementClass* codeModeRootClass)
    : m_rootClass(rootClass), m_codeModeRootClass(codeModeRootClass),
      m_kindKeyword(std::move(kindKeyword))
{
    // Created in the body, once all members are set up, because the new element receives this
    // scheme and registers with it.
    if (m_rootClass)
        m_root.reset(m_rootClass->Create(this));
}

TScheme::~TScheme()
{
    Q_ASSERT(m_updateCount == 0);
    // The root goes while the registry still works, so its elements can unregister and the loop
    // below meets only those that live on.
    m_root.reset();
    // Elements that live on outside the root (held by operations, say) belong to
    // their holders; they only forget the scheme.
    m_elements.ForEach([](TElement* element) { element->m_scheme = nullptr; });
}

void TScheme::SetFileName(const QString& fileName)
{
    if (m_fileName == fileName)
        return;
    // Set before notifying, so listeners already read the new name.
    m_fileName = fileName;
    Notify(snFileNameChanged);
}

void TScheme::SetEditState(TEditState state)
{
    if (m_editState == state)
        return;
    m_editState = state;
    Notify(snEditStateChanged);
}

// --- elements ---------------------------------------------------------------

void TScheme::RegisterElement(TElement* element)
{
    m_elements.Add(element->ID(), element);
}

void TScheme::UnregisterElement(TElement* element)
{
    m_elements.Remove(element->ID(), element);
    // The queue is not searched for the dead element's entry; the count only tells EndUpdate that
    // entries must now be looked up.
    if (element->m_state & esCheckQueued)
        ++m_goneWhileQueued;
}

// The registry is keyed by ID, so the element must leave under the old ID before m_id changes. A
// queued element then has two entries: whichever is served first clears the flag, and the other is
// passed over.
void TScheme::ChangeElementId(TElement* element, TElementId id)
{
    m_elements.Remove(element->ID(), element);
    element->m_id = id;
    m_elements.Add(id, element);
    // Its entry under the old ID no longer finds it.
    if (element->m_state & esCheckQueued)
        m_checkQueue.push_back({element, id});
}

TElement* TScheme::FindElementByID(TElementId id) const
{
    return id == 0 ? nullptr : m_elements.Find(id);
}

// Runs nothing itself, even outside a bracket: the entry waits for the next outermost EndUpdate.
// The flag keeps repeated requests down to one check.
void TScheme::QueueCheck(TElement* element)
{
    if (element->m_state & esCheckQueued)
        return;
    element->m_state |= esCheckQueued;
    m_checkQueue.push_back({element, element->ID()});
}

void TScheme::BeginUpdate()
{
    ++m_updateCount;
}

void TScheme::EndUpdate()
{
    Q_ASSERT(m_updateCount > 0);
    // Testing for zero first keeps the count from going negative where the assert is compiled out.
    // With two nested brackets, the first close goes from 2 to 1 and returns, the second reaches 0
    // and runs the checks.
    if (m_updateCount == 0 || --m_updateCount > 0 || !m_root)
        return;
    // A check may queue further elements (or destroy queued ones): take them one
    // by one from the front until the queue is empty. An entry whose element
    // is gone, or that an earlier entry of the same element already served, is
    // passed over; only when some queued element went are the entries looked up.
    while (!m_checkQueue.empty()) {
        // Copied and popped before the check, which may itself add to the queue.
        const TQueuedCheck entry = m_checkQueue.front();
        m_checkQueue.pop_front();
        // Looks up the stored ID and address without touching the element, which may be destroyed.
        if (m_goneWhileQueued > 0 && !m_elements.Holds(entry.id, entry.element))
            continue;
        TElement* element = entry.element;
        if (!(element->m_state & esCheckQueued))
            continue;
        // Cleared before Check, so that an element can queue itself again from within its own
        // check.
        element->m_state &= ~esCheckQueued;
        element->Check();
    }
    m_goneWhileQueued = 0;
}

void TScheme::BeginMessages()
{
    // Nested calls only count; the sink hears of the step from 0 to 1 here and from 1 to 0 in
    // EndMessages.
    if (m_messagesCount++ == 0 && m_messageSink)
        m_messageSink->BeginBatch();
}

void TScheme::EndMessages()
{
    if (m_messagesCount > 0 && --m_messagesCount == 0 && m_messageSink)
        m_messageSink->EndBatch();
}

void TScheme::BeginOperationGroup(int kind, const QString& caption)
{
    // Without an undo stack both calls do nothing. The stack must not be exchanged between them,
    // or a group would be left unbalanced.
    if (m_undoRedo)
        m_undoRedo->BeginGroup(std::make_unique<TSchemeGroupingOperation>(caption, kind, this));
}

void TScheme::EndOperationGroup()
{
    if (m_undoRedo)
        m_undoRedo->EndGroup();
}

// --- files ------------------------------------------------------------------

void TScheme::LoadRoot(TElement& element, TFilerMode mode, TKnot& knot)
{
    TSchemeLoader loader(this, m_messageSink, &knot, 0, mode);
    element.LoadFrom(loader, knot);
    loader.Finish();
}

void TScheme::SaveRoot(TElement& element, TFilerMode mode, TKnot& knot, TFilerOptions options)
{
    TSchemeSaver saver(knot, mode, options);
    knot.SetName(m_kindKeyword);
    knot.WriteString(QStringLiteral("FormatVersion"), FormatVersionText(kFormatVersion));
    element.SaveTo(saver, knot);
}

void TScheme::LoadFromFile(const QString& fileName)
{
    TWaitCursor wait;
    SetFileName(fileName);
    // The file is read into a separate knot first, so the root is touched only after that has
    // succeeded.
    TKnot knot;
    knot.LoadFromFile(fileName);
    if (m_root)
        LoadRoot(*m_root, TFilerMode::Document, knot);
}

void TScheme::SaveToStream(QIODevice& stream)
{
    QByteArray bytes;
    if (m_codeMode) {
        // The code text is written as it stands, line by line.
        auto* text = dynamic_cast<ITextElement*>(m_root.get());
        QString content = text ? text->Text() : QString();
        // Pairs go first, or each would become two line ends. "a\r\nb\rc" becomes "a\nb\nc", gains
        // a final "\n" and is written as "a\r\nb\r\nc\r\n"; an empty text stays empty.
        content.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        content.replace(u'\r', u'\n');
        if (!content.isEmpty() && !content.endsWith(u'\n'))
            content += u'\n';
        content.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        bytes = EncodeMarkupText(content, TTextEncoding::Utf8);
    } else {
        TKnot knot;
        if (m_root)
            SaveRoot(*m_root, TFilerMode::Document, knot, foStreamsByReference);
        bytes = knot.MarkupBytes(TTextEncoding::Utf8);
    }
    // A partial write counts as a failure too, as does the -1 of a failed one.
    if (stream.write(bytes) != bytes.size())
        throw TError(stream.errorString());
}

void TScheme::SaveToFile(const QString& fileName, bool saveCopy)
{
    TWaitCursor wait;
    const QString oldFileName = m_fileName;
    // Elements that keep paths relative to the document must see the new place.
    SetFileName(fileName);
    try {
        // The whole document is built in memory first, so a failure while saving the elements
        // leaves the target file alone.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        SaveToStream(buffer);
        ReplaceFileBytes(fileName, buffer.data());
    } catch (...) {
        // Listeners hear of the name going back as well, since SetFileName notifies on each real
        // change.
        SetFileName(oldFileName);
        throw;
    }
    if (saveCopy)
        SetFileName(oldFileName);
}

// --- code mode --------------------------------------------------------------

std::unique_ptr<TElement> TScheme::ReplaceRoot(std::unique_ptr<TElement> root)
{
    std::swap(m_root, root);
    return root;
}

void TScheme::SwitchCodeMode(bool codeMode, TKnot* knot)
{
    const TElementClass* newClass = codeMode ? m_codeModeRootClass : m_rootClass;
    // With a knot the root is rebuilt even if the mode stays the same.
    if (!newClass || (!knot && codeMode == m_codeMode))
        return;
    m_codeMode = codeMode;
    std::unique_ptr<TElement> newRoot(newClass->Create(this));
    // newRoot is moved from below, so the element is reached through this reference afterwards.
    TElement& root = *newRoot;
    std::unique_ptr<TElement> oldRoot;
    if (knot) {
        oldRoot = ReplaceRoot(std::move(newRoot));
        LoadRoot(root, TFilerMode::Snapshot, *knot);
    } else if (codeMode) {
        TKnot markup;
        // Must come before ReplaceRoot, while m_root is still the element tree to be written out
        // as text.
        if (m_root)
            SaveRoot(*m_root, TFilerMode::Document, markup, foStreamsByReference);
        oldRoot = ReplaceRoot(std::move(newRoot));
        if (auto* text = dynamic_cast<ITextElement*>(&root))
            text->SetText(markup.AsMarkup());
    } else {
        // Likewise taken from m_root before the new root replaces it. A root that is not a text
        // element counts as empty text.
        auto* codeText = dynamic_cast<ITextElement*>(m_root.get());
        TKnot markup;
        markup.ParseText(codeText ? codeText->Text() : QString());
        oldRoot = ReplaceRoot(std::move(newRoot));
        LoadRoot(root, TFilerMode::Document, markup);
    }
    // The old root is destroyed before the notification, so listeners must not use pointers into
    // it.
    oldRoot.reset();
    Notify(snRootReplaced);
}

void TScheme::SetCodeMode(bool codeMode)
{
    // Without a class for the new mode there is nothing to switch to, and no
    // entry should appear on the undo list.
    if (codeMode == m_codeMode || !(codeMode ? m_codeModeRootClass : m_rootClass))
        return;
    TOperation::Run(std::make_unique<TSchemeCodeModeOperation>(this, codeMode), m_undoRedo);
}
