/*
 * Turns fuzz bytes into one database row, has the record writer put it in a file and checks the
 * line that comes out. The bytes give the field count, the kind, the separator and the values,
 * which return from a select as its columns. useDatabase must run first, since the query finds its
 * connection by the name attached there. A broken rule aborts the process, which a fuzzer reports
 * as a crash.
 */
#include "fuzztargets.h"

#include <dirf/ansitextfile.h>
#include <dirf/gravalinhaquery.h>

#include <base/error.h>
#include <db/database.h>
#include <db/databaseerror.h>
#include <db/query.h>

#include <QFile>
#include <QStringList>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace talvo::fuzz {

namespace {

const QString databaseName = QStringLiteral("Fuzz_Base");
const QString fim = QStringLiteral("#FIM#");

std::unique_ptr<db::Database> &database()
{
    static std::unique_ptr<db::Database> component;
    return component;
}

const QString &outputPath()
{
    // The folder is made once per process, so parallel runs do not share the file, while each
    // input reuses it.
    static const QString path = [] {
        std::string pattern = "/tmp/talvo-fuzz-record.XXXXXX";
        if (!mkdtemp(pattern.data()))
            abort();
        return QString::fromStdString(pattern) + QStringLiteral("/DIRF.txt");
    }();
    return path;
}

// The separators a line of `values` holds when written with "|": none is
// lost or gained, whatever the values hold. -1 when the writer must refuse.
int separatorsExpected(const QStringList &values, int fields, int kind)
{
    // With 3 fields, kind 0 gives 2 separators, kind 1 gives 4 and other kinds 3. With a count of
    // 0 and the values a, b, #FIM#, the marker's index 2 is the result, or 3 for kind 1.
    int written = fields;
    if (fields <= 0) { // up to the "#FIM#" column, a separator after each
        written = int(values.indexOf(fim));
        if (written < 0)
            return -1;
        return written + (kind == 1 ? 1 : 0);
    }
    if (written > values.size())
        return -1;
    return kind == 0 ? written - 1 : kind == 1 ? written + 1 : written;
}

void check(bool condition)
{
    if (!condition)
        abort();
}

} // namespace

void useDatabase(quint32 handle)
{
    database() = std::make_unique<db::Database>(databaseName);
    database()->attach(handle);
}

int recordWriter(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    // The remainder keeps the sign, so the count runs from -39 to 39.
    const int fields = int(static_cast<signed char>(data[0])) % 40;
    const int kind = static_cast<signed char>(data[1]);
    QList<QByteArray> parts = QByteArray(reinterpret_cast<const char *>(data) + 2, qsizetype(size) - 2).split('\x1f');
    // A split gives at least one part, so there is a separator to take, though it may be empty.
    const QString separator = QString::fromUtf8(parts.takeFirst());
    if (parts.isEmpty())
        parts << QByteArray();
    // The limit lies above the highest field count, 39, so rows both shorter and longer than the
    // count can occur.
    if (parts.size() > 60)
        parts.resize(60);

    QStringList items;
    QStringList values;
    for (int i = 0; i < parts.size(); ++i) {
        items << QStringLiteral(":v%1 c%1").arg(i);
        values << QString::fromUtf8(parts.at(i));
    }
    db::Query row(databaseName);
    row.setSql(QStringLiteral("select ") + items.join(QStringLiteral(", ")) + QStringLiteral(" from dual"));
    for (int i = 0; i < values.size(); ++i)
        row.param(QStringLiteral("v%1").arg(i)).setText(values.at(i));
    try {
        row.open();
    } catch (const db::DatabaseError &) {
        return 0; // a value no database takes (a NUL)
    }

    bool written = true;
    {
        // The block ends the writer's hold on the file before it is read back below.
        dirf::AnsiTextFile file;
        file.rewrite(outputPath());
        try {
            dirf::GravaLinhaQuery(row, fields, separator, file, kind);
        } catch (const talvo::Error &) {
            written = false; // past the last column
        }
    }
    if (separator != u"|")
        return 0;
    const int expected = separatorsExpected(values, fields, kind);
    // A refusal is right only when the row has too few columns or lacks the marker; both
    // directions are checked.
    check(written == (expected >= 0));
    if (!written)
        return 0;
    QFile file(outputPath());
    check(file.open(QIODevice::ReadOnly));
    const QByteArray line = file.readAll();
    check(line.endsWith("\r\n") && line.count('\r') == 1 && line.count('\n') == 1);
    check(line.count('|') == expected);
    return 0;
}

} // namespace talvo::fuzz
