/*
 * Matches incoming frames to waiting requests in a fixed array of slots. Claim hands out a slot's
 * index with a fresh serial, Offer marks the slots waiting for a frame's id, and the waiter checks
 * HasReply and ends with Release. Both ticket calls go through IsLive first, so a ticket from an
 * earlier use of a slot has no effect.
 */
#include "platform/net/ReplySlotTable.h"

CReplySlotTable::Ticket CReplySlotTable::Claim(DWORD expectedId, bool keep)
{
    for (int index = 0; index < KQ_REPLY_SLOTS; ++index) {
        Slot& slot = m_slots[index];
        if (slot.inUse)
            continue;
        slot.expectedId = expectedId;
        slot.reply.reset();
        slot.received = false;
        slot.inUse = true;
        slot.keep = keep;
        slot.serial = ++m_nSerial;
        return Ticket{index, slot.serial};
    }
    return Ticket{};
}

bool CReplySlotTable::IsLive(Ticket ticket) const
{
    if (ticket.index < 0 || ticket.index >= KQ_REPLY_SLOTS)
        return false;
    const Slot& slot = m_slots[ticket.index];
    return slot.inUse && slot.serial == ticket.serial;
}

bool CReplySlotTable::HasReply(Ticket ticket) const
{
    return IsLive(ticket) && m_slots[ticket.index].received;
}

FramePtr CReplySlotTable::Release(Ticket ticket)
{
    if (!IsLive(ticket))
        return nullptr;
    Slot& slot = m_slots[ticket.index];
    slot.inUse = false;
    slot.received = false;
    return std::move(slot.reply);
}

FramePtr CReplySlotTable::Offer(FramePtr frame)
{
    if (!frame)
        return frame;
    for (Slot& slot : m_slots) {
        if (!slot.inUse || slot.received || slot.expectedId != frame->m_dwId)
            continue;
        slot.received = true;
        // A slot that does not keep is only marked and the loop goes on: with slot 0 (no keep) and
        // slot 1 (keep) on one id, a single frame answers both and slot 1 takes it.
        if (slot.keep) {
            slot.reply = std::move(frame);
            return nullptr;
        }
    }
    return frame;
}

bool CReplySlotTable::Awaits(DWORD id) const
{
    for (const Slot& slot : m_slots)
        if (slot.inUse && !slot.received && slot.expectedId == id)
            return true;
    return false;
}

void CReplySlotTable::Clear()
{
    for (Slot& slot : m_slots) {
        slot.reply.reset();
        slot.inUse = false;
        slot.received = false;
        slot.keep = false;
        slot.expectedId = 0;
        // m_nSerial is not reset here, so later claims go on counting instead of reissuing the
        // numbers of old tickets.
        slot.serial = 0;
    }
}

int CReplySlotTable::InUse() const
{
    int count = 0;
    for (const Slot& slot : m_slots)
        count += slot.inUse ? 1 : 0;
    return count;
}
