#include "elements/schemefiler.h"

#include "elements/elementmessages.h"
#include "elements/messagetext.h"
#include "elements/scheme.h"
#include "foundation/localization.h"
#include "markup/knot.h"

#include <QDebug>

#include <algorithm>
#include <limits>

TSchemeFiler::TSchemeFiler(TKnot* knot, TFilerMode mode, TFilerOptions options)
    : m_mode(mode), m_options(options), m_knot(knot)
{
    if (!m_knot) {
        m_ownKnot = std::make_unique<TKnot>();
        m_knot = m_ownKnot.get();
    }
}

TSchemeFiler::~TSchemeFiler() = default;

namespace {

constexpr qint64 kIntMax = std::numeric_limits<int>::max();
constexpr qint64 kIntMin = std::numeric_limits<int>::min();

int Saturated(qint64 value)
{
    return int(std::clamp(value, kIntMin, kIntMax));
}

// The integer digits spell, held at the ends of int when it is too large to
// represent; fallback when they spell no integer.
int ToSaturatedInt(QStringView digits, int fallback)
{
    bool ok = false;
    const qlonglong value = digits.toLongLong(&ok);
    if (ok)
        return Saturated(value);
    // Beyond even 64 bits: still an integer, only a very large one.
    QStringView rest = digits.trimmed();
    const bool negative = rest.startsWith(u'-');
    if (negative || rest.startsWith(u'+'))
        rest = rest.sliced(1);
    if (rest.isEmpty() ||
        !std::all_of(rest.begin(), rest.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return fallback;
    return negative ? int(kIntMin) : int(kIntMax);
}

} // namespace

int ParseFormatVersion(const QString* text)
{
    if (!text)
        return kFormatVersion;
    // A version too large to represent is the newest there is, never one that
    // wrapped around to an old one.
    const qsizetype dot = text->indexOf(u'.');
    if (dot < 0)
        return Saturated(qint64(ToSaturatedInt(*text, 1)) * 1000);
    QString minor = text->mid(dot + 1);
    while (minor.size() < 3)
        minor += u'0';
    return Saturated(qint64(ToSaturatedInt(QStringView(*text).left(dot), 1)) * 1000 +
                     ToSaturatedInt(minor, 0));
}

QString FormatVersionText(int version)
{
    QString minor = QString::number(version % 1000);
    while (minor.size() > 1 && minor.endsWith(u'0'))
        minor.chop(1);
    return QStringLiteral("%1.%2").arg(version / 1000).arg(minor);
}

struct TSchemeLoader::TBrackets
{
    explicit TBrackets(TScheme* scheme) : update(scheme), loading(scheme) {}
    // Closed in reverse: loading ends before the update runs the queued checks.
    const TSchemeUpdate update;
    const TSchemeLoading loading;
};

TSchemeLoader::TSchemeLoader(TScheme* scheme, TElementMessages* messageSink, TKnot* knot,
                             TFilerOptions options, TFilerMode mode)
    : TSchemeFiler(knot, mode, options), m_scheme(scheme), m_messageSink(messageSink)
{
    const TKnotParam* version = Knot().FindAttribute(u"FormatVersion");
    const QString versionText = version ? Knot().ReadString(u"FormatVersion") : QString();
    m_formatVersion = ParseFormatVersion(version ? &versionText : nullptr);
    m_brackets = std::make_unique<TBrackets>(m_scheme);
    if (m_messageSink) {
        if (Knot().IsCorrupt())
            m_messageSink->AddText(TMessageLevel::Warning, LoadString(2327));
        if (m_formatVersion > kFormatVersion)
            m_messageSink->AddText(TMessageLevel::Warning, LoadString(2328));
    }
}

TSchemeLoader::~TSchemeLoader()
{
    // A failure while finishing must not escape a destructor; Finish reports it to
    // callers who call it themselves.
    try {
        Finish();
    } catch (...) {
        qWarning("Finishing a load failed");
    }
}

void TSchemeLoader::RegisterAfterLoad(TKnot* knot, AfterLoad callback, TElement* element)
{
    m_afterLoad.push_back({knot, std::move(callback), element});
}

void TSchemeLoader::Finish()
{
    if (m_finished)
        return;
    m_finished = true;
    {
        // The brackets close however the calls end.
        const std::unique_ptr<TBrackets> brackets = std::move(m_brackets);
        // Calls may register further calls; those run too, in order.
        for (size_t i = 0; i < m_afterLoad.size(); ++i) {
            PendingCall call = m_afterLoad[i];
            call.callback(call.element, *this, call.knot);
        }
        m_afterLoad.clear();
    }
    if (m_messageSink && Mode() != TFilerMode::Snapshot)
        ReportUnread();
}

void TSchemeLoader::ReportUnread()
{
    QStringList knots;
    QStringList attributes;
    TKnot& root = Knot();
    auto collectAttributes = [&attributes](TKnot& knot) {
        for (TKnotParam* param = knot.FirstAttribute(); param; param = param->Next())
            if (!param->WasRead())
                attributes.append(knot.Path() + u'.' + param->Name());
    };
    collectAttributes(root);
    // Below an unread knot nothing more is reported.
    TNode* node = root.FirstChild();
    while (node) {
        auto* knot = static_cast<TKnot*>(node);
        if (!knot->WasRead()) {
            knots.append(knot->Path());
            while (node && node != &root && !node->NextSibling())
                node = node->Parent();
            node = (node && node != &root) ? node->NextSibling() : nullptr;
            continue;
        }
        collectAttributes(*knot);
        node = node->NextInTree(&root);
    }
    for (const QString& path : knots)
        m_messageSink->AddText(TMessageLevel::Warning, FormatString(2329, {QuoteForMessage(path)}));
    for (const QString& path : attributes)
        m_messageSink->AddText(TMessageLevel::Warning, FormatString(2330, {QuoteForMessage(path)}));
}
