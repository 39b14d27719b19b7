/*
 * Keeps a sequence of entries cut into blocks and answers both which slot stands at a position and
 * where a slot stands. A position leads through m_starts to a block and an offset, and the key
 * found there is turned into a slot. The other way goes from slot to key, to the block id and
 * offset in m_place, then through m_index to the block's start. Edits therefore change a block,
 * note the new places with PlaceFrom and correct the starts. Inserting, erasing, swapping, looking
 * up by slot and renumbering slots call Settle before touching the blocks, which are out of date
 * after Edit.
 */
#include "odctrl/controls/ODListOrder.h"

#include <algorithm>

namespace {

// The most entries a block holds: an insert or a delete moves at most this many, and the starts
// of the blocks after it (a few hundred at 100,000 rows) move by one.
constexpr int kBlock = 256;
// A block made from a whole order, or split, is half full: inserts anywhere find room.
constexpr int kHalf = kBlock / 2;

}  // namespace

int CODListOrder::At(int pos) const
{
    // Being const, this cannot settle the blocks, so after Edit it reads the flat array directly.
    if (m_flatOnly)
        return m_flat[size_t(pos)];
    int b = m_hint;
    // The hint may be stale after blocks were dropped, split or merged, so it is used only if that
    // index still exists and its range holds `pos`.
    if (b >= int(m_seq.size()) || pos < m_starts[size_t(b)] || pos >= m_starts[size_t(b) + 1]) {
        b = BlockAt(pos);
        m_hint = b;
    }
    return SlotOfKey(m_store[size_t(m_seq[size_t(b)])][size_t(pos - m_starts[size_t(b)])]);
}

int CODListOrder::BlockAt(int pos) const
{
    // No block is empty: the starts rise strictly, and the last one at or below `pos` holds it.
    const auto end = m_starts.begin() + long(m_seq.size());
    // The search stops short of the last element, which is the total size. With starts {0, 128,
    // 256} and `pos` 128 it ends at index 2, giving block 1.
    return int(std::upper_bound(m_starts.begin(), end, pos) - m_starts.begin()) - 1;
}

// An empty block at `index`, its start found by the caller's Renumber.
int CODListOrder::NewBlock(int index)
{
    int id;
    if (!m_freeIds.empty()) {
        id = m_freeIds.back();
        m_freeIds.pop_back();
    } else {
        id = int(m_store.size());
        m_store.emplace_back();
        m_index.push_back(0);
    }
    // A reused id keeps its old place in m_store. Reserving kBlock entries lets a block fill up
    // without reallocating.
    m_store[size_t(id)].clear();
    m_store[size_t(id)].reserve(size_t(kBlock));
    m_seq.insert(m_seq.begin() + index, id);
    // This only keeps m_starts one longer than m_seq; the values from `index` on are wrong until
    // Renumber runs.
    m_starts.push_back(0);
    return id;
}

// The id goes back for reuse while the other blocks keep theirs, so the places stored in m_place
// stay right and only the indexes and starts after it are redone.
void CODListOrder::DropBlock(int index)
{
    const int id = m_seq[size_t(index)];
    m_store[size_t(id)] = std::vector<int>();
    m_freeIds.push_back(id);
    m_seq.erase(m_seq.begin() + index);
    m_starts.pop_back();
    Renumber(index);
}

void CODListOrder::Renumber(int index)
{
    const int count = int(m_seq.size());
    // Each start is built from the one before it, so those below `index` must already be right.
    // The loop runs to `count` inclusive to write the total size as the last element.
    for (int k = std::max(index, 0); k <= count; ++k) {
        m_starts[size_t(k)] = k == 0 ? 0 : m_starts[size_t(k) - 1] + int(Block(k - 1).size());
        if (k < count)
            m_index[size_t(m_seq[size_t(k)])] = k;
    }
}

// Places name the block's id, not its index, so adding or dropping other blocks does not disturb
// them. Negative entries have no place and are skipped.
void CODListOrder::PlaceFrom(int index, int offset)
{
    const int id = m_seq[size_t(index)];
    const std::vector<int>& block = m_store[size_t(id)];
    for (size_t i = size_t(offset); i < block.size(); ++i) {
        const int key = block[i];
        if (key < 0)
            continue;
        if (size_t(key) >= m_place.size())
            m_place.resize(size_t(key) + 1);
        m_place[size_t(key)] = Place{id, int(i)};
    }
}

// The second half of a full block becomes a block of its own after it.
void CODListOrder::Split(int index)
{
    // The block is added before the references are taken, since growing m_store would leave them
    // dangling.
    NewBlock(index + 1);
    std::vector<int>& from = Block(index);
    std::vector<int>& to = Block(index + 1);
    const size_t half = from.size() / 2;
    to.assign(from.begin() + long(half), from.end());
    from.resize(half);
    Renumber(index + 1);
    PlaceFrom(index + 1, 0);
}

// A block run low joins a neighbour when both fit in half a block: the blocks stay few.
void CODListOrder::MergeSmall(int index)
{
    const int count = int(m_seq.size());
    // Only a block under 64 entries is considered. One of 60 joins a neighbour of 60 (120 is
    // within 128) but not one of 100, which leaves the merged block room to grow.
    if (index < 0 || index >= count || int(Block(index).size()) >= kBlock / 4)
        return;
    int into = -1;
    if (index + 1 < count && int(Block(index).size() + Block(index + 1).size()) <= kHalf)
        into = index;
    else if (index > 0 && int(Block(index - 1).size() + Block(index).size()) <= kHalf)
        into = index - 1;
    if (into < 0)
        return;
    std::vector<int>& to = Block(into);
    const std::vector<int>& from = Block(into + 1);
    const int offset = int(to.size());
    to.insert(to.end(), from.begin(), from.end());
    // The moved entries must point at the surviving block's id before the emptied one's id is
    // released.
    PlaceFrom(into, offset);
    DropBlock(into + 1);
}

// The flat copy is only marked stale here, so a run of edits pays for one rebuild at the next
// Flat.
void CODListOrder::Changed()
{
    ++m_version;
    m_flatKnown = false;
}

// After Edit the flat array is the order: it is cut into half-full blocks again, and every
// slot's place found.
void CODListOrder::Settle()
{
    if (!m_flatOnly)
        return;
    m_flatOnly = false;
    m_store.clear();
    m_freeIds.clear();
    m_seq.clear();
    m_index.clear();
    m_starts.assign(1, 0);
    m_hint = 0;
    int top = -1;
    for (int slot : m_flat)
        top = std::max(top, slot);
    // The order read whole holds slots: each is its own key again.
    m_keysAreSlots = true;
    // Only slots up to the highest one in the array are known afterwards: {7, -1, 3} gives 8 known
    // slots, and PositionOf answers -2 for those not listed.
    m_slotCount = top + 1;
    m_slotLayout.Clear();
    m_keyIn.clear();
    m_cellOf.clear();
    m_freeKeys.clear();
    m_place.assign(size_t(top + 1), Place{});
    for (size_t from = 0; from < m_flat.size(); from += size_t(kHalf)) {
        const int index = int(m_seq.size());
        NewBlock(index);
        const size_t to = std::min(m_flat.size(), from + size_t(kHalf));
        Block(index).assign(m_flat.begin() + long(from), m_flat.begin() + long(to));
        PlaceFrom(index, 0);
    }
    // One pass at the end is enough, because PlaceFrom above needs only ids, not indexes or
    // starts.
    Renumber(0);
    m_size = int(m_flat.size());
    m_flatKnown = true;
}

// An out-of-range `pos` is clamped to the nearest end. A negative `slot` is stored as it is, with
// no key or place, so PositionOf cannot find it.
void CODListOrder::Insert(int pos, int slot)
{
    Settle();
    if (slot >= 0)
        KnowSlot(slot);
    const int key = slot >= 0 ? KeyOfSlot(slot) : slot;
    pos = std::clamp(pos, 0, m_size);
    if (m_seq.empty()) {
        NewBlock(0);
        Renumber(0);
    }
    int b = pos >= m_size ? int(m_seq.size()) - 1 : BlockAt(pos);
    if (int(Block(b).size()) >= kBlock) {
        Split(b);
        // If a full block starting at 0 splits at 128, position 200 goes to the second half at
        // offset 72, while position 128 is appended to the first half.
        if (pos > m_starts[size_t(b) + 1])
            ++b;
    }
    const int offset = pos - m_starts[size_t(b)];
    std::vector<int>& block = Block(b);
    block.insert(block.begin() + offset, key);
    PlaceFrom(b, offset);
    for (size_t k = size_t(b) + 1; k < m_starts.size(); ++k)
        ++m_starts[k];
    ++m_size;
    Changed();
}

// `pos` must be within the order; it is not clamped as in Insert. The slot keeps its key and only
// stops being shown, which is why the key can still be turned into the returned slot.
int CODListOrder::Erase(int pos)
{
    Settle();
    const int b = BlockAt(pos);
    const int offset = pos - m_starts[size_t(b)];
    std::vector<int>& block = Block(b);
    const int key = block[size_t(offset)];
    block.erase(block.begin() + offset);
    if (key >= 0 && size_t(key) < m_place.size())
        m_place[size_t(key)] = Place{};
    PlaceFrom(b, offset);
    for (size_t k = size_t(b) + 1; k < m_starts.size(); ++k)
        --m_starts[k];
    --m_size;
    if (block.empty())
        DropBlock(b);
    else
        MergeSmall(b);
    Changed();
    return SlotOfKey(key);
}

void CODListOrder::EraseRange(int pos, int count)
{
    Settle();
    if (count <= 0 || pos < 0 || pos >= m_size)
        return;
    count = std::min(count, m_size - pos);
    const int first = BlockAt(pos);
    int b = first;
    // The offset is worked out once, before any block shrinks. Later blocks are cut from their
    // beginning, so stale starts do no harm inside the loop.
    int offset = pos - m_starts[size_t(b)];
    for (int left = count; left > 0;) {
        std::vector<int>& block = Block(b);
        const int n = std::min(left, int(block.size()) - offset);
        for (int i = offset; i < offset + n; ++i)
            if (block[size_t(i)] >= 0 && size_t(block[size_t(i)]) < m_place.size())
                m_place[size_t(block[size_t(i)])] = Place{};
        block.erase(block.begin() + offset, block.begin() + offset + n);
        left -= n;
        if (block.empty()) {
            DropBlock(b);  // the next block takes its index
        } else {
            PlaceFrom(b, offset);
            ++b;
        }
        offset = 0;
    }
    // The starts must be right before merging, since MergeSmall renumbers only from the block it
    // drops.
    Renumber(first);
    m_size = m_starts.back();
    // The blocks the range began and ended in may have run low.
    MergeSmall(first);
    MergeSmall(std::min(first + 1, int(m_seq.size()) - 1));
    Changed();
}

void CODListOrder::Swap(int a, int b)
{
    Settle();
    const int ba = BlockAt(a);
    const int bb = BlockAt(b);
    int& x = Block(ba)[size_t(a - m_starts[size_t(ba)])];
    int& y = Block(bb)[size_t(b - m_starts[size_t(bb)])];
    std::swap(x, y);
    // The rest of each block is noted again with unchanged values; only the swapped entries really
    // get new places.
    PlaceFrom(ba, a - m_starts[size_t(ba)]);
    PlaceFrom(bb, b - m_starts[size_t(bb)]);
    Changed();
}

void CODListOrder::Clear()
{
    m_store.clear();
    m_freeIds.clear();
    m_seq.clear();
    m_starts.assign(1, 0);
    m_index.clear();
    m_place.clear();
    m_size = 0;
    m_hint = 0;
    m_keysAreSlots = true;
    m_slotCount = 0;
    m_slotLayout.Clear();
    m_keyIn.clear();
    m_cellOf.clear();
    m_freeKeys.clear();
    m_flat.clear();
    m_flatKnown = true;
    m_flatOnly = false;
    // The version goes on rising instead of returning to 0, so a remembered number does not match
    // again. Changed is not used because the empty flat array is already correct.
    ++m_version;
}

int CODListOrder::PositionOf(int slot)
{
    Settle();
    if (slot < 0 || slot >= m_slotCount)
        return -2;
    const int key = KeyOfSlot(slot);
    if (size_t(key) >= m_place.size())
        return -2;
    const Place at = m_place[size_t(key)];
    if (at.block < 0)
        return -2;
    // A block at index 2 starting at 300, with offset 12, gives position 312.
    return m_starts[size_t(m_index[size_t(at.block)])] + at.offset;
}

void CODListOrder::InsertSlot(int at)
{
    Settle();
    at = std::max(at, 0);
    // No key stands for a slot from `at` up: none is renumbered.
    if (at >= m_slotCount)
        return;
    KeepSlots();
    // With 3 and 7 shown and 8 slots known, inserting at 5 makes new key 8 stand for slot 5. Key 7
    // stays in its block but now reads as slot 8.
    InsertKey(at);
    m_flatKnown = false;
}

void CODListOrder::RemoveSlots(const std::vector<int>& gone)
{
    if (gone.empty())
        return;
    Settle();
    // Only slots that have keys leave the sequence.
    const auto first = std::lower_bound(gone.begin(), gone.end(), 0);
    // Negative slots and those not yet known are cut off both ends, which relies on `gone` being
    // ascending.
    const auto end = std::lower_bound(first, gone.end(), m_slotCount);
    if (first == end)
        return;
    // The cached array holds slot numbers, so a renumbering makes it stale even though the version
    // stays.
    m_flatKnown = false;
    const size_t count = size_t(end - first);
    if (m_keysAreSlots || count * m_slotLayout.BlockSize() >= size_t(m_slotCount)) {
        // Many at once (or the keys are still slots): one pass over the order makes them slots.
        MakeKeysSlots(std::vector<int>(first, end));
        return;
    }
    // Working from the highest slot down keeps the remaining numbers valid: with {2, 5}, removing
    // 2 first would turn 5 into 4.
    for (auto slot = end; slot != first;) {
        --slot;
        // The key is read before the erase, because the layout change alters which cell the slot
        // number leads to.
        const int key = KeyOfSlot(*slot);
        m_slotLayout.Erase(size_t(*slot), [this](size_t to, size_t from) {
            const int moved = m_keyIn[from];
            m_keyIn[to] = moved;
            m_cellOf[size_t(moved)] = int(to);
        });
        m_cellOf[size_t(key)] = -1;
        m_place[size_t(key)] = Place{};
        m_freeKeys.push_back(key);
        --m_slotCount;
    }
}

void CODListOrder::KnowSlot(int slot)
{
    if (slot < m_slotCount)
        return;
    if (m_keysAreSlots) {
        m_slotCount = slot + 1;
        if (m_place.size() < size_t(m_slotCount))
            m_place.resize(size_t(m_slotCount));
        return;
    }
    // InsertKey raises m_slotCount, so with 8 known slots and `slot` 10 this appends slots 8, 9
    // and 10.
    while (m_slotCount <= slot)
        InsertKey(m_slotCount);
}

void CODListOrder::KeepSlots()
{
    if (!m_keysAreSlots)
        return;
    m_keysAreSlots = false;
    m_freeKeys.clear();
    m_cellOf.resize(size_t(m_slotCount));
    m_place.resize(size_t(m_slotCount));
    std::vector<int> keys(static_cast<size_t>(m_slotCount));
    for (int slot = 0; slot < m_slotCount; ++slot)
        keys[size_t(slot)] = slot;
    LaySlots(keys, 2 * keys.size() + 16);
}

// m_cellOf must already cover the given keys, as it is not resized here; entries of free keys keep
// their -1.
void CODListOrder::LaySlots(const std::vector<int>& keys, size_t room)
{
    m_slotLayout.Reset(keys.size(), room);
    m_keyIn.assign(m_slotLayout.Capacity(), -1);
    for (size_t cell = 0; cell < keys.size(); ++cell) {
        m_keyIn[cell] = keys[cell];
        m_cellOf[size_t(keys[cell])] = int(cell);
    }
}

void CODListOrder::InsertKey(int at)
{
    if (m_slotLayout.Full()) {
        // The keys are collected through the old layout before LaySlots resets it. With 40 slots
        // the new room asked for is 96.
        std::vector<int> keys(static_cast<size_t>(m_slotCount));
        for (int slot = 0; slot < m_slotCount; ++slot)
            keys[size_t(slot)] = KeyOfSlot(slot);
        LaySlots(keys, 2 * keys.size() + 16);
    }
    int key;
    if (!m_freeKeys.empty()) {
        key = m_freeKeys.back();
        m_freeKeys.pop_back();
    } else {
        key = int(m_cellOf.size());
        m_cellOf.push_back(-1);
    }
    if (m_place.size() <= size_t(key))
        m_place.resize(size_t(key) + 1);
    // A recycled key must not inherit a place, or a new slot would seem to be shown.
    m_place[size_t(key)] = Place{};
    // Whenever the layout moves a cell, both tables follow, so m_keyIn and m_cellOf stay inverses
    // of each other.
    const size_t cell = m_slotLayout.Insert(size_t(at), [this](size_t to, size_t from) {
        const int moved = m_keyIn[from];
        m_keyIn[to] = moved;
        m_cellOf[size_t(moved)] = int(to);
    });
    m_keyIn[cell] = key;
    m_cellOf[size_t(key)] = int(cell);
    ++m_slotCount;
}

// With keys equal to slots 0 to 4 and {1, 3} gone, `to` becomes 0, -1, 1, -1, 2. None of the gone
// slots may be shown, or its entry would turn into -1.
void CODListOrder::MakeKeysSlots(const std::vector<int>& gone)
{
    // Each key's new value: its slot once the gone slots close up (-1 for theirs).
    const size_t keys = m_keysAreSlots ? size_t(m_slotCount) : m_cellOf.size();
    std::vector<int> to(keys, -1);
    size_t k = 0;
    int kept = 0;
    for (int slot = 0; slot < m_slotCount; ++slot) {
        if (k < gone.size() && gone[k] == slot) {
            ++k;
            continue;
        }
        to[size_t(KeyOfSlot(slot))] = kept++;
    }
    std::vector<Place> place(static_cast<size_t>(kept));
    for (size_t key = 0; key < keys && key < m_place.size(); ++key)
        if (to[key] >= 0)
            place[size_t(to[key])] = m_place[key];
    // Which block and place each entry holds stays: only the values change.
    for (int id : m_seq)
        for (int& e : m_store[size_t(id)])
            if (e >= 0 && size_t(e) < keys)
                e = to[size_t(e)];
    // The old key tables are dropped only now, since KeyOfSlot needed them while `to` was being
    // filled.
    m_place.swap(place);
    m_slotCount = kept;
    m_keysAreSlots = true;
    m_slotLayout.Clear();
    m_keyIn.clear();
    m_cellOf.clear();
    m_freeKeys.clear();
}

const std::vector<int>& CODListOrder::Flat()
{
    if (m_flatOnly || m_flatKnown)
        return m_flat;
    m_flat.clear();
    m_flat.reserve(size_t(m_size));
    for (int id : m_seq) {
        if (m_keysAreSlots) {
            m_flat.insert(m_flat.end(), m_store[size_t(id)].begin(), m_store[size_t(id)].end());
            continue;
        }
        for (int key : m_store[size_t(id)])
            m_flat.push_back(SlotOfKey(key));
    }
    m_flatKnown = true;
    return m_flat;
}

std::vector<int>& CODListOrder::Edit()
{
    // The array must hold the current order before it takes over from the blocks. The version
    // rises here because later writes through the reference go unnoticed; they must end before a
    // call that settles.
    Flat();
    m_flatOnly = true;
    ++m_version;
    return m_flat;
}
