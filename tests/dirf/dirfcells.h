#pragma once

#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <map>
#include <tuple>

namespace talvo::test {

/// One amount of a DIRF file: the beneficiary's CPF/CNPJ, the revenue code,
/// the value record (RTRT, RTIRF, ...) and the month (13 for the 13th
/// salary).
using DirfCell = std::tuple<QString, QString, QString, int>;

/// Every non-empty amount of the beneficiaries' value records of the DIRF
/// file at `path`, in cents; an amount met twice is added up.
inline std::map<DirfCell, qint64> dirfCells(const QString &path)
{
    std::map<DirfCell, qint64> cells;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return cells;
    QStringDecoder decode("Windows-1252");
    const QString text = decode(file.readAll());
    QString code;
    QString document;
    for (const QString &line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(u'|');
        const QString &record = fields.front();
        if (record == u"IDREC") {
            code = fields.value(1);
            document.clear();
        } else if (record == u"BPJDEC" || record == u"BPFDEC") {
            document = fields.value(1);
        } else if (!document.isEmpty() && record.startsWith(u"RT")) {
            for (int month = 1; month <= 13; ++month) {
                if (!fields.value(month).isEmpty())
                    cells[{document, code, record, month}] += fields.value(month).toLongLong();
            }
        }
    }
    return cells;
}

} // namespace talvo::test
