// The reply-slot table on its own: which slot a reply reaches, what is kept and what goes on to
// the dispatcher, and tickets that a clear makes stale.

#include "platform/net/ReplySlotTable.h"

#include <gtest/gtest.h>

namespace {

FramePtr Reply(DWORD id)
{
    return AllocFrame(id, 4, 0);
}

} // namespace

// Offer walks the slots in index order. It marks the dispatching slot and goes on, then hands the
// frame to the first keeping slot without a reply and stops there, so the second keeper has to
// wait for another frame.
TEST(ReplySlotTable, AKeptReplyGoesToTheFirstKeepingSlotAndOthersOnlyGetMarked)
{
    CReplySlotTable table;
    auto dispatching = table.Claim(0x80000500, false);
    auto firstKeep = table.Claim(0x80000500, true);
    auto secondKeep = table.Claim(0x80000500, true);
    EXPECT_EQ(table.Offer(Reply(0x80000500)), nullptr) << "kept, not dispatched";
    EXPECT_TRUE(table.HasReply(dispatching));
    EXPECT_TRUE(table.HasReply(firstKeep));
    EXPECT_FALSE(table.HasReply(secondKeep));
    // The second reply of that id passes the slots already answered.
    EXPECT_EQ(table.Offer(Reply(0x80000500)), nullptr);
    EXPECT_TRUE(table.HasReply(secondKeep));
    EXPECT_NE(table.Release(firstKeep), nullptr);
    EXPECT_NE(table.Release(secondKeep), nullptr);
    // This slot was only marked and holds no frame, so its release returns null although HasReply
    // was true.
    EXPECT_EQ(table.Release(dispatching), nullptr);
    EXPECT_EQ(table.InUse(), 0);
}

// Ownership comes back to the caller when no slot keeps the frame, even if one was marked by it.
// An id nobody waits for comes back too, and null gives null.
TEST(ReplySlotTable, FramesNoSlotKeepsComeBack)
{
    CReplySlotTable table;
    auto dispatching = table.Claim(0x80000600, false);
    FramePtr back = table.Offer(Reply(0x80000600));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_dwId, 0x80000600u);
    EXPECT_TRUE(table.HasReply(dispatching));
    EXPECT_NE(table.Offer(Reply(0x80000601)), nullptr);
    EXPECT_EQ(table.Offer(nullptr), nullptr);
}

// Claim takes the lowest free index and gives an invalid ticket when the table is full. After slot
// 3 is released its index is used again, so a ticket must be matched on more than its index.
TEST(ReplySlotTable, TenSlotsAtMostAndFreedSlotsAreTakenInOrder)
{
    CReplySlotTable table;
    CReplySlotTable::Ticket tickets[KQ_REPLY_SLOTS];
    for (int i = 0; i < KQ_REPLY_SLOTS; ++i) {
        tickets[i] = table.Claim(0x80000700 + DWORD(i), true);
        ASSERT_TRUE(tickets[i].IsValid());
        EXPECT_EQ(tickets[i].index, i);
    }
    EXPECT_FALSE(table.Claim(0x80000799, true).IsValid());
    table.Release(tickets[3]);
    auto again = table.Claim(0x80000799, true);
    EXPECT_EQ(again.index, 3);
    EXPECT_FALSE(table.IsLive(tickets[3])) << "the old ticket does not reach the slot's new request";
    EXPECT_TRUE(table.IsLive(again));
}

// Clear drops the kept reply as well, so the release after it returns null. The next claim gets
// the same index, yet the old ticket does not come alive with it.
TEST(ReplySlotTable, ClearMakesEveryTicketStale)
{
    CReplySlotTable table;
    auto ticket = table.Claim(0x80000800, true);
    table.Offer(Reply(0x80000800));
    table.Clear();
    EXPECT_FALSE(table.IsLive(ticket));
    EXPECT_FALSE(table.HasReply(ticket));
    EXPECT_EQ(table.Release(ticket), nullptr);
    auto next = table.Claim(0x80000800, true);
    EXPECT_EQ(next.index, ticket.index);
    EXPECT_FALSE(table.IsLive(ticket)) << "a ticket from before the clear stays stale";
    EXPECT_FALSE(table.IsLive(CReplySlotTable::Ticket{}));
}
