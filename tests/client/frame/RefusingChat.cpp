/*
 * Registers a chat control whose factory gives each control it makes the same shared answers. The
 * caller keeps a hold on them too, so it can read the count of questions or set new refusals while
 * controls are alive.
 */
#include "tests/client/frame/RefusingChat.h"

#include "host/ole/BuiltinControls.h"
#include "host/ole/ControlRegistry.h"
#include "host/user/winuser.h"

namespace {

class CRefusingChat : public IHostedControl {
public:
    explicit CRefusingChat(std::shared_ptr<ChatAnswers> answers) : m_answers(std::move(answers)) {}
    HWND CreateControlWindow(DWORD style, const RECT& rect, HWND parent, UINT id) override
    {
        return ::CreateWindowEx(0, "STATIC", "", style, rect.left, rect.top, rect.right - rect.left,
                                rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(UINT_PTR(id)), nullptr,
                                nullptr);
    }
    HRESULT Invoke(DISPID id, WORD, const std::vector<CDispValue>&, CDispValue* result) override
    {
        if (id != 56)
            return DISP_E_MEMBERNOTFOUND;
        ++m_answers->asked;
        // Decided before the count drops: with refusals at 2, two calls answer FALSE, the third
        // TRUE, and the count stays at 0.
        const bool agrees = m_answers->refusals == 0;
        if (!agrees)
            --m_answers->refusals;
        // Without a place for the result, the question still counts and still uses up a refusal.
        if (result)
            *result = CDispValue::Bool(agrees ? TRUE : FALSE);
        return S_OK;
    }

private:
    std::shared_ptr<ChatAnswers> m_answers;
};

}  // namespace

struct CScopedRefusingChat::Registration {
    explicit Registration(std::shared_ptr<ChatAnswers> answers)
        : scope(CLSID_BuiltinChatControl, {"KQChatEx.dll", MakeControlVersion(2, 7, 0, 13),
                                           [answers] { return std::make_shared<CRefusingChat>(answers); }})
    {
    }
    CScopedControlClass scope;
};

CScopedRefusingChat::CScopedRefusingChat(std::shared_ptr<ChatAnswers> answers)
    : m_registration(std::make_unique<Registration>(std::move(answers)))
{
}

// Defaulted here, where Registration is complete, because unique_ptr needs the whole type to
// delete it.
CScopedRefusingChat::~CScopedRefusingChat() = default;
