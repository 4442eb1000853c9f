#pragma once

// Internals shared by the files of db::Query (query.cpp: the dataset
// interface; param.cpp, field.cpp; query_postgres.cpp: the PostgreSQL
// execution path).

#include <db/query.h>
#include <db/translator/oracletranslator.h>

#include <QSqlQuery>
#include <QSqlRecord>

namespace db {

struct Query::Prepared {
    TranslatedStatement statement;
    QSqlQuery query; // another driver than PostgreSQL's
    bool preparable = false;
};

/// Rows a cursor reads at a time.
constexpr int fetchBlock = 100;

/// The value as the database receives it: Oracle treats an empty text as
/// NULL; dates go as plain text so the column's own type decides (the driver
/// would send a time-zone-qualified literal); floats go in their shortest
/// exact text, as Oracle converts a double bound to NUMBER.
QVariant postgresValue(const Param &p);
/// The value as an error's details show it.
QString describeValue(const Param &p);

/// The result's column names as Oracle returns them: those the statement's
/// text tells, else PostgreSQL's with an unquoted name (no capital among its
/// ASCII letters, which are the only ones the server folds) in upper case,
/// accented letters included.
QStringList oracleFieldNames(const QStringList &fromText, const QSqlRecord &record);

} // namespace db
