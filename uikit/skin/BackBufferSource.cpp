/*
 * Holds one unowned, process-wide pointer, handing back the replaced one so callers can restore
 * it.
 */
#include "uikit/skin/BackBufferSource.h"

namespace {

IBackBufferSource* g_source = nullptr;

}  // namespace

IBackBufferSource* SetBackBufferSource(IBackBufferSource* source)
{
    IBackBufferSource* previous = g_source;
    g_source = source;
    return previous;
}

IBackBufferSource* GetBackBufferSource()
{
    return g_source;
}
