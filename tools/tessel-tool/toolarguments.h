#pragma once

#include "markup/knot.h"
#include "markup/textencoding.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// The arguments of one command: "--help", the options the command accepts, and
// the positional arguments in order. "--name value" and "--name=value" are both
// accepted; "-" alone is positional (standard input or output); "--" ends the options.
struct TToolArguments
{
    bool help = false;
    TKnotOptions treeOptions = 0;
    TTextEncoding encoding = TTextEncoding::Utf8;
    QStringList positional;
    // The values of the command's own named options, by option name ("--width").
    QHash<QString, QString> values;
    // The command's own options that take no value and were given ("--program-classes").
    QStringList flags;
};

enum TAcceptedOption : unsigned {
    kAcceptTreeOptions = 1, // --options N
    kAcceptEncoding = 2,    // --encoding NAME
};

struct TToolArgumentsResult
{
    TToolArguments line;
    QString error; // empty when the arguments were understood
};

// valueOptions names further options of the command that take a value,
// flagOptions those that take none.
TToolArgumentsResult ParseToolArguments(const QStringList& arguments, unsigned accepted,
                                        const QStringList& valueOptions = {},
                                        const QStringList& flagOptions = {});
