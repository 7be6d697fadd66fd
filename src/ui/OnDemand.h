#pragma once

#include <functional>
#include <utility>

// A window made the first time something uses it rather than with the window that owns it: the
// start shows the main window sooner. Used as the pointer it stands for; `make` gives the window
// its owner as parent.
template <typename Window> class OnDemand {
public:
    explicit OnDemand(std::function<Window *()> make) : m_make(std::move(make)) {}
    OnDemand(const OnDemand &) = delete;
    OnDemand &operator=(const OnDemand &) = delete;

    Window *get() const {
        if (!m_made)
            m_made = m_make();
        return m_made;
    }
    Window *operator->() const { return get(); }
    operator Window *() const { return get(); }
    bool made() const { return m_made != nullptr; }
    // Deletes the window if it was made; the next use makes it again.
    void destroy() {
        delete m_made;
        m_made = nullptr;
    }

private:
    std::function<Window *()> m_make;
    mutable Window *m_made = nullptr;
};
