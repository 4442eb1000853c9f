#pragma once

#include "tokentree.h"

#include <optional>
#include <vector>

namespace db {
struct TranslatedStatement;
}

/// The translation's rules, one file each. OracleTranslator::translate
/// walks them: the statement forms first (SET ROLE, an anonymous block), then
/// for each statement the table of level rules (oracletranslator.cpp), every
/// parenthesis level from the innermost out.
namespace db::translation {

/// What the rules of one translation share.
struct Context {
    int aliasCount = 0;
};

// ---- Rules of a parenthesis level, in the table's order --------------------

/// schema.package.routine -> schema.package__routine, with "()" when no
/// argument list follows (a parameterless call). Any three-part name counts
/// as a routine: a column written schema.table.column is not supported.
void callPackageRoutines(Level &v, Context &);
/// TRIM(...) -> NULLIF(TRIM(...), ''): Oracle's empty result is NULL.
void trimToNull(Level &v, Context &);
/// SYSDATE -> sysdate().
void callSysdate(Level &v, Context &);
/// MINUS -> EXCEPT.
void minusToExcept(Level &v, Context &);
/// DECODE(e, s1, r1, ..., d) -> CASE with IS NOT DISTINCT FROM, so NULL
/// matches NULL.
void decodeToCase(Level &v, Context &);
/// FROM DUAL / FROM schema.DUAL disappears; where a join, a comma or an alias
/// follows, a one-row subquery stands in.
void dropDual(Level &v, Context &);
/// A subquery in FROM, after a comma of the FROM list or after JOIN without
/// an alias gets one (subq_1, subq_2, ...).
void aliasSubqueries(Level &v, Context &context);
/// ROWNUM = 1 / <= n / < n as a conjunct of a level's WHERE (no OR beside
/// it) -> LIMIT at the end of that SELECT, which is wrapped in parentheses
/// when it is a branch of UNION/INTERSECT/EXCEPT (a final ORDER BY stays with
/// the whole). A LIMIT comes after the level's ORDER BY, where Oracle numbers
/// the rows before sorting (any rows are Oracle's answer there). Beside GROUP
/// BY, HAVING, aggregates or DISTINCT, LIMIT would cut after them: ROWNUM
/// stays, for the server to refuse by name. A literal compares as Oracle
/// compares numbers; a bound limit of zero or less gives no rows.
void limitRownum(Level &v, Context &);
/// INTERSECT after UNION or MINUS gets the parentheses that make PostgreSQL
/// evaluate left to right, as Oracle does.
void orderSetOperations(Level &v, Context &);
/// LIKE gets ESCAPE '' (Oracle has no default escape character).
void escapeLike(Level &v, Context &);
/// DELETE table -> DELETE FROM table (the statement's own level only).
void deleteFrom(Level &v, Context &);

// ---- Statements ---------------------------------------------------------

/// One statement's tokens translated: the level rules, then the text.
TranslatedStatement finish(const Level &tokens, Context &context);
/// The names Oracle gives the result's columns (TranslatedStatement).
QStringList columnNames(const Level &v);
/// "SET ROLE r IDENTIFIED BY pw" as the database layer's role check.
std::optional<std::vector<TranslatedStatement>> setRole(const Level &tokens);
/// "BEGIN stmt; ...; END;" as one statement each, or nullopt for no block:
/// DML as it stands, a procedure call "name[(args)]" as SELECT name(args) of
/// a void function, NULL; dropped. DECLARE, conditions, loops, assignments
/// and exception handlers are refused by name (DatabaseError) before
/// anything is sent.
std::optional<std::vector<TranslatedStatement>> anonymousBlock(const Level &tokens, Context &context);

} // namespace db::translation
