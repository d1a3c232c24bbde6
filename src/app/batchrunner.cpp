/*
 * Takes file names off the command line one after another, reads each into a fresh knot tree and
 * writes one result line for it. A clean read puts the counts of knots and attributes on the
 * output stream, and a failure goes to the error stream. Run keeps the highest status it meets, so
 * the numeric order of the statuses decides the result.
 */
#include "app/batchrunner.h"

#include "app/commandline.h"
#include "foundation/error.h"
#include "markup/knot.h"

#include <QFileInfo>
#include <QTextStream>

#include <algorithm>

namespace {

QString Counted(qsizetype count, const char* singular, const char* plural)
{
    return QString::number(count) + u' ' + QLatin1String(count == 1 ? singular : plural);
}

} // namespace

TBatchRunner::TBatchRunner(TCommandLine& commandLine, QTextStream& out, QTextStream& err)
    : m_commandLine(commandLine), m_out(out), m_err(err)
{
}

TBatchStatus TBatchRunner::Run()
{
    TBatchStatus worst = TBatchStatus::Done;
    QString fileName;
    // GetFile removes what it returns, which ends the loop; an argument without a dot does not
    // match and stays unread.
    while (m_commandLine.GetFile(u"*.*", fileName))
        worst = std::max(worst, ProcessFile(fileName));
    return worst;
}

TBatchStatus TBatchRunner::ProcessFile(const QString& fileName)
{
    TKnot root;
    try {
        root.LoadFromFile(QFileInfo(fileName).absoluteFilePath());
    } catch (const TError& error) {
        m_err << error.Message() << Qt::endl;
        return QFileInfo::exists(fileName) ? TBatchStatus::Unreadable : TBatchStatus::NotFound;
    }

    qsizetype knots = 0;
    qsizetype attributes = 0;
    root.ForEach([&](TNode* node) {
        ++knots;
        attributes += static_cast<TKnot*>(node)->AttributeCount();
    });
    // Tested after the count, so that the message can tell how much was read.
    if (root.IsCorrupt()) {
        m_err << fileName << ": corrupt markup, read " << Counted(knots, "knot", "knots")
              << Qt::endl;
        return TBatchStatus::Corrupt;
    }
    m_out << fileName << ": read " << Counted(knots, "knot", "knots") << ", "
          << Counted(attributes, "attribute", "attributes") << Qt::endl;
    return TBatchStatus::Done;
}
