/*
 * Ties each declaration field to its name, its statement parameter and its form controls through
 * one constant table, so setting a field by name and binding it to a query need no code per field.
 * A caller looks up a description by name, then passes it with the text to the setter, which
 * converts according to the type held in the member pointer. Binding walks the same table and
 * fills the parameters that the statement has. The variant's alternative picks the conversion in
 * both directions, so a new member type needs a branch in both visitors.
 */
#include "declarationfields.h"

#include <dirf/declarationchecks.h>

#include <db/query.h>

#include <QDate>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace dirf {

namespace {

using D = DirfDeclaration;

// Adding a field: a line here, its member in DirfDeclaration, and its
// control on the form.
const DeclarationFieldDescription fields[] = {
    // name, member, statement parameter, legal-entity control, natural-person control, year
    {"Ano_base", &D::Ano_base, "ANO_BASE", "SpnEdt_Ano_Calendario", "SpnEdt_Ano_Calendario", true},
    {"Indicador_Retificadora", &D::Indicador_Retificadora, "INDICADOR_RETIFICADORA", "RdG_FinalidadeArquivo",
     "RdG_FinalidadeArquivo"},
    {"Numero_Recibo", &D::Numero_Recibo, "NUMERO_RECIBO", "Edt_Recibo", "Edt_Recibo"},
    {"Identificador_Estrutura", &D::Identificador_Estrutura, "IDENTIFICADOR_ESTRUTURA", nullptr, nullptr},
    {"Caminho_Arquivo", &D::Caminho_Arquivo, nullptr, "Edt_SalvarEm", "Edt_SalvarEm"},
    {"Codigo_Empresa", &D::Codigo_Empresa, nullptr, "DBLkCEmpresa", "DBLkCEmpresa"},
    {"Id_Entidade", &D::Id_Entidade, "ID_ENTIDADE", nullptr, nullptr},
    {"Codigo_Tipo_Imposto", &D::Codigo_Tipo_Imposto, "CODIGO_TIPO_IMPOSTO", "Edt_TipoImposto", "Edt_TipoImposto"},
    {"Codigo_Responsavel", &D::Codigo_Responsavel, "CODIGO_RESPONSAVEL", "Edt_Responsavel", "Edt_Responsavel"},
    {"Tipo_Pessoa", &D::Tipo_Pessoa, nullptr, nullptr, nullptr},
    {"Cpf_Responsavel", &D::Cpf_Responsavel, "CPF_RESPONSAVEL", "Edt_CPF_Responsavel", nullptr},
    {"Natureza_Declarante", &D::Natureza_Declarante, "NATUREZA_DECLARANTE", "LkpC_NaturezaDeclarente", nullptr},
    {"Socio_Ostensivo", &D::Socio_Ostensivo, "SOCIO_OSTENSIVO", "RdG_Socio_Ostensivo", "RdG_SocioOstensivo"},
    {"Depositario_Credito", &D::Depositario_Credito, "DEPOSITARIO_CREDITO", "RdG_Depositario_Credito", nullptr},
    {"Instituicao_Administradora", &D::Instituicao_Administradora, "INSTITUICAO_ADMINISTRADORA",
     "RdG_Instituicao_Administradora", nullptr},
    {"Rendimentos_Residentes", &D::Rendimentos_Residentes, "RENDIMENTOS_RESIDENTES", "RdG_Rendimentos_Residentes",
     nullptr},
    {"Plano_Privado_Assistencia", &D::Plano_Privado_Assistencia, "PLANO_PRIVADO_ASSISTENCIA",
     "RdG_Plano_Privado_Assistencia", "RdG_ExistePagmento"},
    {"Entidade_Detem_Maioria_Capital", &D::Entidade_Detem_Maioria_Capital, "ENTIDADE_DETEM_MAIORIA_CAPITAL",
     "RdG_Entidade_Detem_Maioria_Capital", nullptr},
    {"Fundacao_Publica_Direito", &D::Fundacao_Publica_Direito, "FUNDACAO_PUBLICA_DIREITO",
     "RdG_Fundacao_Publica_Direito", nullptr},
    {"Situacao_Especial", &D::Situacao_Especial, "SITUACAO_ESPECIAL", "RdG_Situacao_Especial", "RdG_SituacaoEspecial"},
    {"Data_Evento", &D::Data_Evento, "DATA_EVENTO", "Edt_DataEventoPessoaJuridica", "Edt_DataEvento"},
    {"Declarante_Rendimentos", &D::Declarante_Rendimentos, "DECLARANTE_RENDIMENTOS", nullptr,
     "RdG_DeclaranteRendimentosPagosResidente"},
    {"Titular_Servicos", &D::Titular_Servicos, "TITULAR_SERVICOS", nullptr, "RdG_TitularDeServicos"},
    {"Tipo_Evento", &D::Tipo_Evento, "TIPO_EVENTO", nullptr, "RdG_TipoEvento"},
    {"Declarante_Falecido", &D::Declarante_Falecido, "DECLARANTE_FALECIDO", nullptr, "RdG_DeclarenteFalecido"},
    {"Data_Obito", &D::Data_Obito, "DATA_OBITO", nullptr, "Edt_DataObito"},
    {"Situacao_Espolio", &D::Situacao_Espolio, "SITUACAO_ESPOLIO", nullptr, "RdG_SituacaoEspolio"},
    {"CPF_Inventariante", &D::CPF_Inventariante, "CPF_INVENTARIANTE", nullptr, "Edt_CpfInvesntariante"},
    {"Nome_Inventariante", &D::Nome_Inventariante, "NOME_INVENTARIANTE", nullptr, "Edt_NomeInvesntariante"},
    {"AnoReferencia", &D::AnoReferencia, "ANO_REFERENCIA", "SpEdt_AnoReferencia", "SpEdt_AnoReferencia", true},
};

// Joins several lambdas into one visitor for std::visit. The using line brings every call operator
// into one overload set, so the member pointer's type selects the branch, and a variant type
// without a branch fails to compile.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

// Numbers hold years and codes: whole numbers only. A year has at most the
// four digits the header record keeps, and 0 is no year here: the batch is
// given its layout instead of looking one up for the years, which is what
// stops a year of 0 on the form.
bool wholeNumberFits(const DeclarationFieldDescription &field, double number)
{
    // The finite test comes first because NaN and the infinities are no whole numbers. Below 1e15
    // a double still holds every whole number exactly, so 12.5 and 1e15 are refused while
    // 999999999999999 passes.
    if (!std::isfinite(number) || number != std::trunc(number) || std::fabs(number) >= 1e15)
        return false;
    return !field.year || (number >= 1 && number <= maximumYear);
}

bool hasParam(const db::Query &query, const QString &name)
{
    // Case is ignored because the table spells its parameters in capitals while some statements
    // write them small: ANO_BASE has to match :ano_base.
    return std::any_of(query.params().begin(), query.params().end(), [&name](const db::Param &param) {
        return param.name().compare(name, Qt::CaseInsensitive) == 0;
    });
}

} // namespace

std::span<const DeclarationFieldDescription> declarationFields()
{
    return fields;
}

const DeclarationFieldDescription *findDeclarationField(QStringView name)
{
    // The table is searched from the start and compared with case, so "ano_base" does not find
    // "Ano_base". The result points into the constant table and is not to be freed.
    const auto field = std::find_if(std::begin(fields), std::end(fields), [name](const DeclarationFieldDescription &f) {
        return name == QLatin1StringView(f.name);
    });
    return field == std::end(fields) ? nullptr : field;
}

// The member is written even when the result is false: "12.5" for a number stores 12.5 and then
// reports failure. A caller must therefore look at the result before using the declaration.
bool setFieldFromText(DirfDeclaration &declaration, const DeclarationFieldDescription &field, const QString &text)
{
    // Stays true for text fields, whose branch takes whatever it is given.
    bool ok = true;
    std::visit(Overloaded{
                   [&](double D::*member) {
                       // QString reads the number in the C locale whatever the user's settings
                       // are, so "2024" passes, and "2024,0" or an empty text fails.
                       const double number = text.toDouble(&ok);
                       ok = ok && wholeNumberFits(field, number);
                       declaration.*member = number;
                   },
                   [&](int D::*member) { declaration.*member = text.toInt(&ok); },
                   [&](QString D::*member) { declaration.*member = text; },
                   [&](EnteredDate D::*member) {
                       // The two patterns cannot both match one text, so their order does not
                       // change the result.
                       QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
                       if (!date.isValid())
                           date = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
                       ok = date.isValid() || text.isEmpty();
                       // Empty text clears the date and succeeds. A text such as "31/02/2024"
                       // matches no real day, so the field becomes incomplete instead of empty,
                       // and the result is false.
                       declaration.*member = text.isEmpty() ? EnteredDate() : EnteredDate::whole(date);
                   },
               },
               field.member);
    return ok;
}

void bindDeclaration(db::Query &query, const DirfDeclaration &declaration)
{
    for (const DeclarationFieldDescription &field : fields) {
        if (!field.parameter)
            continue;
        const QString name = QLatin1StringView(field.parameter);
        // One declaration serves statements with different parameters; those that a statement
        // lacks are skipped here before param() is asked for them.
        if (!hasParam(query, name))
            continue;
        db::Param &param = query.param(name);
        // The parameter gets the type of the member. A date that is empty or incomplete goes in as
        // a null date and time, so the statement cannot tell the two apart.
        std::visit(Overloaded{
                       [&](double D::*member) { param.setFloat(declaration.*member); },
                       [&](int D::*member) { param.setInteger(declaration.*member); },
                       [&](QString D::*member) { param.setText(declaration.*member); },
                       [&](EnteredDate D::*member) { param.setDateTime((declaration.*member).dateTime()); },
                   },
                   field.member);
    }
}

} // namespace dirf
