#include "textor/linkwords.h"

#include "markup/colortext.h"
#include "render/devicecontext.h"
#include "textor/paragraph.h"
#include "textor/textor.h"

#include <array>
#include <vector>

namespace {

constexpr qsizetype kMinLinkLength = 7;
constexpr qsizetype kMaxLinkLength = 2057;
// Beyond the scheme a link needs its separator and at least one character.
constexpr qsizetype kMinLengthAfterScheme = 4;
constexpr TColor kLinkColor = MakeColor(0, 0, 255);

bool IsWordBreak(QChar ch)
{
    return ch == u'\t' || ch == u' ' || ch == u'"' || ch == u'<' || ch == u'>';
}

// The length of the scheme the word starts with, when a separator follows it
// right away; 0 otherwise.
qsizetype SchemeLength(QStringView word)
{
    static constexpr std::array<QStringView, 5> kSchemes = {u"http", u"https", u"ftp", u"file",
                                                            u"url"};
    static constexpr std::array<QStringView, 2> kSeparators = {u"://", u":\\\\"};
    for (QStringView scheme : kSchemes) {
        if (!word.startsWith(scheme, Qt::CaseInsensitive))
            continue;
        const QStringView rest = word.sliced(scheme.size());
        for (QStringView separator : kSeparators)
            if (rest.startsWith(separator))
                return scheme.size();
    }
    return 0;
}

// A stretch of a run [from, to) in paragraph offsets and the attributes it must have.
struct TAttributeStretch
{
    int from;
    int to;
    TTextAttributesRef attributes;
};

// Where a portion lies in its paragraph.
struct TPortionSpan
{
    int from;
    int to;
    const TPortion* portion;
};

TTextAttributesRef LinkAttributes(const TTextAttributesRef& base, const QString& target)
{
    return ChangedAttributes<TTextAttributes>(base.get(), [&target](TTextAttributes& value) {
        if (auto* rich = dynamic_cast<TRichTextAttributes*>(&value)) {
            rich->SetColor(kLinkColor);
            rich->SetStyle(rich->Style() | fsUnderline);
        }
        value.SetIsLink(true);
        value.SetLinkTarget(target);
    });
}

// The stretches one plain run starting at offset runStart must be made of:
// defaults between the links, a link's own attributes on each link word.
void AddRunStretches(QStringView runText, int runStart, const TTextAttributesRef& defaults,
                     const TTextAttributesRef& linkBase, std::vector<TAttributeStretch>& stretches)
{
    int plainFrom = 0;
    qsizetype at = 0;
    while (at < runText.size()) {
        if (IsWordBreak(runText[at])) {
            ++at;
            continue;
        }
        qsizetype end = at;
        while (end < runText.size() && !IsWordBreak(runText[end]))
            ++end;
        const QStringView word = runText.sliced(at, end - at);
        if (IsLinkWord(word)) {
            if (plainFrom < at)
                stretches.push_back({runStart + plainFrom, runStart + int(at), defaults});
            stretches.push_back({runStart + int(at), runStart + int(end),
                                 LinkAttributes(linkBase, word.toString())});
            plainFrom = int(end);
        }
        at = end;
    }
    if (plainFrom < runText.size())
        stretches.push_back({runStart + plainFrom, runStart + int(runText.size()), defaults});
}

} // namespace

bool IsLinkWord(QStringView word)
{
    if (word.size() < kMinLinkLength || word.size() > kMaxLinkLength)
        return false;
    const qsizetype scheme = SchemeLength(word);
    return scheme > 0 && word.size() >= scheme + kMinLengthAfterScheme;
}

void ApplyLinkWords(TParagraph& paragraph, const TTextAttributesRef& defaults,
                    const TTaggedRunAttributes& tagged)
{
    TTextor& textor = *paragraph.Textor();
    TTextAttributesRef linkBase = defaults ? defaults : textor.DefaultTextAttributes();
    if (!linkBase)
        linkBase = DefaultRichTextAttributes();
    // What a run with a data tag looks like: the tag is part of the text, so
    // resetting looks must keep it.
    const auto runDefaults = [&](const QString& tag) -> TTextAttributesRef {
        if (tag.isEmpty())
            return defaults;
        if (tagged)
            if (TTextAttributesRef own = tagged(tag))
                return own;
        return ChangedAttributes<TTextAttributes>(
            linkBase.get(), [&tag](TTextAttributes& value) { value.SetDataTag(tag); });
    };

    // First what every stretch of the paragraph must look like, read from the
    // portions as they are; only then the changes, which split portions.
    std::vector<TPortionSpan> spans;
    std::vector<TAttributeStretch> stretches;
    QString runText;
    QString runTag;
    int runStart = 0;
    int offset = 0;
    const auto endRun = [&](int nextStart) {
        if (!runText.isEmpty()) {
            const TTextAttributesRef plain = runDefaults(runTag);
            AddRunStretches(runText, runStart, plain, plain ? plain : linkBase, stretches);
        }
        runText.clear();
        runStart = nextStart;
    };
    for (const TPortion* portion = paragraph.FirstPortion(); portion; portion = portion->Next()) {
        spans.push_back({offset, offset + portion->Length(), portion});
        if (portion->Kind() == TPortionKind::Element) {
            endRun(offset + portion->Length());
            offset += portion->Length();
            continue;
        }
        const QString tag = portion->Attributes() ? portion->Attributes()->DataTag() : QString();
        if (tag != runTag) {
            endRun(offset);
            runTag = tag;
        }
        if (portion->Kind() == TPortionKind::Text)
            runText += static_cast<const TTextPortion*>(portion)->Text();
        else
            runText += QString(portion->Length(), u'\t');
        offset += portion->Length();
    }
    endRun(offset);

    // A stretch needs changing when any portion overlapping it has other
    // attributes; leaving the rest untouched keeps a valid layout valid.
    std::vector<const TAttributeStretch*> changes;
    size_t first = 0;
    for (const TAttributeStretch& stretch : stretches) {
        while (first < spans.size() && spans[first].to <= stretch.from)
            ++first;
        for (size_t at = first; at < spans.size() && spans[at].from < stretch.to; ++at) {
            if (spans[at].to > spans[at].from &&
                !(spans[at].portion->Attributes() == stretch.attributes)) {
                changes.push_back(&stretch);
                break;
            }
        }
    }
    if (changes.empty())
        return;

    const TTextorUpdate update(textor);
    for (const TAttributeStretch* change : changes)
        textor.ApplyAttributes(TTextRange{paragraph.PositionAtOffset(change->from),
                                          paragraph.PositionAtOffset(change->to)},
                               TParagraphBreak::Exclude, change->attributes);
}

QString LinkTargetAt(const TPortion* portion)
{
    if (!portion || !portion->Attributes() || !portion->Attributes()->IsLink())
        return QString();
    return portion->Attributes()->LinkTarget();
}
