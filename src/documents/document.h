#pragma once

#include "foundation/itfobject.h"

#include <QString>

#include <functional>
#include <memory>

class TDocumentor;
class TKnot;
class TUndoRedo;

// One open document as the document manager sees it: its file name, whether it
// is the current one, its undo and redo lists (whose modified flag is the
// document's) and whether it was backed up in this run. What a document holds
// and how it reads and writes its file is the business of the class derived from
// it; the manager only calls the virtual operations below.
class TDocument : public TItfObject
{
public:
    TDocument();
    ~TDocument() override;

    // The full path; empty while the document was never saved.
    const QString& FileName() const { return m_fileName; }
    void SetFileName(const QString& fileName);
    // The file name without folder and extension; DefaultTitle without a file name.
    QString Title() const;
    bool Active() const { return m_active; }
    bool Modified() const;
    bool BackupMade() const { return m_backupMade; }
    TUndoRedo& UndoRedo() { return *m_undoRedo; }
    const TUndoRedo& UndoRedo() const { return *m_undoRedo; }

    // Whether the document may be changed or closed now.
    virtual bool CanEdit() { return true; }
    // Called last when the document was created new or opened.
    virtual void AfterOpen() {}
    // Called after the file was read.
    virtual void AfterLoad() {}
    // Fills a document created new.
    virtual void InitNew() {}
    // The title of a document without a file name: "Untitled".
    virtual QString DefaultTitle() const;
    // The name the save dialog proposes: the title.
    virtual QString SuggestedFileName() const { return Title(); }
    // Takes the view state kept for the file in the reopen list, after opening.
    virtual void RestoreSession(TKnot& /*entry*/) {}
    // Reads the file; a failure throws TError.
    virtual void LoadFromFile(const QString& /*fileName*/) {}
    // Called when the modified flag of the undo and redo lists changed.
    virtual void ModifiedChanged() {}
    // Writes the view state for the file into its entry of the reopen list.
    virtual void StoreSession(TKnot& /*entry*/) {}
    // Writes the file; a failure throws TError and must leave the old file as it
    // was. A save the user refused on the way throws TSilentAbort: it fails
    // without a message.
    virtual void SaveToFile(const QString& /*fileName*/) {}
    // Called after the active flag changed, in either direction.
    virtual void ActiveChanged() {}
    // Called before the active flag changes, in either direction.
    virtual void ActiveChanging() {}
    // Called after every successful save; tells that the title may have changed.
    virtual void Saved();

protected:
    // Tells the manager that the title may have changed.
    void TitleChanged();

private:
    friend class TDocumentor;

    void SetActive(bool active);

    QString m_fileName;
    bool m_active = false;
    bool m_backupMade = false;
    std::unique_ptr<TUndoRedo> m_undoRedo;
    std::function<void()> m_savedHook;
    std::function<void()> m_titleChangedHook;
};
