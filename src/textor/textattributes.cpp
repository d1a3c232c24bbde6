#include "textor/textattributes.h"

#include "render/sheetcanvas.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QThread>
#include <QtMath>

// Attribute sets are values shared by identity: a holder never changes one, it
// builds a changed unshared copy and interns it, so that runs that look alike
// hold the same instance and compare (and merge) by a pointer test. The shared
// list is the one structure used by several threads (processing threads make
// attributes while the user interface lays out and paints), so every walk of it
// and every last release happens under its lock; handles that are not the last
// one count up and down without taking it.

namespace {

constexpr char16_t kReplacementCharacter = 0xFFFD;
constexpr char16_t kBulletCharacter = 0x2022;

// The characters as they are measured and drawn: code units below 32 become
// replacement glyphs, so they show and have a width. The stored text is not
// touched, and the copy is only made when such a unit is present.
QString DisplayedText(QStringView chars)
{
    QString text = chars.toString();
    for (QChar& ch : text) {
        if (ch.unicode() < 32)
            ch = QChar(kReplacementCharacter);
    }
    return text;
}

bool OnMainThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return !application || application->thread() == QThread::currentThread();
}

bool HasControlCharacters(QStringView chars)
{
    for (QChar ch : chars) {
        if (ch.unicode() < 32)
            return true;
    }
    return false;
}

} // namespace

// --- Shared list ------------------------------------------------------------

// The global list of shared instances, newest first. It is never destroyed, so
// handles kept in static storage may still be released while the program ends.
class TSharedAttributesList
{
public:
    static TSharedAttributesList& Instance()
    {
        static TSharedAttributesList* list = new TSharedAttributesList;
        return *list;
    }

    void Link(TAttributes* attributes)
    {
        attributes->m_shared = true;
        attributes->m_previous = nullptr;
        attributes->m_next = m_head;
        if (m_head)
            m_head->m_previous = attributes;
        m_head = attributes;
        ++m_count;
    }

    void Unlink(TAttributes* attributes)
    {
        if (attributes->m_previous)
            attributes->m_previous->m_next = attributes->m_next;
        else
            m_head = attributes->m_next;
        if (attributes->m_next)
            attributes->m_next->m_previous = attributes->m_previous;
        attributes->m_next = attributes->m_previous = nullptr;
        --m_count;
    }

    TAttributes* Find(const TAttributes& value) const
    {
        for (TAttributes* shared = m_head; shared; shared = shared->m_next) {
            if (shared->Equals(value))
                return shared;
        }
        return nullptr;
    }

    std::mutex m_lock;
    TAttributes* m_head = nullptr;
    int m_count = 0;
};

// --- TAttributesClass -------------------------------------------------------

bool TAttributesClass::InheritsFrom(const TAttributesClass& other) const
{
    for (const TAttributesClass* c = this; c; c = c->parent) {
        if (c == &other)
            return true;
    }
    return false;
}

// --- TAttributes ------------------------------------------------------------

TAttributes::~TAttributes() = default;

const TAttributesClass& TAttributes::StaticClass()
{
    static const TAttributesClass attributesClass{"TAttributes", nullptr,
                                                  [] { return std::make_unique<TAttributes>(); }};
    return attributesClass;
}

const TAttributesClass& TAttributes::Class() const
{
    return StaticClass();
}

std::unique_ptr<TAttributes> TAttributes::CreateUnshared(const TAttributesClass& attributesClass)
{
    return attributesClass.create ? attributesClass.create() : nullptr;
}

std::unique_ptr<TAttributes> TAttributes::CreateUnsharedCopy() const
{
    std::unique_ptr<TAttributes> copy = CreateUnshared(Class());
    if (copy)
        copy->Assign(*this);
    return copy;
}

void TAttributes::Assign(const TAttributes&)
{
    Q_ASSERT(!m_shared);
}

bool TAttributes::Equals(const TAttributes& other) const
{
    return &Class() == &other.Class();
}

TAttributesRef<TAttributes> TAttributes::Intern() const
{
    if (m_shared)
        return TAttributesRef<TAttributes>(this);
    TSharedAttributesList& list = TSharedAttributesList::Instance();
    // Searching, creating and linking are one step under the lock, so two
    // threads interning equal values end with one instance.
    std::lock_guard guard(list.m_lock);
    if (TAttributes* shared = list.Find(*this))
        return TAttributesRef<TAttributes>(shared);
    std::unique_ptr<TAttributes> created = CreateUnshared(Class());
    Q_ASSERT(created);
    created->Assign(*this);
    TAttributes* shared = created.release();
    list.Link(shared);
    return TAttributesRef<TAttributes>(shared);
}

int TAttributes::SharedCount()
{
    TSharedAttributesList& list = TSharedAttributesList::Instance();
    std::lock_guard guard(list.m_lock);
    return list.m_count;
}

void TAttributes::AddRef() const noexcept
{
    Q_ASSERT(m_shared);
    m_refCount.fetch_add(1, std::memory_order_relaxed);
}

void TAttributes::Release() const noexcept
{
    // Dropping a reference that is not the last needs no lock. The last one is
    // dropped under the list's lock: Intern hands out instances under the same
    // lock, so an instance cannot be found and revived while it is destroyed.
    int count = m_refCount.load(std::memory_order_relaxed);
    while (count > 1) {
        if (m_refCount.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel,
                                             std::memory_order_relaxed))
            return;
    }
    TSharedAttributesList& list = TSharedAttributesList::Instance();
    std::unique_lock guard(list.m_lock);
    if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) != 1 || !m_shared)
        return;
    auto* self = const_cast<TAttributes*>(this);
    list.Unlink(self);
    guard.unlock();
    delete self;
}

// --- TTextAttributes --------------------------------------------------------

const TAttributesClass& TTextAttributes::StaticClass()
{
    static const TAttributesClass attributesClass{"TTextAttributes", &TAttributes::StaticClass(),
                                                  nullptr};
    return attributesClass;
}

const TAttributesClass& TTextAttributes::Class() const
{
    return StaticClass();
}

void TTextAttributes::Assign(const TAttributes& source)
{
    TAttributes::Assign(source);
    if (const auto* text = dynamic_cast<const TTextAttributes*>(&source)) {
        m_dataTag = text->m_dataTag;
        m_isLink = text->m_isLink;
        m_linkTarget = text->m_linkTarget;
    }
}

bool TTextAttributes::Equals(const TAttributes& other) const
{
    if (!TAttributes::Equals(other))
        return false;
    const auto& text = static_cast<const TTextAttributes&>(other);
    return m_dataTag == text.m_dataTag && m_isLink == text.m_isLink &&
           m_linkTarget == text.m_linkTarget;
}

void TTextAttributes::SetDataTag(const QString& tag)
{
    Q_ASSERT(!IsShared());
    Changing();
    m_dataTag = tag;
    Changed();
}

void TTextAttributes::SetIsLink(bool isLink)
{
    Q_ASSERT(!IsShared());
    Changing();
    m_isLink = isLink;
    Changed();
}

void TTextAttributes::SetLinkTarget(const QString& target)
{
    Q_ASSERT(!IsShared());
    Changing();
    m_linkTarget = target;
    Changed();
}

// --- TParagraphAttributes ---------------------------------------------------

const TAttributesClass& TParagraphAttributes::StaticClass()
{
    static const TAttributesClass attributesClass{
        "TParagraphAttributes", &TAttributes::StaticClass(),
        [] { return std::unique_ptr<TAttributes>(std::make_unique<TParagraphAttributes>()); }};
    return attributesClass;
}

const TAttributesClass& TParagraphAttributes::Class() const
{
    return StaticClass();
}

void TParagraphAttributes::Assign(const TAttributes& source)
{
    TAttributes::Assign(source);
    if (const auto* paragraph = dynamic_cast<const TParagraphAttributes*>(&source))
        m_alignment = paragraph->m_alignment;
}

bool TParagraphAttributes::Equals(const TAttributes& other) const
{
    return TAttributes::Equals(other) &&
           m_alignment == static_cast<const TParagraphAttributes&>(other).m_alignment;
}

void TParagraphAttributes::SetAlignment(TParagraphAlignment alignment)
{
    Q_ASSERT(!IsShared());
    Changing();
    m_alignment = alignment;
    Changed();
}

void TParagraphAttributes::PaintParagraphBackground(TSheetCanvas&, TPaintFlags, int, int,
                                                    const TTextAttributes*, const QRect&) const
{
}

int TParagraphAttributes::LeftIndentOf(const TTextAttributes*) const
{
    return 0;
}

int TParagraphAttributes::RightIndentOf(const TTextAttributes*) const
{
    return 0;
}

// --- TRichTextAttributes ----------------------------------------------------

const TAttributesClass& TRichTextAttributes::StaticClass()
{
    static const TAttributesClass attributesClass{
        "TRichTextAttributes", &TTextAttributes::StaticClass(),
        [] { return std::unique_ptr<TAttributes>(std::make_unique<TRichTextAttributes>()); }};
    return attributesClass;
}

const TAttributesClass& TRichTextAttributes::Class() const
{
    return StaticClass();
}

TAttributesRef<TRichTextAttributes> TRichTextAttributes::Make(const QString& fontName, int size,
                                                              TColor color, TFontStyles style)
{
    return ChangedAttributes<TRichTextAttributes>(nullptr, [&](TRichTextAttributes& value) {
        value.SetFontName(fontName);
        value.SetSize(size);
        value.SetColor(color);
        value.SetStyle(style);
    });
}

void TRichTextAttributes::Assign(const TAttributes& source)
{
    TTextAttributes::Assign(source);
    const auto* rich = dynamic_cast<const TRichTextAttributes*>(&source);
    if (!rich)
        return;
    m_backgroundColor = rich->m_backgroundColor;
    m_fontName = rich->m_fontName;
    m_charset = rich->m_charset;
    m_color = rich->m_color;
    m_pitch = rich->m_pitch;
    m_size = rich->m_size;
    m_style = rich->m_style;
    if (rich == this)
        return;
    // The metrics travel with the value (they depend only on it); the font
    // itself is realized again by whoever needs it.
    std::lock_guard guard(rich->m_fontLock);
    std::lock_guard ownGuard(m_fontLock);
    m_metrics = rich->m_metrics;
    m_font = QFont();
    m_measurer.reset();
    m_realized.store(false, std::memory_order_release);
}

bool TRichTextAttributes::Equals(const TAttributes& other) const
{
    if (!TTextAttributes::Equals(other))
        return false;
    const auto& rich = static_cast<const TRichTextAttributes&>(other);
    return m_backgroundColor == rich.m_backgroundColor && m_fontName == rich.m_fontName &&
           m_charset == rich.m_charset && m_color == rich.m_color && m_pitch == rich.m_pitch &&
           m_size == rich.m_size && m_style == rich.m_style;
}

void TRichTextAttributes::SetBackgroundColor(TColor color)
{
    Q_ASSERT(!IsShared());
    Changing();
    m_backgroundColor = color;
    Changed();
}

void TRichTextAttributes::SetColor(TColor color)
{
    Q_ASSERT(!IsShared());
    Changing();
    m_color = color;
    Changed();
}

template<class T> void TRichTextAttributes::SetFontField(T& field, const T& value)
{
    Q_ASSERT(!IsShared());
    // An unchanged value is no change at all: no bracket, and the font and its
    // measurements stay.
    if (field == value)
        return;
    Changing();
    field = value;
    DropFont();
    Changed();
}

void TRichTextAttributes::SetCharset(quint8 charset)
{
    SetFontField(m_charset, charset);
}

void TRichTextAttributes::SetPitch(TFontPitch pitch)
{
    SetFontField(m_pitch, pitch);
}

void TRichTextAttributes::SetFontName(const QString& name)
{
    SetFontField(m_fontName, name);
}

void TRichTextAttributes::SetSize(int size)
{
    SetFontField(m_size, size);
}

void TRichTextAttributes::SetStyle(TFontStyles style)
{
    SetFontField(m_style, style);
}

void TRichTextAttributes::DropFont()
{
    std::lock_guard guard(m_fontLock);
    m_font = QFont();
    m_metrics = TMetrics();
    m_measurer.reset();
    m_realized.store(false, std::memory_order_release);
}

const TRichTextAttributes::TMetrics& TRichTextAttributes::RealizedMetrics() const
{
    if (m_realized.load(std::memory_order_acquire))
        return m_metrics;
    std::lock_guard guard(m_fontLock);
    if (!m_realized.load(std::memory_order_relaxed)) {
        const TDeviceContextManager& manager = TDeviceContextManager::Instance();
        m_font = CreatePrivateFont();
        // Measured with a font of its own, so the kept one has never been used
        // on this thread if it is not the main one (see Font).
        const QFontMetricsF metrics = manager.Metrics(CreatePrivateFont());
        // Whole pixels, like the integer metrics the row layout works in.
        m_metrics.ascent = CeilToPixels(metrics.ascent());
        m_metrics.descent = CeilToPixels(metrics.descent());
        m_metrics.tabWidth = 8 * qRound(metrics.averageCharWidth());
        m_realized.store(true, std::memory_order_release);
    }
    return m_metrics;
}

bool TRichTextAttributes::HasRealizedFont() const
{
    return m_realized.load(std::memory_order_acquire);
}

QFont TRichTextAttributes::CreatePrivateFont() const
{
    return TDeviceContextManager::Instance().CreateFont(m_fontName, m_size, m_pitch, m_style);
}

QFont TRichTextAttributes::Font() const
{
    // Copies of one QFont share its engine cache, which belongs to one thread's
    // font cache and is refilled without a lock when another thread uses it. So
    // the kept font serves the main thread only (layout and painting); other
    // threads measure with a font of their own.
    if (!OnMainThread())
        return CreatePrivateFont();
    // Once realized the font stays until a setter of this (unshared) instance
    // drops it, so it is read without the lock.
    RealizedMetrics();
    return m_font;
}

TTextMeasurer& TRichTextAttributes::Measurer() const
{
    Q_ASSERT(OnMainThread());
    if (!m_measurer)
        m_measurer = std::make_unique<TTextMeasurer>(Font());
    return *m_measurer;
}

qint64 TRichTextAttributes::Advance(QStringView chars) const
{
    if (HasControlCharacters(chars))
        return Advance(DisplayedText(chars));
    if (!OnMainThread())
        return TTextMeasurer::UncachedAdvance(Font(), chars);
    return Measurer().Advance(chars);
}

int TRichTextAttributes::CachedMetric(int TMetrics::*metric, bool (*known)(int)) const
{
    // A realized font's metrics no longer change, so they are read without the
    // lock; metrics copied by Assign answer without realizing the font.
    if (!m_realized.load(std::memory_order_acquire)) {
        std::unique_lock guard(m_fontLock);
        if (known(m_metrics.*metric))
            return m_metrics.*metric;
        guard.unlock();
        RealizedMetrics();
    }
    return m_metrics.*metric;
}

int TRichTextAttributes::Ascent() const
{
    return CachedMetric(&TMetrics::ascent, [](int value) { return value >= 0; });
}

int TRichTextAttributes::Descent() const
{
    return CachedMetric(&TMetrics::descent, [](int value) { return value >= 0; });
}

int TRichTextAttributes::TabWidth() const
{
    return CachedMetric(&TMetrics::tabWidth, [](int value) { return value > 0; });
}

int TRichTextAttributes::TextWidth(QStringView chars) const
{
    return TTextMeasurer::ToPixels(Advance(chars));
}

void TRichTextAttributes::PaintBackground(TSheetCanvas& canvas, TPaintFlags, TTextPaintFlags,
                                          const QRect& rect, const QRect&) const
{
    if (m_backgroundColor != kNoBackground && !rect.isEmpty())
        canvas.FillRectangle(rect, 0, m_backgroundColor, kNoColor);
}

void TRichTextAttributes::PaintTabs(TSheetCanvas& canvas, TPaintFlags state, TTextPaintFlags flags,
                                    int width, int, int x, const QRect& rowRect) const
{
    const QRect rect(x, rowRect.top(), width, rowRect.height());
    PaintBackground(canvas, state, flags, rect, rowRect);
    if (flags & tpfSelected)
        canvas.SelectRect(rect, !(flags & tpfUnfocused));
}

int TRichTextAttributes::PaintText(TSheetCanvas& canvas, TPaintFlags state, TTextPaintFlags flags,
                                   QStringView chars, int baseline, int x,
                                   const QRect& rowRect) const
{
    const QString text = DisplayedText(chars);
    // The measurer gives painting the widths layout computed, and places the
    // words where layout expects them.
    const int width = TextWidth(text);
    const QRect rect(x, rowRect.top(), width, rowRect.height());
    PaintBackground(canvas, state, flags, rect, rowRect);
    // The glyphs' top is at baseline - Ascent(); Qt places text by its baseline.
    canvas.DrawText(Measurer(), x, baseline, text, m_color);
    if (flags & tpfSelected)
        canvas.SelectRect(rect, !(flags & tpfUnfocused));
    return width;
}

// --- TRichParagraphAttributes -----------------------------------------------

const TAttributesClass& TRichParagraphAttributes::StaticClass()
{
    static const TAttributesClass attributesClass{
        "TRichParagraphAttributes", &TParagraphAttributes::StaticClass(),
        [] { return std::unique_ptr<TAttributes>(std::make_unique<TRichParagraphAttributes>()); }};
    return attributesClass;
}

const TAttributesClass& TRichParagraphAttributes::Class() const
{
    return StaticClass();
}

void TRichParagraphAttributes::Assign(const TAttributes& source)
{
    TParagraphAttributes::Assign(source);
    const auto* rich = dynamic_cast<const TRichParagraphAttributes*>(&source);
    if (!rich)
        return;
    m_backgroundColor = rich->m_backgroundColor;
    m_firstIndent = rich->m_firstIndent;
    m_leftIndent = rich->m_leftIndent;
    m_bullet = rich->m_bullet;
    m_rightIndent = rich->m_rightIndent;
}

bool TRichParagraphAttributes::Equals(const TAttributes& other) const
{
    if (!TParagraphAttributes::Equals(other))
        return false;
    const auto& rich = static_cast<const TRichParagraphAttributes&>(other);
    return m_backgroundColor == rich.m_backgroundColor && m_firstIndent == rich.m_firstIndent &&
           m_leftIndent == rich.m_leftIndent && m_bullet == rich.m_bullet &&
           m_rightIndent == rich.m_rightIndent;
}

void TRichParagraphAttributes::SetBackgroundColor(TColor color)
{
    Q_ASSERT(!IsShared());
    Changing();
    m_backgroundColor = color;
    Changed();
}

void TRichParagraphAttributes::SetFirstIndent(int indent)
{
    Q_ASSERT(!IsShared());
    Changing();
    m_firstIndent = indent;
    Changed();
}

void TRichParagraphAttributes::SetLeftIndent(int indent)
{
    Q_ASSERT(!IsShared());
    Changing();
    m_leftIndent = indent;
    Changed();
}

void TRichParagraphAttributes::SetBullet(bool bullet)
{
    Q_ASSERT(!IsShared());
    Changing();
    m_bullet = bullet;
    Changed();
}

void TRichParagraphAttributes::SetRightIndent(int indent)
{
    Q_ASSERT(!IsShared());
    Changing();
    m_rightIndent = indent;
    Changed();
}

int TRichParagraphAttributes::LeftIndentOf(const TTextAttributes* markAttributes) const
{
    // The bullet takes one tab stop of the mark's font in front of the text.
    if (m_bullet && markAttributes)
        return m_leftIndent + markAttributes->TabWidth();
    return m_leftIndent;
}

void TRichParagraphAttributes::PaintParagraphBackground(TSheetCanvas& canvas, TPaintFlags state,
                                                        int firstRowHeight, int firstRowX,
                                                        const TTextAttributes* markAttributes,
                                                        const QRect& rect) const
{
    if (m_backgroundColor != kNoBackground) {
        const int left = rect.left() + m_leftIndent;
        const int right = rect.left() + rect.width() - m_rightIndent;
        const QRect band(left, rect.top(), right - left, rect.height());
        if (!band.isEmpty())
            canvas.FillRectangle(band, 0, m_backgroundColor, kNoColor);
    }
    if (m_bullet && markAttributes) {
        const QString bullet(QChar{kBulletCharacter});
        const QRect firstRow(rect.left(), rect.top(), rect.width(), firstRowHeight);
        markAttributes->PaintText(canvas, state, 0, bullet,
                                  rect.top() + firstRowHeight - markAttributes->Descent(),
                                  firstRowX - markAttributes->TabWidth() / 2, firstRow);
    }
}

// --- Global defaults --------------------------------------------------------

const TAttributesRef<TRichParagraphAttributes>& DefaultRichParagraphAttributes()
{
    static const TAttributesRef<TRichParagraphAttributes> defaults =
        Interned(TRichParagraphAttributes());
    return defaults;
}

const TAttributesRef<TRichTextAttributes>& DefaultRichTextAttributes()
{
    static const TAttributesRef<TRichTextAttributes> defaults = Interned(TRichTextAttributes());
    return defaults;
}
