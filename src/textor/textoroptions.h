#pragma once

#include <QtGlobal>

// What the text of a text element may contain. An unset allow bit (the lowest
// seven) makes those characters an error; the other bits add rules.
using TTextorCharOptions = quint32;
enum TTextorCharOption : TTextorCharOptions {
    tcoLetters = 1u << 0,
    tcoDigits = 1u << 1,
    tcoUnderscore = 1u << 2,
    tcoSpaces = 1u << 3,
    tcoTabs = 1u << 4,       // tabs become tab portions
    tcoLineBreaks = 1u << 5, // CR and LF split paragraphs
    tcoSpecialChars = 1u << 6,
    tcoStartsWithLetter = 1u << 7,
    tcoFileNameChars = 1u << 8,
    tcoPathChars = 1u << 9,
    tcoLatinOnly = 1u << 10,
    tcoIntegerValue = 1u << 11,
    tcoFloatValue = 1u << 12, // wins over tcoIntegerValue
    tcoPercentSuffix = 1u << 13,
    tcoNoLeadingSpace = 1u << 14,
    tcoNoTrailingSpace = 1u << 15,
    tcoElementRequired = 1u << 16,
    tcoSingleElement = 1u << 17,
};

// The combinations element classes use.
constexpr TTextorCharOptions tcoAnyText = 127; // every allow bit: no character rules at all
constexpr TTextorCharOptions tcoOneLine = 79;
constexpr TTextorCharOptions tcoLines = 111;
constexpr TTextorCharOptions tcoFileName = 335;
constexpr TTextorCharOptions tcoPath = 591;
constexpr TTextorCharOptions tcoTrimmedLine = 49231;
constexpr TTextorCharOptions tcoNumberText = 66;
constexpr TTextorCharOptions tcoWordText = 67;
constexpr TTextorCharOptions tcoInteger = 2050;
constexpr TTextorCharOptions tcoFloat = 4162;
constexpr TTextorCharOptions tcoPercent = 10306;
constexpr TTextorCharOptions tcoElementsOnly = 32;
// The bits that let characters into the text (tabs and line breaks aside).
constexpr TTextorCharOptions tcoCharacters =
    tcoLetters | tcoDigits | tcoUnderscore | tcoSpaces | tcoSpecialChars;
// The seven allow bits.
constexpr TTextorCharOptions tcoAllowBits = 0x7F;

// How a text element stores, shows and sizes its text.
using TTextorBehaviour = quint32;
enum TTextorBehaviourOption : TTextorBehaviour {
    tbContent = 1u << 0, // embeds elements; stored as content knots
    tbFormatItems = 1u << 1,
    tbLinkWords = 1u << 2,
    tbDeferValueChange = 1u << 3,
    tbNoWhitespaceMarks = 1u << 4,
    tbIdentifierWords = 1u << 5,
    tbElementsOnOwnLines = 1u << 6,
    tbDelegateToContainer = 1u << 7,
    tbInheritContainerOptions = 1u << 8,
    tbExtraIndent = 1u << 9,
    tbWideWhenEmpty = 1u << 10,
    tbFieldFrame = 1u << 11,
    tbContainerFrame = 1u << 12,
    tbStateFrame = 1u << 13,
    tbFixedFont = 1u << 14,
    tbArtFont = 1u << 15,
    tbCommentFont = 1u << 16,
    tbFillHeight = 1u << 17,
    tbMaxWidth240 = 1u << 18,
    tbMaxWidth480 = 1u << 19,
    tbMaxWidth720 = 1u << 20,
    tbMaxWidth960 = 1u << 21,
    tbUnlimitedWidth = 1u << 22,
    tbNarrowMin = 1u << 23,
    tbMinWidth240 = 1u << 24,
    tbMinWidth480 = 1u << 25,
    tbStretchWidth = 1u << 26,
    tbMinHeight60 = 1u << 27,
    tbMinHeight120 = 1u << 28,
    tbMinHeight240 = 1u << 29,
    tbFillParentHeight = 1u << 30,
};

constexpr TTextorBehaviour tbFrameBits = tbFieldFrame | tbContainerFrame | tbStateFrame;
constexpr TTextorBehaviour tbFontBits = tbFixedFont | tbArtFont | tbCommentFont;
constexpr TTextorBehaviour tbMaxWidthBits =
    tbMaxWidth240 | tbMaxWidth480 | tbMaxWidth720 | tbMaxWidth960 | tbUnlimitedWidth;
constexpr TTextorBehaviour tbMinWidthBits = tbMinWidth240 | tbMinWidth480;
constexpr TTextorBehaviour tbMinHeightBits = tbMinHeight60 | tbMinHeight120 | tbMinHeight240;
// A change of any of these lays the text out again.
constexpr TTextorBehaviour tbLayoutBits = tbContent | tbExtraIndent | tbWideWhenEmpty |
                                          tbFrameBits | tbFontBits | tbMaxWidthBits |
                                          tbNarrowMin | tbMinWidthBits | tbMinHeightBits;

// Where an edit comes from. Only keys typed into the text (characters,
// Backspace, Delete) merge with the keystroke edit just before them; an edit
// by any command (an inserted element, a paste, a replacement) is a step of
// its own.
enum class TEditSource : quint8 {
    Command,
    Keyboard,
};
