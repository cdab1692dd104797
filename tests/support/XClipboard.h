// A text on the X clipboard, as another program that copied it holds it: a connection of its own
// owns the CLIPBOARD selection and hands the text, as UTF-8, to whoever pastes it, from a thread of
// its own for as long as the object lives. Open it after the server is up (DISPLAY set).
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace vxtest {

class XClipboard {
public:
    explicit XClipboard(std::string utf8);
    ~XClipboard();
    XClipboard(const XClipboard&) = delete;
    XClipboard& operator=(const XClipboard&) = delete;

    // Whether it owns the clipboard; Error() says why not.
    bool Owned() const { return m_owned; }
    const std::string& Error() const { return m_error; }
    // How many times a program has been handed the text.
    int Handed() const { return m_handed; }

private:
    void Serve();
    void* m_display = nullptr; // Display*
    unsigned long m_window = 0;
    std::string m_text;
    std::string m_error;
    bool m_owned = false;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_handed{0};
    std::thread m_thread;
};

} // namespace vxtest

// The text on the clipboard of the server that is up, inside a GoogleTest test.
#define VX_CLIPBOARD(clip, text)                                                                                      \
    vxtest::XClipboard clip(text);                                                                                    \
    ASSERT_TRUE(clip.Owned()) << clip.Error()
