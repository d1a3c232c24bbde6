/*
 * Loads tables of translated text and looks strings up by number, first in the current language
 * and then in a fallback language. Text files in a folder are decoded and parsed into one table
 * per language; faults are collected as problems while the usable rest is kept. A localization
 * object takes over the tables when it is built, and after that the code here changes only its two
 * language settings, announcing each change through Notify. The program shares one such object,
 * created on first use, and the free functions at the end ask it. Lookups treat an empty text as a
 * missing string.
 */
#include "foundation/localization.h"

#include "foundation/languagecodes.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <optional>

namespace {

// Where the build puts the tables that ship with the program.
const QString kCompiledTablesFolder = QStringLiteral(":/strings");

// Starts the line that names a table's language, with a tab before the number, as in "@language",
// tab, "1031".
const QLatin1String kLanguageHeader("@language");

// String numbers and language identifiers are both 16-bit.
constexpr int kMaxStringId = 0xFFFF;
constexpr int kMaxLanguageId = 0xFFFF;

// Accepts plain ASCII digits only, so a sign or a space makes it fail. Leading zeros are fine:
// "00042" gives 42.
std::optional<int> ParseNumber(QStringView digits, int max)
{
    // Five digits reach 99999 at most, so the sum below cannot overflow an int. The limit itself
    // is tested afterwards: 65536 passes here and fails against a max of 65535.
    if (digits.isEmpty() || digits.size() > 5)
        return std::nullopt;
    int value = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value > max)
        return std::nullopt;
    return value;
}

// Resolves the escapes of a text field; on failure returns nothing and says why.
std::optional<QString> Unescape(QStringView field, QString& reason)
{
    QString text;
    // The result is never longer than the field, since each escape shrinks to one character.
    text.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar c = field[i];
        if (c != u'\\') {
            text += c;
            continue;
        }
        // Moves on to the character after the backslash, which the switch then reads; the test
        // keeps that read inside the field.
        if (++i == field.size()) {
            reason = QStringLiteral("the text ends with a lone backslash");
            return std::nullopt;
        }
        switch (field[i].unicode()) {
        case u't':
            text += u'\t';
            break;
        case u'n':
            text += u'\n';
            break;
        case u'r':
            text += u'\r';
            break;
        case u'\\':
            text += u'\\';
            break;
        case u'u': {
            const QStringView hex = field.mid(i + 1, 4);
            // Near the end of the field mid() returns fewer than four characters, hence the size
            // test. The digits are checked by hand because toUInt ignores surrounding whitespace.
            const bool fourHexDigits =
                hex.size() == 4 && std::all_of(hex.begin(), hex.end(), [](QChar h) {
                    return (h >= u'0' && h <= u'9') || (h >= u'a' && h <= u'f') ||
                           (h >= u'A' && h <= u'F');
                });
            if (!fourHexDigits) {
                reason = QStringLiteral("\\u needs four hexadecimal digits");
                return std::nullopt;
            }
            text += QChar(char16_t(hex.toUInt(nullptr, 16)));
            // Stops on the last hex digit; the loop's own ++i then steps past it.
            i += 4;
            break;
        }
        default:
            reason = QStringLiteral("unknown escape \\%1").arg(field[i]);
            return std::nullopt;
        }
    }
    return text;
}

} // namespace

TStringTable::TStringTable(TLanguageId language, QHash<int, QString> strings)
    : m_language(language), m_strings(std::move(strings))
{
}

// Does not fail as a whole: a faulty line is reported and skipped, and the table is returned with
// what remains. A language of 0 in the result means there was no usable @language line. Line
// numbers in problems start at 1, and 0 refers to the whole source.
TStringTable TStringTable::Parse(QStringView text, QList<TStringTableProblem>* problems,
                                 const QString& source)
{
    auto report = [&](int line, QString reason) {
        if (problems)
            problems->append({source, line, std::move(reason)});
    };

    // Left in place, a byte order mark would become part of the first line, and a header there
    // would not be recognised.
    if (text.startsWith(u'\uFEFF'))
        text = text.mid(1);

    TLanguageId language = 0;
    bool headerSeen = false;
    QHash<int, QString> strings;
    QHash<int, int> lineOfString;
    int lineNumber = 0;
    for (QStringView line : text.tokenize(u'\n')) {
        ++lineNumber;
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Trimming serves only this test. The line keeps its spaces, so blanks at either end of a
        // text survive, and # marks a comment only in the first column.
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;

        // Only the first tab separates; later ones belong to the text.
        const qsizetype tab = line.indexOf(u'\t');
        const QStringView key = tab < 0 ? line : line.left(tab);
        const QStringView rest = tab < 0 ? QStringView() : line.mid(tab + 1);

        // Without a second tab indexOf gives -1, and left(-1) returns the whole view, so the
        // number is read either way.
        if (key == kLanguageHeader) {
            // The header may carry the language's name after a second tab; only the
            // number counts.
            const auto number = ParseNumber(rest.left(rest.indexOf(u'\t')), kMaxLanguageId);
            if (headerSeen)
                report(lineNumber, QStringLiteral("a second @language line"));
            else if (!number || *number == 0)
                report(lineNumber, QStringLiteral("@language needs a language number"));
            else if (!strings.isEmpty())
                report(lineNumber, QStringLiteral("@language must come before the strings"));
            else
                language = TLanguageId(*number);
            // Set for a rejected header too, so a later one counts as the second and is not used.
            // The language then stays 0.
            headerSeen = true;
            continue;
        }

        const auto id = ParseNumber(key, kMaxStringId);
        if (!id) {
            report(lineNumber, tab < 0 ? QStringLiteral("expected a number, a tab and the text")
                                       : QStringLiteral("the string number is not a number "
                                                        "from 0 to 65535"));
            continue;
        }
        // A bare "120" is an error, but "120" followed by a tab is accepted and stores an empty
        // text.
        if (tab < 0) {
            report(lineNumber, QStringLiteral("no tab after the string number"));
            continue;
        }
        QString reason;
        std::optional<QString> value = Unescape(rest, reason);
        // A rejected text is not entered in lineOfString, so a later line may still supply the
        // same number.
        if (!value) {
            report(lineNumber, reason);
            continue;
        }
        if (const auto earlier = lineOfString.constFind(*id); earlier != lineOfString.cend()) {
            report(lineNumber,
                   QStringLiteral("string %1 is already given on line %2; this one is ignored")
                       .arg(*id)
                       .arg(*earlier));
            continue;
        }
        lineOfString.insert(*id, lineNumber);
        strings.insert(*id, std::move(*value));
    }
    if (language == 0 && !headerSeen)
        report(0, QStringLiteral("no @language line"));
    return TStringTable(language, std::move(strings));
}

// Reads in name order, so when two files give the same language the earlier name wins on each run.
// Subfolders are not searched, and a folder that does not exist gives an empty result.
std::vector<TStringTable> TStringTable::LoadFolder(const QString& folder,
                                                   QList<TStringTableProblem>* problems)
{
    std::vector<TStringTable> tables;
    const QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            if (problems)
                problems->append({path, 0, file.errorString()});
            continue;
        }
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder.decode(file.readAll());
        // Reported but not fatal: the invalid bytes become replacement characters and the rest of
        // the file is still parsed.
        if (decoder.hasError() && problems)
            problems->append({path, 0, QStringLiteral("the file is not valid UTF-8")});

        TStringTable table = Parse(text, problems, path);
        // Parse has already reported why the language is 0, so nothing is added here.
        if (table.Language() == 0)
            continue;
        const bool duplicate = std::any_of(tables.begin(), tables.end(), [&](const auto& t) {
            return t.Language() == table.Language();
        });
        if (duplicate) {
            if (problems)
                problems->append({path, 0,
                                  QStringLiteral("another table of language %1 was read first")
                                      .arg(table.Language())});
            continue;
        }
        tables.push_back(std::move(table));
    }
    return tables;
}

namespace {

std::vector<TStringTable> LoadCompiledTables()
{
    QList<TStringTableProblem> problems;
    std::vector<TStringTable> tables = TStringTable::LoadFolder(kCompiledTablesFolder, &problems);
    // The shipped tables are part of the build: a problem in them is a mistake of ours,
    // worth a developer's warning but never a reason to stop.
    for (const TStringTableProblem& problem : problems)
        qWarning().noquote() << problem.source << problem.line << problem.reason;
    // Without tables the program still runs, but each lookup then yields an empty string.
    if (tables.empty())
        qWarning().noquote() << "no string tables in" << kCompiledTablesFolder;
    return tables;
}

} // namespace

TLocalization::TLocalization() : TLocalization(LoadCompiledTables())
{
}

// Tables passed in directly have not been through LoadFolder, so language 0 and repeats are
// dropped here as well. Table() searches what has been kept so far, so the first table of a
// language wins.
TLocalization::TLocalization(std::vector<TStringTable> tables)
{
    for (TStringTable& table : tables)
        if (table.Language() != 0 && !Table(table.Language()))
            m_tables.push_back(std::move(table));
}

TLocalization::~TLocalization() = default;

// exchange stores the new value and returns the old one, so setting the same language again
// notifies nobody, and handlers that load strings already see the new language. Whether a table
// exists for it is not checked.
void TLocalization::SetLanguage(TLanguageId language)
{
    if (m_language.exchange(language) != language)
        Notify(1);
}

void TLocalization::SetFallbackLanguage(TLanguageId language)
{
    if (m_fallbackLanguage.exchange(language) != language)
        Notify(1);
}

// The result points into m_tables and is valid only as long as this object.
const TStringTable* TLocalization::Table(TLanguageId language) const
{
    if (language == 0)
        return nullptr;
    for (const TStringTable& table : m_tables)
        if (table.Language() == language)
            return &table;
    return nullptr;
}

QString TLocalization::RawString(int id, TLanguageId language) const
{
    const TStringTable* table = Table(language);
    return table ? table->Text(id) : QString();
}

// Tries two tables at most. With language 2055 and fallback 1033, a string missing from 2055 comes
// from 1033; the German table 1031 is not consulted.
QString TLocalization::LoadString(int id) const
{
    const TLanguageId language = Language();
    QString text = RawString(id, language);
    const TLanguageId fallback = FallbackLanguage();
    if (text.isEmpty() && fallback != 0 && fallback != language)
        text = RawString(id, fallback);
    return text;
}

// Replaces the first occurrence of each placeholder: "%1 of %2" with "3" and "7" gives "3 of 7",
// while "%1 %1" with "a" gives "a %1". An argument without a placeholder is dropped, and a
// placeholder without an argument stays in the text.
QString TLocalization::ReplacePlaceholders(QString text, const QStringList& args)
{
    // Each step searches the text as the steps before left it, so an argument may
    // itself carry a later placeholder; "%1" also matches the start of "%10".
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString placeholder = u'%' + QString::number(i + 1);
        const qsizetype at = text.indexOf(placeholder);
        if (at >= 0)
            text.replace(at, placeholder.size(), args[i]);
    }
    return text;
}

QString TLocalization::FormatString(int id, const QStringList& args) const
{
    return ReplacePlaceholders(LoadString(id), args);
}

// Appends without clearing codes first, in identifier order. A table whose language is not among
// the system locales is not listed.
void TLocalization::AvailableLanguages(int id, QStringList& codes) const
{
    for (const TSystemLocale& locale : SystemLocales())
        if (!RawString(id, locale.languageId).isEmpty())
            codes.append(locale.Abbreviation());
}

// A code can be known without a table for it. The 0 for an unknown code, passed to SetLanguage,
// leaves lookups to the fallback language.
TLanguageId TLocalization::LanguageFromCode(QStringView code) const
{
    const TSystemLocale* locale = FindSystemLocale(code);
    return locale ? locale->languageId : 0;
}

namespace {

// The base constructor has loaded the tables before this body runs and makes English the fallback.
class TProgramLocalization final : public TLocalization
{
public:
    TProgramLocalization() { SetFallbackLanguage(kEnglishLanguage); }
};

} // namespace

// Callers share this one object, so a language set through the reference changes what the free
// functions below return.
TLocalization& Localization()
{
    // A function-local static is created once even when worker threads ask first.
    static TProgramLocalization instance;
    return instance;
}

QString LoadString(int id)
{
    return Localization().LoadString(id);
}

QString FormatString(int id, const QStringList& args)
{
    return Localization().FormatString(id, args);
}
