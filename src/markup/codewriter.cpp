/*
 * Collects markup or other text in one growing buffer. Text enters through Write, which puts
 * indentation in front of the first piece on a line, while NewLine moves on to the next line. A
 * tag can therefore be put together from several small writes without being indented in the
 * middle. The line count also tells an untouched writer from one that holds an empty line.
 */
#include "markup/codewriter.h"

#include <algorithm>

namespace {
const QString kLineBreak = QStringLiteral("\r\n");
}

void TCodeWriter::Write(QStringView text)
{
    // Even an empty text starts the first line and can bring out its indentation; WriteIfAny is
    // there to avoid both.
    if (m_lineCount == 0)
        m_lineCount = 1;
    // The buffer ends at the line start just while the current line is empty. With one TAB per
    // level, level 3 writes three TABs and level 300 writes 256.
    if (m_indentationOn && m_level > 0 && m_text.size() == m_lineStart && m_indentationSize > 0)
        m_text.append(QString(qsizetype(m_indentationSize) * std::min(m_level, kMaxIndentLevel),
                              m_indentationChar));
    m_text.append(text);
}

void TCodeWriter::WriteIfAny(QStringView text)
{
    if (!text.isEmpty())
        Write(text);
}

void TCodeWriter::WriteLine(QStringView text)
{
    WriteIfAny(text);
    NewLine();
}

void TCodeWriter::NewLine()
{
    if (!m_lineBreaksOn)
        return;
    if (m_lineCount > 0) {
        m_text.append(kLineBreak);
        m_lineStart = m_text.size();
    }
    ++m_lineCount;
}

void TCodeWriter::SetIndentation(int size, QChar character)
{
    m_indentationSize = size;
    m_indentationChar = character;
}

QStringList TCodeWriter::Lines() const
{
    if (m_lineCount == 0)
        return {};
    // Matches LineCount as long as no written text contains CR LF itself.
    return m_text.split(kLineBreak);
}

QString TCodeWriter::Text() const
{
    // The buffer never holds the break of the current line, so it is added here.
    return m_lineCount == 0 ? QString() : m_text + kLineBreak;
}

void TCodeWriter::Clear()
{
    m_text.clear();
    m_lineStart = 0;
    m_lineCount = 0;
    // Indentation size, character and the two switches survive.
    m_level = 0;
}

TCustomXmlCodeWriter::TCustomXmlCodeWriter()
{
    SetIndentation(1, QLatin1Char('\t'));
}

void TCustomXmlCodeWriter::WriteStartTagOpen(QStringView name)
{
    Write(u"<");
    Write(name);
}

void TCustomXmlCodeWriter::WriteStartTagClose()
{
    Write(u">");
}

void TCustomXmlCodeWriter::WriteEmptyTagClose()
{
    Write(u"/>");
}

void TCustomXmlCodeWriter::WriteStartTag(QStringView name)
{
    WriteStartTagOpen(name);
    WriteStartTagClose();
}

void TCustomXmlCodeWriter::WriteEmptyTag(QStringView name)
{
    WriteStartTagOpen(name);
    WriteEmptyTagClose();
}

void TCustomXmlCodeWriter::WriteEndTag(QStringView name)
{
    Write(u"</");
    Write(name);
    Write(u">");
}

void TCustomXmlCodeWriter::WriteAttributeName(QStringView name)
{
    Write(u" ");
    Write(name);
}

void TCustomXmlCodeWriter::WriteAttribute(QStringView name, QStringView value)
{
    WriteAttributeName(name);
    Write(u"=");
    Write(value);
}

void TCustomXmlCodeWriter::WriteQuotedAttribute(QStringView name, QStringView value)
{
    WriteAttributeName(name);
    Write(u"=\"");
    Write(value);
    Write(u"\"");
}

void TCustomXmlCodeWriter::WriteHtmlAttribute(QStringView name, QStringView value)
{
    // Escaping keeps a quote inside the value from ending it; WriteQuotedAttribute writes the
    // value as it comes.
    WriteQuotedAttribute(name, EscapeHtml(value));
}

QString EscapeHtml(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (QChar ch : text) {
        const char16_t code = ch.unicode();
        switch (code) {
        case u'"':
            result.append(u"&quot;");
            break;
        case u'&':
            result.append(u"&amp;");
            break;
        case u'<':
            result.append(u"&lt;");
            break;
        case u'>':
            result.append(u"&gt;");
            break;
        default:
            // A TAB, for instance, becomes "&#9;".
            if ((code >= 1 && code <= 31) || code == u'\'') {
                result.append(u"&#");
                result.append(QString::number(code));
                result.append(u';');
            } else {
                result.append(ch);
            }
        }
    }
    return result;
}
