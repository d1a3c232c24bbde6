/*
 * Keeps two sizes apart: the one the text wants, measured in UpdateBounds, and the one the title
 * assigned through PlaceInTitle. A changed wish makes the titled owner arrange again, which may
 * assign a new size.
 */
#include "library/titledtextcontainer.h"

#include "elements/elementclass.h"
#include "library/titledelement.h"
#include "textor/paragraph.h"

#include <QScopedValueRollback>

TESSEL_CONCRETE_ELEMENT_CLASS(TTitledTextContainer, TTextorElement)

TTitledTextContainer::TTitledTextContainer(TScheme* scheme) : TTextorElement(scheme)
{
    SetCharOptions(tcoAnyText);
    SetBehaviour(Behaviour() | tbContent | tbContainerFrame);
}

void TTitledTextContainer::UpdateBounds()
{
    if (IsLayoutHeld() || !Textor().FirstParagraph()->FirstRow())
        return;
    const QSize oldDesired = m_desiredSize;
    {
        // The text's own size is only a wish while the title places the
        // container; the owner hears of it below, not from the bounds.
        const QScopedValueRollback measuring(m_measuring, true);
        TTextorElement::UpdateBounds();
        m_desiredSize = BoundsRect().size();
        m_desiredBaseline = Height() - Descent();
        // The base class has just sized the container to its text, so the assigned height is put
        // back. Surplus height joins the descent and the baseline stays put: a wish of 20
        // stretched to 50 adds 30.
        if (!m_assignedSize.isEmpty()) {
            const int extra = m_assignedSize.height() - m_desiredSize.height();
            SetBounds(Left(), Top(), Descent() + std::max(0, extra), m_assignedSize.height(),
                      m_assignedSize.width());
        }
    }
    if (m_desiredSize == oldDesired)
        return;
    if (auto* owner = dynamic_cast<TCustomTitledElement*>(VisualParent()))
        owner->Arrange();
}

void TTitledTextContainer::PlaceInTitle(const QRect& rect)
{
    m_assignedSize = rect.size();
    const int extra = rect.height() - m_desiredSize.height();
    const int descent = (m_desiredSize.height() - m_desiredBaseline) + std::max(0, extra);
    SetBounds(rect.x(), rect.y(), descent, rect.height(), rect.width());
}

void TTitledTextContainer::LeavingSheet()
{
    TTextorElement::LeavingSheet();
    // Otherwise the old title's size would be forced on the next measurement.
    m_assignedSize = QSize();
}
