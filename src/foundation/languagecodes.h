#pragma once

#include "foundation/localization.h"

#include <QLocale>
#include <QString>

#include <span>

// The locales the program knows, named the way settings and documents name them:
// a 16-bit language identifier (1033, 2055, ...) and a three-letter abbreviation
// ("ENU", "DES", ...). The identifiers and abbreviations are the ones Windows uses,
// so settings and documents written there mean the same here.
struct TSystemLocale
{
    TLanguageId languageId;
    const char* abbreviation;
    QLocale::Language language;
    QLocale::Territory territory;
    QLocale::Script script = QLocale::AnyScript;

    QString Abbreviation() const { return QString::fromLatin1(abbreviation); }
    QLocale Locale() const { return QLocale(language, script, territory); }
    // The language and territory in English, such as "German (Switzerland)".
    QString DisplayName() const;
};

// All known locales, ordered by language identifier. A static table: it does not
// depend on what the operating system has installed.
std::span<const TSystemLocale> SystemLocales();

// nullptr when the program knows no such locale. The abbreviation must match exactly,
// letter case included.
const TSystemLocale* FindSystemLocale(TLanguageId languageId);
const TSystemLocale* FindSystemLocale(QStringView abbreviation);

// The identifier of a Qt locale: the known locale of the same language and territory
// (and script, where the identifier fixes one), else the first known locale of the
// language; 0 for a language the program does not know.
TLanguageId LanguageIdFromLocale(const QLocale& locale);

constexpr TLanguageId PrimaryLanguage(TLanguageId id)
{
    return TLanguageId(id & 0x3FF);
}
constexpr TLanguageId SubLanguage(TLanguageId id)
{
    return TLanguageId(id >> 10);
}

// An interface language: the code the settings store and the string table it names.
struct TInterfaceLanguage
{
    const char* code;
    TLanguageId languageId;

    QString Code() const { return QString::fromLatin1(code); }
    // The Qt locale of its string table's language.
    QLocale Locale() const;
};

// The interface languages in their fixed order, "ENU" last.
std::span<const TInterfaceLanguage> InterfaceLanguages();

// The interface language code for a language by its primary language ("DEU" for any
// German); "ENU" for every language without one.
QString InterfaceLanguageCode(TLanguageId language);

// The code of the user's language when the program has string probeId in exactly that
// language, else "ENU". The first form asks the system for the user's language.
QString DefaultLanguageCode(int probeId);
QString DefaultLanguageCode(int probeId, TLanguageId userLanguage,
                            const TLocalization& localization);
