/*
 * Builds the titled elements that stand for a document's processors, above all generators, whose
 * title carries an output path, a language, an encoding and the list of what the last run made. A
 * generator's constructor creates just the parts its class asks for, so every later method has to
 * reckon with parts that are null. Once the element exists, InitNew fills the output with default
 * substitutions, and ResolvedText later turns that content into a plain path by following each
 * substitution to its value. The generated list is written and read back as whole entries through
 * SetEntries and Entries. The test that recognises language items is one global pointer shared by
 * all documents.
 */
#include "processing/processorelements.h"

#include "elements/schemefiler.h"
#include "foundation/localization.h"
#include "library/expandbutton.h"
#include "library/textfields.h"
#include "markup/knot.h"
#include "markup/pathutils.h"
#include "naming/namespaceitem.h"
#include "processing/insidevalues.h"
#include "processing/substitution.h"
#include "processing/textelement.h"
#include "processing/unitedlanguages.h"
#include "textor/contentformat.h"
#include "textor/paragraph.h"

namespace {

// Ids the GetHint methods hand to LoadString, so they have to agree with the string table.
enum : int {
    kOutputFileHint = 4403,
    kOutputFolderHint = 4404,
    kLanguageHint = 4406,
};

// A one-line path in content form, wide enough for a full name.
constexpr TTextorBehaviour kOutputBehaviour =
    tbContent | tbIdentifierWords | tbFieldFrame | tbMaxWidth480;

// Null until SetLanguageItemTest installs a test; IsLanguageItem answers false for every item
// until then.
TGeneratorLanguageField::LanguageItemTest g_languageItemTest = nullptr;

} // namespace

// --- TProcessorElement -----------------------------------------------------------------------

TESSEL_ABSTRACT_ELEMENT_CLASS(TProcessorElement, TTitledElement)

TProcessorElement::TProcessorElement(TScheme* scheme) : TTitledElement(scheme)
{
    // A disabled processor keeps its place in the document's order of
    // processors but is left out of a run of the enabled ones.
    SetVisualOptions(VisualOptions() | voCanDisable);
    CreateDescription();
    CreateExpandButton(true);
}

// By default the caption is the same name the class is stored under; a derived class overrides
// this to show another without touching the stored name.
QString TProcessorElement::TitleCaption() const
{
    return ElementClass().StorageName();
}

void TProcessorElement::BuildTitle(TTitleWriter& writer)
{
    // The inherited part of the title is written first, so the caption follows it and derived
    // generators append their lines after both.
    TTitledElement::BuildTitle(writer);
    writer.AddCaption(TitleCaption());
}

// --- the output fields -----------------------------------------------------------------------

TESSEL_ABSTRACT_ELEMENT_CLASS(TGeneratorElementOutputField, TTextorElement)

TGeneratorElementOutputField::TGeneratorElementOutputField(TScheme* scheme) : TTextorElement(scheme)
{
    SetBehaviour(Behaviour() | kOutputBehaviour);
    SetCharOptions(tcoPath);
}

namespace {

// The names under which the root registers its two source values; a default substitution finds its
// value only while these spellings agree with that namespace.
const QString kSourcePath = QStringLiteral("SourcePath");
const QString kSourceName = QStringLiteral("SourceName");

// The pieces of a one-paragraph text: each substitution by the name it
// names, as "=name", each run of characters as it is, anything else as "?".
QStringList Pieces(const TTextorElement& field)
{
    // The leading mark keeps text apart from substitutions: typed characters "=SourcePath" give a
    // piece starting with a quote, while the substitution gives one starting with an equals sign.
    // A file field with the extension txt yields =SourcePath, =SourceName and ".txt, the quote
    // being the mark and having no closing partner.
    QStringList pieces;
    QString run;
    const auto flush = [&] {
        if (!run.isEmpty())
            pieces << u'"' + run;
        run.clear();
    };
    for (TParagraph* paragraph = field.Textor().FirstParagraph(); paragraph;
         paragraph = paragraph->Next()) {
        // The break counts as characters, so a second paragraph, even an empty one, makes the
        // pieces differ from any default.
        if (paragraph != field.Textor().FirstParagraph())
            run += QStringLiteral("\r\n");
        for (TPortion* portion = paragraph->FirstPortion(); portion; portion = portion->Next()) {
            // Neighbouring text portions gather in one run, so the way the text is split into
            // portions does not affect the comparison.
            if (auto* text = dynamic_cast<TTextPortion*>(portion)) {
                run += text->Text();
                continue;
            }
            // The pending characters have to go out before the element, or the pieces would lose
            // their order.
            flush();
            auto* element = dynamic_cast<TElementPortion*>(portion);
            auto* substitution =
                element ? dynamic_cast<TElement_Substitution*>(element->Element()) : nullptr;
            // An element of another kind becomes a bare "?", which equals no expected piece since
            // those all start with a mark.
            pieces << (substitution ? u'=' + substitution->Text() : QStringLiteral("?"));
        }
    }
    flush();
    return pieces;
}

} // namespace

void TGeneratorElementOutputField::CollectInsertableClasses(TElementClasses& classes)
{
    // The only element class the field offers, matching the one that Pieces and ResolvedText
    // interpret.
    classes.push_back(&TElement_Substitution::Class());
}

void TGeneratorElementOutputField::ApplyDefaultContent()
{
    // The default is built as stored content and then read in like any other content. With the
    // extension txt a file field gets two substitution knots, SourcePath and SourceName, and a
    // Chars knot ".txt"; a folder field gets the single SourcePath knot.
    TKnot content(kContentName);
    for (const QString& name : DefaultSubstitutions())
        content.AddKnot(TElement_Substitution::Class().StorageName())
            ->WriteString(QStringLiteral("Value"), name);
    const QString trailing = DefaultTrailingText();
    if (!trailing.isEmpty())
        content.AddKnot(QStringLiteral("Chars"))->WriteString(QStringLiteral("Value"), trailing);
    // The old text is emptied first, so that the default does not join what the field held before.
    SetValue(QString());
    TSchemeLoader loader(Scheme(), nullptr, &content, 0, TFilerMode::Clipboard);
    ReadContent(loader, content);
    loader.Finish();
}

bool TGeneratorElementOutputField::IsDefaultContent() const
{
    // Must mirror ApplyDefaultContent piece by piece, including the omission of an empty trailing
    // text; otherwise a field just given its default would not count as default.
    QStringList expected;
    for (const QString& name : DefaultSubstitutions())
        expected << u'=' + name;
    if (const QString trailing = DefaultTrailingText(); !trailing.isEmpty())
        expected << u'"' + trailing;
    return Pieces(*this) == expected;
}

QString TGeneratorElementOutputField::ResolvedText() const
{
    QString text;
    for (TParagraph* paragraph = Textor().FirstParagraph(); paragraph;
         paragraph = paragraph->Next())
        for (TPortion* portion = paragraph->FirstPortion(); portion; portion = portion->Next()) {
            if (auto* run = dynamic_cast<TTextPortion*>(portion)) {
                text += run->Text();
                continue;
            }
            auto* element = dynamic_cast<TElementPortion*>(portion);
            auto* substitution =
                element ? dynamic_cast<TElement_Substitution*>(element->Element()) : nullptr;
            // An element that is no substitution adds nothing to the path.
            if (!substitution)
                continue;
            // Two steps lead to the value: the substitution's target is a namespace item, and that
            // item's target is the element bearing the name. If either is null, both casts below
            // fail and the substitution's own text is used.
            TElement* target = substitution->Target() ? substitution->Target()->Target() : nullptr;
            if (auto* inside = dynamic_cast<TInsideValueElement*>(target))
                text += inside->InsideValue();
            else if (auto* value = dynamic_cast<TElement_Text*>(target))
                text += value->Value().Text();
            else
                text += substitution->Text();
        }
    return text;
}

TESSEL_CONCRETE_ELEMENT_CLASS(TGeneratorElementOutputPathField, TGeneratorElementOutputField)

TGeneratorElementOutputPathField::TGeneratorElementOutputPathField(TScheme* scheme)
    : TGeneratorElementOutputField(scheme)
{
}

void TGeneratorElementOutputPathField::GetHint(QString& text) const
{
    text = LoadString(kOutputFolderHint);
}

QStringList TGeneratorElementOutputPathField::DefaultSubstitutions() const
{
    return {kSourcePath};
}

TESSEL_CONCRETE_ELEMENT_CLASS(TGeneratorElementOutputFileField, TGeneratorElementOutputField)

TGeneratorElementOutputFileField::TGeneratorElementOutputFileField(TScheme* scheme)
    : TGeneratorElementOutputField(scheme)
{
}

QString TGeneratorElementOutputFileField::DefaultExtension() const
{
    // The extension comes from the parent, so the answer is empty while the field stands outside a
    // generator.
    const auto* generator = dynamic_cast<const TGeneratorElement*>(ParentElement());
    return generator ? generator->DefaultExtension() : QString();
}

void TGeneratorElementOutputFileField::GetHint(QString& text) const
{
    text = LoadString(kOutputFileHint);
}

QStringList TGeneratorElementOutputFileField::DefaultSubstitutions() const
{
    return {kSourcePath, kSourceName};
}

QString TGeneratorElementOutputFileField::DefaultTrailingText() const
{
    // The dot is added here, so generators name their extension without one: "txt" gives ".txt".
    // An empty extension gives no text at all, not a lone dot.
    const QString extension = DefaultExtension();
    return extension.isEmpty() ? QString() : u'.' + extension;
}

// --- TGeneratorLanguageField -----------------------------------------------------------------

TESSEL_CONCRETE_ELEMENT_CLASS(TGeneratorLanguageField, TReferenceField)

TGeneratorLanguageField::TGeneratorLanguageField(TScheme* scheme) : TReferenceField(scheme)
{
    SetOptions(Options() | eoInOwnerKnot);
}

void TGeneratorLanguageField::SetLanguageItemTest(LanguageItemTest test)
{
    g_languageItemTest = test;
}

bool TGeneratorLanguageField::IsLanguageItem(TNamespaceItem* item)
{
    return g_languageItemTest && item && g_languageItemTest(item);
}

bool TGeneratorLanguageField::AcceptsItem(TNamespaceItem* item) const
{
    // The document's own united languages, one per distinct language name.
    const TElement* target = item ? item->Target() : nullptr;
    // The cast gives null for a missing item or another kind of target, which stops the test
    // before the target is used. Comparing schemes keeps out the united languages of other
    // documents.
    return dynamic_cast<const TUnitedLanguage*>(target) && target->Scheme() == Scheme();
}

void TGeneratorLanguageField::GetHint(QString& text) const
{
    text = LoadString(kLanguageHint);
}

// --- the generated list ----------------------------------------------------------------------

TESSEL_CONCRETE_ELEMENT_CLASS(TElement_GeneratedPath, TCustomPathElement)

TElement_GeneratedPath::TElement_GeneratedPath(TScheme* scheme) : TCustomPathElement(scheme)
{
}

TESSEL_CONCRETE_ELEMENT_CLASS(TElement_GeneratedFile, TCustomFileNameElement)

TElement_GeneratedFile::TElement_GeneratedFile(TScheme* scheme) : TCustomFileNameElement(scheme)
{
}

TESSEL_CONCRETE_ELEMENT_CLASS(TGeneratorElementGenerated, TTitledTextContainer)

TGeneratorElementGenerated::TGeneratorElementGenerated(TScheme* scheme)
    : TTitledTextContainer(scheme)
{
    SetBehaviour(Behaviour() | tbContent | tbElementsOnOwnLines);
    SetCharOptions(tcoElementsOnly);
}

QStringList TGeneratorElementGenerated::Entries() const
{
    QStringList entries;
    // Folders and files are both caught through their common base, in child order; other children,
    // such as those that are no path entries, are passed over.
    for (TNode* node = FirstChild(); node; node = node->NextSibling())
        if (auto* entry = dynamic_cast<TCustomPathOrFileNameElement*>(node))
            entries << entry->Value();
    return entries;
}

void TGeneratorElementGenerated::SetEntries(const QStringList& entries)
{
    // The comparison is exact and respects order, so a run that made the same things leaves the
    // document untouched and adds no undo step.
    if (Entries() == entries)
        return;
    TKnot content(kContentName);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // Breaks stand between entries, not after them: a folder and two files make five knots,
        // path, Br, file, Br, file. An empty list makes no knots and so clears the text.
        if (i > 0)
            content.AddKnot(QStringLiteral("Br"));
        const QString& entry = entries[i];
        // The emptiness test has to come first, since back() needs at least one character; an
        // empty entry is stored as a file.
        const bool folder = !entry.isEmpty() && IsPathSeparator(entry.back());
        TKnot* knot = content.AddKnot(folder ? TElement_GeneratedPath::Class().StorageName()
                                             : TElement_GeneratedFile::Class().StorageName());
        // Stored as they were written: the list names what the run made.
        knot->WriteBool(QStringLiteral("StoreAbsolute"), true);
        knot->WriteString(QStringLiteral("Value"), entry);
    }
    TReplacement replacement;
    replacement.kind = TReplaceKind::WholeText;
    replacement.loaderMode = TFilerMode::Clipboard;
    ReplaceWithContent(replacement, &content);
}

void TGeneratorElementGenerated::CollectInsertableClasses(TElementClasses& classes)
{
    classes.push_back(&TElement_GeneratedPath::Class());
    classes.push_back(&TElement_GeneratedFile::Class());
}

// --- TGeneratorElement -----------------------------------------------------------------------

TESSEL_ABSTRACT_ELEMENT_CLASS(TGeneratorElement, TProcessorElement)

TGeneratorElement::TGeneratorElement(TScheme* scheme, const TGeneratorParts& parts)
    : TProcessorElement(scheme)
{
    // The output class is known only at run time, so the part is created through its class object
    // and marked and attached by hand. The class given must derive from
    // TGeneratorElementOutputField, because the result is used right after the assertion.
    if (parts.output) {
        m_output = dynamic_cast<TGeneratorElementOutputField*>(parts.output->Create(scheme));
        Q_ASSERT(m_output);
        m_output->SetOptions(m_output->Options() | eoPart);
        m_output->MoveTo(this, nullptr);
    }
    if (parts.language)
        m_language = CreatePart<TGeneratorLanguageField>(this);
    if (parts.encoding)
        m_encoding = CreatePart<TEncodingField>(this);
    // The list and its button exist together or not at all; BuildTitle and AllowsChildVisible rely
    // on this when they test the list and then use the button.
    if (parts.generated) {
        m_generatedExpand = CreatePart<TExpandButton>(this);
        m_generated = CreatePart<TGeneratorElementGenerated>(this);
        m_generatedExpand->AddControlledElement(m_generated);
    }
    // The parts stand in the title, so they are the element's visual children.
    for (TVisualElement* part :
         {static_cast<TVisualElement*>(m_output), static_cast<TVisualElement*>(m_language),
          static_cast<TVisualElement*>(m_encoding), static_cast<TVisualElement*>(m_generatedExpand),
          static_cast<TVisualElement*>(m_generated)})
        if (part)
            part->SetVisualParent(this);
}

void TGeneratorElement::InitNew(TNotifyParam param)
{
    TProcessorElement::InitNew(param);
    // This cannot move into the constructor: the default text asks the generator for its extension
    // through a virtual call, which would not reach the derived class while the base is still
    // being constructed.
    if (m_output)
        m_output->ApplyDefaultContent();
}

void TGeneratorElement::BuildTitle(TTitleWriter& writer)
{
    TProcessorElement::BuildTitle(writer);
    // Collapsed, the title keeps only what the base classes write; the parts below then appear on
    // no line.
    if (!IsExpanded())
        return;
    if (m_output) {
        writer.EndLine();
        writer.AddElement(m_output);
    }
    if (m_language) {
        writer.EndLine();
        writer.AddCaption(QStringLiteral("language"));
        writer.AddElement(m_language);
    }
    if (m_encoding) {
        writer.EndLine();
        writer.AddCaption(QStringLiteral("encoding"));
        writer.AddElement(m_encoding);
    }
    if (m_generated) {
        writer.EndLine();
        writer.AddExpandButton(m_generatedExpand);
        writer.AddCaption(QStringLiteral("generated files"));
        // The list has an expanded state of its own, so it may stay hidden while the rest of the
        // title is open.
        if (m_generatedExpand->IsExpanded()) {
            writer.EndLine();
            writer.AddContainer(m_generated);
        }
    }
}

void TGeneratorElement::PartKnotName(TElement* part, const TSchemeFiler& filer, QString& name)
{
    // The null test matters because absent parts are null members: without it a null part would
    // match the first part this generator lacks and take its name.
    if (part && part == m_output)
        name = QStringLiteral("Output");
    else if (part && part == m_language)
        name = QStringLiteral("Language");
    else if (part && part == m_encoding)
        name = QStringLiteral("Encoding");
    else if (part && part == m_generated)
        name = QStringLiteral("Generated");
    else if (part && part == m_generatedExpand)
        name = QStringLiteral("GeneratedFilesExpanded");
    else
        TProcessorElement::PartKnotName(part, filer, name);
}

bool TGeneratorElement::AllowsChildVisible(const TVisualElement* child) const
{
    // Agrees with BuildTitle, which writes the list only when the element and the list's own
    // button are both expanded; a change to one condition has to be made in both.
    if (child && child == m_generated)
        return IsExpanded() && m_generatedExpand->IsExpanded();
    return TProcessorElement::AllowsChildVisible(child);
}

bool TGeneratorElement::PartMessage(TElement* part, TNodeMessage msg, TNotifyParam param1,
                                    TNotifyParam param2)
{
    // The title's lines depend on this button, so a change of its state must reach the title:
    // through ButtonClicked when the element is visible on a sheet, by a direct rebuild otherwise.
    // The message goes on to the base class in either case.
    if (part && part == m_generatedExpand && msg == emExpandedChanged) {
        if (Sheet() && IsVisible())
            ButtonClicked(m_generatedExpand);
        else
            RebuildTitle();
    }
    return TProcessorElement::PartMessage(part, msg, param1, param2);
}
