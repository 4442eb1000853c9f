#pragma once

#include <ui/form.h>

#include <QDateTime>
#include <QString>

#include <QHash>
#include <QSet>

#include <memory>
#include <utility>

namespace db { class Query; }
namespace talvo { class AnsiTextFile; }

/// Writes one DIRF declaration file. A form that is never shown: the DIRF
/// form creates it for one run, sets its published properties and calls
/// Pr_GerarArquivo. Its statements are children named after the records
/// they produce (Q_DIRF, Q_RESPO, Q_DECPJ, Q_DECPF, Q_IDREC,
/// Q_BPFDEC_BPJDEC, Q_RTRT_RTPO_RTIRF).
class TF_GeraArquivoDirf : public ui::Form
{
    Q_OBJECT
    Q_PROPERTY(double Ano_base MEMBER Ano_base)
    Q_PROPERTY(QString Indicador_Retificadora MEMBER Indicador_Retificadora)
    Q_PROPERTY(QString Numero_Recibo MEMBER Numero_Recibo)
    Q_PROPERTY(QString Identificador_Estrutura MEMBER Identificador_Estrutura)
    Q_PROPERTY(QString Caminho_Arquivo MEMBER Caminho_Arquivo)
    Q_PROPERTY(double Codigo_Empresa MEMBER Codigo_Empresa)
    Q_PROPERTY(double Id_Entidade MEMBER Id_Entidade)
    Q_PROPERTY(double Codigo_Tipo_Imposto MEMBER Codigo_Tipo_Imposto)
    Q_PROPERTY(double Codigo_Responsavel MEMBER Codigo_Responsavel)
    Q_PROPERTY(QString Tipo_Pessoa MEMBER Tipo_Pessoa)
    Q_PROPERTY(QString Cpf_Responsavel MEMBER Cpf_Responsavel)
    Q_PROPERTY(int Natureza_Declarante MEMBER Natureza_Declarante)
    Q_PROPERTY(QString Socio_Ostensivo MEMBER Socio_Ostensivo)
    Q_PROPERTY(QString Depositario_Credito MEMBER Depositario_Credito)
    Q_PROPERTY(QString Instituicao_Administradora MEMBER Instituicao_Administradora)
    Q_PROPERTY(QString Rendimentos_Residentes MEMBER Rendimentos_Residentes)
    Q_PROPERTY(QString Plano_Privado_Assistencia MEMBER Plano_Privado_Assistencia)
    Q_PROPERTY(QString Entidade_Detem_Maioria_Capital MEMBER Entidade_Detem_Maioria_Capital)
    Q_PROPERTY(QString Fundacao_Publica_Direito MEMBER Fundacao_Publica_Direito)
    Q_PROPERTY(QString Situacao_Especial MEMBER Situacao_Especial)
    Q_PROPERTY(QDateTime Data_Evento MEMBER Data_Evento)
    Q_PROPERTY(QString Declarante_Rendimentos MEMBER Declarante_Rendimentos)
    Q_PROPERTY(QString Titular_Servicos MEMBER Titular_Servicos)
    Q_PROPERTY(int Tipo_Evento MEMBER Tipo_Evento)
    Q_PROPERTY(QString Declarante_Falecido MEMBER Declarante_Falecido)
    Q_PROPERTY(QDateTime Data_Obito MEMBER Data_Obito)
    Q_PROPERTY(int Situacao_Espolio MEMBER Situacao_Espolio)
    Q_PROPERTY(QString CPF_Inventariante MEMBER CPF_Inventariante)
    Q_PROPERTY(QString Nome_Inventariante MEMBER Nome_Inventariante)
    Q_PROPERTY(double AnoReferencia MEMBER AnoReferencia)

public:
    /// `owner` owns the generator (the DIRF form); it is never shown.
    explicit TF_GeraArquivoDirf(QWidget *owner = nullptr);
    ~TF_GeraArquivoDirf() override;

    /// Writes the whole file beside Caminho_Arquivo under a temporary name,
    /// puts it in place of any file of that name once it is written and
    /// closed, then reports "Processamento Concluído!". On any failure the
    /// target stays as it was (the temporary file is removed); it reports
    /// "Erro ao tentar gerar o arquivo!" and rethrows: a failed check's
    /// talvo::SilentAbort, a talvo::IoError, a db::DatabaseError or a
    /// talvo::Error. Leaves the scratch IN-list keys 10 and 20 filled.
    void Pr_GerarArquivo();

    // The published properties: the declaration's parameters, set before
    // the run. Dates left invalid are absent.
    double Ano_base = 0;
    QString Indicador_Retificadora;
    QString Numero_Recibo;
    QString Identificador_Estrutura;
    QString Caminho_Arquivo;
    double Codigo_Empresa = 0;
    double Id_Entidade = 0;
    double Codigo_Tipo_Imposto = 0;
    double Codigo_Responsavel = 0;
    QString Tipo_Pessoa;
    QString Cpf_Responsavel;
    int Natureza_Declarante = 0;
    QString Socio_Ostensivo;
    QString Depositario_Credito;
    QString Instituicao_Administradora;
    QString Rendimentos_Residentes;
    QString Plano_Privado_Assistencia;
    QString Entidade_Detem_Maioria_Capital;
    QString Fundacao_Publica_Direito;
    QString Situacao_Especial;
    QDateTime Data_Evento;
    QString Declarante_Rendimentos;
    QString Titular_Servicos;
    int Tipo_Evento = 0;
    QString Declarante_Falecido;
    QDateTime Data_Obito;
    int Situacao_Espolio = 0;
    QString CPF_Inventariante;
    QString Nome_Inventariante;
    double AnoReferencia = 0;

private:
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

    db::Query *m_qDirf;
    db::Query *m_qRespo;
    db::Query *m_qDecpj;
    db::Query *m_qDecpf;
    db::Query *m_qIdrec;
    db::Query *m_qBeneficiarios;
    db::Query *m_qBeneficiariosPJ; // the same statement, kept open for the other kind
    db::Query *m_qValores;
    std::unique_ptr<talvo::AnsiTextFile> m_spool;
    // The (entity, revenue code) pairs of the year's value rows: a
    // beneficiary outside them has no value rows under that code.
    QSet<std::pair<double, double>> m_pares;
    // The rows of the year's value query (read once, kept open) of each
    // entity and revenue code text, in the query's order.
    QHash<std::pair<double, QString>, QList<int>> m_linhasValores;
};
