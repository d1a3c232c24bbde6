#pragma once

#include <QLatin1String>
#include <QString>

#include <random>

// Paragraphs of about 60 characters, each ending in a full stop, of the words
// that word() gives one after the other.
template<class Word> QString ParagraphsFrom(int paragraphs, Word&& word)
{
    QString text;
    text.reserve(qsizetype(paragraphs) * 64);
    for (int i = 0; i < paragraphs; ++i) {
        if (i > 0)
            text += QStringLiteral("\r\n");
        const qsizetype start = text.size();
        while (text.size() - start < 60) {
            if (text.size() > start)
                text += QLatin1Char(' ');
            text += word();
        }
        text += QLatin1Char('.');
    }
    return text;
}

// Paragraphs of about 60 characters of ordinary words, the same for a seed.
inline QString ParagraphsOfWords(int paragraphs)
{
    static const char* const words[] = {
        "the",    "quick", "brown",   "fox",    "jumps",  "over",    "lazy",   "dog",
        "and",    "runs",  "through", "a",      "field",  "of",      "tall",   "green",
        "grass",  "while", "the",     "sun",    "sets",   "behind",  "hills",  "where",
        "people", "walk",  "slowly",  "home",   "after",  "working", "all",    "day",
        "in",     "their", "small",   "garden", "making", "bread",   "coffee", "plans"};
    constexpr int wordCount = int(sizeof(words) / sizeof(words[0]));
    std::mt19937 random(11);
    return ParagraphsFrom(paragraphs, [&] { return QLatin1String(words[random() % wordCount]); });
}
