#pragma once
// The gallery's window: a tab row of control families over one page per family. Each page owns
// its controls and names the ones the scripted walk works.

#include "host/afx/Wnd.h"
#include "odctrl/controls/ODTabCtrl.h"
#include "odctrl/dialogs/ODDialog.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CGalleryPage : public CWnd {
public:
    BOOL Create(CWnd* parent, const RECT& r);
    // Keeps the control for the page's life; a name makes it findable by the walk.
    template <typename T>
    T* Keep(std::unique_ptr<T> control, const char* name = nullptr)
    {
        T* raw = control.get();
        if (name)
            m_named[name] = raw;
        m_controls.push_back(std::move(control));
        return raw;
    }
    CWnd* Find(const std::string& name) const;
    HWND MakeChild(const char* cls, const char* text, DWORD style, const RECT& r, UINT id);
    void Label(const char* text, const RECT& r);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::vector<std::unique_ptr<CWnd>> m_controls;
    std::map<std::string, CWnd*> m_named;
    HBRUSH m_face = nullptr;
};

// The gallery's window is a modeless skinned dialog made from a template in memory.
class CGalleryFrame : public CODDialog {
public:
    ~CGalleryFrame() override;
    CGalleryFrame(const CGalleryFrame&) = delete;
    CGalleryFrame& operator=(const CGalleryFrame&) = delete;
    CGalleryFrame() = default;
    BOOL Open(int x, int y, int width, int height);
    int AddPage(const char* name);
    CGalleryPage* Page(int index) const;
    int PageCount() const { return int(m_pages.size()); }
    const std::string& PageName(int index) const { return m_names[size_t(index)]; }
    void ShowPage(int index);
    int CurrentPage() const { return m_current; }
    CODTabCtrl& Tabs() { return m_tabs; }
    RECT PageRect() const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CODTabCtrl m_tabs;
    std::vector<std::unique_ptr<CGalleryPage>> m_pages;
    std::vector<std::string> m_names;
    int m_current = -1;
    HBRUSH m_face = nullptr;
};

// The face colour behind the controls.
constexpr COLORREF kGalleryFace = RGB(236, 240, 246);

// Fills the frame with one page per family of controls.
void BuildGalleryPages(CGalleryFrame* frame);
