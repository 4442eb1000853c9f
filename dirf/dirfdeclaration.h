#pragma once

#include <base/walltime.h>

#include <QDate>
#include <QDateTime>
#include <QString>

namespace dirf {

/// A date of the declaration as it was entered: nothing, a whole date, or
/// something that forms no whole date (a date typed halfway, or one that
/// does not exist).
class EnteredDate
{
public:
    /// Nothing entered.
    EnteredDate() = default;
    /// `date` entered whole; an invalid one counts as incomplete.
    static EnteredDate whole(const QDate &date) { return EnteredDate(date); }
    /// Something entered that is no whole date.
    static EnteredDate incomplete() { return EnteredDate(QDate()); }

    bool isEmpty() const { return !m_entered; }
    bool isIncomplete() const { return m_entered && !m_date.isValid(); }
    /// The date the statements bind: null unless a whole date was entered.
    QDateTime dateTime() const { return talvo::wallTime(m_date); }

private:
    explicit EnteredDate(const QDate &date) : m_date(date), m_entered(true) {}

    QDate m_date;
    bool m_entered = false;
};

/// Everything one DIRF file is written from: what the DIRF form's user
/// entered, read once per click, or what the host's batch mode was given.
/// The fields are the generator's published properties, with their names
/// and types; the generator also reads scratch key 2 (the head company and
/// its branches), which its caller writes.
struct DirfDeclaration {
    double Ano_base = 0;             ///< calendar year
    QString Indicador_Retificadora;  ///< "N" first declaration, "S" rectifying
    QString Numero_Recibo;           ///< receipt of the declaration being rectified
    QString Identificador_Estrutura; ///< layout identifier for the two years
    QString Caminho_Arquivo;         ///< path of the file to write
    double Codigo_Empresa = 0;       ///< chosen head company; no statement reads it
    double Id_Entidade = 0;          ///< entity of the chosen supplier, 0 for all
    double Codigo_Tipo_Imposto = 0;  ///< tax type, 0 for all
    double Codigo_Responsavel = 0;   ///< employee code of the person responsible
    QString Tipo_Pessoa;             ///< "F" natural person, anything else legal entity

    // Legal entity (DECPJ), some shared with the natural person.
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
    EnteredDate Data_Evento;

    // Natural person (DECPF).
    QString Declarante_Rendimentos;
    QString Titular_Servicos;
    int Tipo_Evento = 0; ///< 1 or 2, 9 when none was chosen
    QString Declarante_Falecido;
    EnteredDate Data_Obito;
    int Situacao_Espolio = 0; ///< 0 or 1, 9 when none was chosen
    QString CPF_Inventariante;
    QString Nome_Inventariante;

    double AnoReferencia = 0; ///< reference year

    /// The natural-person particulars apply ("F"); else the legal entity's.
    bool isNaturalPerson() const { return Tipo_Pessoa == u"F"; }
};

} // namespace dirf
