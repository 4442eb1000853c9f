#pragma once

#include <dirf/dirfdeclaration.h>

#include <ui/form.h>

#include <QHash>
#include <QSet>
#include <QString>

#include <memory>
#include <utility>

namespace db {
class Query;
}

namespace dirf {

class AnsiTextFile;

/// Writes one DIRF declaration file from a declaration. A form that is
/// never shown: the DIRF form creates it for one run with the declaration
/// its user entered and calls Pr_GerarArquivo. Its statements are children
/// named after the records they produce (Q_DIRF, Q_RESPO, Q_DECPJ, Q_DECPF,
/// Q_IDREC, Q_BPFDEC_BPJDEC, Q_RTRT_RTPO_RTIRF).
class TF_GeraArquivoDirf : public ui::Form
{
    Q_OBJECT

public:
    /// Writes `declaration`. `owner` owns the generator (the DIRF form); it
    /// is never shown.
    explicit TF_GeraArquivoDirf(DirfDeclaration declaration = {}, QWidget *owner = nullptr);
    ~TF_GeraArquivoDirf() override;

    /// Writes the whole file beside Caminho_Arquivo under a temporary name,
    /// puts it in place of any file of that name once it is written and
    /// closed, then reports "Processamento Concluído!". On any failure the
    /// target stays as it was (the temporary file is removed); it reports
    /// "Erro ao tentar gerar o arquivo!" and rethrows: a failed check's
    /// talvo::SilentAbort, a talvo::IoError, a db::DatabaseError or a
    /// talvo::Error. Leaves the scratch IN-list keys 10 and 20 filled.
    void Pr_GerarArquivo();

private:
    /// Stops the run, naming them, while suppliers without an entity have
    /// amounts of the year: nothing would be written for them.
    void verificaFornecedoresSemEntidade();
    void Pr_GravaDIRF();
    void Pr_GravaRESPO();
    void Pr_GravaDECPJ();
    void Pr_GravaDECPF();
    void Pr_CarregaClausulaIn();
    void Pr_GravaIDREC();
    void Pr_GravaBPFDEC(const QString &codigoReceita);
    void Pr_GravaBPJDEC(const QString &codigoReceita);
    void gravaBeneficiarios(db::Query &beneficiarios, const QString &tipoEntidade, int qtdeCampos,
                            const QString &codigoReceita);
    void abreValores(double idEntidade, const QString &codigoReceita);

    const DirfDeclaration m_declaration;
    db::Query *m_qDirf;
    db::Query *m_qRespo;
    db::Query *m_qDecpj;
    db::Query *m_qDecpf;
    db::Query *m_qIdrec;
    db::Query *m_qBeneficiarios;
    db::Query *m_qBeneficiariosPJ; // the same statement, kept open for the other kind
    db::Query *m_qValores;
    std::unique_ptr<AnsiTextFile> m_spool;
    // The (entity, revenue code) pairs of the year's value rows: a
    // beneficiary outside them has no value rows under that code.
    QSet<std::pair<double, double>> m_pares;
    // The rows of the year's value query (read once, kept open) of each
    // entity and revenue code text, in the query's order.
    QHash<std::pair<double, QString>, QList<int>> m_linhasValores;
};

} // namespace dirf
