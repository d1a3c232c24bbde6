#pragma once

#include <QString>
#include <QStringList>

#include <concepts>

// TCodeWriter builds line-oriented text with indentation. The text is its lines,
// each followed by CR LF. Indentation is put in front of the first text written
// on an empty line; NewLine does nothing while line breaks are off. Indentation
// stops growing at kMaxIndentLevel, so the text of very deep structures stays
// linear in size.
class TCodeWriter
{
public:
    static constexpr int kMaxIndentLevel = 256;

    TCodeWriter() = default;
    virtual ~TCodeWriter() = default;

    virtual void Write(QStringView text);
    void WriteIfAny(QStringView text);
    // Writes format with "%1".."%N" replaced by the arguments in one pass, so an
    // argument that itself contains "%2" is written as it is. Integers are written
    // in decimal.
    template<class... Args> void WriteFormat(QStringView format, const Args&... args)
    {
        Write(format.arg(FormatArgument(args)...));
    }
    void WriteLine(QStringView text);
    void NewLine();

    void Indent() { ++m_level; }
    void Outdent() { --m_level; }
    int Level() const { return m_level; }
    void SetLevel(int level) { m_level = level; }

    void SetIndentation(int size, QChar character);
    bool IndentationOn() const { return m_indentationOn; }
    void SetIndentationOn(bool on) { m_indentationOn = on; }
    bool LineBreaksOn() const { return m_lineBreaksOn; }
    void SetLineBreaksOn(bool on) { m_lineBreaksOn = on; }

    int LineCount() const { return m_lineCount; }
    QStringList Lines() const;
    QString Text() const;
    void Clear();

private:
    static QString FormatArgument(std::integral auto value) { return QString::number(value); }
    static QStringView FormatArgument(QStringView text) { return text; }
    static QStringView FormatArgument(const QString& text) { return text; }
    static QStringView FormatArgument(const char16_t* text) { return text; }

    // Finished lines, each followed by CR LF, then the current line without one:
    // one buffer instead of a list keeps large documents cheap to build.
    QString m_text;
    qsizetype m_lineStart = 0;
    int m_lineCount = 0;
    int m_indentationSize = 0;
    QChar m_indentationChar = QLatin1Char(' ');
    int m_level = 0;
    bool m_indentationOn = true;
    bool m_lineBreaksOn = true;
};

// Markup pieces, indented one TAB per level.
class TCustomXmlCodeWriter : public TCodeWriter
{
public:
    TCustomXmlCodeWriter();

    void WriteStartTagOpen(QStringView name);                       // <name
    void WriteStartTagClose();                                      // >
    void WriteEmptyTagClose();                                      // />
    void WriteStartTag(QStringView name);                           // <name>
    void WriteEmptyTag(QStringView name);                           // <name/>
    void WriteEndTag(QStringView name);                             // </name>
    void WriteAttributeName(QStringView name);                      //  name
    void WriteAttribute(QStringView name, QStringView value);       //  name=value
    void WriteQuotedAttribute(QStringView name, QStringView value); //  name="value"
    void WriteHtmlAttribute(QStringView name, QStringView value);   //  name="EscapeHtml(value)"
};

// The writer of knot markup.
class TXmlCodeWriter : public TCustomXmlCodeWriter
{
};

// The writer of the HTML generators.
class THtmlCodeWriter : public TCustomXmlCodeWriter
{
};

// Text made safe for HTML content and quoted attribute values: the characters 1 to
// 31 and the apostrophe become numeric references ("&#39;"), and the double quote,
// "&", "<" and ">" their named entities. Everything else, non-ASCII included, stays.
QString EscapeHtml(QStringView text);
