/*
 * Keeps the selected rows in a treap: a search tree by row that is also a heap on priority, while
 * a sequence number in each node records the selection order. Changes go through Split, Merge and
 * Insert, which call HandDown on a node before relinking its children, because its pending shift
 * is owed to whatever hangs there. Find and NextAfter leave the shifts in place and add them up
 * along the way. Large batches skip single inserts: their nodes are pushed in row order onto a
 * CSpine, which links them into a tree. InOrder sorts the rows back by sequence number.
 */
#include "odctrl/controls/ODListSelection.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

bool CODListSelection::Add(int row)
{
    if (Contains(row))
        return false;
    // Insert relies on the row being absent, which the test above ensures.
    m_root = Insert(m_root, NewNode(row, TakeSeqs(1)));
    ++m_count;
    ++m_version;
    return true;
}

void CODListSelection::AddMany(const std::vector<int>& rows)
{
    ++m_version;
    // A few rows go in one by one; more than a share of the tree rebuild it around them.
    if (rows.size() < size_t(m_count) / 4 + 64) {
        for (int row : rows)
            Add(row);
        return;
    }
    // With 1000 rows held, 314 or more given rows get this far (1000 / 4 + 64); with none held, 64
    // or more.
    if (m_root == nullptr && AddToEmpty(rows))
        return;
    const std::vector<Node*> kept = Sorted(m_root);
    const std::vector<std::pair<int, size_t>> fresh = FirstMentions(rows);
    // Has to come before the first place: a renumbering walks the tree from m_root, and Push
    // starts to relink those nodes.
    const uint32_t first = TakeSeqs(rows.size());
    CSpine spine;
    size_t placed = 0;
    auto place = [&](Node* node) {
        node->priority = BalancedPriority(placed++);
        spine.Push(node);
    };
    size_t k = 0;
    for (const auto& [row, mention] : fresh) {
        while (k < kept.size() && kept[k]->row < row)
            place(kept[k++]);
        // The held node is not placed here but by a later turn of either while loop, so it keeps
        // its old sequence number. With 2, 5, 9 held and 5, 7 given, the nodes go in as 2, 5, 7,
        // 9.
        if (k < kept.size() && kept[k]->row == row)
            continue;
        // A list that began 9, 4, 9 with first at 10 would give row 9 the number 10 and row 4 the
        // number 11; 12 stays unused, and gaps do no harm to the order.
        place(NewNode(row, first + uint32_t(mention)));
        ++m_count;
    }
    while (k < kept.size())
        place(kept[k++]);
    m_root = spine.Root();
}

// Selecting every row lands here. Rows given in ascending order are already the tree's order;
// others are counted into a table over their span first. Either way each node is made in row
// order and placed in the tree at once, and nothing is sorted.
bool CODListSelection::AddToEmpty(const std::vector<int>& rows)
{
    // greater_equal also stops at two equal neighbours, so ascending means strictly ascending and
    // that branch needs no check for duplicates.
    const bool ascending = std::adjacent_find(rows.begin(), rows.end(), std::greater_equal<int>()) == rows.end();
    const auto [low, high] = std::minmax_element(rows.begin(), rows.end());
    // Widened before subtracting, since the distance between two int rows can exceed an int.
    const long long span = (long long)*high - *low + 1;
    if (!ascending && span > 4 * (long long)rows.size() + 1024)
        return false;
    const uint32_t first = TakeSeqs(rows.size());
    CSpine spine;
    size_t placed = 0;
    auto place = [&](int row, size_t mention) { Place(&spine, row, first + uint32_t(mention), placed++); };
    if (ascending) {
        for (size_t i = 0; i < rows.size(); ++i)
            place(rows[i], i);
    } else {
        std::vector<uint32_t> mention(size_t(span), UINT32_MAX);
        // Walks backwards so that the earliest mention of a row is the last one written and stays.
        for (size_t i = rows.size(); i-- > 0;)
            mention[size_t((long long)rows[i] - *low)] = uint32_t(i);
        for (size_t at = 0; at < mention.size(); ++at)
            if (mention[at] != UINT32_MAX)
                place(int(*low + (long long)at), mention[at]);
    }
    m_count = int(placed);
    m_root = spine.Root();
    return true;
}

// Each row given, once, in row order, with the place where it was first given. Rows from a list
// lie close together: they are counted into a table over their span instead of sorted.
std::vector<std::pair<int, size_t>> CODListSelection::FirstMentions(const std::vector<int>& rows)
{
    std::vector<std::pair<int, size_t>> out;
    if (rows.empty())
        return out;
    const auto [low, high] = std::minmax_element(rows.begin(), rows.end());
    const long long span = (long long)*high - *low + 1;
    if (span <= 4 * (long long)rows.size() + 1024) {
        std::vector<size_t> first(size_t(span), SIZE_MAX);
        for (size_t i = 0; i < rows.size(); ++i) {
            size_t& at = first[size_t((long long)rows[i] - *low)];
            at = std::min(at, i);
        }
        for (size_t k = 0; k < first.size(); ++k)
            if (first[k] != SIZE_MAX)
                out.emplace_back(int(*low + (long long)k), first[k]);
        return out;
    }
    for (size_t i = 0; i < rows.size(); ++i)
        out.emplace_back(rows[i], i);
    // Pairs sort by row, then by mention, and unique keeps the first of equals: (4,1), (9,0),
    // (9,2) becomes (4,1), (9,0).
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
              out.end());
    return out;
}

// One pass down from the root, handing the pending shifts down on the way: the node found gives
// way to its two subtrees merged.
bool CODListSelection::Remove(int row)
{
    // link is the pointer that leads to the current node, either m_root or a parent's child field,
    // so the merged subtrees can be hung in its place without knowing the parent.
    for (Node** link = &m_root; *link != nullptr;) {
        Node* node = *link;
        HandDown(node);
        if (node->row != row) {
            link = row < node->row ? &node->left : &node->right;
            continue;
        }
        *link = Merge(node->left, node->right);
        // Only after the merge, because FreeNode overwrites both child links.
        FreeNode(node);
        --m_count;
        ++m_version;
        return true;
    }
    return false;
}

void CODListSelection::Clear()
{
    ++m_version;
    m_filling = 0;
    m_usedInFilling = 0;
    // The free list must go together with the fill position: its nodes lie in blocks that are now
    // handed out again from the start. The version is not reset, so a caller comparing it still
    // sees a change.
    m_free = nullptr;
    m_root = nullptr;
    m_count = 0;
    m_nextSeq = 0;
}

CODListSelection::Node* CODListSelection::NewNode(int row, uint32_t seq)
{
    Node* node = m_free;
    if (node != nullptr) {
        m_free = node->left;
    } else {
        if (m_usedInFilling == kBlockNodes) {
            ++m_filling;
            m_usedInFilling = 0;
        }
        // After a Clear the next block may exist already; a new one is allocated only past the
        // last.
        if (m_filling == m_blocks.size())
            m_blocks.push_back(std::make_unique<Node[]>(kBlockNodes));
        node = &m_blocks[m_filling][m_usedInFilling++];
    }
    *node = Node{};
    node->row = row;
    node->seq = seq;
    node->priority = NextPriority();
    return node;
}

void CODListSelection::FreeNode(Node* node)
{
    // The mark lets LiveNodes skip this node when it reads the pool block by block. The count is
    // left to the caller.
    node->seq = kFreeSeq;
    node->right = nullptr;
    node->left = m_free;
    m_free = node;
}

uint32_t CODListSelection::TakeSeqs(size_t count)
{
    // Below this limit the numbers handed out stay under kFreeSeq, so a live node is not taken for
    // a free one. Otherwise the live nodes close up in order: 5, 90, 7 become 0, 2, 1.
    if (count >= kFreeSeq - m_nextSeq) {
        std::vector<Node*> live = LiveNodes();
        std::sort(live.begin(), live.end(), [](const Node* a, const Node* b) { return a->seq < b->seq; });
        m_nextSeq = 0;
        for (Node* node : live)
            node->seq = m_nextSeq++;
    }
    const uint32_t first = m_nextSeq;
    m_nextSeq += uint32_t(count);
    return first;
}

int CODListSelection::NextAfter(int row) const
{
    int best = -2;
    int owed = 0;
    for (const Node* node = m_root; node != nullptr;) {
        // Taken before the node's own pending is added, since its row has that already. A root
        // with row 10 and pending 2 makes a right child stored as 13 stand for row 15.
        const int at = node->row + owed;
        owed += node->pending;
        if (at > row) {
            // Each later candidate comes from the left subtree of this one, so it is lower and may
            // simply replace it.
            best = at;
            node = node->left;
        } else {
            node = node->right;
        }
    }
    return best;
}

void CODListSelection::ShiftFrom(int from, int delta)
{
    if (delta == 0)
        return;
    ++m_version;
    Node* low = nullptr;
    Node* high = nullptr;
    Split(m_root, from, &low, &high);
    // Only the top node of the upper part is touched; its descendants owe the shift through
    // pending. With 2, 5, 9 held, ShiftFrom(5, 3) leaves 2, 8, 12. Merge needs the moved rows to
    // stay above those in low.
    if (high != nullptr) {
        high->row += delta;
        high->pending += delta;
    }
    m_root = Merge(low, high);
}

void CODListSelection::DeleteRow(int row)
{
    // Removed before the shift, or the row above would land on the same index. INT_MAX has no row
    // above it, and adding one would overflow.
    Remove(row);
    if (row < INT_MAX)
        ShiftFrom(row + 1, -1);
}

void CODListSelection::DropFrom(int from)
{
    ++m_version;
    Node* low = nullptr;
    Node* high = nullptr;
    Split(m_root, from, &low, &high);
    m_root = low;
    DropTree(high);
}

void CODListSelection::Remap(const std::function<int(int)>& to)
{
    // Copied out first because Clear empties the tree. The function then runs while the selection
    // is partly refilled, so its answers must not depend on this object.
    const std::vector<int> rows = InOrder();
    Clear();
    // A row that would land on one already kept is dropped too: no row is held twice.
    for (int row : rows) {
        const int moved = to(row);
        if (moved != -2)
            Add(moved);
    }
}

std::vector<int> CODListSelection::InOrder() const
{
    const std::vector<Node*> live = LiveNodes();
    std::vector<int> rows;
    rows.reserve(live.size());
    if (live.empty())
        return rows;
    const auto [low, high] = std::minmax_element(live.begin(), live.end(),
                                                 [](const Node* a, const Node* b) { return a->seq < b->seq; });
    // Removed rows leave gaps, so the span can exceed the number of nodes; the empty table entries
    // are skipped below.
    const size_t span = size_t((*high)->seq - (*low)->seq) + 1;
    if (span <= 4 * live.size() + 1024) {
        // Numbers close together are counted into place.
        std::vector<const Node*> bySeq(span, nullptr);
        for (const Node* node : live)
            bySeq[node->seq - (*low)->seq] = node;
        for (const Node* node : bySeq)
            if (node != nullptr)
                rows.push_back(node->row);
        return rows;
    }
    std::vector<std::pair<uint32_t, int>> pairs;
    pairs.reserve(live.size());
    for (const Node* node : live)
        pairs.emplace_back(node->seq, node->row);
    std::sort(pairs.begin(), pairs.end());
    for (const auto& pair : pairs)
        rows.push_back(pair.second);
    return rows;
}

// A selection much smaller than the pool is found through the tree; otherwise the pool is read
// in its own order.
std::vector<CODListSelection::Node*> CODListSelection::LiveNodes() const
{
    // Reading the pool bypasses the parents, so each node must hold its real row first. This
    // writes to nodes even though the method is const.
    Settle(m_root);
    if (size_t(m_count) * 8 < PoolUsed())
        return Sorted(m_root);
    std::vector<Node*> live;
    live.reserve(size_t(m_count));
    for (size_t b = 0; b <= m_filling && b < m_blocks.size(); ++b) {
        // Nodes past the fill position can still hold rows from before a Clear, so reading stops
        // there.
        const size_t used = b < m_filling ? kBlockNodes : m_usedInFilling;
        for (size_t i = 0; i < used; ++i)
            if (m_blocks[b][i].seq != kFreeSeq)
                live.push_back(&m_blocks[b][i]);
    }
    return live;
}

const CODListSelection::Node* CODListSelection::Find(int row) const
{
    int owed = 0;
    for (const Node* node = m_root; node != nullptr;) {
        const int at = node->row + owed;
        // The stored row of the node returned can differ from the real one by the shifts still
        // owed above it.
        if (at == row)
            return node;
        owed += node->pending;
        node = row < at ? node->left : node->right;
    }
    return nullptr;
}

void CODListSelection::HandDown(Node* node)
{
    if (node->pending == 0)
        return;
    for (Node* child : {node->left, node->right}) {
        if (child != nullptr) {
            // The child's own row takes the shift at once, and its pending passes the debt on to
            // the next level.
            child->row += node->pending;
            child->pending += node->pending;
        }
    }
    node->pending = 0;
}

void CODListSelection::Split(Node* tree, int row, Node** low, Node** high)
{
    if (tree == nullptr) {
        *low = *high = nullptr;
        return;
    }
    HandDown(tree);
    if (tree->row < row) {
        // The child slot just cut open receives the rest of the low part, so the pieces are linked
        // on the way down. A row equal to the split row goes to high: 2, 5, 9 split at 5 gives 2
        // and 5, 9.
        Split(tree->right, row, &tree->right, high);
        *low = tree;
    } else {
        Split(tree->left, row, low, &tree->left);
        *high = tree;
    }
}

// Down to the first node of lower priority, which the new node splits: one pass from the root.
CODListSelection::Node* CODListSelection::Insert(Node* tree, Node* node)
{
    if (tree == nullptr)
        return node;
    HandDown(tree);
    if (node->priority > tree->priority) {
        Split(tree, node->row, &node->left, &node->right);
        return node;
    }
    if (node->row < tree->row)
        tree->left = Insert(tree->left, node);
    else
        tree->right = Insert(tree->right, node);
    return tree;
}

CODListSelection::Node* CODListSelection::Merge(Node* low, Node* high)
{
    if (low == nullptr)
        return high;
    if (high == nullptr)
        return low;
    if (low->priority > high->priority) {
        // Handed down before joining, or the other tree would come under a shift it does not owe.
        HandDown(low);
        low->right = Merge(low->right, high);
        return low;
    }
    HandDown(high);
    high->left = Merge(low, high->left);
    return high;
}

std::vector<CODListSelection::Node*> CODListSelection::Sorted(Node* tree)
{
    std::vector<Node*> out;
    std::vector<Node*> stack;
    for (Node* node = tree; node != nullptr || !stack.empty();) {
        if (node != nullptr) {
            HandDown(node);
            stack.push_back(node);
            node = node->left;
            continue;
        }
        node = stack.back();
        stack.pop_back();
        out.push_back(node);
        node = node->right;
    }
    return out;
}

void CODListSelection::CSpine::Push(Node* node)
{
    // Discards the old links and shift, so nodes taken from a tree must have been through Sorted
    // first, and rows must arrive in ascending order.
    node->left = node->right = nullptr;
    node->pending = 0;
    Node* below = nullptr;
    // Priorities 5, 3, 8 show the steps: 3 hangs to the right of 5, then 8 pops both and takes 5,
    // with 3 still under it, as its left child.
    while (!m_spine.empty() && m_spine.back()->priority < node->priority) {
        below = m_spine.back();
        m_spine.pop_back();
    }
    node->left = below;
    if (!m_spine.empty())
        m_spine.back()->right = node;
    m_spine.push_back(node);
}

void CODListSelection::Place(CSpine* spine, int row, uint32_t seq, size_t place)
{
    Node* node = NewNode(row, seq);
    node->priority = BalancedPriority(place);
    spine->Push(node);
}

uint32_t CODListSelection::BalancedPriority(size_t place)
{
    // Places 0 to 6 rank 0, 1, 0, 2, 0, 1, 0, which puts place 3 at the root. Rank fills the top 6
    // bits and the random part the lower 26, so rank decides first.
    const uint32_t rank = uint32_t(__builtin_ctzll((unsigned long long)place + 1));
    return (rank << 26) | (NextPriority() >> 6);
}

// Every pending shift handed down to the leaves, so that each node holds its own row.
void CODListSelection::Settle(Node* tree)
{
    std::vector<Node*> stack;
    if (tree != nullptr)
        stack.push_back(tree);
    while (!stack.empty()) {
        Node* node = stack.back();
        stack.pop_back();
        HandDown(node);
        for (Node* child : {node->left, node->right})
            if (child != nullptr)
                stack.push_back(child);
    }
}

void CODListSelection::DropTree(Node* tree)
{
    std::vector<Node*> stack;
    if (tree != nullptr)
        stack.push_back(tree);
    while (!stack.empty()) {
        Node* node = stack.back();
        stack.pop_back();
        // Children are read before FreeNode reuses the left link. Pending shifts are ignored, as
        // the rows are being thrown away.
        for (Node* child : {node->left, node->right})
            if (child != nullptr)
                stack.push_back(child);
        FreeNode(node);
        --m_count;
    }
}

// Xorshift: the tree's shape only needs priorities unrelated to the rows.
uint32_t CODListSelection::NextPriority()
{
    // The state must not be zero, since these steps would then yield zero for ever.
    m_seed ^= m_seed << 13;
    m_seed ^= m_seed >> 17;
    m_seed ^= m_seed << 5;
    return m_seed;
}
