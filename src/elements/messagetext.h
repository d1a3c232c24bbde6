#pragma once

#include <QString>
#include <QStringView>

// Preparing arguments for message texts. Message texts mark their link part with
// square brackets, so user text that goes into one must not bring brackets of
// its own. Cutting never splits a surrogate pair: a pair that would be cut in
// half is dropped whole.

// At most 200 characters (longer text: its first 197 and "..."), with control
// characters and square brackets replaced by U+FFFD.
QString QuoteForMessage(QStringView text);

// Control characters (below 32) replaced by U+FFFD; brackets are kept.
QString CleanControlChars(QStringView text);

// Every "[" and "]" removed.
QString StripBrackets(QStringView text);

// At most 260 characters, then control characters and the characters a file name
// cannot hold (" * / : < > ? \ |) removed; this cleans one name, not a path.
QString CleanFileName(QStringView text);
