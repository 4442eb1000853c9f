/*
 * Sorts a cursor's rows into those already shown and those to pass on. Shown rows are counted by
 * key; cursor rows wait until there are as many as were shown, and decide then chooses between
 * matching by value and by place. Every shown call must come before the first take, which compares
 * against the final count.
 */
#include "shownrows.h"

namespace db {

void ShownRows::shown(const QByteArray &key)
{
    ++m_pending[key];
    ++m_shownCount;
}

void ShownRows::appendKey(QByteArray &key, const char *text, int length)
{
    // Length first, so that no two rows' texts run together into one key.
    if (!text) {
        key.append("N;");
        return;
    }
    // The text "ab" gives "2:ab" and an empty text "0:", which stays distinct from NULL's "N;".
    key.append(QByteArray::number(length)).append(':').append(text, length);
}

bool ShownRows::passOver(const QByteArray &key)
{
    const auto found = m_pending.find(key);
    if (found == m_pending.end())
        return false;
    // Equal rows share one entry: a key shown twice is passed over twice, and a third such row
    // goes on.
    if (--found.value() == 0)
        m_pending.erase(found);
    return true;
}

void ShownRows::take(QByteArray key, QVariantList row, std::vector<QVariantList> &rows)
{
    switch (m_state) {
    case State::Passing:
        rows.push_back(std::move(row));
        return;
    case State::ByValue:
        if (!passOver(key))
            rows.push_back(std::move(row));
        if (m_pending.isEmpty())
            m_state = State::Passing;
        return;
    case State::Deciding:
        m_waiting.emplace_back(std::move(key), std::move(row));
        if (int(m_waiting.size()) >= m_shownCount)
            decide(rows);
        return;
    }
}

void ShownRows::end(std::vector<QVariantList> &rows)
{
    // A result shorter than the shown rows never reaches the threshold in take.
    if (m_state == State::Deciding)
        decide(rows);
}

void ShownRows::decide(std::vector<QVariantList> &rows)
{
    bool anyShown = false;
    for (const auto &waiting : m_waiting)
        anyShown = anyShown || m_pending.contains(waiting.first);
    if (!anyShown) {
        // Not one comes back: the waiting rows stand in the shown rows' places.
        m_waiting.clear();
        m_pending.clear();
        m_state = State::Passing;
        return;
    }
    // With A and B shown and A, C waiting, A is dropped, C goes on, and B stays pending for
    // ByValue.
    for (auto &[key, row] : m_waiting) {
        if (!passOver(key))
            rows.push_back(std::move(row));
    }
    m_waiting.clear();
    m_state = m_pending.isEmpty() ? State::Passing : State::ByValue;
}

} // namespace db
