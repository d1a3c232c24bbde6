#include "textor/paragraphheights.h"

#include "textor/paragraph.h"

#include <algorithm>

namespace {

// Blocks are split beyond twice this many paragraphs and merged with a
// neighbour below a quarter of it: walking one block stays short, and the
// tree over the blocks stays small.
constexpr size_t kBlockSize = 64;

} // namespace

TParagraphHeights::TParagraphHeights() = default;
TParagraphHeights::~TParagraphHeights() = default;

TParagraphBlock*& TParagraphHeights::BlockOf(const TParagraph& paragraph)
{
    return const_cast<TParagraph&>(paragraph).m_heightsBlock;
}

size_t TParagraphHeights::EntryIndex(const TBlock& block, const TParagraph& paragraph)
{
    const size_t index = size_t(paragraph.m_heightsEntry);
    Q_ASSERT(index < block.entries.size() && block.entries[index].paragraph == &paragraph);
    return index;
}

void TParagraphHeights::Renumber(TBlock& block, size_t from)
{
    for (size_t i = from; i < block.entries.size(); ++i) {
        TParagraph& paragraph = *block.entries[i].paragraph;
        paragraph.m_heightsBlock = &block;
        paragraph.m_heightsEntry = int(i);
    }
}

void TParagraphHeights::Insert(TParagraph& paragraph, TParagraph* next)
{
    TBlock* block = nullptr;
    size_t at = 0;
    if (next) {
        block = BlockOf(*next);
        at = EntryIndex(*block, *next);
    } else {
        if (m_blocks.empty() || m_blocks.back()->entries.size() >= 2 * kBlockSize) {
            // Appending fills blocks one after the other.
            m_blocks.push_back(std::make_unique<TBlock>());
            m_blocks.back()->index = int(m_blocks.size()) - 1;
            m_treeValid = false;
        }
        block = m_blocks.back().get();
        at = block->entries.size();
    }
    block->entries.insert(block->entries.begin() + qsizetype(at), {&paragraph, 0, false});
    Renumber(*block, at);
    CountChanged(*block, 1);
    SplitIfFull(*block);
}

void TParagraphHeights::Remove(TParagraph& paragraph)
{
    TBlock* block = BlockOf(paragraph);
    if (!block)
        return;
    SetHeight(paragraph, 0);
    SetHoldsElements(paragraph, false);
    const size_t at = EntryIndex(*block, paragraph);
    block->entries.erase(block->entries.begin() + qsizetype(at));
    Renumber(*block, at);
    BlockOf(paragraph) = nullptr;
    CountChanged(*block, -1);
    if (block->entries.empty())
        EraseBlock(*block);
    else
        MergeIfSmall(*block);
}

int TParagraphHeights::Height(const TParagraph& paragraph) const
{
    const TBlock* block = BlockOf(paragraph);
    return block->entries[EntryIndex(*block, paragraph)].height;
}

void TParagraphHeights::SetHeight(TParagraph& paragraph, int height)
{
    TBlock* block = BlockOf(paragraph);
    TBlock::TEntry& entry = block->entries[EntryIndex(*block, paragraph)];
    const int delta = height - entry.height;
    if (delta == 0)
        return;
    entry.height = height;
    block->height += delta;
    m_total += delta;
    if (m_treeValid)
        AddToTree(m_tree, block->index, delta);
}

void TParagraphHeights::CountChanged(TBlock& block, int delta)
{
    m_count += delta;
    if (m_treeValid)
        AddToTree(m_countTree, block.index, delta);
}

int TParagraphHeights::Top(const TParagraph& paragraph) const
{
    const TBlock* block = BlockOf(paragraph);
    EnsureTree();
    int top = SumBefore(m_tree, block->index);
    const size_t at = EntryIndex(*block, paragraph);
    for (size_t i = 0; i < at; ++i)
        top += block->entries[i].height;
    return top;
}

TParagraph* TParagraphHeights::At(int y, int* top) const
{
    if (y < 0 || y >= m_total)
        return nullptr;
    EnsureTree();
    int rest = y;
    const int pos = BlocksWithin(m_tree, rest);
    // Blocks of height 0 sit on the tree's path too; the one that holds y lies
    // at pos or after it.
    for (size_t b = size_t(pos); b < m_blocks.size(); ++b) {
        for (const TBlock::TEntry& entry : m_blocks[b]->entries) {
            if (rest < entry.height) {
                if (top)
                    *top = y - rest;
                return entry.paragraph;
            }
            rest -= entry.height;
        }
    }
    return nullptr;
}

bool TParagraphHeights::IsBefore(const TParagraph& a, const TParagraph& b) const
{
    const TBlock* blockA = BlockOf(a);
    const TBlock* blockB = BlockOf(b);
    if (blockA != blockB) {
        EnsureTree();
        return blockA->index < blockB->index;
    }
    return EntryIndex(*blockA, a) < EntryIndex(*blockB, b);
}

int TParagraphHeights::Index(const TParagraph& paragraph) const
{
    const TBlock* block = BlockOf(paragraph);
    EnsureTree();
    return SumBefore(m_countTree, block->index) + int(EntryIndex(*block, paragraph));
}

TParagraph* TParagraphHeights::ParagraphAt(int index) const
{
    if (index < 0 || index >= m_count)
        return nullptr;
    EnsureTree();
    int rest = index;
    // Blocks are never empty, so the block that holds the paragraph is the
    // first one after those wholly before it.
    const int pos = BlocksWithin(m_countTree, rest);
    return m_blocks[size_t(pos)]->entries[size_t(rest)].paragraph;
}

void TParagraphHeights::Clear()
{
    for (const auto& block : m_blocks)
        for (const TBlock::TEntry& entry : block->entries)
            BlockOf(*entry.paragraph) = nullptr;
    m_blocks.clear();
    m_tree.clear();
    m_countTree.clear();
    m_treeValid = true;
    m_total = 0;
    m_count = 0;
}

void TParagraphHeights::SetHoldsElements(TParagraph& paragraph, bool holds)
{
    TBlock* block = BlockOf(paragraph);
    TBlock::TEntry& entry = block->entries[EntryIndex(*block, paragraph)];
    if (entry.holdsElements == holds)
        return;
    entry.holdsElements = holds;
    block->holders += holds ? 1 : -1;
}

void TParagraphHeights::SplitIfFull(TBlock& block)
{
    if (block.entries.size() <= 2 * kBlockSize)
        return;
    auto tail = std::make_unique<TBlock>();
    const auto middle = block.entries.begin() + qsizetype(kBlockSize);
    tail->entries.assign(middle, block.entries.end());
    block.entries.erase(middle, block.entries.end());
    // The head would otherwise keep room for twice what it holds.
    block.entries.shrink_to_fit();
    Renumber(*tail, 0);
    for (const TBlock::TEntry& entry : tail->entries) {
        tail->height += entry.height;
        tail->holders += entry.holdsElements ? 1 : 0;
    }
    block.height -= tail->height;
    block.holders -= tail->holders;
    EnsureTree();
    m_blocks.insert(m_blocks.begin() + block.index + 1, std::move(tail));
    m_treeValid = false;
}

void TParagraphHeights::MergeIfSmall(TBlock& block)
{
    if (block.entries.size() >= kBlockSize / 4)
        return;
    EnsureTree();
    // Into the block before, or the one after, when the two fit in one.
    TBlock* into = nullptr;
    if (block.index > 0)
        into = m_blocks[size_t(block.index - 1)].get();
    if ((!into || into->entries.size() + block.entries.size() > 2 * kBlockSize) &&
        size_t(block.index + 1) < m_blocks.size())
        into = m_blocks[size_t(block.index + 1)].get();
    if (!into || into->entries.size() + block.entries.size() > 2 * kBlockSize)
        return;
    const bool append = into->index < block.index;
    const size_t from = append ? into->entries.size() : 0;
    into->entries.insert(append ? into->entries.end() : into->entries.begin(),
                         block.entries.begin(), block.entries.end());
    Renumber(*into, from);
    into->height += block.height;
    into->holders += block.holders;
    block.entries.clear();
    block.height = 0;
    block.holders = 0;
    EraseBlock(block);
}

void TParagraphHeights::EraseBlock(TBlock& block)
{
    EnsureTree();
    m_blocks.erase(m_blocks.begin() + block.index);
    m_treeValid = false;
}

void TParagraphHeights::EnsureTree() const
{
    if (m_treeValid)
        return;
    // Binary indexed trees: node i sums the blocks (i & (i + 1)) .. i. A
    // single block (most texts of a document are a paragraph or a few) needs
    // no sums over blocks, so such a textor keeps none.
    const size_t count = m_blocks.size();
    if (count <= 1) {
        if (count == 1)
            m_blocks[0]->index = 0;
        m_tree.clear();
        m_countTree.clear();
        m_treeValid = true;
        return;
    }
    m_tree.assign(count, 0);
    m_countTree.assign(count, 0);
    for (size_t i = 0; i < count; ++i) {
        m_blocks[i]->index = int(i);
        m_tree[i] += m_blocks[i]->height;
        m_countTree[i] += int(m_blocks[i]->entries.size());
        const size_t parent = i | (i + 1);
        if (parent < count) {
            m_tree[parent] += m_tree[i];
            m_countTree[parent] += m_countTree[i];
        }
    }
    m_treeValid = true;
}

void TParagraphHeights::AddToTree(std::vector<int>& tree, int blockIndex, int delta)
{
    for (size_t i = size_t(blockIndex); i < tree.size(); i |= i + 1)
        tree[i] += delta;
}

int TParagraphHeights::SumBefore(const std::vector<int>& tree, int blockIndex)
{
    int sum = 0;
    for (int i = blockIndex - 1; i >= 0; i = (i & (i + 1)) - 1)
        sum += tree[size_t(i)];
    return sum;
}

int TParagraphHeights::BlocksWithin(const std::vector<int>& tree, int& value) const
{
    // Without sums there is a single block, and callers ask only for a value
    // inside the text.
    if (tree.empty())
        return 0;
    // Down the tree: node pos + step - 1 sums the step blocks from pos on
    // whenever pos is a multiple of twice the step.
    const int count = int(m_blocks.size());
    int pos = 0;
    int step = 1;
    while (step * 2 <= count)
        step *= 2;
    for (; step > 0; step /= 2) {
        if (pos + step <= count && tree[size_t(pos + step - 1)] <= value) {
            value -= tree[size_t(pos + step - 1)];
            pos += step;
        }
    }
    return pos;
}
