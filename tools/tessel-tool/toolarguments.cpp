/*
 * Splits the arguments of a command into options and positional arguments in one pass from left to
 * right. Each argument is tried as positional, as the end mark, as help, as a flag and at last as
 * an option with a value, so the order of the tests decides what it means. The first error ends
 * the pass, and the result then holds the message and whatever was collected before it.
 */
#include "toolarguments.h"

namespace {

// Plain decimal only: the options are a bit set, and a sign, spaces or a base
// prefix in a repair script are more likely a mistake than intended.
std::optional<TKnotOptions> ParseTreeOptions(const QString& text)
{
    // Five digits are enough for 65535 and keep the sum below from overflowing: the largest
    // possible value is 99999. Longer text is refused even when it only has leading zeros, such as
    // "000001".
    if (text.isEmpty() || text.size() > 5)
        return std::nullopt;
    unsigned value = 0;
    for (QChar c : text) {
        const char16_t digit = c.unicode();
        if (digit < u'0' || digit > u'9')
            return std::nullopt;
        // "207" is built up as 2, 20, 207.
        value = value * 10 + (digit - u'0');
    }
    if (value > 0xFFFF)
        return std::nullopt;
    return TKnotOptions(value);
}

} // namespace

TToolArgumentsResult ParseToolArguments(const QStringList& arguments, unsigned accepted,
                                        const QStringList& valueOptions,
                                        const QStringList& flagOptions)
{
    TToolArgumentsResult result;
    TToolArguments& line = result.line;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (optionsEnded || argument == u"-" || !argument.startsWith(u'-')) {
            line.positional.append(argument);
            continue;
        }
        if (argument == u"--") {
            optionsEnded = true;
            continue;
        }
        if (argument == u"--help" || argument == u"-h") {
            line.help = true;
            continue;
        }
        // Compares the whole argument, so a flag written with "=" is not taken here but gets its
        // own error further down. A repeated flag is kept once.
        if (flagOptions.contains(argument)) {
            if (!line.flags.contains(argument))
                line.flags.append(argument);
            continue;
        }
        QString name = argument;
        std::optional<QString> value;
        // Splits at the first "=" only: "--theme=a=b" gives the name "--theme" and the value
        // "a=b". "--theme=" gives an empty value, which still counts as given and does not use up
        // the next argument.
        if (const qsizetype equals = argument.indexOf(u'='); equals > 0) {
            name = argument.left(equals);
            value = argument.mid(equals + 1);
        }
        // A shared option counts only when the command set its bit in accepted; otherwise it ends
        // as unknown, unless the command lists that name itself.
        const bool treeOptions = name == u"--options" && (accepted & kAcceptTreeOptions);
        const bool encoding = name == u"--encoding" && (accepted & kAcceptEncoding);
        if (value && flagOptions.contains(name)) {
            result.error = QStringLiteral("%1 takes no value").arg(name);
            return result;
        }
        const bool own = valueOptions.contains(name);
        if (!treeOptions && !encoding && !own) {
            result.error = QStringLiteral("unknown option \"%1\"").arg(argument);
            return result;
        }
        if (!value) {
            if (i + 1 == arguments.size()) {
                result.error = QStringLiteral("%1 needs a value").arg(name);
                return result;
            }
            // Takes the next argument whatever it looks like and steps over it: in "--width
            // --help" the text "--help" becomes the value of --width.
            value = arguments[++i];
        }
        if (own) {
            // A later value replaces an earlier one, so the last "--width" wins. The text is
            // stored as it is; checking it is left to the command.
            line.values.insert(name, *value);
        } else if (treeOptions) {
            const std::optional<TKnotOptions> options = ParseTreeOptions(*value);
            if (!options) {
                result.error =
                    QStringLiteral("--options needs a decimal number from 0 to 65535, not \"%1\"")
                        .arg(*value);
                return result;
            }
            line.treeOptions = *options;
        } else {
            const std::optional<TTextEncoding> parsed = TextEncodingFromName(*value);
            if (!parsed) {
                result.error = QStringLiteral("unknown encoding \"%1\"; use utf8, utf8-nobom, "
                                              "utf16le, utf16be or ansi")
                                   .arg(*value);
                return result;
            }
            line.encoding = *parsed;
        }
    }
    return result;
}
