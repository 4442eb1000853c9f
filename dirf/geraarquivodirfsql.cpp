/*
 * Assembles the SQL that the DIRF file's records are read from, as lists of lines with named
 * parameters. The companies are not a parameter: they are read from TALVO.CLAUSULA_IN under key 2,
 * so those rows must be written before the statements run, as must key 10 for the beneficiaries.
 * The monthly values come from three sources with identical columns, payroll, self-employed
 * payments and supplier invoices, which valores() stacks and sums. The invoice selection is shared
 * with fornecedoresSemEntidade(), so both look at the same invoices. Small helpers build the
 * repeated expressions for documents, phones, months and filters.
 */
#include "geraarquivodirfsql.h"

namespace dirf {

namespace sql {

namespace {

// A complete subquery in parentheses, ready to stand after IN. The GROUP BY removes numbers
// written twice under the key.
const QString companiesOfKey2 =
    QStringLiteral("(SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 2 GROUP BY NUMERO)");

// Key 2 holds the head company and its branches; the declarant and the
// responsible records are written from the first row, which must be the head
// company's.
QString headCompanyFirst(const QString &empresa)
{
    // A company listed as a branch of another one sorts as 1 and the rest as 0, then the code
    // decides. With head company 5 and branches 2 and 7 the order is 5, 2, 7; sorting by code
    // alone would put branch 2 first. The text starts with a blank and contains the whole ORDER
    // BY, so it must be the last line of a statement.
    return QStringLiteral(" ORDER BY CASE WHEN %1 IN (SELECT FI.CODIGO_EMPRESA_FILIAL FROM TALVO_FIS.FILIAL FI"
                          " WHERE FI.CODIGO_EMPRESA <> FI.CODIGO_EMPRESA_FILIAL) THEN 1 ELSE 0 END, %1")
        .arg(empresa);
}

// Fits only statements that give the company table the alias E, as decpj() and decpf() do.
const QString declarantOrder = headCompanyFirst(QStringLiteral("E.CODIGO_EMPRESA"));

// Prefixes of the amount columns inside the sources, as in JAN_RENDIMENTOS. The position is the
// month number less one, so the calendar order must be kept here and in the list of full names.
// DEZ is December; the prefix DEC, which is not in the list, marks the 13th salary.
const char *const monthAbbreviations[] = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN",
                                          "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
// Names of the month columns in the final result of valores().
const char *const monthColumns[] = {"JANEIRO", "FEVEREIRO", "MARCO",    "ABRIL",   "MAIO",     "JUNHO",
                                    "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};

QString latin(const char *text)
{
    return QString::fromLatin1(text);
}

// The columns the year rule of supplier invoices reads, and the suffix that
// keeps its subquery's aliases apart from the outer statement's.
struct YearRuleColumns {
    QString dateBasis;   ///< the retention type's date basis: 'L', 'E' or 'P'
    QString paysByTitle; ///< 1 when the invoice's tax is paid through titles
    QString bookDate;
    QString issueDate;
    QString invoice;
    QString company;
    QString taxType;
    // "V" turns the inner aliases into VNV, TPV, CTV and TTV. Without different suffixes, an inner
    // alias could hide an outer one of the same name, and the conditions would compare a table
    // with itself.
    QString aliasSuffix;
};

// The year rule of supplier invoices: the retention type's date basis puts
// the invoice in the calendar year by its book date, its issue date, or the
// settlement of a title that pays the tax.
QString yearRule(const YearRuleColumns &c)
{
    // Exactly one branch can hold for a given basis and title flag. With basis 'P' and flag 1, an
    // invoice booked in December 2023 whose tax title is settled in January 2024 counts for 2024;
    // with basis 'L' it counts for 2023. A null or unlisted basis satisfies no branch, so the
    // invoice drops out. EXISTS keeps the row single even when several titles match.
    QString rule =
        QStringLiteral("(({dateBasis} = 'L' AND EXTRACT(YEAR FROM {bookDate}) = :ANO_BASE)"
                       " OR ({dateBasis} = 'E' AND EXTRACT(YEAR FROM {issueDate}) = :ANO_BASE)"
                       " OR ({dateBasis} = 'P' AND {paysByTitle} = 0 AND EXTRACT(YEAR FROM {bookDate}) = :ANO_BASE)"
                       " OR ({dateBasis} = 'P' AND {paysByTitle} = 1 AND EXISTS ("
                       "SELECT 1 FROM TALVO_MAT.VENCIMENTOS_NOTA VN{s}"
                       " JOIN TALVO_FIN.TITULO_PAGAR TP{s} ON TP{s}.ID_TITULO_PAGAR = VN{s}.ID_TITULO_PAGAR"
                       " JOIN TALVO_FIN.CUSTO_TITULO_PAGAR CT{s} ON CT{s}.ID_TITULO_PAGAR = TP{s}.ID_TITULO_PAGAR"
                       " JOIN TALVO_FIS.TIPO_IMPOSTO_TITULO TT{s} ON TT{s}.CODIGO_EMPENHO = CT{s}.CODIGO_EMPENHO"
                       " WHERE VN{s}.SEQUENCIAL_NOTA_ENTRADA = {invoice}"
                       " AND TP{s}.CODIGO_EMPRESA = {company}"
                       " AND TT{s}.CODIGO_TIPO_IMPOSTO = {taxType}"
                       " AND EXTRACT(YEAR FROM TP{s}.DATA_BAIXA) = :ANO_BASE)))");
    // The pairs refer to the members of `c` without copying them, which is enough because they are
    // used only within this call. The fragments go in one after the other, so a fragment must not
    // contain the name of a later placeholder, or that would be replaced as well.
    const std::pair<QLatin1StringView, const QString &> fragments[] = {
        {QLatin1StringView("{dateBasis}"), c.dateBasis}, {QLatin1StringView("{paysByTitle}"), c.paysByTitle},
        {QLatin1StringView("{bookDate}"), c.bookDate},   {QLatin1StringView("{issueDate}"), c.issueDate},
        {QLatin1StringView("{invoice}"), c.invoice},     {QLatin1StringView("{company}"), c.company},
        {QLatin1StringView("{taxType}"), c.taxType},     {QLatin1StringView("{s}"), c.aliasSuffix},
    };
    // Each pass replaces every occurrence, which matters for {dateBasis}, {bookDate} and {s}, as
    // they stand in several places.
    for (const auto &[name, fragment] : fragments)
        rule.replace(name, fragment);
    return rule;
}

// A null or 0 parameter switches the filter off. With any other value, a row whose entity is null
// fails the comparison and is dropped. %1 takes the column, and the outer parentheses keep the OR
// from spilling into the conditions around it.
const QString entityFilter = QStringLiteral("(COALESCE(:ID_ENTIDADE, 0) = 0 OR %1 = :ID_ENTIDADE)");
// Works like the entity filter, for the tax type. It restricts only the supplier invoices; the
// payroll and self-employed sources do not use it.
const QString taxTypeFilter = QStringLiteral("(COALESCE(:CODIGO_TIPO_IMPOSTO, 0) = 0 OR %1 = :CODIGO_TIPO_IMPOSTO)");

// The thirty-nine amounts of a source row: `renda(m)`, `inss(m)` and
// `irrf(m)` give the expression for month m (1 to 12) and the 13th salary
// (13).
template <typename Renda, typename Inss, typename Irrf>
QStringList sourceAmounts(Renda renda, Inss inss, Irrf irrf)
{
    // UNION ALL matches columns by position, so every source must get its amounts from here:
    // thirteen incomes, then thirteen INSS, then thirteen IRRF. Each line starts with a comma and
    // therefore has to follow at least one selected column.
    QStringList linhas;
    // Month 13 must not index the month list, which ends at 12; it takes the prefix DEC instead.
    for (int m = 1; m <= 13; ++m)
        linhas << QStringLiteral("       , %1 %2_RENDIMENTOS")
                      .arg(renda(m), m == 13 ? latin("DEC") : latin(monthAbbreviations[m - 1]));
    for (int m = 1; m <= 13; ++m)
        linhas << QStringLiteral("       , %1 %2_VALOR_INSS")
                      .arg(inss(m), m == 13 ? latin("DEC") : latin(monthAbbreviations[m - 1]));
    for (int m = 1; m <= 13; ++m)
        linhas << QStringLiteral("       , %1 %2_VALOR_IRRF")
                      .arg(irrf(m), m == 13 ? latin("DEC") : latin(monthAbbreviations[m - 1]));
    return linhas;
}

// `valor` of alias `fonte` in month m when `condicao` holds, else 0.
QString inMonth(const QString &fonte, int m, const QString &condicao, const QString &valor)
{
    // The alias given in `fonte` must expose a column MES that holds the month number.
    const QString mes = QStringLiteral("%1.MES = %2").arg(fonte).arg(m);
    // For alias C, month 3, no condition and value C.BASE the result is: CASE WHEN C.MES = 3 THEN
    // C.BASE ELSE 0 END. The 0 keeps the other months from turning null in the sums.
    return QStringLiteral("CASE WHEN %1 THEN %2 ELSE 0 END")
        .arg(condicao.isEmpty() ? mes : mes + QStringLiteral(" AND ") + condicao, valor);
}

// Source A: payroll postings of employees and partners.
QStringList payrollSource()
{
    // Processes 1 and 7 fill the twelve months. Process 3 fills the 13th salary, together with the
    // event codes 137, 636 and 712, which count there whatever their process is.
    const QString rendaMes = QStringLiteral("A.BASE = 1 AND A.ID_PROCESSO_FOLHA IN (1, 7)");
    const QString rendaDec =
        QStringLiteral("((A.ID_PROCESSO_FOLHA = 3 AND A.NATUREZA = 'P') OR A.CODIGO_EVENTO = 137)");
    // COM_INSS is 0 when the base year is 2007, 2008 or 2009, so no INSS amount is reported for
    // those years.
    const QString inssMes = QStringLiteral("A.INSS = 1 AND A.ID_PROCESSO_FOLHA IN (1, 7) AND A.COM_INSS = 1");
    const QString inssDec =
        QStringLiteral("((A.ID_PROCESSO_FOLHA = 3 AND A.INSS = 1) OR A.CODIGO_EVENTO = 636) AND A.COM_INSS = 1");
    const QString irrfMes = QStringLiteral("A.IRRF = 1 AND A.ID_PROCESSO_FOLHA IN (1, 7)");
    const QString irrfDec = QStringLiteral("((A.ID_PROCESSO_FOLHA = 3 AND A.IRRF = 1) OR A.CODIGO_EVENTO = 712)");
    // Turns a monthly condition and a 13th-salary condition into the function of m that
    // sourceAmounts() expects. The inner lambda copies both texts because it is called after the
    // outer one has returned and its parameters are gone.
    auto coluna = [](const QString &mes, const QString &dec) {
        return [mes, dec](int m) {
            return m == 13 ? QStringLiteral("CASE WHEN %1 THEN A.VALOR ELSE 0 END").arg(dec)
                           : inMonth(QStringLiteral("A"), m, mes, QStringLiteral("A.VALOR"));
        };
    };
    // The first condition that holds names the record, so a base event is RTRT before anything
    // else is tested. A posting that meets none of them, such as an INSS event of process 1 in
    // 2008, gets a null identifier, and valores() discards it. Process 7 is reported under '0588',
    // the others under '0561'.
    QStringList sql{
        QStringLiteral("SELECT CASE WHEN A.BASE = 1 THEN 'RTRT'"),
        QStringLiteral("            WHEN %1 THEN 'RTRT'").arg(rendaDec),
        QStringLiteral("            WHEN %1 THEN 'RTPO'").arg(inssMes),
        QStringLiteral("            WHEN %1 THEN 'RTPO'").arg(inssDec),
        QStringLiteral("            WHEN %1 THEN 'RTIRF'").arg(irrfMes),
        QStringLiteral("            WHEN %1 THEN 'RTIRF'").arg(irrfDec),
        QStringLiteral("       END IDENTIFICADOR_REGISTRO"),
        QStringLiteral("       , A.ID_ENTIDADE"),
        QStringLiteral("       , CASE A.ID_PROCESSO_FOLHA WHEN 7 THEN '0588' ELSE '0561' END CODIGO_RECEITA"),
    };
    // The identifier and the amounts are worked out from the same six conditions. A change to one
    // of them therefore moves both the record a posting belongs to and the column its value lands
    // in.
    sql << sourceAmounts(coluna(rendaMes, rendaDec), coluna(inssMes, inssDec), coluna(irrfMes, irrfDec));
    // The inner query reduces the event ids to flags of 1 or 0 by comparing them with the payroll
    // parameters of the employee's own company, since the ids may differ between companies. Its
    // event filter is wider than the outer conditions: it lets through every event tied to process
    // 3, and those that fit no record are left with a null identifier. Only positive postings are
    // read.
    sql << QStringList{
        QStringLiteral(
            "  FROM (SELECT FU.ID_ENTIDADE, CC.MES, CC.ID_PROCESSO_FOLHA, CC.VALOR, EV.NATUREZA, EV.CODIGO_EVENTO"),
        QStringLiteral(
            "             , CASE WHEN CC.ID_EVENTO IN (PF.ID_EVENTO_BASE_FGTS, PF.ID_EVENTO_BASE_EMPREGADOR) THEN 1 ELSE 0 END BASE"),
        QStringLiteral("             , CASE WHEN CC.ID_EVENTO = PF.ID_EVENTO_INSS THEN 1 ELSE 0 END INSS"),
        QStringLiteral("             , CASE WHEN CC.ID_EVENTO = PF.ID_EVENTO_IRRF THEN 1 ELSE 0 END IRRF"),
        QStringLiteral("             , CASE WHEN :ANO_BASE IN (2007, 2008, 2009) THEN 0 ELSE 1 END COM_INSS"),
        QStringLiteral("          FROM TALVO_RH.CONTA_CORRENTE_FUNCIONARIO CC"),
        QStringLiteral("          JOIN TALVO_RH.FUNCIONARIO FU ON FU.CODIGO_EMPRESA = CC.CODIGO_EMPRESA"),
        QStringLiteral("                                      AND FU.CODIGO_FUNCIONARIO = CC.CODIGO_FUNCIONARIO"),
        QStringLiteral("          JOIN TALVO_RH.PARAMETRO_FOLHA PF ON PF.CODIGO_EMPRESA = FU.CODIGO_EMPRESA"),
        QStringLiteral("          JOIN TALVO_RH.EVENTO EV ON EV.ID_EVENTO = CC.ID_EVENTO"),
        QStringLiteral("         WHERE CC.ANO = :ANO_BASE"),
        QStringLiteral("           AND CC.VALOR > 0"),
        QStringLiteral("           AND CC.ID_PROCESSO_FOLHA IN (1, 3, 7)"),
        QStringLiteral("           AND FU.CODIGO_EMPRESA IN %1").arg(companiesOfKey2),
        QStringLiteral(
            "           AND (CC.ID_EVENTO IN (PF.ID_EVENTO_BASE_FGTS, PF.ID_EVENTO_INSS, PF.ID_EVENTO_IRRF, PF.ID_EVENTO_BASE_EMPREGADOR)"),
        QStringLiteral(
            "                OR CC.ID_EVENTO IN (SELECT EP.ID_EVENTO FROM TALVO_RH.EVENTO_PROCESSO EP WHERE EP.ID_PROCESSO_FOLHA = 3)"),
        QStringLiteral("                OR EV.CODIGO_EVENTO IN (137, 636, 712))"),
        QStringLiteral("           AND %1) A").arg(entityFilter.arg(QStringLiteral("FU.ID_ENTIDADE"))),
    };
    return sql;
}

// Source B: payments to self-employed people, always under "0588".
QStringList freelancerSource()
{
    // Each condition compares the posting's event with the one set in the payroll parameters of
    // the paying company. As in payroll, INSS is left out for the years in which COM_INSS is 0.
    const QString renda = QStringLiteral("B.ID_EVENTO = B.ID_EVENTO_BASE_AUTONOMO");
    const QString inss = QStringLiteral("B.ID_EVENTO = B.ID_EVENTO_INSS_AUTONOMO AND B.COM_INSS = 1");
    const QString irrf = QStringLiteral("B.ID_EVENTO = B.ID_EVENTO_IRRF_AUTONOMO");
    // The self-employed have no 13th salary here, yet the column must exist to keep the positions
    // equal to those of the other sources, so it is a constant 0.
    auto coluna = [](const QString &condicao) {
        return [condicao](int m) {
            return m == 13 ? QStringLiteral("0") : inMonth(QStringLiteral("B"), m, condicao, QStringLiteral("B.VALOR"));
        };
    };
    // An INSS posting of 2007 to 2009 meets no branch, because COM_INSS is 0. Its identifier is
    // null and the row is dropped later.
    QStringList sql{
        QStringLiteral("SELECT CASE WHEN %1 THEN 'RTRT'").arg(renda),
        QStringLiteral("            WHEN %1 THEN 'RTPO'").arg(inss),
        QStringLiteral("            WHEN %1 THEN 'RTIRF'").arg(irrf),
        QStringLiteral("       END IDENTIFICADOR_REGISTRO"),
        QStringLiteral("       , B.ID_ENTIDADE"),
        QStringLiteral("       , '0588' CODIGO_RECEITA"),
    };
    sql << sourceAmounts(coluna(renda), coluna(inss), coluna(irrf));
    // Year and month both come from the posting's date, while the company comes from the payment
    // the posting belongs to. That company also selects the row of payroll parameters with the
    // event ids.
    sql << QStringList{
        QStringLiteral("  FROM (SELECT FO.ID_ENTIDADE, CA.ID_EVENTO, CA.VALOR, EXTRACT(MONTH FROM CA.DATA) MES"),
        QStringLiteral(
            "             , PF.ID_EVENTO_BASE_AUTONOMO, PF.ID_EVENTO_INSS_AUTONOMO, PF.ID_EVENTO_IRRF_AUTONOMO"),
        QStringLiteral("             , CASE WHEN :ANO_BASE IN (2007, 2008, 2009) THEN 0 ELSE 1 END COM_INSS"),
        QStringLiteral("          FROM TALVO_RH.CONTA_CORRENTE_AUTONOMO CA"),
        QStringLiteral("          JOIN TALVO_MAT.FORNECEDOR FO ON FO.CODIGO_FORNECEDOR = CA.CODIGO_FORNECEDOR"),
        QStringLiteral(
            "          JOIN TALVO_RH.PAGAMENTO_AUTONOMO PA ON PA.ID_PAGAMENTO_AUTONOMO = CA.ID_PAGAMENTO_AUTONOMO"),
        QStringLiteral("          JOIN TALVO_RH.PARAMETRO_FOLHA PF ON PF.CODIGO_EMPRESA = PA.CODIGO_EMPRESA"),
        QStringLiteral("         WHERE EXTRACT(YEAR FROM CA.DATA) = :ANO_BASE"),
        QStringLiteral("           AND PA.CODIGO_EMPRESA IN %1").arg(companiesOfKey2),
        QStringLiteral(
            "           AND CA.ID_EVENTO IN (PF.ID_EVENTO_BASE_AUTONOMO, PF.ID_EVENTO_INSS_AUTONOMO, PF.ID_EVENTO_IRRF_AUTONOMO)"),
        QStringLiteral("           AND %1) B").arg(entityFilter.arg(QStringLiteral("FO.ID_ENTIDADE"))),
    };
    return sql;
}

// Source C: withheld taxes and taxable bases of supplier invoices (the rows
// of NOTAS), one source row per invoice, retention date, base, identifier,
// entity and retention code.
QStringList invoiceSource()
{
    // The month condition is enough here, because the rows already carry either a base or a tax
    // and 0 for the other. There is no 13th salary for invoices.
    auto noMesDaRetencao = [](const QString &valor) {
        return [valor](int m) { return m == 13 ? QStringLiteral("0") : inMonth(QStringLiteral("C"), m, {}, valor); };
    };
    // The mask FM0000 pads the code to four digits without a leading blank, so 588 becomes '0588'
    // and equals the literal used by the other sources. An invoice without a retention code falls
    // back to '1708' for an entity of type 'J' and to '0561' otherwise, which includes a row
    // without an entity.
    QStringList sql{
        QStringLiteral("SELECT C.IDENTIFICADOR IDENTIFICADOR_REGISTRO"),
        QStringLiteral("       , C.ID_ENTIDADE"),
        QStringLiteral("       , COALESCE(TO_CHAR(C.CODIGO_RETENCAO, 'FM0000'),"),
        QStringLiteral("                  CASE EN.TIPO_ENTIDADE WHEN 'J' THEN '1708' ELSE '0561' END) CODIGO_RECEITA"),
    };
    // The thirteen INSS columns are constant zeros that hold their place in the UNION ALL.
    sql << sourceAmounts(
        noMesDaRetencao(QStringLiteral("C.BASE")), [](int) { return QStringLiteral("0"); },
        noMesDaRetencao(QStringLiteral("C.IMPOSTO")));
    // Each row of NOTAS is split in two: one with the tax and a base of 0, one with the base and a
    // tax of 0, each under its own identifier. The tax is summed, but the base is part of the
    // GROUP BY. If an invoice has two rows with base 1000 and taxes 10 and 15, alike in date,
    // identifiers, entity and code, the base counts once as 1000 and the tax as 25. Summing the
    // base would double it.
    sql << QStringList{
        QStringLiteral("  FROM (SELECT R.IDENTIFICADOR, R.ID_ENTIDADE, R.CODIGO_RETENCAO, R.BASE"),
        QStringLiteral("             , EXTRACT(MONTH FROM R.DATABASE_RETENCAO) MES, SUM(R.IMPOSTO) IMPOSTO"),
        QStringLiteral(
            "          FROM (SELECT N.SEQUENCIAL_NOTA_ENTRADA, N.DATABASE_RETENCAO, N.ID_ENTIDADE, N.CODIGO_RETENCAO"),
        QStringLiteral(
            "                     , N.IMPOSTO_CREDITADO IMPOSTO, 0 BASE, N.IDENTIF_IMPOSTO_RETIDO_DIRF IDENTIFICADOR"),
        QStringLiteral("                  FROM NOTAS N"),
        QStringLiteral("                 WHERE N.IMPOSTO_CREDITADO > 0"),
        QStringLiteral("                UNION ALL"),
        QStringLiteral(
            "                SELECT N.SEQUENCIAL_NOTA_ENTRADA, N.DATABASE_RETENCAO, N.ID_ENTIDADE, N.CODIGO_RETENCAO"),
        QStringLiteral(
            "                     , 0 IMPOSTO, N.BASE_CALCULO BASE, N.IDENTIF_REND_TRIBUTAVEL_DIRF IDENTIFICADOR"),
        QStringLiteral("                  FROM NOTAS N"),
        QStringLiteral("                 WHERE N.BASE_CALCULO > 0) R"),
        QStringLiteral("         GROUP BY R.SEQUENCIAL_NOTA_ENTRADA, R.DATABASE_RETENCAO, R.BASE, R.IDENTIFICADOR,"),
        QStringLiteral("                  R.ID_ENTIDADE, R.CODIGO_RETENCAO) C"),
        QStringLiteral("  LEFT JOIN TALVO_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = C.ID_ENTIDADE"),
    };
    return sql;
}

// The view's rows of the year that the supplier-invoice source reads: key-2
// companies, the entity and tax-type filters, the year rule, and suppliers
// with at least one DIRF-relevant invoice of the year.
// `outrasColunas` adds columns of the view to the rows.
QStringList invoicesOfYear(const QString &outrasColunas = {})
{
    // The text is only the WITH clause and ends at its closing parenthesis, so a SELECT on NOTAS
    // has to follow. `outrasColunas` lands directly behind the last column and must begin with a
    // comma. The year rule is applied twice: to the view's row with suffix V, and with suffix F to
    // the invoices that qualify the supplier. The second use needs only one matching invoice,
    // which may be a different one from the row being selected.
    return {
        QStringLiteral("WITH NOTAS AS ("),
        QStringLiteral("SELECT V.SEQUENCIAL_NOTA_ENTRADA, V.DATABASE_RETENCAO, V.ID_ENTIDADE, V.CODIGO_RETENCAO,"),
        QStringLiteral("       V.CODIGO_TIPO_IMPOSTO, V.IMPOSTO_CREDITADO, V.BASE_CALCULO,"),
        QStringLiteral("       V.IDENTIF_IMPOSTO_RETIDO_DIRF, V.IDENTIF_REND_TRIBUTAVEL_DIRF%1").arg(outrasColunas),
        QStringLiteral("  FROM TALVO_FIS.V_RELACAO_DIRF V"),
        QStringLiteral(" WHERE V.CODIGO_EMPRESA IN %1").arg(companiesOfKey2),
        QStringLiteral("   AND %1").arg(entityFilter.arg(QStringLiteral("V.ID_ENTIDADE"))),
        QStringLiteral("   AND %1").arg(taxTypeFilter.arg(QStringLiteral("V.CODIGO_TIPO_IMPOSTO"))),
        QStringLiteral("   AND %1")
            .arg(yearRule({.dateBasis = QStringLiteral("V.DATA_BASE_DIRF"),
                           .paysByTitle = QStringLiteral("V.GERA_TITULO_PAGAR"),
                           .bookDate = QStringLiteral("V.DATA_LIVRO"),
                           .issueDate = QStringLiteral("V.DATA_EMISSAO"),
                           .invoice = QStringLiteral("V.SEQUENCIAL_NOTA_ENTRADA"),
                           .company = QStringLiteral("V.CODIGO_EMPRESA"),
                           .taxType = QStringLiteral("V.CODIGO_TIPO_IMPOSTO"),
                           .aliasSuffix = QStringLiteral("V")})),
        // The month comes from the retention date: a tax paid through titles
        // settled in two years belongs to the year of that date alone.
        QStringLiteral("   AND EXTRACT(YEAR FROM V.DATABASE_RETENCAO) = :ANO_BASE"),
        QStringLiteral("   AND V.CODIGO_FORNECEDOR IN ("),
        QStringLiteral("       SELECT NE.CODIGO_FORNECEDOR"),
        QStringLiteral("         FROM TALVO_MAT.NOTA_ENTRADA NE"),
        QStringLiteral(
            "         JOIN TALVO_MAT.TRIBUTACAO_ENTRADA TE ON TE.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA"),
        QStringLiteral("         JOIN TALVO_FIS.TIPO_IMPOSTO TI ON TI.CODIGO_TIPO_IMPOSTO = TE.CODIGO_TIPO_IMPOSTO"),
        QStringLiteral(
            "         JOIN TALVO_FIS.TIPO_RETENCAO_IRRF TR ON TR.ID_TIPO_RETENCAO_IRRF = TE.ID_TIPO_RETENCAO_IRRF"),
        QStringLiteral("        WHERE NE.CODIGO_EMPRESA IN %1").arg(companiesOfKey2),
        QStringLiteral("          AND TI.INCLUIR_DIRF = 1"),
        QStringLiteral("          AND %1").arg(taxTypeFilter.arg(QStringLiteral("TI.CODIGO_TIPO_IMPOSTO"))),
        QStringLiteral("          AND %1)")
            .arg(yearRule({.dateBasis = QStringLiteral("TR.DATA_BASE_DIRF"),
                           .paysByTitle = QStringLiteral("TI.GERA_TITULO_PAGAR"),
                           .bookDate = QStringLiteral("NE.DATA_LIVRO"),
                           .issueDate = QStringLiteral("NE.DATA_EMISSAO"),
                           .invoice = QStringLiteral("NE.SEQUENCIAL_NOTA_ENTRADA"),
                           .company = QStringLiteral("NE.CODIGO_EMPRESA"),
                           .taxType = QStringLiteral("TE.CODIGO_TIPO_IMPOSTO"),
                           .aliasSuffix = QStringLiteral("F")})),
        QStringLiteral(")"),
    };
}

} // namespace

// CPF/CNPJ cleaning: no "/", "." or "-", cut to `tamanho` characters.
QString limpaDocumento(const QString &expressao, const QString &tamanho)
{
    // Both arguments are pieces of SQL, not values: `expressao` may be a column or a parameter,
    // and `tamanho` a number or a whole CASE. For length 11, '123.456.789-09' becomes
    // '12345678909'.
    return QStringLiteral("SUBSTR(REPLACE(REPLACE(REPLACE(%1, '/', ''), '.', ''), '-', ''), 1, %2)")
        .arg(expressao, tamanho);
}

// Phone cleaning: no "(", ")", "-" or blank, then trimmed.
QString limpaFone(const QString &expressao)
{
    // '(11) 98765-4321' becomes '11987654321'. Slashes and dots stay; numeroFone() removes them
    // itself, whereas dddFone() expects a phone that has already been cleaned.
    return QStringLiteral("TRIM(REPLACE(REPLACE(REPLACE(REPLACE(%1, '(', ''), ')', ''), '-', ''), ' ', ''))")
        .arg(expressao);
}

// The number after the area code: without "/", "." and "-" and without
// leading zeros, 10 or 11 characters are an area code followed by an 8- or
// 9-digit number, all of which is kept; other lengths keep the 8 characters
// from `inicio` on.
QString numeroFone(const QString &p, int inicio)
{
    // The expression is copied into the CASE several times, so `p` should be short; callers pass a
    // column that a subquery has already cleaned.
    const QString semSinais = QStringLiteral("REPLACE(REPLACE(REPLACE(%1, '/', ''), '.', ''), '-', '')").arg(p);
    // '011987654321' loses its leading zero, has 11 characters left and gives '987654321';
    // '1133334444' gives '33334444'. An 8-digit '33334444' takes the ELSE branch, and with
    // `inicio` 1 it is kept whole.
    return QStringLiteral("CASE WHEN LENGTH(LTRIM(%1, '0')) IN (10, 11) THEN SUBSTR(LTRIM(%1, '0'), 3) "
                          "ELSE SUBSTR(%1, %2, 8) END")
        .arg(semSinais)
        .arg(inicio);
}

QString dddFone(const QString &p)
{
    // Up to 8 characters there is no area code and the result is null. With 10, the first two are
    // taken: '1133334444' gives '11'. For other lengths, everything before the last 8 characters
    // loses its leading zeros and is cut to two: '011987654321' leaves '0119', then '119', then
    // '11'. The cut also removes the first digit of a 9-digit number.
    return QStringLiteral("CASE WHEN LENGTH(%1) > 8 THEN"
                          " SUBSTR(CASE WHEN LENGTH(%1) = 10 THEN SUBSTR(%1, 1, 2)"
                          " ELSE LTRIM(SUBSTR(%1, 1, LENGTH(%1) - 8), '0') END, 1, 2) END")
        .arg(p);
}

QStringList dirf()
{
    // The receipt number is given only for an indicator other than 'N'; a null indicator also
    // leaves it out, since the comparison is then not true. The years are cut to four characters,
    // which fits the limit that the field table sets on them.
    return {
        QStringLiteral("SELECT 'DIRF' identificador_registro,"),
        QStringLiteral("       SUBSTR(:ano_referencia, 1, 4) ano_referencia,"),
        QStringLiteral("       SUBSTR(:ano_base, 1, 4) ano_calendario,"),
        QStringLiteral("       :indicador_retificadora indicador_retificadora,"),
        QStringLiteral("       CASE WHEN :indicador_retificadora <> 'N' THEN :numero_recibo END numero_recibo,"),
        QStringLiteral("       :identificador_estrutura identificador_estrutura"),
        QStringLiteral("  FROM DUAL"),
    };
}

QStringList respo()
{
    // The inner query cleans the phone and fax once, so that the long split expressions work on
    // short names. The left join keeps a responsible person without an entity, who then has a name
    // but no CPF, phone or e-mail. The company code is passed outwards only for the ordering,
    // which decides between rows when the same employee code exists in several companies.
    return {
        QStringLiteral("SELECT 'RESPO' identificador_registro,"),
        QStringLiteral("       R.cpf,"),
        QStringLiteral("       R.nome,"),
        QStringLiteral("       %1 ddd,").arg(dddFone(QStringLiteral("R.fone"))),
        QStringLiteral("       %1 telefone,").arg(numeroFone(QStringLiteral("R.fone"), 3)),
        QStringLiteral("       ' ' ramal,"),
        QStringLiteral("       %1 fax,").arg(numeroFone(QStringLiteral("R.fax"), 1)),
        QStringLiteral("       R.correio_eletronico"),
        QStringLiteral("  FROM (SELECT %1 cpf,")
            .arg(limpaDocumento(QStringLiteral("E.CPF_CNPJ"), QStringLiteral("11"))),
        QStringLiteral("               SUBSTR(F.NOME, 1, 60) nome,"),
        QStringLiteral("               %1 fone,").arg(limpaFone(QStringLiteral("E.FONE"))),
        QStringLiteral("               %1 fax,").arg(limpaFone(QStringLiteral("E.FAX"))),
        QStringLiteral("               SUBSTR(E.E_MAIL, 1, 50) correio_eletronico,"),
        QStringLiteral("               F.CODIGO_EMPRESA"),
        QStringLiteral("          FROM TALVO_RH.FUNCIONARIO F"),
        QStringLiteral("          LEFT JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE"),
        QStringLiteral("         WHERE F.CODIGO_FUNCIONARIO = :CODIGO_RESPONSAVEL"),
        QStringLiteral("           AND F.CODIGO_EMPRESA IN %1) R").arg(companiesOfKey2),
        headCompanyFirst(QStringLiteral("R.CODIGO_EMPRESA")),
    };
}

QStringList decpj()
{
    // Makes one yes/no column named like its parameter, with null read as 'N'. The text ends in a
    // comma, so it can never be the last column of the list.
    auto sn = [](const char *nome) { return QStringLiteral("       COALESCE(:%1, 'N') %1,").arg(latin(nome)); };
    // The select gives one row for each key-2 company, though the entered values are the same in
    // all of them; only the CNPJ and the name differ. The event date is left null while the
    // special situation is 'N' or null, even if a date was bound.
    return {
        QStringLiteral("SELECT 'DECPJ' IDENTIFICADOR_REGISTRO,"),
        QStringLiteral("       %1 CNPJ,").arg(limpaDocumento(QStringLiteral("E.CGC"), QStringLiteral("14"))),
        QStringLiteral("       SUBSTR(E.RAZAO_SOCIAL, 1, 150) NOME_EMPRESARIAL,"),
        QStringLiteral("       COALESCE(CAST(:NATUREZA_DECLARANTE AS INTEGER), 0) NATUREZA_DECLARANTE,"),
        QStringLiteral("       %1 CPF_RESPONSAVEL,")
            .arg(limpaDocumento(QStringLiteral(":CPF_RESPONSAVEL"), QStringLiteral("11"))),
        sn("SOCIO_OSTENSIVO"),
        sn("DEPOSITARIO_CREDITO"),
        sn("INSTITUICAO_ADMINISTRADORA"),
        sn("RENDIMENTOS_RESIDENTES"),
        sn("PLANO_PRIVADO_ASSISTENCIA"),
        sn("ENTIDADE_DETEM_MAIORIA_CAPITAL"),
        sn("FUNDACAO_PUBLICA_DIREITO"),
        sn("SITUACAO_ESPECIAL"),
        // AAAAMMDD, not the table's DDMMYYYY: the layout's rule for every date field.
        QStringLiteral("       CASE WHEN COALESCE(:SITUACAO_ESPECIAL, 'N') <> 'N'"),
        QStringLiteral("            THEN TO_CHAR(CAST(:DATA_EVENTO AS DATE), 'YYYYMMDD') END DATA_EVENTO"),
        QStringLiteral("  FROM TALVO_FIS.EMPRESA E"),
        QStringLiteral(" WHERE E.CODIGO_EMPRESA IN %1").arg(companiesOfKey2),
        declarantOrder,
    };
}

QStringList decpf()
{
    // Has the same trailing comma as in decpj(), so another column must follow each use.
    auto sn = [](const char *nome) { return QStringLiteral("       COALESCE(:%1, 'N') %1,").arg(latin(nome)); };
    // Several columns depend on the special situation. While it is 'N' or null, the event date and
    // event type are null and the declarant counts as not deceased, whatever was bound. Otherwise
    // a missing event type becomes 1. For the estate, the value 9, which the declaration uses for
    // no choice, becomes null, while a null parameter becomes 0.
    return {
        QStringLiteral("SELECT 'DECPF' IDENTIFICADOR_REGISTRO,"),
        QStringLiteral("       %1 CPF,").arg(limpaDocumento(QStringLiteral("E.CGC"), QStringLiteral("11"))),
        // 60, not the table's 150: the layout's NOME of DECPF is alphanumeric of 60.
        QStringLiteral("       SUBSTR(E.RAZAO_SOCIAL, 1, 60) NOME,"),
        sn("DECLARANTE_RENDIMENTOS"),
        sn("TITULAR_SERVICOS"),
        sn("PLANO_PRIVADO_ASSISTENCIA"),
        sn("SOCIO_OSTENSIVO"),
        sn("SITUACAO_ESPECIAL"),
        // AAAAMMDD, not the table's DDMMYYYY: the layout's rule for every date field.
        QStringLiteral("       CASE WHEN COALESCE(:SITUACAO_ESPECIAL, 'N') <> 'N'"),
        QStringLiteral("            THEN TO_CHAR(CAST(:DATA_EVENTO AS DATE), 'YYYYMMDD') END DATA_EVENTO,"),
        QStringLiteral("       CASE WHEN COALESCE(:SITUACAO_ESPECIAL, 'N') <> 'N'"),
        QStringLiteral("            THEN COALESCE(CAST(:TIPO_EVENTO AS INTEGER), 1) END TIPO_EVENTO,"),
        QStringLiteral("       CASE WHEN COALESCE(:SITUACAO_ESPECIAL, 'N') = 'N' THEN 'N'"),
        QStringLiteral("            ELSE COALESCE(:DECLARANTE_FALECIDO, 'N') END DECLARANTE_FALECIDO,"),
        // AAAAMMDD, not the table's DDMMYYYY: the layout's rule for every date field.
        QStringLiteral("       CASE WHEN COALESCE(:DECLARANTE_FALECIDO, 'N') <> 'N'"),
        QStringLiteral("            THEN TO_CHAR(CAST(:DATA_OBITO AS DATE), 'YYYYMMDD') END DATA_OBITO,"),
        QStringLiteral("       CASE WHEN CAST(:SITUACAO_ESPOLIO AS INTEGER) = 9 THEN NULL"),
        QStringLiteral("            ELSE COALESCE(CAST(:SITUACAO_ESPOLIO AS INTEGER), 0) END SITUACAO_ESPOLIO,"),
        QStringLiteral("       %1 CPF_INVENTARIANTE,")
            .arg(limpaDocumento(QStringLiteral(":CPF_INVENTARIANTE"), QStringLiteral("11"))),
        // 60, not the table's 150: the layout's NOME_INVENTARIANTE is alphanumeric of 60.
        QStringLiteral("       SUBSTR(:NOME_INVENTARIANTE, 1, 60) NOME_INVENTARIANTE"),
        QStringLiteral("  FROM TALVO_FIS.EMPRESA E"),
        QStringLiteral(" WHERE E.CODIGO_EMPRESA IN %1").arg(companiesOfKey2),
        declarantOrder,
    };
}

QStringList idrec()
{
    // The key is a parameter here, unlike the fixed keys 2 and 10, so the caller decides which
    // list of codes is read. Padding to four digits gives the same form as CODIGO_RECEITA in
    // valores(), so 588 appears as '0588', and it makes the text order equal to the numeric order.
    return {
        QStringLiteral("SELECT 'IDREC' IDENTIFICADOR_REGISTRO, TO_CHAR(NUMERO, 'FM0000') CODIGO_RECEITA"),
        QStringLiteral("  FROM TALVO.CLAUSULA_IN"),
        QStringLiteral(" WHERE CHAVE = :CHAVE"),
        QStringLiteral(" GROUP BY NUMERO"),
        QStringLiteral(" ORDER BY 2"),
    };
}

// The beneficiaries are the entities of the key-2 companies' employees and of
// all suppliers. Employees with payroll postings and self-employed suppliers
// with payments are beneficiaries too, but always already among these: the
// first are key-2 employees, the second suppliers (one without an entity has
// no type and falls to the type filter). Reading their postings would only
// cost a scan and a sort of the year's postings.
QStringList beneficiarios()
{
    // Key 10 holds entity ids, not companies. It must be filled before this statement runs; with
    // no rows under it the result is empty.
    const QString entidadesChave10 =
        QStringLiteral("(SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 10 GROUP BY NUMERO)");
    // One statement serves both person types: :TIPO_ENTIDADE picks the record name, the document
    // length (11 or 14), the name length (60 or 150) and the rows. UNION, unlike UNION ALL,
    // removes duplicates, so a person who is both an employee and a supplier under the same entity
    // appears once. The accent function is applied before the name is cut, so the length limit
    // holds for the final text.
    return {
        QStringLiteral("SELECT CASE :TIPO_ENTIDADE WHEN 'F' THEN 'BPFDEC' ELSE 'BPJDEC' END IDENTIFICADOR_REGISTRO,"),
        QStringLiteral("       %1 CPF_CNPJ,")
            .arg(limpaDocumento(QStringLiteral("TRIM(B.CPF_CNPJ)"),
                                QStringLiteral("CASE :TIPO_ENTIDADE WHEN 'F' THEN 11 ELSE 14 END"))),
        QString::fromUtf8("       SUBSTR(REPLACE(TALVO.TIRA_ACENTO(B.NOME), '\u00B4', ''), 1,"),
        QStringLiteral("              CASE :TIPO_ENTIDADE WHEN 'F' THEN 60 ELSE 150 END) NOME,"),
        QStringLiteral("       ' ' DATA_LAUDO,"),
        QStringLiteral("       'N' IDENTIFICACAO_ALIMENTANDO,"),
        QStringLiteral("       'N' IDENTIFICACAO_PREVIDENCIA,"),
        QStringLiteral("       B.ID_ENTIDADE"),
        QStringLiteral("  FROM (SELECT E.CPF_CNPJ, E.NOME, E.ID_ENTIDADE, E.TIPO_ENTIDADE"),
        QStringLiteral("          FROM TALVO_RH.FUNCIONARIO F"),
        QStringLiteral("          JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE"),
        QStringLiteral("         WHERE F.CODIGO_EMPRESA IN %1").arg(companiesOfKey2),
        QStringLiteral("        UNION"),
        QStringLiteral("        SELECT E.CPF_CNPJ, E.NOME, E.ID_ENTIDADE, E.TIPO_ENTIDADE"),
        QStringLiteral("          FROM TALVO_MAT.FORNECEDOR FO"),
        QStringLiteral("          JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = FO.ID_ENTIDADE) B"),
        QStringLiteral(" WHERE B.TIPO_ENTIDADE = :TIPO_ENTIDADE"),
        QStringLiteral("   AND B.ID_ENTIDADE IN %1").arg(entidadesChave10),
        QStringLiteral(" ORDER BY B.CPF_CNPJ"),
    };
}

QStringList valores()
{
    // The V in the mask multiplies by 100 and writes no decimal separator, so 1234.5 becomes
    // '123450'. A zero or null sum becomes a single blank instead of a row of zeros.
    auto formata = [](const QString &soma) {
        return QStringLiteral("CASE WHEN COALESCE(%1, 0) = 0 THEN ' ' ELSE TO_CHAR(%1, 'FM9999999999990V00') END")
            .arg(soma);
    };
    // The WITH clause has to open the statement, although only the invoice source further down
    // reads from NOTAS.
    QStringList sql = invoicesOfYear();
    sql << QStringLiteral("SELECT V.IDENTIFICADOR_REGISTRO");
    // This loop counts from 0 to 11 and handles the 13th salary separately below; the loops over
    // the sources count from 1 to 13.
    for (int m = 0; m < 12; ++m)
        sql << QStringLiteral("     , %1 %2")
                   .arg(formata(QStringLiteral("V.") + latin(monthColumns[m])), latin(monthColumns[m]));
    sql << QStringLiteral("     , %1 DEC_TERCEIRO").arg(formata(QStringLiteral("V.DEC_TERCEIRO")));
    sql << QStringLiteral("     , V.ID_ENTIDADE, V.CODIGO_RECEITA");
    sql << QStringLiteral("  FROM (SELECT F.IDENTIFICADOR_REGISTRO, F.ID_ENTIDADE, F.CODIGO_RECEITA");
    // Folds the thirty-nine source columns into thirteen. The identifier selects the family: for
    // an RTPO row JANEIRO is the sum of JAN_VALOR_INSS, for an RTIRF row the sum of
    // JAN_VALOR_IRRF. The aliases given here are the names that the outer select formats.
    for (int m = 1; m <= 13; ++m) {
        const QString prefixo = m == 13 ? latin("DEC") : latin(monthAbbreviations[m - 1]);
        sql << QStringLiteral("             , CASE F.IDENTIFICADOR_REGISTRO WHEN 'RTRT' THEN SUM(F.%1_RENDIMENTOS)"
                              " WHEN 'RTPO' THEN SUM(F.%1_VALOR_INSS) WHEN 'RTIRF' THEN SUM(F.%1_VALOR_IRRF) END %2")
                   .arg(prefixo, m == 13 ? latin("DEC_TERCEIRO") : latin(monthColumns[m - 1]));
    }
    // The sources are joined with UNION ALL because two equal rows are two separate amounts; UNION
    // would merge them and lower the sums. The column names of the whole set come from the first
    // source, so payrollSource() must keep the names used outside.
    sql << QStringLiteral("          FROM (");
    sql << payrollSource();
    sql << QStringLiteral("                UNION ALL");
    sql << freelancerSource();
    sql << QStringLiteral("                UNION ALL");
    sql << invoiceSource();
    sql << QStringLiteral("               ) F");
    // Removes the postings that fit no record, which the sources leave with a null identifier.
    sql << QStringLiteral("         WHERE F.IDENTIFICADOR_REGISTRO IS NOT NULL");
    // Collects one test for each of the 3 x 13 amount columns. Joined by OR, they keep a source
    // row as soon as a single amount is positive, so a group made only of zero rows yields no
    // record.
    QStringList positivos;
    for (const char *familia : {"RENDIMENTOS", "VALOR_INSS", "VALOR_IRRF"}) {
        for (int m = 1; m <= 13; ++m)
            positivos << QStringLiteral("F.%1_%2 > 0")
                             .arg(m == 13 ? latin("DEC") : latin(monthAbbreviations[m - 1]), latin(familia));
    }
    sql << QStringLiteral("           AND (%1)").arg(positivos.join(QStringLiteral(" OR ")));
    // Amounts of one entity under the same code and identifier are added together even when they
    // come from different sources, such as payroll process 7 and self-employed payments, both
    // under '0588'.
    sql << QStringLiteral("         GROUP BY F.IDENTIFICADOR_REGISTRO, F.ID_ENTIDADE, F.CODIGO_RECEITA) V");
    // The code is compared as text and needs its leading zero: '0588' matches, '588' does not. A
    // null parameter or '0' returns all codes.
    sql << QStringLiteral(" WHERE (COALESCE(:CODIGO_RECEITA, '0') = '0' OR V.CODIGO_RECEITA = :CODIGO_RECEITA)");
    // One beneficiary's value records go in the order RTRT, RTPO, RTIRF.
    sql << QStringLiteral(
        " ORDER BY V.ID_ENTIDADE, V.CODIGO_RECEITA,"
        " CASE V.IDENTIFICADOR_REGISTRO WHEN 'RTRT' THEN 1 WHEN 'RTPO' THEN 2 WHEN 'RTIRF' THEN 3 ELSE 4 END,"
        " V.IDENTIFICADOR_REGISTRO");
    return sql;
}

QStringList fornecedoresSemEntidade()
{
    // The supplier's code, name and document are added to NOTAS only here, since valores() has no
    // use for them.
    QStringList sql = invoicesOfYear(QStringLiteral(", V.CODIGO_FORNECEDOR, V.RAZAO_SOCIAL, V.CGC"));
    // The condition repeats the two halves of the invoice source, a positive tax or a positive
    // base with its identifier present, so it finds the suppliers whose amounts would count but
    // have no entity to be reported under. A change to those halves belongs here too. DISTINCT
    // reduces many invoices to one row per supplier. With an entity filter set the result is
    // empty, because that filter already drops rows without an entity.
    sql << QStringList{
        QStringLiteral("SELECT DISTINCT N.CODIGO_FORNECEDOR, N.RAZAO_SOCIAL, N.CGC"),
        QStringLiteral("  FROM NOTAS N"),
        QStringLiteral(" WHERE N.ID_ENTIDADE IS NULL"),
        QStringLiteral("   AND ((N.IMPOSTO_CREDITADO > 0 AND N.IDENTIF_IMPOSTO_RETIDO_DIRF IS NOT NULL)"),
        QStringLiteral("        OR (N.BASE_CALCULO > 0 AND N.IDENTIF_REND_TRIBUTAVEL_DIRF IS NOT NULL))"),
        QStringLiteral(" ORDER BY N.CODIGO_FORNECEDOR"),
    };
    return sql;
}

} // namespace sql

} // namespace dirf
