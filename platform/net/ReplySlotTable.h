#pragma once
// The ten places where requests wait for their replies. A request claims a slot for the reply id
// it expects; each frame that comes in is offered to the slots; the wait then looks at its slot
// through the ticket it got, which a Clear (the connection closing, or a new one) makes stale, so
// a wait never takes a slot that meanwhile went to another request. UI thread only.

#include "platform/net/ServerMessage.h"

constexpr int KQ_REPLY_SLOTS = 10;

class CReplySlotTable {
public:
    struct Ticket {
        int index = -1;
        unsigned serial = 0;
        bool IsValid() const { return index >= 0; }
    };

    // The first free slot, set to wait for expectedId (keep: the reply goes to the waiter rather
    // than on to the dispatcher). An invalid ticket when all are taken.
    Ticket Claim(DWORD expectedId, bool keep);
    // Whether the ticket's slot still belongs to its request.
    bool IsLive(Ticket ticket) const;
    // Whether the reply came (the ticket must be live).
    bool HasReply(Ticket ticket) const;
    // Frees the slot; its kept reply, if any, goes to the caller.
    FramePtr Release(Ticket ticket);
    // Offers an incoming frame: every waiting slot of its id that has no reply yet is marked; the
    // first that keeps replies takes the frame and the search ends. The frame comes back when no
    // slot kept it (it is then dispatched as usual). A slot whose reply came already (its wait has
    // not returned yet: a nested wait runs inside it) is passed over, so a second reply of the
    // same id reaches the next wait.
    FramePtr Offer(FramePtr frame);
    // Whether a frame of this id would answer a request still waiting.
    bool Awaits(DWORD id) const;
    // Frees every slot and makes every ticket stale.
    void Clear();
    int InUse() const;

private:
    struct Slot {
        bool inUse = false;
        DWORD expectedId = 0;
        FramePtr reply;
        bool received = false;
        bool keep = false;
        unsigned serial = 0;
    };

    Slot m_slots[KQ_REPLY_SLOTS];
    unsigned m_nSerial = 0;
};
