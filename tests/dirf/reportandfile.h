#pragma once

// The checking report against the DIRF file: the report's rows of a year
// and a generation as the DIRF form runs it (the checks of the year's
// invoices, then the generator), compared per beneficiary, revenue code and
// month, income and tax.

#include "dirfcells.h"

#include <dirf/conferencianotaentrada.h>
#include <dirf/correcaoretencao.h>
#include <dirf/invoicechecks.h>
#include <dirf/rconferenciadirf.h>
#include <dirf/tf_geraarquivodirf.h>

#include <base/error.h>
#include <db/query.h>
#include <ui/messageservice.h>

#include <QDate>
#include <QFile>
#include <QRegularExpression>

#include <map>
#include <set>

namespace talvo::test {

struct ReportAndFile {
    bool generated = false;
    /// The messages of the run.
    QStringList messages;
    /// Each disagreement: a report amount that is not in the file, or one
    /// the file could not hold that a refusal does not name (a row without
    /// a retention code, a supplier without an entity), or a supplier amount
    /// of the file the report lacks.
    QStringList differences;
    /// The report's rows of the year.
    int reportRows = 0;
};

namespace reportandfile {

inline QString digits(const QString &document)
{
    return QString(document).remove(QRegularExpression(QStringLiteral("[^0-9]")));
}

inline void setKey(int key, const QList<int> &companies)
{
    db::Query q(QStringLiteral("Data_Base"));
    q.setSql(QStringLiteral("DELETE FROM talvo.clausula_in WHERE chave = %1").arg(key));
    q.execSql();
    for (const int company : companies) {
        q.setSql(QStringLiteral("INSERT INTO talvo.clausula_in (chave, numero) VALUES (%1, %2)").arg(key).arg(company));
        q.execSql();
    }
}

// The CPFs and CNPJs of the people the payroll and the self-employed
// payments of the year declare under 0561 and 0588: amounts of theirs there
// are not the suppliers'.
inline std::set<QString> payrollDocuments(int year, const QList<int> &companies)
{
    QStringList codes;
    for (const int company : companies)
        codes << QString::number(company);
    db::Query q(QStringLiteral("Data_Base"));
    q.setSql(QStringList{
        QStringLiteral("SELECT E.CPF_CNPJ FROM TALVO_RH.FUNCIONARIO F"),
        QStringLiteral("  JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE"),
        QStringLiteral(" WHERE F.CODIGO_EMPRESA IN (%1)").arg(codes.join(u',')),
        QStringLiteral("UNION SELECT E.CPF_CNPJ FROM TALVO_RH.CONTA_CORRENTE_AUTONOMO CA"),
        QStringLiteral("  JOIN TALVO_MAT.FORNECEDOR FO ON FO.CODIGO_FORNECEDOR = CA.CODIGO_FORNECEDOR"),
        QStringLiteral("  JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = FO.ID_ENTIDADE"),
        QStringLiteral(" WHERE EXTRACT(YEAR FROM CA.DATA) = %1").arg(year),
    });
    q.open();
    std::set<QString> documents;
    for (; !q.eof(); q.next())
        documents.insert(digits(q.field(0).asString()));
    return documents;
}

inline QString describe(const DirfCell &cell, qint64 cents)
{
    return QStringLiteral("%1 %2 %3 month %4: %5")
        .arg(std::get<0>(cell), std::get<1>(cell), std::get<2>(cell))
        .arg(std::get<3>(cell))
        .arg(cents);
}

} // namespace reportandfile

/// Runs the checking report and a generation of `declaration` (its year,
/// the file at its path) over `companies` (head company first) and compares
/// them. The report's income is the file's RTRT; its tax is the sum of the
/// file's other value records (RTIRF, RTPO, ...) of the same cell.
inline ReportAndFile compareReportAndFile(const dirf::DirfDeclaration &declaration, const QList<int> &companies)
{
    using namespace reportandfile;
    const int year = int(declaration.Ano_base);
    for (const int key : {1, 2, 10})
        setKey(key, companies);
    ReportAndFile result;

    // The report: income and tax of each supplier, retention code and month.
    std::set<QString> withoutEntity;
    {
        db::Query q(QStringLiteral("Data_Base"));
        q.setSql(QStringLiteral("SELECT CODIGO_FORNECEDOR FROM TALVO_MAT.FORNECEDOR WHERE ID_ENTIDADE IS NULL"));
        q.open();
        for (; !q.eof(); q.next())
            withoutEntity.insert(q.field(0).asString());
    }
    struct Row {
        QString supplier;
        QString name;
        QString document;
        QString code;
        int month;
        qint64 base;
        qint64 tax;
    };
    std::vector<Row> rows;
    {
        dirf::TF_RConferenciaDIRF report;
        db::Query &q = *report.Q_Relatorio;
        q.close();
        q.param(QStringLiteral("DATA_INICIAL")).setDateTime(QDate(year, 1, 1).startOfDay());
        q.param(QStringLiteral("DATA_FINAL")).setDateTime(QDate(year, 12, 31).startOfDay());
        q.param(QStringLiteral("CODIGO_TIPO_IMPOSTO")).setFloat(0);
        q.param(QStringLiteral("CODIGO_FORNECEDOR")).setFloat(0);
        q.param(QStringLiteral("TOTALIZA_MES_ANO")).setInteger(0);
        q.open();
        for (; !q.eof(); q.next()) {
            const auto text = [&q](const char *name) { return q.fieldByName(QString::fromLatin1(name)).asString(); };
            const auto cents = [&q](const char *name) {
                return qRound64(q.fieldByName(QString::fromLatin1(name)).asFloat() * 100);
            };
            const QString code = text("CODIGO_RETENCAO");
            rows.push_back({text("CODIGO_FORNECEDOR"), text("RAZAO_SOCIAL"), digits(text("CGC")),
                            code.isEmpty() ? QString() : code.rightJustified(4, u'0'),
                            q.fieldByName(QStringLiteral("ORDENACAO")).asDateTime().date().month(),
                            cents("BASE_CALCULO"), cents("IMPOSTO_CREDITADO")});
        }
        result.reportRows = int(rows.size());
    }

    // The generation, as the form runs it.
    {
        ui::ScriptedMessages messages;
        messages.answerNext(ui::MessageButton::No);
        try {
            db::Query correctionList(QStringLiteral("Data_Base"));
            correctionList.setSql(dirf::correcao::impostoSemRetencaoSql());
            db::Query entryInvoices(QStringLiteral("Data_Base"));
            entryInvoices.setSql(dirf::conferencianota::sql());
            dirf::checkInvoices(declaration, 0, correctionList, entryInvoices, {});
            dirf::TF_GeraArquivoDirf generator(declaration);
            generator.Pr_GerarArquivo();
            result.generated = true;
        } catch (const talvo::SilentAbort &) {
        }
        result.messages = messages.texts();
    }
    const QString said = result.messages.join(u'\n');

    std::map<DirfCell, qint64> fromReport;
    for (const Row &row : rows) {
        // Named in a refusal: a row without a code (the correction check),
        // a supplier by its code and name.
        if (!result.generated) {
            // The invoice checks come first: a supplier without an entity is
            // named once they pass.
            const bool invoiceCheck = said.contains(QStringLiteral("Existem Notas Com Tipo de Retenção nulos")) ||
                                      said.contains(QStringLiteral("Existem Notas de Entrada"));
            bool named = true;
            if (row.code.isEmpty())
                named = said.contains(QStringLiteral("Existem Notas Com Tipo de Retenção nulos"));
            else if (withoutEntity.count(row.supplier))
                named = invoiceCheck || said.contains(QStringLiteral("(%1) - %2 - ").arg(row.supplier, row.name));
            if (!named)
                result.differences << QStringLiteral("not in a refusal: supplier %1 %2 %3 month %4")
                                          .arg(row.supplier, row.name, row.code)
                                          .arg(row.month);
            continue;
        }
        if (row.base)
            fromReport[{row.document, row.code, QStringLiteral("RTRT"), row.month}] += row.base;
        if (row.tax)
            fromReport[{row.document, row.code, QStringLiteral("tax"), row.month}] += row.tax;
    }
    if (!result.generated)
        return result;

    const std::set<QString> payroll = payrollDocuments(year, companies);
    std::map<DirfCell, qint64> fromFile;
    for (const auto &[cell, cents] : dirfCells(declaration.Caminho_Arquivo)) {
        const auto &[document, code, record, month] = cell;
        if ((code == u"0561" || code == u"0588") && payroll.count(document))
            continue;
        fromFile[{document, code, record == u"RTRT" ? record : QStringLiteral("tax"), month}] += cents;
    }
    for (const auto &[cell, cents] : fromReport) {
        const auto found = fromFile.find(cell);
        if (found == fromFile.end() || found->second != cents)
            result.differences << QStringLiteral("report ") + describe(cell, cents) + QStringLiteral(", file ") +
                                      QString::number(found == fromFile.end() ? 0 : found->second);
    }
    for (const auto &[cell, cents] : fromFile) {
        if (!fromReport.count(cell))
            result.differences << QStringLiteral("only in the file: ") + describe(cell, cents);
    }
    return result;
}

} // namespace talvo::test
