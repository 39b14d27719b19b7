/*
 * Keeps the maker installed through SetTipsWindowMaker, and MakeTipsWindow calls it, returning
 * null until one is set.
 */
#include "platform/net/ClientServices.h"

namespace {

KQTipsWindowMaker g_tipsMaker;  // UI thread

} // namespace

void SetTipsWindowMaker(KQTipsWindowMaker maker)
{
    g_tipsMaker = std::move(maker);
}

std::unique_ptr<IKQTipsWindow> MakeTipsWindow(HWND parent)
{
    return g_tipsMaker ? g_tipsMaker(parent) : nullptr;
}
