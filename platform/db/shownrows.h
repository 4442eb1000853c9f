#pragma once

#include <QByteArray>
#include <QHash>
#include <QVariantList>

#include <utility>
#include <vector>

namespace db {

/// The first rows of a result, read by a statement of their own (a limit
/// lets the server keep only those of an ordered result), met again when a
/// cursor over the whole result reads on: each shown row is passed over once
/// where the cursor gives it, and every other row goes on after them, so the
/// rows read together are the result's rows, each once.
///
/// Rows are known by their values (`key`: the row's text as the server sent
/// it). Rows of equal sort values may come in another order the second time,
/// so a shown row can come back later than the place it was shown at; it is
/// passed over wherever it comes. When none of the rows shown comes back
/// among as many of the cursor's first rows, the statement's values are not
/// the same twice (a clock in the select list): the cursor's first rows are
/// passed over by their places instead.
class ShownRows
{
public:
    void shown(const QByteArray &key);
    int shownCount() const { return m_shownCount; }

    /// Whether `take` still looks at the keys (else it passes every row on).
    bool needsKeys() const { return m_state != State::Passing; }
    /// The cursor's next row: appended to `rows` unless it is one shown
    /// (some wait until the cursor has given as many rows as were shown).
    void take(QByteArray key, QVariantList row, std::vector<QVariantList> &rows);
    /// The cursor has no more rows: the waiting ones are decided.
    void end(std::vector<QVariantList> &rows);

    /// The key of a row from the server's texts (nullptr for NULL).
    static void appendKey(QByteArray &key, const char *text, int length);

private:
    enum class State { Deciding, ByValue, Passing };

    void decide(std::vector<QVariantList> &rows);
    bool passOver(const QByteArray &key);

    QHash<QByteArray, int> m_pending; // shown rows the cursor has not given yet
    int m_shownCount = 0;
    std::vector<std::pair<QByteArray, QVariantList>> m_waiting;
    State m_state = State::Deciding;
};

} // namespace db
