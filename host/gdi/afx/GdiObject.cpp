/*
 * Keeps the link between raw drawing handles and their C++ wrappers, and builds the fonts,
 * brushes, bitmaps and regions that need more than a single forwarded call. Attach and Detach
 * maintain a per-thread map of attached wrappers; FromHandle looks there first, then among the
 * temporary ones, and makes a new one if both miss. Attach, detach and look up a handle on one
 * thread, because another thread has its own maps.
 */
#include "host/gdi/afx/GdiObject.h"

#include "host/gdi/afx/DC.h"

#include "host/base/gbk.h"

#include <cstdlib>
#include <memory>
#include <unordered_map>

namespace {

// Wrappers by handle, per thread as the framework keeps them: attached objects (owned by their
// creators) and temporary ones (owned here until DeleteTempMap).
struct CObjectMaps {
    std::unordered_map<HGDIOBJ, CGdiObject*> permanent;
    std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>> temporary;
};

CObjectMaps& Maps()
{
    thread_local CObjectMaps maps;
    return maps;
}

// The class must match the handle's kind, because CPen::FromHandle and its siblings cast the
// result without a check.
std::unique_ptr<CGdiObject> NewWrapper(DWORD kind)
{
    switch (kind) {
    case OBJ_PEN:
        return std::make_unique<CPen>();
    case OBJ_BRUSH:
        return std::make_unique<CBrush>();
    case OBJ_FONT:
        return std::make_unique<CFont>();
    case OBJ_BITMAP:
        return std::make_unique<CBitmap>();
    case OBJ_REGION:
        return std::make_unique<CRgn>();
    case OBJ_PAL:
        return std::make_unique<CPalette>();
    default:
        return std::make_unique<CGdiObject>();
    }
}

}  // namespace

CGdiObject::~CGdiObject() { DeleteObject(); }

BOOL CGdiObject::Attach(HGDIOBJ object)
{
    if (object == nullptr || m_hObject != nullptr)
        return FALSE;
    m_hObject = object;
    // If another wrapper already holds this handle, the newer one takes over the entry.
    Maps().permanent[object] = this;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ object = m_hObject;
    if (object != nullptr) {
        auto& permanent = Maps().permanent;
        auto it = permanent.find(object);
        // The entry may belong to a wrapper attached later to the same handle, and that one must
        // stay findable.
        if (it != permanent.end() && it->second == this)
            permanent.erase(it);
    }
    m_hObject = nullptr;
    return object;
}

BOOL CGdiObject::DeleteObject()
{
    if (m_hObject == nullptr)
        return FALSE;
    // Detach runs first, so the map entry is gone before the handle dies. The wrapper ends up
    // empty even if the deletion fails.
    return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int size, LPVOID out) const { return ::GetObject(m_hObject, size, out); }

UINT CGdiObject::GetObjectType() const { return UINT(::GetObjectType(m_hObject)); }

BOOL CGdiObject::CreateStockObject(int index) { return Attach(::GetStockObject(index)); }

CGdiObject* CGdiObject::FromHandle(HGDIOBJ object)
{
    if (object == nullptr)
        return nullptr;
    CObjectMaps& maps = Maps();
    auto p = maps.permanent.find(object);
    if (p != maps.permanent.end())
        return p->second;
    auto t = maps.temporary.find(object);
    if (t != maps.temporary.end())
        return t->second.get();
    std::unique_ptr<CGdiObject> wrapper = NewWrapper(::GetObjectType(object));
    // Set directly: a temporary wrapper is not in the permanent map and never deletes the handle.
    wrapper->m_hObject = object;
    CGdiObject* raw = wrapper.get();
    maps.temporary.emplace(object, std::move(wrapper));
    return raw;
}

void CGdiObject::DeleteTempMap()
{
    auto& temporary = Maps().temporary;
    // Without this loop, clear() would run destructors that delete handles belonging to someone
    // else.
    for (auto& entry : temporary)
        entry.second->m_hObject = nullptr;
    temporary.clear();
    CDC::DeleteTempMap();
}

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap)
{
    return bitmap == nullptr ? FALSE : Attach(::CreatePatternBrush(*bitmap));
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* font, CDC* dc)
{
    if (font == nullptr)
        return FALSE;
    // Works on a copy, so the caller's LOGFONT keeps its height in tenths of a point.
    LOGFONT lf = *font;
    int dpi = 96;
    // 720 is 72 points times ten tenths, and 360 rounds to nearest. For 9 points at 96 dpi, (90 *
    // 96 + 360) / 720 is 12, giving -12.
    if (dc != nullptr && dc->m_hAttribDC != nullptr)
        dpi = dc->GetDeviceCaps(LOGPIXELSY);
    // The height is in tenths of a point; negative means em height.
    lf.lfHeight = -((std::abs(lf.lfHeight) * dpi + 360) / 720);
    return CreateFontIndirect(&lf);
}

BOOL CFont::CreatePointFont(int pointSize, LPCTSTR face, CDC* dc)
{
    LOGFONT lf{};
    lf.lfHeight = pointSize;
    lf.lfCharSet = DEFAULT_CHARSET;
    if (face != nullptr)
        lstrcpynA(lf.lfFaceName, face, LF_FACESIZE);
    return CreatePointFontIndirect(&lf, dc);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height)
{
    return dc == nullptr ? FALSE : Attach(::CreateCompatibleBitmap(dc->m_hDC, width, height));
}

SIZE CBitmap::GetBitmapDimension() const
{
    SIZE size{0, 0};
    ::GetBitmapDimensionEx(static_cast<HBITMAP>(m_hObject), &size);
    return size;
}

int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode)
{
    // The destination must already hold a region, since the result is written into it.
    if (a == nullptr)
        return ERROR;
    return ::CombineRgn(*this, *a, b != nullptr ? static_cast<HRGN>(*b) : nullptr, mode);
}

int CRgn::CopyRgn(const CRgn* source)
{
    return source == nullptr ? ERROR : ::CombineRgn(*this, *source, nullptr, RGN_COPY);
}
