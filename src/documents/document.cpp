/*
 * Keeps a document's name and active flag and passes title changes to the hook its manager
 * installs; the modified flag is read from the undo and redo lists.
 */
#include "documents/document.h"

#include "foundation/localization.h"
#include "foundation/undoredo.h"
#include "markup/pathutils.h"

namespace {

constexpr int kUntitled = 2071;

} // namespace

TDocument::TDocument() : m_undoRedo(std::make_unique<TUndoRedo>())
{
}

TDocument::~TDocument() = default;

void TDocument::SetFileName(const QString& fileName)
{
    if (m_fileName == fileName)
        return;
    m_fileName = fileName;
    TitleChanged();
}

QString TDocument::Title() const
{
    return m_fileName.isEmpty() ? DefaultTitle() : FileNameNoExt(m_fileName);
}

bool TDocument::Modified() const
{
    return m_undoRedo->Modified();
}

QString TDocument::DefaultTitle() const
{
    return LoadString(kUntitled);
}

void TDocument::Saved()
{
    TitleChanged();
}

void TDocument::TitleChanged()
{
    // The hook is empty until the manager adds the document.
    if (m_titleChangedHook)
        m_titleChangedHook();
}

void TDocument::SetActive(bool active)
{
    if (m_active == active)
        return;
    // Active() still gives the old value during this call and the new one in ActiveChanged.
    ActiveChanging();
    m_active = active;
    ActiveChanged();
}
