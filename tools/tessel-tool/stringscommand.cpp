/*
 * Lists the texts of one interface language in the order of their numbers. The numbers are
 * gathered from the tables of the current language and of the fallback language, and each text is
 * then loaded by its number through the localization object. The listing is built in memory and
 * written in one go.
 */
#include "stringscommand.h"

#include "pathlister.h"
#include "toolarguments.h"
#include "toolcommands.h"

#include "foundation/localization.h"

#include <QSet>

#include <algorithm>

namespace {

const char kStringsHelp[] = R"(Usage: tessel-tool strings [--language CODE]

Lists every string number that has a text in the interface language CODE (a
three-letter code such as ENU or DEU; English when none is given), as the
program would show it: a string missing from that language's table comes from
the English one. One line per string: the number, a TAB and the text, with
control characters escaped as "paths" does. Translators compare the listing
of their language with the English one to see what their table lacks.

Options:
  --language CODE  the interface language
  --help           shows this text
)";

} // namespace

int RunStringsCommand(const QStringList& arguments)
{
    const QString command = QStringLiteral("strings");
    const TToolArgumentsResult parsed =
        ParseToolArguments(arguments, 0, {QStringLiteral("--language")});
    if (!parsed.error.isEmpty())
        return ReportUsageError(command, parsed.error);
    if (parsed.line.help) {
        WriteStandardOutput(kStringsHelp);
        return kExitOk;
    }
    if (!parsed.line.positional.isEmpty())
        return ReportUsageError(command, QStringLiteral("takes no files"));
    const QString code = parsed.line.values.value(QStringLiteral("--language"));

    TLocalization& localization = Localization();
    if (!code.isEmpty()) {
        const TLanguageId language = localization.LanguageFromCode(code);
        // Zero is the answer for a code that names no language, so it must not reach SetLanguage.
        if (language == 0)
            return ReportUsageError(command, QStringLiteral("unknown language \"%1\"").arg(code));
        // Has to happen before the numbers are collected, since Language() below selects the first
        // table. Without --language the object keeps the language it has.
        localization.SetLanguage(language);
    }

    // A number found in both tables must be listed once, hence a set. Its iteration order is
    // unspecified, so the numbers are sorted afterwards.
    QSet<int> numbers;
    for (TLanguageId language : {localization.Language(), localization.FallbackLanguage()})
        if (const TStringTable* table = localization.Table(language))
            for (auto it = table->Strings().cbegin(); it != table->Strings().cend(); ++it)
                numbers.insert(it.key());
    QList<int> sorted(numbers.cbegin(), numbers.cend());
    std::sort(sorted.begin(), sorted.end());

    QString listing;
    for (int number : sorted) {
        const QString text = localization.LoadString(number);
        // A number whose text is empty gets no line at all.
        if (text.isEmpty())
            continue;
        listing += QString::number(number) + u'\t';
        // A TAB inside the text becomes "\t" and a line feed "\n", so the raw TAB before it is the
        // only one in the line and each string stays on one line.
        AppendEscapedValue(listing, text);
        listing += u'\n';
    }
    if (!WriteStandardOutput(listing.toUtf8())) {
        ReportError(QStringLiteral("cannot write to standard output"));
        return kExitFileError;
    }
    return kExitOk;
}
