/*
 * Sends several commands through libpq's pipeline mode and reads their results together. Each call
 * counts a request and, unless an error is already recorded, queues its command; sync then ends
 * the batch and matches results to calls by position. The object holds the connection in pipeline
 * mode from construction to destruction, and the destructor drains what is left. A recorded send
 * error is not cleared by sync, so later calls are still counted but no longer sent.
 */
#include "pgpipeline.h"

#include <libpq-fe.h>

namespace db::pg {

namespace {

// libpq's form of the values: a null pointer is NULL.
std::vector<const char *> pointers(const Values &values)
{
    // The pointers borrow from the values, which must outlive the send call. An empty byte array
    // stays an empty string, distinct from NULL.
    std::vector<const char *> out;
    out.reserve(values.size());
    for (const std::optional<QByteArray> &value : values)
        out.push_back(value ? value->constData() : nullptr);
    return out;
}

QString stateOf(const PGresult *result)
{
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    return state ? QString::fromLatin1(state) : QString();
}

} // namespace

QString failureText(pg_conn *connection, const pg_result *result)
{
    // Without a result there is no state code, and the text can only come from the connection.
    if (!result)
        return QString::fromUtf8(PQerrorMessage(connection)) + QStringLiteral(" QPSQL: Unable to create query");
    const ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return {};
    const QString state = stateOf(result);
    // A duplicate key, for instance, gives the server's message, then (23505), then the suffix.
    return QString::fromUtf8(PQresultErrorMessage(result)) + (state.isEmpty() ? QString() : u'(' + state + u')') +
           QStringLiteral(" QPSQL: Unable to create query");
}

Pipeline::Pipeline(pg_conn *connection) : m_connection(connection)
{
    // libpq refuses this while the connection is not idle. The error then recorded makes every
    // later call skip sending.
    m_entered = PQenterPipelineMode(m_connection) == 1;
    if (!m_entered)
        m_sendError = QString::fromUtf8(PQerrorMessage(m_connection)).trimmed();
    // The error must not stay empty, because an empty text is what lets the calls send.
    if (m_sendError.isEmpty() && !m_entered)
        m_sendError = QStringLiteral("The connection is busy with another statement");
}

Pipeline::~Pipeline()
{
    if (!m_entered)
        return;
    // Queued commands need a sync to close the batch before their results can be drained.
    if (m_queued > 0)
        sync();
    // Whatever is left is read and dropped, so the connection is idle again.
    for (int guard = 0; PQpipelineStatus(m_connection) != PQ_PIPELINE_OFF && guard < 1000; ++guard) {
        // Leaving fails while results are pending, so each round drops one and tries again; the
        // guard bounds the loop.
        if (PQexitPipelineMode(m_connection) == 1 || PQstatus(m_connection) == CONNECTION_BAD)
            break;
        PQclear(PQgetResult(m_connection));
    }
}

void Pipeline::sent(int ok)
{
    if (ok == 1)
        ++m_queued;
    else
        m_sendError = QString::fromUtf8(PQerrorMessage(m_connection)).trimmed();
}

void Pipeline::query(const QByteArray &sql, const Values &values, const Types &types)
{
    // Counted before the check, so a call that is not sent still gets its outcome in sync.
    ++m_requested;
    if (!m_sendError.isEmpty())
        return;
    const std::vector<const char *> p = pointers(values);
    // Non-empty types need one entry for each value, since libpq reads that many. Null types let
    // the server infer them; null lengths and formats mean text values.
    sent(PQsendQueryParams(m_connection, sql.constData(), int(p.size()), types.empty() ? nullptr : types.data(),
                           p.data(), nullptr, nullptr, 0));
}

void Pipeline::prepare(const QByteArray &name, const QByteArray &sql, const Types &types)
{
    ++m_requested;
    if (!m_sendError.isEmpty())
        return;
    sent(PQsendPrepare(m_connection, name.constData(), sql.constData(), int(types.size()),
                       types.empty() ? nullptr : types.data()));
}

void Pipeline::describe(const QByteArray &name)
{
    ++m_requested;
    if (!m_sendError.isEmpty())
        return;
    sent(PQsendDescribePrepared(m_connection, name.constData()));
}

void Pipeline::execute(const QByteArray &name, const Values &values)
{
    ++m_requested;
    if (!m_sendError.isEmpty())
        return;
    const std::vector<const char *> p = pointers(values);
    sent(PQsendQueryPrepared(m_connection, name.constData(), int(p.size()), p.data(), nullptr, nullptr, 0));
}

std::vector<Outcome> Pipeline::sync()
{
    // One outcome for each call, in call order. With five calls of which the third fails to send,
    // two are queued: outcomes 0 and 1 are read from the server, 2 to 4 get the send error.
    std::vector<Outcome> outcomes(static_cast<std::size_t>(m_requested));
    std::size_t done = 0;
    const bool syncSent = m_queued > 0 && PQpipelineSync(m_connection) == 1;
    if (m_queued > 0 && !syncSent && m_sendError.isEmpty())
        m_sendError = QString::fromUtf8(PQerrorMessage(m_connection)).trimmed();
    for (; done < std::size_t(m_queued) && PQstatus(m_connection) != CONNECTION_BAD; ++done) {
        // A command gives its result, then a null that ends it.
        Result last;
        while (PGresult *result = PQgetResult(m_connection)) {
            if (PQresultStatus(result) == PGRES_PIPELINE_SYNC) { // never before every command
                PQclear(result);
                break;
            }
            // Frees the result held before, so only the command's last one is kept.
            last.reset(result);
        }
        Outcome &outcome = outcomes[done];
        const ExecStatusType status = last ? PQresultStatus(last.get()) : PGRES_FATAL_ERROR;
        // After a failure the server skips the rest of the batch up to the sync, so the real
        // message and state code stand only at the command that failed.
        if (status == PGRES_PIPELINE_ABORTED) {
            outcome.error = QStringLiteral("Skipped after an earlier failure");
        } else if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            outcome.error = failureText(m_connection, last.get());
            outcome.state = stateOf(last.get());
        }
        outcome.result = std::move(last);
    }
    // The sync's own result comes next only once every queued command has been read.
    if (done == std::size_t(m_queued) && syncSent)
        readSync(outcomes);
    const QString lost =
        m_sendError.isEmpty() ? QString::fromUtf8(PQerrorMessage(m_connection)).trimmed() : m_sendError;
    for (; done < outcomes.size(); ++done) {
        outcomes[done].error = lost.isEmpty() ? QStringLiteral("The command was not sent") : lost;
    }
    // The counts start again, so the same object can take another batch.
    m_queued = 0;
    m_requested = 0;
    return outcomes;
}

// Outside a transaction block the sync commits the implicit transaction; a
// failure there (a deferred key, a constraint trigger) comes after the last
// command's result and undid every command: it is the last command's failure.
void Pipeline::readSync(std::vector<Outcome> &outcomes)
{
    Result failure;
    // A failure ends with a null before the sync's own result; two nulls in a
    // row mean nothing more is coming.
    for (int nulls = 0; nulls < 2 && PQstatus(m_connection) != CONNECTION_BAD;) {
        Result result(PQgetResult(m_connection));
        if (!result) {
            ++nulls;
            continue;
        }
        nulls = 0;
        const ExecStatusType status = PQresultStatus(result.get());
        if (status == PGRES_PIPELINE_SYNC)
            break;
        if (status == PGRES_FATAL_ERROR && !failure)
            failure = std::move(result);
    }
    // When the last command already carries an error, that one is kept.
    if (!failure || outcomes.empty() || !outcomes.back().ok())
        return;
    Outcome &last = outcomes.back();
    last.error = failureText(m_connection, failure.get());
    last.state = stateOf(failure.get());
    // The command was undone, so its result must not be left for the caller to use.
    last.result.reset();
}

bool Pipeline::connectionLost() const
{
    return PQstatus(m_connection) == CONNECTION_BAD;
}

} // namespace db::pg
