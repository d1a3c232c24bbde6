#pragma once

#include "platform/filesystem.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class TElement;
class TElementMessages;
class TGeneratorElement;
class TProcessorElement;
class TRoot;

// What the processing verbs of a document do: run its processors one after
// another, and remove what its generators made. Both are for the main thread;
// while a run goes the document is in the processing state, and both refuse to
// start then (with the warning beep).

// Every processor below root in document order (parents before their
// children), disabled ones included.
std::vector<TProcessorElement*> AllProcessors(TElement& root);
// The same without the disabled ones.
std::vector<TProcessorElement*> EnabledProcessors(TElement& root);
// The processors a "processors" value selects: its comma-separated items, each
// a 1-based position among all processors, in the order given, repetitions
// included, items that name none skipped. Nothing when the value has no items,
// which means the enabled processors.
std::optional<std::vector<TProcessorElement*>> SelectedProcessors(TElement& root,
                                                                  const QString& value);

// Runs processors (the enabled ones when nothing is given) and keeps the
// generators' lists of generated files. An empty list shows the box saying the
// document has no processors. After each generator the files and folders its
// last run made and this one did not are offered through the leftover chooser;
// without one, each stays in the list and a message tells about it.
void ProcessProcessors(TRoot& root,
                       const std::optional<std::vector<TProcessorElement*>>& processors);
// Moves what the enabled generators made to the trash, the last first; what
// could not be removed stays in their lists. One undo step.
void DeleteGenerated(TRoot& root);

// Moves one generated entry (a folder when it ends with a separator) to the
// trash and reports the outcome in messages; answers whether it is gone.
bool DeleteGeneratedEntry(const QString& entry, TTrashProgress progress,
                          TElementMessages* messages);
// The folder generator writes into, ending with a separator; empty while its
// output names none.
QString GeneratorOutputFolder(const TGeneratorElement& generator);
// Whether entry lies in folder (or is the folder itself).
bool IsGeneratedEntryIn(const QString& folder, const QString& entry);

// Asks the user which of the leftovers of a run to delete (they come in the
// order found) and answers the chosen ones, none when the user declines. The
// window layer installs it; an empty chooser removes it.
using TLeftoverChooser = std::function<QStringList(const QStringList& candidates)>;
void SetLeftoverChooser(TLeftoverChooser chooser);
