#pragma once
// A chat control under the built-in chat control's class id, for as long as the object lives: it
// answers the host's "may I close" (method 56) with no a given number of times, then yes, and
// counts the questions. Kept apart from the frame's headers, whose drawing layer defines the same
// result codes as the control layer.

#include <memory>

struct ChatAnswers {
    int refusals = 0;
    int asked = 0;
};

class CScopedRefusingChat {
public:
    explicit CScopedRefusingChat(std::shared_ptr<ChatAnswers> answers);
    ~CScopedRefusingChat();
    CScopedRefusingChat(const CScopedRefusingChat&) = delete;
    CScopedRefusingChat& operator=(const CScopedRefusingChat&) = delete;

private:
    struct Registration;
    std::unique_ptr<Registration> m_registration;
};
