/*
 * Translates between the ways a language is named here: a 16-bit identifier, a three-letter
 * abbreviation or code, and a Qt locale. The functions read two constant tables, one of known
 * locales and one of interface languages, and change no state kept here. The longest path takes
 * the system's Qt locale, turns it into an identifier, probes whether strings exist in exactly
 * that language, and then reduces the identifier to its primary language to pick an interface
 * code. Lookups scan from the top, so row order is part of the behaviour, and English is the
 * answer when no interface code fits.
 */
#include "foundation/languagecodes.h"

#include <algorithm>

namespace {

// Ordered by identifier, so the primary locale of a language (sublanguage 1) comes
// before its regional variants; LanguageIdFromLocale relies on that. Spanish of Spain
// appears twice, as the traditional (1034, the identifier of the Spanish string table)
// and the modern sort order (3082); a Qt locale for Spain maps to the first.
constexpr TSystemLocale kSystemLocales[] = {
    {0x0401, "ARA", QLocale::Arabic, QLocale::SaudiArabia},
    {0x0402, "BGR", QLocale::Bulgarian, QLocale::Bulgaria},
    {0x0403, "CAT", QLocale::Catalan, QLocale::Spain},
    {0x0404, "CHT", QLocale::Chinese, QLocale::Taiwan},
    {0x0405, "CSY", QLocale::Czech, QLocale::Czechia},
    {0x0406, "DAN", QLocale::Danish, QLocale::Denmark},
    {0x0407, "DEU", QLocale::German, QLocale::Germany},
    {0x0408, "ELL", QLocale::Greek, QLocale::Greece},
    {0x0409, "ENU", QLocale::English, QLocale::UnitedStates},
    {0x040A, "ESP", QLocale::Spanish, QLocale::Spain},
    {0x040B, "FIN", QLocale::Finnish, QLocale::Finland},
    {0x040C, "FRA", QLocale::French, QLocale::France},
    {0x040D, "HEB", QLocale::Hebrew, QLocale::Israel},
    {0x040E, "HUN", QLocale::Hungarian, QLocale::Hungary},
    {0x040F, "ISL", QLocale::Icelandic, QLocale::Iceland},
    {0x0410, "ITA", QLocale::Italian, QLocale::Italy},
    {0x0411, "JPN", QLocale::Japanese, QLocale::Japan},
    {0x0412, "KOR", QLocale::Korean, QLocale::SouthKorea},
    {0x0413, "NLD", QLocale::Dutch, QLocale::Netherlands},
    {0x0414, "NOR", QLocale::NorwegianBokmal, QLocale::Norway},
    {0x0415, "PLK", QLocale::Polish, QLocale::Poland},
    {0x0416, "PTB", QLocale::Portuguese, QLocale::Brazil},
    {0x0418, "ROM", QLocale::Romanian, QLocale::Romania},
    {0x0419, "RUS", QLocale::Russian, QLocale::Russia},
    {0x041A, "HRV", QLocale::Croatian, QLocale::Croatia},
    {0x041B, "SKY", QLocale::Slovak, QLocale::Slovakia},
    {0x041C, "SQI", QLocale::Albanian, QLocale::Albania},
    {0x041D, "SVE", QLocale::Swedish, QLocale::Sweden},
    {0x041E, "THA", QLocale::Thai, QLocale::Thailand},
    {0x041F, "TRK", QLocale::Turkish, QLocale::Turkey},
    {0x0420, "URD", QLocale::Urdu, QLocale::Pakistan},
    {0x0421, "IND", QLocale::Indonesian, QLocale::Indonesia},
    {0x0422, "UKR", QLocale::Ukrainian, QLocale::Ukraine},
    {0x0423, "BEL", QLocale::Belarusian, QLocale::Belarus},
    {0x0424, "SLV", QLocale::Slovenian, QLocale::Slovenia},
    {0x0425, "ETI", QLocale::Estonian, QLocale::Estonia},
    {0x0426, "LVI", QLocale::Latvian, QLocale::Latvia},
    {0x0427, "LTH", QLocale::Lithuanian, QLocale::Lithuania},
    {0x0429, "FAR", QLocale::Persian, QLocale::Iran},
    {0x042A, "VIT", QLocale::Vietnamese, QLocale::Vietnam},
    {0x042B, "HYE", QLocale::Armenian, QLocale::Armenia},
    {0x042C, "AZE", QLocale::Azerbaijani, QLocale::Azerbaijan, QLocale::LatinScript},
    {0x042D, "EUQ", QLocale::Basque, QLocale::Spain},
    {0x042F, "MKI", QLocale::Macedonian, QLocale::Macedonia},
    {0x0436, "AFK", QLocale::Afrikaans, QLocale::SouthAfrica},
    {0x0437, "KAT", QLocale::Georgian, QLocale::Georgia},
    {0x0438, "FOS", QLocale::Faroese, QLocale::FaroeIslands},
    {0x0439, "HIN", QLocale::Hindi, QLocale::India},
    {0x043E, "MSL", QLocale::Malay, QLocale::Malaysia},
    {0x043F, "KKZ", QLocale::Kazakh, QLocale::Kazakhstan},
    {0x0440, "KYR", QLocale::Kyrgyz, QLocale::Kyrgyzstan},
    {0x0441, "SWK", QLocale::Swahili, QLocale::Kenya},
    {0x0443, "UZB", QLocale::Uzbek, QLocale::Uzbekistan, QLocale::LatinScript},
    {0x0444, "TTT", QLocale::Tatar, QLocale::Russia},
    {0x0446, "PAN", QLocale::Punjabi, QLocale::India},
    {0x0447, "GUJ", QLocale::Gujarati, QLocale::India},
    {0x0449, "TAM", QLocale::Tamil, QLocale::India},
    {0x044A, "TEL", QLocale::Telugu, QLocale::India},
    {0x044B, "KAN", QLocale::Kannada, QLocale::India},
    {0x044E, "MAR", QLocale::Marathi, QLocale::India},
    {0x044F, "SAN", QLocale::Sanskrit, QLocale::India},
    {0x0450, "MON", QLocale::Mongolian, QLocale::Mongolia},
    {0x0456, "GLC", QLocale::Galician, QLocale::Spain},
    {0x0457, "KNK", QLocale::Konkani, QLocale::India},
    {0x0465, "DIV", QLocale::Divehi, QLocale::Maldives},
    {0x0801, "ARI", QLocale::Arabic, QLocale::Iraq},
    {0x0804, "CHS", QLocale::Chinese, QLocale::China},
    {0x0807, "DES", QLocale::German, QLocale::Switzerland},
    {0x0809, "ENG", QLocale::English, QLocale::UnitedKingdom},
    {0x080A, "ESM", QLocale::Spanish, QLocale::Mexico},
    {0x080C, "FRB", QLocale::French, QLocale::Belgium},
    {0x0810, "ITS", QLocale::Italian, QLocale::Switzerland},
    {0x0813, "NLB", QLocale::Dutch, QLocale::Belgium},
    {0x0814, "NON", QLocale::NorwegianNynorsk, QLocale::Norway},
    {0x0816, "PTG", QLocale::Portuguese, QLocale::Portugal},
    {0x081D, "SVF", QLocale::Swedish, QLocale::Finland},
    {0x083E, "MSB", QLocale::Malay, QLocale::Brunei},
    {0x0C01, "ARE", QLocale::Arabic, QLocale::Egypt},
    {0x0C04, "ZHH", QLocale::Chinese, QLocale::HongKong},
    {0x0C07, "DEA", QLocale::German, QLocale::Austria},
    {0x0C09, "ENA", QLocale::English, QLocale::Australia},
    {0x0C0A, "ESN", QLocale::Spanish, QLocale::Spain},
    {0x0C0C, "FRC", QLocale::French, QLocale::Canada},
    {0x1001, "ARL", QLocale::Arabic, QLocale::Libya},
    {0x1004, "ZHI", QLocale::Chinese, QLocale::Singapore},
    {0x1007, "DEL", QLocale::German, QLocale::Luxembourg},
    {0x1009, "ENC", QLocale::English, QLocale::Canada},
    {0x100A, "ESG", QLocale::Spanish, QLocale::Guatemala},
    {0x100C, "FRS", QLocale::French, QLocale::Switzerland},
    {0x1401, "ARG", QLocale::Arabic, QLocale::Algeria},
    {0x1404, "ZHM", QLocale::Chinese, QLocale::Macao},
    {0x1407, "DEC", QLocale::German, QLocale::Liechtenstein},
    {0x1409, "ENZ", QLocale::English, QLocale::NewZealand},
    {0x140A, "ESC", QLocale::Spanish, QLocale::CostaRica},
    {0x140C, "FRL", QLocale::French, QLocale::Luxembourg},
    {0x1801, "ARM", QLocale::Arabic, QLocale::Morocco},
    {0x1809, "ENI", QLocale::English, QLocale::Ireland},
    {0x180A, "ESA", QLocale::Spanish, QLocale::Panama},
    {0x180C, "FRM", QLocale::French, QLocale::Monaco},
    {0x1C01, "ART", QLocale::Arabic, QLocale::Tunisia},
    {0x1C09, "ENS", QLocale::English, QLocale::SouthAfrica},
    {0x1C0A, "ESD", QLocale::Spanish, QLocale::DominicanRepublic},
    {0x2001, "ARO", QLocale::Arabic, QLocale::Oman},
    {0x2009, "ENJ", QLocale::English, QLocale::Jamaica},
    {0x200A, "ESV", QLocale::Spanish, QLocale::Venezuela},
    {0x2401, "ARY", QLocale::Arabic, QLocale::Yemen},
    {0x240A, "ESO", QLocale::Spanish, QLocale::Colombia},
    {0x2801, "ARS", QLocale::Arabic, QLocale::Syria},
    {0x2809, "ENL", QLocale::English, QLocale::Belize},
    {0x280A, "ESR", QLocale::Spanish, QLocale::Peru},
    {0x2C01, "ARJ", QLocale::Arabic, QLocale::Jordan},
    {0x2C09, "ENT", QLocale::English, QLocale::TrinidadAndTobago},
    {0x2C0A, "ESS", QLocale::Spanish, QLocale::Argentina},
    {0x3001, "ARB", QLocale::Arabic, QLocale::Lebanon},
    {0x3009, "ENW", QLocale::English, QLocale::Zimbabwe},
    {0x300A, "ESF", QLocale::Spanish, QLocale::Ecuador},
    {0x3401, "ARK", QLocale::Arabic, QLocale::Kuwait},
    {0x3409, "ENP", QLocale::English, QLocale::Philippines},
    {0x340A, "ESL", QLocale::Spanish, QLocale::Chile},
    {0x3801, "ARU", QLocale::Arabic, QLocale::UnitedArabEmirates},
    {0x380A, "ESY", QLocale::Spanish, QLocale::Uruguay},
    {0x3C01, "ARH", QLocale::Arabic, QLocale::Bahrain},
    {0x3C0A, "ESZ", QLocale::Spanish, QLocale::Paraguay},
    {0x4001, "ARQ", QLocale::Arabic, QLocale::Qatar},
    {0x400A, "ESB", QLocale::Spanish, QLocale::Bolivia},
    {0x440A, "ESE", QLocale::Spanish, QLocale::ElSalvador},
    {0x480A, "ESH", QLocale::Spanish, QLocale::Honduras},
    {0x4C0A, "ESI", QLocale::Spanish, QLocale::Nicaragua},
    {0x500A, "ESU", QLocale::Spanish, QLocale::PuertoRico},
};

// 1028 is 0x0404, primary language 4 with sublanguage 1. Simplified Chinese, 2052 or 0x0804, has
// the same primary language, so InterfaceLanguageCode needs the sublanguage to tell the two apart.
constexpr TLanguageId kTraditionalChinese = 1028;

// CHT has to stay ahead of CHS: the CHS row accepts any Chinese identifier, so if it came first it
// would take 1028 as well. No other two rows share a primary language, so moving them would not
// change which code is found, only the order that InterfaceLanguages hands out.
constexpr TInterfaceLanguage kInterfaceLanguages[] = {
    {"ARA", 1025}, {"BGR", 1026}, {"CHT", 1028},
    {"CHS", 2052}, {"DAN", 1030}, {"DEU", 1031},
    {"ESP", 1034}, {"FRA", 1036}, {"ITA", 1040},
    {"JPN", 1041}, {"NLD", 1043}, {"NOR", 1044},
    {"PLK", 1045}, {"PTB", 1046}, {"ROM", 1048},
    {"RUS", 1049}, {"HRV", 1050}, {"SVE", 1053},
    {"UKR", 1058}, {"SLV", 1060}, {"ENU", kEnglishLanguage},
};

// Has to equal the code of the English row above, because it is returned without looking at the
// table.
const QLatin1String kEnglishCode("ENU");

} // namespace

// The script is left out and the names are not unique: ESP (0x040A) and ESN (0x0C0A) both give
// "Spanish (Spain)". Where rows must be told apart, use the identifier or the abbreviation.
QString TSystemLocale::DisplayName() const
{
    return QLocale::languageToString(language) + QStringLiteral(" (") +
           QLocale::territoryToString(territory) + u')';
}

// The span refers to the constant array itself, so it owns nothing and stays valid while the
// program runs.
std::span<const TSystemLocale> SystemLocales()
{
    return kSystemLocales;
}

// The result points into the static table, so callers may keep it but must not delete it. No row
// has identifier 0, so 0, which stands for an unknown language, gives nullptr.
const TSystemLocale* FindSystemLocale(TLanguageId languageId)
{
    for (const TSystemLocale& locale : kSystemLocales)
        if (locale.languageId == languageId)
            return &locale;
    return nullptr;
}

// The comparison covers the whole abbreviation, so an empty view or a shortened one such as "EN"
// finds nothing.
const TSystemLocale* FindSystemLocale(QStringView abbreviation)
{
    for (const TSystemLocale& locale : kSystemLocales)
        if (QLatin1String(locale.abbreviation) == abbreviation)
            return &locale;
    return nullptr;
}

// A single pass looks for an exact row and remembers the first row of the same language in case
// there is none. German in Switzerland returns 0x0807 (2055) at its own row. German in Belgium has
// no row, so the loop runs out and the remembered 0x0407 (1031) is returned. The language of Qt's
// C locale is in no row and gives 0.
TLanguageId LanguageIdFromLocale(const QLocale& locale)
{
    const TSystemLocale* sameLanguage = nullptr;
    for (const TSystemLocale& known : kSystemLocales) {
        if (known.language != locale.language())
            continue;
        // Rows marked AnyScript accept whatever script the Qt locale has; only the Azerbaijani and
        // Uzbek rows test it. A mismatch merely denies the exact match: Uzbek in Cyrillic script
        // fails here, but its row is then remembered below, so 0x0443 is still returned.
        if (known.territory == locale.territory() &&
            (known.script == QLocale::AnyScript || known.script == locale.script()))
            return known.languageId;
        // Set once and not overwritten, so the lowest identifier of the language wins. For Chinese
        // that is 0x0404, which makes Chinese in a territory without a row count as Taiwan's.
        if (!sameLanguage)
            sameLanguage = &known;
    }
    return sameLanguage ? sameLanguage->languageId : 0;
}

// The identifier links the two tables: NOR carries 1044, which is 0x0414 in kSystemLocales and so
// becomes Norwegian Bokmal in Norway.
QLocale TInterfaceLanguage::Locale() const
{
    const TSystemLocale* locale = FindSystemLocale(languageId);
    // The struct can be filled with any identifier, so one that has no known locale gets US
    // English here rather than a null dereference.
    return locale ? locale->Locale() : QLocale(QLocale::English, QLocale::UnitedStates);
}

// Like SystemLocales, this is a view of static data that callers may keep but cannot change.
std::span<const TInterfaceLanguage> InterfaceLanguages()
{
    return kInterfaceLanguages;
}

// Compares the low ten bits, with an extra test for Chinese. Swiss German is 2055, and 2055 &
// 0x3FF is 7, the same as for 1031, so it gives DEU. Hong Kong Chinese is 0x0C04, primary language
// 4 with sublanguage 3, so it passes over CHT and stops at CHS. Finnish, 1035, matches no row and
// gives ENU.
QString InterfaceLanguageCode(TLanguageId language)
{
    // LanguageIdFromLocale returns 0 for a language it does not know, so 0 is ordinary input here.
    if (language == 0)
        return kEnglishCode;
    const TLanguageId primary = PrimaryLanguage(language);
    for (const TInterfaceLanguage& entry : kInterfaceLanguages) {
        if (PrimaryLanguage(entry.languageId) != primary)
            continue;
        // Chinese splits by sublanguage: Traditional (Taiwan) has a table of its own,
        // every other Chinese reads the Simplified one listed after it.
        if (entry.languageId == kTraditionalChinese &&
            SubLanguage(language) != SubLanguage(kTraditionalChinese))
            continue;
        // The region is lost at this point: Nynorsk, 2068 or 0x0814, comes back as NOR.
        return entry.Code();
    }
    return kEnglishCode;
}

// The answer depends on the tables of the given localization, not on its current language, because
// RawString takes the language as an argument. An empty text counts as absent, so the probe string
// must have text in each table whose language should be chosen.
QString DefaultLanguageCode(int probeId, TLanguageId userLanguage,
                            const TLocalization& localization)
{
    // The probe looks in the table of the user's exact language, so a regional variant
    // without a table of its own (Swiss German) gets English even though its primary
    // language has a code.
    if (localization.RawString(probeId, userLanguage).isEmpty())
        return kEnglishCode;
    // A table alone does not earn a code: a language that has strings but no row in
    // kInterfaceLanguages still ends up as ENU.
    return InterfaceLanguageCode(userLanguage);
}

// The system locale is asked for on each call, and Localization() builds the shared instance,
// tables included, if this is its first use. A system language without a row becomes 0, for which
// RawString finds no table, so the result is ENU.
QString DefaultLanguageCode(int probeId)
{
    return DefaultLanguageCode(probeId, LanguageIdFromLocale(QLocale::system()), Localization());
}
