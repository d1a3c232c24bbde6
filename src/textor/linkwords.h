#pragma once

#include "textor/textattributes.h"

#include <QString>
#include <QStringView>

#include <functional>

class TParagraph;
class TPortion;

// Whether word (one whole word, cut at tabs, spaces, double quotes, "<" and
// ">") looks like an address a click should open.
bool IsLinkWord(QStringView word);

// The attributes of a run that carries a data tag, once link looks are taken
// away: they must carry that tag, which is stored with the run's characters.
using TTaggedRunAttributes = std::function<TTextAttributesRef(const QString& tag)>;

// Link detection on one paragraph, run right before it is laid out: every run
// between embedded elements is given defaults (nullptr: the textor's default
// text attributes), and each word that looks like a link gets a copy of them
// (of the textor's defaults when defaults is nullptr) in blue, underlined, with
// the link flag and the word as link target. A run whose characters carry a
// data tag keeps it: its stretch is given tagged(tag), or when that gives
// nullptr (or there is no tagged) a copy of the defaults with that tag. Portions whose attributes
// are right already are left alone, so a paragraph that needs no change keeps its layout; otherwise
// it is marked for a new layout, which a layout pass running now gives it when it lays the
// paragraph out next. Portions may be split; positions held across the call may go stale.
void ApplyLinkWords(TParagraph& paragraph, const TTextAttributesRef& defaults,
                    const TTaggedRunAttributes& tagged = {});

// The link target of a portion's run; empty when the run is not a link.
QString LinkTargetAt(const TPortion* portion);
