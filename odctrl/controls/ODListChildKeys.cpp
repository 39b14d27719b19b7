/*
 * Keeps an ordered list of keyed nodes in blocks with two ways in: a hash table from a node's
 * address to its block, and a tree of greatest keys for a search by text. Find turns a text into a
 * place for NodeAt, Before and InsertAt, while changes that name a node go through Locate. The
 * hash table, each block's top and rising mark, m_tops and m_spans must stay in step, so adding or
 * dropping a block ends in RebuildSpans and a new greatest key in TopChanged. A Where holds bare
 * positions and may point elsewhere after a change.
 */
#include "odctrl/controls/ODListChildKeys.h"

#include <algorithm>
#include <cstring>

// ---- Where each child lies ----

size_t CODChildKeys::CWhere::Home(const ODLCTreeNode* node) const
{
    // Fibonacci hashing of the address: nodes lie a cache line apart in their pool.
    return size_t((uint64_t(reinterpret_cast<uintptr_t>(node)) * 0x9E3779B97F4A7C15ull) >> m_shift);
}

// Steps from the home slot to the next, wrapping by the mask, which works because the size is a
// power of two. The loop needs a free slot to end on when the node is absent; Set keeps at least
// half of them free.
size_t CODChildKeys::CWhere::Probe(const ODLCTreeNode* node) const
{
    const size_t mask = m_slots.size() - 1;
    size_t i = Home(node);
    while (m_slots[i].first != nullptr && m_slots[i].first != node)
        i = (i + 1) & mask;
    return i;
}

CODChildKeys::Block* CODChildKeys::CWhere::Find(const ODLCTreeNode* node) const
{
    // Also covers a table that has no slots yet, which Probe could not read.
    if (m_count == 0)
        return nullptr;
    const Slot& slot = m_slots[Probe(node)];
    return slot.first == node ? slot.second : nullptr;
}

void CODChildKeys::CWhere::Resize(size_t slots)
{
    std::vector<Slot> old;
    old.swap(m_slots);
    m_slots.assign(slots, Slot{nullptr, nullptr});
    // The shift leaves as many top bits as the table size needs: 16 slots give 60, so homes run
    // from 0 to 15.
    m_shift = 64;
    for (size_t n = slots; n > 1; n /= 2)
        --m_shift;
    // Homes depend on the shift, so each entry is placed anew.
    for (const Slot& slot : old)
        if (slot.first != nullptr)
            m_slots[Probe(slot.first)] = slot;
}

void CODChildKeys::CWhere::Clear(size_t expected)
{
    // Twice the expected count means filling it causes no resize: 100 children get 256 slots.
    size_t slots = 16;
    while (slots < 2 * expected)
        slots *= 2;
    m_slots.clear();
    m_count = 0;
    Resize(slots);
}

void CODChildKeys::CWhere::Set(const ODLCTreeNode* node, Block* block)
{
    // Growing comes before the probe, since a resize moves the slots. The test counts the node as
    // new even when it is only changing blocks.
    if (m_slots.empty() || 2 * (m_count + 1) > m_slots.size())
        Resize(std::max<size_t>(16, 2 * m_slots.size()));
    Slot& slot = m_slots[Probe(node)];
    if (slot.first == nullptr)
        ++m_count;
    slot = Slot{node, block};
}

void CODChildKeys::CWhere::Erase(const ODLCTreeNode* node)
{
    if (m_count == 0)
        return;
    const size_t mask = m_slots.size() - 1;
    size_t hole = Probe(node);
    if (m_slots[hole].first != node)
        return;
    m_slots[hole] = Slot{nullptr, nullptr};
    --m_count;
    // The slots after the hole move back into it when their home lies at or before it, so that
    // every run of slots stays unbroken from each node's home.
    for (size_t i = (hole + 1) & mask; m_slots[i].first != nullptr; i = (i + 1) & mask) {
        const size_t home = Home(m_slots[i].first);
        // An entry stays when its home lies after the hole, up to its own slot. With the hole at 5
        // and the entry at 7, homes 6 and 7 stay. The second form serves a run that wraps: in 16
        // slots, with the hole at 14 and the entry at 1, homes 15, 0 and 1 stay.
        const bool stays = hole <= i ? (home > hole && home <= i) : (home > hole || home <= i);
        if (stays)
            continue;
        m_slots[hole] = m_slots[i];
        m_slots[i] = Slot{nullptr, nullptr};
        hole = i;
    }
}

// ---- The keys ----

bool CODChildKeys::Below(const std::string& a, const std::string& b)
{
    return std::strcmp(a.c_str(), b.c_str()) < 0;
}

bool CODChildKeys::Below(const std::string& a, const char* b)
{
    return std::strcmp(a.c_str(), b) < 0;
}

int32_t CODChildKeys::Greater(int32_t a, int32_t b) const
{
    if (a < 0)
        return b;
    if (b < 0)
        return a;
    return Below(TopKey(a), TopKey(b)) ? b : a;
}

void CODChildKeys::Survey(Block* block)
{
    const std::vector<Entry>& e = block->entries;
    block->top = 0;
    block->rising = true;
    for (size_t i = 1; i < e.size(); ++i) {
        // A strict comparison, so the first of several equal greatest keys is the top.
        if (Below(e[block->top].key, e[i].key))
            block->top = i;
        if (Below(e[i].key, e[i - 1].key))
            block->rising = false;
    }
}

void CODChildKeys::Assign(std::vector<Child> children)
{
    m_blocks.clear();
    m_where.Clear(children.size());
    // Half full: inserts anywhere find room before a block splits.
    for (size_t first = 0; first < children.size(); first += kBlock / 2) {
        auto block = std::make_unique<Block>();
        // 150 children make blocks of 64, 64 and 22.
        const size_t last = std::min(children.size(), first + kBlock / 2);
        block->entries.reserve(kBlock);
        for (size_t i = first; i < last; ++i) {
            // The raw pointer stays good while m_blocks grows or shifts, because only the
            // unique_ptr moves and not the Block.
            m_where.Set(children[i].first, block.get());
            block->entries.push_back(Entry{children[i].first, std::move(children[i].second)});
        }
        Survey(block.get());
        m_blocks.push_back(std::move(block));
    }
    RebuildSpans();
}

// Three blocks give m_leaves 4 and eight spans: the blocks at 4 to 6, -1 at 7, the root at 1, and
// 0 unused. With no blocks the root is -1.
void CODChildKeys::RebuildSpans()
{
    m_leaves = 1;
    while (m_leaves < m_blocks.size())
        m_leaves *= 2;
    m_tops.resize(m_blocks.size());
    m_spans.assign(2 * m_leaves, -1);
    for (size_t b = 0; b < m_blocks.size(); ++b) {
        Block& block = *m_blocks[b];
        block.index = b;
        m_tops[b] = block.entries[block.top].key;
        m_spans[m_leaves + b] = int32_t(b);
    }
    // Runs from high to low, so both children are settled before their parent reads them.
    for (size_t i = m_leaves - 1; i >= 1; --i)
        m_spans[i] = Greater(m_spans[2 * i], m_spans[2 * i + 1]);
}

void CODChildKeys::TopChanged(const Block* block)
{
    m_tops[block->index] = block->entries[block->top].key;
    // The parent of entry i is i / 2. With a single block its leaf is the root, and the loop does
    // not run.
    for (size_t i = (m_leaves + block->index) / 2; i >= 1; i /= 2)
        m_spans[i] = Greater(m_spans[2 * i], m_spans[2 * i + 1]);
}

CODChildKeys::Where CODChildKeys::Find(const char* key) const
{
    const Where end{m_blocks.size(), 0};
    // The root names the block with the greatest key of all. Once this test passes, some key is
    // not below the text, which the descent relies on.
    if (m_blocks.empty() || Below(TopKey(m_spans[1]), key))
        return end;
    // Down to the first block whose greatest key is not below the text: every child before it
    // is below the text.
    size_t i = 1;
    while (i < m_leaves) {
        // Going right is sound because the left half holds only keys below the text. For tops "c",
        // "m", "t" and the text "n", the left span's "m" is below, so i goes 1, 3, 6 and the block
        // is 2.
        const int32_t left = m_spans[2 * i];
        i = left >= 0 && !Below(TopKey(left), key) ? 2 * i : 2 * i + 1;
    }
    const size_t b = i - m_leaves;
    const std::vector<Entry>& e = m_blocks[b]->entries;
    auto below = [key](const Entry& entry) { return Below(entry.key, key); };
    // Halving needs all keys below the text to come first, which only a rising block promises.
    const auto at = m_blocks[b]->rising ? std::partition_point(e.begin(), e.end(), below)
                                        : std::find_if_not(e.begin(), e.end(), below);
    return Where{b, size_t(at - e.begin())};
}

ODLCTreeNode* CODChildKeys::NodeAt(Where at) const
{
    if (at.block >= m_blocks.size())
        return nullptr;
    const std::vector<Entry>& e = m_blocks[at.block]->entries;
    if (at.offset < e.size())
        return e[at.offset].node;
    // The end of one block is the same place as the start of the next.
    return at.block + 1 < m_blocks.size() ? m_blocks[at.block + 1]->entries.front().node : nullptr;
}

ODLCTreeNode* CODChildKeys::Before(Where at) const
{
    if (at.block < m_blocks.size() && at.offset > 0)
        return m_blocks[at.block]->entries[std::min(at.offset, m_blocks[at.block]->entries.size()) - 1].node;
    const size_t prior = std::min(at.block, m_blocks.size());
    return prior > 0 ? m_blocks[prior - 1]->entries.back().node : nullptr;
}

void CODChildKeys::InsertAt(Where at, ODLCTreeNode* node, std::string key)
{
    if (m_blocks.empty()) {
        auto block = std::make_unique<Block>();
        block->entries.reserve(kBlock);
        m_where.Set(node, block.get());
        block->entries.push_back(Entry{node, std::move(key)});
        m_blocks.push_back(std::move(block));
        RebuildSpans();
        return;
    }
    // A place past the last child joins the end of the last block rather than opening a new one.
    if (at.block >= m_blocks.size())
        at = Where{m_blocks.size() - 1, m_blocks.back()->entries.size()};
    Block* block = m_blocks[at.block].get();
    std::vector<Entry>& e = block->entries;
    const size_t i = std::min(at.offset, e.size());
    // Checked against both neighbours before the key is moved away; equal keys still count as
    // rising.
    if (block->rising && ((i > 0 && Below(key, e[i - 1].key)) || (i < e.size() && Below(e[i].key, key))))
        block->rising = false;
    e.insert(e.begin() + long(i), Entry{node, std::move(key)});
    m_where.Set(node, block);
    // Keeps top on the entry it named before the insert, so the comparison below is with the old
    // greatest key.
    if (i <= block->top)
        ++block->top;
    // Only a new greatest key changes what the search reads.
    if (Below(e[block->top].key, e[i].key)) {
        block->top = i;
        TopChanged(block);
    }
    SplitIfFull(block);
}

bool CODChildKeys::Insert(const ODLCTreeNode* prev, ODLCTreeNode* node, std::string key)
{
    if (prev == nullptr) {
        InsertAt(Where{0, 0}, node, std::move(key));
        return true;
    }
    Block* block = nullptr;
    size_t offset = 0;
    if (!Locate(prev, &block, &offset))
        return false;
    InsertAt(Where{block->index, offset + 1}, node, std::move(key));
    return true;
}

void CODChildKeys::SplitIfFull(Block* block)
{
    // Splitting at 128 leaves two blocks of 64, so an insert always finds its block below kBlock.
    if (block->entries.size() < kBlock)
        return;
    std::vector<Entry>& e = block->entries;
    const size_t half = e.size() / 2;
    auto rest = std::make_unique<Block>();
    rest->entries.reserve(kBlock);
    for (size_t i = half; i < e.size(); ++i) {
        // The nodes that move must be pointed at their new block, or Locate would search the old
        // one.
        m_where.Set(e[i].node, rest.get());
        rest->entries.push_back(std::move(e[i]));
    }
    e.resize(half);
    Survey(block);
    Survey(rest.get());
    // block->index is still the old place here; RebuildSpans then renumbers the blocks behind it.
    m_blocks.insert(m_blocks.begin() + long(block->index) + 1, std::move(rest));
    RebuildSpans();
}

// Offsets shift with each insert and erase, so only the block is looked up and the entry is found
// by reading through it.
bool CODChildKeys::Locate(const ODLCTreeNode* node, Block** block, size_t* offset) const
{
    Block* found = m_where.Find(node);
    if (found == nullptr)
        return false;
    const std::vector<Entry>& e = found->entries;
    for (size_t i = 0; i < e.size(); ++i) {
        if (e[i].node == node) {
            *block = found;
            *offset = i;
            return true;
        }
    }
    return false;
}

void CODChildKeys::RemoveBlock(Block* block)
{
    // This frees the block, so a caller must not touch it afterwards.
    m_blocks.erase(m_blocks.begin() + long(block->index));
    RebuildSpans();
}

bool CODChildKeys::Erase(const ODLCTreeNode* node)
{
    Block* block = nullptr;
    size_t offset = 0;
    if (!Locate(node, &block, &offset))
        return false;
    m_where.Erase(node);
    std::vector<Entry>& e = block->entries;
    e.erase(e.begin() + long(offset));
    // An emptied block has to go, since RebuildSpans, NodeAt and Before read an entry from each
    // block they visit.
    if (e.empty()) {
        RemoveBlock(block);
        return true;
    }
    // Keys that rose still rise with one taken out.
    if (offset == block->top) {
        Survey(block);
        TopChanged(block);
    } else if (offset < block->top) {
        --block->top;
    }
    return true;
}

bool CODChildKeys::SetKey(const ODLCTreeNode* node, std::string key)
{
    Block* block = nullptr;
    size_t offset = 0;
    if (!Locate(node, &block, &offset))
        return false;
    std::vector<Entry>& e = block->entries;
    // Read before the key changes. If the top entry's own key was replaced, the test against the
    // top compares it with itself, and this flag leads to the fresh survey.
    const bool wasTop = offset == block->top;
    e[offset].key = std::move(key);
    const std::string& now = e[offset].key;
    if (block->rising && ((offset > 0 && Below(now, e[offset - 1].key)) ||
                          (offset + 1 < e.size() && Below(e[offset + 1].key, now))))
        block->rising = false;
    if (Below(e[block->top].key, now)) {
        block->top = offset;
        TopChanged(block);
    } else if (wasTop) {
        Survey(block);
        TopChanged(block);
    }
    return true;
}

std::vector<CODChildKeys::Child> CODChildKeys::Children() const
{
    std::vector<Child> out;
    for (const auto& block : m_blocks)
        for (const Entry& entry : block->entries)
            out.emplace_back(entry.node, entry.key);
    return out;
}
