#pragma once

#include "markup/knot.h"

#include <QByteArray>
#include <QString>

#include <span>

// The round-trip property of the knot format, shared by the fuzzer and its
// regression test: bytes are read into a tree, the tree is written as UTF-8
// with the given tree options, read again, given the same options and written
// again; both writes must be the same bytes, and the second read must be well
// formed. The bytes read as they are must give the tree that they give decoded
// and read as text, and the UTF-8 that the writer writes straight away must be
// the text it writes, encoded. Trees the markup cannot express are excluded (see the source).
enum class TRoundTripVerdict {
    Stable,     // the property holds
    Excluded,   // the first tree cannot be written so that it reads back
    Unstable,   // the two writes differ
    Unreadable, // the first write does not read back well formed
    Different,  // reading bytes and reading them decoded, or writing UTF-8 and
                // writing text, disagree on the first tree
};

struct TRoundTripResult
{
    TRoundTripVerdict verdict = TRoundTripVerdict::Stable;
    QString exclusion; // why an excluded tree is excluded
    QByteArray firstWrite;
    QByteArray secondWrite; // for Different: the decoded tree's text, encoded
};

TRoundTripResult CheckKnotRoundTrip(const QByteArray& input, TKnotOptions treeOptions);

// The tree options every input is checked with: documents, settings files, and
// the options that change the writer's form one at a time.
std::span<const TKnotOptions> RoundTripOptionSets();

const char* RoundTripVerdictName(TRoundTripVerdict verdict);
