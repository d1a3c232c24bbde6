#pragma once

#include "markup/knot.h"
#include "markup/textencoding.h"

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

TToolArgumentsResult ParseToolArguments(const QStringList& arguments, unsigned accepted);
