#pragma once

namespace talvo {

/// A service that the library reaches through `S::current()`: the real one
/// (`S::real()`, which S defines) unless a test double has taken its place.
/// S derives from Replaceable<S>; a double holds a Replacement<S>.
template <typename S>
class Replaceable
{
public:
    /// The installed double, else the real service.
    static S &current() { return s_installed ? *s_installed : S::real(); }
    /// Puts `service` (not owned) in place of the real one; nullptr brings
    /// the real one back.
    static void install(S *service) { s_installed = service; }
    /// The installed double, or nullptr.
    static S *installed() { return s_installed; }

protected:
    Replaceable() = default;
    ~Replaceable() = default;

private:
    static inline S *s_installed = nullptr;
};

/// Installs a double for its own lifetime and then brings back what was
/// installed before, so doubles can nest. A double holds one as its last
/// member, so that it is in place only while the whole double exists.
template <typename S>
class Replacement
{
public:
    explicit Replacement(S *service) : m_previous(S::installed()) { S::install(service); }
    ~Replacement() { S::install(m_previous); }
    Replacement(const Replacement &) = delete;
    Replacement &operator=(const Replacement &) = delete;

private:
    S *m_previous;
};

} // namespace talvo
