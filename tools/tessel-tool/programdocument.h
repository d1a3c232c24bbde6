#pragma once

#include "elements/elementmessages.h"
#include "elements/scheme.h"
#include "processing/connecteddocuments.h"

#include <QString>

#include <memory>

class TKnot;

// A document read as the program reads it: with every element class the
// program registers, under the root of its document kind (the kind whose
// keyword is the name of the root knot, else the program's default kind), its
// file connections served. Loading reports to messages.
class TProgramDocument
{
public:
    // fileName "-" (standard input) gives the document no file name.
    TProgramDocument(TKnot& read, const QString& fileName);
    ~TProgramDocument();
    TProgramDocument(const TProgramDocument&) = delete;
    TProgramDocument& operator=(const TProgramDocument&) = delete;

    TScheme& Scheme() const { return *m_scheme; }
    const TElementMessages& Messages() const { return m_messages; }
    // The stored names of the elements no class of the program read: each is
    // kept as it was by a placeholder. In tree order.
    QStringList UnknownElements() const;

private:
    TElementMessages m_messages;
    TConnectedDocuments m_connected;
    std::unique_ptr<TScheme> m_scheme;
};

// The knots and attributes of read that the last load did not read, as their
// paths ("Text.Page.Extra" for an attribute), in tree order; nothing below a
// knot that was not read.
QStringList UnreadPaths(const TKnot& read);
