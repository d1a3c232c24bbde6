// The text element: a textor made part of the element tree. The element sizes
// itself to the textor's rows, paints them inside its frame, stores the text as
// one value or as content knots, and turns every change into its value-changed
// step. Embedded elements are its children and its visual children at once.
// This file holds the content and its storage, layout and painting; the edits,
// the interactive editor, keys, mouse, clipboard and searching are in
// textorelementediting.cpp.
#include "textor/textorelement.h"
#include "textor/textorelement_p.h"

#include "elements/elementclass.h"
#include "elements/palette.h"
#include "elements/schemefiler.h"
#include "elements/sheet.h"
#include "foundation/localization.h"
#include "markup/knot.h"
#include "render/sheetcanvas.h"
#include "render/sheetsettings.h"
#include "textor/contentformat.h"
#include "textor/linkwords.h"
#include "textor/paragraph.h"
#include "textor/textorclipboard.h"
#include "textor/textrules.h"

#include <algorithm>
#include <cstring>

using namespace textorelement_p;

namespace {

// The knot in which a snapshot keeps the content apart when the element also has parts that write
// to its knot.
const QString kFloatingName = QStringLiteral("Floating");

// A width from here up means no limit; Rearrange passes it on as a layout width of 0.
constexpr int kUnlimitedWidth = TSheet::kUnlimited;
// The least width where no frame, or no canvas to measure one, supplies it.
constexpr int kNoFrameDefaultWidth = 10;
// The indent at normal font size; GetInsets scales it for the larger sizes.
constexpr int kExtraIndent = 42;

TSheetFontSize FontSizeOn(const TSheet* sheet)
{
    if (!sheet || !sheet->Settings())
        return TSheetFontSize::Normal;
    return FontSizeOf(sheet->Settings()->FontSize());
}

// Holds bits of a state set while it lives, also when an exception passes.
class TStateHold
{
public:
    // The destructor clears the bits even if they were set beforehand, so a hold must not be
    // nested inside another hold of the same bits.
    TStateHold(quint8& state, quint8 bits) : m_state(state), m_bits(bits) { m_state |= bits; }
    ~TStateHold() { m_state &= quint8(~m_bits); }
    TStateHold(const TStateHold&) = delete;
    TStateHold& operator=(const TStateHold&) = delete;

private:
    quint8& m_state;
    quint8 m_bits;
};

// The filer of a text element's content: embedded elements are its children,
// made with the classes it accepts and written as knots of their own.
class TTextorContentFilerBase : public TContentFiler
{
public:
    explicit TTextorContentFilerBase(TTextorElement& element) : m_element(element) {}

    TTextAttributesRef RunAttributes(TKnot& knot) override { return m_element.RunAttributes(knot); }

protected:
    TTextorElement& m_element;
};

class TContentSaveFiler final : public TTextorContentFilerBase
{
public:
    TContentSaveFiler(TTextorElement& element, TSchemeSaver& saver)
        : TTextorContentFilerBase(element), m_saver(saver)
    {
    }

    // An element that is left out gets no knot at all. The tests come before any writing, so
    // content stays untouched for it.
    void WriteElement(TVisualElement& element, TKnot& content) override
    {
        // Applies to the clipboard alone: a snapshot for undo has to bring back an element that
        // may not be copied.
        if (m_saver.Mode() == TFilerMode::Clipboard && !element.CanCopy())
            return;
        if (!m_element.ShouldSaveChild(m_saver, &element))
            return;
        // A true answer from SaveSpecially takes the place of the ordinary knot; on false the
        // element is written as usual.
        if ((m_saver.Options() & foSaveSpecially) && element.SaveSpecially(m_saver, content))
            return;
        TKnot* knot = content.AddKnot(element.ElementClass().StorageName());
        element.SaveTo(m_saver, *knot);
    }

    // This filer only writes; reading goes through TTextorContentFiler.
    TVisualElement* ReadElement(TKnot&, TElement*) override { return nullptr; }

private:
    TSchemeSaver& m_saver;
};

} // namespace

// Reads embedded elements; the friend of the element, which places them.
class TTextorContentFiler final : public TTextorContentFilerBase
{
public:
    TTextorContentFiler(TTextorElement& element, TSchemeLoader& loader,
                        TTextAttributesRef runAttributes)
        : TTextorContentFilerBase(element), m_loader(loader),
          m_runAttributes(std::move(runAttributes))
    {
        // Asked once for the whole read, and then used for every element knot in it.
        element.InsertableClasses(m_classes);
    }

    TTextAttributesRef RunAttributes(TKnot& knot) override
    {
        // Attributes that belong to the knot win. Those given to ReadContent, such as the ones
        // found at the insertion point, fill in where it has none.
        TTextAttributesRef own = m_element.RunAttributes(knot);
        return own ? own : m_runAttributes;
    }

    void WriteElement(TVisualElement&, TKnot&) override {}

    TVisualElement* ReadElement(TKnot& knot, TElement* before) override
    {
        // Knots of the element's parts share the element's knot in files; the
        // parts have read them already.
        if (knot.WasRead())
            return nullptr;
        // Marked before the element is made, so that a knot from which no element results is not
        // tried a second time.
        knot.SetRead(true);
        TElement* made = m_element.CreateChildFromKnot(m_loader, knot, before, m_classes);
        auto* visual = dynamic_cast<TVisualElement*>(made);
        if (!visual) {
            // Only a visual element can stand in the text, so anything else that was made is
            // discarded. made may also be null here, which delete accepts.
            delete made;
            return nullptr;
        }
        // Being a child in the tree is not enough, as painting walks the visual children. Both
        // lists get the same neighbour, which keeps their order alike.
        visual->SetVisualParent(&m_element, dynamic_cast<TVisualElement*>(before));
        return visual;
    }

private:
    TSchemeLoader& m_loader;
    TTextAttributesRef m_runAttributes;
    TElementClasses m_classes;
};

TESSEL_CONCRETE_ELEMENT_CLASS(TTextorElement, TCustomDropDownElement)

TTextorElement::TTextorElement(TScheme* scheme)
    : TCustomDropDownElement(scheme), m_textor(std::make_unique<TSchemeTextor>(this))
{
    // Every text can select its whole text, read-only ones too (so that the
    // log's messages can be copied), and offers Select All to the window.
    SetVisualOptions(VisualOptions() | voFocusable | voEditable | voSelectAll);
    ApplyTextorOptions();
}

TTextorElement::~TTextorElement()
{
    // Editing ends while the element, its text and its children are all still whole.
    SetEditing(false);
    // No notification may reach a dying element; its embedded elements go with
    // the element tree, so the portions let go of them first.
    m_textor->SetElement(nullptr);
    for (TParagraph* paragraph = m_textor->FirstParagraph(); paragraph;
         paragraph = paragraph->Next())
        for (TPortion* portion = paragraph->FirstPortion(); portion; portion = portion->Next())
            if (portion->Kind() == TPortionKind::Element)
                static_cast<TElementPortion*>(portion)->ReleaseElement();
    SetParent(nullptr);
    Clear();
    // Released last, so that code of this element reached from the two calls above still finds a
    // textor.
    m_textor.reset();
}

TTextorElement* AsTextorElement(TNode* node)
{
    return dynamic_cast<TTextorElement*>(node);
}

// --- options ---------------------------------------------------------------------

TSchemeTextorOptions TTextorElement::TextorOptionsFor(TTextorCharOptions chars,
                                                      TTextorBehaviour behaviour)
{
    // Translates the element's two option sets into the textor's one. Line breaks and tabs decide
    // how text is split, which is why SetCharOptions reinserts the text when either changes.
    TSchemeTextorOptions options = 0;
    if (chars & tcoLineBreaks)
        options |= stoLineBreaks;
    if (chars & tcoTabs)
        options |= stoTabs;
    if (behaviour & tbIdentifierWords)
        options |= stoIdentifierWords;
    return options;
}

void TTextorElement::ApplyTextorOptions()
{
    m_textor->SetTextorOptions(TextorOptionsFor(m_charOptions, m_behaviour));
}

void TTextorElement::SetCharOptions(TTextorCharOptions options)
{
    if (options == m_charOptions)
        return;
    // Holds just the bits that differ, so switching another option leaves the paragraphs and
    // portions alone.
    const TTextorCharOptions changed = options ^ m_charOptions;
    m_charOptions = options;
    // Must come before the reinsertion below, which splits the text by the options the textor has
    // at that moment.
    ApplyTextorOptions();
    if (changed & (tcoTabs | tcoLineBreaks)) {
        // The text is split again by the new rules; that is no change of value.
        const TStateHold hold(m_internalState, isReinsertingText);
        // While the hold lasts, TextorChanged returns early and ValueChanged is not reached.
        m_textor->ReinsertAllText();
    }
    RefreshState();
}

void TTextorElement::SetBehaviour(TTextorBehaviour behaviour)
{
    if (behaviour == m_behaviour)
        return;
    const TTextorBehaviour changed = behaviour ^ m_behaviour;
    m_behaviour = behaviour;
    ApplyTextorOptions();
    // Only bits that bear on the rows or on link looks cost a new layout.
    if (changed & (tbLayoutBits | tbLinkWords))
        m_textor->InvalidateLayout();
}

void TTextorElement::SetDefaultText(const QString& text)
{
    // Asked before the default is replaced. A text still at the old default follows the new one:
    // going from "a" to "b" turns "a" into "b" but leaves "c" alone. An embedded element counts as
    // a change from the default.
    const bool atDefault = CountFreeChildElements(1) == 0 && Text() == m_defaultText;
    m_defaultText = text;
    if (atDefault)
        SetValue(text);
    else
        RefreshState();
}

// Climbs out of any chain of parts first. For a text that is a part of P, where P is a free child
// of C, the result is C; for a free text it is simply the parent. Null when the climb runs out of
// parents.
TElement* TTextorElement::ContainerElement() const
{
    const TElement* at = this;
    while (at && at->IsPart())
        at = at->ParentElement();
    return at ? at->ParentElement() : nullptr;
}

void TTextorElement::InheritContainerOptions()
{
    if (!HasBehaviour(tbInheritContainerOptions | tbDelegateToContainer))
        return;
    TElement* container = ContainerElement();
    if (!container)
        return;
    auto* text = dynamic_cast<TTextorElement*>(container);
    // The mask of bits the container decides. Bits outside it stay the element's own.
    TTextorBehaviour inherited = tbLinkWords | tbIdentifierWords | tbFontBits;
    if (KindFlags() & tkfInline)
        inherited |= tbContent | tbFormatItems | tbElementsOnOwnLines | tbMaxWidthBits;
    if (text) {
        // Masked bits are replaced, not added, so one the container lacks is cleared. With own
        // bits 0110, mask 0011 and container bits 0001 the result is 0101.
        SetBehaviour((m_behaviour & ~inherited) | (text->Behaviour() & inherited));
        SetCharOptions(text->CharOptions());
    } else {
        // A container that is no text has nothing to hand down, so the masked bits are cleared and
        // any text is allowed.
        SetBehaviour(m_behaviour & ~inherited);
        SetCharOptions(tcoAnyText);
    }
}

void TTextorElement::Placed()
{
    TCustomDropDownElement::Placed();
    // During loading the options stay as they are; an element without a scheme counts as not
    // loading.
    if (Scheme() && Scheme()->IsLoading())
        return;
    InheritContainerOptions();
}

// --- the value -----------------------------------------------------------------------

QString TTextorElement::Text() const
{
    return m_textor->GetText();
}

void TTextorElement::SetValue(const QString& text)
{
    // Equal text proves equal content only when no element is embedded, so with one present the
    // text is set in any case.
    if (CountFreeChildElements(1) == 0 && Text() == text)
        return;
    m_textor->SetText(text);
}

// Goes through ReplaceWithContent, where SetValue writes to the textor directly. A value change
// that this leaves pending is accepted at once, so callers such as ChooseItem need not end an edit
// themselves.
void TTextorElement::EditValue(const QString& text)
{
    TKnot content(kContentName);
    content.MarkList();
    // For an empty text the content has no run, and the whole text is replaced by nothing.
    if (!text.isEmpty())
        content.AddKnot(QStringLiteral("Chars"))->WriteString(kValueName, text);
    ReplaceWithContent({.kind = TReplaceKind::WholeText}, &content);
    if (VisualState() & vsValuePending)
        FinishEdit();
}

TDropDownItem* TTextorElement::FillDropDown(TDropDownItem& root)
{
    // A text holding elements matches no entry.
    if (CountFreeChildElements(1) > 0)
        return nullptr;
    return FindItemByText(root, Text());
}

bool TTextorElement::ChooseItem(TDropDownItem* item)
{
    if (!item || IsReadOnly())
        return false;
    EditValue(item->Caption());
    return true;
}

void TTextorElement::InsertValue(const QString& text, const TTextPosition* at)
{
    TKnot content(kContentName);
    content.MarkList();
    content.AddKnot(QStringLiteral("Chars"))->WriteString(kValueName, text);
    InsertContentAt(at, TReplaceKind::TextEnd, content);
}

double TTextorElement::AsFloat() const
{
    // Text that does not read as a number gives 0, so a caller cannot tell it from a real zero.
    // AsInteger does the same.
    return TextToFloat(Text(), m_charOptions).value_or(0.0);
}

qint32 TTextorElement::AsInteger() const
{
    return TextToInteger(Text(), m_charOptions).value_or(0);
}

bool TTextorElement::HasValue() const
{
    return !m_textor->IsEmpty();
}

bool TTextorElement::IsDefault() const
{
    // Embedded elements are content of their own, so their presence rules out the default whatever
    // the text says.
    if (CountFreeChildElements(1) > 0)
        return false;
    // Asked after every change: a long text is not joined just to be compared
    // with an empty default.
    if (m_defaultText.isEmpty())
        return m_textor->IsEmpty();
    return Text() == m_defaultText;
}

// The count stops at stopAt, so the result is never more than that: 1 asks whether there is an
// embedded element, and 2 tells one from several without walking a long list.
int TTextorElement::CountFreeChildElements(int stopAt) const
{
    // The free children of a text element are its embedded elements.
    int count = 0;
    for (TNode* node = FirstChild(); node && count < stopAt; node = node->NextSibling()) {
        auto* element = dynamic_cast<TElement*>(node);
        if (element && !element->IsPart())
            ++count;
    }
    return count;
}

void TTextorElement::TextorChanged()
{
    // Splitting the text anew and giving link looks both alter the textor but not the value, so
    // their reports end here.
    if (m_internalState & (isReinsertingText | isPreparingParagraph))
        return;
    ValueChanged();
}

void TTextorElement::ValueChanged()
{
    // The hook runs at once even when the change itself is deferred below.
    ValueChangedHook();
    // Deferring needs a sheet; without one the change takes effect immediately.
    if (HasBehaviour(tbDeferValueChange) && Sheet()) {
        SetValuePending(true);
        return;
    }
    Changed();
}

// Climbs from container to container as long as each one delegates in its turn. It stops at the
// first that does not, or whose container is no text element.
void TTextorElement::ValueChangedHook()
{
    if (!HasBehaviour(tbDelegateToContainer))
        return;
    if (auto* container = dynamic_cast<TTextorElement*>(ContainerElement()))
        container->ValueChangedHook();
}

// --- checks ----------------------------------------------------------------------------

void TTextorElement::CheckValue()
{
    ValidateText();
    if (!(m_charOptions & (tcoElementRequired | tcoSingleElement)))
        return;
    // Two is as far as the rules need to count: none breaks the first, more than one breaks the
    // second.
    const int count = CountFreeChildElements(2);
    const QString id = QString::number(ID());
    if ((m_charOptions & tcoElementRequired) && count == 0)
        Messages().AddElementLink(TMessageLevel::Error, LoadString(2402), id);
    if ((m_charOptions & tcoSingleElement) && count > 1)
        Messages().AddElementLink(TMessageLevel::Error, LoadString(2403), id);
}

void TTextorElement::ValidateText()
{
    const QString id = QString::number(ID());
    for (const TTextRuleMessage& rule : CheckTextCharacters(*m_textor, m_charOptions)) {
        Messages().AddElementLink(TMessageLevel::Error,
                                  FormatString(rule.stringId, {rule.argument}), id);
    }
}

// --- persistence -------------------------------------------------------------------------

void TTextorElement::LoadFrom(TSchemeLoader& loader, TKnot& knot)
{
    TCustomDropDownElement::LoadFrom(loader, knot);
    if (IsContentMode()) {
        TKnot* source = &knot;
        // SaveTo adds this knot only if the element has parts, so a snapshot without it is read
        // from the element's own knot.
        if (loader.Mode() == TFilerMode::Snapshot)
            if (TKnot* floating = knot.FindKnot(kFloatingName))
                source = floating;
        // Keeps clearing, reading and the fallback to the default together as one change of the
        // textor.
        const TTextorUpdate update(*m_textor);
        // ReadContent without a position adds at the text's end, so old text left here would stay
        // in front of the new.
        m_textor->Clear();
        ReadContent(loader, *source);
        // An element at its default wrote nothing to a document. A snapshot
        // writes every text that is not empty, so there nothing means empty.
        if (m_textor->IsEmpty() && !m_defaultText.isEmpty() &&
            loader.Mode() != TFilerMode::Snapshot)
            m_textor->SetText(m_defaultText);
    } else {
        QString name = kValueName;
        // A value kept in the owner's knot goes by the element's knot name. SaveTo chooses the
        // name by the same test, and the two must agree.
        if (StoredInOwnerKnot(loader))
            KnotName(loader, name);
        const TKnotParam* value = knot.FindAttribute(name);
        // A value that is present but empty gives an empty text; only a missing one stands for the
        // default.
        SetValue(value ? knot.ReadString(name) : m_defaultText);
        // Children of a plain value are not ours to read: the loader reports them.
    }
    RefreshState();
}

void TTextorElement::SaveTo(TSchemeSaver& saver, TKnot& knot)
{
    TCustomDropDownElement::SaveTo(saver, knot);
    const bool snapshot = saver.Mode() == TFilerMode::Snapshot;
    if (IsContentMode()) {
        // A snapshot leaves out only empty text, a document leaves out the default. Text equal to
        // a default that is not empty must therefore go into a snapshot, because LoadFrom takes
        // its absence there to mean empty.
        if (snapshot ? m_textor->IsEmpty() : IsDefault())
            return;
        TKnot* target = &knot;
        if (snapshot) {
            // Only the first child is asked, which relies on parts standing before the embedded
            // elements.
            auto* first = dynamic_cast<TElement*>(FirstChild());
            if (first && first->IsPart())
                target = knot.AddKnot(kFloatingName);
        }
        WriteContent(saver, *target);
        return;
    }
    // Safe to leave out in a snapshot too, as the plain branch of LoadFrom falls back to the
    // default in every mode.
    if (IsDefault())
        return;
    QString name = kValueName;
    if (StoredInOwnerKnot(saver))
        KnotName(saver, name);
    knot.WriteString(name, Text());
}

void TTextorElement::WriteContent(TSchemeSaver& saver, TKnot& knot, const TTextRange* range)
{
    TContentSaveFiler filer(*this, saver);
    // Breaks are dropped only when positions are unwanted and the element allows no characters of
    // its own. ReadContent uses the same test on the loader's options.
    const TContentBreaks breaks = ((saver.Options() & foNoPositions) && !AllowsCharacters())
                                      ? TContentBreaks::Drop
                                      : TContentBreaks::Keep;
    // Outside content mode there is no filer, so no knots are written for embedded elements.
    if (range)
        ::WriteContent(*m_textor, *range, knot, IsContentMode() ? &filer : nullptr, breaks);
    else
        ::WriteContent(*m_textor, knot, IsContentMode() ? &filer : nullptr, breaks);
}

TTextRange TTextorElement::ReadContent(TSchemeLoader& loader, TKnot& knot, const TTextPosition* at,
                                       const TTextAttributesRef& runAttributes)
{
    TTextorContentFiler filer(*this, loader, runAttributes);
    const TContentBreaks breaks = ((loader.Options() & foNoPositions) && !AllowsCharacters())
                                      ? TContentBreaks::Drop
                                      : TContentBreaks::Keep;
    const TSchemeUpdate update(Scheme());
    // The returned range is where the content landed; an edit operation turns it into indexes so
    // that undo can delete it.
    return InsertContent(*m_textor, at ? *at : m_textor->TextEnd(), knot,
                         IsContentMode() ? &filer : nullptr, breaks);
}

// Asks the container for as long as elements delegate. Null means that the knot has no attributes
// of its own, and the filer then uses those given for the whole read.
TTextAttributesRef TTextorElement::RunAttributes(TKnot& charsKnot)
{
    if (HasBehaviour(tbDelegateToContainer))
        if (auto* container = dynamic_cast<TTextorElement*>(ContainerElement()))
            return container->RunAttributes(charsKnot);
    return nullptr;
}

void TTextorElement::AppendPlainText(QString& builder) const
{
    TCustomDropDownElement::AppendPlainText(builder);
    // RangeAsPlainText calls this method for each embedded element it meets, so nested texts are
    // joined in reading order.
    builder += RangeAsPlainText(*this, m_textor->WholeRange());
}

// --- layout ------------------------------------------------------------------------------------

void TTextorElement::PrepareParagraph(TParagraph& paragraph)
{
    if (HasBehaviour(tbDelegateToContainer)) {
        if (auto* container = dynamic_cast<TTextorElement*>(ContainerElement())) {
            container->PrepareParagraph(paragraph);
            return;
        }
    }
    if (!HasBehaviour(tbLinkWords) || !Sheet() || paragraph.IsEmpty())
        return;
    // Link looks are for the screen: giving them changes no value.
    const TStateHold hold(m_internalState, isPreparingParagraph);
    ApplyLinkWords(paragraph, TextAttributes(),
                   [this](const QString& tag) { return TaggedRunAttributes(tag); });
}

TTextAttributesRef TTextorElement::TaggedRunAttributes(const QString&) const
{
    return nullptr;
}

TTextAttributesRef TTextorElement::TextAttributes() const
{
    // If several font bits are set, the first one tested wins: art, then fixed, then comment.
    TSheetThemeFont font = stfValue;
    if (HasBehaviour(tbArtFont))
        font = stfArt;
    else if (HasBehaviour(tbFixedFont))
        font = stfFixed;
    else if (HasBehaviour(tbCommentFont))
        font = stfComment;
    return ThemeFontAttributes(font);
}

TTextAttributesRef TTextorElement::ThemeFontAttributes(TSheetThemeFont font) const
{
    if (!Sheet() || !Sheet()->Canvas())
        return DefaultRichTextAttributes();
    const TSheetThemeFontData& data = Sheet()->Canvas()->Theme().Font(font);
    TThemeFontAttributes& cached = m_themeFontAttributes;
    if (cached.attributes && cached.font == font && cached.size == data.size &&
        cached.style == data.style && cached.color == data.color && cached.family == data.family)
        return cached.attributes;
    TFontStyles style = 0;
    if (data.style & tfsBold)
        style |= fsBold;
    if (data.style & tfsItalic)
        style |= fsItalic;
    if (data.style & tfsUnderline)
        style |= fsUnderline;
    const QString family = data.family.isEmpty() ? data.Font().family() : data.family;
    const int size = data.size > 0 ? data.size : data.Font().pointSize();
    const TTextAttributesRef attributes =
        TRichTextAttributes::Make(family, size, data.color, style);
    cached = {font, data.family, data.size, data.style, data.color, attributes};
    return attributes;
}

// element is written only when the result is true, so callers must not read it otherwise. If
// several frame bits are set, the first one tested wins.
bool TTextorElement::FrameThemeElement(TSheetThemeElement& element) const
{
    if (HasBehaviour(tbFieldFrame)) {
        element = steField;
        return true;
    }
    if (HasBehaviour(tbContainerFrame)) {
        element = steContainer;
        return true;
    }
    if (HasBehaviour(tbStateFrame)) {
        // This frame depends on the content, so filling or emptying the text can also change the
        // insets.
        element = HasValue() ? steContainer : steField;
        return true;
    }
    return false;
}

void TTextorElement::GetInsets(QMargins& insets) const
{
    insets = QMargins();
    TSheetThemeElement frame;
    if (Sheet() && Sheet()->Canvas() && FrameThemeElement(frame))
        insets = Sheet()->Canvas()->ElementPadding(frame);
    if (HasBehaviour(tbExtraIndent)) {
        int indent = kExtraIndent;
        switch (FontSizeOn(Sheet())) {
        case TSheetFontSize::Large:
            // Multiplying before dividing keeps the precision: 42 becomes 58 here and 75 for the
            // next size, each rounded down.
            indent = indent * 140 / 100;
            break;
        case TSheetFontSize::Great:
            indent = indent * 180 / 100;
            break;
        case TSheetFontSize::Normal:
            break;
        }
        insets.setLeft(insets.left() + indent);
    }
}

// The point where the text's own coordinates begin inside the element. Painting and
// InvalidateTextBand both shift by it and so stay in step.
QPoint TTextorElement::ContentOrigin() const
{
    QMargins insets;
    GetInsets(insets);
    return QPoint(insets.left(), insets.top());
}

void TTextorElement::SizeLimits(int& minWidth, int& maxWidth, int& minHeight) const
{
    QSize available(kUnlimitedWidth, kUnlimitedWidth);
    if (VisualParent())
        VisualParent()->GetMaxSize(this, available);
    SizeLimitsWithin(available, minWidth, maxWidth, minHeight);
}

void TTextorElement::SizeLimitsWithin(QSize available, int& minWidth, int& maxWidth,
                                      int& minHeight) const
{
    TSheetThemeElement frame;
    int frameWidth = kNoFrameDefaultWidth;
    if (Sheet() && Sheet()->Canvas() && FrameThemeElement(frame))
        frameWidth = Sheet()->Canvas()->PieceSize(frame).width();

    if (HasBehaviour(tbFillParentHeight))
        minHeight = available.height() >= kUnlimitedWidth ? 0 : std::max(0, available.height());
    else if (HasBehaviour(tbMinHeight240))
        minHeight = 240;
    else if (HasBehaviour(tbMinHeight120))
        minHeight = 120;
    else if (HasBehaviour(tbMinHeight60))
        minHeight = 60;
    else
        minHeight = 0;

    if (HasBehaviour(tbStretchWidth))
        minWidth = std::max(frameWidth, available.width());
    else if (HasBehaviour(tbMinWidth480))
        minWidth = 480;
    else if (HasBehaviour(tbMinWidth240))
        minWidth = 240;
    else if (HasBehaviour(tbNarrowMin))
        minWidth = 30;
    else
        minWidth = frameWidth;

    if (HasBehaviour(tbUnlimitedWidth))
        maxWidth = kUnlimitedWidth;
    else if (HasBehaviour(tbMaxWidth960))
        maxWidth = 960;
    else if (HasBehaviour(tbMaxWidth720))
        maxWidth = 720;
    else if (HasBehaviour(tbMaxWidth480))
        maxWidth = 480;
    else if (HasBehaviour(tbMaxWidth240))
        maxWidth = 240;
    else
        maxWidth = std::max(frameWidth, available.width());
}

void TTextorElement::GetMaxSize(const TVisualElement* child, QSize& size) const
{
    // What the parent leaves this text; asked once, so that a query from deep
    // down climbs the tree once.
    TCustomDropDownElement::GetMaxSize(child, size);
    if (child == this)
        return;
    int minWidth = 0;
    int maxWidth = 0;
    int minHeight = 0;
    SizeLimitsWithin(size, minWidth, maxWidth, minHeight);
    if (maxWidth >= kUnlimitedWidth)
        return;
    // A child as wide as the text itself would run past its right inset (and,
    // at the top of a sheet, under the window's scroll bar); on its row it
    // also keeps the margins around embedded elements.
    QMargins insets;
    GetInsets(insets);
    const QMargins margins = m_textor->ElementMargins();
    size.setWidth(
        std::max(1, maxWidth - insets.left() - insets.right() - margins.left() - margins.right()));
}

void TTextorElement::UpdateBounds()
{
    // While the layout is held, or before there is a first row, there is nothing valid to measure
    // and the old bounds stay.
    if (m_layoutHeld || !m_textor->FirstParagraph()->FirstRow())
        return;
    int minWidth = 0;
    int maxWidth = 0;
    int minHeight = 0;
    SizeLimits(minWidth, maxWidth, minHeight);
    QMargins insets;
    GetInsets(insets);
    const int horizontal = insets.left() + insets.right();
    const int vertical = insets.top() + insets.bottom();

    // maxWidth takes no part here; Rearrange has turned it into the layout width.
    int width = std::max(m_textor->ContentWidth() + horizontal, minWidth);
    int textHeight = m_textor->ContentHeight();
    // Keeps an empty text from shrinking to nothing: with a text height of 18 it is at least 12
    // wide plus the insets.
    if (HasBehaviour(tbWideWhenEmpty) || (KindFlags() & tkfInline))
        if (m_textor->IsEmpty())
            width = std::max(width, textHeight * 2 / 3 + horizontal);
    if (HasBehaviour(tbFillHeight) && SheetSettingOn(Sheet(), &TSheetSettings::IncreaseWorkspaceHeight)) {
        // Adds so much room that the last row, the room and the insets together make up the
        // minimum height. With a minimum of 600, a row of 20 and insets of 10, free is 570, and a
        // text 200 high gives an element 780 high.
        const int free = minHeight - RowHeight(*m_textor->LastParagraph()->LastRow()) - vertical;
        if (free > 0)
            textHeight += free;
    }
    const int height = std::max(textHeight + vertical, minHeight);
    // The element stands on the baseline of its first row.
    const TRow& first = *m_textor->FirstParagraph()->FirstRow();
    // The descent is what lies below the baseline: a height of 40 with a top inset of 4 and a
    // baseline at 14 leaves 22.
    const int descent = height - (insets.top() + Baseline(first));
    SetBounds(Left(), Top(), descent, height, width);
}

void TTextorElement::RecomputeLineHeight()
{
    QMargins insets;
    GetInsets(insets);
    const TRow* first = m_textor->FirstParagraph()->FirstRow();
    const int lineHeight = first ? RowHeight(*first) + insets.top() + insets.bottom() : 0;
    // The message goes out only on a real change, so repeated layouts do not keep telling others
    // the same height.
    if (lineHeight == m_lineHeight)
        return;
    m_lineHeight = lineHeight;
    if (!IsDestroying())
        SendMessage(emLineHeightChanged);
}

void TTextorElement::TextorLayingOut(bool changed)
{
    // A pass without a content change keeps the selection; it is kept as
    // indexes, since preparing paragraphs may replace the portions it points to.
    if (!m_editor || changed || m_editor->HasPendingSelection())
        return;
    // The indexes have to be taken now, while the positions still belong to the text's present
    // objects.
    const TTextIndex anchor = m_textor->PositionToIndex(m_editor->SelectionAnchor());
    const TTextIndex end = m_textor->PositionToIndex(m_editor->SelectionEnd());
    const bool caretAtStart = end < anchor;
    // The range is stored in text order and the caret's side apart from it. Anchor 5 and end 2
    // give 2 to 5 with the caret at the start, so a backward selection stays one.
    m_editor->SetPendingSelection(caretAtStart ? TTextIndexRange{end, anchor}
                                               : TTextIndexRange{anchor, end},
                                  caretAtStart ? TCaretEdge::Start : TCaretEdge::End,
                                  TSelectionTrust::Checked);
}

void TTextorElement::TextorLaidOut(bool changed)
{
    if (m_internalState & isRefreshing)
        return;
    m_internalState |= isRefreshing;
    if (m_editor) {
        // Positions handed out before the pass are stale; the editor's
        // selection is set anew from its indexes.
        const TStateHold hold(m_internalState, isApplyingSelection);
        m_editor->ApplyPendingSelection(changed);
    }
    const QRect oldBounds = BoundsRect();
    QRect oldPaintRect;
    GetPaintRect(oldPaintRect);
    // When the rows below one paragraph only moved, their pixels move along
    // and the frame repaints its bottom zone only, if the element grows or
    // shrinks by just as much.
    const TTextor::TPassMove move = m_textor->LastPassMove();
    m_movingHeightBand = move.IsEmpty() ? -1 : MovingFrameBand();
    const bool mayMove = m_movingHeightBand >= 0;
    UpdateBounds();
    m_movingHeightBand = -1;
    RecomputeLineHeight();
    // Only the rows the pass made or moved look different; a change of the
    // element's place has repainted all of it already.
    const TTextor::TChangedBand changes = m_textor->LastPassChanges();
    if (BoundsRect().topLeft() == oldBounds.topLeft()) {
        if (mayMove && BoundsRect().height() == oldBounds.height() + move.dy &&
            MovingFrameBand() >= 0 && RequestRowsMove(move, oldPaintRect)) {
            InvalidateTextBand(move.changedTop, move.changedBottom);
            InvalidateFrameRows(move, oldBounds.height());
        } else {
            // The frame's change was taken for a move that did not happen.
            if (mayMove && BoundsRect() != oldBounds)
                Invalidate();
            InvalidateTextBand(changes.top, changes.bottom);
        }
    }
    if (IsFocused() && Sheet())
        Sheet()->UpdateCaret();
    m_internalState &= ~isRefreshing;
}

void TTextorElement::InvalidateTextBand(int top, int bottom)
{
    // An empty band means that the pass changed no row.
    if (top >= bottom)
        return;
    QRect paintRect;
    GetPaintRect(paintRect);
    // A pixel more each way for what the text draws at its rows' edges.
    const int originY = ContentOrigin().y();
    // The band is in text coordinates and is shifted to the element's. With an origin of 4, a band
    // from 20 to 40 becomes 23 to 45.
    const int rectTop = originY + top - 1;
    // kChangedToEnd is a marker and not a coordinate, so the rectangle then reaches the end of the
    // paint area. The added 1 is needed because QRect::bottom() names the last row inside.
    const int rectBottom = bottom == TTextor::kChangedToEnd ? paintRect.bottom() + 1
                                                            : originY + bottom + 1;
    if (rectBottom <= rectTop)
        return;
    InvalidateRect(QRect(paintRect.left(), rectTop, paintRect.width(), rectBottom - rectTop));
}

void TTextorElement::ReleaseLayout()
{
    if (!m_layoutHeld)
        return;
    // Cleared before the lock ends: a layout started by EndLayoutLock reaches UpdateBounds, which
    // does nothing while the flag is set. Invalidating first as well lets that pass use the new
    // width.
    m_layoutHeld = false;
    m_textor->InvalidateLayout();
    m_textor->EndLayoutLock();
}

void TTextorElement::HoldLayout()
{
    // The flag limits the element to one lock however often this is called, and ReleaseLayout ends
    // exactly that one.
    if (m_layoutHeld)
        return;
    m_layoutHeld = true;
    m_textor->BeginLayoutLock();
}

void TTextorElement::Rearrange(bool force, bool& changed, bool& widthChanged, bool& heightChanged)
{
    TCustomDropDownElement::Rearrange(force, changed, widthChanged, heightChanged);
    // Without a sheet a held layout stays held.
    if (!Sheet())
        return;
    int minWidth = 0;
    int maxWidth = 0;
    int minHeight = 0;
    SizeLimits(minWidth, maxWidth, minHeight);
    QMargins insets;
    GetInsets(insets);
    // 0 stands for unlimited, so a limited width is kept at 1 or more. A maximum of 240 with
    // insets of 6 on each side gives 228; a maximum of 10 would give -2 and becomes 1.
    const int layoutWidth =
        maxWidth >= kUnlimitedWidth ? 0 : std::max(1, maxWidth - insets.left() - insets.right());
    const QSize oldSize = BoundsRect().size();
    // The first arrangement after LeavingSheet ends the hold, with the width stored beforehand.
    if (m_layoutHeld) {
        m_layoutWidth = layoutWidth;
        ReleaseLayout();
    } else if (force || layoutWidth != m_layoutWidth) {
        m_layoutWidth = layoutWidth;
        m_textor->InvalidateLayout();
    } else {
        // The rows can stay, but the parent's limits may have changed the minimum size.
        UpdateBounds();
    }
    if (BoundsRect().size() != oldSize) {
        // The flags are only ever raised here, so what the base class reported is kept.
        changed = true;
        widthChanged = widthChanged || BoundsRect().width() != oldSize.width();
        heightChanged = heightChanged || BoundsRect().height() != oldSize.height();
    }
}

void TTextorElement::ChildBoundsChanged(TVisualElement* child, const QRect& oldRect,
                                        int oldDescent)
{
    TCustomDropDownElement::ChildBoundsChanged(child, oldRect, oldDescent);
    // The layout moves embedded elements; only a change of size or baseline asks
    // for their row to be laid out again.
    if (child->BoundsRect().size() == oldRect.size() && child->Descent() == oldDescent)
        return;
    // A held layout is made anew as a whole when it is released; looking for
    // the child's row would walk the text once for every child (the first
    // layout of a document's body).
    if (m_layoutHeld)
        return;
    if (TElementPortion* portion = PortionOfElement(child))
        portion->Paragraph()->InvalidateLayout();
}

void TTextorElement::LeavingSheet()
{
    TCustomDropDownElement::LeavingSheet();
    // No rows are made while the element is off a sheet; Rearrange releases the hold once it has
    // one again.
    HoldLayout();
}

// --- painting ----------------------------------------------------------------------------------

int TTextorElement::HeightChangeBand(int oldHeight) const
{
    if (m_movingHeightBand >= 0)
        return m_movingHeightBand;
    TSheetThemeElement frame;
    if (!FrameThemeElement(frame))
        return 0;
    const TSheetCanvas* canvas = Sheet() ? Sheet()->Canvas() : nullptr;
    return canvas ? canvas->FrameHeightChangeBand(frame, oldHeight, Height()) : -1;
}

int TTextorElement::MovingFrameBand() const
{
    const TSheet* sheet = Sheet();
    const TSheetCanvas* canvas = sheet ? sheet->Canvas() : nullptr;
    // The frame has to be drawn from rows of its own that stand for every
    // width, and the view has to be known to find the frame rows that change;
    // the marks of a selected or highlighted element, or of one holding it,
    // lie over the rows and do not move with them.
    if (!canvas || !IsVisible() || sheet->ViewRect().isEmpty() || m_textor->LayoutLockCount() > 0)
        return -1;
    for (const TVisualElement* at = this; at; at = at->VisualParent())
        if (at->IsSelected() || at->IsHighlighted())
            return -1;
    TSheetThemeElement frame;
    if (!FrameThemeElement(frame))
        return 0;
    const QMargins zone = canvas->Theme().Element(frame).Zone();
    // Both edges fit, as they must for the rows between them to stay.
    if (Height() < zone.top() + zone.bottom() || canvas->FrameRows(frame, Height(), 0, 1).isNull())
        return -1;
    return zone.bottom();
}

bool TTextorElement::RequestRowsMove(const TTextor::TPassMove& move, const QRect& oldPaintRect)
{
    // From the first row below the paragraph to the element's old bottom,
    // as far as the element and its containers show it.
    QRect band(oldPaintRect.left(), ContentOrigin().y() + move.from, oldPaintRect.width(), 0);
    band.setBottom(oldPaintRect.bottom());
    const QPoint at = LocalToSheet(QPoint(0, 0));
    band.translate(at);
    band &= QRect(at + oldPaintRect.topLeft(), oldPaintRect.size());
    for (const TVisualElement* parent = VisualParent(); parent; parent = parent->VisualParent()) {
        QRect paintRect;
        parent->GetPaintRect(paintRect);
        band &= QRect(parent->LocalToSheet(paintRect.topLeft()), paintRect.size());
    }
    if (band.isEmpty())
        return false;
    Sheet()->RequestMove(band, move.dy);
    return true;
}

void TTextorElement::InvalidateFrameRows(const TTextor::TPassMove& move, int oldHeight)
{
    TSheetThemeElement frame;
    const TSheetCanvas* canvas = Sheet() ? Sheet()->Canvas() : nullptr;
    if (!canvas || !FrameThemeElement(frame))
        return;
    // The rows of the view, in the element's coordinates.
    const QRect view = Sheet()->ViewRect().translated(-LocalToSheet(QPoint(0, 0)));
    const int first = std::max(0, view.top());
    const int last = std::min(Height(), view.top() + view.height());
    if (first >= last)
        return;
    // Rows from here down came from dy higher (dy < 0: lower); the rows
    // between were painted again with the changed paragraph.
    const int movedFrom = ContentOrigin().y() + move.from + move.dy;
    const int changedTop = ContentOrigin().y() + move.changedTop - 1;
    const int changedBottom = ContentOrigin().y() + move.changedBottom + 1;
    const QImage now = canvas->FrameRows(frame, Height(), first, last - first);
    // The old rows these came from: the same rows above the change, dy
    // higher below it.
    const int oldFirst = std::max(0, first - std::max(0, move.dy));
    const int oldLast = std::min(oldHeight, last + std::max(0, -move.dy));
    const QImage before = canvas->FrameRows(frame, oldHeight, oldFirst, oldLast - oldFirst);
    QRect paintRect;
    GetPaintRect(paintRect);
    const auto rowBytes = size_t(now.width()) * sizeof(QRgb);
    int runStart = -1;
    const auto flush = [&](int end) {
        if (runStart >= 0)
            InvalidateRect(QRect(paintRect.left(), runStart, paintRect.width(), end - runStart));
        runStart = -1;
    };
    for (int y = first; y < last; ++y) {
        const int from = y < movedFrom ? y : y - move.dy;
        const bool repainted = y >= changedTop && y < changedBottom;
        const bool differs =
            !repainted && (from < oldFirst || from >= oldLast || before.isNull() || now.isNull() ||
                           std::memcmp(now.constScanLine(y - first),
                                       before.constScanLine(from - oldFirst), rowBytes) != 0);
        if (differs && runStart < 0)
            runStart = y;
        else if (!differs)
            flush(y);
    }
    flush(last);
}

int TTextorElement::WidthChangeBand(int oldWidth) const
{
    // The rows stand where the layout width puts them, whatever the element's
    // own width; the marks of a selected or highlighted element are drawn
    // over all of it.
    if (IsSelected() || IsHighlighted())
        return -1;
    TSheetThemeElement frame;
    if (!FrameThemeElement(frame))
        return 0;
    const TSheetCanvas* canvas = Sheet() ? Sheet()->Canvas() : nullptr;
    return canvas ? canvas->FrameWidthChangeBand(frame, oldWidth, Width()) : -1;
}

void TTextorElement::PaintFrame(TSheetCanvas& canvas)
{
    TSheetThemeElement frame;
    if (FrameThemeElement(frame))
        canvas.DrawThemeFrame(frame, ClientRect());
}

void TTextorElement::PaintBackground(TSheetCanvas& canvas, TPaintFlags flags)
{
    // Under a layout lock the rows may not match the text, so nothing is painted, not even the
    // frame.
    if (m_textor->LayoutLockCount() > 0 || !m_textor->FirstParagraph()->FirstRow())
        return;
    PaintFrame(canvas);
    const QPoint origin = ContentOrigin();
    canvas.MoveOrigin(origin.x(), origin.y());
    m_textor->PaintParagraphBackgrounds(canvas, flags);
    TTextPaintFlags textFlags = 0;
    if (!HasBehaviour(tbNoWhitespaceMarks) &&
        SheetSettingOn(Sheet(), &TSheetSettings::NonPrintingCharacters))
        textFlags |= tpfWhitespaceMarks;
    if (flags & pfInactive)
        textFlags |= tpfUnfocused;
    if (m_editor && m_editor->HasSelection() && !(flags & pfNoSelection)) {
        // Before, in and after the selection: only the middle is highlighted.
        const TTextRange selection = m_editor->SelectionRange();
        // The three ranges share their ends, so together they cover the whole text without a gap
        // or an overlap.
        m_textor->PaintRange(canvas, flags, TMarkSelectable::No, textFlags,
                             TTextRange{m_textor->TextStart(), selection.start});
        m_textor->PaintRange(canvas, flags, TMarkSelectable::Yes, textFlags | tpfSelected,
                             selection);
        m_textor->PaintRange(canvas, flags, TMarkSelectable::No, textFlags,
                             TTextRange{selection.finish, m_textor->TextEnd()});
    } else {
        m_textor->PaintRange(canvas, flags, TMarkSelectable::No, textFlags,
                             m_textor->WholeRange());
    }
    // Each path that moved the origin comes through here, so the canvas is handed back in the
    // element's own coordinates.
    canvas.MoveOrigin(-origin.x(), -origin.y());
}

// Paints the element's parts and visual children that belong to another parent in the tree.
// Embedded elements are passed over, as they stand in the text as portions.
void TTextorElement::PaintChildren(TSheetCanvas& canvas, TPaintFlags flags)
{
    // The free children are the embedded elements.
    for (TVisualElement* child = FirstVisualChild(); child; child = child->NextVisualSibling())
        if (child->Parent() != this || child->IsPart())
            PaintChild(canvas, flags, *child);
}
