/*
 * Links a window's placement to its knot in the session tree through a TWidgetPlacement adapter.
 * Restore and Store reach the knot differently: the first accepts that it is absent and then
 * leaves the window as it is, the second asks for it to be made. Reading and writing the file
 * itself is left to the caller.
 */
#include "app/formplace.h"

#include "app/sessionfile.h"
#include "app/widgetplacement.h"

#include <QWidget>

TFormPlace::TFormPlace(QWidget& window, TSessionFile& sessionFile, QString knotPath)
    : m_window(window), m_sessionFile(sessionFile), m_knotPath(std::move(knotPath))
{
}

QString TFormPlace::KnotName() const
{
    // A knot without a name cannot be written as markup.
    const QString name = m_window.objectName();
    // Worked out anew on each call, so the objectName must be the same at Restore and at Store.
    return name.isEmpty() ? QString::fromLatin1(m_window.metaObject()->className()) : name;
}

TKnot* TFormPlace::FindPlaceKnot()
{
    TKnot* parent = &m_sessionFile.Knot();
    if (!m_knotPath.isEmpty())
        parent = parent->FindPath(m_knotPath);
    return parent ? parent->FindKnot(KnotName()) : nullptr;
}

TKnot* TFormPlace::GetPlaceKnot()
{
    TKnot* parent = &m_sessionFile.Knot();
    if (!m_knotPath.isEmpty())
        parent = parent->FindPath(m_knotPath, true);
    return parent->GetKnot(KnotName());
}

void TFormPlace::Restore()
{
    // Restoring only looks: a window never stored leaves no empty knot behind.
    if (TKnot* knot = FindPlaceKnot()) {
        TWidgetPlacement placement(m_window);
        ReadWindowPlacement(*knot, placement);
    }
}

void TFormPlace::Store()
{
    TWidgetPlacement placement(m_window);
    WriteWindowPlacement(*GetPlaceKnot(), placement);
}
