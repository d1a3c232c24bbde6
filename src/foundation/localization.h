#pragma once

#include "foundation/itfobject.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <vector>

// Language identifiers are the 16-bit numbers of the string tables (1033 English,
// 1031 German, ...); 0 means none.
using TLanguageId = quint16;

constexpr TLanguageId kEnglishLanguage = 1033;

// Something in a string table file that could not be read. The line is skipped;
// line 0 means the table as a whole.
struct TStringTableProblem
{
    QString source;
    int line = 0;
    QString reason;
};

// The texts of one language by number, read from the table file format described in
// resources/strings/README.md. A table is a plain value and read-only once built.
class TStringTable
{
public:
    TStringTable() = default;
    TStringTable(TLanguageId language, QHash<int, QString> strings);

    // Reads a table from its text. Lines that cannot be read are skipped and described
    // in problems (when given); a text without a valid language header gives a table
    // whose language is 0.
    static TStringTable Parse(QStringView text, QList<TStringTableProblem>* problems = nullptr,
                              const QString& source = QString());
    // Every "*.txt" table of a folder (a resource folder such as ":/strings" too), in
    // file name order. Tables without a language, or for a language already read, are
    // left out and reported.
    static std::vector<TStringTable> LoadFolder(const QString& folder,
                                                QList<TStringTableProblem>* problems = nullptr);

    TLanguageId Language() const { return m_language; }
    // Empty when the table has no such string.
    QString Text(int id) const { return m_strings.value(id); }
    int Count() const { return int(m_strings.size()); }
    const QHash<int, QString>& Strings() const { return m_strings; }

private:
    TLanguageId m_language = 0;
    QHash<int, QString> m_strings;
};

// The one object that knows the interface language and its fallback, and loads
// the program's texts by number. Changing a language notifies code 1 so that
// registered handlers re-read their texts.
//
// The tables are read in the constructor and never change afterwards, so the
// loading functions may be called from any thread; the languages are set on the
// main thread.
class TLocalization : public TItfObject
{
public:
    // The tables compiled into the program.
    TLocalization();
    // Exactly these tables (for a table per language, the first one counts).
    explicit TLocalization(std::vector<TStringTable> tables);
    ~TLocalization() override;

    TLanguageId Language() const { return m_language.load(std::memory_order_relaxed); }
    TLanguageId FallbackLanguage() const
    {
        return m_fallbackLanguage.load(std::memory_order_relaxed);
    }
    void SetLanguage(TLanguageId language);
    void SetFallbackLanguage(TLanguageId language);

    // The text in the current language, else in the fallback; empty when absent.
    QString LoadString(int id) const;
    // LoadString with "%1".."%N" replaced, each at its first occurrence, in order.
    QString FormatString(int id, const QStringList& args) const;
    // The text in exactly that language's table.
    QString RawString(int id, TLanguageId language) const;

    // Three-letter codes of the system locales whose table has string id.
    void AvailableLanguages(int id, QStringList& codes) const;
    // The language of the locale with this three-letter code; 0 when none has it.
    TLanguageId LanguageFromCode(QStringView code) const;

    // The table of a language; nullptr when the program has none.
    const TStringTable* Table(TLanguageId language) const;

    // Fills the placeholders of text as FormatString does.
    static QString ReplacePlaceholders(QString text, const QStringList& args);

private:
    std::vector<TStringTable> m_tables;
    std::atomic<TLanguageId> m_fallbackLanguage = 0;
    std::atomic<TLanguageId> m_language = 0;
};

// The program's instance, created on first use. It starts with English as the
// fallback and no current language, so texts raised before start-up chooses the
// interface language are still readable.
TLocalization& Localization();

// Shorthands for the program's instance.
QString LoadString(int id);
QString FormatString(int id, const QStringList& args);
