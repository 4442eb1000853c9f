#pragma once

#include <type_traits>
#include <utility>

namespace talvo {

/// Runs an action when the scope that holds it ends, by return or by
/// exception: `const auto close = talvo::finally([&] { query.close(); });`.
/// The action runs from a destructor, so it must not throw (an exception
/// from it ends the process). Neither copied nor moved: exactly one run.
template <class Action>
class [[nodiscard]] Finally
{
public:
    explicit Finally(Action action) noexcept(std::is_nothrow_move_constructible_v<Action>) : m_action(std::move(action))
    {}
    ~Finally() { m_action(); }
    Finally(const Finally &) = delete;
    Finally &operator=(const Finally &) = delete;

private:
    Action m_action;
};

template <class Action>
[[nodiscard]] Finally<std::decay_t<Action>> finally(Action &&action)
{
    return Finally<std::decay_t<Action>>(std::forward<Action>(action));
}

} // namespace talvo
