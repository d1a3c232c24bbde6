#pragma once

#include <memory>
#include <vector>

class TParagraph;

// A run of neighbouring paragraphs with their heights, summed. Only
// TParagraphHeights makes and changes blocks; a paragraph knows its block.
struct TParagraphBlock
{
    struct TEntry
    {
        TParagraph* paragraph;
        int height;
        bool holdsElements;
    };
    std::vector<TEntry> entries;
    int height = 0;
    // How many of the paragraphs hold embedded elements.
    int holders = 0;
    // The block's place in the list of blocks, kept up to date with the tree.
    int index = 0;
};

// The heights of a textor's paragraphs in text order, with the sums that give
// every paragraph's top. Paragraphs lie in blocks of a few dozen, each block
// knowing its summed height, and a binary indexed tree over the blocks adds
// the blocks up: a paragraph's top, the paragraph at a y and a change of one
// height all take a search over the blocks and a walk inside one block, so
// that a new paragraph or a taller one moves no other paragraph. The textor
// tells it of every paragraph that comes or goes; it owns nothing but its
// blocks.
class TParagraphHeights
{
public:
    TParagraphHeights();
    ~TParagraphHeights();
    TParagraphHeights(const TParagraphHeights&) = delete;
    TParagraphHeights& operator=(const TParagraphHeights&) = delete;

    // paragraph comes in front of next (nullptr: at the end), with height 0.
    void Insert(TParagraph& paragraph, TParagraph* next);
    void Remove(TParagraph& paragraph);

    int Height(const TParagraph& paragraph) const;
    void SetHeight(TParagraph& paragraph, int height);
    // The sum of the heights of the paragraphs before paragraph.
    int Top(const TParagraph& paragraph) const;
    int Total() const { return m_total; }
    // The paragraph whose top <= y < top + height; nullptr outside the text.
    // top, when given, learns that paragraph's top.
    TParagraph* At(int y, int* top = nullptr) const;
    // Whether a comes before b in the text.
    bool IsBefore(const TParagraph& a, const TParagraph& b) const;
    // How many paragraphs come before paragraph, and the paragraph with that
    // many before it (nullptr beyond the last).
    int Index(const TParagraph& paragraph) const;
    TParagraph* ParagraphAt(int index) const;
    int Count() const { return m_count; }
    // Forgets every paragraph at once, for a textor that frees them all.
    void Clear();

    // Paragraphs that hold embedded elements, whose positions follow the text:
    // the textor says which do, and can visit those after a paragraph.
    void SetHoldsElements(TParagraph& paragraph, bool holds);
    template<class Visit> void ForEachHolderAfter(const TParagraph& paragraph, Visit&& visit) const;

private:
    using TBlock = TParagraphBlock;

    static TBlock*& BlockOf(const TParagraph& paragraph);
    static size_t EntryIndex(const TBlock& block, const TParagraph& paragraph);
    // Tells the paragraphs from entry from on where they stand.
    static void Renumber(TBlock& block, size_t from);
    void SplitIfFull(TBlock& block);
    void MergeIfSmall(TBlock& block);
    void EraseBlock(TBlock& block);
    // The tree over the block heights; rebuilt after blocks came or went.
    void EnsureTree() const;
    static void AddToTree(std::vector<int>& tree, int blockIndex, int delta);
    static int SumBefore(const std::vector<int>& tree, int blockIndex);
    // The number of whole blocks whose sum in tree is at most value, and what
    // is left of value after them.
    int BlocksWithin(const std::vector<int>& tree, int& value) const;
    void CountChanged(TBlock& block, int delta);

    std::vector<std::unique_ptr<TBlock>> m_blocks;
    // Over the blocks' heights and over their paragraph counts.
    mutable std::vector<int> m_tree;
    mutable std::vector<int> m_countTree;
    mutable bool m_treeValid = true;
    int m_total = 0;
    int m_count = 0;
};

template<class Visit>
void TParagraphHeights::ForEachHolderAfter(const TParagraph& paragraph, Visit&& visit) const
{
    const TBlock* block = BlockOf(paragraph);
    EnsureTree();
    for (size_t b = size_t(block->index); b < m_blocks.size(); ++b) {
        const TBlock& at = *m_blocks[b];
        if (at.holders == 0)
            continue;
        const size_t from = &at == block ? EntryIndex(at, paragraph) + 1 : 0;
        for (size_t e = from; e < at.entries.size(); ++e) {
            if (at.entries[e].holdsElements)
                visit(*at.entries[e].paragraph);
        }
    }
}
