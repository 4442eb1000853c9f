/*
 * Turns one declaration into the DIRF text file: the opening records, then for each revenue code
 * its beneficiaries with their value rows, then the closing line. Pr_GerarArquivo sets the order
 * of calls, and each Pr_Grava method reads an open statement and sends its row to the shared
 * m_spool. Records are held back until the declarant's checks pass, then go to a temporary file
 * that replaces the target at the end. Pr_CarregaClausulaIn must run before Pr_GravaIDREC, because
 * it stores the scratch keys, indexes the value rows and leaves m_qValores open for
 * gravaBeneficiarios.
 */
#include "tf_geraarquivodirf.h"

#include <dirf/abandon.h>
#include <dirf/ansitextfile.h>
#include <dirf/declarationchecks.h>
#include <dirf/declarationfields.h>
#include <dirf/geraarquivodirfsql.h>
#include <dirf/gravalinhaquery.h>
#include <dirf/replacementfile.h>
#include <frame/rotinas.h>

#include <base/error.h>
#include <base/finally.h>
#include <db/query.h>
#include <ui/messageservice.h>

namespace dirf {

namespace {

const QString separator = QStringLiteral("|");
constexpr int separatorKind = 9;

db::Query *newStatement(QObject *dono, const char *nome, const QStringList &sql)
{
    auto *query = new db::Query(QStringLiteral("Data_Base"), dono);
    query->setObjectName(QString::fromLatin1(nome));
    query->setSql(sql);
    return query;
}

// A failed check: its message, then the run ends without a further one.
[[noreturn]] void checkFailed(const QString &message)
{
    abandon(ui::MessageKind::Error, message);
}

QString textOf(const db::Query &query, const char *coluna)
{
    return query.fieldByName(QString::fromLatin1(coluna)).asString();
}

// Surrounding blanks are accepted, but the rest must parse as a whole: " 0561 " gives 561, while
// an empty text or "1,5" throws. Leading zeros are lost, so "0561" and "561" become the same
// number.
double numberOf(const QString &valor)
{
    bool ok = false;
    const double resultado = valor.trimmed().toDouble(&ok);
    if (!ok)
        throw talvo::Error(QStringLiteral("'%1' is not a valid floating point value").arg(valor));
    return resultado;
}

} // namespace

// Q_BPFDEC_BPJDEC and Q_BPJDEC share one SQL text but are separate statements, so the results for
// kinds F and J can both stay open while the revenue codes are walked.
TF_GeraArquivoDirf::TF_GeraArquivoDirf(DirfDeclaration declaration, QWidget *owner)
    : ui::Form(owner), m_declaration(std::move(declaration)), m_qDirf(newStatement(this, "Q_DIRF", sql::dirf())),
      m_qRespo(newStatement(this, "Q_RESPO", sql::respo())), m_qDecpj(newStatement(this, "Q_DECPJ", sql::decpj())),
      m_qDecpf(newStatement(this, "Q_DECPF", sql::decpf())), m_qIdrec(newStatement(this, "Q_IDREC", sql::idrec())),
      m_qBeneficiarios(newStatement(this, "Q_BPFDEC_BPJDEC", sql::beneficiarios())),
      m_qBeneficiariosPJ(newStatement(this, "Q_BPJDEC", sql::beneficiarios())),
      m_qValores(newStatement(this, "Q_RTRT_RTPO_RTIRF", sql::valores()))
{
    setObjectName(QStringLiteral("F_GeraArquivoDirf"));
    setWindowTitle(QStringLiteral("F_GeraArquivoDirf"));
}

TF_GeraArquivoDirf::~TF_GeraArquivoDirf() = default;

void TF_GeraArquivoDirf::Pr_GerarArquivo()
{
    try {
        // Runs before the spool and the temporary file exist, so a supplier without an entity ends
        // the run with nothing to undo.
        verificaFornecedoresSemEntidade();
        m_spool = std::make_unique<AnsiTextFile>();
        // Written under a temporary name and put in place only when whole:
        // a failed run leaves the target as it was.
        ReplacementFile destino(m_declaration.Caminho_Arquivo);
        // Closes the file however the run ends.
        const auto fecha = talvo::finally([this] { m_spool.reset(); });
        // No file exists while a check's message waits: the records go to
        // the file once the declarant's checks have passed.
        m_spool->hold();
        Pr_GravaDIRF();
        Pr_GravaRESPO();
        if (m_declaration.isNaturalPerson())
            Pr_GravaDECPF();
        else
            Pr_GravaDECPJ();
        m_spool->rewrite(destino.createTemporary(),
                         [&destino](const QString &acao, int erro) { return destino.failureMessage(acao, erro); });
        // Both keys are emptied before Pr_CarregaClausulaIn refills them, otherwise rows left by
        // an earlier run would mix with this one's. Entities go under 10 and revenue codes under
        // 20.
        frame::LimpaClausulaIn(10);
        frame::LimpaClausulaIn(20);
        Pr_CarregaClausulaIn();
        Pr_GravaIDREC();
        m_spool->writeLine(QStringLiteral("FIMDIRF|"));
        // The spool must be closed before the temporary file takes the target's place, so that the
        // closing line is in it too.
        m_spool->close();
        destino.putInPlace();
        ui::showMessage(ui::MessageKind::Information, QStringLiteral("Processamento Concluído!"),
                        ui::MessageButton::Ok);
    } catch (...) {
        ui::showMessage(ui::MessageKind::Error, QStringLiteral("Erro ao tentar gerar o arquivo!"),
                        ui::MessageButton::Ok);
        throw;
    }
}

void TF_GeraArquivoDirf::verificaFornecedoresSemEntidade()
{
    db::Query q(QStringLiteral("Data_Base"));
    q.setSql(sql::fornecedoresSemEntidade());
    bindDeclaration(q, m_declaration);
    q.open();
    if (q.eof())
        return;
    QStringList linhas{QStringLiteral("Atenção! Os Fornecedores abaixo têm Impostos Retidos no Ano Calendário %1 "
                                      "e não têm Entidade informada no cadastro:")
                           .arg(qint64(m_declaration.Ano_base))};
    // Gathers every supplier found into one message instead of stopping at the first. The three
    // texts go through a single arg call, so a "%1" inside a supplier's name is not replaced.
    for (; !q.eof(); q.next())
        linhas << QStringLiteral("(%1) - %2 - CNPJ/CPF: %3")
                      .arg(textOf(q, "CODIGO_FORNECEDOR"), textOf(q, "RAZAO_SOCIAL"), textOf(q, "CGC"));
    linhas << QStringLiteral("Por favor, complete o cadastro desses Fornecedores para continuar!");
    checkFailed(linhas.join(u'\n'));
}

// The checks read the statement's result, not m_declaration, so they test the very row that is
// then written. A receipt is demanded only when indicador_retificadora is "S".
void TF_GeraArquivoDirf::Pr_GravaDIRF()
{
    db::Query &q = *m_qDirf;
    q.close();
    bindDeclaration(q, m_declaration);
    q.open();
    // A receipt of blanks is written as none, as the writer trims it.
    if (textOf(q, "indicador_retificadora") == u"S" && trimBlanks(textOf(q, "numero_recibo")).isEmpty())
        checkFailed(QStringLiteral("Atenção! O Campo \"Recibo\" não foi Informado!"));
    if (textOf(q, "identificador_estrutura").isEmpty())
        checkFailed(QStringLiteral("Atenção! O Identificador de estrutura do leiaute Não foi Informado!"));
    GravaLinhaQuery(q, 6, separator, *m_spool, separatorKind);
}

void TF_GeraArquivoDirf::Pr_GravaRESPO()
{
    db::Query &q = *m_qRespo;
    q.close();
    bindDeclaration(q, m_declaration);
    q.open();
    const QString nome = textOf(q, "nome");
    if (textOf(q, "cpf").isEmpty())
        checkFailed(QStringLiteral("Atenção! O CPF do Responsável \"%1\" Não foi Informado!").arg(nome));
    if (const std::optional<QString> phone = responsiblePhoneMissing(nome, textOf(q, "ddd"), textOf(q, "telefone")))
        checkFailed(*phone);
    GravaLinhaQuery(q, 8, separator, *m_spool, separatorKind);
}

void TF_GeraArquivoDirf::Pr_GravaDECPJ()
{
    db::Query &q = *m_qDecpj;
    q.close();
    bindDeclaration(q, m_declaration);
    q.open();
    if (trimBlanks(textOf(q, "CPF_RESPONSAVEL")).isEmpty())
        checkFailed(responsibleCpfMissingMessage());
    // Only the refusal's message is used here; its field serves the form, which can focus a
    // control.
    if (const std::optional<Refusal> natureza =
            natureRefusal(textOf(q, "ENTIDADE_DETEM_MAIORIA_CAPITAL"), textOf(q, "FUNDACAO_PUBLICA_DIREITO"),
                          q.fieldByName(QStringLiteral("NATUREZA_DECLARANTE")).asInteger()))
        checkFailed(natureza->message);
    GravaLinhaQuery(q, 14, separator, *m_spool, separatorKind);
}

void TF_GeraArquivoDirf::Pr_GravaDECPF()
{
    db::Query &q = *m_qDecpf;
    q.close();
    bindDeclaration(q, m_declaration);
    q.open();
    GravaLinhaQuery(q, 15, separator, *m_spool, separatorKind);
}

void TF_GeraArquivoDirf::abreValores(double idEntidade, const QString &codigoReceita)
{
    db::Query &q = *m_qValores;
    q.close();
    bindDeclaration(q, m_declaration);
    // Set after bindDeclaration, so these two values stand even if it binds the same names.
    q.param(QStringLiteral("ID_ENTIDADE")).setFloat(idEntidade);
    q.param(QStringLiteral("CODIGO_RECEITA")).setText(codigoReceita);
    q.open();
}

void TF_GeraArquivoDirf::Pr_CarregaClausulaIn()
{
    // Row numbers from an earlier opening of m_qValores would point at wrong rows, so both indexes
    // start empty.
    m_pares.clear();
    m_linhasValores.clear();
    abreValores(m_declaration.Id_Entidade, QStringLiteral("0"));
    db::Query &q = *m_qValores;
    // One row per value row under each key, sent together; a code that is no
    // number ends the run with the rows before it (and its entity) stored.
    QList<double> entidades;
    QList<double> codigos;
    const auto grava = [&] {
        frame::InsereClausulaInNumeros(10, entidades);
        frame::InsereClausulaInNumeros(20, codigos);
    };
    for (; !q.eof(); q.next()) {
        const double idEntidade = q.fieldByName(QStringLiteral("ID_ENTIDADE")).asFloat();
        // Added before the code is parsed: if the third row's code is no number, three entities
        // and two codes are stored before the error goes on.
        entidades << idEntidade;
        double codigoReceita = 0;
        try {
            codigoReceita = numberOf(textOf(q, "CODIGO_RECEITA"));
        } catch (const talvo::Error &) {
            grava();
            throw;
        }
        codigos << codigoReceita;
        m_pares.insert({idEntidade, codigoReceita});
        // Keyed by the code's text, while m_pares uses its number. If rows 4 and 5 both hold
        // entity 7 and code "0561", m_pares gets the single pair 7 and 561, and this list becomes
        // 4, 5.
        m_linhasValores[{idEntidade, textOf(q, "CODIGO_RECEITA")}] << q.recNo();
    }
    grava();
}

void TF_GeraArquivoDirf::Pr_GravaIDREC()
{
    db::Query &q = *m_qIdrec;
    q.close();
    q.param(QStringLiteral("CHAVE")).setInteger(20);
    q.open();
    // The beneficiaries of each kind are read once, at their first use, and
    // walked again for every revenue code.
    m_qBeneficiarios->close();
    m_qBeneficiariosPJ->close();
    for (; !q.eof(); q.next()) {
        // The code's record comes first, then its F beneficiaries, then its J ones; it is written
        // even when no beneficiary follows.
        GravaLinhaQuery(q, 2, separator, *m_spool, separatorKind);
        const QString codigoReceita = textOf(q, "CODIGO_RECEITA");
        Pr_GravaBPFDEC(codigoReceita);
        Pr_GravaBPJDEC(codigoReceita);
    }
}

void TF_GeraArquivoDirf::Pr_GravaBPFDEC(const QString &codigoReceita)
{
    gravaBeneficiarios(*m_qBeneficiarios, QStringLiteral("F"), 6, codigoReceita);
}

void TF_GeraArquivoDirf::Pr_GravaBPJDEC(const QString &codigoReceita)
{
    gravaBeneficiarios(*m_qBeneficiariosPJ, QStringLiteral("J"), 3, codigoReceita);
}

void TF_GeraArquivoDirf::gravaBeneficiarios(db::Query &beneficiarios, const QString &tipoEntidade, int qtdeCampos,
                                            const QString &codigoReceita)
{
    // An active statement was already read for an earlier code, so it is only rewound.
    // Pr_GravaIDREC closes both beforehand, which makes the first code of a run open them afresh.
    if (beneficiarios.isActive()) {
        beneficiarios.first();
    } else {
        beneficiarios.param(QStringLiteral("TIPO_ENTIDADE")).setText(tipoEntidade);
        beneficiarios.open();
    }
    db::Query &valores = *m_qValores;
    const double codigo = numberOf(codigoReceita);
    for (; !beneficiarios.eof(); beneficiarios.next()) {
        const double idEntidade = beneficiarios.fieldByName(QStringLiteral("ID_ENTIDADE")).asFloat();
        if (!m_pares.contains({idEntidade, codigo}))
            continue;
        // The pair matched by number, but the rows are found by text: "561" here against "0561"
        // there gives an empty list, and the beneficiary is skipped rather than written without
        // values.
        const QList<int> linhas = m_linhasValores.value({idEntidade, codigoReceita});
        if (linhas.isEmpty())
            continue;
        GravaLinhaQuery(beneficiarios, qtdeCampos, separator, *m_spool, separatorKind);
        for (const int linha : linhas) {
            // Returns to a row by the number recNo gave in Pr_CarregaClausulaIn, so m_qValores
            // must not be closed or reopened in between.
            valores.seek(linha);
            GravaLinhaQuery(valores, 14, separator, *m_spool, separatorKind);
        }
    }
}

} // namespace dirf
