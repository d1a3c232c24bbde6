#pragma once

#include "elements/visualelement.h"
#include "markup/colortext.h"
#include "render/devicecontext.h"
#include "render/textmeasurer.h"

#include <QFont>
#include <QRect>
#include <QString>
#include <QStringView>

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

class TAttributes;
class TSheetCanvas;

// Flags of the text paint calls (shared with the row painter).
using TTextPaintFlags = quint8;
enum TTextPaintFlag : TTextPaintFlags {
    tpfSelected = 1,        // the piece is selected
    tpfUnfocused = 2,       // the sheet does not have the focus
    tpfWhitespaceMarks = 4, // whitespace marks are shown
};

// Paragraph alignment values.
enum TParagraphAlignment : quint8 { paLeft = 0, paRight = 1, paCenter = 2 };

// The class object of an attributes class: its name, its base and how to make
// an unshared instance. create is null for the abstract classes.
struct TAttributesClass
{
    const char* name;
    const TAttributesClass* parent;
    std::unique_ptr<TAttributes> (*create)();

    bool InheritsFrom(const TAttributesClass& other) const;
};

// A counted reference to a shared (interned) attributes instance. Copying adds a
// reference, destruction drops it; the instance lives while any handle holds it.
// Handles compare by identity, which equals value comparison because interning
// keeps one instance per distinct value. Handles may be copied and dropped on
// any thread; one handle object is not itself synchronized.
template<class T> class TAttributesRef
{
    template<class U> friend class TAttributesRef;

public:
    using element_type = const T;

    constexpr TAttributesRef() noexcept = default;
    constexpr TAttributesRef(std::nullptr_t) noexcept {}
    // Adds a reference to a shared instance (null allowed).
    explicit TAttributesRef(const T* instance) noexcept : m_instance(instance) { AddRef(); }
    TAttributesRef(const TAttributesRef& other) noexcept : m_instance(other.m_instance)
    {
        AddRef();
    }
    TAttributesRef(TAttributesRef&& other) noexcept
        : m_instance(std::exchange(other.m_instance, nullptr))
    {
    }
    template<class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    TAttributesRef(const TAttributesRef<U>& other) noexcept : m_instance(other.m_instance)
    {
        AddRef();
    }
    template<class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    TAttributesRef(TAttributesRef<U>&& other) noexcept
        : m_instance(std::exchange(other.m_instance, nullptr))
    {
    }
    ~TAttributesRef() { ReleaseInstance(); }

    TAttributesRef& operator=(TAttributesRef other) noexcept
    {
        std::swap(m_instance, other.m_instance);
        return *this;
    }

    // The storing step of every holder: when value is the instance held already
    // nothing happens and the answer is false; otherwise the old reference is
    // dropped, value is held and the answer is true.
    bool Store(const TAttributesRef& value) noexcept
    {
        if (value.m_instance == m_instance)
            return false;
        *this = value;
        return true;
    }

    const T* get() const noexcept { return m_instance; }
    const T* operator->() const noexcept { return m_instance; }
    const T& operator*() const noexcept { return *m_instance; }
    explicit operator bool() const noexcept { return m_instance != nullptr; }

    template<class U> bool operator==(const TAttributesRef<U>& other) const noexcept
    {
        return static_cast<const void*>(m_instance) == static_cast<const void*>(other.m_instance);
    }
    bool operator==(std::nullptr_t) const noexcept { return m_instance == nullptr; }

private:
    void AddRef() const noexcept;
    void ReleaseInstance() noexcept;

    const T* m_instance = nullptr;
};

// The handle of class U for ref, or null when ref holds another class.
template<class U, class T> TAttributesRef<U> AttributesCast(const TAttributesRef<T>& ref)
{
    return TAttributesRef<U>(dynamic_cast<const U*>(ref.get()));
}

// The root of attribute sets. An instance is either unshared (made by a holder
// to build a changed value, owned by a unique_ptr and never handed out) or
// shared (in the global shared list, never changed again, kept alive by the
// TAttributesRef handles to it and removed from the list with the last one).
// Interning and the shared list are safe to use from several threads.
class TAttributes
{
public:
    TAttributes() = default;
    virtual ~TAttributes();
    TAttributes(const TAttributes&) = delete;
    TAttributes& operator=(const TAttributes&) = delete;

    static const TAttributesClass& StaticClass();
    virtual const TAttributesClass& Class() const;

    // A new unshared instance of a class with its defaults; null for an
    // abstract class. The caller owns it.
    static std::unique_ptr<TAttributes> CreateUnshared(const TAttributesClass& attributesClass);
    // A new unshared instance of the same class holding a copy of this value.
    std::unique_ptr<TAttributes> CreateUnsharedCopy() const;

    // Copies the value of source (same class or a base of it) into this
    // unshared instance.
    virtual void Assign(const TAttributes& source);
    // Same class and equal values; caches are never compared.
    virtual bool Equals(const TAttributes& other) const;

    // The shared instance equal to this value: this one when it is shared, else
    // the first equal one in the shared list, else a new shared copy.
    TAttributesRef<TAttributes> Intern() const;

    bool IsShared() const { return m_shared; }
    // Number of handles to a shared instance.
    int RefCount() const { return m_refCount.load(std::memory_order_relaxed); }
    // Number of instances in the shared list now (for diagnostics and tests).
    static int SharedCount();

protected:
    // Bracket every change a setter makes, always as a pair; nothing by
    // default. A setter given the value held may skip both.
    virtual void Changing() {}
    virtual void Changed() {}

private:
    template<class U> friend class TAttributesRef;
    friend class TSharedAttributesList;

    void AddRef() const noexcept;
    void Release() const noexcept;

    bool m_shared = false;
    mutable std::atomic<int> m_refCount{0};
    // Links of the shared list; guarded by the list's lock.
    TAttributes* m_next = nullptr;
    TAttributes* m_previous = nullptr;
};

// The shared instance equal to value, as a handle of value's class.
template<class T> TAttributesRef<T> Interned(const T& value)
{
    TAttributesRef<TAttributes> shared = value.Intern();
    return TAttributesRef<T>(static_cast<const T*>(shared.get()));
}

// The shared instance that equals current changed by change(T&): an unshared
// copy of current (or the defaults of T when current is null) is changed and
// interned, and then destroyed.
template<class T, class Change>
TAttributesRef<T> ChangedAttributes(const T* current, Change&& change)
{
    std::unique_ptr<TAttributes> copy =
        current ? current->CreateUnsharedCopy() : TAttributes::CreateUnshared(T::StaticClass());
    T& value = static_cast<T&>(*copy);
    std::forward<Change>(change)(value);
    return Interned(value);
}

// The attributes of a run of characters: link data and the font-dependent
// measuring and painting that line layout relies on.
class TTextAttributes : public TAttributes
{
public:
    static const TAttributesClass& StaticClass();
    const TAttributesClass& Class() const override;

    void Assign(const TAttributes& source) override;
    bool Equals(const TAttributes& other) const override;

    // A tag carried with the run; stored with the run's characters.
    const QString& DataTag() const { return m_dataTag; }
    bool IsLink() const { return m_isLink; }
    const QString& LinkTarget() const { return m_linkTarget; }
    void SetDataTag(const QString& tag);
    void SetIsLink(bool isLink);
    void SetLinkTarget(const QString& target);

    // Font metrics in pixels of the measuring device.
    virtual int Ascent() const = 0;
    virtual int Descent() const = 0;
    // The width of one tab stop.
    virtual int TabWidth() const = 0;
    // The width of chars measured as one run; code units below 32 count as U+FFFD.
    virtual int TextWidth(QStringView chars) const = 0;
    // When TextWidth is the sum of the advances of the segments of TTextMeasurer
    // rounded up once: the advance of one segment in 1/64 pixel, so that layout
    // can add up a long run once and measure its stretches by subtraction.
    // -1 when widths are not measured that way.
    virtual qint64 SegmentAdvance(QStringView) const { return -1; }

    // Fills rect with the run's background when it has one.
    virtual void PaintBackground(TSheetCanvas& canvas, TPaintFlags state, TTextPaintFlags flags,
                                 const QRect& rect, const QRect& rowRect) const = 0;
    // Paints the background and, when selected, the selection over the tab run
    // from x to x + width across rowRect.
    virtual void PaintTabs(TSheetCanvas& canvas, TPaintFlags state, TTextPaintFlags flags,
                           int width, int baseline, int x, const QRect& rowRect) const = 0;
    // Paints chars as one run starting at x on baseline, with its background
    // and, when selected, the selection across rowRect; answers the run's width.
    virtual int PaintText(TSheetCanvas& canvas, TPaintFlags state, TTextPaintFlags flags,
                          QStringView chars, int baseline, int x, const QRect& rowRect) const = 0;

private:
    QString m_dataTag;
    bool m_isLink = false;
    QString m_linkTarget;
};

// The attributes of a paragraph: alignment and the indents that layout asks for.
class TParagraphAttributes : public TAttributes
{
public:
    static const TAttributesClass& StaticClass();
    const TAttributesClass& Class() const override;

    void Assign(const TAttributes& source) override;
    bool Equals(const TAttributes& other) const override;

    TParagraphAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TParagraphAlignment alignment);

    // Paints what the paragraph adds behind its rows. rect spans the paragraph
    // from the text's left edge to its available width; markAttributes may be null.
    virtual void PaintParagraphBackground(TSheetCanvas& canvas, TPaintFlags state,
                                          int firstRowHeight, int firstRowX,
                                          const TTextAttributes* markAttributes,
                                          const QRect& rect) const;
    virtual int FirstIndentOf() const { return 0; }
    virtual int LeftIndentOf(const TTextAttributes* markAttributes) const;
    virtual int RightIndentOf(const TTextAttributes* markAttributes) const;

private:
    TParagraphAlignment m_alignment = paLeft;
};

// The run attributes the system instantiates: a font (face, size, style, pitch,
// charset), a text colour and a background colour. The font is realized lazily
// at the fixed logical resolution of TDeviceContextManager and its metrics are
// cached; changing name, size or style drops both.
class TRichTextAttributes : public TTextAttributes
{
public:
    static constexpr quint8 kDefaultCharset = 1;
    static constexpr TColor kWindowTextColor = 0xFF000008;
    static constexpr TColor kNoBackground = 0x1FFFFFFF;

    TRichTextAttributes() = default;

    static const TAttributesClass& StaticClass();
    const TAttributesClass& Class() const override;

    // The shared instance with the defaults and these font values.
    static TAttributesRef<TRichTextAttributes>
    Make(const QString& fontName, int size, TColor color = kWindowTextColor, TFontStyles style = 0);

    void Assign(const TAttributes& source) override;
    bool Equals(const TAttributes& other) const override;

    TColor BackgroundColor() const { return m_backgroundColor; }
    const QString& FontName() const { return m_fontName; }
    quint8 Charset() const { return m_charset; }
    TColor Color() const { return m_color; }
    TFontPitch Pitch() const { return m_pitch; }
    int Size() const { return m_size; }
    TFontStyles Style() const { return m_style; }

    void SetBackgroundColor(TColor color);
    void SetColor(TColor color);
    // The five font fields: a real change drops the realized font and is
    // bracketed by Changing and Changed; setting the value held is no change.
    void SetCharset(quint8 charset);
    void SetPitch(TFontPitch pitch);
    void SetFontName(const QString& name);
    void SetSize(int size);
    void SetStyle(TFontStyles style);

    // The realized font (made on first use). Threads other than the main one
    // get a font of their own each time, because copies of a QFont must not be
    // used on two threads at once.
    QFont Font() const;
    // Whether the font is realized now (for tests of the cache).
    bool HasRealizedFont() const;

    int Ascent() const override;
    int Descent() const override;
    int TabWidth() const override;
    int TextWidth(QStringView chars) const override;
    qint64 SegmentAdvance(QStringView segment) const override { return Advance(segment); }

    void PaintBackground(TSheetCanvas& canvas, TPaintFlags state, TTextPaintFlags flags,
                         const QRect& rect, const QRect& rowRect) const override;
    void PaintTabs(TSheetCanvas& canvas, TPaintFlags state, TTextPaintFlags flags, int width,
                   int baseline, int x, const QRect& rowRect) const override;
    int PaintText(TSheetCanvas& canvas, TPaintFlags state, TTextPaintFlags flags, QStringView chars,
                  int baseline, int x, const QRect& rowRect) const override;

private:
    struct TMetrics
    {
        int ascent = -1;
        int descent = -1;
        int tabWidth = 0;
    };

    const TMetrics& RealizedMetrics() const;
    // The main thread's measurer of the realized font, made on first use.
    TTextMeasurer& Measurer() const;
    // In 1/64 pixel; chars are measured as they are displayed.
    qint64 Advance(QStringView chars) const;
    QFont CreatePrivateFont() const;
    template<class T> void SetFontField(T& field, const T& value);
    int CachedMetric(int TMetrics::*metric, bool (*known)(int)) const;
    void DropFont();

    TColor m_backgroundColor = kNoBackground;
    QString m_fontName = QStringLiteral("Tahoma");
    quint8 m_charset = kDefaultCharset;
    TColor m_color = kWindowTextColor;
    TFontPitch m_pitch = TFontPitch::Default;
    int m_size = 8;
    TFontStyles m_style = 0;

    // The realized font and its metrics; filled lazily, possibly on several
    // threads at once, so guarded by m_fontLock.
    mutable std::mutex m_fontLock;
    mutable std::atomic<bool> m_realized{false};
    mutable QFont m_font;
    mutable TMetrics m_metrics;
    // Remembers the advance of every word measured, on the main thread only
    // (other threads measure without it and get the same numbers). Dropped
    // with the font.
    mutable std::unique_ptr<TTextMeasurer> m_measurer;
};

// The paragraph attributes the system instantiates: background band, indents
// and a bullet.
class TRichParagraphAttributes final : public TParagraphAttributes
{
public:
    static constexpr TColor kNoBackground = 0x1FFFFFFF;

    static const TAttributesClass& StaticClass();
    const TAttributesClass& Class() const override;

    void Assign(const TAttributes& source) override;
    bool Equals(const TAttributes& other) const override;

    TColor BackgroundColor() const { return m_backgroundColor; }
    int FirstIndent() const { return m_firstIndent; }
    int LeftIndent() const { return m_leftIndent; }
    bool Bullet() const { return m_bullet; }
    int RightIndent() const { return m_rightIndent; }

    void SetBackgroundColor(TColor color);
    void SetFirstIndent(int indent);
    void SetLeftIndent(int indent);
    void SetBullet(bool bullet);
    void SetRightIndent(int indent);

    void PaintParagraphBackground(TSheetCanvas& canvas, TPaintFlags state, int firstRowHeight,
                                  int firstRowX, const TTextAttributes* markAttributes,
                                  const QRect& rect) const override;
    int FirstIndentOf() const override { return m_firstIndent; }
    int LeftIndentOf(const TTextAttributes* markAttributes) const override;
    int RightIndentOf(const TTextAttributes*) const override { return m_rightIndent; }

private:
    TColor m_backgroundColor = kNoBackground;
    int m_firstIndent = 0;
    int m_leftIndent = 0;
    bool m_bullet = false;
    int m_rightIndent = 0;
};

// The two global defaults, made on first use and kept until the program ends:
// rich paragraph attributes and rich text attributes with all defaults
// (Tahoma, 8 points, window text colour).
const TAttributesRef<TRichParagraphAttributes>& DefaultRichParagraphAttributes();
const TAttributesRef<TRichTextAttributes>& DefaultRichTextAttributes();

// --- TAttributesRef ---------------------------------------------------------

template<class T> void TAttributesRef<T>::AddRef() const noexcept
{
    if (m_instance)
        static_cast<const TAttributes*>(m_instance)->AddRef();
}

template<class T> void TAttributesRef<T>::ReleaseInstance() noexcept
{
    if (const T* instance = std::exchange(m_instance, nullptr))
        static_cast<const TAttributes*>(instance)->Release();
}

using TTextAttributesRef = TAttributesRef<TTextAttributes>;
using TParagraphAttributesRef = TAttributesRef<TParagraphAttributes>;
using TRichTextAttributesRef = TAttributesRef<TRichTextAttributes>;
using TRichParagraphAttributesRef = TAttributesRef<TRichParagraphAttributes>;
