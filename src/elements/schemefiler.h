#pragma once

#include "elements/element.h"

#include <functional>
#include <memory>
#include <vector>

class TElementMessages;
class TKnot;
class TScheme;

// What a load or save goes through: the mode and options of the run and the knot
// it works on. The knot is the caller's, or one the filer made and owns.
class TSchemeFiler
{
public:
    TSchemeFiler(TKnot* knot, TFilerMode mode, TFilerOptions options);
    virtual ~TSchemeFiler();
    TSchemeFiler(const TSchemeFiler&) = delete;
    TSchemeFiler& operator=(const TSchemeFiler&) = delete;

    TFilerMode Mode() const { return m_mode; }
    TFilerOptions Options() const { return m_options; }
    TKnot& Knot() const { return *m_knot; }

private:
    TFilerMode m_mode;
    TFilerOptions m_options;
    TKnot* m_knot;
    std::unique_ptr<TKnot> m_ownKnot;
};

class TSchemeSaver : public TSchemeFiler
{
public:
    TSchemeSaver(TKnot& knot, TFilerMode mode, TFilerOptions options)
        : TSchemeFiler(&knot, mode, options)
    {
    }
};

// The format version of document files: 1.2, kept as 1200.
constexpr int kFormatVersion = 1200;
// "1.2" -> 1200, "1.25" -> 1250, "2" -> 2000; no text -> 1200. A version too
// large for an int gives the largest int (too small: the smallest).
int ParseFormatVersion(const QString* text);
QString FormatVersionText(int version);

// Loads elements into a scheme. While it lives, the scheme's update bracket is
// open, so checks wait until the whole tree is read. Finish (or the destructor)
// runs the after-load calls, closes the bracket and reports what nobody read.
class TSchemeLoader : public TSchemeFiler
{
public:
    using AfterLoad = std::function<void(TElement* element, TSchemeLoader& loader, TKnot* knot)>;

    // Without a knot the loader makes an empty one. Reports corrupt markup and
    // newer format versions to the sink.
    TSchemeLoader(TScheme* scheme, TElementMessages* messageSink, TKnot* knot,
                  TFilerOptions options, TFilerMode mode);
    ~TSchemeLoader() override;

    TScheme* Scheme() const { return m_scheme; }
    TElementMessages* MessageSink() const { return m_messageSink; }
    int FormatVersion() const { return m_formatVersion; }

    void RegisterAfterLoad(TKnot* knot, AfterLoad callback, TElement* element);
    void Finish();

private:
    struct PendingCall
    {
        TKnot* knot;
        AfterLoad callback;
        TElement* element;
    };
    // The scheme's update and loading brackets, open from construction until
    // Finish has run the calls after loading.
    struct TBrackets;
    void ReportUnread();

    TScheme* m_scheme;
    std::unique_ptr<TBrackets> m_brackets;
    TElementMessages* m_messageSink;
    int m_formatVersion = kFormatVersion;
    std::vector<PendingCall> m_afterLoad;
    bool m_finished = false;
};
