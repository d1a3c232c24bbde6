/*
 * Sets up the root element of a document as a text body of elements, together with the namespace,
 * the two source values and the united languages that are its permanent parts.
 */
#include "processing/root.h"

#include "elements/sheet.h"
#include "processing/insidevalues.h"
#include "processing/processingclasses.h"
#include "processing/unitedlanguages.h"
#include "render/sheetcanvas.h"

namespace {

// The body holds elements only, each on its own line, and fills the sheet.
constexpr TTextorBehaviour kRootBehaviour =
    tbContent | tbElementsOnOwnLines | tbFillHeight | tbStretchWidth | tbFillParentHeight;

} // namespace

TESSEL_CONCRETE_ELEMENT_CLASS(TRoot, TTextorElement)

TRoot::TRoot(TScheme* scheme)
    : TTextorElement(scheme), m_namespace(CreatePart<TNamespace>(this)),
      m_sourcePath(CreatePart<TSchemeSourcePathValueElement>(this)),
      m_sourceName(CreatePart<TSchemeSourceNameValueElement>(this)),
      m_unitedLanguages(CreatePart<TUnitedLanguages>(this))
{
    // All four parts exist by now, so the united languages can be tied to the namespace they
    // follow.
    m_unitedLanguages->SetNamespace(m_namespace);
    SetBehaviour(Behaviour() | kRootBehaviour);
    SetCharOptions(tcoElementsOnly);
}

void TRoot::CollectInsertableClasses(TElementClasses& classes)
{
    // Appended at the end, so classes a derived root has already put in the list stay in front.
    const TElementClasses& own = RootBodyClasses();
    classes.insert(classes.end(), own.begin(), own.end());
}

void TRoot::PartKnotName(TElement* part, const TSchemeFiler& filer, QString& name)
{
    // No null test is needed, as the constructor creates all four parts; a null part falls through
    // to the base class.
    if (part == m_namespace)
        name = QStringLiteral("GeneralElementsNamespace");
    else if (part == m_sourcePath)
        name = QStringLiteral("SourcePathValue");
    else if (part == m_sourceName)
        name = QStringLiteral("SourceNameValue");
    else if (part == m_unitedLanguages)
        name = QStringLiteral("UnitedLanguages");
    else
        TTextorElement::PartKnotName(part, filer, name);
}

void TRoot::GetInsets(QMargins& insets) const
{
    // Cleared first, so the insets are zero when there is no sheet or canvas to ask.
    insets = QMargins();
    if (Sheet() && Sheet()->Canvas())
        insets = Sheet()->Canvas()->ElementPadding(steSheet);
}
