#include "knot_roundtrip.h"

#include "markup/textencoding.h"

#include <vector>

namespace {

constexpr TKnotOptions kOptionSets[] = {
    0, kSettingsTreeOptions, koUnquoted, koDoubledQuotes, koList | koSkipEmpty | koSameLine,
};

// Whether a knot written under these options is dropped by its parent.
bool IsSkipped(const TKnot& knot)
{
    const TKnot* parent = knot.ParentOfKnot();
    return parent && (parent->Options() & koSkipEmpty) && knot.IsEmpty();
}

// The exclusions, checked on every knot the writer writes (skipped subtrees
// never reach the text, so nothing in them can spoil the round trip):
// - A knot without a name (from "< >", "<=x>" or the cut-off end of a text):
//   "<" followed by nothing is not a start tag.
// - A root whose name starts with '?': it reads back as a declaration.
// - With koUnquoted, an attribute whose text is empty: it is written as
//   name= and reads back as an attribute without value, which writes as the
//   bare name.
// - With koSkipEmpty, a knot that has children but all of them empty: it is
//   written with start and end tag and no children between, and reads back as a
//   knot without children, which is written as an empty element.
// Values the first write had to change are not excluded: an unpaired surrogate
// from "&#55296;" becomes U+FFFD in the UTF-8 of the first write already, and
// the property compares the writes, not the trees.
QString ExclusionOf(const TKnot& root)
{
    for (const TNode* node = &root; node;) {
        const auto* knot = static_cast<const TKnot*>(node);
        if (knot != &root && IsSkipped(*knot)) {
            // Step over the subtree: the next knot in forward order after it.
            const TNode* at = knot;
            while (at != &root && !at->NextSibling())
                at = at->Parent();
            node = at == &root ? nullptr : at->NextSibling();
            continue;
        }
        if (knot->Name().isEmpty())
            return QStringLiteral("a knot without name");
        if (knot == &root && knot->Name().startsWith(u'?'))
            return QStringLiteral("the root's name starts with '?'");
        if (knot->Options() & koUnquoted)
            for (const TKnotParam* param = knot->FirstAttribute(); param; param = param->Next())
                if (param->Kind() == TKnotValueKind::Text && param->Text().isEmpty())
                    return QStringLiteral("an empty value written unquoted");
        if ((knot->Options() & koSkipEmpty) && knot->HasChildren()) {
            bool allSkipped = true;
            for (const TKnot* child = knot->FirstChildKnot(); child && allSkipped;
                 child = child->NextSiblingKnot())
                allSkipped = child->IsEmpty();
            if (allSkipped)
                return QStringLiteral("a knot whose children are all skipped as empty");
        }
        node = node->NextInTree(&root);
    }
    return QString();
}

QByteArray WriteUtf8(const TKnot& knot)
{
    return knot.MarkupBytes(TTextEncoding::Utf8);
}

} // namespace

TRoundTripResult CheckKnotRoundTrip(const QByteArray& input, TKnotOptions treeOptions)
{
    TRoundTripResult result;
    TKnot first;
    first.LoadFromBytes(input);
    first.SetTreeOptions(treeOptions);
    result.exclusion = ExclusionOf(first);
    if (!result.exclusion.isEmpty()) {
        result.verdict = TRoundTripVerdict::Excluded;
        return result;
    }
    result.firstWrite = WriteUtf8(first);
    // The bytes read as they are and the same bytes decoded and read as text give
    // one tree, and the writer's UTF-8 is its text, encoded.
    TKnot decoded;
    decoded.ParseText(DecodeMarkupBytes(input));
    decoded.SetTreeOptions(treeOptions);
    const QByteArray fromText = EncodeMarkupText(decoded.AsMarkup(), TTextEncoding::Utf8);
    if (fromText != result.firstWrite || decoded.IsCorrupt() != first.IsCorrupt()) {
        result.secondWrite = fromText;
        result.verdict = TRoundTripVerdict::Different;
        return result;
    }

    TKnot second;
    second.LoadFromBytes(result.firstWrite);
    second.SetTreeOptions(treeOptions);
    result.secondWrite = WriteUtf8(second);
    if (second.IsCorrupt())
        result.verdict = TRoundTripVerdict::Unreadable;
    else if (result.secondWrite != result.firstWrite)
        result.verdict = TRoundTripVerdict::Unstable;
    return result;
}

std::span<const TKnotOptions> RoundTripOptionSets()
{
    return kOptionSets;
}

const char* RoundTripVerdictName(TRoundTripVerdict verdict)
{
    switch (verdict) {
    case TRoundTripVerdict::Stable:
        return "stable";
    case TRoundTripVerdict::Excluded:
        return "excluded";
    case TRoundTripVerdict::Unstable:
        return "unstable";
    case TRoundTripVerdict::Unreadable:
        return "unreadable";
    case TRoundTripVerdict::Different:
        return "different";
    }
    return "?";
}
